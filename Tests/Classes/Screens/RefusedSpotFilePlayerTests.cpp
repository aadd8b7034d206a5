// A stored spot file of episode 1 the map cannot be built from, in the
// whole player on the shipped data: one refused at its first spot (a cell
// outside the map) or one without a spot for the player's stage. The first
// launch stores it, the next one opens the map: the shipped copy is shown
// (stage 1's spot there and playable, every shipped spot of the four
// episodes built) and stored in its place, the refused bytes kept aside,
// with one error naming it.
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Core/Logging.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace RefusedSpotFilePlayerTests
{

namespace RefusedSpotFilePlayer
{
// The title's tap, the frame the first launch stores the refused file,
// and the frame the next launch looks at its map.
constexpr int kTitleTap = 230, kStoreFrame = 290, kLookFrame = 330;

struct Seen
{
    int run = 0; // 0 the launch that stores the refused file
    std::string refused;
    bool stored = false;
    bool looked = false;
    int spots = 0;              // the map's spots
    bool stageOneFound = false; // stage 1's spot
    bool stageOnePlayable = false;
    std::string storedNow; // the stored spot file as the game reads it then
};
Seen g_Seen;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        if (g_Seen.run == 0)
        {
            if (frame == kStoreFrame)
                g_Seen.stored = GameData::DataIOManager::SaveXmlToStorage(ZN::Str("StageSpotData_1"),
                                                                          ZN::Str(g_Seen.refused));
            return;
        }
        if (frame != kLookFrame)
            return;
        g_Seen.looked = true;
        auto* manager = VelmoEngine::Object::FindObjectOfType<GameScreens::StageSelectManager>().Get();
        if (manager != nullptr && manager->stageSpotDataList.Get() != nullptr)
            g_Seen.spots = manager->stageSpotDataList->get_Count();
        VelmoEngine::GameObject* one = VelmoEngine::GameObject::Find(ZN::Str("1")).Get();
        auto* spot = one != nullptr ? one->GetComponent<GameMapFiles::StageSpotData>().Get() : nullptr;
        g_Seen.stageOneFound = spot != nullptr;
        g_Seen.stageOnePlayable = spot != nullptr && spot->button->get_interactable();
        System::String* stored = GameData::DataIOManager::LoadXMLFromStorage(ZN::Str("StageSpotData_1"));
        g_Seen.storedNow = stored != nullptr ? ZN::Utf8(stored) : std::string();
    }
};
} // namespace RefusedSpotFilePlayer

NABRIX_DEFINE_CLASS(RefusedSpotFilePlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "RefusedSpotFilePlayerTests", "Observer")
{
    b.Method<&RefusedSpotFilePlayer::Observer::Start>("Start");
    b.Method<&RefusedSpotFilePlayer::Observer::Update>("Update");
}

namespace
{
using namespace RefusedSpotFilePlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("RefusedSpotFilePlayerTests");
}

std::string Shipped(const std::string& name)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/" + name + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class RefusedSpotFilePlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    RefusedSpotFilePlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(RefusedSpotFilePlayerTest, TheMapOfARefusedStoredSpotFileIsTheShippedCopysAndReplacesIt)
{
    const std::string shipped = Shipped("StageSpotData_1");
    // The map is every episode's spots: episode 1's from the shipped copy.
    size_t shippedSpots = 0;
    for (int episode = 1; episode <= 4; ++episode)
        shippedSpots += Count(Shipped("StageSpotData_" + std::to_string(episode)), "<stageSpot>");
    ASSERT_NE(shipped.find("<stageID>1</stageID>"), std::string::npos);
    const std::string head = shipped.substr(0, shipped.find("<stageSpot>"));
    const std::string tail = "</stageSpotData>";
    const struct
    {
        const char* what;
        std::string refused;
        const char* logged;
    } cases[] = {
        {"a first spot outside the map",
         head +
             "<stageSpot><stageSpotID>1</stageSpotID><stagePosition>17,0</stagePosition><stageType>normal"
             "</stageType><stageID>1</stageID><stagePrerequisiteType>stageClear</stagePrerequisiteType>"
             "<stagePrerequisiteValue>-1</stagePrerequisiteValue></stageSpot>" +
             tail,
         "StageSelectManager: StageSpotData_1 is refused (stage spot 1: the cell (17, 0) lies outside"},
        {"no spot for the player's stage",
         head +
             "<stageSpot><stageSpotID>2</stageSpotID><stagePosition>3,4</stagePosition><stageType>normal"
             "</stageType><stageID>2</stageID><stagePrerequisiteType>stageClear</stagePrerequisiteType>"
             "<stagePrerequisiteValue>-1</stagePrerequisiteValue></stageSpot>" +
             tail,
         "StageSelectManager: StageSpotData_1 is refused (it has no spot for the player's stage 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0])
        {
            TearDown();
            SetUp();
        }
        g_Seen.refused = c.refused;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(kStoreFrame + 10);
        {
            LogCapture log;
            ASSERT_EQ(RunPlayer(), 0) << log.Text();
        }
        ASSERT_TRUE(g_Seen.stored);
        RelaunchOnUserData();
        g_Seen.run = 1;
        UseReplay(Tap(kTitleTap, 333, 302));
        Host().SetFrameLimit(kLookFrame + 10);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        ASSERT_TRUE(g_Seen.looked);
        EXPECT_TRUE(g_Seen.stageOneFound);
        EXPECT_TRUE(g_Seen.stageOnePlayable);
        EXPECT_EQ((size_t)g_Seen.spots, shippedSpots);
        size_t errors = 0;
        for (const auto& entry : log.Entries())
            errors +=
                entry.level == kConsoleLevelError && entry.text.find("StageSpotData_1") != std::string::npos;
        EXPECT_EQ(errors, 1u) << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_FALSE(log.Contains("the map has no spot for the player's stages")) << log.Text();
        EXPECT_TRUE(
            std::filesystem::exists(m_BundleFolder + "/user/Documents/RVStageSpotData_1.rvx.damaged"));
        EXPECT_NE(g_Seen.storedNow.find("<stageID>1</stageID>"), std::string::npos) << g_Seen.storedNow;
        EXPECT_EQ(Count(g_Seen.storedNow, "<stageSpot>"), Count(shipped, "<stageSpot>"));
    }
}
} // namespace
} // namespace RefusedSpotFilePlayerTests
