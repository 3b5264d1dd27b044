// The open best-record file: fixed 12-byte records, read and written in
// place by record number. The file is opened so that no link or other
// kind of file in its place can turn a write against another file, and a
// new file appears under its name only once it holds all it starts with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/record_storage.h"
#include "records/file_calls.h"

namespace drill {

class RecordFile final : public RecordStorage {
public:
    explicit RecordFile(FileCalls& calls = SystemFileCalls()) : calls_(&calls) {}
    ~RecordFile() override;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // The calls of every later open, write and lock.
    void UseCalls(FileCalls& calls) { calls_ = &calls; }

    // Opens path from its folder, never through a symbolic link. Only a
    // regular file is kept. It is open for reading and writing when the
    // file can be written, has one link and belongs to the running user;
    // for reading only when it can only be read. With CreateMissing a
    // missing file is created exclusively (0600), holding seed when one is
    // given, and named only once that is on the disk; an existing empty
    // file that can be written is seeded under the lock. A second name
    // that a crash left on the file (this program's temporary name) is
    // removed first.
    RecordOpen Open(const std::filesystem::path& path, RecordCreate create,
                    const std::optional<RecordBytes>& seed) override;
    bool IsOpen() const { return fd_ >= 0; }
    RecordAccess Access() const;
    // Bytes past the end of a short file read as zero; nothing when the
    // record holds no byte or the file is not open.
    std::optional<RecordBytes> Read(int recordNumber) override;
    // Writes in place, then waits until the bytes are on the disk. Failed
    // when the file is not open for writing.
    RecordWrite Write(int recordNumber, const RecordBytes& bytes) override;
    // An open-file-description write lock, tried once. It needs the write
    // descriptor, so a file open for reading only is never locked, and any
    // lock of another holder, a read lock too, makes it Busy.
    RecordLock TryLock() override;
    void Unlock() override;
    void Close() override;

private:
    void SeedIfEmpty(const RecordBytes& seed);

    FileCalls* calls_;
    int fd_ = -1;
    bool writable_ = false;
    bool locked_ = false;
};

// The name a new record file has while it is written, where the folder's
// file system cannot create it unnamed.
std::string TemporaryRecordName(const std::string& name);

}  // namespace drill
