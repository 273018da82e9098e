/*
 * Checks the references of each read document against the run's folders: references to other
 * modules by code, issue and language through ReferenceFolders, files named by entities, and ids
 * referred to within the document. startRun builds one shared ReferenceFolders from the folders of
 * the run's documents, followed by the configured reference folders. checkRead then works on one
 * document at a time and adds all its findings under the "refs" check, sorted by line. An
 * undeclared id is left out when the schema check already reported it, which idsReportedBySchema
 * can only see if the schema findings are in the report before checkRead runs. When a document
 * cannot be read, failed records a single ref-error instead.
 */
#include "ReferenceCheck.h"

#include "DocumentReferences.h"
#include "EntityDeclarations.h"
#include "ReferenceFolders.h"
#include "ReferenceRule.h"
#include "validation/ParserMessageCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <xercesc/framework/XMLValidityCodes.hpp>

#include <algorithm>

namespace {

// Places a finding of the reference check at the element's line and the document's column for it;
// the level is Error unless the caller passes another.
Finding finding(const char* rule, const LibxmlDocument& document, xmlNodePtr element,
                const QString& message, Finding::Level level = Finding::Error)
{
    return Finding(ReferenceRule::check(), QString::fromLatin1(rule), level,
                   LibxmlDocument::line(element), document.column(element), message);
}

// Why what a reference leads to was not found, when something of its name is there.
QString notUsable(const QString& path)
{
    // An empty path means nothing of the name was met, so no note is added and the message ends
    // after "not found".
    if (path.isEmpty())
        return QString();
    const QString shown = QDir::toNativeSeparators(path);
    // The searches report the first unusable entry they met, and this tells a folder from an
    // unreadable file. The path is shown with the platform's separators.
    return QFileInfo(path).isDir() ? QStringLiteral(" (%1 — папка, а не файл)").arg(shown)
                                   : QStringLiteral(" (файл %1 не удаётся прочитать)").arg(shown);
}

// The ids the schema check already found missing: they are not told twice.
QSet<QString> idsReportedBySchema(const FileValidationReport& report)
{
    QSet<QString> ids;
    for (const Finding& record : report.findings) {
        // Findings of the other checks are skipped before the catalogue is asked, so a document
        // with no schema findings never reaches it.
        if (record.getRule() != QLatin1String(DiagnosticRule::xsd))
            continue;
        // Only the schema check's messages are the parser's: the catalogue, which needs the
        // parser set up, is not asked of a document the schema had nothing against.
        const auto entry =
            ParserMessageCatalogue::instance().match(record.getOriginalMsg().trimmed());
        // Only an IDNotDeclared validity message counts, and its first captured value is taken as
        // the missing id.
        if (entry && entry->domain == ParserMessageCatalogue::Validity &&
            entry->code == xercesc::XMLValid::IDNotDeclared)
            ids.insert(entry->values.value(0));
    }
    return ids;
}

QString mediaNoun(xmlNodePtr element)
{
    // A graphic or symbol element is named as an illustration and any other entity user as a
    // multimedia object; either noun fits the "Ссылка на %1" message.
    return LibxmlDocument::isNamed(element, "graphic") || LibxmlDocument::isNamed(element, "symbol")
               ? QStringLiteral("иллюстрацию")
               : QStringLiteral("мультимедийный объект");
}

} // namespace

ReferenceCheck::ReferenceCheck(QStringList referenceFolders, bool brexReferenceChecked)
    : m_referenceFolders(std::move(referenceFolders))
    , m_brexReferenceChecked(brexReferenceChecked)
{
    // libxml2 is initialised once, on the constructing thread, before any document of a run is
    // checked.
    xmlInitParser();
    startRun();
}

ReferenceCheck::~ReferenceCheck() = default;

