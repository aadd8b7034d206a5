/*
 * Checks the path and string helpers with tables of inputs and expected results. Paths are treated
 * purely as text with forward slashes, so the cases need no files on disk. SCOPED_TRACE names the
 * current input in a failure message, since the assertions run in loops.
 */
#include "Runtime/Core/PathUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct TwoTextCase
{
    const char* a;
    const char* b;
    const char* expected;
};

struct OneTextCase
{
    const char* path;
    const char* expected;
};
} // namespace

TEST(PathUtilities, JoinPathKeepsExactlyOneSlash)
{
    // Slashes are adjusted at the seam only: "a/" and "/b" lose one of their two, while "a//"
    // keeps its own pair. If one side is empty the other is returned unchanged, with no slash
    // added.
    const TwoTextCase cases[] = {
        {"a/", "/b", "a/b"},  {"a", "b", "a/b"},
        {"", "b", "b"},       {"a", "", "a"},
        {"a/", "b", "a/b"},   {"a", "/b", "a/b"},
        {"", "", ""},         {"/", "/x", "/x"},
        {"a//", "b", "a//b"}, {"/root", "c/d", "/root/c/d"},
    };
    for (const TwoTextCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " + " + c.b);
        EXPECT_EQ(JoinPath(c.a, c.b), c.expected);
    }
}

TEST(PathUtilities, AppendExtension)
{
    EXPECT_EQ(AppendExtension("a/b", "txt"), "a/b.txt");
    // An empty extension adds no trailing dot either.
    EXPECT_EQ(AppendExtension("a/b", ""), "a/b");
}

TEST(PathUtilities, ExtensionHelpers)
{
    // The extension is what follows the last dot of the last component, so the dot in "a.b/c" does
    // not count. A leading dot does: ".profile" has the extension "profile".
    const OneTextCase extensions[] = {
        {"x.tar.gz", "gz"}, {"a.b/c", ""}, {".profile", "profile"}, {"noext", ""},
        {"dir/file.", ""},  {"", ""},      {"a/b.png", "png"},
    };
    for (const OneTextCase& c : extensions)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileExtension(c.path), c.expected);
    }
    // One extension is removed at a time, so "x.tar.gz" keeps ".tar".
    const OneTextCase stripped[] = {
        {"a.b/c", "a.b/c"}, {"a/b.c", "a/b"}, {"x.tar.gz", "x.tar"}, {"noext", "noext"}, {"", ""},
    };
    for (const OneTextCase& c : stripped)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(StripFileExtension(c.path), c.expected);
    }
}

TEST(PathUtilities, LastComponentHelpers)
{
    const OneTextCase last[] = {{"a/", ""}, {"a/b", "b"}, {"abc", "abc"}, {"/x/y/z.txt", "z.txt"}, {"", ""}};
    for (const OneTextCase& c : last)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetLastPathComponent(c.path), c.expected);
    }
    // The cut is made at the last slash, which is dropped too: "/x" leaves an empty string and
    // "a/" leaves "a". Without a slash nothing remains.
    const OneTextCase parent[] = {{"abc", ""}, {"a/b", "a"}, {"/x/y/z", "/x/y"}, {"/x", ""}, {"a/", "a"}};
    for (const OneTextCase& c : parent)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DeleteLastPathComponent(c.path), c.expected);
    }
}

TEST(PathUtilities, SplitStringLeavesOutEmptyPieces)
{
    // The second argument is the number of characters to read. The doubled and the trailing comma
    // yield no empty strings.
    EXPECT_EQ(SplitString("a,,b,", 5, ','), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitString(",one,two", 8, ','), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(SplitString("one,two", 5, ','),
              (std::vector<std::string>{"one", "t"}));                          // first length chars only
    EXPECT_EQ(SplitString("abc", 100, ','), (std::vector<std::string>{"abc"})); // length past the end
    EXPECT_TRUE(SplitString(",,,", 3, ',').empty());
    EXPECT_TRUE(SplitString("", 0, ',').empty());
}

TEST(PathUtilities, IgnoredFileNames)
{
    struct Case
    {
        const char* name;
        bool ignored;
    };
    // Ignored are the whole name "cvs" and the ending ".tmp", both in any letter case, a trailing
    // "~", a leading dot, and the empty name. The false cases come close: "cvsroot" is longer,
    // "tmp" has no dot, and "a~b" has its tilde in the middle.
    const Case cases[] = {
        {"CVS", true},      {"cvs", true},     {"Cvs", true},       {"notes.TMP", true}, {"x.tmp", true},
        {".tmp", true},     {"backup~", true}, {".git", true},      {"", true},          {"a.tmpx", false},
        {"cvsroot", false}, {"tmp", false},    {"file.txt", false}, {"a~b", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsIgnoredFileName(c.name), c.ignored);
    }
}
