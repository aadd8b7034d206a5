// The URL loading stand-in's readers of outside text: URLs and response heads.
#include "Platform/Foundation/NSHTTPResponseHead.h"
#include "Platform/Foundation/NSURL.h"
#include "Tests/Support/HTTPResponseHeadFuzzing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
TEST(URLLoading, URLsAreSplitIntoTheirPartsOrRefused)
{
    // The user, password and fragment of the first URL must not leak into the compared parts.
    // Brackets stay in an IPv6 host, so its inner colons are not taken for a port separator. 99999
    // is refused because a port ends at 65535, and "8x" because it is not wholly digits.
    const struct
    {
        const char* text;
        bool valid;
        const char* host;
        int port;
        const char* path;
        const char* query;
    } cases[] = {
        {"http://u:p@example.test:8080/a/b?x=1#f", true, "example.test", 8080, "/a/b", "x=1"},
        {"https://[::1]:443/", true, "[::1]", 443, "/", ""},
        {"file:///tmp/a.txt", true, "", -1, "/tmp/a.txt", ""},
        {"http://host:/p", true, "host", -1, "/p", ""},
        {"no scheme", false, "", -1, "", ""},
        {"http://host:99999/", false, "", -1, "", ""},
        {"http://host:8x/", false, "", -1, "", ""},
        {"http://[::1/", false, "", -1, "", ""},
        // Found by the fuzzer: a colon left in the host by an empty port.
        {"x://a:b:/c", false, "", -1, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        NSURL url;
        ASSERT_EQ(NSURL::Parse(c.text, &url), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(url.host(), c.host);
        EXPECT_EQ(url.port(), c.port);
        EXPECT_EQ(url.path(), c.path);
        EXPECT_EQ(url.query(), c.query);
    }
}

TEST(URLLoading, ResponseHeadsAreReadLineByLine)
{
    const struct
    {
        const char* name;
        std::vector<std::string> lines;
        int status;
        NSHTTPHeaderFields fields;
        // -1 means the length is unknown: no Content-Length, a negative one, or one above the
        // int64_t maximum of 9223372036854775807. An encoded body also gives -1, because its
        // Content-Length of 5 counts the gzip bytes and not the decoded ones.
        int64_t expectedLength;
    } cases[] = {
        {"plain",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 12\r\n", "\r\n"},
         200,
         {{"Content-Length", "12"}},
         12},
        {"interim first",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n", "X:  a \r\n", "\r\n"},
         404,
         {{"X", "a"}},
         -1},
        {"repeats and continuations",
         {"HTTP/1.0 200\r\n", "Set-Cookie: a\r\n", "set-cookie: b\r\n", "X-Long: one\r\n", "\t two\r\n",
          "junk line\r\n", ": no name\r\n", "\r\n"},
         200,
         {{"Set-Cookie", "a, b"}, {"X-Long", "one two"}},
         -1},
        {"encoded body",
         {"HTTP/1.1 200 OK\r\n", "Content-Encoding: gzip\r\n", "Content-Length: 5\r\n", "\r\n"},
         200,
         {{"Content-Encoding", "gzip"}, {"Content-Length", "5"}},
         -1},
        {"bad lengths",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: -5\r\n", "\r\n"},
         200,
         {{"Content-Length", "-5"}},
         -1},
        {"huge length",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 9999999999999999999\r\n", "\r\n"},
         200,
         {{"Content-Length", "9999999999999999999"}},
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NSHTTPResponseHead head;
        // Overwritten by each line, so after the loop it holds the answer for the final blank
        // line. In "interim first" the same head goes on past the blank line of the 100 response
        // and ends with the status and fields of the 404.
        bool ended = false;
        for (const std::string& line : c.lines)
            ended = head.ReadLine(line.data(), line.size());
        EXPECT_TRUE(ended);
        EXPECT_EQ(head.status(), c.status);
        EXPECT_EQ(head.fields(), c.fields);
        EXPECT_EQ(head.expectedContentLength(), c.expectedLength);
    }
    // Without a status line a field is not stored, and a blank line does not end the head.
    NSHTTPResponseHead noStatus;
    EXPECT_FALSE(noStatus.ReadLine("X: 1\r\n", 6));
    EXPECT_FALSE(noStatus.ReadLine("\r\n", 2));
    EXPECT_TRUE(noStatus.fields().empty());
}

TEST(URLLoading, FuzzInputsAndSeedsReplayCleanly)
{
    int replayed = 0;
    for (const char* folder :
         {"/Tests/Fixtures/Fuzz/HTTPResponseHead", "/Tests/Fuzz/corpus/HTTPResponseHead"})
    {
        // The iterator throws if a folder is missing, which fails the test instead of skipping
        // that folder.
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) + folder))
        {
            std::ifstream file(entry.path(), std::ios::binary);
            // The extra parentheses keep this from being parsed as a function declaration.
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            FuzzHTTPResponseHead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 1);
}
} // namespace
