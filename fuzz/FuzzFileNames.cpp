// File names as the batch mode shows them when they are not valid in the file-name encoding.
#include "selection/FolderListing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), int(size));
    const QString shown = FolderListing::escapedName(raw);
    // Valid UTF-8 is shown as it is; anything else never yields broken text.
    const QString decoded = QString::fromUtf8(raw);
    if (decoded.toUtf8() == raw && !decoded.contains(QChar::ReplacementCharacter) &&
        shown != decoded)
        std::abort();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).isHighSurrogate() &&
            !(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()))
            std::abort();
        if (shown.at(i).isLowSurrogate() && !(i > 0 && shown.at(i - 1).isHighSurrogate()))
            std::abort();
    }
    return 0;
}
