// The floor of the start-up benchmark: what any Qt Widgets window of the
// game's size with Japanese text costs. One QLabel of hiragana in the
// default font on a yellow window, nothing else: no style, no fonts of our
// own, no sound.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "engine/layout_table.h"

namespace {

constexpr int kStartWidth = 671;  // the game's width once its start-up step ran
constexpr QColor kBack{255, 255, 0};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kBack);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFixedSize(kStartWidth, drill::layout::kClientHeight);
    // Top left, away from the pixel the probe watches.
    QLabel label(QStringLiteral("すうじのもり　どっちが　おおきい？"), &window);
    label.move(8, 8);
    window.show();
    return QApplication::exec();
}
