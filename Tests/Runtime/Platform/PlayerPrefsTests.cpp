// The player preferences over the user defaults: the read rules per stored
// kind, keys with '@', a damaged file, and what is written when.
#include "Runtime/Platform/iOS/PlayerPrefs.h"

#include "Platform/Foundation/NSUserDefaults.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// The preferences of a user-data folder of the test's own.
class PlayerPrefsTest : public testing::Test
{
protected:
    // Points the user-data variable at a new folder, so the tests neither read nor change real
    // preferences.
    void SetUp() override
    {
        // Held in a string because mkdtemp writes the final name over the X characters in place.
        std::string folder = TestTemporaryPath("velmo-userdata-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_UserData = folder;
        const char* previous = std::getenv("VELMO_USER_DATA");
        // Unset and empty are different states, so whether the variable existed is remembered
        // apart from its value.
        m_HadPrevious = previous != nullptr;
        if (m_HadPrevious)
            m_Previous = previous;
        setenv("VELMO_USER_DATA", m_UserData.c_str(), 1);
        // Reset after the variable is changed, so that defaults loaded earlier from another folder
        // are not used on.
        NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override
    {
        // The defaults are dropped before the folder is deleted, and the variable is put back as
        // it was found.
        NSUserDefaults::resetStandardUserDefaults();
        NSUserDefaults::setStandardUserDefaultsPath("");
        if (m_HadPrevious)
            setenv("VELMO_USER_DATA", m_Previous.c_str(), 1);
        else
            unsetenv("VELMO_USER_DATA");
        DeleteFileOrDirectory(m_UserData);
    }
    // What the next start of the player reads.
    static void Restart() { PlayerPrefs::SyncAndRelease(); }

    std::string m_UserData;
    std::string m_Previous;
    bool m_HadPrevious = false;
};

TEST_F(PlayerPrefsTest, AGetterReadsOnlyItsOwnKindOfValue)
{
    PlayerPrefs::SetInt("level", 5);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "Ada");
    struct Case
    {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // Defaults: 7, 1.5 and "none".
    const Case cases[] = {
        {"level", 5, 1.5f, "none"},
        {"volume", 7, 0.5f, "none"},
        {"name", 7, 1.5f, "Ada"},
        {"missing", 7, 1.5f, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 1.5f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "none"), c.asString);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), std::string(c.key) != "missing");
    }
}

TEST_F(PlayerPrefsTest, EveryIntegerTypeCodeReadsAsAnIntAndFloatingCodesAsAFloat)
{
    struct Case
    {
        char code;
        int64_t integer;
        double real;
        int32_t asInt;
        float asFloat;
    };
    // The defaults 8 and 9.0 mark a getter that refused the value. An integer wider than 32 bits
    // keeps its low half: 0x100000005 reads as 5.
    const Case cases[] = {
        {'c', -3, 0, -3, 9.0f},       {'C', 200, 0, 200, 9.0f},       {'s', -300, 0, -300, 9.0f},
        {'S', 60000, 0, 60000, 9.0f}, {'i', -70000, 0, -70000, 9.0f}, {'I', 70000, 0, 70000, 9.0f},
        {'l', 1, 0, 1, 9.0f},         {'L', 2, 0, 2, 9.0f},           {'q', 0x100000005LL, 0, 5, 9.0f},
        {'Q', -1, 0, -1, 9.0f},       {'f', 0, 2.5, 8, 2.5f},         {'d', 0, 0.125, 8, 0.125f},
    };
    // Values are stored through the defaults directly, since this test has to choose the type code
    // itself.
    NSUserDefaults& defaults = *NSUserDefaults::standardUserDefaults();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        NSUserDefaultsValue value;
        value.objCType = c.code;
        value.integer = c.integer;
        value.real = c.real;
        // The same key is overwritten in every round, so each read also shows that the previous
        // kind is gone.
        ASSERT_TRUE(defaults.setObject(value, "k"));
        EXPECT_EQ(PlayerPrefs::GetInt("k", 8), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat("k", 9.0f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
    }
}

TEST_F(PlayerPrefsTest, AnAtSignInAKeyNamesTheSamePreferenceAsAnUnderscore)
{
    // Each sign is replaced by itself, so two in a row give two underscores, and an underscore
    // already there stays.
    EXPECT_EQ(PlayerPrefs::MakeKey("a@b@@c_"), "a_b__c_");
    PlayerPrefs::SetInt("player@1", 4);
    EXPECT_TRUE(PlayerPrefs::HasKey("player_1"));
    EXPECT_EQ(PlayerPrefs::GetInt("player_1", 0), 4);
    PlayerPrefs::SetString("x_y", "under");
    EXPECT_EQ(PlayerPrefs::GetString("x@y"), "under");
    Restart();
    NSUserDefaultsValue stored;
    // The defaults are asked directly, without the key conversion, which shows the name that was
    // really saved.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey("player_1", stored));
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->objectForKey("player@1", stored));
}

