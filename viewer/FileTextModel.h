#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <QThread>

// A text file as one row per line, each row a piece of HTML: escaped plain text at once, then
// the syntax-coloured line. Large files are coloured on a thread of the model's own.
class FileTextModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)
    // Characters in the longest line, a tab counting as the four spaces it is shown as.
    Q_PROPERTY(int longestLine READ longestLine NOTIFY rowCountChanged)

public:
    enum ViewRoles {
        LineNumRole = Qt::UserRole + 1,
        PlainTextRole, // the line as it is in the file
    };
    Q_ENUM(ViewRoles)

    explicit FileTextModel(QObject* parent = nullptr);
    ~FileTextModel() override;

    Q_INVOKABLE bool setFile(const QString& filePath);
    Q_INVOKABLE QVariant data(int row, int role) const;
    Q_INVOKABLE QString rowText(int row) const;
    // The file's text from column fromColumn of row fromRow up to, not including, column
    // toColumn of row toRow; rows are 0-based, columns count characters.
    Q_INVOKABLE QString textBetween(int fromRow, int fromColumn, int toRow, int toColumn) const;
    int longestLine() const { return m_longestLine; }
    QHash<int, QByteArray> roleNames() const override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void rowCountChanged();
    void startHighlighting(const QString& data, int runId);
    void abortHighlighting();

private:
    bool loadFile(const QString& path);
    void highlightXml(const QString& text);
    void startHighlighterThread();
    void writeRows(int from, const QStringList& rows);
    void refreshRows(int from, int to);
    void onProgress(int runId, int from, const QStringList& rows);
    void onComplete(int runId, int from, const QStringList& rows);

    QString m_filename;
    QStringList m_data;
    QStringList m_plain;
    int m_longestLine = 0;
    QThread m_syntaxHighlightThread;
    // Identifies the colouring that matches the current rows; batches of other runs are stale.
    int m_runId = 0;
};
