// System.IO.File and Path, and System.DateTime, against .NET's documented
// behaviour: whole-file reads and writes, the exceptions for missing files
// and folders, moves with and without overwrite, path joining, and dates
// from their parts, their kinds, millisecond rounding and local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Nabrix/Corlib/DateTime.h"
#include "Platform/Nabrix/Corlib/IO.h"
#include "Tests/Support/TestTemporary.h"

namespace
{
using System::DateTime;
using System::DateTimeKind;
using System::IO::File;
using System::IO::Path;

// Hands over only a char pointer, so text would end at its first zero byte. That suits the paths
// used here; file contents go through Bytes, which keeps zeros.
System::String* S(const std::string& text)
{
    return nabrix::StringNewUtf8(text.c_str());
}

// Relies on StringToUtf8 putting a terminating 0 in out and counting it in the size. An empty
// string then leaves one element, and size() - 1 gives length 0.
std::string Utf8(System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data(), out.size() - 1); // without the terminating 0
}

// The class name of the managed exception the call raises, "" when none.
std::string FileRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        // The name is copied into the returned std::string while e still holds the exception.
        // Other exception types are not caught and fail the test.
        return e.Get()->klass->name;
    }
    return "";
}

// Copies by size, not up to a terminator, so zero bytes survive. Empty text gives an array of
// length 0, which is a different case from the null array in the failure table.
nabrix::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)text.size());
    for (size_t i = 0; i < text.size(); ++i)
        (*array)[(int32_t)i] = (uint8_t)text[i];
    return array;
}

std::string Text(nabrix::ArrayOf<uint8_t>* bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes->Items()), (size_t)bytes->Length());
}

// Gives each test its own new folder, so fixed names such as "to" or "missing" cannot meet files
// of another test.
class FileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer;
        // afterwards pattern holds the real folder name.
        std::string pattern = TestTemporaryPath("velmo-file-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
    }
    // Runs after failed assertions too, so the tests leave their files lying where they wrote
    // them.
    void TearDown() override { std::filesystem::remove_all(m_Folder); }
    // Only builds the text of a path and creates nothing. In("no/file") therefore names a file in
    // a folder that does not exist.
    std::string In(const char* name) const { return m_Folder + "/" + name; }

    std::string m_Folder;
};

TEST_F(FileTest, WholeFilesAreWrittenReadAndReplaced)
{
    const std::string path = In("a.bin");
    // The length 7 is needed: built from the literal alone, the string would stop at the zero and
    // hold just "one".
    File::WriteAllBytes(S(path), Bytes(std::string("one\0two", 7)));
    EXPECT_TRUE(File::Exists(S(path)));
    EXPECT_EQ(Text(File::ReadAllBytes(S(path))), std::string("one\0two", 7));
    // A shorter write truncates.
    File::WriteAllBytes(S(path), Bytes("x"));
    EXPECT_EQ(Text(File::ReadAllBytes(S(path))), "x");
    // Writing no bytes still leaves a file, and reading it returns an array of length 0, not null.
    File::WriteAllBytes(S(path), Bytes(""));
    EXPECT_EQ(File::ReadAllBytes(S(path))->Length(), 0);
}

// Null and empty paths answer false here, although ReadAllBytes raises for both. A folder answers
// false even though it is present on disk.
TEST_F(FileTest, ExistsIsFalseForNothingThatIsAFile)
{
    EXPECT_FALSE(File::Exists(nullptr));
    EXPECT_FALSE(File::Exists(S("")));
    EXPECT_FALSE(File::Exists(S(m_Folder)));
    EXPECT_FALSE(File::Exists(S(In("missing"))));
}

