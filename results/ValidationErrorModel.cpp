#include "ValidationErrorModel.h"

#include "DiagnosticText.h"

#include <QDir>
#include <QFileInfo>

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
    const FileValidationReport& report = m_documents[size_t(parent.row())].report;
    // A conforming document's own row comes first; warnings may follow it.
    return (report.conforms ? 1 : 0) + int(report.errors.size()) + int(report.ruleFindings.size()) +
           int(report.refFindings.size());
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
    return diagnosticData(m_documents[size_t(index.internalId() - 1)], index.row(), role);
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
        return report.passes();
    case ErrCountRole:
        return report.errorCount + report.ruleViolationCount + report.refViolationCount;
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

QVariant ValidationErrorModel::diagnosticData(const Document& document, int row, int role) const
{
    const FileValidationReport& report = document.report;
    if (report.conforms && row == 0) {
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
    const int diagnosticRow = row - (report.conforms ? 1 : 0);
    if (diagnosticRow >= report.errors.size()) {
        // Business-rule findings, then reference findings, as every output lists them.
        const int findingRow = diagnosticRow - report.errors.size();
        return findingData(document,
                           findingRow < report.ruleFindings.size()
                               ? report.ruleFindings.at(findingRow)
                               : report.refFindings.at(findingRow - report.ruleFindings.size()),
                           role);
    }
    const ValidatorError& diagnostic = report.errors.at(diagnosticRow);
    switch (role) {
    case Qt::DisplayRole:
        return diagnostic.getMsg();
    case LineNumRole:
        return static_cast<uint32_t>(diagnostic.getLine());
    case ValidationSuccessRole:
        return false;
    case WarningRole:
        return diagnostic.getLevel() == ValidatorError::Warning;
    case FilePathRole:
        return diagnostic.getFilename();
    case OriginalMessageRole:
        return diagnostic.getOriginalMsg();
    case DeclarationFileRole:
        return diagnostic.getDeclarationFile();
    case DeclarationLineRole:
        return diagnostic.getDeclarationLine();
    default:
        return QVariant();
    }
}

QVariant ValidationErrorModel::findingData(const Document& document, const RuleFinding& finding,
                                           int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return DiagnosticText::ruleText(finding);
    case LineNumRole:
        return static_cast<uint32_t>(finding.line);
    case ValidationSuccessRole:
        return false;
    case WarningRole:
        return finding.level == ValidatorError::Warning;
    case FilePathRole:
        return document.report.filename;
    case RulesFileRole:
        return finding.rulesFile;
    case RulesLineRole:
        return static_cast<uint32_t>(finding.rulesLine);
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
    const bool conforms = report.passes();
    document.report = std::move(report);
    try {
        m_documents.reserve(m_documents.size() + 1);
    } catch (const std::bad_alloc&) {
        emit error(allocationErrorText());
        return;
    }

    if (!conforms)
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
