/*
 * Holds its own copy of a Xerces UTF-16 string, taken and released through XMLString, with the
 * length in code units cached in size_. Every constructor and assignment replicates its source,
 * and each path that changes data_ refreshes size_ afterwards.
 */
#include "XStr.h"

#include <xercesc/util/XMLString.hpp>

#include <string>

using xercesc::XMLString;

XStr::XStr(const XMLCh* str)
    : data_(XMLString::replicate(str))
{
    updateSize();
}

XStr::XStr(const char* str)
    : data_(XMLString::transcode(str))
{
    updateSize();
}

XStr::XStr(const QString& str)
{
    // QString's UTF-16 units match XMLCh in width, so the null-terminated temporary is replicated
    // unchanged before it goes out of scope.
    const std::u16string units = str.toStdU16String();
    data_ = XMLString::replicate(reinterpret_cast<const XMLCh*>(units.c_str()));
    updateSize();
}

XStr::XStr(const XStr& other)
    : data_(XMLString::replicate(other.data_))
    , size_(other.size_)
{}

XStr::~XStr()
{
    if (data_)
        XMLString::release(&data_);
}

XStr& XStr::operator=(const XStr& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old buffer is released, so the old buffer is still intact while
    // the source is read.
    XMLCh* copy = XMLString::replicate(other.data_);
    if (data_)
        XMLString::release(&data_);
    data_ = copy;
    size_ = other.size_;
    return *this;
}

XStr& XStr::operator=(const XMLCh* str)
{
    // Replicate first: str may point into our own buffer.
    XMLCh* copy = XMLString::replicate(str);
    if (data_)
        XMLString::release(&data_);
    data_ = copy;
    updateSize();
    return *this;
}

void XStr::clear()
{
    if (data_)
        XMLString::release(&data_);
    data_ = nullptr;
    size_ = 0;
}

QString XStr::q_str() const
{
    if (!data_)
        return QString();
    // Passes the cached length instead of scanning for the terminator.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(data_), int(size_));
}

void XStr::updateSize()
{
    size_ = data_ ? XMLString::stringLen(data_) : 0;
}
