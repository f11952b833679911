/*
 * Checks the path helpers against a table of paths and the trailing-slash helper against three
 * inputs.
 */
#include "platform/win/PathNames.h"

#include <gtest/gtest.h>

TEST(PathNamesTest, SplitsAPathIntoItsFolderAndName)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* containing;
    };
    // Edge rows: a trailing slash leaves an empty name, and a bare name or an empty path gives an
    // empty folder but "." as its containing folder.
    for (const Case& c : {Case{"/home/a/clip.avi", "/home/a/", "clip.avi", "/home/a"},
                          Case{"a/b", "a/", "b", "a"}, Case{"clip.avi", "", "clip.avi", "."},
                          Case{"/clip.avi", "/", "clip.avi", "/"}, Case{"a/b/", "a/b/", "", "a/b"},
                          Case{"", "", "", "."}}) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
        EXPECT_EQ(ContainingFolder(c.path), c.containing) << c.path;
    }
}

TEST(PathNamesTest, WithTrailingSlashAddsOneSlashOnly)
{
    EXPECT_EQ(WithTrailingSlash(""), "");
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}
