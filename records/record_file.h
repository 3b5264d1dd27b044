// The open best-record file: fixed 12-byte records, read and written in
// place by record number. The file is opened so that no link or other
// kind of file in its place can turn a write against another file.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "engine/services.h"

namespace drill {

class RecordFile {
public:
    // How long a save waits for another copy of the game to let go.
    static constexpr std::chrono::milliseconds kLockWait{1000};

    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens path from its folder, never through a symbolic link. Only a
    // regular file is kept. It is open for reading and writing when the
    // file can be written, has one link and belongs to the running user;
    // for reading only when it can only be read. With CreateMissing a
    // missing file is created exclusively, and its folder synced so that
    // the new name survives a crash.
    RecordOpen Open(const std::filesystem::path& path, RecordCreate create);
    bool IsOpen() const { return fd_ >= 0; }
    RecordAccess Access() const;
    // Bytes past the end of a short file read as zero; nothing when the
    // record holds no byte or the file is not open.
    std::optional<RecordBytes> Read(int recordNumber) const;
    // Writes in place, then waits until the bytes are on the disk. False
    // when the file is not open for writing.
    bool Write(int recordNumber, const RecordBytes& bytes);
    // flock, retried until maxWait has passed; false when not had.
    bool Lock(std::chrono::milliseconds maxWait = kLockWait);
    void Unlock();
    void Close();

private:
    int fd_ = -1;
    bool writable_ = false;
    bool locked_ = false;
};

}  // namespace drill
