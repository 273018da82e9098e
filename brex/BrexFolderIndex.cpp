#include "BrexFolderIndex.h"

#include "validation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

BrexFolderIndex::BrexFolderIndex(QString folder)
    : m_folder(std::move(folder))
{}

QString BrexFolderIndex::find(const DmCode& code)
{
    if (!m_listed)
        listNames();
    const auto named = m_byName.constFind(code);
    if (named != m_byName.constEnd())
        return named->path;
    if (!m_contentsRead)
        readUnconventional();
    return m_byContent.value(code);
}

void BrexFolderIndex::listNames()
{
    m_listed = true;
    const QDir dir(m_folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        int issue = -1;
        const DmCode code = DmCode::fromFileName(name, &issue);
        if (!code.isValid()) {
            if (name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
                m_unconventional.append(dir.filePath(name));
            continue;
        }
        Named& entry = m_byName[code];
        if (entry.path.isEmpty() || issue > entry.issue)
            entry = {issue, dir.filePath(name)};
    }
}

void BrexFolderIndex::readUnconventional()
{
    m_contentsRead = true;
    for (const QString& path : qAsConst(m_unconventional)) {
        const DmCode code = ownCode(path);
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
            if (open.size() < 2)
                return DmCode();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        open.append(reader.name().toString());
        if (open.size() == 1 && open.first() != QLatin1String("dmodule"))
            return DmCode();
        if (open.size() == 5 && open.at(1) == QLatin1String("identAndStatusSection") &&
            open.at(2) == QLatin1String("dmAddress") && open.at(3) == QLatin1String("dmIdent") &&
            open.at(4) == QLatin1String("dmCode")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            return DmCode::fromAttributes([&attributes](const char* name) {
                return attributes.value(QLatin1String(name)).toString();
            });
        }
    }
    return DmCode();
}
