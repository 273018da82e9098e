#pragma once

#include "validation/FileValidationReport.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QStandardItemModel>

// The results of the current run as a tree: one row per checked document and, under it, one
// row per diagnostic or a single row stating that the document conforms.
class ValidationErrorModel : public QStandardItemModel
{
    Q_OBJECT
    Q_PROPERTY(int invalidFileCount READ invalidFileCount NOTIFY invalidFileCountChanged)
    Q_PROPERTY(
        QModelIndex currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)

public:
    enum Roles {
        LineNumRole = Qt::UserRole + 1,
        FilePathRole,
        ValidationSuccessRole,
        ErrCountRole,
        SchemaFilenameRole,
        XmlStructureErrorRole,
        SortRole,
        // A diagnostic that is a warning: listed with the others, not counted as an error.
        WarningRole,
    };
    Q_ENUM(Roles)

    explicit ValidationErrorModel(QObject* parent = nullptr);

    Q_INVOKABLE int getXmlLine(const QModelIndex& index) const;
    Q_INVOKABLE QString getFilename(const QModelIndex& index) const;

    QModelIndex currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(const QModelIndex& index);
    int invalidFileCount() const { return m_invalidFileCount; }

    QHash<int, QByteArray> roleNames() const override;

public slots:
    void appendErrors(FileValidationReport report);
    void reset();

signals:
    void error(const QString& text);
    void invalidFileCountChanged(int newCount);
    void rowCountChanged();
    void currentIndexChanged();

private:
    void setupRoleNames();

    QHash<int, QByteArray> m_roleNames;
    int m_invalidFileCount = 0;
    QPersistentModelIndex m_currentIndex;
};
