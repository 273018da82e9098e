#pragma once

#include <QString>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>

// Owning wrapper of a null-terminated Xerces UTF-16 string. Xerces must be initialised
// before one is created: the buffer comes from Xerces' default memory manager.
class XStr
{
public:
    XStr() = default;
    XStr(const XMLCh* str);
    XStr(const char* str);
    XStr(const QString& str);
    XStr(const XStr& other);
    ~XStr();

    XStr& operator=(const XStr& other);
    XStr& operator=(const XMLCh* str);

    void clear();

    operator const XMLCh*() const { return data_; }
    operator const QString() const { return q_str(); }
    QString q_str() const;
    size_t size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    void updateSize();

private:
    XMLCh* data_ = nullptr;
    size_t size_ = 0;
};
