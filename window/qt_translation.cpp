/*
 * Loads Qt's Japanese base strings into the running application on the first call; later calls
 * return at once.
 */
#include "window/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace drill {
namespace {

constexpr char kQtTranslation[] = "qtbase_ja";

}  // namespace

void EnsureQtTranslation() {
    static bool tried = false;
    if (tried) return;
    // Set before loading, so a failed load is not tried again at the next call.
    tried = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(kQtTranslation),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;  // not installed: Qt's English strings stay
    }
}

}  // namespace drill
