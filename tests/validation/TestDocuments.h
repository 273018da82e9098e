#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

// A scratch folder for the documents a test writes, with the small schema folder of the
// fixtures beside it.
class TestDocuments
{
public:
    static QString fixture(const QString& relative)
    {
        return QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/") + relative;
    }
    static QString schemaDir() { return fixture(QStringLiteral("schemas")); }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString filePath = path(name);
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(filePath));
        return filePath;
    }

    // A data module naming its schema by `location`; `body` goes inside the root element.
    static QByteArray dmodule(const QString& location,
                              const QString& body = QStringLiteral("<title>Т</title>"),
                              const QString& root = QStringLiteral("dmodule"))
    {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<%1 xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                              "    xsi:noNamespaceSchemaLocation=\"%2\" kind=\"descript\">\n"
                              "%3\n"
                              "</%1>\n")
            .arg(root, location, body)
            .toUtf8();
    }

    // The folder of the schema whose pattern backtracks, and a module with the given code for
    // it. The time to reject letters "a" without a "c" grows by half with every letter: 60 take
    // hours; 38 take some ten seconds, so that a check left running in a test's process ends
    // soon after the test; "aac" conforms at once.
    static QString backtrackingSchemaDir() { return fixture(QStringLiteral("backtracking")); }
    static QByteArray backtrackingModule(const QByteArray& code)
    {
        return "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/"
               "XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"backtracking.xsd\">"
               "<code>" +
               code + "</code></dmodule>\n";
    }
    static QByteArray stuckForHours() { return QByteArray(60, 'a'); }
    static QByteArray stuckForSeconds() { return QByteArray(38, 'a'); }

    static QByteArray encoded(const QString& text, const char* codec)
    {
        return QTextCodec::codecForName(codec)->fromUnicode(text);
    }

private:
    QTemporaryDir m_dir;
};
