#include "files/stdio_file_provider.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "small_file_system.h"
#include "test_folder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder holding Sub/Name.txt, made the current folder for the duration of a test.
class StdioFileProviderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "Sub");
        previous_ = fs::current_path();
        fs::current_path(root_);
        write("Sub/Name.txt", "sub");
        write("Top.txt", "top");
    }

    void TearDown() override { fs::current_path(previous_); }

    static void write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string text_of(const fs::path& path)
    {
        const std::vector<std::uint8_t> bytes = file_bytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // Opens path for writing, writes text and closes the stream: null when the open failed, else the answer
    // of the close.
    std::optional<bool> save(const std::string& path, const std::string& text)
    {
        const std::unique_ptr<FileStream> stream = provider_.open(path, OpenMode::Write);
        if (!stream) return std::nullopt;
        const bool written =
            stream->write(text.data(), std::int32_t(text.size())) == std::int32_t(text.size());
        return stream->close() && written;
    }

    // Opens path for reading and checks that the current folder did not move.
    bool opens(const std::string& path, std::uint32_t mode = OpenMode::Read)
    {
        const fs::path before = fs::current_path();
        const bool opened = provider_.open(path, mode) != nullptr;
        EXPECT_EQ(fs::current_path(), before) << path;
        return opened;
    }

    StdioFileProvider provider_;
    TestFolder folder_;
    const fs::path& root_ = folder_.path();
    fs::path previous_;
};

TEST_F(StdioFileProviderTest, ReadsNeedTheExactLetterCase)
{
    struct Case
    {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {"Top.txt", true},
        {"top.txt", false},
        {"TOP.TXT", false},
        {"Sub/Name.txt", true},
        {"Sub/name.txt", false},
        {"sub/Name.txt", false},  // the folder cannot be listed: the current folder's entries are searched
        {"Sub/", false},
        {"Sub", true},  // a folder is an entry; the standard open of a folder for reading succeeds
        {"Missing.txt", false},
        {"Sub\\Name.txt", false},    // looked up in Sub, found, but no such file to open on this system
        {"Sub\\x/Name.txt", false},  // the name after the last backslash holds a slash: never an entry
        {"./Top.txt", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opens(c.path), c.opens) << c.path;

    const std::string absolute = (root_ / "Sub" / "Name.txt").string();
    EXPECT_TRUE(opens(absolute));
    fs::path deep;
    for (int i = 0; i < 6; ++i)
        deep /= std::string(60, char('a' + i));
    fs::create_directories(deep);
    write(deep / "Deep.txt", "deep");
    EXPECT_GT(deep.string().size(), 260u);
    EXPECT_TRUE(opens((deep / "Deep.txt").string()));
    EXPECT_FALSE(opens((deep / "deep.txt").string()));
}

TEST_F(StdioFileProviderTest, ANameRightAfterTheRootIsLookedUpInTheRoot)
{
    // Any entry of the root folder will do (a folder opens for reading too), as long as the current folder
    // holds no entry of that name.
    for (const auto& entry : fs::directory_iterator("/")) {
        const std::string name = entry.path().filename().string();
        const bool readable = (entry.status().permissions() & fs::perms::others_read) != fs::perms::none;
        if (!readable || fs::exists(name)) continue;
        EXPECT_TRUE(opens("/" + name)) << name;
        return;
    }
    GTEST_SKIP() << "the root folder is empty";
}

TEST_F(StdioFileProviderTest, AFolderThatCannotBeListedFallsBackToTheCurrentFolder)
{
    // Top.txt exists here, so the lookup passes; the open of the path itself then fails.
    EXPECT_FALSE(opens("Nowhere/Top.txt"));
}

TEST_F(StdioFileProviderTest, WritesSkipTheCheckAndCreateTheGivenSpelling)
{
    {
        auto stream = provider_.open("top.txt", OpenMode::Write);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->write("abc", 3), 3);
        EXPECT_TRUE(stream->close());
    }
    EXPECT_EQ(text_of("top.txt"), "abc");
    EXPECT_TRUE(opens("top.txt"));

    {
        auto both = provider_.open("Top.txt", OpenMode::Read | OpenMode::Write);
        ASSERT_NE(both, nullptr);  // "wb": truncates
        EXPECT_TRUE(both->close());
    }
    EXPECT_EQ(fs::file_size("Top.txt"), 0u);
    EXPECT_FALSE(opens("Top.txt", 0));
    EXPECT_FALSE(opens("Top.txt", 4));
}

