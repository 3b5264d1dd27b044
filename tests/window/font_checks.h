// What the font tests share: which characters of a text a font cannot
// draw, and every text the window shows at run time, by the control that
// shows it.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/controls.h"

namespace drill::gui {

enum class Chain {
    Mapped,       // the face the font resolved to, or one of its stand-ins
    QtFallbacks,  // any installed face that Qt's fallbacks may take
};

// The characters of text that the font cannot draw, in UTF-8.
std::string Undrawable(const QFont& font, const QString& text, Chain chain = Chain::Mapped);

// The texts that the game puts into each control as it runs.
std::vector<std::pair<ControlId, std::vector<std::u16string_view>>> RunTimeTexts();

}  // namespace drill::gui
