// Build tool: lays out the Markdown user manual with its images and writes it as an A4 PDF.
//
//   zv_manual_pdf MANUAL.md OUTPUT.pdf FONT.ttf...
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: zv_manual_pdf MANUAL.md OUTPUT.pdf FONT.ttf...\n";
        return 2;
    }
    for (const QString& font : args.mid(3)) {
        if (QFontDatabase::addApplicationFont(font) < 0) {
            err << "cannot load font " << font << '\n';
            return 1;
        }
    }

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args.at(1) << '\n';
        return 1;
    }
    QTextDocument document;
    QFont font(QStringLiteral("Roboto"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    // Images are named relative to the manual.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(source).absolutePath() + QLatin1Char('/')));
    document.setMarkdown(QString::fromUtf8(source.readAll()));

    QPdfWriter pdf(args.at(2));
    pdf.setTitle(QStringLiteral("Zorvane 1.0. Инструкция по эксплуатации"));
    pdf.setCreator(QStringLiteral("Zorvane"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(20, 18, 15, 18), QPageLayout::Millimeter));
    document.print(&pdf);
    return QFileInfo(args.at(2)).size() > 0 ? 0 : 1;
}
