#pragma once

#include <QString>

#include <libxml/xmlerror.h>

// Keeps libxml2 from writing its messages to the standard error stream while it exists, and
// keeps the last structured one instead (the unstructured ones, such as XPath's note of an
// unknown function, are followed by a structured one that says the same). libxml2 holds its error
// handler per thread, so each thread that reads or evaluates has one of its own for as long as it
// does.
class LibxmlErrorCapture
{
public:
    LibxmlErrorCapture();
    ~LibxmlErrorCapture();
    LibxmlErrorCapture(const LibxmlErrorCapture&) = delete;
    LibxmlErrorCapture& operator=(const LibxmlErrorCapture&) = delete;

    // The text of the last message, on one line; empty when there was none.
    const QString& lastMessage() const { return m_last; }
    // libxml2's number of the last error (xmlParserErrors); 0 when there was none.
    int lastCode() const { return m_lastCode; }
    void clear()
    {
        m_last.clear();
        m_lastCode = 0;
    }

    // Gives the message of an error libxml2 has handed over.
    static QString textOf(const xmlError* error);

private:
    static void receive(void* self, xmlErrorPtr error);
    static void ignore(void* context, const char* format, ...);

    xmlStructuredErrorFunc m_previousHandler;
    void* m_previousContext;
    xmlGenericErrorFunc m_previousGenericHandler;
    void* m_previousGenericContext;
    QString m_last;
    int m_lastCode = 0;
};
