// Player preferences set during one run of the whole player, read by the
// next run: they are written when the player shuts down and read again at
// its next start.
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"

#include <zlib.h>

#include <cstdlib>
#include <string>

namespace
{
class PlayerPrefsRestartTest : public HeadlessShellTest
{
protected:
    void SetUp() override
    {
        HeadlessShellTest::SetUp();
        std::string folder = TestTemporaryPath("velmo-userdata-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_UserData = folder;
        setenv("VELMO_USER_DATA", m_UserData.c_str(), 1);
        NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override
    {
        GetPlayerServices().updateInput = nullptr;
        NSUserDefaults::resetStandardUserDefaults();
        NSUserDefaults::setStandardUserDefaultsPath("");
        unsetenv("VELMO_USER_DATA");
        DeleteFileOrDirectory(m_UserData);
        HeadlessShellTest::TearDown();
    }
    // A new process as far as the shell and the host go; the user-data
    // folder stays.
    void StartAgain()
    {
        HeadlessShellTest::TearDown();
        HeadlessShellTest::SetUp();
    }
    std::string m_UserData;
};

// What the second run read in its first frame.
struct ReadBack
{
    bool ran = false;
    int32_t integer = 0, negative = 0, atKey = 0;
    float real = 0, tiny = 0;
    std::string text, empty = "not read";
    bool hasEmpty = false;
} g_Read;

TEST_F(PlayerPrefsRestartTest, EveryKindOfValueComesBackAfterTheNextStart)
{
    Host().SetFrameLimit(2);
    GetPlayerServices().updateInput = []
    {
        UpdateInputForFrame();
        if (GetTimeManager()->GetFrameCount() != 1)
            return;
        PlayerPrefs::SetInt("integer", 2147483647);
        PlayerPrefs::SetInt("negative", -42);
        PlayerPrefs::SetInt("slot@2", 8);
        PlayerPrefs::SetFloat("real", 3.5f);
        PlayerPrefs::SetFloat("tiny", 1.0e-30f);
        PlayerPrefs::SetString("text", "caf\xC3\xA9 \"quoted\"\n");
        PlayerPrefs::SetString("empty", "");
    };
    ASSERT_EQ(RunPlayer(), 0);
    EXPECT_FALSE(NSUserDefaults::hasStandardUserDefaults()) << "released at shutdown";
    ASSERT_TRUE(IsRegularFile(PlayerPrefs::GetFilePath()));

    StartAgain();
    Host().SetFrameLimit(2);
    GetPlayerServices().updateInput = []
    {
        UpdateInputForFrame();
        if (GetTimeManager()->GetFrameCount() != 1)
            return;
        g_Read.ran = true;
        g_Read.integer = PlayerPrefs::GetInt("integer");
        g_Read.negative = PlayerPrefs::GetInt("negative");
        g_Read.atKey = PlayerPrefs::GetInt("slot_2");
        g_Read.real = PlayerPrefs::GetFloat("real");
        g_Read.tiny = PlayerPrefs::GetFloat("tiny");
        g_Read.text = PlayerPrefs::GetString("text");
        g_Read.empty = PlayerPrefs::GetString("empty", "default");
        g_Read.hasEmpty = PlayerPrefs::HasKey("empty");
    };
    ASSERT_EQ(RunPlayer(), 0);
    ASSERT_TRUE(g_Read.ran);
    EXPECT_EQ(g_Read.integer, 2147483647);
    EXPECT_EQ(g_Read.negative, -42);
    EXPECT_EQ(g_Read.atKey, 8);
    EXPECT_EQ(g_Read.real, 3.5f);
    EXPECT_EQ(g_Read.tiny, 1.0e-30f);
    EXPECT_EQ(g_Read.text, "caf\xC3\xA9 \"quoted\"\n");
    EXPECT_EQ(g_Read.empty, "");
    EXPECT_TRUE(g_Read.hasEmpty);
}

// The preferences file as a device may leave it: empty, cut, another file,
// a changed byte, a version to come, more values named than it holds, a
// value cut short, a type no version writes, a key twice, bytes after the
// end. The start names what is wrong, reads no value from it, and the
// shutdown writes what this run set as a whole file the next start reads.
std::string PrefsValue(const std::string& key, char code, const std::string& payload)
{
    const uint32_t length = (uint32_t)key.size();
    return std::string(reinterpret_cast<const char*>(&length), 4) + key + code + payload;
}

std::string PrefsFile(uint32_t version, uint32_t count, const std::string& values,
                      const std::string& tail = "")
{
    std::string body = "VPRF" + std::string(reinterpret_cast<const char*>(&version), 4) +
                       std::string(reinterpret_cast<const char*>(&count), 4) + values + tail;
    const uint32_t crc =
        (uint32_t)crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), (uInt)body.size());
    return body + std::string(reinterpret_cast<const char*>(&crc), 4);
}

TEST_F(PlayerPrefsRestartTest, ADamagedPreferencesFileIsNamedReadAsEmptyAndWrittenWholeAtShutdown)
{
    const int64_t seven = 7;
    const std::string stage =
        PrefsValue("curStage", 'q', std::string(reinterpret_cast<const char*>(&seven), 8));
    std::string changed = PrefsFile(1, 1, stage);
    changed[changed.size() - 1] ^= 0x5A;
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"cut in its header", "VPRF\x01", "the file is shorter than its header"},
        {"another file", "<?xml version='1.0'?><plist></plist>\n", "not a preferences file"},
        {"a changed byte", changed, "its checksum does not match its contents"},
        {"a version to come", PrefsFile(2, 1, stage), "format version 2 is not known"},
        {"more values named than held", PrefsFile(1, 9, stage), "it names more values than it holds"},
        {"a value cut short", PrefsFile(1, 1, stage.substr(0, stage.size() - 3)), "value 0 is cut short"},
        {"an unknown type", PrefsFile(1, 1, PrefsValue("curStage", 'Z', std::string(8, '\0'))),
         "value 0 has the unknown type code 90"},
        {"a key twice", PrefsFile(1, 2, stage + stage), "value 1 repeats a key"},
        {"bytes after the end", PrefsFile(1, 1, stage, std::string("\0\x01", 2)),
         "it has bytes after its last value"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_UserData + "/Documents/PlayerPrefs.dat";
        CreateDirectoryRecursive(m_UserData + "/Documents");
        ASSERT_TRUE(WriteBytesToFile(c.bytes.data(), c.bytes.size(), path));
        g_Read = ReadBack{};
        Host().SetFrameLimit(2);
        GetPlayerServices().updateInput = []
        {
            UpdateInputForFrame();
            if (GetTimeManager()->GetFrameCount() != 1)
                return;
            g_Read.ran = true;
            g_Read.integer = PlayerPrefs::GetInt("curStage", -1);
            PlayerPrefs::SetInt("kept", 3);
        };
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
            EXPECT_TRUE(log.Contains("The preferences file " + path + " is damaged (" + c.reason +
                                     "); it is read as empty."))
                << log.Text();
        }
        ASSERT_TRUE(g_Read.ran);
        EXPECT_EQ(g_Read.integer, -1);

