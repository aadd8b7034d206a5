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
#include "Tests/Support/TestTemporary.h"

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
} // namespace
