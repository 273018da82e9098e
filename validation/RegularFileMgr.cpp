/*
 * Wraps the file manager Xerces holds in XMLPlatformUtils::fgFileMgr. Every open for reading goes
 * through RegularFile and the encoding-declaration check. Opens for writing, standard input and
 * all operations on an open handle are passed to the wrapped manager. install() affects only files
 * opened after it, and a repeated call changes nothing.
 */
#include "RegularFileMgr.h"

#include "EncodingDeclaration.h"
#include "RegularFile.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdio>
#include <unistd.h>

using namespace xercesc;

void RegularFileMgr::install()
{
    // The dynamic_cast keeps a second install from wrapping the wrapper.
    if (!dynamic_cast<RegularFileMgr*>(XMLPlatformUtils::fgFileMgr))
        XMLPlatformUtils::fgFileMgr = new RegularFileMgr(XMLPlatformUtils::fgFileMgr);
}

RegularFileMgr::RegularFileMgr(XMLFileMgr* inner)
    : m_inner(inner)
{}

// Xerces deletes the installed manager when it terminates; the one it brought goes with it.
RegularFileMgr::~RegularFileMgr()
{
    delete m_inner;
}

// Xerces' own POSIX manager works on C streams, so the descriptor is handed over as one and
// the other operations stay with that manager. A file whose declaration names an encoding that
// would overflow ICU (EncodingDeclaration) is not opened either.
FileHandle RegularFileMgr::fileOpen(const char* path, bool toWrite, MemoryManager* const manager)
{
    if (toWrite)
        return m_inner->fileOpen(path, toWrite, manager);
    // A pipe, device, socket, missing file or unreadable path yields null here.
    const int fd = RegularFile::openForReading(QByteArray(path));
    if (fd < 0)
        return nullptr;
    QByteArray head(EncodingDeclaration::headSize, Qt::Uninitialized);
    // pread reads at offset 0 without moving the descriptor's position, so the stream made below
    // starts at the beginning. A short file gives a shorter head, and a read error gives an empty
    // one.
    const ssize_t read = ::pread(fd, head.data(), size_t(head.size()), 0);
    head.resize(read > 0 ? int(read) : 0);
    if (EncodingDeclaration::isUnsafe(head)) {
        ::close(fd);
        return nullptr;
    }
    // Once fdopen succeeds, the stream owns the descriptor. If it fails, the descriptor is closed
    // here and null is returned.
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream)
        ::close(fd);
    return stream;
}

FileHandle RegularFileMgr::fileOpen(const XMLCh* path, bool toWrite, MemoryManager* const manager)
{
    if (toWrite)
        return m_inner->fileOpen(path, toWrite, manager);
    // The path is transcoded to the local code page with the parser's memory manager, and freed
    // with the same manager after the char overload has done the checks.
    char* localPath = XMLString::transcode(path, manager);
    const FileHandle handle = fileOpen(localPath, toWrite, manager);
    manager->deallocate(localPath);
    return handle;
}

// The handles the wrapped manager receives from here on are C streams, the kind it makes itself.
FileHandle RegularFileMgr::openStdIn(MemoryManager* const manager)
{
    return m_inner->openStdIn(manager);
}

void RegularFileMgr::fileClose(FileHandle f, MemoryManager* const manager)
{
    m_inner->fileClose(f, manager);
}

void RegularFileMgr::fileReset(FileHandle f, MemoryManager* const manager)
{
    m_inner->fileReset(f, manager);
}

XMLFilePos RegularFileMgr::curPos(FileHandle f, MemoryManager* const manager)
{
    return m_inner->curPos(f, manager);
}

XMLFilePos RegularFileMgr::fileSize(FileHandle f, MemoryManager* const manager)
{
    return m_inner->fileSize(f, manager);
}

XMLSize_t RegularFileMgr::fileRead(FileHandle f, XMLSize_t byteCount, XMLByte* buffer,
                                   MemoryManager* const manager)
{
    return m_inner->fileRead(f, byteCount, buffer, manager);
}

void RegularFileMgr::fileWrite(FileHandle f, XMLSize_t byteCount, const XMLByte* buffer,
                               MemoryManager* const manager)
{
    m_inner->fileWrite(f, byteCount, buffer, manager);
}

XMLCh* RegularFileMgr::getFullPath(const XMLCh* const srcPath, MemoryManager* const manager)
{
    return m_inner->getFullPath(srcPath, manager);
}

XMLCh* RegularFileMgr::getCurrentDirectory(MemoryManager* const manager)
{
    return m_inner->getCurrentDirectory(manager);
}

bool RegularFileMgr::isRelative(const XMLCh* const toCheck, MemoryManager* const manager)
{
    return m_inner->isRelative(toCheck, manager);
}
