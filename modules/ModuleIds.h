#pragma once

#include <QSet>
#include <QString>

#include <optional>

// The ids a module gives its elements (id and xml:id), for references to a fragment of it.
class ModuleIds
{
public:
    // Nothing when the file cannot be read or is no well-formed XML: then which ids it has is
    // not known, and its own check tells what is wrong with it.
    static std::optional<QSet<QString>> read(const QString& path);
};
