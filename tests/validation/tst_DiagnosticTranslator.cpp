/*
 * Tests DiagnosticTranslator, ParserMessageCatalogue and RussianMessageTable against the Xerces-C
 * message sets. Xerces is initialised once for the whole case. roundTrip fills each table entry's
 * English template with sample values, matches the result back through the catalogue and checks
 * the translation. A second test walks the parser's validity and XML error code ranges for codes
 * that have no Russian wording. The last two check that text the catalogue cannot match passes
 * through unchanged, and that values are copied verbatim and yield subjects.
 */
#include "validation/DiagnosticTranslator.h"
#include "validation/Finding.h"
#include "validation/ParserMessageCatalogue.h"
#include "validation/RussianMessageTable.h"
#include "validation/XStr.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <memory>

using Catalogue = ParserMessageCatalogue;

class tst_DiagnosticTranslator : public QObject
{
    Q_OBJECT

private slots:
    // Must run before the catalogue or loadMsgSet is used; Terminate undoes it after the last
    // test.
    void initTestCase() { xercesc::XMLPlatformUtils::Initialize(); }
    void cleanupTestCase() { xercesc::XMLPlatformUtils::Terminate(); }

    void roundTrip_data();
    void roundTrip();
    void everyValidityAndWellFormednessMessageTranslated_data();
    void everyValidityAndWellFormednessMessageTranslated();
    void keptAsItCame_data();
    void keptAsItCame();
    void valuesKeptVerbatim_data();
    void valuesKeptVerbatim();
};

namespace {

// Matches only places {0} to {3} and captures the digit.
const QRegularExpression place(QStringLiteral("\\{([0-3])\\}"));

QSet<int> placesOf(const QString& text)
{
    // A set, so a place used twice counts once and order does not matter.
    QSet<int> places;
    QRegularExpressionMatchIterator found = place.globalMatch(text);
    while (found.hasNext())
        places.insert(found.next().captured(1).toInt());
    return places;
}

// Values unlike any word of a template, so that a capture that swallowed a neighbour's text
// shows.
QString sample(int placeNumber)
{
    // For example, sample(2) gives "ЗНАЧ2_x.y": Cyrillic letters, an underscore and a dot, so it
    // cannot be confused with a template word.
    return QStringLiteral("ЗНАЧ%1_x.y").arg(placeNumber);
}

QString filled(QString text)
{
    // For example, "value '{0}' not in enumeration" becomes "value 'ЗНАЧ0_x.y' not in
    // enumeration".
    for (int i = 0; i < Catalogue::placeCount; ++i)
        text.replace(QStringLiteral("{%1}").arg(i), sample(i));
    return text;
}

QString parserTemplate(const XMLCh* domain, int code)
{
    std::unique_ptr<xercesc::XMLMsgLoader> loader(xercesc::XMLPlatformUtils::loadMsgSet(domain));
    // The buffer is zeroed and loadMsg is allowed 1023 characters, so the text always stays
    // terminated.
    XMLCh text[1024] = {};
    // Gives an empty string when the set cannot be loaded or has no such code.
    if (!loader || !loader->loadMsg(code, text, 1023))
        return QString();
    return XStr(text).q_str();
}

} // namespace

// Every entry of the table: the parser's text made from sample values comes back to the entry
// (or one with the same template) and its values, and the Russian text holds every value.
void tst_DiagnosticTranslator::roundTrip_data()
{
    QTest::addColumn<int>("domain");
    QTest::addColumn<int>("code");
    // Each row is named after its table entry.
    for (const RussianMessageTable::Entry& entry : RussianMessageTable::entries())
        QTest::newRow(entry.name) << int(entry.domain) << entry.code;
}

void tst_DiagnosticTranslator::roundTrip()
{
    QFETCH(int, domain);
    QFETCH(int, code);
    const Catalogue& catalogue = Catalogue::instance();
    const QString english = catalogue.templateText(Catalogue::Domain(domain), code);
    QVERIFY2(!english.isEmpty(), "the parser has no such message");
    const QString russian = RussianMessageTable::templateFor(Catalogue::Domain(domain), code);
    // The Russian wording must use exactly the same places as the English one.
    QCOMPARE(placesOf(russian), placesOf(english));

    const std::optional<Catalogue::Entry> found = catalogue.match(filled(english));
    QVERIFY(found);
    // The match may land on another entry with the same template, so the template is compared
    // rather than the code.
    QCOMPARE(catalogue.templateText(found->domain, found->code), english);
    for (int i : placesOf(english))
        QCOMPARE(found->values.at(i), sample(i));

    const QString text = DiagnosticTranslator::translate(filled(english));
    QCOMPARE(text, filled(russian));
    // No run of three lowercase Latin words is left, which would be English text the translation
    // did not replace.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[a-z]{3,} [a-z]{3,} [a-z]{3,}"))));
}

