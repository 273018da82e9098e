// Build tool: renders an SVG icon into a square PNG of the given size.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    // Exactly three arguments after the program name; a wrong count exits with 2, and a render or
    // write failure exits with 1.
    if (args.size() != 4) {
        err << "usage: zv_svg_to_png INPUT.svg OUTPUT.png SIZE\n";
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    // toInt() gives 0 for text that is no number, so a SIZE such as abc is refused with the others
    // below.
    const int size = args.at(3).toInt();
    if (!renderer.isValid() || size <= 0) {
        err << "cannot render " << args.at(1) << '\n';
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Cleared first so that the areas the icon does not cover stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(args.at(2))) {
        err << "cannot write " << args.at(2) << '\n';
        return 1;
    }
    return 0;
}
