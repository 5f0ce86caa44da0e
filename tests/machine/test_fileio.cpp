/*
 * Checks saving and loading against a real file system: plain files, a symbolic link, devices, a
 * FIFO and paths that must fail. Each test builds its files in a temporary folder, calls
 * writeFile, readFile or a Writer, then looks at the result through standard calls, so the code
 * under test does not vouch for itself. Checks that need root, or that root would defeat, are
 * skipped where they cannot hold.
 */
#include "fileio.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace skelmar::fileio;

namespace {

struct TempDir : skelmar::test::TempDir {
    TempDir() : skelmar::test::TempDir("skelmar-fileio") {}
};

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A private character device (1,3 is null, 1,5 zero, 1,7 full); only root may make one.
bool makeDevice(const fs::path& p, unsigned minor)
{
    return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

} // namespace

TEST(FileIO, ReplacesARegularFileKeepingItsPermissionsAndLeavesNoTemporary)
{
    TempDir dir;
    const fs::path target = dir.path / "prog.skp";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(writeFile(target, "new text", error)) << error;
    EXPECT_EQ(slurp(target), "new text");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FileIO, WritesThroughASymbolicLink)
{
    TempDir dir;
    std::ofstream(dir.path / "real.skp") << "old";
    // The link text is relative, so it resolves in the link's own folder. A save that replaced the
    // name without following it would leave a regular file here and real.skp still old.
    fs::create_symlink("real.skp", dir.path / "link.skp");
    std::string error;
    ASSERT_TRUE(writeFile(dir.path / "link.skp", "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.path / "link.skp"));
    EXPECT_EQ(slurp(dir.path / "real.skp"), "new");
}

TEST(FileIO, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    {
        TempDir dir;
        std::string error;
        EXPECT_FALSE(writeFile(dir.path / "gone" / "prog.skp", "new", error));
        EXPECT_EQ(error, "No such file or directory");
    }
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into a read-only folder";
    TempDir dir;
    const fs::path target = dir.path / "prog.skp";
    std::ofstream(target) << "old";
    // Without the write bit no entry can be created or renamed in the folder. The execute bit
    // stays so that slurp can still open the file inside.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(writeFile(target, "new", error));
    EXPECT_EQ(error, "Permission denied");
    EXPECT_EQ(slurp(target), "old");
}

TEST(FileIO, DevicesAreWrittenDirectlyAndAFullOneFails)
{
    TempDir dir;
    if (!makeDevice(dir.path / "null", 3) || !makeDevice(dir.path / "full", 7))
        GTEST_SKIP() << "cannot make a private device node here (needs root)";
    std::string error;
    EXPECT_TRUE(writeFile(dir.path / "null", "anything", error)) << error;
    // Replacing the name by a rename would leave a regular file, so the node type shows that the
    // bytes went to the device itself.
    EXPECT_TRUE(fs::is_character_file(dir.path / "null"));
    EXPECT_FALSE(writeFile(dir.path / "full", "anything", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(fs::is_character_file(dir.path / "full"));
}

TEST(FileIO, AnAbandonedWriterLeavesTheTargetAlone)
{
    TempDir dir;
    const fs::path target = dir.path / "t.txt";
    std::ofstream(target) << "old";
    {
        // The writer leaves scope with no finishing call, so its destructor has to drop "half" and
        // any temporary.
        Writer w;
        std::string error;
        ASSERT_TRUE(w.open(target, error));
        w.write("half");
    }
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FileIO, ReadingIsBounded)
{
    TempDir dir;
    std::ofstream(dir.path / "ten") << "0123456789";
    std::string bytes, error;
    EXPECT_TRUE(readFile(dir.path / "ten", bytes, error, 10));
    EXPECT_EQ(bytes, "0123456789");
    // The limit is inclusive: ten bytes pass with 10 and fail with 9.
    EXPECT_FALSE(readFile(dir.path / "ten", bytes, error, 9));
    EXPECT_EQ(error, "too large (more than 9 bytes)");
    EXPECT_FALSE(readFile(dir.path, bytes, error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(readFile(dir.path / "missing", bytes, error));
    EXPECT_EQ(error, "No such file or directory");
    if (makeDevice(dir.path / "zero", 5)) {
        // This device has no end, so the bound has to act on bytes as they arrive, not on a size
        // asked for beforehand.
        EXPECT_FALSE(readFile(dir.path / "zero", bytes, error, 1 << 20));
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(FileIO, AFifoWithoutAWriterReadsAsEmpty)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    // The initial "x" shows that the output is cleared. A plain blocking open of a FIFO would wait
    // for a writer and hang the test.
    std::string bytes = "x", error;
    EXPECT_TRUE(readFile(dir.path / "fifo", bytes, error));
    EXPECT_TRUE(bytes.empty());
}
