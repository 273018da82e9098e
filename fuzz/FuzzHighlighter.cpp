// The document view's reading of any text: its lines, their colouring states, and parts of
// them drawn from anywhere.
#include "viewer/LineMarkup.h"
#include "viewer/TextLines.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses where parts start; the rest is the file.
    const int firstCell = data[0] * 37;
    const TextLines lines =
        TextLines::index(QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
    for (int row = 0; row < lines.count(); ++row) {
        const QString line = lines.line(row);
        const LineMarkup::From start{0, lines.stateAt(row)};
        LineMarkup::slice(line, start, firstCell, 80);
        LineMarkup::wrappable(line, lines.stateAt(row), 100, false);
        LineMarkup::columnAt(line, start, LineMarkup::cellOf(line, start, firstCell));
        for (const TextLines::Mark& mark : lines.marks(row))
            lines.piece(row, mark.byte, TextLines::MarkBytes);
    }
    return 0;
}
