// Storage in the documents folder and the AES layer over it: names to
// paths, saves that replace a file in one step, loads of missing and
// unreadable files, removal, and encryption round trips with the damaged
// bodies a reader meets.
#include "Game/ZN/ZNSecurity.h"
#include "Game/ZN/ZNStorage.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace StorageTests
{

namespace
{
using namespace GameTests;
using ZN::ZNSecurity;
using ZN::ZNStorage;

using StorageTest = GameStorageTest;

TEST_F(StorageTest, NamesLiveInTheDocumentsFolder)
{
    EXPECT_EQ(Utf8(ZNStorage::GetPath(S("RVUserData.rvd"))), Documents() + "/RVUserData.rvd");
    // The documents folder is the persistent data path's last component
    // replaced by "Documents" (here it already is that folder).
    setenv("VELMO_USER_DATA", (m_Folder + "/other").c_str(), 1);
    EXPECT_EQ(Utf8(ZNStorage::GetPath(S("f"))), m_Folder + "/other/Documents/f");
}

TEST_F(StorageTest, SavesLoadsAndRemovals)
{
    EXPECT_FALSE(ZNStorage::IsExist(S("a.rvd")));
    EXPECT_EQ(ZNStorage::LoadToBytes(S("a.rvd")), nullptr);
    EXPECT_EQ(ZNStorage::LoadToString(S("a.rvd")), nullptr);

    LogCapture log;
    ASSERT_TRUE(ZNStorage::SaveFromBytes(Bytes(std::string("\x01\x00\x02", 3)), S("a.rvd")));
    EXPECT_TRUE(log.Contains("ZNStorage.SaveFromByte : " + Stored("a.rvd"))) << log.Text();
    EXPECT_EQ(Text(ZNStorage::LoadToBytes(S("a.rvd"))), std::string("\x01\x00\x02", 3));

    ASSERT_TRUE(ZNStorage::SaveFromString(S("h\xC3\xA9llo"), S("a.rvd")));
    EXPECT_EQ(ReadFile(Stored("a.rvd")), "h\xC3\xA9llo"); // UTF-8 without a byte-order mark
    EXPECT_EQ(Utf8(ZNStorage::LoadToString(S("a.rvd"))), "h\xC3\xA9llo");
    // A byte-order mark is recognised and dropped.
    WriteFile(Stored("bom.rvd"), "\xEF\xBB\xBFtext");
    EXPECT_EQ(Utf8(ZNStorage::LoadToString(S("bom.rvd"))), "text");

    log.Clear();
    EXPECT_TRUE(ZNStorage::Remove(S("a.rvd")));
    EXPECT_FALSE(ZNStorage::IsExist(S("a.rvd")));
    EXPECT_FALSE(ZNStorage::Remove(S("a.rvd")));
    EXPECT_TRUE(log.Contains("ZNStorage.Remove : OK >> " + Stored("a.rvd")));
    EXPECT_TRUE(log.Contains("ZNStorage.Remove : Failed >> " + Stored("a.rvd")));
    // No temporary file stays behind.
    EXPECT_FALSE(std::filesystem::exists(Stored("a.rvd.tmp")));
}

TEST_F(StorageTest, ASaveThatCannotBeWrittenFailsWithOneErrorAndKeepsNothingHalfWritten)
{
    // The documents folder is a file: nothing can be written under it.
    std::filesystem::create_directories(m_Folder + "/user");
    WriteFile(Documents(), "in the way");
    LogCapture log;
    EXPECT_FALSE(ZNStorage::SaveFromBytes(Bytes("x"), S("a.rvd")));
    int errors = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        errors += entry.level == kConsoleLevelError;
    EXPECT_EQ(errors, 1) << log.Text();
    EXPECT_FALSE(ZNStorage::SaveFromString(S("x"), S("a.rvd")));
}

TEST_F(StorageTest, AWriteInterruptedBeforeTheRenameLeavesThePreviousFile)
{
    ASSERT_TRUE(ZNStorage::SaveFromString(S("previous"), S("RVUserData.rvd")));
    // What a save that stopped after writing its temporary file leaves.
    WriteFile(Stored("RVUserData.rvd.tmp"), "half of the ne");
    EXPECT_EQ(Utf8(ZNStorage::LoadToString(S("RVUserData.rvd"))), "previous");
    // The next save goes through and replaces the leftover.
    ASSERT_TRUE(ZNStorage::SaveFromString(S("next"), S("RVUserData.rvd")));
    EXPECT_EQ(Utf8(ZNStorage::LoadToString(S("RVUserData.rvd"))), "next");
    EXPECT_FALSE(std::filesystem::exists(Stored("RVUserData.rvd.tmp")));
    // A save that fails at the rename (the target is a folder) keeps the
    // old target and removes its temporary file.
    std::filesystem::create_directories(Stored("RVBlocked.rvd/inside"));
    LogCapture log;
    EXPECT_FALSE(ZNStorage::SaveFromString(S("x"), S("RVBlocked.rvd")));
    EXPECT_TRUE(std::filesystem::is_directory(Stored("RVBlocked.rvd/inside")));
    EXPECT_FALSE(std::filesystem::exists(Stored("RVBlocked.rvd.tmp")));
}

void EndTheProcess(const std::string&)
{
    std::_Exit(0);
}

// A save is the preferences' durable replace: the temporary file is whole
// and flushed before it replaces the file, so a crash at that point leaves
// the previous file, and the next save goes through.
TEST_F(StorageTest, ACrashBeforeTheRenameKeepsThePreviousFile)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_TRUE(ZNStorage::SaveFromString(S("previous"), S("RVUserData.rvd")));
    EXPECT_EXIT(
        {
            ZNStorage::SetBeforeReplaceHookForTesting(&EndTheProcess);
            ZNStorage::SaveFromString(S("the new table"), S("RVUserData.rvd"));
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(Stored("RVUserData.rvd")), "previous");
    EXPECT_EQ(ReadFile(Stored("RVUserData.rvd.tmp")), "the new table");
    ASSERT_TRUE(ZNStorage::SaveFromString(S("next"), S("RVUserData.rvd")));
    EXPECT_EQ(ReadFile(Stored("RVUserData.rvd")), "next");
    EXPECT_FALSE(std::filesystem::exists(Stored("RVUserData.rvd.tmp")));
}

TEST_F(StorageTest, NamesThatLeaveTheFolderAreRefused)
{
    for (const char* name : {"../escape.rvd", "sub/file.rvd", "..", ".", ""})
    {
        LogCapture log;
        EXPECT_FALSE(ZNStorage::SaveFromString(S("x"), S(name))) << name;
        EXPECT_FALSE(ZNStorage::IsExist(S(name))) << name;
        EXPECT_EQ(ZNStorage::LoadToBytes(S(name)), nullptr) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_Folder + "/user/escape.rvd"));
}

TEST(SecurityTest, EncryptionAddsTheHeaderAndWholeBlocksAndRoundTrips)
{
    const struct
    {
        size_t plain;
        int32_t encrypted;
    } sizes[] = {{0, 20}, {1, 20}, {15, 20}, {16, 36}, {17, 36}, {1000, 1012}};
    for (const auto& c : sizes)
    {
        std::string plain(c.plain, '\0');
        for (size_t i = 0; i < c.plain; ++i)
            plain[i] = (char)(i * 7 + 3);
        nabrix::ArrayOf<uint8_t>* encrypted = ZNSecurity::EncryptBytesByZNAES(Bytes(plain));
        ASSERT_EQ(encrypted->Length(), c.encrypted) << c.plain;
        EXPECT_EQ(Text(encrypted).substr(0, 4), "ZN\x80R");
        EXPECT_TRUE(ZNSecurity::IsEncryptedByZNAES(encrypted));
        EXPECT_EQ(Text(ZNSecurity::DecryptBytesByZNAES(encrypted)), plain) << c.plain;
    }
    // One key, no chaining: equal blocks encrypt alike, in every file.
    nabrix::ArrayOf<uint8_t>* twice = ZNSecurity::EncryptBytesByZNAES(Bytes(std::string(32, 'z')));
    EXPECT_EQ(Text(twice).substr(4, 16), Text(twice).substr(20, 16));
    EXPECT_EQ(Text(ZNSecurity::EncryptBytesByZNAES(Bytes("same"))),
              Text(ZNSecurity::EncryptBytesByZNAES(Bytes("same"))));
}

TEST(SecurityTest, AFileEncryptedByAnotherAesToolUnderTheDefaultKeyReadsBack)
{
#if VELMO_DEFAULT_STORAGE_KEY
    // Made with: openssl enc -aes-256-ecb -K <the key's bytes in hex>, after the header, from a
    // stage clear table kept beside the test's fixtures.
    const std::string source = VELMO_SOURCE_DIR;
    const std::string file = ReadFile(source + "/Tests/Fuzz/corpus/EncryptedStorage/encrypted.rvd");
    const std::string plain = ReadFile(source + "/Tests/Fixtures/Storage/encrypted-plain.txt");
    ASSERT_TRUE(ZNSecurity::IsEncryptedByZNAES(Bytes(file)));
    EXPECT_EQ(Text(ZNSecurity::DecryptBytesByZNAES(Bytes(file))), plain);
    EXPECT_EQ(Text(ZNSecurity::EncryptBytesByZNAES(Bytes(plain))), file);
#else
    GTEST_SKIP() << "the storage key is not the default one";
#endif
}

TEST(SecurityTest, CheckedBytesCarryTheMarkerAndRoundTrip)
{
    for (size_t size : {0, 1, 15, 16, 17, 1000})
    {
        std::string plain(size, '\0');
        for (size_t i = 0; i < size; ++i)
            plain[i] = (char)(i * 7 + 3);
        nabrix::ArrayOf<uint8_t>* checked = ZNSecurity::EncryptCheckedBytesByZNAES(Bytes(plain));
        ASSERT_EQ(checked->Length(), (int32_t)(8 + 16 * ((size + 32) / 16 + 1))) << size;
        EXPECT_EQ(Text(checked).substr(0, 8), "ZN\x80RZNC1");
        EXPECT_TRUE(ZNSecurity::IsCheckedByZNAES(checked));
        EXPECT_TRUE(ZNSecurity::IsEncryptedByZNAES(checked));
        EXPECT_EQ(Text(ZNSecurity::DecryptCheckedBytesByZNAES(checked)), plain) << size;
        // The unchecked reader never takes it for content.
        LogCapture log;
        EXPECT_EQ(ZNSecurity::DecryptBytesByZNAES(checked), nullptr) << size;
    }
    EXPECT_FALSE(ZNSecurity::IsCheckedByZNAES(ZNSecurity::EncryptBytesByZNAES(Bytes("old"))));
    EXPECT_FALSE(ZNSecurity::IsCheckedByZNAES(nullptr));
    // An old-format body put behind the marker fails the check.
    std::string moved = Text(ZNSecurity::EncryptBytesByZNAES(Bytes(std::string(40, 'a'))));
    moved.insert(4, "ZNC1");
    LogCapture log;
    EXPECT_EQ(ZNSecurity::DecryptCheckedBytesByZNAES(Bytes(moved)), nullptr);
    EXPECT_TRUE(log.Contains("ZNSecurity.DecryptCheckedBytesByZNAES : the data is damaged")) << log.Text();
}

TEST(SecurityTest, OnlyBytesLongerThanTheHeaderThatStartWithItAreEncrypted)
{
    const struct
    {
        std::string bytes;
        bool encrypted;
    } cases[] = {
        {"ZN\x80R", false}, {"ZN\x80R!", true}, {"a\tb\nx\ty", false}, {"ZN\x81R1234", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZNSecurity::IsEncryptedByZNAES(Bytes(c.bytes)), c.encrypted) << c.bytes;
    EXPECT_FALSE(ZNSecurity::IsEncryptedByZNAES(nullptr));
}

TEST(SecurityTest, ADamagedBodyReadsAsNothingWithAWarning)
{
    const std::string good = Text(ZNSecurity::EncryptBytesByZNAES(Bytes("a\tb\nx\ty and some more text")));
    std::string flipped = good;
    flipped.back() ^= 0x5A; // the padding no longer checks
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated inside a block", good.substr(0, good.size() - 5)},
        {"header and part of a block", good.substr(0, 9)},
        {"last block changed", flipped},
        {"header only plus one byte", std::string("ZN\x80R!")},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(ZNSecurity::DecryptBytesByZNAES(Bytes(c.bytes)), nullptr) << c.what;
        EXPECT_TRUE(log.Contains("ZNSecurity.DecryptBytesByZNAES : the data is damaged")) << c.what;
    }
}
} // namespace
} // namespace StorageTests