TEST_F(StdioFileProviderTest, StreamReadsWritesAndPositions)
{
    write("Data.bin", std::string(100, 'x'));
    auto stream = provider_.open("Data.bin", OpenMode::Read);
    ASSERT_NE(stream, nullptr);
    stream->seek(10);
    EXPECT_EQ(stream->size(), 100);
    EXPECT_EQ(stream->tell(), 10);
    char buffer[200];
    EXPECT_EQ(stream->read(buffer, 200), 90);
    EXPECT_EQ(stream->tell(), 100);
    EXPECT_EQ(stream->write("no", 2), 0);  // opened for reading only
}

// Scattered reads give the bytes a run of reads would, whether they lie in the stream's buffer, behind it,
// across more pieces than one system call takes, or past the end; later reads carry on behind them.
TEST_F(StdioFileProviderTest, ScatteredReadsMatchReadsInTurn)
{
    std::string content(300000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 251);
    write("Data.bin", content);
    struct Case
    {
        std::int64_t first_read;  // read before the pieces, so that the buffer holds what follows
        std::int32_t piece_size;
        std::int32_t piece_count;
    };
    for (const Case& c : {Case{10, 100, 50}, Case{10, 100, 2500}, Case{0, 1000, 3}, Case{5000, 4096, 80},
                          Case{299990, 8, 4}}) {
        auto stream = provider_.open("Data.bin", OpenMode::Read);
        ASSERT_NE(stream, nullptr);
        std::string first(std::size_t(c.first_read), '\0');
        ASSERT_EQ(stream->read(first.data(), std::int32_t(first.size())), c.first_read);
        std::string got(std::size_t(c.piece_size) * std::size_t(c.piece_count), '\0');
        std::vector<ReadPiece> pieces;
        for (std::int32_t i = 0; i < c.piece_count; ++i) {
            pieces.push_back(
                ReadPiece{got.data() + std::size_t(i) * std::size_t(c.piece_size), c.piece_size});
            if (i == 1) pieces.push_back(ReadPiece{nullptr, 0});
        }
        const std::int64_t expected =
            std::min<std::int64_t>(std::int64_t(got.size()), std::int64_t(content.size()) - c.first_read);
        EXPECT_EQ(stream->read_pieces(pieces), expected) << c.first_read << " " << c.piece_count;
        EXPECT_EQ(got.substr(0, std::size_t(expected)),
                  content.substr(std::size_t(c.first_read), std::size_t(expected)));
        EXPECT_EQ(stream->tell(), c.first_read + expected);
        char next[16];
        const std::int64_t at = c.first_read + expected;
        const std::int32_t after = stream->read(next, sizeof next);
        EXPECT_EQ(after, std::min<std::int64_t>(sizeof next, std::int64_t(content.size()) - at));
        EXPECT_EQ(std::string(next, std::size_t(after)), content.substr(std::size_t(at), std::size_t(after)));
        EXPECT_TRUE(stream->close());
    }
}

TEST_F(StdioFileProviderTest, AWriteReplacesTheFileWhenTheStreamIsClosed)
{
    const std::set<std::string> before = entries(root_);
    auto stream = provider_.open("Top.txt", OpenMode::Write);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->write("new text", 8), 8);
    stream->seek(4);
    EXPECT_EQ(stream->tell(), 4);
    EXPECT_EQ(stream->size(), 8);
    EXPECT_EQ(text_of("Top.txt"), "top") << "the old content stays until the close";
    // An unnamed file where the file system has them, else one hidden name.
    const std::set<std::string> during = entries(root_);
    ASSERT_LE(during.size(), before.size() + 1);
    for (const std::string& name : during)
        if (!before.count(name)) {
            EXPECT_EQ(name.rfind(".Top.txt.", 0), 0u) << name << " is a hidden name";
        }

    // A second writer of the same file meanwhile gets a temporary file of its own; the last close wins.
    EXPECT_EQ(save("Top.txt", "second"), true);
    EXPECT_EQ(text_of("Top.txt"), "second");
    EXPECT_TRUE(stream->close());
    EXPECT_EQ(text_of("Top.txt"), "new text");
    EXPECT_EQ(entries(root_), before);
    EXPECT_FALSE(stream->close()) << "already closed";
    EXPECT_EQ(stream->write("more", 4), 0);

    // A stream deleted without its close is a save abandoned part way: the file and the folder stay as
    // they were.
    auto abandoned = provider_.open("Top.txt", OpenMode::Write);
    ASSERT_NE(abandoned, nullptr);
    EXPECT_EQ(abandoned->write("half", 4), 4);
    abandoned.reset();
    EXPECT_EQ(text_of("Top.txt"), "new text");
    EXPECT_EQ(entries(root_), before);
}

