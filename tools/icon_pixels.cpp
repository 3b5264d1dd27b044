// Turns a PNG of the window icon into its bare pixels: QImage's ARGB32
// words in the build machine's byte order, rows top to bottom, no header.
// The program hands these to the window system as they are, with no PNG to
// decode at run time.
// Usage: icon_pixels IN.png OUT
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: icon_pixels IN.png OUT\n", stderr);
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "icon_pixels: cannot read %s\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    // ARGB32 rows are whole words, so the pixels lie end to end.
    const auto bytes = reinterpret_cast<const char*>(image.constBits());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes, image.sizeInBytes()) != image.sizeInBytes()) {
        std::fprintf(stderr, "icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
