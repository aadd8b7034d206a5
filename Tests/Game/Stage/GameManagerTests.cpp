// The game's state across scenes: the one-time start, the first launch's
// user table, the font for the device language and coroutines of static
// code that outlive the scene.
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNStorage.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Tests/Game/Stage/StageTestSupport.h"

namespace GameManagerTests
{

namespace
{
using namespace StageTests;

// Global because CountFrames has no other way to report. It keeps its value between tests, so a
// test sets it to 0 before counting.
int g_Steps = 0;

// Counts before it yields, so the counter equals the number of times the coroutine has been
// started or resumed. It has no end of its own.
nabrix::Enumerator CountFrames()
{
    for (;;)
    {
        ++g_Steps;
        co_yield nullptr;
    }
}

class GameManagerTest : public StageTest
{
protected:
    // The language lives in two places, the user defaults and a remembered preferred language.
    // Both are cleared, or a later test would run in the last language spoken here.
    void TearDown() override
    {
        NSUserDefaults::resetGlobalDomain();
        ResetPreferredLanguageForTesting();
        StageTest::TearDown();
    }

    // Dropping the remembered language after the write makes the next query read the new code.
    static void Speak(const char* code)
    {
        NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {code});
        ResetPreferredLanguageForTesting();
    }
};

// The second half changes three values that Init had set and calls it again. Stage 104, play
// number 3 and the two scenes survive, so a repeated Init on returning to a screen costs the
// player nothing.
TEST_F(GameManagerTest, BeforeInitNoStageIsChosenAndInitRunsOnce)
{
    EXPECT_EQ(GameManager::selectedStageNumber, 0);
    GameManager::Init();
    EXPECT_TRUE(GameManager::isInit);
    EXPECT_EQ(GameManager::selectedStageNumber, 1);
    EXPECT_EQ(GameManager::selectedEpisodeNumber, 1);
    // Asserted rather than expected, because the next line reads entry 0. That entry is the
    // four-letter text "NULL", not a null reference.
    ASSERT_EQ(GameManager::loadedSceneList->get_Count(), 1);
    EXPECT_EQ(Utf8(GameManager::loadedSceneList->get_Item(0)), "NULL");

    // The screens move on; a second Init (the stage select woken again) keeps it all.
    GameManager::selectedStageNumber = 104;
    GameManager::gamePlayNumber = 3;
    GameManager::loadedSceneList->Add(S("StageSelect"));
    GameManager::Init();
    EXPECT_EQ(GameManager::selectedStageNumber, 104);
    EXPECT_EQ(GameManager::gamePlayNumber, 3);
    EXPECT_EQ(GameManager::loadedSceneList->get_Count(), 2);
}

// Episode 4 and stage 7 are set beforehand to show that Init overwrites what is in memory, not
// just that fresh values happen to be 1.
TEST_F(GameManagerTest, TheFirstLaunchWritesAUserTableStartingAtStageOne)
{
    ASSERT_FALSE(GameData::UserData::IsUserDataExist());
    GameData::UserData::currentEpisode = 4;
    GameData::UserData::currentStage = 7;
    GameManager::Init();
    EXPECT_TRUE(GameData::UserData::IsUserDataExist());
    EXPECT_EQ(GameData::UserData::currentEpisode, 1);
    EXPECT_EQ(GameData::UserData::currentStage, 1);
}

// The file holds stage 3 and memory holds 9. Still finding 9 shows that Init did not load the
// table, and the unchanged bytes show that it did not save over it.
TEST_F(GameManagerTest, AnExistingUserTableIsLeftAlone)
{
    GameData::UserData::currentEpisode = 2;
    GameData::UserData::currentStage = 3;
    GameData::UserData::SaveUserTable(nullptr);
    const std::string before = ReadFile(m_Folder + "/user/Documents/RVUserData.rvd");
    GameData::UserData::currentStage = 9;
    GameManager::Init();
    EXPECT_EQ(GameData::UserData::currentStage, 9);
    EXPECT_EQ(ReadFile(m_Folder + "/user/Documents/RVUserData.rvd"), before);
}

// Korean, Japanese and Chinese take the ETC font; the other codes, the unknown "xx" among them,
// take ENG. The test calls FontInit directly because Init does its work once, while this choice
// has to be repeated for each code.
TEST_F(GameManagerTest, TheDeviceLanguagePicksTheFont)
{
    struct Case
    {
        const char* code;
        GameManager::FontType type;
    } cases[] = {
        {"ko", GameManager::FontType::ETC}, {"ja", GameManager::FontType::ETC},
        {"zh", GameManager::FontType::ETC}, {"en", GameManager::FontType::ENG},
        {"ru", GameManager::FontType::ENG}, {"pt", GameManager::FontType::ENG},
        {"xx", GameManager::FontType::ENG},
    };
    for (const Case& c : cases)
    {
        Speak(c.code);
        GameManager::FontInit();
        EXPECT_EQ(GameManager::FONT_TYPE, c.type) << c.code;
        // Compares references, so FONT_NOW must be the very font object of the chosen type.
        EXPECT_EQ(GameManager::FONT_NOW.Get(), c.type == GameManager::FontType::ETC
                                                   ? GameManager::FONT_ETC.Get()
                                                   : GameManager::FONT_ENG.Get())
            << c.code;
    }
}

// Starting runs the coroutine to its first yield, which makes 1, and three frames resume it once
// each, which makes 4. From the second start on, two coroutines raise the same counter, so the
// test checks just the host after that.
TEST_F(GameManagerTest, StaticCoroutinesRunEveryFrameOnOneHost)
{
    g_Steps = 0;
    GameManager::StartCoroutine(CountFrames());
    EXPECT_EQ(g_Steps, 1); // up to the first yield at once
    RunFrames(3);
    EXPECT_EQ(g_Steps, 4);
    VelmoEngine::ScriptBehaviour* host = GameManager::CoroutineHost();
    ASSERT_TRUE(VelmoEngine::Object::op_Implicit(host));
    // A second start reuses the host.
    GameManager::StartCoroutine(CountFrames());
    EXPECT_EQ(GameManager::CoroutineHost(), host);
}
} // namespace
} // namespace GameManagerTests
