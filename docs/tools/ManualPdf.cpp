// Build tool: lays out the Markdown user manual with its images and writes it as an A4 PDF.
//
//   zv_manual_pdf MANUAL.md OUTPUT.pdf FONT.ttf...
#include "ZorvaneVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

namespace {

// A PDF page is narrower than a screenshot: every image is scaled to the text width.
constexpr qreal imageWidth = 470;

// The text layout does not fetch images by itself when printing: each one is loaded from the
// manual's folder, handed to the document and given a width that fits the page.
bool embedImages(QTextDocument& document, const QDir& folder, QTextStream& err)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image(folder.filePath(format.name()));
            if (image.isNull()) {
                err << "cannot read image " << format.name() << '\n';
                return false;
            }
            document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            format.setWidth(imageWidth);
            format.setHeight(imageWidth * image.height() / image.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return true;
}

} // namespace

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
    if (!embedImages(document, QFileInfo(source).absoluteDir(), err))
        return 1;

    QPdfWriter pdf(args.at(2));
    pdf.setTitle(QStringLiteral(ZORVANE_PROGRAM_NAME ". Инструкция по эксплуатации"));
    pdf.setCreator(QStringLiteral("Zorvane"));
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(20, 18, 15, 18), QPageLayout::Millimeter));
    document.print(&pdf);
    return QFileInfo(args.at(2)).size() > 0 ? 0 : 1;
}
