#pragma once

#include "modules/DmCode.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Where the modules of one folder are, by their codes: first by the names of the files, then,
// for the files whose names do not follow the convention, by the code each names itself with.
// A file's content is read only when a code is not found by name. Not thread-safe.
class BrexFolderIndex
{
public:
    explicit BrexFolderIndex(QString folder);

    struct Found
    {
        // Empty when the folder has no module of the code.
        QString path;
        // The issue of the file found, as its name gives it; -1 when the name gives none.
        int issue = -1;
        // False when another issue than the one asked for was all there was.
        bool asked = true;
    };

    // The file of the module with the code: of the issue asked for (and of the language, when
    // there are several of that issue), else of its highest issue.
    Found find(const DmCode& code, int issue = -1, const QString& language = QString());

private:
    void listNames();
    void readUnconventional();
    // The code in identAndStatusSection/dmAddress/dmIdent/dmCode, read up to there only.
    static DmCode ownCode(const QString& path);

    struct Named
    {
        int issue = -1;
        QString language;
        QString path;
    };

    QString m_folder;
    bool m_listed = false;
    bool m_contentsRead = false;
    // Every file of a code, in the order of their names.
    QHash<DmCode, QVector<Named>> m_byName;
    QStringList m_unconventional;
    QHash<DmCode, QString> m_byContent;
};