TEST_F(StdioFileProviderTest, AReplacedFileKeepsItsPermissionBitsAndANewOneFollowsTheUmask)
{
    struct Case
    {
        const char* name;
        fs::perms existing;  // fs::perms::unknown: a new file
        mode_t umask_bits;
        fs::perms expected;
    };
    using P = fs::perms;
    const Case cases[] = {
        {"Private.txt", P::owner_read | P::owner_write, 022, P::owner_read | P::owner_write},
        {"Script.txt", P::owner_all | P::group_read | P::group_exec, 077,
         P::owner_all | P::group_read | P::group_exec},
        {"Shared.txt", P::all, 022, P::all},
        {"New022.txt", P::unknown, 022, P::owner_read | P::owner_write | P::group_read | P::others_read},
        {"New027.txt", P::unknown, 027, P::owner_read | P::owner_write | P::group_read},
        {"New000.txt", P::unknown, 0,
         P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read | P::others_write},
    };
    for (const Case& c : cases) {
        if (c.existing != P::unknown) {
            write(c.name, "old");
            fs::permissions(c.name, c.existing);
        }
        const mode_t previous = umask(c.umask_bits);
        EXPECT_EQ(save(c.name, "new"), true) << c.name;
        umask(previous);
        EXPECT_EQ(text_of(c.name), "new") << c.name;
        EXPECT_EQ(fs::status(c.name).permissions(), c.expected) << c.name;
    }
}

TEST_F(StdioFileProviderTest, AReplacedFileKeepsItsOwnerWhereTheProcessMayGiveItAway)
{
    if (geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file to another owner";
    write("Theirs.txt", "old");
    ASSERT_EQ(chown("Theirs.txt", 1234, 5678), 0);
    EXPECT_EQ(save("Theirs.txt", "new"), true);
    struct stat status;
    ASSERT_EQ(stat("Theirs.txt", &status), 0);
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 5678u);
}

