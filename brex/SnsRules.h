#pragma once

#include "validation/Finding.h"

#include <QString>
#include <QVector>

#include <libxml/tree.h>

#include <optional>

// The standard numbering system a BREX module allows (snsRules/snsDescr): systems, their
// subsystems, sub-subsystems and assemblies by code. A data module's code is held against it
// level by level.
class SnsRules
{
public:
    // How a level that the BREX leaves out under a listed parent is taken: as only the zero
    // code ("0", "00", "0000"), as an error whatever the code, or as any code.
    enum Mode { Normal, Strict, Lenient };

    // The SNS of the brex element; nothing when it has no snsRules.
    static std::optional<SnsRules> read(xmlNodePtr brex);

    // The findings about the data module's dmCode (its system, subsystem, sub-subsystem and
    // assembly codes) at line of the module; none when they are allowed. brexPath names the
    // BREX module in the messages.
    QVector<Finding> check(xmlNodePtr dmCode, uint64_t line, Mode mode,
                           const QString& brexPath) const;

private:
    struct Level
    {
        QString code;
        QVector<Level> below;
    };

    static QVector<Level> readLevels(xmlNodePtr parent, int depth);

    QVector<Level> m_systems;
    uint64_t m_line = 0;
};