        StartAgain();
        g_Read = ReadBack{};
        Host().SetFrameLimit(2);
        GetPlayerServices().updateInput = []
        {
            UpdateInputForFrame();
            if (GetTimeManager()->GetFrameCount() != 1)
                return;
            g_Read.ran = true;
            g_Read.integer = PlayerPrefs::GetInt("kept", -1);
        };
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_FALSE(log.Contains("The preferences file")) << log.Text();
        ASSERT_TRUE(g_Read.ran);
        EXPECT_EQ(g_Read.integer, 3);
        StartAgain();
        DeleteFileOrDirectory(path);
    }
}

// A folder where the preferences file goes (a restore gone wrong): its read
// and every save say so, naming it, and the player runs with empty
// preferences and exits as always; the folder is left as it is.
TEST_F(PlayerPrefsRestartTest, AFolderInThePlaceOfThePreferencesFileIsNamedAtEachReadAndSave)
{
    const std::string path = m_UserData + "/Documents/PlayerPrefs.dat";
    ASSERT_TRUE(CreateDirectoryRecursive(path));
    g_Read = ReadBack{};
    Host().SetFrameLimit(2);
    GetPlayerServices().updateInput = []
    {
        UpdateInputForFrame();
        if (GetTimeManager()->GetFrameCount() != 1)
            return;
        g_Read.ran = true;
        g_Read.integer = PlayerPrefs::GetInt("curStage", -1);
        PlayerPrefs::SetInt("kept", 3);
    };
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_TRUE(g_Read.ran);
    EXPECT_EQ(g_Read.integer, -1);
    EXPECT_TRUE(log.Contains("Could not read the preferences file " + path + ": Is a directory"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Could not save the player preferences: Could not replace " + path))
        << log.Text();
    EXPECT_TRUE(IsDirectory(path));
}
} // namespace
