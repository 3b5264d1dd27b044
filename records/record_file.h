// The open best-record file: fixed 12-byte records, read and written in
// place by record number. The file is opened so that no link or other
// kind of file in its place can turn a write against another file, and a
// new file appears under its name only once it holds all it starts with
// (where the file system allows nothing but a create under the name, it
// appears empty and is filled under the lock at once).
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
    // for reading only when it can only be read; RecordOpen::refusal says
    // why it is not open for writing.
    //
    // With CreateMissing a missing file is created exclusively (0600),
    // holding seed when one is given, and named only once that is on the
    // disk: unnamed (O_TMPFILE) and linked in; else under this process's
    // temporary name, locked while it is made, and moved (or linked) in;
    // where the file system refuses all of these (FUSE file systems), it is
    // created under its own name and seeded under the lock. A copy of the
    // game that finds the name taken by another copy opens the file that
    // took it, looking again for a short while where the other copy is
    // still between its two names or in its seed.
    //
    // An existing empty file that can be written is seeded under the lock;
    // the user's own empty file gets the record's bytes reserved on the
    // disk, so that its first write still fits once the disk is full.
    // Temporary names that crashed copies left (a second name of the file,
    // or a file never named) are removed first, each only when no live
    // copy holds its lock.
    RecordOpen Open(const std::filesystem::path& path, RecordCreate create,
                    const std::optional<RecordBytes>& seed) override;
    // On: the user's own file, once open for writing, loses the modes that
    // let anyone else open it (fchmod to at most 0600). For the per-user
    // file; a file beside the executable keeps its modes (off, the default).
    // Each Open keeps the setting it found, for the file it opened and for
    // the file that a later lock finds under its name.
    void MakeOwnFilePrivate(bool on) override { private_ = on; }
    bool IsOpen() const { return fd_ >= 0; }
    RecordAccess Access() const;
    // Bytes past the end of a short file read as zero; nothing when the
    // record holds no byte or the file is not open.
    std::optional<RecordBytes> Read(int recordNumber) override;
    // Writes in place, then waits until the bytes are on the disk. Failed
    // when the file is not open for writing; NoSpace on a full disk or
    // quota.
    RecordWrite Write(int recordNumber, const RecordBytes& bytes) override;
    // An open-file-description write lock, tried once. It needs the write
    // descriptor, so a file open for reading only is never locked, and any
    // lock of another holder, a read lock too, makes it Busy. Once held,
    // the name is looked up again in the folder that Open was given: where
    // it no longer leads to the open file (another file moved onto it),
    // the file it leads to now is opened by the rules of that Open (its
    // create, the private setting; no seed) and locked in its place, so the
    // reads and the write under the lock reach the file that carries the
    // name. Where that file cannot be written, NoWrite.
    RecordLock TryLock() override;
    void Unlock() override;
    void Close() override;

private:
    RecordOpen OpenRemembered(const std::optional<RecordBytes>& seed);
    RecordLock LockOpenFile();
    bool NameLeadsHere() const;
    void SeedIfEmpty(const RecordBytes& seed);

    FileCalls* calls_;
    // What the last Open was given, for the look-up under each lock.
    std::filesystem::path folder_;
    std::string name_;
    RecordCreate create_ = RecordCreate::ExistingOnly;
    bool private_ = false;
    bool privateOpen_ = false;  // private_ as the last Open found it
    int fd_ = -1;
    bool writable_ = false;
    bool locked_ = false;
};

// This process's name for a new record file while it is written, where the
// folder's file system cannot create it unnamed: ".<name>.<pid>.new", so
// that copies started together never share one.
std::string TemporaryRecordName(const std::string& name);
// Whether entry is any copy's temporary name for the record file name,
// or the one of earlier builds (".<name>.new").
bool IsTemporaryRecordName(const std::string& entry, const std::string& name);

}  // namespace drill
