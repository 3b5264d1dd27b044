// Qt's own strings (the standard buttons of a message box) in Japanese.
#pragma once

namespace drill {

// Installs Qt's Japanese translation, once, so that the question box's
// buttons read OK and キャンセル whatever the desktop's language (English
// when the translation is not installed). The question box is the only
// place they show, so it asks for the translation as it opens, and a
// start-up never loads it.
void EnsureQtTranslation();

}  // namespace drill