// Folders are collected in the order their documents first appear, without repeats. For /a/x.xml,
// /a/y.xml and /b/z.xml this gives /a, then /b.
void ReferenceCheck::startRun(const QStringList& documents, std::shared_ptr<ModuleFolders> folders)
{
    QStringList runFolders;
    QSet<QString> seen;
    for (const QString& document : documents) {
        const QString folder = QFileInfo(document).absolutePath();
        if (!seen.contains(folder)) {
            seen.insert(folder);
            runFolders.append(folder);
        }
    }
    // A new object replaces the old one rather than changing it, so checks only ever read a
    // ReferenceFolders that does not change. The run's folders come before the configured ones.
    m_folders = std::make_shared<const ReferenceFolders>(runFolders + m_referenceFolders,
                                                         std::move(folders));
}

const CheckKind& ReferenceCheck::kind()
{
    // Built on the first call and shared by every caller afterwards; the rule descriptions are
    // copied from ReferenceRule::all, so the list of rules is kept in one place.
    static const CheckKind kind{ReferenceRule::check(),
                                QStringLiteral("Ссылки"),
                                QStringLiteral("неразрешённых ссылок"),
                                QStringLiteral("проверке ссылок"),
                                QVector<DiagnosticRule::Description>(std::begin(ReferenceRule::all),
                                                                     std::end(ReferenceRule::all)),
                                nullptr,
                                {QStringLiteral("refs"),
                                 QStringLiteral("папку, где искать то, на что ссылаются"),
                                 QStringLiteral("Папка ссылок"), QStringLiteral("references"),
                                 QStringLiteral("Проверять ссылки"),
                                 QStringLiteral("Папка модулей и иллюстраций для ссылок")}};
    return kind;
}

QStringList ReferenceCheck::checks() const
{
    return {ReferenceRule::check()};
}

QVector<Finding> ReferenceCheck::runFindings() const
{
    // Everything this check reports belongs to a single document, so nothing is left for the run
    // as a whole.
    return {};
}

void ReferenceCheck::failed(const QString& why, FileValidationReport& report) const
{
    report.addFindings(ReferenceRule::check(),
                       {Finding(ReferenceRule::check(),
                                QString::fromLatin1(ReferenceRule::refError), Finding::Error, 0, 0,
                                QStringLiteral("Ссылки документа не проверены: %1").arg(why))});
}

QString ReferenceCheck::unmatched(const DocumentReferences::ModuleReference& reference,
                                  const QString& folder) const
{
    // The document's own folder is searched first, then the others in order.
    const ModuleFolder::Found found = m_folders->findModule(reference.wanted, folder);
    const bool dm = reference.wanted.kind == ModuleName::DataModule;
    if (found.path.isEmpty()) {
        return (dm ? QStringLiteral("Ссылка на модуль данных %1: модуль не найден%2")
                   : QStringLiteral("Ссылка на публикацию %1: публикация не найдена%2"))
            .arg(reference.wanted.text(), notUsable(found.unusable));
    }
    // Without a fragment, finding the module is enough, and its ids are never read.
    if (reference.fragment.isEmpty())
        return QString();
    // A module whose ids cannot be known is given the benefit of the doubt: its own check
    // tells what is wrong with it.
    const std::optional<QSet<QString>> ids = m_folders->idsOf(found.path);
    // For example, fragment "fig-1" passes in a module whose ids are {fig-1, tab-2}. Against
    // {tab-2}, the message names fig-1.
    if (!ids || ids->contains(reference.fragment))
        return QString();
    return (dm ? QStringLiteral("Ссылка на модуль данных %1: в модуле нет элемента с id «%2»")
               : QStringLiteral("Ссылка на публикацию %1: в публикации нет элемента с id «%2»"))
        .arg(reference.wanted.text(), reference.fragment);
}

