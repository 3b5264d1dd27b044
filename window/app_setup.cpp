#include "window/app_setup.h"

#include <QApplication>

#include "window/fonts.h"

namespace drill {

void PrepareApplication() {
    QApplication::setStyle(QStringLiteral("Windows"));
    QApplication::setFont(DesignFont(layout::kWindowFont));
}

}  // namespace drill
