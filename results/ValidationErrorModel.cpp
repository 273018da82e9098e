/*
 * Serves the results view as a two-level Qt item model: each top-level row is a document card, and
 * its children are an optional conformance row, per-check headings and findings. appendErrors
 * queues reports in m_pending, and flush moves them in as one batch when the single-shot timer
 * fires. m_documents is only ever appended to, so a document's index there never changes, while
 * m_order maps card rows to those indexes and back. Sorting, switching errors-first and
 * replaceReport move cards only through m_order, remapping persistent card indexes by hand.
 * m_documentOfPath finds a document by its native path for replaceReport.
 */
#include "ValidationErrorModel.h"

#include "DiagnosticText.h"
#include "validation/Verdict.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>

namespace {

// Every out-of-memory path emits this text and drops its work instead of letting bad_alloc escape.
const QString& allocationErrorText()
{
    static const QString text =
        QStringLiteral("Ошибка выделения памяти. Отчёт может быть неточным");
    return text;
}

const QString& successText(SchemaSource::DataSource source)
{
    // Only the official set speaks for the standard itself; any other folder merely holds
    // some schema the document conforms to.
    static const QString standardText =
        QStringLiteral("Модуль данных соответствует требованиям ГОСТ Р 2.621-2024");
    static const QString schemaText = QStringLiteral("Модуль данных соответствует схеме данных");
    return source == SchemaSource::Network ? standardText : schemaText;
}

} // namespace

// Children carry their document's place of arrival + 1 as internal id, which no reordering of
// the cards changes; the cards themselves carry 0.
constexpr quintptr DocumentId = 0;

ValidationErrorModel::ValidationErrorModel(QObject* parent)
    : QAbstractItemModel(parent)
{
    // rowCountChanged follows only top-level inserts and removals: rows under a card do not change
    // the number of cards.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            emit rowCountChanged();
    });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            emit rowCountChanged();
    });
    // Single-shot and started only when idle, so reports arriving in a burst wait at most one
    // interval after the first of them.
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(batchIntervalMs);
    connect(&m_batchTimer, &QTimer::timeout, this, &ValidationErrorModel::flush);
}

QHash<int, QByteArray> ValidationErrorModel::roleNames() const
{
    return {
        {Qt::DisplayRole, QByteArrayLiteral("display")},
        {LineNumRole, QByteArrayLiteral("lineNum")},
        {FilePathRole, QByteArrayLiteral("filePath")},
        {ValidationSuccessRole, QByteArrayLiteral("validationSuccess")},
        {ErrCountRole, QByteArrayLiteral("errCount")},
        {SchemaFilenameRole, QByteArrayLiteral("schemaFilename")},
        {XmlStructureErrorRole, QByteArrayLiteral("xmlStructureError")},
        {SortRole, QByteArrayLiteral("sortValue")},
        {WarningRole, QByteArrayLiteral("warning")},
        {RulesFileRole, QByteArrayLiteral("rulesFile")},
        {RulesLineRole, QByteArrayLiteral("rulesLine")},
        {OriginalMessageRole, QByteArrayLiteral("originalMessage")},
        {DeclarationFileRole, QByteArrayLiteral("declarationFile")},
        {DeclarationLineRole, QByteArrayLiteral("declarationLine")},
        {FailedChecksRole, QByteArrayLiteral("failedChecks")},
        {HeadingRole, QByteArrayLiteral("heading")},
        {NotCheckedRole, QByteArrayLiteral("notChecked")},
        {SeverityRole, QByteArrayLiteral("severity")},
        {ExpandedRole, QByteArrayLiteral("expanded")},
    };
}

QModelIndex ValidationErrorModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, DocumentId);
    // A child of the card at row 3 whose document index is 7 carries id 8.
    return createIndex(row, column, quintptr(m_order.documentAt(parent.row())) + 1);
}

