// The user defaults' file: every kind of value written and read back by a new
// instance, a write cut short before the rename, and damaged files.
#include "Platform/Foundation/NSUserDefaults.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
class UserDefaultsFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs a mutable string; the
        // fields are set only once the folder exists.
        std::string folder = TestTemporaryPath("velmo-defaults-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        m_Path = m_Folder + "/prefs";
    }
    void TearDown() override
    {
        // rmdir takes only an empty folder, so the files go first. A test that creates anything
        // else in the folder must remove it itself.
        std::remove(m_Path.c_str());
        std::remove((m_Path + ".tmp").c_str());
        rmdir(m_Folder.c_str());
    }

    static std::string Read(const std::string& path)
    {
        // A file that cannot be opened gives an empty string, just as an empty file does.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is closed at the end of this statement, so a reader opened next
        // sees the whole content.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string m_Folder;
    std::string m_Path;
};

NSUserDefaultsValue Number(char code, int64_t integer)
{
    NSUserDefaultsValue v;
    v.objCType = code;
    v.integer = integer;
    return v;
}

NSUserDefaultsValue Real(char code, double real)
{
    NSUserDefaultsValue v;
    v.objCType = code;
    v.real = real;
    return v;
}

NSUserDefaultsValue Text(const std::string& text)
{
    NSUserDefaultsValue v;
    v.kind = NSUserDefaultsValue::kString;
    v.text = text;
    return v;
}

TEST_F(UserDefaultsFile, EveryKindOfValueComesBackFromTheFileWithItsTypeCode)
{
    // Values at the edges of their types. 4000000000 is above the signed 32-bit maximum of
    // 2147483647, and 'Q' with -1 carries the bit pattern of the largest unsigned 64-bit number.
    // The string with a nul needs its explicit length of 3, or it would end after "a". The last
    // entry shows that an empty key is allowed.
    const std::map<std::string, NSUserDefaultsValue> values = {
        {"int", Number('q', -5)},
        {"int max", Number('q', std::numeric_limits<int64_t>::max())},
        {"unsigned long long", Number('Q', -1)},
        {"char", Number('c', -128)},
        {"unsigned int", Number('I', 4000000000)},
        {"float", Real('f', 0.1f)},
        {"negative zero", Real('d', -0.0)},
        {"infinity", Real('d', std::numeric_limits<double>::infinity())},
        {"string", Text("h\xC3\xA9llo")},
        {"empty string", Text("")},
        {"with nul", Text(std::string("a\0b", 3))},
        {"", Number('i', 7)},
    };
    {
        // The writer goes out of scope before the second instance is made, so what that one
        // returns has come from the file.
        NSUserDefaults defaults(m_Path);
        for (const auto& [key, value] : values)
            ASSERT_TRUE(defaults.setObject(value, key)) << key;
        ASSERT_TRUE(defaults.synchronize());
    }
    NSUserDefaults again(m_Path);
    EXPECT_EQ(again.takeLoadError(), "");
    EXPECT_EQ(again.dictionaryRepresentation(), values);
}

TEST_F(UserDefaultsFile, SettersKeepTheirTypeCodesAndALaterValueReplacesAnEarlierOne)
{
    NSUserDefaults defaults(m_Path);
    defaults.setInteger(3, "k");
    defaults.setFloat(0.5f, "f");
    defaults.setDouble(0.25, "d");
    defaults.setString("x", "s");
    NSUserDefaultsValue v;
    ASSERT_TRUE(defaults.objectForKey("k", v));
    EXPECT_EQ(v, Number('q', 3));
    ASSERT_TRUE(defaults.objectForKey("f", v));
    EXPECT_EQ(v, Real('f', 0.5));
    ASSERT_TRUE(defaults.objectForKey("d", v));
    EXPECT_EQ(v, Real('d', 0.25));
    // "k" held an integer until here; the new value replaces its kind as well as its content.
    defaults.setString("y", "k");
    ASSERT_TRUE(defaults.objectForKey("k", v));
    EXPECT_EQ(v, Text("y"));
    defaults.removeObjectForKey("k");
    EXPECT_FALSE(defaults.objectForKey("k", v));
    // Not a number's type code: refused, nothing stored.
    EXPECT_FALSE(defaults.setObject(Number('x', 1), "bad"));
    EXPECT_FALSE(defaults.objectForKey("bad", v));
}

