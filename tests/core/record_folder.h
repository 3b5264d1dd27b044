// A fresh temporary program folder per test, and the bytes of the record
// file in it, read and written directly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/record_constants.h"
#include "tests/support/record_bytes.h"

namespace drill::testing {

// A file's bytes, read and written directly.
inline Bytes ReadBytes(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty, so a missing file and an empty one give the
    // same result.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the whole content; empty bytes leave a file of length zero. The parent folder must
// already exist.
inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Owns its folder from constructor to destructor; copying is deleted because two owners would
// remove the same folder.
class RecordFolder {
public:
    RecordFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "records-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the buffer must be writable and holds the real
        // path only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
    }
    ~RecordFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    RecordFolder(const RecordFolder&) = delete;
    RecordFolder& operator=(const RecordFolder&) = delete;

    const std::filesystem::path& Path() const { return folder_; }
    std::filesystem::path File() const { return folder_ / kRecordFileName; }
    // Tells a missing file from an empty one, which Read() cannot.
    bool FileExists() const { return std::filesystem::exists(File()); }

    void Write(const Bytes& bytes) const { WriteBytes(File(), bytes); }
    Bytes Read() const { return ReadBytes(File()); }

private:
    std::filesystem::path folder_;
};

}  // namespace drill::testing