void ReferenceCheck::checkRead(const LibxmlDocument& document, const QString& filename,
                               const QString& /*schemaName*/, FileValidationReport& report) const
{
    // Module and file lookups start from the document's absolute folder.
    const QString folder = QFileInfo(filename).absolutePath();
    const DocumentReferences references = DocumentReferences::of(document.doc());
    QVector<Finding> findings;

    for (const auto& reference : references.modules) {
        // The BREX reference is skipped only when the business-rules check reports on it, so it is
        // not reported twice.
        if (m_brexReferenceChecked && reference.ofBrex)
            continue;
        const QString problem = unmatched(reference, folder);
        if (!problem.isEmpty()) {
            // The rule follows the kind of module wanted: ref-dm for a data module, ref-pm for a
            // publication.
            findings.append(finding(reference.wanted.kind == ModuleName::DataModule
                                        ? ReferenceRule::refDm
                                        : ReferenceRule::refPm,
                                    document, reference.element, problem));
        }
    }

    const EntityDeclarations entities(document);
    QSet<QString> used;
    // Every used name goes into used, even an undeclared one, so the pass over declarations below
    // reports only declarations that nothing uses. Each use ends in one of four ways: undeclared,
    // no file, a non-local address, or a local file looked up with findFile.
    for (const auto& use : references.entityUses) {
        used.insert(use.entity);
        const EntityDeclarations::Entity* entity = entities.find(use.entity);
        const QString what =
            QStringLiteral("Ссылка на %1 %2").arg(mediaNoun(use.element), use.entity);
        if (!entity) {
            findings.append(finding(
                ReferenceRule::refIcn, document, use.element,
                QStringLiteral("%1: сущность %2 не объявлена в документе").arg(what, use.entity)));
        } else if (entity->file.isEmpty()) {
            findings.append(
                finding(ReferenceRule::refIcn, document, use.element,
                        QStringLiteral("%1: сущность %2 не называет файл").arg(what, use.entity)));
        } else if (!entity->local) {
            // A file named by a non-local address is not fetched, so it only gets a warning.
            findings.append(finding(ReferenceRule::refIcn, document, use.element,
                                    QStringLiteral("%1: файл назван адресом %2, его наличие "
                                                   "не проверено")
                                        .arg(what, entity->file),
                                    Finding::Warning));
        } else {
            const ModuleFolder::Found found = m_folders->findFile(entity->file, folder);
            if (found.path.isEmpty()) {
                findings.append(finding(ReferenceRule::refIcn, document, use.element,
                                        QStringLiteral("%1: файл %2 не найден%3")
                                            .arg(what, entity->file, notUsable(found.unusable))));
            }
        }
    }
    for (const EntityDeclarations::Entity& entity : entities.files()) {
        if (used.contains(entity.name))
            continue;
        // A declaration has no element to place it at, so it uses the entity's own line with
        // column 0, and only as a warning.
        findings.append(Finding(ReferenceRule::check(), QString::fromLatin1(ReferenceRule::refIcn),
                                Finding::Warning, entity.line, 0,
                                QStringLiteral("Сущность %1 (файл %2) объявлена, но ни один "
                                               "элемент на неё не ссылается")
                                    .arg(entity.name, entity.file)));
    }

    if (!references.idReferences.isEmpty()) {
        // The schema findings are scanned only when the document has id references at all.
        const QSet<QString> toldBySchema = idsReportedBySchema(report);
        for (const auto& reference : references.idReferences) {
            // An id declared in the document or already reported by the schema check is skipped.
            if (references.ids.contains(reference.id) || toldBySchema.contains(reference.id))
                continue;
            findings.append(finding(ReferenceRule::refInternal, document, reference.element,
                                    QStringLiteral("Ссылка %1 на «%2»: в документе нет элемента "
                                                   "с таким id")
                                        .arg(reference.attribute, reference.id)));
        }
    }

    // In the document's order, as the schema's diagnostics are.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.getLine() < b.getLine(); });
    // The sort above compares lines only and is stable, so findings on one line keep the order of
    // the passes: modules, then entities, then ids.
    report.addFindings(ReferenceRule::check(), findings);
}