TEST_F(UserDefaultsFile, OnlyChangesAreWrittenAndAMissingFileIsNoError)
{
    NSUserDefaults defaults(m_Path);
    EXPECT_EQ(defaults.takeLoadError(), "");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_NE(access(m_Path.c_str(), F_OK), 0) << "nothing changed, nothing written";
    defaults.setInteger(1, "a");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(access(m_Path.c_str(), F_OK), 0);
    EXPECT_NE(access((m_Path + ".tmp").c_str(), F_OK), 0) << "the temporary file was renamed";
}

TEST_F(UserDefaultsFile, AFailedWriteReportsWhyAndKeepsTheValuesToWriteLater)
{
    // The parent folder does not exist, so the temporary file cannot be created, and the error
    // names that file, not the final path.
    NSUserDefaults defaults(m_Folder + "/missing folder/prefs");
    defaults.setInteger(1, "a");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_NE(defaults.lastWriteError().find("missing folder/prefs.tmp"), std::string::npos)
        << defaults.lastWriteError();
    ASSERT_EQ(mkdir((m_Folder + "/missing folder").c_str(), 0755), 0);
    // No setter runs between the two calls: the failed write must have left the change pending for
    // this one to store "a".
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.lastWriteError(), "");
    NSUserDefaultsValue v;
    EXPECT_TRUE(NSUserDefaults(m_Folder + "/missing folder/prefs").objectForKey("a", v));
    std::remove((m_Folder + "/missing folder/prefs").c_str());
    rmdir((m_Folder + "/missing folder").c_str());
}

// The process ends where a crash between the write and the rename would end it.
void EndTheProcess(const std::string&)
{
    // _Exit runs no destructors or exit handlers, so nothing can finish the write on the way out.
    std::_Exit(0);
}

TEST_F(UserDefaultsFile, ACrashBetweenWriteAndRenameKeepsTheOldFile)
{
    // Forked where it stands: the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    {
        NSUserDefaults defaults(m_Path);
        defaults.setInteger(1, "level");
        ASSERT_TRUE(defaults.synchronize());
    }
    const std::string before = Read(m_Path);
    // The statement runs in a forked child, so the hook is never set in the parent. Status 0 comes
    // only from the hook; if synchronize returned without calling it, the child would end with 1
    // and the test would fail.
    EXPECT_EXIT(
        {
            NSUserDefaults defaults(m_Path);
            defaults.setInteger(2, "level");
            defaults.setString("new", "added");
            NSUserDefaults::setBeforeReplaceHookForTesting(&EndTheProcess);
            defaults.synchronize();
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Read(m_Path), before);
    // The crash left the complete temporary file; it is not read, and the
    // next write replaces it.
    EXPECT_EQ(access((m_Path + ".tmp").c_str(), F_OK), 0);
    NSUserDefaults after(m_Path);
    EXPECT_EQ(after.takeLoadError(), "");
    EXPECT_EQ(after.dictionaryRepresentation(),
              (std::map<std::string, NSUserDefaultsValue>{{"level", Number('q', 1)}}));
    after.setInteger(3, "level");
    EXPECT_TRUE(after.synchronize());
    EXPECT_NE(access((m_Path + ".tmp").c_str(), F_OK), 0);
}

// A good file's bytes with one value of each kind.
std::string GoodFile()
{
    // One-byte keys and a fixed set of values keep the byte offsets used by the damage cases
    // constant.
    return NSUserDefaults::Encode({{"a", Number('i', 1)}, {"b", Text("two")}, {"c", Real('f', 3.0)}});
}

void PutU32At(std::string& bytes, size_t at, uint32_t v)
{
    // Lowest byte first: 4 is stored as 04 00 00 00. The range is not checked, so at + 4 must not
    // exceed the size.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Recomputes the checksum, so the damage is found by the check it aims at.
std::string WithChecksum(std::string bytes)
{
    // The last four bytes hold the CRC of what precedes them, so they are left out of the sum. The
    // input must have at least four bytes, or the subtraction wraps around.
    const uint32_t crc =
        static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                    static_cast<uInt>(bytes.size() - 4)));
    PutU32At(bytes, bytes.size() - 4, crc);
    return bytes;
}

// The reason is a fragment that the load error must contain, not the whole message.
struct DamageCase
{
    const char* name;
    std::function<std::string()> bytes;
    const char* reason;
};

