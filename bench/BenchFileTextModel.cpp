// Puts a large schema through FileTextModel and prints the time to the first coloured batch,
// the time until every row is coloured, and the longest stretch for which the main thread could
// not handle events, the abort handshake of loading another file during colouring included.
#include "viewer/FileTextModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

QString writeSchema(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
    for (int i = 2; i < lines - 1; ++i) {
        switch (i % 5) {
        case 0:
            out << "\t<!-- элемент " << i << " -->\n";
            break;
        case 1:
            out << "\t<xs:element name=\"e" << i << "\" type=\"xs:string\" minOccurs='0'/>\n";
            break;
        case 2:
            out << "\t\t<xs:attribute name=\"a" << i << "\" use=\"optional\"/>\n";
            break;
        case 3:
            out << "\t<xs:complexType name=\"t" << i << "\"><xs:sequence/></xs:complexType>\n";
            break;
        default:
            out << "\t\t<xs:documentation>Описание " << i << "</xs:documentation>\n";
        }
    }
    out << "</xs:schema>\n";
    return path;
}

// Ticks every millisecond while the main thread handles events; the longest gap between ticks
// is the longest time a window would not have responded.
class BlockMeter
{
public:
    BlockMeter()
    {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_ticker.start();
    }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double longestMs() const { return m_longest / 1e6; }
    double elapsedMs() const { return m_clock.nsecsElapsed() / 1e6; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    QTemporaryDir dir;
    const QString first = writeSchema(dir.filePath(QStringLiteral("first.xsd")), lines);
    const QString second = writeSchema(dir.filePath(QStringLiteral("second.xsd")), lines);
    if (first.isEmpty() || second.isEmpty()) {
        out << "cannot write the schemas\n";
        return 1;
    }

    FileTextModel model;
    BlockMeter meter;
    double firstBatchMs = -1;
    double allRowsMs = -1;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         if (firstBatchMs < 0)
                             firstBatchMs = meter.elapsedMs();
                         if (from.row() == 0 && to.row() == model.rowCount() - 1) {
                             allRowsMs = meter.elapsedMs();
                             QCoreApplication::quit();
                         }
                     });

    // One whole run.
    meter.start();
    QElapsedTimer call;
    call.start();
    model.setFile(first);
    const double setFileMs = call.nsecsElapsed() / 1e6;
    app.exec();
    out << "lines: " << model.rowCount() << "\n"
        << "setFile returned after (ms): " << setFileMs << "\n"
        << "first coloured batch after (ms): " << firstBatchMs << "\n"
        << "all rows coloured after (ms): " << allRowsMs << "\n"
        << "longest main-thread block (ms): " << std::max(meter.longestMs(), setFileMs) << "\n";

    // Another file while the first is coloured: the handshake waits for the running first
    // phase of the colouring to reach its abort check.
    model.setFile(second);
    firstBatchMs = allRowsMs = -1;
    double handshakeMs = 0;
    QTimer::singleShot(200, [&] {
        QElapsedTimer handshake;
        handshake.start();
        model.setFile(first);
        handshakeMs = handshake.nsecsElapsed() / 1e6;
    });
    meter.start();
    app.exec();
    out << "setFile during colouring blocked for (ms): " << handshakeMs << "\n"
        << "longest main-thread block with the handshake (ms): "
        << std::max(meter.longestMs(), handshakeMs) << "\n"
        << "new file fully coloured after (ms): " << allRowsMs << "\n";
    return 0;
}
