// Qt's own strings in Japanese.
#pragma once

namespace drill {

// Installs Qt's Japanese translation, once, for whatever of Qt's own a
// dialog may still show whatever the desktop's language (English when the
// translation is not installed). The question box's buttons carry the
// program's own texts, so that no desktop's theme changes them. The box is
// the only dialog, so it asks for the translation as it opens, and a
// start-up never loads it.
void EnsureQtTranslation();

}  // namespace drill
