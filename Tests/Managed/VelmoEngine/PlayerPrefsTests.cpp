// VelmoEngine.PlayerPrefs through its internal calls to the player preferences.
#include "Managed/VelmoEngine/PlayerPrefs.h"

#include "Platform/Foundation/NSUserDefaults.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Wraps a UTF-8 literal as a managed string, the key type that the managed calls take; the
// engine's own ::PlayerPrefs takes plain text.
System::String* PrefsText(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// Gives each test its own empty user data folder, named through the VELMO_USER_DATA variable, so
// values stored by one test cannot satisfy another.
class ManagedPlayerPrefs : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = TestTemporaryPath("velmo-userdata-XXXXXX");
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own writable buffer. A failure leaves SetUp here, before the environment is touched.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_UserData = folder;
        setenv("VELMO_USER_DATA", m_UserData.c_str(), 1);
        // Comes after setenv, so that defaults made after the reset find the new folder already
        // named.
        NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override
    {
        // The defaults are dropped before the folder they were using is deleted.
        NSUserDefaults::resetStandardUserDefaults();
        NSUserDefaults::setStandardUserDefaultsPath("");
        unsetenv("VELMO_USER_DATA");
        DeleteFileOrDirectory(m_UserData);
    }
    std::string m_UserData;
};

TEST_F(ManagedPlayerPrefs, AReadOfTheOtherKindGivesTheDefault)
{
    using VelmoEngine::PlayerPrefs;
    PlayerPrefs::SetFloat(PrefsText("volume"), 0.5f);
    PlayerPrefs::SetInt(PrefsText("level"), 3);
    // The entry holds a float, so the integer read returns the caller's 7 and does not convert 0.5
    // to 0.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("volume"), 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("volume"), 7.0f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("level"), 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("level")), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefsText("level")));
    EXPECT_TRUE(PlayerPrefs::TrySetInt(PrefsText("t"), 1));
    EXPECT_TRUE(PlayerPrefs::TrySetFloat(PrefsText("t"), 1.0f));

    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("missing")), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat(PrefsText("missing")), 0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefsText("missing")));

    // A string set by engine code counts for HasKey and reads as a default.
    ::PlayerPrefs::SetString("done", "yes");
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefsText("done")));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("done"), -1), -1);
}

TEST_F(ManagedPlayerPrefs, AnAtSignKeyIsFoundUnderTheUnderscoreKeyAndSaveWritesTheFile)
{
    using VelmoEngine::PlayerPrefs;
    // The at sign is stored as an underscore, so both spellings share one entry.
    PlayerPrefs::SetInt(PrefsText("best@easy"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey(PrefsText("best_easy")));
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsText("best_easy")), 12);
    const std::string file = ::PlayerPrefs::GetFilePath();
    // Setting a value changes memory only; the file must not exist until Save, or the check after
    // it would prove nothing.
    EXPECT_FALSE(IsRegularFile(file));
    PlayerPrefs::Save();
    EXPECT_TRUE(IsRegularFile(file));
}
} // namespace