// A missing file and a missing parent folder raise different exceptions. The folder "no" is never
// created, so paths below it take the second case.
TEST_F(FileTest, FailuresRaiseDotNetsExceptions)
{
    const struct
    {
        const char* what;
        // Held as a function so that nothing runs while the table is built; the loop below makes
        // each call inside FileRaised.
        std::function<void()> call;
        // "" means the call must return normally, as Delete does for a file missing from an
        // existing folder.
        const char* exception;
    } cases[] = {
        {"read a missing file", [&] { File::ReadAllBytes(S(In("missing"))); }, "FileNotFoundException"},
        {"read in a missing folder", [&] { File::ReadAllBytes(S(In("no/file"))); },
         "DirectoryNotFoundException"},
        {"write into a missing folder", [&] { File::WriteAllBytes(S(In("no/file")), Bytes("x")); },
         "DirectoryNotFoundException"},
        {"write null bytes", [&] { File::WriteAllBytes(S(In("f")), nullptr); }, "ArgumentNullException"},
        {"read an empty path", [&] { File::ReadAllBytes(S("")); }, "ArgumentException"},
        {"read null", [&] { File::ReadAllBytes(nullptr); }, "ArgumentNullException"},
        {"delete a missing file", [&] { File::Delete(S(In("missing"))); }, ""},
        {"delete in a missing folder", [&] { File::Delete(S(In("no/file"))); }, "DirectoryNotFoundException"},
        {"move a missing file", [&] { File::Move(S(In("missing")), S(In("to"))); }, "FileNotFoundException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileRaised(c.call), c.exception) << c.what;
}

TEST_F(FileTest, MoveReplacesTheDestinationOnlyWhenAsked)
{
    File::WriteAllBytes(S(In("from")), Bytes("new"));
    File::WriteAllBytes(S(In("to")), Bytes("old"));
    // The refused move must leave both files alone: "to" still reads "old", and "from" must
    // survive for the overwriting move that follows.
    EXPECT_EQ(FileRaised([&] { File::Move(S(In("from")), S(In("to"))); }), "IOException");
    EXPECT_EQ(Text(File::ReadAllBytes(S(In("to")))), "old");

    File::Move(S(In("from")), S(In("to")), true);
    EXPECT_EQ(Text(File::ReadAllBytes(S(In("to")))), "new");
    EXPECT_FALSE(File::Exists(S(In("from"))));

    // Without the overwrite argument a move still succeeds when nothing has the destination's
    // name.
    File::Move(S(In("to")), S(In("fresh")));
    EXPECT_EQ(Text(File::ReadAllBytes(S(In("fresh")))), "new");
}

// A separator is added only where the first path lacks one, a second path starting with "/"
// replaces the first, and an empty part gives the other part unchanged.
TEST(PathTest, CombineJoinsWithOneSeparatorAndKeepsARootedSecondPath)
{
    const struct
    {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "/b"},
        {"", "b", "b"},    {"a", "", "a"},     {"/x/y", "f.rvd", "/x/y/f.rvd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(Path::Combine(S(c.a), S(c.b))), c.joined) << c.a << " + " << c.b;
    EXPECT_EQ(FileRaised([] { Path::Combine(nullptr, S("b")); }), "ArgumentNullException");
    EXPECT_EQ(FileRaised([] { Path::Combine(S("a"), nullptr); }), "ArgumentNullException");
}

TEST(DateTimeTest, PartsTicksAndKindsRoundTrip)
{
    DateTime origin = DateTime::New(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    // Ticks are 100 ns steps from the start of year 1: 719162 days of 864000000000 ticks each.
    EXPECT_EQ(origin.get_Ticks(), 621355968000000000LL);
    EXPECT_EQ(origin.get_Kind(), DateTimeKind::Utc);

    const struct
    {
        // The rows take in the first and last representable years, a leap day, and a moment before
        // 1970.
        int y, mo, d, h, mi, s;
    } dates[] = {{1, 1, 1, 0, 0, 0},
                 {2015, 3, 4, 5, 6, 7},
                 {2016, 2, 29, 23, 59, 59},
                 {1969, 12, 31, 12, 0, 1},
                 {9999, 12, 31, 23, 59, 59}};
    for (const auto& t : dates)
    {
        // Local only labels the date here: the parts must read back as given, with no zone offset
        // applied.
        DateTime date = DateTime::New(t.y, t.mo, t.d, t.h, t.mi, t.s, DateTimeKind::Local);
        EXPECT_EQ(date.get_Year(), t.y);
        EXPECT_EQ(date.get_Month(), t.mo);
        EXPECT_EQ(date.get_Day(), t.d);
        EXPECT_EQ(date.get_Hour(), t.h);
        EXPECT_EQ(date.get_Minute(), t.mi);
        EXPECT_EQ(date.get_Second(), t.s);
        EXPECT_EQ(date.get_Kind(), DateTimeKind::Local);
    }
    // Parts that name no moment.
    EXPECT_EQ(FileRaised([] { DateTime::New(2015, 2, 29, 0, 0, 0, DateTimeKind::Utc); }),
              "ArgumentOutOfRangeException");
    EXPECT_EQ(FileRaised([] { DateTime::New(2015, 13, 1, 0, 0, 0, DateTimeKind::Utc); }),
              "ArgumentOutOfRangeException");
    // Hours run from 0 to 23, so 24 is refused and not carried into the next day.
    EXPECT_EQ(FileRaised([] { DateTime::New(2015, 1, 1, 24, 0, 0, DateTimeKind::Utc); }),
              "ArgumentOutOfRangeException");
    EXPECT_EQ(FileRaised([] { DateTime::New(0, 1, 1, 0, 0, 0, DateTimeKind::Utc); }),
              "ArgumentOutOfRangeException");
}

// A millisecond is 10000 ticks. 0.0004 s is 0.4 ms and rounds to 0, while 0.0005 s is 0.5 ms and
// rounds to 1 ms. The negative tie goes to -1 ms, away from zero.
TEST(DateTimeTest, AddSecondsRoundsToTheNearestMillisecond)
{
    DateTime start = DateTime::New(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    const struct
    {
        double seconds;
        int64_t ticks;
    } cases[] = {{0.0004, 0}, {0.0005, 10000}, {-0.0005, -10000}, {1.5, 15000000}, {86400, 864000000000LL}};
    for (const auto& c : cases)
    {
        DateTime later = start.AddSeconds(c.seconds);
        EXPECT_EQ(later.get_Ticks() - start.get_Ticks(), c.ticks) << c.seconds;
        EXPECT_EQ(later.get_Kind(), DateTimeKind::Utc);
    }
    EXPECT_EQ(FileRaised([&] { start.AddSeconds(1e300); }), "ArgumentOutOfRangeException");
}

// Each refusal names what was out of range: a parameter by its name in the
// runtime's own sentence, parts of a date by the sentence for them.
TEST(DateTimeTest, EachRefusalNamesWhatWasOutOfRange)
{
    const DateTime last = DateTime::New(DateTime::kMaxTicks, DateTimeKind::Utc);
    const DateTime start = DateTime::New(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    const std::string parameter =
        "Specified argument was out of the range of valid values.\nParameter name: ";
    const struct
    {
        const char* what;
        // start and last are const, so the calls using them work on a temporary copy.
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"ticks below 0", [] { DateTime::New(-1, DateTimeKind::Utc); }, parameter + "ticks"},
        {"ticks past the last", [] { DateTime::New(DateTime::kMaxTicks + 1, DateTimeKind::Utc); },
         parameter + "ticks"},
        {"seconds past any date", [=] { DateTime(start).AddSeconds(1e300); }, parameter + "value"},
        {"a second past the last", [=] { DateTime(last).AddSeconds(1); }, parameter + "value"},
        {"a second before the first", [] { DateTime::New(0, DateTimeKind::Utc).AddSeconds(-1); },
         parameter + "value"},
        {"a thirteenth month", [] { DateTime::New(2015, 13, 1, 0, 0, 0, DateTimeKind::Utc); },
         "Year, Month, and Day parameters describe an un-representable DateTime."},
        {"a sixty-first minute", [] { DateTime::New(2015, 1, 1, 0, 61, 0, DateTimeKind::Utc); },
         "Hour, Minute, and Second parameters describe an un-representable DateTime."},
        {"a kind it has not", [] { DateTime::New(0, DateTimeKind(5)); }, "Invalid DateTimeKind value."},
    };
    for (const auto& c : cases)
    {
        // Stays in place when the call raises nothing, so that case fails with a readable text.
        std::string message = "nothing raised";
        try
        {
            c.call();
        }
        catch (const nabrix::ManagedException& e)
        {
            std::vector<char> text;
            nabrix::StringToUtf8(static_cast<System::Exception*>(e.Get())->get_Message(), text);
            message = text.data();
        }
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST(DateTimeTest, ToLocalTimeMovesUtcByTheZonesOffsetAndKeepsLocalAsItIs)
{
    const char* previous = std::getenv("TZ");
    // Copied because setenv may invalidate what getenv returned. After that, previous serves only
    // to tell an unset TZ from an empty one.
    const std::string saved = previous ? previous : "";
    // POSIX gives the offset as what is added to local time to reach UTC, hence the minus sign for
    // a zone ahead of it.
    setenv("TZ", "XST-9", 1); // nine hours ahead of UTC
    tzset();
    DateTime utc = DateTime::New(2015, 3, 4, 23, 30, 0, DateTimeKind::Utc);
    DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.get_Kind(), DateTimeKind::Local);
    // 23:30 on the 4th plus nine hours is 08:30 on the 5th, so the day must carry over.
    EXPECT_EQ(local.get_Day(), 5);
    EXPECT_EQ(local.get_Hour(), 8);
    EXPECT_EQ(local.ToLocalTime().get_Ticks(), local.get_Ticks());
    // Now and UtcNow differ by the same offset (to the second they were read in).
    const int64_t difference = DateTime::get_Now().get_Ticks() - DateTime::get_UtcNow().get_Ticks();
    // The two clocks are read one after the other, so the difference is near 32400 seconds, not
    // exact.
    EXPECT_NEAR((double)difference / DateTime::kTicksPerSecond, 9 * 3600, 1.0);
    // TZ belongs to the whole process and must be put back for later tests. The checks above are
    // EXPECT, not ASSERT, so a failure still gets here.
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
} // namespace