QModelIndex ValidationErrorModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == DocumentId)
        return QModelIndex();
    // The card's row is looked up at call time, so it stays right after the cards are reordered.
    return createIndex(m_order.rowOf(int(child.internalId() - 1)), 0, DocumentId);
}

int ValidationErrorModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_order.size();
    // Findings and headings have no children, nor does any column but 0.
    if (parent.internalId() != DocumentId || parent.column() != 0)
        return 0;
    return childCount(m_documents[size_t(m_order.documentAt(parent.row()))]);
}

int ValidationErrorModel::childCount(const Document& document)
{
    // Headings count only when the document is headed: no conformance row, 2 groups and 5 findings
    // give 7 children.
    return (document.conformanceRow ? 1 : 0) + (document.headed ? document.groups.size() : 0) +
           document.report.findings.size();
}

int ValidationErrorModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ValidationErrorModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    if (index.internalId() == DocumentId)
        return documentData(m_documents[size_t(m_order.documentAt(index.row()))], role);
    // A child's id holds its document index directly, so no lookup through m_order is needed.
    return childData(m_documents[size_t(index.internalId() - 1)], index.row(), role);
}

bool ValidationErrorModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only a card's expanded state can be set; every other role or index is refused.
    if (role != ExpandedRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.internalId() != DocumentId)
        return false;
    Document& document = m_documents[size_t(m_order.documentAt(index.row()))];
    // An unchanged value returns true without dataChanged, sparing the view an update.
    if (document.expanded == value.toBool())
        return true;
    document.expanded = value.toBool();
    emit dataChanged(index, index, {ExpandedRole});
    return true;
}

Qt::ItemFlags ValidationErrorModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Cards are editable so a view can set ExpandedRole; children keep the default flags.
    return index.isValid() && index.internalId() == DocumentId ? flags | Qt::ItemIsEditable : flags;
}

QVariant ValidationErrorModel::documentData(const Document& document, int role) const
{
    const FileValidationReport& report = document.report;
    switch (role) {
    case Qt::DisplayRole:
        return document.name;
    case LineNumRole:
        return 0;
    case FilePathRole:
        return document.path;
    case ValidationSuccessRole:
        return report.conforms();
    case NotCheckedRole:
        return report.notCheckable();
    case ErrCountRole:
        return document.errors;
    case SeverityRole:
        return document.severity;
    case FailedChecksRole: {
        QStringList labels;
        for (const FileValidationReport::CheckRun& run : report.checks) {
            // A check that did not apply has nothing to hold against the document.
            if (run.notApplicable || report.status(run.check) == FileValidationReport::Status::Pass)
                continue;
            const int errors = report.errorCount(run.check);
            const QString& name = Verdict::kindOf(run.check, m_kinds).name;
            // Every check whose status is not Pass is listed, with its error count when above 0: a
            // name with 3 errors gives "name 3".
            labels.append(errors > 0 ? QStringLiteral("%1 %2").arg(name).arg(errors) : name);
        }
        return labels;
    }
    case SchemaFilenameRole:
        return report.schema;
    case XmlStructureErrorRole:
        return report.xmlStructureError;
    case SortRole:
        return document.sortKey;
    case ExpandedRole:
        return document.expanded;
    default:
        return QVariant();
    }
}

int ValidationErrorModel::severityOf(const FileValidationReport& report) const
{
    // Lower severity sorts first when errors come first. Broken structure or an unchecked document
    // gives 0, and a first failing kind at index i gives 1 + i. Otherwise the value is the number
    // of kinds plus 1, or plus 2 when the document conforms: with 3 kinds, 4 or 5.
    if (report.xmlStructureError || !report.wasChecked())
        return 0;
    // The kinds are listed in the order their checks read a document: a document that breaks
    // its schema is worse off than one whose references alone lead nowhere.
    for (int i = 0; i < m_kinds.size(); ++i) {
        if (report.status(m_kinds.at(i).id) == FileValidationReport::Status::Fail)
            return 1 + i;
    }
    return m_kinds.size() + (report.conforms() ? 2 : 1);
}

