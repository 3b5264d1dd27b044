// Record files' bytes as the tests write and expect them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace drill::testing {

using Bytes = std::vector<std::uint8_t>;

// The record's bytes for a date text of ASCII characters (space-filled to
// ten, cut after ten) and a seconds value.
inline Bytes RecordOf(std::string_view date, std::int16_t seconds) {
    Bytes b(date.begin(), date.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(date.size(), 10)));
    b.resize(10, 0x20);
    const auto raw = static_cast<std::uint16_t>(seconds);
    b.push_back(static_cast<std::uint8_t>(raw & 0xFFU));
    b.push_back(static_cast<std::uint8_t>(raw >> 8U));
    return b;
}

// The record that the erase command stores.
inline const Bytes kErasedRecordBytes{0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x20, 0x2D, 0x20, 0x20, 0xB4, 0x00};

}  // namespace drill::testing
