#pragma once

#include "CardOrder.h"
#include "validation/CheckKind.h"
#include "validation/FileValidationReport.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QTimer>

#include <vector>

// The results of the current run as a tree: one row per checked document and, under it, a row
// stating that the document conforms when it does, then its findings grouped by check; when
// another check than the schema's found something, each group is under a heading row that names
// the check. The rows are made from the documents' reports
// when asked for: a document of hundreds of thousands of findings costs what its report costs,
// and its findings share their texts.
//
// The documents are the cards of the window, kept in order here: the most serious outcomes
// first or purely by name. Reports that arrive are taken in batches, one a frame, each placed
// among the cards at once, so that a run of thousands of documents costs the window what its
// cards in sight cost.
class ValidationErrorModel : public QAbstractItemModel
{
    Q_OBJECT
    Q_PROPERTY(int invalidFileCount READ invalidFileCount NOTIFY invalidFileCountChanged)
    Q_PROPERTY(
        QModelIndex currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)
    // The cards' order: the most serious outcome first, within one the more errors, then by
    // name; otherwise by name alone.
    Q_PROPERTY(bool errorsFirst READ errorsFirst WRITE setErrorsFirst NOTIFY errorsFirstChanged)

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
        // for any other finding.
        RulesFileRole,
        RulesLineRole,
        // The parser's own text of a diagnostic, for those who know its words.
        OriginalMessageRole,
        // Where the schema declares what the diagnostic concerns: a file of the schema folder
        // and its 1-based line; empty and 0 when not found.
        DeclarationFileRole,
        DeclarationLineRole,
        // A document's checks that failed or could not judge it, as short labels with their
        // errors: "Бизнес-правила 2". Those that did not apply to it are none of them.
        FailedChecksRole,
        // A row that heads the findings of one check.
        HeadingRole,
        // A document no check had anything to say about, as one that names no schema and
        // need not, or one a stopped run did not reach: neither conforming nor failing.
        NotCheckedRole,
        // How serious a document's outcome is, smaller first: 0 when it is no well-formed XML
        // or a check could not judge it, then 1 + the place among the kinds of the first kind
        // whose check failed, then a failure of a kind not among them, then conforming. Made
        // once when the report arrives, so that sorting the cards only compares numbers.
        SeverityRole,
        // Whether the card lists its rows: kept with the document, whatever its place.
        ExpandedRole,
    };
    Q_ENUM(Roles)

    // How long reports wait for the others of their batch. Each batch is a frame of the whole
    // window, and without graphics hardware a frame costs the checks as much CPU time as
    // dozens of documents: two batches a second keep the cards coming in sight and leave the
    // machine to the checks.
    static constexpr int batchIntervalMs = 500;

    explicit ValidationErrorModel(QObject* parent = nullptr);

    // The kinds of check whose names the rows give.
    void setCheckKinds(QVector<CheckKind> kinds) { m_kinds = std::move(kinds); }

    QModelIndex currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(const QModelIndex& index);
    int invalidFileCount() const { return m_invalidFileCount; }
    bool errorsFirst() const { return m_errorsFirst; }
    void setErrorsFirst(bool errorsFirst);

    // The card of the document at the report's path takes the report, in its place or in the
    // one its new outcome has in the order; false when no card has that path. Of two cards of
    // one path the later takes it.
    bool replaceReport(const FileValidationReport& report);

    QHash<int, QByteArray> roleNames() const override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    // Taken with the next batch.
    void appendErrors(FileValidationReport report);
    // The reports waiting for their batch become cards now: when the run ends, everyone
    // reading the counts sees them all.
    void flush();
    void reset();

signals:
    void error(const QString& text);
    void invalidFileCountChanged(int newCount);
    void rowCountChanged();
    void currentIndexChanged();
    void errorsFirstChanged();

private:
    // The findings of one check that follow each other in a report.
    struct Group
    {
        QString check;
        int first = 0;
        int count = 0;
    };
    struct Document
    {
        QString name;
        QString path;
        QString sortKey;
        int severity = 0;
        // Counted once: the cards are sorted by it.
        int errors = 0;
        FileValidationReport report;
        bool conformanceRow = false;
        // Findings of the schema check alone need no heading: they are what a card lists
        // when no other check is made.
        bool headed = false;
        QVector<Group> groups;
        bool expanded = false;
    };

    Document documentOf(FileValidationReport report) const;
    static int childCount(const Document& document);
    bool goesBefore(int a, int b) const;
    // Rearranges the cards by rearrange(less) as one change of the layout.
    void reorder(const std::function<void(const CardOrder::Less&)>& rearrange);
    // The row of the current card or of the card of the current row; -1 when none is current.
    int currentCardRow() const;
    int severityOf(const FileValidationReport& report) const;
    QVariant documentData(const Document& document, int role) const;
    QVariant childData(const Document& document, int row, int role) const;
    QVariant headingData(const Document& document, const Group& group, int role) const;
    QVariant findingData(const Document& document, const Finding& finding, int role) const;

    QVector<CheckKind> m_kinds;
    // In the order of arrival; the cards show them in m_order.
    std::vector<Document> m_documents;
    CardOrder m_order;
    std::vector<Document> m_pending;
    QTimer m_batchTimer;
    // The document of each path, for a report that replaces its card.
    QHash<QString, int> m_documentOfPath;
    bool m_errorsFirst = true;
    int m_invalidFileCount = 0;
    QPersistentModelIndex m_currentIndex;
};