QVariant ValidationErrorModel::childData(const Document& document, int row, int role) const
{
    const FileValidationReport& report = document.report;
    // When there is a conformance row it is row 0, and every other child shifts down by one.
    if (document.conformanceRow && row == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return successText(report.schemaSource);
        case ValidationSuccessRole:
            return true;
        case FilePathRole:
            return document.name;
        case LineNumRole:
            return 0;
        default:
            return QVariant();
        }
    }
    // Without headings, rows map straight onto findings.
    int rest = row - (document.conformanceRow ? 1 : 0);
    if (!document.headed)
        return findingData(document, report.findings.at(rest), role);
    // Each group is its heading, then its findings.
    for (const Group& group : document.groups) {
        if (rest == 0)
            return headingData(document, group, role);
        if (rest <= group.count)
            return findingData(document, report.findings.at(group.first + rest - 1), role);
        rest -= group.count + 1;
    }
    // A row past the last group yields an empty value.
    return QVariant();
}

QVariant ValidationErrorModel::headingData(const Document& document, const Group& group,
                                           int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        const QString& name = Verdict::kindOf(group.check, m_kinds).name;
        const int errors = document.report.errorCount(group.check);
        // A check with 4 errors shows its name followed by ": ошибок 4"; a check with none shows
        // its bare name.
        return errors > 0 ? QStringLiteral("%1: ошибок %2").arg(name).arg(errors) : name;
    }
    case HeadingRole:
        return true;
    case ValidationSuccessRole:
        return false;
    case LineNumRole:
        return 0;
    case FilePathRole:
        return document.report.filename;
    default:
        return QVariant();
    }
}

QVariant ValidationErrorModel::findingData(const Document& document, const Finding& finding,
                                           int role) const
{
    const Finding::Related related = finding.getRelated();
    switch (role) {
    case Qt::DisplayRole:
        return DiagnosticText::text(finding);
    case LineNumRole:
        return static_cast<uint32_t>(finding.getLine());
    case ValidationSuccessRole:
        return false;
    case WarningRole:
        return finding.getLevel() == Finding::Warning;
    case FilePathRole:
        return finding.getFilename().isEmpty() ? document.report.filename : finding.getFilename();
    case OriginalMessageRole:
        // Only the parser has words of its own beside the program's.
        return finding.getCheck() == CheckKind::schema().id ? finding.getOriginalMsg() : QString();
    case RulesFileRole:
        return related.role == Finding::Role::Rule ? related.file : QString();
    case RulesLineRole:
        return related.role == Finding::Role::Rule ? related.line : 0u;
    case DeclarationFileRole:
        return related.role == Finding::Role::Declaration ? related.file : QString();
    case DeclarationLineRole:
        return related.role == Finding::Role::Declaration ? int(related.line) : 0;
    default:
        return QVariant();
    }
}

// The report is taken by value and moved in; everything derived from it is read before the move.
ValidationErrorModel::Document ValidationErrorModel::documentOf(FileValidationReport report) const
{
    Document document;
    document.path = QDir::toNativeSeparators(report.filename);
    document.name = QFileInfo(document.path).fileName();
    document.sortKey = document.name.toLower();
    document.severity = severityOf(report);
    document.errors = report.errorCount();
    const bool conforms = report.conforms();
    document.report = std::move(report);
    const QVector<Finding>& findings = document.report.findings;
    // Groups are runs of consecutive findings of one check, so a check whose findings alternate
    // with another's forms several groups.
    for (int i = 0; i < findings.size(); ++i) {
        if (document.groups.isEmpty() || document.groups.last().check != findings.at(i).getCheck())
            document.groups.append({findings.at(i).getCheck(), i, 0});
        ++document.groups.last().count;
    }
    // Headings appear only when some finding belongs to a check other than the schema check.
    document.headed =
        std::any_of(document.groups.cbegin(), document.groups.cend(),
                    [](const Group& group) { return group.check != CheckKind::schema().id; });
    // A row that the document conforms stands only above findings of no other check: the
    // warnings of the schema check itself.
    document.conformanceRow = conforms && !document.headed;
    return document;
}

