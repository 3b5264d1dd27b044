#include "window/font_config_preload.h"

#include <fontconfig/fontconfig.h>

namespace drill {

FontConfigPreload::FontConfigPreload() {
    // A failure here is Qt's to meet: it calls FcInit again at its first
    // font and falls back as it always would.
    reader_ = std::thread([] { FcInit(); });
}

FontConfigPreload::~FontConfigPreload() { Wait(); }

void FontConfigPreload::Wait() {
    if (reader_.joinable()) reader_.join();
}

}  // namespace drill
