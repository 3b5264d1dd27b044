// One start of the game on a program folder, through the test double, with
// the record file real: loads the best record, plays perfect games into the
// record update, erases.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "records/best_record.h"
#include "records/record_update.h"
#include "tests/support/fake_services.h"

namespace drill::testing {

struct GameSetup {
    std::optional<std::filesystem::path> userDataFolder;
    bool installed = false;
    FileCalls* calls = nullptr;  // the record file's system calls; the system's own when null
    std::optional<std::filesystem::path> userDataBase = std::nullopt;  // $XDG_DATA_HOME or $HOME
};

struct GameCopy {
    explicit GameCopy(const std::filesystem::path& programFolder, const GameSetup& setup = {}) {
        io.programFolder = programFolder;
        io.userDataFolder = setup.userDataFolder;
        io.userDataBase = setup.userDataBase;
        io.installed = setup.installed;
        if (setup.calls != nullptr) io.UseFileCalls(*setup.calls);
        LoadBestRecord(state, io);
    }
    void PerfectGame(float seconds) {
        state.gameSeconds = seconds;
        UpdateRecords(state, io);
    }
    void Erase() {
        io.QueueBoxAnswer(BoxButton::Ok);
        EraseCommand(state, io);
    }
    const std::u16string& Jikan() { return io.Caption(Of(Name::jikan)); }
    const std::u16string& Namae() { return io.Caption(Of(Name::namae)); }

    DrillState state;
    FakeServices io{state};
};

}  // namespace drill::testing
