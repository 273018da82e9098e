#pragma once

#include "validation/FileValidationReport.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPersistentModelIndex>

#include <vector>

// The results of the current run as a tree: one row per checked document and, under it, one
// row per diagnostic or a single row stating that the document conforms, then one row per
// business-rule finding and one per reference finding. A document with an error among those
// findings counts as not conforming. The rows are made from the documents' reports when asked
// for: a document of hundreds of thousands of diagnostics costs what its report costs, and its
// diagnostics share their texts.
class ValidationErrorModel : public QAbstractItemModel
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
        // A business-rule finding: the BREX file and the line of the rule in it; empty and 0
        // for a reference finding, which no rule file stands behind.
        RulesFileRole,
        RulesLineRole,
        // The parser's own text of a diagnostic, for those who know its words.
        OriginalMessageRole,
        // Where the schema declares what the diagnostic concerns: a file of the schema folder
        // and its 1-based line; empty and 0 when not found.
        DeclarationFileRole,
        DeclarationLineRole,
    };
    Q_ENUM(Roles)

    explicit ValidationErrorModel(QObject* parent = nullptr);

    Q_INVOKABLE int getXmlLine(const QModelIndex& index) const;
    Q_INVOKABLE QString getFilename(const QModelIndex& index) const;

    QModelIndex currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(const QModelIndex& index);
    int invalidFileCount() const { return m_invalidFileCount; }

    QHash<int, QByteArray> roleNames() const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    void appendErrors(FileValidationReport report);
    void reset();

signals:
    void error(const QString& text);
    void invalidFileCountChanged(int newCount);
    void rowCountChanged();
    void currentIndexChanged();

private:
    struct Document
    {
        QString name;
        QString path;
        QString sortKey;
        FileValidationReport report;
    };

    QVariant documentData(const Document& document, int role) const;
    QVariant diagnosticData(const Document& document, int row, int role) const;
    QVariant findingData(const Document& document, const RuleFinding& finding, int role) const;

    std::vector<Document> m_documents;
    int m_invalidFileCount = 0;
    QPersistentModelIndex m_currentIndex;
};
