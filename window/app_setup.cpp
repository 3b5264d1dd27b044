#include "window/app_setup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <array>

#include "engine/install_layout.h"
#include "window/fonts.h"

namespace drill {
namespace {

// The name the desktop shows, as in the desktop entry.
constexpr char16_t kDisplayName[] = u"すうじのもり";
// Qt's own strings (standard buttons, dialogs) in Japanese.
constexpr char kQtTranslation[] = "qtbase_ja";
constexpr char kIconResourceFolder[] = ":/icons/";
// The sizes built into the program (app/CMakeLists.txt).
constexpr std::array kIconSizes{16, 32, 48, 64};

}  // namespace

void PrepareApplication() {
    QApplication::setStyle(QStringLiteral("Windows"));
    QApplication::setFont(DesignFont(layout::kWindowFont));
}

void LoadQtTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(kQtTranslation),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;  // not installed: Qt's English strings stay
    }
}

void SetProgramIdentity() {
    const QString id = QString::fromLatin1(install::kAppId);
    QCoreApplication::setApplicationName(QString::fromLatin1(install::kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(install::kVersion));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(install::kOrganizationDomain));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf16(kDisplayName));
    QGuiApplication::setDesktopFileName(id);
}

void UseWindowIcon() {
    const QString file = QLatin1Char('/') + QString::fromLatin1(install::kAppId) + QStringLiteral(".png");
    QIcon icon;
    for (const int size : kIconSizes) {
        // Read as PNG by Qt's own reader: left to find the format itself, Qt
        // would load every image format plugin first to ask each of them.
        QImageReader reader(QString::fromLatin1(kIconResourceFolder) + QString::number(size) + file,
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    QGuiApplication::setWindowIcon(icon);
}

}  // namespace drill
