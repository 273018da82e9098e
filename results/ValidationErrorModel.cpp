#include "ValidationErrorModel.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <memory>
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

ValidationErrorModel::ValidationErrorModel(QObject* parent)
    : QStandardItemModel(parent)
{
    setupRoleNames();
    connect(this, &QAbstractItemModel::rowsInserted, this, &ValidationErrorModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ValidationErrorModel::rowCountChanged);
}

void ValidationErrorModel::setupRoleNames()
{
    m_roleNames = {
        {Qt::DisplayRole, QByteArrayLiteral("display")},
        {LineNumRole, QByteArrayLiteral("lineNum")},
        {FilePathRole, QByteArrayLiteral("filePath")},
        {ValidationSuccessRole, QByteArrayLiteral("validationSuccess")},
        {ErrCountRole, QByteArrayLiteral("errCount")},
        {SchemaFilenameRole, QByteArrayLiteral("schemaFilename")},
        {XmlStructureErrorRole, QByteArrayLiteral("xmlStructureError")},
        {SortRole, QByteArrayLiteral("sortValue")},
        {WarningRole, QByteArrayLiteral("warning")},
    };
}

QHash<int, QByteArray> ValidationErrorModel::roleNames() const
{
    return m_roleNames;
}

void ValidationErrorModel::appendErrors(FileValidationReport report)
{
    const QString path = QDir::toNativeSeparators(report.filename);
    const QString name = QFileInfo(path).fileName();
    const bool conforms = report.conforms;

    auto* fileItem = new QStandardItem(name);
    fileItem->setData(0, LineNumRole);
    fileItem->setData(path, FilePathRole);
    fileItem->setData(conforms, ValidationSuccessRole);
    fileItem->setData(report.errorCount, ErrCountRole);
    fileItem->setData(report.schema, SchemaFilenameRole);
    fileItem->setData(report.xmlStructureError, XmlStructureErrorRole);
    fileItem->setData(name.toLower(), SortRole);

    if (!conforms)
        ++m_invalidFileCount;
    emit invalidFileCountChanged(m_invalidFileCount);

    appendRow(fileItem);

    if (conforms) {
        try {
            auto successItem = std::make_unique<QStandardItem>(successText(report.schemaSource));
            successItem->setData(true, ValidationSuccessRole);
            successItem->setData(name, FilePathRole);
            successItem->setData(0, LineNumRole);
            fileItem->appendRow(successItem.release());
        } catch (const std::bad_alloc&) {
            emit error(allocationErrorText());
        }
    }

    // A conforming document may still carry warnings; they follow the success row.
    for (const ValidatorError& diagnostic : qAsConst(report.errors)) {
        try {
            auto item = std::make_unique<QStandardItem>(diagnostic.getMsg());
            item->setData(static_cast<uint32_t>(diagnostic.getLine()), LineNumRole);
            item->setData(false, ValidationSuccessRole);
            item->setData(diagnostic.getLevel() == ValidatorError::Warning, WarningRole);
            item->setData(diagnostic.getFilename(), FilePathRole);
            fileItem->appendRow(item.release());
        } catch (const std::bad_alloc&) {
            emit error(allocationErrorText());
        }
    }
}

void ValidationErrorModel::reset()
{
    beginResetModel();
    removeRows(0, rowCount());
    m_invalidFileCount = 0;
    endResetModel();
    emit invalidFileCountChanged(0);
}

int ValidationErrorModel::getXmlLine(const QModelIndex& index) const
{
    const QStandardItem* item = itemFromIndex(index);
    if (!item)
        return -1;
    return item->data(LineNumRole).toInt() - 1;
}

QString ValidationErrorModel::getFilename(const QModelIndex& index) const
{
    const QStandardItem* item = itemFromIndex(index);
    if (!item)
        return QString();
    return item->data(FilePathRole).toString();
}

void ValidationErrorModel::setCurrentIndex(const QModelIndex& index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}
