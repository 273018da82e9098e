#include "ValidationErrorModel.h"

#include "DiagnosticText.h"
#include "validation/Verdict.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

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

// Children carry their document's row + 1 as internal id; documents carry 0.
constexpr quintptr DocumentId = 0;

ValidationErrorModel::ValidationErrorModel(QObject* parent)
    : QAbstractItemModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &ValidationErrorModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ValidationErrorModel::rowCountChanged);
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
    };
}

QModelIndex ValidationErrorModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, DocumentId);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex ValidationErrorModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == DocumentId)
        return QModelIndex();
    return createIndex(int(child.internalId() - 1), 0, DocumentId);
}

int ValidationErrorModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_documents.size());
    if (parent.internalId() != DocumentId || parent.column() != 0)
        return 0;
    const Document& document = m_documents[size_t(parent.row())];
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
        return documentData(m_documents[size_t(index.row())], role);
    return childData(m_documents[size_t(index.internalId() - 1)], index.row(), role);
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
    default:
        return QVariant();
    }
}

int ValidationErrorModel::severityOf(const FileValidationReport& report) const
{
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
    return QVariant();
}

QVariant ValidationErrorModel::headingData(const Document& document, const Group& group,
                                           int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        const QString& name = Verdict::kindOf(group.check, m_kinds).name;
        const int errors = document.report.errorCount(group.check);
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

void ValidationErrorModel::appendErrors(FileValidationReport report)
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
    for (int i = 0; i < findings.size(); ++i) {
        if (document.groups.isEmpty() || document.groups.last().check != findings.at(i).getCheck())
            document.groups.append({findings.at(i).getCheck(), i, 0});
        ++document.groups.last().count;
    }
    document.headed =
        std::any_of(document.groups.cbegin(), document.groups.cend(),
                    [](const Group& group) { return group.check != CheckKind::schema().id; });
    // A row that the document conforms stands only above findings of no other check: the
    // warnings of the schema check itself.
    document.conformanceRow = conforms && !document.headed;
    try {
        m_documents.reserve(m_documents.size() + 1);
    } catch (const std::bad_alloc&) {
        emit error(allocationErrorText());
        return;
    }

    if (document.report.fails())
        ++m_invalidFileCount;
    emit invalidFileCountChanged(m_invalidFileCount);

    // The document's diagnostics come with its row: a card lists them when it is opened.
    const int row = int(m_documents.size());
    beginInsertRows(QModelIndex(), row, row);
    m_documents.push_back(std::move(document));
    endInsertRows();
}

void ValidationErrorModel::reset()
{
    const bool hadRows = !m_documents.empty();
    beginResetModel();
    m_documents.clear();
    m_documents.shrink_to_fit();
    m_invalidFileCount = 0;
    endResetModel();
    if (hadRows)
        emit rowCountChanged();
    emit invalidFileCountChanged(0);
}

int ValidationErrorModel::getXmlLine(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    return data(index, LineNumRole).toInt() - 1;
}

QString ValidationErrorModel::getFilename(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return QString();
    return data(index, FilePathRole).toString();
}

void ValidationErrorModel::setCurrentIndex(const QModelIndex& index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}