void ValidationErrorModel::appendErrors(FileValidationReport report)
{
    try {
        // If building the document throws bad_alloc, the report is dropped and the model is left
        // as it was.
        m_pending.push_back(documentOf(std::move(report)));
    } catch (const std::bad_alloc&) {
        emit error(allocationErrorText());
        return;
    }
    // The timer is not restarted, so a batch is flushed one interval after its first report rather
    // than after its last.
    if (!m_batchTimer.isActive())
        m_batchTimer.start();
}

void ValidationErrorModel::flush()
{
    // Stopped first because flush is also called directly, as replaceReport does.
    m_batchTimer.stop();
    if (m_pending.empty())
        return;
    const int count = int(m_pending.size());
    const int first = int(m_documents.size());
    try {
        // Reserving first lets an allocation failure drop the whole batch before any row is
        // inserted, so the model stays consistent.
        m_documents.reserve(m_documents.size() + m_pending.size());
        m_documentOfPath.reserve(first + count);
    } catch (const std::bad_alloc&) {
        m_pending = std::vector<Document>();
        emit error(allocationErrorText());
        return;
    }
    int failing = 0;
    for (int i = 0; i < count; ++i) {
        const Document& document = m_pending[size_t(i)];
        // A path seen before now maps to the newer document.
        m_documentOfPath[document.path] = first + i;
        if (document.report.fails())
            ++failing;
    }
    // The count grows by the batch's reports whose fails() holds.
    m_invalidFileCount += failing;
    emit invalidFileCountChanged(m_invalidFileCount);

    // The batch comes in as the last cards, then goes to its places in one change of the
    // layout: a view updates the cards in sight once, whatever the size of the batch.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    std::move(m_pending.begin(), m_pending.end(), std::back_inserter(m_documents));
    m_pending.clear();
    // The new documents go to the end of m_order; reorder then calls mergeLast on the last count
    // of them.
    m_order.append(count);
    endInsertRows();
    // A single first document has nothing to be ordered against.
    if (first > 0 || count > 1)
        reorder([this, count](const CardOrder::Less& less) { m_order.mergeLast(count, less); });
}

bool ValidationErrorModel::goesBefore(int a, int b) const
{
    const Document& first = m_documents[size_t(a)];
    const Document& second = m_documents[size_t(b)];
    // In errors-first mode the lower severity goes first, then the document with more errors.
    if (m_errorsFirst) {
        if (first.severity != second.severity)
            return first.severity < second.severity;
        if (first.errors != second.errors)
            return first.errors > second.errors;
    }
    // Names are compared lower-cased; on a tie the earlier-arrived document goes first, so no two
    // documents ever compare equal.
    const int byName = first.sortKey.compare(second.sortKey);
    if (byName != 0)
        return byName < 0;
    return a < b;
}

