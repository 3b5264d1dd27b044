// Any bytes as the record file "48216.rnk": the start-up load and the erase
// command run through the real record file code on a real file. The load
// must show the stored time or the no-record hour, and the erase must leave
// the erased record in the first 12 bytes and every later byte as it was.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/drill_state.h"
#include "engine/record_constants.h"
#include "records/best_record.h"
#include "tests/support/fake_services.h"

namespace {

namespace fs = std::filesystem;
using drill::testing::FakeServices;

// Record 1 after an erase: " - - - -  " and 180 seconds.
constexpr std::array<std::uint8_t, 12> kErasedRecord{0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D,
                                                     0x20, 0x2D, 0x20, 0x20, 0xB4, 0x00};

void Require(bool holds) {
    if (!holds) std::abort();
}

// One folder per process under TMPDIR. libFuzzer ends without running exit
// handlers, so the caller removes TMPDIR; a tmpfs there spares the disk the
// syncs of every write.
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "record-fuzz-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes 10 and 11, little-endian; a short file reads its missing bytes as 0.
std::int16_t StoredSeconds(const std::uint8_t* data, std::size_t size) {
    const auto byte = [&](std::size_t i) { return i < size ? data[i] : std::uint8_t{0}; };
    return static_cast<std::int16_t>(byte(10) | (byte(11) << 8U));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Folder() / drill::kRecordFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Require(static_cast<bool>(out));
    }

    drill::DrillState state;
    FakeServices io(state);
    io.programFolder = Folder();
    drill::LoadBestRecord(state, io);

    Require(io.recordFileOpen());
    const std::int16_t stored = StoredSeconds(data, size);
    Require(state.bestSeconds == (stored > 0 ? stored : drill::kNoRecordSeconds));

    io.QueueBoxAnswer(drill::BoxButton::Ok);
    drill::EraseCommand(state, io);
    Require(state.bestSeconds == drill::kErasedSeconds);

    const std::vector<std::uint8_t> after = ReadAll(file);
    Require(after.size() == std::max<std::size_t>(size, kErasedRecord.size()));
    Require(std::equal(kErasedRecord.begin(), kErasedRecord.end(), after.begin()));
    for (std::size_t i = kErasedRecord.size(); i < size; ++i) Require(after[i] == data[i]);
    return 0;
}
