// The best-record file as the records reach it: fixed 12-byte records,
// numbered from 1, opened safely, written in place and locked against
// another copy of the game. The records implement it over a real file
// (records/record_file.h); the services hand it out, and the test double
// hands out one that logs each call and can fail.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace drill {

// One 12-byte record of the best-record file, as stored.
using RecordBytes = std::array<std::uint8_t, 12>;

// What an open of the record file gave.
enum class RecordAccess : std::uint8_t { None, ReadOnly, ReadWrite };

// Whether an open may create a missing file.
enum class RecordCreate : std::uint8_t { ExistingOnly, CreateMissing };

// Why an open gave less than a file to write: read only, or none at all.
enum class RecordRefusal : std::uint8_t {
    None,         // open for reading and writing
    CannotWrite,  // the user's own file, but it cannot be written (its mode, a read-only mount)
    OtherOwner,   // another user's file
    SecondName,   // a file with more than one name (a hard-linked backup, an NFS .nfs name)
    Link,         // a symbolic link in the file's place
    NotRegular,   // a folder, FIFO or device in the file's place
    Missing,      // no file, and none was to be made
    CannotCreate, // no file, and none could be made (errno in RecordOpen::error)
    CannotOpen,   // the folder or the file could not be opened (errno in RecordOpen::error)
};

struct RecordOpen {
    RecordAccess access = RecordAccess::None;
    bool created = false;  // this open made the file (exclusively)
    // A regular file of the running user's with one name: what it holds
    // is this user's own, written or not (another user's file never is).
    bool ownFile = false;
    RecordRefusal refusal = RecordRefusal::None;
    int error = 0;  // the errno behind CannotCreate and CannotOpen
};

// What a write gave.
enum class RecordWrite : std::uint8_t {
    Written,  // in place and on the disk
    NoSpace,  // the disk or the user's quota is full (ENOSPC, EDQUOT): worth trying again later
    Failed,   // anything else, or a file open for reading only
};

// What a try for the record file's lock gave.
enum class RecordLock : std::uint8_t {
    Held,     // this copy holds it: read, compare and write, then unlock
    Busy,     // someone else holds it: nothing may be written now
    NoWrite,  // the file is not open for writing: no lock, every write fails
};

class RecordStorage {
public:
    virtual ~RecordStorage() = default;

    // Opens the file, never through a symbolic link. Only a regular file is
    // used; one that cannot be written (permissions, more than one hard
    // link, another owner) is open for reading only. With CreateMissing a
    // missing file is created, exclusively, holding seed when one is given
    // (else empty), and it is absent or complete after a crash (or empty,
    // where the folder's file system can only create it under its name:
    // the next open with the seed fills it). An existing empty file that can
    // be written takes the seed too.
    virtual RecordOpen Open(const std::filesystem::path& path, RecordCreate create,
                            const std::optional<RecordBytes>& seed) = 0;
    // Whether the opens that follow make the user's own file, once open for
    // reading and writing, private (0600) where its mode lets others in: the
    // per-user file is the user's alone (anyone who can read it can hold its
    // lock), while a file beside the executable keeps the modes it was
    // given. Off until asked for; a storage without modes ignores it.
    virtual void MakeOwnFilePrivate(bool on) { static_cast<void>(on); }
    // The record's bytes; bytes past the end of a short file read as zero;
    // nothing when the record holds no byte at all or the read fails.
    virtual std::optional<RecordBytes> Read(int recordNumber) = 0;
    // Writes the record in place and makes it reach the disk; Failed on a
    // file open for reading only.
    virtual RecordWrite Write(int recordNumber, const RecordBytes& bytes) = 0;
    // Tries once, never waiting for another holder, for the exclusive lock
    // of the open file against other copies of the game. Once it is held, the open file is
    // the one that carries the name: where another file was moved onto the
    // name meanwhile (a restore or a sync tool), that one is opened by the
    // rules of the first open and locked instead, so that the read, the
    // comparison and the write that follow reach the file the name holds
    // (that open may pause briefly, as the first one may).
    virtual RecordLock TryLock() = 0;
    virtual void Unlock() = 0;
    virtual void Close() = 0;
};

}  // namespace drill