void ValidationErrorModel::reorder(const std::function<void(const CardOrder::Less&)>& rearrange)
{
    // The current card's row is read before the move, to tell afterwards whether it changed.
    const int currentRow = currentCardRow();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The findings keep their rows under their cards: only the cards' indexes move.
    const QModelIndexList before = persistentIndexList();
    // -1 marks child indexes, which keep their rows and ids; each card index is remapped from its
    // old row to its document's new row.
    std::vector<int> documents(size_t(before.size()), -1);
    for (int i = 0; i < before.size(); ++i) {
        if (before.at(i).internalId() == DocumentId)
            documents[size_t(i)] = m_order.documentAt(before.at(i).row());
    }
    rearrange([this](int a, int b) { return goesBefore(a, b); });
    QModelIndexList after = before;
    for (int i = 0; i < before.size(); ++i) {
        if (documents[size_t(i)] >= 0)
            after[i] =
                createIndex(m_order.rowOf(documents[size_t(i)]), before.at(i).column(), DocumentId);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The scene tells the current card by its row.
    if (currentCardRow() != currentRow)
        emit currentIndexChanged();
}

int ValidationErrorModel::currentCardRow() const
{
    if (!m_currentIndex.isValid())
        return -1;
    const QModelIndex parent = m_currentIndex.parent();
    // For a child index, the current card is its parent's row.
    return parent.isValid() ? parent.row() : m_currentIndex.row();
}

void ValidationErrorModel::setErrorsFirst(bool errorsFirst)
{
    if (m_errorsFirst == errorsFirst)
        return;
    m_errorsFirst = errorsFirst;
    // With one card or none the order cannot change, but errorsFirstChanged is still emitted.
    if (m_order.size() > 1)
        reorder([this](const CardOrder::Less& less) { m_order.sort(less); });
    emit errorsFirstChanged();
}

bool ValidationErrorModel::replaceReport(const FileValidationReport& report)
{
    // A card still waiting for its batch is a card all the same.
    flush();
    // Looked up by native-separator path, the same key flush stores; an unknown path returns false
    // and changes nothing.
    const auto found = m_documentOfPath.constFind(QDir::toNativeSeparators(report.filename));
    if (found == m_documentOfPath.constEnd())
        return false;
    const int document = found.value();
    Document replacement;
    try {
        replacement = documentOf(report);
    } catch (const std::bad_alloc&) {
        emit error(allocationErrorText());
        // On allocation failure the card is left as it was, yet true still reports that the path
        // was known.
        return true;
    }
    Document& current = m_documents[size_t(document)];
    // The card stays open or closed as it was.
    replacement.expanded = current.expanded;
    // failing is -1, 0 or 1, the change to the invalid file count.
    const int failing = (replacement.report.fails() ? 1 : 0) - (current.report.fails() ? 1 : 0);
    const QModelIndex card = index(m_order.rowOf(document), 0);

    // The findings under the card go and the new ones come: their rows have nothing in common.
    const int oldChildren = childCount(current);
    if (oldChildren > 0) {
        // Findings and flags are cleared between begin and end, so childCount reads 0 when views
        // hear of the removal.
        beginRemoveRows(card, 0, oldChildren - 1);
        current.conformanceRow = false;
        current.headed = false;
        current.report.findings = QVector<Finding>();
        endRemoveRows();
    }
    const int newChildren = childCount(replacement);
    if (newChildren > 0)
        beginInsertRows(card, 0, newChildren - 1);
    current = std::move(replacement);
    if (newChildren > 0)
        endInsertRows();
    emit dataChanged(card, card);
    if (failing != 0) {
        m_invalidFileCount += failing;
        emit invalidFileCountChanged(m_invalidFileCount);
    }

    const int from = card.row();
    // rowFor gives the row the changed card belongs at under the current comparison.
    const int to = m_order.rowFor(document, [this](int a, int b) { return goesBefore(a, b); });
    if (to != from) {
        // Qt counts the destination before the removal, so a move down passes to + 1: from 2 to 5
        // passes 6.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
        m_order.move(from, to);
        endMoveRows();
        // A move can shift the current card's row, so any current card is announced again.
        if (currentCardRow() >= 0)
            emit currentIndexChanged();
    }
    return true;
}

void ValidationErrorModel::reset()
{
    m_batchTimer.stop();
    // Pending documents never became rows, so they are dropped without notice.
    m_pending = std::vector<Document>();
    const bool hadRows = !m_documents.empty();
    beginResetModel();
    m_documents = std::vector<Document>();
    m_order.clear();
    m_documentOfPath = QHash<QString, int>();
    m_invalidFileCount = 0;
    endResetModel();
    // A reset sends no rowsRemoved, so rowCountChanged is emitted by hand, and only if there were
    // rows.
    if (hadRows)
        emit rowCountChanged();
    emit invalidFileCountChanged(0);
}

void ValidationErrorModel::setCurrentIndex(const QModelIndex& index)
{
    // Setting the same index again emits nothing.
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}
