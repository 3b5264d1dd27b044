// The first save on a disk that filled up after the record file was made:
// an empty file has no block yet, and its first write needs one. Run on a
// small tmpfs that the test mounts (as root, in a mount namespace of its
// own, so that the mount ends with the process) and then fills.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "records/record_file.h"
#include "tests/core/record_folder.h"

namespace drill::testing {
namespace {

namespace fs = std::filesystem;

const RecordBytes kRecord{'2', '0', '2', '6', '/', '1', '2', '/', '2', '2', 35, 0};

class FullDisk : public ::testing::Test {
protected:
    RecordFolder disk;
    bool mounted = false;

    void SetUp() override {
        std::string why;
        if (::geteuid() != 0) {
            why = "mounting a small tmpfs needs root";
        } else {
            if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
            mounted = ::mount("tmpfs", disk.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
            if (!mounted) why = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
        }
        if (why.empty()) return;
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") FAIL() << why;
        GTEST_SKIP() << why;
    }
    void TearDown() override {
        if (mounted) ::umount2(disk.Path().c_str(), MNT_DETACH);
    }

    fs::path FileIn(const char* folder) const {
        fs::create_directory(disk.Path() / folder);
        return disk.Path() / folder / "48216.rnk";
    }
    void Fill() const {
        const int fd = ::open((disk.Path() / "filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        ssize_t n = 0;
        while ((n = ::write(fd, block.data(), block.size())) > 0) {
        }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(n, -1);
        ASSERT_EQ(error, ENOSPC);
    }
    static void Touch(const fs::path& file) {
        const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    static struct stat StatOf(const fs::path& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st;
    }
};

TEST_F(FullDisk, AnEmptyFileOpenedWhileSpaceRemainedTakesItsFirstWrite) {
    // Made by the open, and found empty (made by a crash before its seed).
    const fs::path made = FileIn("made");
    const fs::path found = FileIn("found");
    Touch(found);
    RecordFile madeFile;
    RecordFile foundFile;
    ASSERT_EQ(madeFile.Open(made, RecordCreate::CreateMissing, std::nullopt).access, RecordAccess::ReadWrite);
    ASSERT_EQ(foundFile.Open(found, RecordCreate::ExistingOnly, std::nullopt).access, RecordAccess::ReadWrite);
    for (const fs::path& file : {made, found}) {
        EXPECT_EQ(StatOf(file).st_size, 0);  // reserved, not grown
        EXPECT_GT(StatOf(file).st_blocks, 0);
    }

    Fill();
    EXPECT_EQ(madeFile.Write(1, kRecord), RecordWrite::Written);
    EXPECT_EQ(foundFile.Write(1, kRecord), RecordWrite::Written);
    EXPECT_EQ(madeFile.Read(1), kRecord);
    EXPECT_EQ(ReadBytes(found), Bytes(kRecord.begin(), kRecord.end()));

    // One made once the disk was full has nothing reserved: its write says so.
    const fs::path late = FileIn("late");
    Touch(late);
    RecordFile lateFile;
    ASSERT_EQ(lateFile.Open(late, RecordCreate::ExistingOnly, std::nullopt).access, RecordAccess::ReadWrite);
    EXPECT_EQ(lateFile.Write(1, kRecord), RecordWrite::NoSpace);
    EXPECT_EQ(StatOf(late).st_size, 0);
}

}  // namespace
}  // namespace drill::testing
