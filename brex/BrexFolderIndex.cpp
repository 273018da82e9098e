/*
 * Finds a module's file in one folder by its data module code, doing the work lazily on the first
 * lookup. The first lookup lists the folder's file names. The content of .xml files whose names do
 * not follow the convention is read only when a code is not found by name. find drives both steps,
 * and each step's flag makes it run at most once per index. Names that parse as a code are filed
 * by code with their issue and language. The other .xml names wait for readUnconventional, which
 * takes each file's own dmCode through ownCode.
 */
#include "BrexFolderIndex.h"

#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

BrexFolderIndex::BrexFolderIndex(QString folder)
    : m_folder(std::move(folder))
{}

BrexFolderIndex::Found BrexFolderIndex::find(const DmCode& code, int issue, const QString& language)
{
    if (!m_listed)
        listNames();
    const auto named = m_byName.constFind(code);
    if (named != m_byName.constEnd()) {
        const Named* highest = nullptr;
        const Named* ofIssue = nullptr;
        for (const Named& file : *named) {
            // The strict > keeps the first of files with equal issues, so name order decides ties.
            if (!highest || file.issue > highest->issue)
                highest = &file;
            // A file of the asked issue is kept. A later one of that issue replaces it only when
            // the kept one's language differs from the one asked and the later one's matches,
            // ignoring case. With EN-US then RU-RU of issue 2 and RU-RU asked, the RU-RU file
            // wins.
            if (issue >= 0 && file.issue == issue &&
                (!ofIssue || (ofIssue->language.compare(language, Qt::CaseInsensitive) != 0 &&
                              file.language.compare(language, Qt::CaseInsensitive) == 0)))
                ofIssue = &file;
        }
        if (ofIssue)
            return {ofIssue->path, ofIssue->issue, true};
        // Without a match of the issue, the highest stands in, and asked is true only when no
        // issue was asked (issue < 0).
        return {highest->path, highest->issue, issue < 0};
    }
    if (!m_contentsRead)
        readUnconventional();
    // A file named off the convention tells no issue: it stands for whichever is asked for.
    return {m_byContent.value(code), -1, true};
}

void BrexFolderIndex::listNames()
{
    m_listed = true;
    const QDir dir(m_folder);
    // Names come sorted, so each code's vector and m_unconventional keep name order.
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        int issue = -1;
        QString language;
        const DmCode code = DmCode::fromFileName(name, &issue, &language);
        if (!code.isValid()) {
            // Names with no code that are not .xml are dropped.
            if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
                m_unconventional.append(dir.filePath(name));
            continue;
        }
        m_byName[code].append({issue, language, dir.filePath(name)});
    }
}

void BrexFolderIndex::readUnconventional()
{
    m_contentsRead = true;
    for (const QString& path : qAsConst(m_unconventional)) {
        const DmCode code = ownCode(path);
        // When several files name the same code, the first by name is kept.
        if (code.isValid() && !m_byContent.contains(code))
            m_byContent.insert(code, path);
    }
}

DmCode BrexFolderIndex::ownCode(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return DmCode();
    QXmlStreamReader reader(&file);
    // The identification comes first in a module: the reading stops at its end.
    QStringList open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty())
                open.removeLast();
            // Closing an element leaves fewer than two open only when the root's first child or
            // the root itself has ended. After identAndStatusSection ends, open holds just
            // dmodule, so the search gives up without a code.
            if (open.size() < 2)
                return DmCode();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        open.append(reader.name().toString());
        // A root other than dmodule gives an invalid code at once.
        if (open.size() == 1 && open.first() != QLatin1String("dmodule"))
            return DmCode();
        // Only that exact path at depth five matches, by local names.
        if (open.size() == 5 && open.at(1) == QLatin1String("identAndStatusSection") &&
            open.at(2) == QLatin1String("dmAddress") && open.at(3) == QLatin1String("dmIdent") &&
            open.at(4) == QLatin1String("dmCode")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            return DmCode::fromAttributes([&attributes](const char* name) {
                return attributes.value(QLatin1String(name)).toString();
            });
        }
    }
    // Also reached when the reader stops on malformed XML, since atEnd turns true on an error.
    return DmCode();
}