TEST_F(PlayerPrefsTest, ValuesAreKeptInTheDocumentsFolderAndComeBackAfterARestart)
{
    EXPECT_EQ(PlayerPrefs::GetFilePath(), JoinPath(m_UserData, "Documents/PlayerPrefs.dat"));
    // The smallest 32-bit integer, written as a difference because 2147483648 does not fit an int.
    PlayerPrefs::SetInt("int", -2147483647 - 1);
    PlayerPrefs::SetFloat("float", -1.25e-7f);
    PlayerPrefs::SetString("string", "z\xC3\xBC");
    EXPECT_FALSE(IsRegularFile(PlayerPrefs::GetFilePath())) << "setters only change memory";
    PlayerPrefs::Sync();
    EXPECT_TRUE(IsRegularFile(PlayerPrefs::GetFilePath()));
    Restart();
    // The restart let go of the loaded values, so the reads below have to come from the file.
    EXPECT_FALSE(NSUserDefaults::hasStandardUserDefaults());
    EXPECT_EQ(PlayerPrefs::GetInt("int"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), -1.25e-7f);
    EXPECT_EQ(PlayerPrefs::GetString("string"), "z\xC3\xBC");
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedOnceAndReadsAsEmpty)
{
    ASSERT_TRUE(CreateDirectory(JoinPath(m_UserData, "Documents")));
    // 12 is the length of the text without its closing zero.
    ASSERT_TRUE(WriteBytesToFile("VPRF garbage", 12, PlayerPrefs::GetFilePath()));
    // The capture must be in place before the first read, since that is when the file is loaded
    // and the damage reported.
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
    EXPECT_EQ(PlayerPrefs::GetInt("anything", 3), 3);
    // Two reads, one entry: the second does not load and report the file again.
    ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
    EXPECT_NE(log.Text().find("The preferences file " + PlayerPrefs::GetFilePath() + " is damaged"),
              std::string::npos)
        << log.Text();
    // The next save replaces it with a sound file.
    PlayerPrefs::SetInt("fresh", 1);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
    // Still one entry after a restart, so the new file was read without complaint.
    EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
}

TEST_F(PlayerPrefsTest, AFailedSaveIsLogged)
{
    // A folder where the file should be: the rename over it fails.
    ASSERT_TRUE(CreateDirectoryRecursive(JoinPath(m_UserData, "Documents/PlayerPrefs.dat")));
    PlayerPrefs::SetInt("a", 1);
    LogCapture log;
    PlayerPrefs::Sync();
    EXPECT_TRUE(log.Contains("Could not save the player preferences: Could not replace")) << log.Text();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1) << "the value stays to be written later";
}
} // namespace

namespace
{
TEST_F(PlayerPrefsTest, PausingTheEngineWritesTheValues)
{
    PlayerPrefs::SetInt("unsaved", 9);
    EngineSetPaused(true);
    EXPECT_TRUE(IsRegularFile(PlayerPrefs::GetFilePath()));
    EngineSetPaused(false);
    // A second object built on the path reads what is on disk, not the values the player still
    // holds in memory.
    NSUserDefaults fromFile(PlayerPrefs::GetFilePath());
    NSUserDefaultsValue value;
    ASSERT_TRUE(fromFile.objectForKey("unsaved", value));
    EXPECT_EQ(value.integer, 9);
}
} // namespace

namespace
{
TEST_F(PlayerPrefsTest, OnlyExactYesAndNoAreRecognisedAsYesNoPreferences)
{
    struct Case
    {
        const char* stored; // null: key missing
        bool defaultValue;
        bool expected;
    };
    // Rows with a recognised text use the opposite default, so the result can't come from the
    // default. Other spellings, the empty text and "1" give the default back.
    const Case cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"yes", false, true},
        {"no", true, false},   {"Yes", true, true},     {"Yes", false, false},
        {"NO", true, true},    {"", false, false},      {"1", true, true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Every row has a key of its own; otherwise the rows with a missing key could find an
        // earlier row's text.
        const std::string key = "PreferenceBoolTest" + std::to_string(index++);
        SCOPED_TRACE(key);
        if (c.stored != nullptr)
            SetPreferenceString(key.c_str(), c.stored);
        EXPECT_EQ(GetPreferenceBool(key.c_str(), c.defaultValue), c.expected);
    }
}

TEST_F(PlayerPrefsTest, YesNoPreferencesAreStoredAsTexts)
{
    SetPreferenceBool("StatsDone", true);
    EXPECT_EQ(GetPreferenceString("StatsDone"), "yes");
    EXPECT_TRUE(GetPreferenceBool("StatsDone", false));
    // Overwrites the earlier yes, and the default of true below shows that the stored no wins.
    SetPreferenceBool("StatsDone", false);
    EXPECT_EQ(GetPreferenceString("StatsDone"), "no");
    EXPECT_FALSE(GetPreferenceBool("StatsDone", true));
    EXPECT_EQ(GetPreferenceString("NeverSetPreference"), "");

    // A number under the key is no text.
    PlayerPrefs::SetInt("StatsDone", 1);
    // The number has replaced the text, so the string getter falls back to empty and the yes/no
    // getter to its default.
    EXPECT_EQ(GetPreferenceString("StatsDone"), "");
    EXPECT_TRUE(GetPreferenceBool("StatsDone", true));
}

TEST_F(PlayerPrefsTest, YesNoPreferencesAreKeptAcrossARestart)
{
    SetPreferenceBool("StatsDone", true);
    SetPreferenceString("EngineNote", "kept");
    Restart();
    EXPECT_TRUE(GetPreferenceBool("StatsDone", false));
    EXPECT_EQ(GetPreferenceString("EngineNote"), "kept");
    EXPECT_EQ(PlayerPrefs::GetString("StatsDone"), "yes") << "the scripts see the same value";
}
} // namespace
