/*
 * Tests the file-system helpers on real temporary folders: existence and size queries, recursive
 * sizes and counts, file and folder copies with progress callbacks, deletion, unique name
 * generation, name checks, size formatting and temporary files. The Tree fixture builds a known
 * layout with dot-folders, a file link and a folder link back to the root. Against it the scans
 * are checked to count hidden entries and follow the file link but not the folder link.
 * ScopedTmpDir points TMPDIR at a chosen folder for one scope and restores it afterwards, so
 * GetTempPath and GetTempFileName can be aimed at a test folder.
 */
#include "foundation/FileUtils.h"

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace KZMUTILS;
using testsupport::readFile;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// The name holds spaces, a comma, double quotes and non-ASCII bytes, to check that such paths pass
// through the helpers intact.
const std::string kOddName = "with spaces, \"quotes\" and \xc3\xa9t\xc3\xa9";

// root/a.txt (3), root/.hidden/b.txt (5), root/sub/c.txt (7), root/sub/.d/e (11),
// root/link-to-a (a file link), root/sub/loop (a link back to root).
struct Tree {
    TempDir dir;
    // root is built from dir, so dir must stay declared first: members are initialised in
    // declaration order.
    std::string root = dir.file("root");
    Tree()
    {
        dir.write("root/a.txt", "aaa");
        dir.write("root/.hidden/b.txt", "bbbbb");
        dir.write("root/sub/c.txt", "ccccccc");
        dir.write("root/sub/.d/e", "eeeeeeeeeee");
        // The file link adds another 3 bytes to every count that follows it. The folder link
        // points back at root, so a scan that followed it would never end.
        fs::create_symlink(root + "/a.txt", root + "/link-to-a");
        fs::create_directory_symlink(root, root + "/sub/loop");
    }
};

