// The open best-record file: fixed 12-byte records, read and written in
// place by record number.
#pragma once

#include <filesystem>
#include <optional>

#include "engine/services.h"

namespace drill {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens for reading and writing; a missing file is created empty, an
    // existing one is left as it is. False when neither works.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return fd_ >= 0; }
    // Bytes past the end of a short file read as zero; nothing when the
    // record holds no byte or the file is not open.
    std::optional<RecordBytes> Read(int recordNumber) const;
    // Writes in place, then waits until the bytes are on the disk.
    bool Write(int recordNumber, const RecordBytes& bytes);
    void Close();

private:
    int fd_ = -1;
};

}  // namespace drill
