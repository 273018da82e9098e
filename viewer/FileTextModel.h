#pragma once

#include "LineMarkup.h"
#include "TextLines.h"

#include <QAbstractListModel>
#include <QHash>
#include <QThread>
#include <QVariantMap>

#include <memory>

class QIODevice;

// A text file as one row per line. The text is kept once, as UTF-8 with where its lines start;
// a row is decoded and coloured only when it is asked for, and of a long line only the piece
// asked for, so only what a view shows costs anything, whatever the size of the file or the
// length of its lines. A large file is read on
// a thread of its own: setFile returns at once and the rows arrive when it has been read.
class FileTextModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)
    // Cells of the widest line, a tab counting as the four spaces it is shown as.
    Q_PROPERTY(int longestLine READ longestLine NOTIFY rowCountChanged)
    // True while a large file is being read.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    enum ViewRoles {
        LineNumRole = Qt::UserRole + 1,
        PlainTextRole, // the line as it is in the file
    };
    Q_ENUM(ViewRoles)

    // The display role shows at most this many characters of a line.
    static constexpr int WrappableColumns = 10000;

    explicit FileTextModel(QObject* parent = nullptr);
    ~FileTextModel() override;

    Q_INVOKABLE bool setFile(const QString& filePath);
    // Reads the file shown again, after it changed on disk.
    Q_INVOKABLE bool reload();
    Q_INVOKABLE QVariant data(int row, int role) const;
    Q_INVOKABLE QString rowText(int row) const;
    // The file's text from column fromColumn of row fromRow up to, not including, column
    // toColumn of row toRow; rows are 0-based, columns count characters.
    Q_INVOKABLE QString textBetween(int fromRow, int fromColumn, int toRow, int toColumn) const;
    // Part of a row as coloured styled text for an item of a monospaced font: the cells from
    // firstCell on, at most cellCount of them. "markup" holds the text, "cell" the cell it
    // starts at (before firstCell when a tab spans it).
    Q_INVOKABLE QVariantMap slice(int row, int firstCell, int cellCount) const;
    // Characters in a row.
    Q_INVOKABLE int lineLength(int row) const;
    // The cell at which a character of a row is drawn.
    Q_INVOKABLE int cellOf(int row, int column) const;
    // The character of a row nearest to a cell boundary.
    Q_INVOKABLE int columnAt(int row, qreal cell) const;
    int longestLine() const { return m_lines.longestLine(); }
    bool loading() const { return m_load != nullptr; }
    QHash<int, QByteArray> roleNames() const override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void rowCountChanged();
    void loadingChanged();

private:
    struct Load;
    // A piece of a row from one of its marks up to the next one and `extraBytes` more.
    struct Piece
    {
        QString text;
        TextLines::Mark from;
    };

    bool loadNow(const QString& path, const QString& encoding);
    void loadInBackground(const QString& path, const QString& encoding);
    void stopLoading();
    // Shows the lines, or those beyond the rows already shown when they begin the same text.
    void show(TextLines lines);
    static TextLines headOf(QIODevice& file, const QString& encoding);
    // The piece of a row that holds a cell, or a column.
    Piece pieceAtCell(int row, qreal cell, qint64 extraBytes) const;
    Piece pieceAtColumn(int row, int column) const;

    QString m_filename;
    TextLines m_lines;
    std::unique_ptr<QThread> m_loader;
    std::shared_ptr<Load> m_load;
};