class ScopedTmpDir {
public:
    // The constructor records whether TMPDIR was set, so the destructor can unset it again rather
    // than leave an empty value.
    explicit ScopedTmpDir(const std::string& value)
    {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old, hadOld_ = true;
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~ScopedTmpDir()
    {
        if (hadOld_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

} // namespace

TEST(FileUtils, ExistenceAndSize)
{
    TempDir dir;
    const std::string file = dir.write(kOddName + ".flv", "12345");
    fs::create_directory(dir.file(kOddName));
    fs::create_symlink(dir.file("gone"), dir.file("broken"));
    struct Case {
        std::string path;
        std::int16_t exists;
        bool folder;
        std::uint64_t size;
    };
    // A trailing slash after a file still reports feFile but no folder and size 0. A link to a
    // missing target counts as not existing, and "/" is a folder.
    const Case cases[] = {
        {file, feFile, false, 5},
        {file + "/", feFile, false, 0},
        {dir.file(kOddName), feFolder, true, 0},
        {dir.file(kOddName) + "/", feFolder, true, 0},
        {dir.file(kOddName) + "//", feFolder, true, 0},
        {"/", feFolder, true, 0},
        {dir.file("missing"), feNone, false, 0},
        {dir.file("broken"), feNone, false, 0},
        {"", feNone, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
        EXPECT_EQ(DirectoryExists(c.path), c.folder) << c.path;
        EXPECT_EQ(FileSize(c.path), c.size) << c.path;
    }
}

TEST(FileUtils, ScansCountDotFoldersAndDoNotFollowFolderLinks)
{
    Tree tree;
    // The total is 3 + 5 + 7 + 11 for the real files, plus 3 for link-to-a followed as a file: 29
    // bytes. The loop link is not followed.
    EXPECT_EQ(DirectorySize(tree.root), 3 + 5 + 7 + 11 + 3);
    EXPECT_EQ(DirectorySize(tree.root + "/"), 3 + 5 + 7 + 11 + 3);
    // The recursive count of 5 is a.txt, b.txt, c.txt, e and link-to-a; the top level alone holds
    // a.txt and link-to-a.
    EXPECT_EQ(FileCount(tree.root, true), 5);
    EXPECT_EQ(FileCount(tree.root, false), 2);
    // An empty path, a missing path and a plain file all give 0.
    for (const std::string& bad : {std::string(), tree.dir.file("missing"), tree.root + "/a.txt"}) {
        EXPECT_EQ(DirectorySize(bad), 0) << bad;
        EXPECT_EQ(FileCount(bad, true), 0) << bad;
    }
}

TEST(FileUtils, IsDirectoryEmpty)
{
    TempDir dir;
    fs::create_directory(dir.file("empty"));
    dir.write("one/file", "x");
    fs::create_directories(dir.file("dotted/.only"));
    const std::string file = dir.write("plain", "x");
    // A missing path and a plain file both count as empty, while a folder holding only a
    // dot-folder does not.
    EXPECT_TRUE(IsDirectoryEmpty(dir.file("missing")));
    EXPECT_TRUE(IsDirectoryEmpty(dir.file("empty")));
    EXPECT_TRUE(IsDirectoryEmpty(dir.file("empty/")));
    EXPECT_FALSE(IsDirectoryEmpty(dir.file("one")));
    EXPECT_FALSE(IsDirectoryEmpty(dir.file("dotted")));
    EXPECT_TRUE(IsDirectoryEmpty(file)); // no folder of that name
}

TEST(FileUtils, CopyFileReportsProgressAndCopiesTheBytes)
{
    TempDir dir;
    // Three MiB plus 17 bytes makes the copy take several progress calls and end on a partial
    // chunk.
    const std::string bytes(3 * 1024 * 1024 + 17, 'x');
    const std::string source = dir.write(kOddName, bytes);
    std::vector<TCopyProgress> calls;
    ASSERT_TRUE(CopyFile(source, dir.file("copy"), [&](const TCopyProgress& p) {
        calls.push_back(p);
        return PROGRESS_CONTINUE;
    }));
    EXPECT_EQ(readFile(dir.file("copy")), bytes);
    ASSERT_GE(calls.size(), 2u);
    // The first report is a stream switch at 0 bytes; the last is a finished chunk whose totals
    // equal the file size.
    EXPECT_EQ(calls.front().CallbackReason, CALLBACK_STREAM_SWITCH);
    EXPECT_EQ(calls.front().TotalBytesTransferred, 0u);
    EXPECT_EQ(calls.back().CallbackReason, CALLBACK_CHUNK_FINISHED);
    EXPECT_EQ(calls.back().TotalBytesTransferred, bytes.size());
    EXPECT_EQ(calls.back().TotalFileSize, bytes.size());

    int quietCalls = 0;
    // Returning PROGRESS_QUIET stops further callbacks, yet the copy still completes.
    ASSERT_TRUE(CopyFile(source, dir.file("quiet"), [&](const TCopyProgress&) {
        ++quietCalls;
        return PROGRESS_QUIET;
    }));
    EXPECT_EQ(quietCalls, 1);
}

TEST(FileUtils, CopyFileFailuresLeaveNoPartialFile)
{
    TempDir dir;
    const std::string source = dir.write("source", std::string(3 * 1024 * 1024, 's'));
    const std::string existing = dir.write("existing", "keep");
    fs::create_directory(dir.file("folder"));
    // mkfifo returns 0 on success; the pipe gives a source that is neither a regular file nor a
    // folder.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    bool cancelled = true;
    // This routine returns PROGRESS_CANCEL at the first report with bytes moved, so it cancels a
    // copy already under way.
    const auto stopAfterFirstChunk = [](const TCopyProgress& p) {
        return p.TotalBytesTransferred > 0 ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
    };
    struct Case {
        const char* what;
        std::string from, to;
        TCopyProgressRoutine progress;
        const bool* cancel;
        std::uint32_t flags;
        std::string leftAtTarget; // empty: nothing
    };
    // Where leftAtTarget is "keep", an existing target must survive the failed copy unchanged; in
    // every other case nothing may be left at the target.
    const Case cases[] = {
        {"cancel flag", source, dir.file("t1"), {}, &cancelled, 0, ""},
        {"routine cancels", source, dir.file("t2"), stopAfterFirstChunk, nullptr, 0, ""},
        {"routine stops", source, dir.file("t3"), [](const TCopyProgress&) { return PROGRESS_STOP; }, nullptr, 0, ""},
        {"must not exist", source, existing, {}, nullptr, COPY_FILE_FAIL_IF_EXISTS, "keep"},
        {"onto itself", existing, existing, {}, nullptr, 0, "keep"},
        {"source is a folder", dir.file("folder"), dir.file("t4"), {}, nullptr, 0, ""},
        {"source is a pipe", dir.file("pipe"), dir.file("t8"), {}, nullptr, 0, ""},
        {"missing source", dir.file("missing"), dir.file("t5"), {}, nullptr, 0, ""},
        {"missing target folder", source, dir.file("no/such/t6"), {}, nullptr, 0, ""},
        {"target is a folder", source, dir.file("folder"), {}, nullptr, 0, ""},
        {"empty source", "", dir.file("t7"), {}, nullptr, 0, ""},
        {"empty target", source, "", {}, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CopyFile(c.from, c.to, c.progress, c.cancel, c.flags)) << c.what;
        if (c.leftAtTarget.empty()) {
            // Checking for a regular file also catches an empty or partial file left behind.
            EXPECT_FALSE(fs::is_regular_file(c.to)) << c.what;
        } else {
            EXPECT_EQ(readFile(c.to), c.leftAtTarget) << c.what;
        }
    }
}

TEST(FileUtils, CopyDirectoryCopiesTheWholeTreeWithTreeProgress)
{
    Tree tree;
    const std::string target = tree.dir.file("copy of " + kOddName);
    std::uint64_t lastTotal = 0, lastDone = 0;
    ASSERT_TRUE(CopyDirectory(tree.root, target, [&](const TCopyProgress& p) {
        lastTotal = p.TotalFileSize;
        lastDone = p.TotalBytesTransferred;
        return PROGRESS_CANCEL; // ignored: only the cancel flag stops a tree copy
    }));
    // The progress totals cover the whole tree, 29 bytes, rather than each file alone.
    EXPECT_EQ(lastTotal, 29u);
    EXPECT_EQ(lastDone, 29u);
    EXPECT_EQ(readFile(target + "/.hidden/b.txt"), "bbbbb");
    EXPECT_EQ(readFile(target + "/sub/.d/e"), "eeeeeeeeeee");
    EXPECT_EQ(readFile(target + "/link-to-a"), "aaa");
    // The folder link is copied as a link, not as a copy of what it points to.
    EXPECT_TRUE(fs::is_symlink(target + "/sub/loop"));
    EXPECT_EQ(DirectorySize(target), DirectorySize(tree.root));
}

TEST(FileUtils, CopyDirectoryEdgeCases)
{
    Tree tree;
    fs::create_directory(tree.dir.file("empty"));
    // The target has a trailing slash and missing parent folders, which must be created.
    EXPECT_TRUE(CopyDirectory(tree.dir.file("empty"), tree.dir.file("made/deep/")));
    EXPECT_TRUE(DirectoryExists(tree.dir.file("made/deep")));

    EXPECT_FALSE(CopyDirectory(tree.dir.file("missing"), tree.dir.file("t1")));
    EXPECT_FALSE(fs::exists(tree.dir.file("t1")));
    // Copying a folder into itself or onto itself fails, and nothing is created inside the source.
    EXPECT_FALSE(CopyDirectory(tree.root, tree.root + "/sub/inner"));
    EXPECT_FALSE(fs::exists(tree.root + "/sub/inner"));
    EXPECT_FALSE(CopyDirectory(tree.root, tree.root));
    EXPECT_FALSE(CopyDirectory(tree.root + "/a.txt", tree.dir.file("t2")));
    // A target under a plain file cannot be made.
    EXPECT_FALSE(CopyDirectory(tree.root, tree.root + "/a.txt/x"));
    EXPECT_FALSE(CopyDirectory("", tree.dir.file("t3")));
    const bool cancel = true;
    // A cancel flag already set stops the tree copy, so it reports failure.
    EXPECT_FALSE(CopyDirectory(tree.root, tree.dir.file("t4"), {}, &cancel));
}

TEST(FileUtils, DeleteDirectory)
{
    {
        Tree tree;
        // With true, the root folder is kept and emptied; with false, below, the root itself is
        // removed.
        ASSERT_TRUE(DeleteDirectory(tree.root + "/", true));
        EXPECT_TRUE(DirectoryExists(tree.root));
        EXPECT_TRUE(IsDirectoryEmpty(tree.root));
    }
    {
        Tree tree;
        const std::string outside = tree.dir.write("outside/keep", "k");
        // The link to the outside folder must be removed as a link, so the file it leads to
        // survives.
        fs::create_directory_symlink(tree.dir.file("outside"), tree.root + "/sub/to-outside");
        ASSERT_TRUE(DeleteDirectory(tree.root, false));
        EXPECT_FALSE(fs::exists(tree.root));
        EXPECT_EQ(readFile(outside), "k");
    }
    TempDir dir;
    const std::string file = dir.write("file", "x");
    // A missing folder counts as deleted. An empty path, "/" and a plain file are refused, and the
    // file stays.
    EXPECT_TRUE(DeleteDirectory(dir.file("missing"), false));
    EXPECT_FALSE(DeleteDirectory("", false));
    EXPECT_FALSE(DeleteDirectory("", true));
    EXPECT_FALSE(DeleteDirectory("/", true));
    EXPECT_FALSE(DeleteDirectory(file, false));
    EXPECT_TRUE(fs::exists(file));
}

TEST(FileUtils, DeleteDirectoryReportsWhatItCannotList)
{
    // The superuser is not bound by permission bits, so the listing below would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    dir.write("locked/inner/file", "x");
    // The inner folder is made unreadable, so its contents cannot be listed and both deletions
    // must report failure.
    fs::permissions(dir.file("locked/inner"), fs::perms::none);
    EXPECT_FALSE(DeleteDirectory(dir.file("locked/inner"), true));
    EXPECT_FALSE(DeleteDirectory(dir.file("locked"), false));
    // Full access is restored so the file can be checked and TempDir can clean up.
    fs::permissions(dir.file("locked/inner"), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(dir.file("locked/inner/file")));
}

TEST(FileUtils, GenerateFileName)
{
    TempDir dir;
    dir.write("clip_001.flv", "");
    // A three-digit counter from 001 is appended after an underscore, skipping numbers already
    // taken; a dot inside the base name is kept as it is.
    EXPECT_EQ(GenerateFileName(dir.path(), "clip", ".flv"), dir.file("clip_002.flv"));
    EXPECT_EQ(GenerateFileName(dir.path() + "/", "clip.v2", ".flv"), dir.file("clip.v2_001.flv"));
    EXPECT_EQ(GenerateFileName(dir.path(), kOddName, ".flv"), dir.file(kOddName + "_001.flv"));
    for (int i = 1; i <= 99; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "full_%03d.x", i);
        dir.write(name, "");
    }
    // With 001 to 099 all taken, the result is empty.
    EXPECT_EQ(GenerateFileName(dir.path(), "full", ".x"), "");
}

TEST(FileUtils, CheckFileName)
{
    // An empty name and names with spaces, non-ASCII bytes or a leading dot are accepted, while
    // separators, a colon, wildcards, quotes, angle brackets and a pipe are rejected.
    for (const char* good : {"clip.flv", "", "with space", "\xc3\xa9t\xc3\xa9", ".hidden"})
        EXPECT_TRUE(CheckFileName(good)) << good;
    for (const char* bad : {"a\\b", "a/b", "c:", "*", "what?", "\"q\"", "<", ">", "a|b"})
        EXPECT_FALSE(CheckFileName(bad)) << bad;
}

TEST(FileUtils, ValidFileTime)
{
    // Of these values, only zero is invalid.
    EXPECT_FALSE(ValidFileTime(0));
    EXPECT_TRUE(ValidFileTime(1));
    EXPECT_TRUE(ValidFileTime(std::uint64_t{1} << 32));
}

TEST(FileUtils, MinimizeFileSize)
{
    // Sizes under 1024 print as whole bytes and those under 1 MiB as whole kb, truncated (1048575
    // gives 1023 kb). Mb and Gb show two decimals, also truncated: 1073741823 gives 1023.99 Mb,
    // not 1024.00. 10486 bytes is just over a hundredth of a MiB, so 7 of them show as .07.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {-5, "-5 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 kb"},
        {1048575, "1023 kb"},
        {1048576, "1.00 Mb"},
        {5 * 1048576 + 7 * 10486, "5.07 Mb"},
        {5 * 1048576 + 70 * 10486, "5.70 Mb"},
        {1073741823, "1023.99 Mb"},
        {1073741824, "1.00 Gb"},
        {std::int64_t{3} * 1073741824 + 1073741824 / 4, "3.25 Gb"},
    };
    for (const auto& [size, text] : cases)
        EXPECT_EQ(MinimizeFileSize(size), text) << size;
}

TEST(FileUtils, TemporaryFolderAndFiles)
{
    TempDir dir;
    {
        ScopedTmpDir tmp(dir.path());
        std::string folder;
        ASSERT_TRUE(GetTempPath(folder));
        // The folder comes back with a trailing slash.
        EXPECT_EQ(folder, dir.path() + "/");
        std::string first, second;
        ASSERT_TRUE(GetTempFileName(first));
        ASSERT_TRUE(GetTempFileName(second));
        EXPECT_NE(first, second);
        for (const std::string& name : {first, second}) {
            // Each name must begin with the folder and KZM, and the file must already exist and be
            // empty.
            EXPECT_EQ(name.rfind(dir.path() + "/KZM", 0), 0u) << name;
            EXPECT_EQ(FileSize(name), 0u);
            EXPECT_EQ(FileExists(name), feFile);
        }
    }
    // The inner scope has already restored TMPDIR. With TMPDIR now naming a missing folder, both
    // calls fail and leave the output unchanged.
    ScopedTmpDir missing(dir.file("missing"));
    std::string out = "unchanged";
    EXPECT_FALSE(GetTempPath(out));
    EXPECT_FALSE(GetTempFileName(out));
    EXPECT_EQ(out, "unchanged");
}