TEST_F(StdioFileProviderTest, ASymbolicLinkIsFollowedAndTheFileItNamesReplaced)
{
    fs::create_symlink("Top.txt", "Link.txt");
    fs::create_symlink("Link.txt", "Chain.txt");
    fs::create_symlink("../Top.txt", "Sub/Up.txt");  // relative to the folder of the link
    fs::create_symlink(root_ / "Sub" / "Name.txt", "Absolute.txt");
    fs::create_symlink("Sub/New.txt", "Dangling.txt");
    fs::create_symlink("Loop.txt", "Loop.txt");
    fs::permissions("Top.txt", fs::perms::owner_read | fs::perms::owner_write);
    const std::set<std::string> top = entries(root_);

    struct Case
    {
        std::string link, target;
    };
    const Case cases[] = {
        {"Link.txt", "Top.txt"},          {"Chain.txt", "Top.txt"},        {"Sub/Up.txt", "Top.txt"},
        {"Absolute.txt", "Sub/Name.txt"}, {"Dangling.txt", "Sub/New.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(save(c.link, "through " + c.link), true) << c.link;
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
        EXPECT_EQ(text_of(c.target), "through " + c.link) << c.link;
    }
    EXPECT_EQ(fs::status("Top.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(save("Loop.txt", "never"), std::nullopt);
    EXPECT_EQ(entries(root_), top);
    EXPECT_EQ(entries("Sub"), (std::set<std::string>{"Name.txt", "New.txt", "Up.txt"}));
}

TEST_F(StdioFileProviderTest, PipesAndDevicesAreWrittenDirectly)
{
    ASSERT_EQ(mkfifo("Pipe.txt", 0644), 0);
    // The reader is there first, so that opening the pipe for writing does not wait for one.
    const int reader = ::open("Pipe.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(save("Pipe.txt", "through the pipe"), true);
    char buffer[64] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 16);
    EXPECT_EQ(std::string(buffer), "through the pipe");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo("Pipe.txt"));

    const std::string null = device_path(Device::Null, root_, "Null.txt");
    ASSERT_FALSE(null.empty());
    fs::create_symlink(null, "NullLink.txt");
    EXPECT_EQ(save("NullLink.txt", "gone"), true);
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_TRUE(fs::is_symlink("NullLink.txt"));

    // The full device takes the bytes into the stream's buffer and refuses them when they are flushed.
    const std::string full = device_path(Device::Full, root_, "Full.txt");
    if (!full.empty()) {
        EXPECT_EQ(save(full, "lost"), false);
        EXPECT_TRUE(fs::is_character_file(full));
    }
    EXPECT_EQ(save("Sub", "a folder"), std::nullopt);
    EXPECT_TRUE(fs::is_directory("Sub"));
}

TEST_F(StdioFileProviderTest, AReadOrSeekTheModeDoesNotAllowLeavesTheWritesAsTheyWere)
{
    ASSERT_EQ(mkfifo("Pipe.txt", 0644), 0);
    const int reader = ::open("Pipe.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char* name : {"Top.txt", "New.txt", "Pipe.txt"}) {
        SCOPED_TRACE(name);
        auto stream = provider_.open(name, OpenMode::Write);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->write("new", 3), 3);
        char buffer[8];
        EXPECT_EQ(stream->read(buffer, sizeof buffer), 0);
        stream->seek(1);
        EXPECT_TRUE(stream->close());
        EXPECT_FALSE(stream->error());
    }
    char buffer[8] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 3);
    ::close(reader);
    EXPECT_EQ(text_of("Top.txt"), "new");
    EXPECT_EQ(text_of("New.txt"), "new");

    auto reading = provider_.open("Top.txt", OpenMode::Read);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->write("no", 2), 0);
    EXPECT_EQ(reading->read(buffer, sizeof buffer), 3);
    EXPECT_TRUE(reading->close());
}

