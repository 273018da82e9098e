/*
 * Holds the registry of check kinds. switchable() lists each kind beyond the schema with a factory
 * that makes its LibxmlCheck and the wording the window uses for its folder. all() puts the schema
 * kind first and then those kinds in the same order. named() and byOption() look kinds up in these
 * lists by id or by command-line switch; both lists are static and built on first use.
 */
#include "CheckKinds.h"

#include "brex/BrexCheck.h"
#include "refs/ReferenceCheck.h"

namespace CheckKinds {

const QVector<Switchable>& switchable()
{
    // Built on the first call, not at static initialisation, so each kind's descriptor function
    // runs only then; the order here carries into all().
    static const QVector<Switchable> kinds = {
        {&BrexCheck::kind,
         [](const QStringList& folders, const Setup& setup) -> std::shared_ptr<LibxmlCheck> {
             return std::make_shared<BrexCheck>(folders, setup.brex);
         },
         {QStringLiteral("Бизнес-правила"),
          QStringLiteral("Модули BREX из папки документа, затем из папки"),
          QStringLiteral(
              "Модули BREX ищутся в папке документа;\nвыберите папку, где их искать ещё")}},
        // A reference to a BREX is the business rules' to judge when they run.
        {&ReferenceCheck::kind,
         [](const QStringList& folders, const Setup& setup) -> std::shared_ptr<LibxmlCheck> {
             // The reference check is told whether the business-rules kind is switched on for this
             // run.
             return std::make_shared<ReferenceCheck>(folders,
                                                     setup.on.contains(BrexCheck::kind().id));
         },
         {QStringLiteral("Модули и иллюстрации для ссылок"),
          QStringLiteral("Модули — из папок проверяемых документов,\nиллюстрации — из папки "
                         "документа; затем из папки"),
          QStringLiteral("Модули — из папок проверяемых документов,\nиллюстрации — из папки "
                         "документа;\nвыберите папку, где искать ещё")}},
    };
    return kinds;
}

const QVector<CheckKind>& all()
{
    static const QVector<CheckKind> kinds = [] {
        // The schema kind always leads, so named() returns it ahead of the others whenever it is
        // asked for.
        QVector<CheckKind> list{CheckKind::schema()};
        for (const Switchable& entry : switchable())
            list.append(entry.kind());
        return list;
    }();
    return kinds;
}

QVector<CheckKind> named(const QStringList& ids)
{
    QVector<CheckKind> kinds;
    for (const CheckKind& kind : all()) {
        // The loop walks all(), not ids, so the result keeps all()'s order and gives each kind
        // once, even when an id repeats.
        if (ids.contains(kind.id))
            kinds.append(kind);
    }
    return kinds;
}

const CheckKind* byOption(const QString& option)
{
    for (const Switchable& entry : switchable()) {
        // An empty option never matches. The schema kind is never found here, since only
        // switchable() is searched.
        if (!option.isEmpty() && entry.kind().choice.option == option)
            return &entry.kind();
    }
    return nullptr;
}

} // namespace CheckKinds
