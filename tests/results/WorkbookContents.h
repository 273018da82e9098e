#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Tests of other folders name the reader themselves.
#ifndef ZV_WORKBOOK_READER
#define ZV_WORKBOOK_READER ZV_PROJECT_SOURCE_DIR "/tests/results/read_workbook.py"
#endif

// What an independent reader, openpyxl, finds in a workbook. Debian's python3-openpyxl belongs
// to the system interpreter, which need not be the first python3 on the PATH.
class WorkbookContents
{
public:
    static WorkbookContents read(const QString& path)
    {
        WorkbookContents contents;
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ZV_WORKBOOK_READER), path});
        if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit ||
            reader.exitCode() != 0) {
            contents.m_failure = QStringLiteral("the reader failed on %1: %2")
                                     .arg(path, QString::fromUtf8(reader.readAllStandardError()));
            return contents;
        }
        QJsonParseError parseError;
        const QJsonDocument document =
            QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            contents.m_failure =
                QStringLiteral("unreadable reader output: %1").arg(parseError.errorString());
            return contents;
        }
        contents.m_root = document.object();
        return contents;
    }

    bool ok() const { return m_failure.isEmpty(); }
    QString failure() const { return m_failure; }
    QJsonValue value(const QString& key) const { return m_root.value(key); }

    // Rows and columns count from 1, as the sheet shows them.
    QJsonObject cell(int row, int column) const
    {
        return m_root.value(QStringLiteral("rows"))
            .toArray()
            .at(row - 1)
            .toArray()
            .at(column - 1)
            .toObject();
    }

    // An empty cell reads as null; both count as no text. A number reads as its digits.
    QString text(int row, int column) const
    {
        const QJsonValue value = cell(row, column).value(QStringLiteral("value"));
        return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
    }

    // The rows of the report's table below its column names (row 8), up to the empty row that
    // sets the totals apart.
    int documentRows() const
    {
        int row = 9;
        while (!text(row, 1).isEmpty())
            ++row;
        return row - 9;
    }

    // One letter per side, left, right, top, bottom: the side's initial for a thin black line,
    // '-' for no line and '?' for anything else.
    QString borderSignature(int row, int column) const
    {
        const QJsonObject border = cell(row, column).value(QStringLiteral("border")).toObject();
        QString signature;
        for (const char* side : {"left", "right", "top", "bottom"}) {
            const QJsonObject line = border.value(QLatin1String(side)).toObject();
            const QJsonValue style = line.value(QStringLiteral("style"));
            if (style.isNull())
                signature += QLatin1Char('-');
            else if (style.toString() == QLatin1String("thin") &&
                     line.value(QStringLiteral("color")).toString() == QLatin1String("FF000000"))
                signature += QChar(QLatin1Char(side[0])).toUpper();
            else
                signature += QLatin1Char('?');
        }
        return signature;
    }

private:
    QJsonObject m_root;
    QString m_failure;
};
