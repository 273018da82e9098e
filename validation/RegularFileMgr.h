#pragma once

#include <xercesc/util/XMLFileMgr.hpp>

// The file access of Xerces with one change: a file is opened for reading only when it is a
// regular file (RegularFile), so a document, DTD, schema or include that names a named pipe or
// a device cannot stop a check, and only when its declaration names a safe encoding
// (EncodingDeclaration). Everything else is left to the manager Xerces brought.
class RegularFileMgr : public XERCES_CPP_NAMESPACE::XMLFileMgr
{
public:
    // Puts itself in front of the manager Xerces uses; once, however often it is called.
    // Call right after XMLPlatformUtils::Initialize, before any parse starts.
    static void install();

    explicit RegularFileMgr(XERCES_CPP_NAMESPACE::XMLFileMgr* inner);
    ~RegularFileMgr() override;
    RegularFileMgr(const RegularFileMgr&) = delete;
    RegularFileMgr& operator=(const RegularFileMgr&) = delete;

    XERCES_CPP_NAMESPACE::FileHandle
    fileOpen(const XMLCh* path, bool toWrite,
             XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    XERCES_CPP_NAMESPACE::FileHandle
    fileOpen(const char* path, bool toWrite,
             XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    XERCES_CPP_NAMESPACE::FileHandle
    openStdIn(XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;

    void fileClose(XERCES_CPP_NAMESPACE::FileHandle f,
                   XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    void fileReset(XERCES_CPP_NAMESPACE::FileHandle f,
                   XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    XMLFilePos curPos(XERCES_CPP_NAMESPACE::FileHandle f,
                      XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    XMLFilePos fileSize(XERCES_CPP_NAMESPACE::FileHandle f,
                        XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    XMLSize_t fileRead(XERCES_CPP_NAMESPACE::FileHandle f, XMLSize_t byteCount, XMLByte* buffer,
                       XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    void fileWrite(XERCES_CPP_NAMESPACE::FileHandle f, XMLSize_t byteCount, const XMLByte* buffer,
                   XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;

    XMLCh* getFullPath(const XMLCh* const srcPath,
                       XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    XMLCh* getCurrentDirectory(XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;
    bool isRelative(const XMLCh* const toCheck,
                    XERCES_CPP_NAMESPACE::MemoryManager* const manager) override;

private:
    XERCES_CPP_NAMESPACE::XMLFileMgr* m_inner;
};
