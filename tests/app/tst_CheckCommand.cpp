#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The batch mode as a pipeline sees it: the real program, its output and its exit status.
class tst_CheckCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void diagnosticLines();
    void workbookReport();

private:
    struct Result
    {
        int status = -1;
        QString out;
        QString err;
    };
    Result check(const QStringList& arguments) const;
    QString write(const QString& name, const QByteArray& bytes) const;

    QTemporaryDir m_dir;
};

namespace {

const QString schemas = QStringLiteral(ZV_PROJECT_SOURCE_DIR "/tests/validation/fixtures/schemas");

QByteArray module(const QByteArray& kind)
{
    return "<?xml version=\"1.0\"?>\n<dmodule xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-"
           "instance\" xsi:noNamespaceSchemaLocation=\"doc.xsd\" kind=\"" +
           kind + "\">\n<title>Т</title>\n</dmodule>\n";
}

} // namespace

void tst_CheckCommand::initTestCase()
{
    write(QStringLiteral("ok/а.xml"), module("descript"));
    write(QStringLiteral("ok/b.XML"), module("proced"));
    write(QStringLiteral("mixed/good.xml"), module("descript"));
    write(QStringLiteral("mixed/bad.xml"), module("draft"));
    QDir(m_dir.path()).mkpath(QStringLiteral("empty"));
}

QString tst_CheckCommand::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

tst_CheckCommand::Result tst_CheckCommand::check(const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(ZV_PROGRAM), arguments);
    Result result;
    if (!process.waitForFinished(60000))
        return result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void tst_CheckCommand::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // a piece of what the program prints

    const QString s = QStringLiteral("--schemas");
    QTest::newRow("all conform") << QStringList{"--check", s, schemas, "ok"} << 0
                                 << "Итого: проверено документов 2, соответствуют схеме 2";
    QTest::newRow("one does not conform") << QStringList{"--check", s, schemas, "mixed"} << 1
                                          << "соответствуют схеме 1, не соответствуют 1";
    QTest::newRow("documents by path")
        << QStringList{"--check", s, schemas, "ok/а.xml"} << 0 << "Файл а.xml соответствует схеме";
    QTest::newRow("missing path") << QStringList{"--check", s, schemas, "нет"} << 2
                                  << "Путь нет не найден.";
    QTest::newRow("empty folder") << QStringList{"--check", s, schemas, "empty"} << 2
                                  << "В папке empty нет XML-документов.";
    QTest::newRow("schema folder without XSD")
        << QStringList{"--check", s, "ok", "ok"} << 2 << "нет файлов XSD";
    QTest::newRow("missing schema folder")
        << QStringList{"--check", s, "nowhere", "ok"} << 2 << "Папка схем nowhere не найдена.";
    QTest::newRow("no documents") << QStringList{"--check"} << 2
                                  << "Не указаны документы для проверки.";
    QTest::newRow("unknown option")
        << QStringList{"--check", "--fast", "ok"} << 2 << "Неизвестный параметр --fast.";
    QTest::newRow("bundled schemas by default")
        << QStringList{"--check", "ok"} << 1 << "Не удалось найти схему doc.xsd";
    QTest::newRow("json lines") << QStringList{"--check", "--format", "json", s, schemas, "mixed"}
                                << 1
                                << "{\"totals\":{\"conforming\":1,\"documents\":2,"
                                   "\"nonConforming\":1}}";
    QTest::newRow("unknown format")
        << QStringList{"--check", "--format", "xml", "ok"} << 2 << "Неизвестный вид вывода xml";
    QTest::newRow("one job, schema per document")
        << QStringList{"--check", "--jobs", "1", "--no-schema-reuse", s, schemas, "ok"} << 0
        << "соответствуют схеме 2";
    QTest::newRow("jobs not a number") << QStringList{"--check", "--jobs", "all", "ok"} << 2
                                       << "После --jobs нужно указать число от 1.";
    QTest::newRow("report name refused")
        << QStringList{"--check", "--report", "report.txt", s, schemas, "ok"} << 2
        << "Ошибка. Формат .txt не поддерживается";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "zorvane --check";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Zorvane 1.0";
}

void tst_CheckCommand::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);

    const Result result = check(arguments);
    QCOMPARE(result.status, status);
    QVERIFY2((result.out + result.err).contains(said), qPrintable(result.out + result.err));
}

void tst_CheckCommand::diagnosticLines()
{
    const Result result = check({"--check", "--schemas", schemas, "mixed"});
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString bad = QDir(m_dir.path()).filePath(QStringLiteral("mixed/bad.xml"));
    // In name order: each summary line, then its diagnostics as path:line:col: level: message.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Несоответствий схеме в файле bad.xml: 1"));
    QVERIFY2(lines.at(1).startsWith(bad + QStringLiteral(":2:")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(": error: value 'draft' not in enumeration")),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), QStringLiteral("Файл good.xml соответствует схеме"));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Итого:")));
}

void tst_CheckCommand::workbookReport()
{
    const Result result = check({"--check", "--report", "отчёт", "--schemas", schemas, "ok"});
    QCOMPARE(result.status, 0);
    QFile workbook(m_dir.filePath(QStringLiteral("отчёт.xlsx")));
    QVERIFY(workbook.open(QIODevice::ReadOnly));
    QCOMPARE(workbook.read(2), QByteArray("PK")); // a zip container, as a workbook is
}

QTEST_GUILESS_MAIN(tst_CheckCommand)
#include "tst_CheckCommand.moc"
