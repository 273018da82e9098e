/*
 * Checks, row by row, that EncodingDeclaration::declaredName finds the encoding name in a
 * document's head bytes and that isUnsafe flags the heads whose declaration must be kept from
 * Xerces. Each row gives raw head bytes, the name expected and the flag expected. The rows cover
 * both kinds of quotes, byte order marks, UTF-16 and EBCDIC heads, bytes that do not decode, a
 * declaration that runs past headSize, and a file that ends inside its declaration.
 */
#include "validation/EncodingDeclaration.h"

#include <QTest>
#include <QTextCodec>

// Which declarations are kept from Xerces: an encoding name beyond ASCII overflows ICU.
class tst_EncodingDeclaration : public QObject
{
    Q_OBJECT

private slots:
    void declarations_data();
    void declarations();
};

namespace {

// Turns test text into the bytes the named codec writes; the name must be one QTextCodec knows.
QByteArray encoded(const QString& text, const char* codec)
{
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

} // namespace

void tst_EncodingDeclaration::declarations_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unsafe");

    // Forty copies of one Cyrillic letter, a name far beyond ASCII; the rows built from it expect
    // the head to be unsafe.
    const QString cyrillic = QString(40, QChar(0x0416));
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<a/>");
    // An encoding attribute on an element is not a declaration, so no name is found and nothing is
    // flagged.
    QTest::newRow("no declaration") << QByteArray("<a encoding=\"Ж\"/>") << QString() << false;
    QTest::newRow("UTF-8") << declared.arg("UTF-8").toUtf8() << "UTF-8" << false;
    QTest::newRow("windows-1251 in single quotes")
        << QByteArray("<?xml version='1.0' encoding='windows-1251'?><a/>") << "windows-1251"
        << false;
    QTest::newRow("no encoding, one in the content")
        << QByteArray("<?xml version=\"1.0\"?><a encoding=\"Ж\"/>") << QString() << false;
    QTest::newRow("Cyrillic name") << declared.arg(cyrillic).toUtf8() << cyrillic << true;
    // The three leading bytes are the UTF-8 byte order mark; the name is still found after them
    // and still flagged.
    QTest::newRow("Cyrillic name after a byte order mark")
        << "\xef\xbb\xbf" + declared.arg(cyrillic).toUtf8() << cyrillic << true;
    QTest::newRow("UTF-16, little-endian")
        << encoded(declared.arg(cyrillic), "UTF-16LE") << cyrillic << true;
    QTest::newRow("UTF-16 with byte order mark")
        << encoded(declared.arg(QStringLiteral("UTF-16")), "UTF-16") << "UTF-16" << false;
    // The version value holds a '>', so the end of the declaration must not be taken from the
    // first closing bracket; the two bytes in the name are the UTF-8 form of the expected letter.
    QTest::newRow("a closing bracket inside the version")
        << QByteArray("<?xml version=\"1>0\" encoding=\"\xd0\x96\"?>") << QStringLiteral("Ж")
        << true;
    // Bytes that do not decode as UTF-8 come back as one replacement character each, and the name
    // still counts as beyond ASCII.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("<?xml version=\"1.0\" encoding=\"\xff\xfe\"?>")
        << QStringLiteral("\uFFFD\uFFFD") << true;
    QTest::newRow("EBCDIC") << QByteArray("\x4c\x6f\xa7\x94\x93\x40\x85\x95\x83\x96\x84\x89\x95\x87"
                                          "\x7e\x7f\xc9\xc2\xd4\x60\xf0\xf3\xf7\x7f\x6f\x6e")
                            << "IBM-037" << false;
    QTest::newRow("EBCDIC name beyond ASCII")
        << QByteArray("\x4c\x6f\xa7\x94\x93\x40\x85\x95\x83\x96\x84\x89\x95\x87\x7e\x7f\x42\x7f")
        << QStringLiteral("\u0080") << true;
    // Padding of headSize spaces pushes the encoding past the head, so no name is found, yet the
    // head is flagged unsafe rather than passed on.
    QTest::newRow("declaration longer than the head")
        << "<?xml version=\"1.0\"" + QByteArray(EncodingDeclaration::headSize, ' ') +
               "encoding=\"UTF-8\"?>"
        << QString() << true;
    // A file shorter than the head that stops mid-declaration gives no name and is not flagged.
    QTest::newRow("short file ending inside the declaration")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF") << QString() << false;
}

void tst_EncodingDeclaration::declarations()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, name);
    QFETCH(bool, unsafe);

    QCOMPARE(EncodingDeclaration::declaredName(head), name);
    QCOMPARE(EncodingDeclaration::isUnsafe(head), unsafe);
}

QTEST_GUILESS_MAIN(tst_EncodingDeclaration)
#include "tst_EncodingDeclaration.moc"
