// Fontconfig's configuration, read on a thread of its own while Qt connects
// to the display. Reading it (some sixty XML files and the font caches) is
// the largest single step before the first font, and nothing of Qt's start
// up to then needs it.
#pragma once

#include <thread>

namespace drill {

class FontConfigPreload final {
public:
    FontConfigPreload();  // starts the reading
    ~FontConfigPreload();  // waits, as Wait() does
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Returns once the configuration is read. Call it before the first font
    // is asked for: fontconfig is safe to start from two threads at once,
    // but then both would read it and one copy be thrown away.
    void Wait();

private:
    std::thread reader_;
};

}  // namespace drill
