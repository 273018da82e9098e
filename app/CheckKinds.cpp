#include "CheckKinds.h"

#include "brex/BrexCheck.h"
#include "refs/ReferenceCheck.h"

namespace CheckKinds {

const QVector<CheckKind>& all()
{
    static const QVector<CheckKind> kinds = {CheckKind::schema(), BrexCheck::kind(),
                                             ReferenceCheck::kind()};
    return kinds;
}

QVector<CheckKind> named(const QStringList& ids)
{
    QVector<CheckKind> kinds;
    for (const CheckKind& kind : all()) {
        if (ids.contains(kind.id))
            kinds.append(kind);
    }
    return kinds;
}

} // namespace CheckKinds
