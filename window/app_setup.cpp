#include "window/app_setup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "engine/install_layout.h"
#include "window/fonts.h"

namespace drill {
namespace {

// The name the desktop shows, as in the desktop entry.
constexpr char16_t kDisplayName[] = u"すうじのもり";
// Qt's own strings (standard buttons, dialogs) in Japanese.
constexpr char kQtTranslation[] = "qtbase_ja";
constexpr char kIconResourceFolder[] = ":/icons/";

void LoadQtTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(kQtTranslation),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;  // not installed: Qt's English strings stay
    }
}

}  // namespace

void PrepareApplication() {
    QApplication::setStyle(QStringLiteral("Windows"));
    QApplication::setFont(DesignFont(layout::kWindowFont));
    LoadQtTranslation();
}

void SetProgramIdentity() {
    const QString id = QString::fromLatin1(install::kAppId);
    QCoreApplication::setApplicationName(QString::fromLatin1(install::kProgramName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(install::kVersion));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(install::kOrganizationDomain));
    QGuiApplication::setApplicationDisplayName(QString::fromUtf16(kDisplayName));
    QGuiApplication::setDesktopFileName(id);
    QGuiApplication::setWindowIcon(
        QIcon(QString::fromLatin1(kIconResourceFolder) + id + QStringLiteral(".png")));
}

void UseThemeIcon() {
    const QString id = QString::fromLatin1(install::kAppId);
    // Where the theme lacks it, the built-in copy stays as it is: setting an
    // icon again on a shown window renders it anew.
    if (QIcon::hasThemeIcon(id)) QGuiApplication::setWindowIcon(QIcon::fromTheme(id));
}

}  // namespace drill
