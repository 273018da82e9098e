#pragma once

#include "DmCode.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Where the modules of one folder are, by their codes: first by the names of the files, then,
// for the files whose names do not follow the convention, by the code each names itself with.
// A file's content is read only when a code is not found by name. Not thread-safe.
class BrexFolderIndex
{
public:
    explicit BrexFolderIndex(QString folder);

    // The file of the module with the code, of its highest issue; empty when there is none.
    QString find(const DmCode& code);

private:
    void listNames();
    void readUnconventional();
    // The code in identAndStatusSection/dmAddress/dmIdent/dmCode, read up to there only.
    static DmCode ownCode(const QString& path);

    struct Named
    {
        int issue = -1;
        QString path;
    };

    QString m_folder;
    bool m_listed = false;
    bool m_contentsRead = false;
    QHash<DmCode, Named> m_byName;
    QStringList m_unconventional;
    QHash<DmCode, QString> m_byContent;
};
