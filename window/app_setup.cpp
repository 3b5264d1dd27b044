#include "window/app_setup.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>
#include <array>

#include "engine/install_layout.h"
#include "window/fonts.h"

namespace drill {
namespace {

// The name the desktop shows, as in the desktop entry.
constexpr char16_t kDisplayName[] = u"すうじのもり";
constexpr char kIconResourceFolder[] = ":/icons/";
// The sizes built into the program (window/CMakeLists.txt), each a square
// of ARGB32 pixels.
constexpr std::array kIconSizes{16, 32, 48, 64};
constexpr qsizetype kBytesPerPixel = 4;

}  // namespace

void UseClassicStyle() { QApplication::setStyle(QStringLiteral("Windows")); }

void PrepareApplication() { QApplication::setFont(DesignFont(layout::kWindowFont)); }

void SetProgramIdentity() {
    const QString id = QString::fromLatin1(install::kAppId);
    QCoreApplication::setApplicationName(QString::fromLatin1(install::kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(install::kVersion));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(install::kOrganizationDomain));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf16(kDisplayName));
    QGuiApplication::setDesktopFileName(id);
}

void UseWindowIcon() {
    QIcon icon;
    for (const int size : kIconSizes) {
        const QByteArray pixels =
            QResource(QString::fromLatin1(kIconResourceFolder) + QString::number(size) +
                      QStringLiteral(".argb"))
                .uncompressedData();
        if (pixels.size() != qsizetype{size} * size * kBytesPerPixel) continue;
        const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size,
                           QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image));  // a copy of its own
    }
    QGuiApplication::setWindowIcon(icon);
}

}  // namespace drill
