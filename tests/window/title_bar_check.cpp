// Finds a window's client area in a screenshot of the whole screen, by its
// exact pixels, and tells whether the title bar above it holds an icon.
// Usage: title_bar_check SCREENSHOT.png CLIENT_AREA.png
// Prints where the client area lies and how many colourful pixels the
// title bar's left end holds; exits 0 when the client area is there pixel
// for pixel and the bar's left end shows a picture, 1 otherwise.
#include <QImage>
#include <QPoint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The part of the bar where Qt's decoration draws the window icon, left of
// the title: the height of a title bar and a square beyond the frame.
constexpr int kBarHeight = 30;
constexpr int kIconEnd = 40;
// The bar, its title and its buttons are grey; the icon is not. A picture
// of 16 px shows far more colourful pixels than this.
constexpr int kColourfulness = 60;
constexpr int kEnoughColourful = 40;

bool MatchesAt(const QImage& screen, const QImage& part, int left, int top) {
    for (int y = 0; y < part.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(screen.constScanLine(top + y)) + left;
        const auto* b = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        if (!std::equal(b, b + part.width(), a)) return false;
    }
    return true;
}

std::optional<QPoint> Find(const QImage& screen, const QImage& part) {
    for (int top = 0; top + part.height() <= screen.height(); ++top) {
        for (int left = 0; left + part.width() <= screen.width(); ++left) {
            if (MatchesAt(screen, part, left, top)) return QPoint(left, top);
        }
    }
    return std::nullopt;
}

bool Colourful(QRgb c) {
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    return std::max({r, g, b}) - std::min({r, g, b}) > kColourfulness;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: title_bar_check SCREENSHOT.png CLIENT_AREA.png\n", stderr);
        return 2;
    }
    const QImage screen = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage part = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (screen.isNull() || part.isNull()) {
        std::fputs("title_bar_check: cannot read the pictures\n", stderr);
        return 2;
    }
    const std::optional<QPoint> at = Find(screen, part);
    if (!at) {
        std::printf("the client area (%dx%d) is nowhere in the screenshot pixel for pixel\n", part.width(),
                    part.height());
        return 1;
    }
    int colourful = 0;
    for (int y = std::max(0, at->y() - kBarHeight); y < at->y(); ++y) {
        for (int x = at->x(); x < std::min(screen.width(), at->x() + kIconEnd); ++x) {
            colourful += Colourful(screen.pixel(x, y)) ? 1 : 0;
        }
    }
    std::printf("client area at %d,%d, pixel for pixel; %d colourful pixels at the title bar's left end\n",
                at->x(), at->y(), colourful);
    return colourful >= kEnoughColourful ? 0 : 1;
}