// Whether the file system of folder makes unnamed files (O_TMPFILE).
bool makes_unnamed_files(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

TEST_F(StdioFileProviderTest, ASaveKilledBeforeItsCloseLeavesNothingBehind)
{
    if (!makes_unnamed_files(root_)) GTEST_SKIP() << "the file system makes no unnamed files";
    const std::set<std::string> before = entries(root_);
    for (const char* name : {"Top.txt", "New.txt"}) {
        const pid_t child = fork();
        if (child == 0) {
            const std::unique_ptr<FileStream> stream = provider_.open(name, OpenMode::Write);
            const std::string text(1 << 20, 'x');
            if (stream) static_cast<void>(stream->write(text.data(), std::int32_t(text.size())));
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
    EXPECT_EQ(entries(root_), before);
    EXPECT_EQ(text_of("Top.txt"), "top");

    // And a new file and a replaced one take their names at the close.
    EXPECT_EQ(save("New.txt", "new"), true);
    EXPECT_EQ(save("Top.txt", "replaced"), true);
    EXPECT_EQ(text_of("New.txt"), "new");
    EXPECT_EQ(text_of("Top.txt"), "replaced");
    std::set<std::string> after = before;
    after.insert("New.txt");
    EXPECT_EQ(entries(root_), after);
}

// Runs check as a process without privileges: in a child process that gives up root when the tests run as
// root, since root may write any file; directly otherwise. Returns what check returns (0 to 255).
int run_unprivileged(const std::function<int()>& check)
{
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) {
        const gid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(255);
        _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(StdioFileProviderTest, TargetsThatCannotBeWrittenFailAtTheOpen)
{
    write("ReadOnly.txt", "old");
    fs::permissions("ReadOnly.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory("Locked");
    write("Locked/Open.txt", "old");
    fs::permissions("Locked/Open.txt", fs::perms::all);
    fs::create_directory("Open");
    fs::permissions("Open", fs::perms::all);
    const std::string paths[] = {
        "ReadOnly.txt",     // the file may not be written
        "Locked/New.txt",   // a new file in a folder that may not be written
        "Locked/Open.txt",  // a writable file, but its new content cannot be made beside it
        "Missing/New.txt",  // a missing folder
        "Top.txt/New.txt",  // a file taken for a folder
        "Sub/",             // a folder
        "",
        "Open/New.txt",  // and one that opens, to show that the others are refused for their own reasons
    };
    fs::permissions("Locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Bit i of the answer is set when path i opened.
    const int opened = run_unprivileged([&] {
        int bits = 0;
        for (std::size_t i = 0; i < std::size(paths); ++i)
            if (provider_.open(paths[i], OpenMode::Write)) bits |= 1 << i;
        return bits;
    });
    fs::permissions("Locked", fs::perms::owner_all);
    EXPECT_EQ(opened, 1 << (std::size(paths) - 1));
    EXPECT_EQ(text_of("ReadOnly.txt"), "old");
    EXPECT_EQ(text_of("Locked/Open.txt"), "old");
    EXPECT_EQ(entries("Locked"), std::set<std::string>{"Open.txt"});
    EXPECT_FALSE(fs::exists("Missing"));
}

TEST_F(StdioFileProviderTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    const SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    const fs::path old_file = disk.path() / "Old.txt";
    write(old_file, "old");
    disk.fill();
    const std::set<std::string> before = entries(disk.path());

    // More than the stream's buffer, so that a write itself fails; and little, so that only the flush does.
    for (const std::string& text : {std::string(10000, 'x'), std::string("small")}) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(save(old_file.string(), text), false);
        EXPECT_EQ(provider_.last_error(), std::errc::no_space_on_device);
        EXPECT_EQ(text_of(old_file), "old");
        EXPECT_EQ(save((disk.path() / "New.txt").string(), text), false);
        EXPECT_EQ(provider_.last_error(), std::errc::no_space_on_device);
        EXPECT_EQ(entries(disk.path()), before);
    }
}

TEST_F(StdioFileProviderTest, FailuresTellWhatTheSystemReported)
{
    write("ReadOnly.txt", "old");
    fs::permissions("ReadOnly.txt", fs::perms::owner_read);
    const struct
    {
        const char* path;
        std::uint32_t mode;
        std::errc expected;
    } cases[] = {
        {"Missing/New.txt", OpenMode::Write, std::errc::no_such_file_or_directory},
        {"Top.txt/New.txt", OpenMode::Write, std::errc::not_a_directory},
        {"Sub", OpenMode::Write, std::errc::is_a_directory},
        {"top.txt", OpenMode::Read, std::errc::no_such_file_or_directory},
        {"Missing.txt", OpenMode::Read, std::errc::no_such_file_or_directory},
        {"Top.txt", 0, std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(provider_.open(c.path, c.mode), nullptr);
        EXPECT_EQ(provider_.last_error(), c.expected);
    }
    EXPECT_NE(provider_.open("Top.txt", OpenMode::Read), nullptr);
    EXPECT_FALSE(provider_.last_error()) << "an open that succeeds clears it";

    // Without privileges, a file that may not be written; with a limit on file sizes, a file too large.
    EXPECT_EQ(run_unprivileged([&] {
                  return provider_.open("ReadOnly.txt", OpenMode::Write) == nullptr &&
                         provider_.last_error() == std::errc::permission_denied;
              }),
              1);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit small{4096, 4096};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(2);
        _exit(save("Large.txt", std::string(100000, 'x')) == false &&
                      provider_.last_error() == std::errc::file_too_large
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists("Large.txt"));
}

TEST_F(StdioFileProviderTest, AReadOnlyFileSystemIsReportedAsSuch)
{
    const SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    write(disk.path() / "Old.txt", "old");
    ASSERT_EQ(mount("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
    for (const char* name : {"Old.txt", "New.txt"}) {
        EXPECT_EQ(save((disk.path() / name).string(), "new"), std::nullopt);
        EXPECT_EQ(provider_.last_error(), std::errc::read_only_file_system) << name;
    }
    EXPECT_EQ(mount("tmpfs", disk.path().c_str(), "tmpfs", MS_REMOUNT, nullptr), 0);
    EXPECT_EQ(text_of(disk.path() / "Old.txt"), "old");
}

}  // namespace
