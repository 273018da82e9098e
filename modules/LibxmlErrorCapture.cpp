/*
 * Redirects libxml2's structured and generic error handlers to this object while it lives, keeping
 * the last structured message and code, and restores the earlier handlers when it is destroyed.
 */
#include "LibxmlErrorCapture.h"

#include <libxml/globals.h>

LibxmlErrorCapture::LibxmlErrorCapture()
    : m_previousHandler(xmlStructuredError)
    , m_previousContext(xmlStructuredErrorContext)
    , m_previousGenericHandler(xmlGenericError)
    , m_previousGenericContext(xmlGenericErrorContext)
{
    // The instance itself is the context, so receive can write into it.
    xmlSetStructuredErrorFunc(this, &LibxmlErrorCapture::receive);
    xmlSetGenericErrorFunc(nullptr, &LibxmlErrorCapture::ignore);
}

LibxmlErrorCapture::~LibxmlErrorCapture()
{
    xmlSetGenericErrorFunc(m_previousGenericContext, m_previousGenericHandler);
    xmlSetStructuredErrorFunc(m_previousContext, m_previousHandler);
}

void LibxmlErrorCapture::ignore(void*, const char*, ...)
{}

QString LibxmlErrorCapture::textOf(const xmlError* error)
{
    if (!error || !error->message)
        return QString();
    // simplified puts a message that spans several lines on one line.
    return QString::fromUtf8(error->message).simplified();
}

void LibxmlErrorCapture::receive(void* self, xmlErrorPtr error)
{
    auto* capture = static_cast<LibxmlErrorCapture*>(self);
    capture->m_last = textOf(error);
    capture->m_lastCode = error ? error->code : 0;
}
