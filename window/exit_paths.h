// The ways a desktop ends the program besides its own buttons: a signal
// (SIGTERM at logout, SIGHUP when the terminal goes, SIGINT from Ctrl+C),
// the session manager's end of the session, and Qt's own exit when the
// display's connection is lost. Each reaches the window's quit, so that a
// best time on the screen is written before the program ends.
#pragma once

#include <QObject>
#include <functional>

namespace drill {

class ExitPaths final : public QObject {
public:
    // quit runs on the main loop for a signal or the session's end;
    // lastChance runs if the process exits without it (Qt's exit on a lost
    // display), once. Both must outlive this object or be cleared with it.
    ExitPaths(std::function<void()> quit, std::function<void()> lastChance, QObject* parent);
    ~ExitPaths() override;
    ExitPaths(const ExitPaths&) = delete;
    ExitPaths& operator=(const ExitPaths&) = delete;
};

}  // namespace drill