// The parser's validity and well-formedness messages (those of schema loading among them) all
// have a Russian wording; only those that are nothing but a text made elsewhere have none.
void tst_DiagnosticTranslator::everyValidityAndWellFormednessMessageTranslated_data()
{
    QTest::addColumn<int>("domain");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    using namespace xercesc;
    // The bounds are markers outside the range, hence +1 and -1.
    QTest::newRow("validity errors")
        << int(Catalogue::Validity) << XMLValid::E_LowBounds + 1 << XMLValid::E_HighBounds - 1;
    QTest::newRow("well-formedness warnings")
        << int(Catalogue::XmlError) << XMLErrs::W_LowBounds + 1 << XMLErrs::W_HighBounds - 1;
    QTest::newRow("well-formedness and schema errors")
        << int(Catalogue::XmlError) << XMLErrs::E_LowBounds + 1 << XMLErrs::E_HighBounds - 1;
    QTest::newRow("fatal errors") << int(Catalogue::XmlError) << XMLErrs::F_LowBounds + 1
                                  << XMLErrs::F_HighBounds - 1;
}

void tst_DiagnosticTranslator::everyValidityAndWellFormednessMessageTranslated()
{
    QFETCH(int, domain);
    QFETCH(int, first);
    QFETCH(int, last);
    // Every domain other than Validity reads the XML error set.
    const XMLCh* domainName = domain == Catalogue::Validity ? xercesc::XMLUni::fgValidityDomain
                                                            : xercesc::XMLUni::fgXMLErrDomain;
    QStringList missing;
    for (int code = first; code <= last; ++code) {
        const QString english = parserTemplate(domainName, code);
        // Messages made only of places, such as "{0}", carry text made elsewhere and are skipped.
        if (QString(english).remove(place).trimmed().isEmpty())
            continue;
        if (RussianMessageTable::templateFor(Catalogue::Domain(domain), code).isEmpty())
            missing << QStringLiteral("%1: %2").arg(code).arg(english);
    }
    // Collects every missing code first, so one failure lists them all.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void tst_DiagnosticTranslator::keptAsItCame_data()
{
    QTest::addColumn<QString>("message");
    const QString longName = QStringLiteral("n").repeated(3000);
    // The element name is longer than the parser passes on, so Finding::parserText marks the text
    // as cut.
    const QString cut = Finding::parserText(
        XStr(QStringLiteral("no declaration found for element '") + longName.left(2040))
            .
            operator const XMLCh*());
    QVERIFY(Finding::wasCut(cut));
    QTest::newRow("cut by the parser") << cut;
    QTest::newRow("no template") << QStringLiteral("something the parser never says");
    QTest::newRow("a template's opening only") << QStringLiteral("no declaration found for");
    QTest::newRow("program's own") << QStringLiteral("Не удалось найти схему sb.xsd");
    QTest::newRow("empty") << QString();
}

void tst_DiagnosticTranslator::keptAsItCame()
{
    QFETCH(QString, message);
    // Both the static translate and read must return the text unchanged and find no subjects.
    QCOMPARE(DiagnosticTranslator::translate(message), message);
    DiagnosticTranslator translator;
    const DiagnosticTranslator::Reading reading = translator.read(message);
    QCOMPARE(reading.text, message);
    QVERIFY(reading.subjects.isEmpty());
}

void tst_DiagnosticTranslator::valuesKeptVerbatim_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("subject");

    QTest::newRow("content model")
        << QStringLiteral(
               "element 'dmTitle' is not allowed for content model '(issueDate,dmTitle)'")
        << QStringLiteral("Элемент «dmTitle» здесь не допускается: модель содержимого "
                          "«(issueDate,dmTitle)»")
        << QStringLiteral("dmTitle");
    QTest::newRow("qualified name loses its prefix as a subject")
        << QStringLiteral("no declaration found for element 'x:note'")
        << QStringLiteral("Элемент «x:note» не объявлен в схеме") << QStringLiteral("note");
    // A value that looks like "{1}" is copied as it is and not filled again.
    QTest::newRow("a value that looks like a place")
        << QStringLiteral("missing required attribute '{1}'")
        << QStringLiteral("Нет обязательного атрибута «{1}»") << QString();
    // The value keeps its inner quotes and spaces, so the capture does not stop at the first inner
    // quote.
    QTest::newRow("quotes and spaces inside a value")
        << QStringLiteral("value 'a 'b' c' not in enumeration")
        << QStringLiteral("Значение «a 'b' c» не входит в перечисление допустимых значений")
        << QString();
    QTest::newRow("two templates, the more specific wins")
        << QStringLiteral("value '1x' is invalid NCName")
        << QStringLiteral("Значение «1x» не является допустимым NCName") << QString();
}

void tst_DiagnosticTranslator::valuesKeptVerbatim()
{
    QFETCH(QString, original);
    QFETCH(QString, russian);
    QFETCH(QString, subject);
    DiagnosticTranslator translator;
    const DiagnosticTranslator::Reading reading = translator.read(original);
    QCOMPARE(reading.text, russian);
    QStringList names;
    for (const DiagnosticTranslator::Subject& found : reading.subjects)
        names << found.name;
    // An empty subject column means no subject is expected; otherwise exactly that one name.
    QCOMPARE(names, subject.isEmpty() ? QStringList() : QStringList{subject});
}

QTEST_GUILESS_MAIN(tst_DiagnosticTranslator)
#include "tst_DiagnosticTranslator.moc"
