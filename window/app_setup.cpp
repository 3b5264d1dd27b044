#include "window/app_setup.h"

#include <QApplication>
#include <QByteArray>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

#include "engine/install_layout.h"
#include "window/fonts.h"

namespace drill {
namespace {

// The name the desktop shows, as in the desktop entry.
constexpr char16_t kDisplayName[] = u"すうじのもり";
constexpr char kIconResourceFolder[] = ":/icons/";
// Each file there is a square of ARGB32 pixels named for its side
// (window/CMakeLists.txt).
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