TEST_F(UserDefaultsFile, ADamagedFileReadsAsEmptyWithItsReason)
{
    // Offsets in GoodFile(): header 12 bytes, then "a": key length at 12,
    // key at 16, type code at 17, number at 18..25; "b" starts at 26.
    const DamageCase cases[] = {
        {"empty", [] { return std::string(); }, "the file is empty"},
        {"shorter than a header", [] { return GoodFile().substr(0, 10); }, "shorter than its header"},
        {"another format", [] { return WithChecksum("<?xml version" + GoodFile().substr(13)); },
         "not a preferences file"},
        {"a flipped bit",
         []
         {
             // Byte 20 lies inside the number of "a", so the layout stays valid and only the
             // checksum, left as it was, gives the change away.
             auto b = GoodFile();
             b[20] ^= 0x10;
             return b;
         },
         "checksum"},
        {"cut short",
         []
         {
             // Drops the checksum and three bytes before it, so the last four bytes left are data
             // and do not match.
             auto b = GoodFile();
             return b.substr(0, b.size() - 7);
         },
         "checksum"},
        {"a later format",
         []
         {
             auto b = GoodFile();
             PutU32At(b, 4, 2);
             return WithChecksum(b);
         },
         "format version 2"},
        {"a huge value count",
         []
         {
             auto b = GoodFile();
             // This count is refused as too large for the file, whereas the 4 in the next case
             // passes that check and fails when a fourth value is read.
             PutU32At(b, 8, 0xFFFFFFFF);
             return WithChecksum(b);
         },
         "more values than it holds"},
        {"a count above the values",
         []
         {
             auto b = GoodFile();
             PutU32At(b, 8, 4);
             return WithChecksum(b);
         },
         "is cut short"},
        {"a key longer than the file",
         []
         {
             auto b = GoodFile();
             // Claims a key of 2147483647 bytes for the first value, which the reason numbers from
             // 0.
             PutU32At(b, 12, 0x7FFFFFFF);
             return WithChecksum(b);
         },
         "value 0 is cut short"},
        {"an unknown type code",
         []
         {
             auto b = GoodFile();
             b[17] = 'z';
             return WithChecksum(b);
         },
         "unknown type code"},
        {"a repeated key",
         []
         {
             auto b = GoodFile();
             // "b" starts at 26 with a four-byte key length, so its key is at 30; both keys are
             // now "a".
             b[27 + 3] = 'a';
             return WithChecksum(b);
         },
         "repeats a key"},
        {"bytes after the values",
         []
         {
             auto b = GoodFile();
             // Inserted before the checksum, which must remain the last four bytes.
             b.insert(b.size() - 4, "x");
             return WithChecksum(b);
         },
         "bytes after"},
        {"a count below the values",
         []
         {
             auto b = GoodFile();
             // With a count of 2, the bytes of "c" are left over after the values.
             PutU32At(b, 8, 2);
             return WithChecksum(b);
         },
         "bytes after"},
    };
    {
        // The undamaged file has to decode first; otherwise the refusals below could come from
        // GoodFile itself and not from the damage.
        std::map<std::string, NSUserDefaultsValue> values;
        std::string error;
        const std::string good = GoodFile();
        ASSERT_TRUE(NSUserDefaults::Decode(good.data(), good.size(), values, error)) << error;
        ASSERT_EQ(values.size(), 3u);
    }
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write(m_Path, c.bytes());
        NSUserDefaults defaults(m_Path);
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        const std::string error = defaults.takeLoadError();
        EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Taking the error clears it, so a second call returns an empty string.
        EXPECT_EQ(defaults.takeLoadError(), "") << "reported once";
    }
}
} // namespace

namespace
{
// Inputs with which the preferences fuzz target found a fault: each is
// refused whole, with a reason, and gives no values.
TEST(UserDefaultsFuzzRegression, FoundInputsAreRefusedWithoutPartialValues)
{
    const std::string folder = std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Fuzz/PlayerPrefs/";
    for (const char* name : {"partial-values-before-damage.prefs"})
    {
        SCOPED_TRACE(name);
        std::ifstream in(folder + name, std::ios::binary);
        // A missing fixture would yield no bytes, and their refusal could pass for the expected
        // one.
        ASSERT_TRUE(in) << folder + name;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::map<std::string, NSUserDefaultsValue> values;
        std::string error;
        EXPECT_FALSE(NSUserDefaults::Decode(bytes.data(), bytes.size(), values, error));
        EXPECT_NE(error, "");
        // Decode fills the caller's map, so values read before the damage must not remain in it
        // after a refusal.
        EXPECT_TRUE(values.empty()) << values.size() << " values read before the damage were kept";
    }
}
} // namespace
