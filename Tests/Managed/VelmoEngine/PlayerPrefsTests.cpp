// VelmoEngine.PlayerPrefs through its internal calls to the player preferences.
#include "Managed/VelmoEngine/PlayerPrefs.h"

#include "Platform/Foundation/NSUserDefaults.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

class ManagedPlayerPrefs : public testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/velmo-userdata-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_UserData = folder;
        setenv("VELMO_USER_DATA", m_UserData.c_str(), 1);
        NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override
    {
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
    PlayerPrefs::SetFloat(S("volume"), 0.5f);
    PlayerPrefs::SetInt(S("level"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(S("volume"), 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("volume"), 7.0f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("level"), 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt(S("level")), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey(S("level")));
    EXPECT_TRUE(PlayerPrefs::TrySetInt(S("t"), 1));
    EXPECT_TRUE(PlayerPrefs::TrySetFloat(S("t"), 1.0f));

    EXPECT_EQ(PlayerPrefs::GetInt(S("missing")), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat(S("missing")), 0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(S("missing")));

    // A string set by engine code counts for HasKey and reads as a default.
    ::PlayerPrefs::SetString("done", "yes");
    EXPECT_TRUE(PlayerPrefs::HasKey(S("done")));
    EXPECT_EQ(PlayerPrefs::GetInt(S("done"), -1), -1);
}

TEST_F(ManagedPlayerPrefs, AnAtSignKeyIsFoundUnderTheUnderscoreKeyAndSaveWritesTheFile)
{
    using VelmoEngine::PlayerPrefs;
    PlayerPrefs::SetInt(S("best@easy"), 12);
    EXPECT_TRUE(PlayerPrefs::HasKey(S("best_easy")));
    EXPECT_EQ(PlayerPrefs::GetInt(S("best_easy")), 12);
    const std::string file = ::PlayerPrefs::GetFilePath();
    EXPECT_FALSE(IsRegularFile(file));
    PlayerPrefs::Save();
    EXPECT_TRUE(IsRegularFile(file));
}
} // namespace
