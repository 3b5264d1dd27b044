#include "window/app_setup.h"

#include <QApplication>
#include <QByteArray>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QResource>
#include <QString>

#include "engine/install_layout.h"
#include "window/focus_frame.h"
#include "window/fonts.h"

namespace drill {
namespace {

constexpr char kIconResourceFolder[] = ":/icons/";
// Each file there is a square of ARGB32 pixels named for its side
// (window/CMakeLists.txt).
constexpr qsizetype kBytesPerPixel = 4;

// The classic style with one order of a dialog's buttons on every desktop.
// Each desktop's theme orders them its own way (GNOME's puts Cancel left,
// where OK stands elsewhere), and a child who clicks at OK's usual place
// must find OK there. A style set on the question box alone does not reach
// the button box inside it, a part of the box's own; the application's
// style does, and the question box is the program's only dialog.
// Everything else comes from the classic style unchanged.
class ClassicStyle final : public QProxyStyle {
public:
    ClassicStyle() : QProxyStyle(QStringLiteral("Windows")) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // The focus, for every control, once a key has been pressed.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && KeysInUse()) {
            DrawKeyboardFocusFrame(*painter, option->rect);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

}  // namespace

void UseClassicStyle() { QApplication::setStyle(new ClassicStyle); }

void PrepareApplication(QApplication& app) {
    QApplication::setFont(DesignFont(layout::kWindowFont));
    WatchForFirstKey(app);
}

void SetProgramIdentity() {
    const QString id = QString::fromLatin1(install::kAppId);
    QCoreApplication::setApplicationName(QString::fromLatin1(install::kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(install::kVersion));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(install::kOrganizationDomain));
    // No display name: Qt's X11 windows would append it to every title that
    // does not end in it, the question box's "こたえて" too. The desktop
    // takes the program's shown name from its desktop entry.
    QGuiApplication::setDesktopFileName(id);
}

void UseWindowIcon() {
    QIcon icon;
    QDirIterator files(QString::fromLatin1(kIconResourceFolder));
    while (files.hasNext()) {
        const QString file = files.next();
        bool named = false;
        const int size = QFileInfo(file).baseName().toInt(&named);
        const QByteArray pixels = QResource(file).uncompressedData();
        if (!named || pixels.size() != qsizetype{size} * size * kBytesPerPixel) continue;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size,
                           QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));  // a copy of its own
    }
    QGuiApplication::setWindowIcon(icon);
}

}  // namespace drill
