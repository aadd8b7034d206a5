// The collection's pictures in the whole player on the shipped data: every
// piece of the collection table (each episode's five) finds its picture
// among the player's resources, by the path the collection screen loads;
// and an owned piece of episode 3, stored so in a first launch, shows its
// own picture, not the padlock, on the collection screen of the next one
// (episode 3 reached).
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/CollectionUIManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CollectionPicturesPlayerTests
{

namespace CollectionPicturesPlayer
{
constexpr int kTitleTap = 230, kSeedFrame = 290, kFirstRunEnd = 300, kCollectionTab = 360, kLook = 420,
              kLastFrame = 425;

struct Seen
{
    bool seed = false, seeded = false, checked = false;
    int pieces = 0;
    std::vector<std::string> missing;
    // Episode 3's slots as shown: owned (picture on, padlock off) and the
    // picture's sprite.
    std::vector<bool> owned;
    std::vector<std::string> pictures;
    // The collection as drawn then, all four episodes' rows.
    std::vector<uint8_t> frame;
};
Seen g_Seen;

// Every piece of the collection table loaded as the collection screen
// loads it.
void CheckEveryPiece()
{
    ZN::RowList* rows = GameData::DataContainer::collectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        const std::string episode = ZN::Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(i), "setID")));
        for (int k = 1; k <= 5; ++k)
        {
            ++g_Seen.pieces;
            if (!VelmoEngine::Object::op_Implicit(GameScreens::CollectionSprite(episode, k)))
                g_Seen.missing.push_back(episode + "_" + std::to_string(k));
        }
    }
    g_Seen.checked = true;
}

// Episode 3 reached (the collection shows an episode not reached yet all
// padlocks), its pieces 1 and 4 stored as owned, seen before.
void StoreEpisodeThreePieces()
{
    GameData::UserData::lastEpisode = 3;
    GameData::UserData::SaveUserTable(nullptr);
    ZN::RowList* rows = GameData::DataContainer::userCollectionDataInfoTableList;
    int piece = 0;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        if (ZN::Utf8(ZN::TextOf(ZN::Cell(row, "episodeID"))) != "3")
            continue;
        ++piece;
        if (piece == 1 || piece == 4)
        {
            row->set_Item(ZN::Str("userHaveCollection"), ZN::Str("true"));
            row->set_Item(ZN::Str("isNewCollection"), ZN::Str("false"));
        }
    }
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(rows, text, GameData::UserCollectionDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("UserCollectionData"), text);
    g_Seen.seeded = true;
}

void LookAtEpisodeThree()
{
    auto* collection = ScreensPlayerTest::ComponentOf<GameScreens::CollectionUIManager>("Collection");
    if (collection == nullptr || collection->collectionGroupList.Get() == nullptr ||
        collection->collectionGroupList->get_Count() < 3)
        return;
    GameScreens::CollectionGroup* group = collection->collectionGroupList->get_Item(2);
    for (int32_t k = 0; k < 5; ++k)
    {
        VelmoEngine::UI::Image* picture = (*group->collectionImages)[k];
        g_Seen.owned.push_back(picture->get_gameObject()->get_activeSelf() &&
                               !(*group->rockImages)[k]->get_gameObject()->get_activeSelf());
        VelmoEngine::Sprite* sprite = picture->get_sprite().Get();
        g_Seen.pictures.push_back(sprite != nullptr ? ZN::Utf8(sprite->get_name()) : "<none>");
    }
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        if (g_Seen.seed)
        {
            if (frame == kSeedFrame)
            {
                CheckEveryPiece();
                StoreEpisodeThreePieces();
            }
            return;
        }
        if (frame == kLook)
        {
            LookAtEpisodeThree();
            g_Seen.frame = PlatformHost::Current()->LastFrame();
        }
    }
};
} // namespace CollectionPicturesPlayer

NABRIX_DEFINE_CLASS(CollectionPicturesPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "CollectionPicturesPlayerTests", "Observer")
{
    b.Method<&CollectionPicturesPlayer::Observer::Start>("Start");
    b.Method<&CollectionPicturesPlayer::Observer::Update>("Update");
}

namespace
{
using namespace CollectionPicturesPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("CollectionPicturesPlayerTests");
}

class CollectionPicturesPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    CollectionPicturesPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(CollectionPicturesPlayerTest, EveryPieceHasItsPictureAndAnOwnedPieceOfEpisodeThreeShowsIt)
{
    // First launch: to the map, where the pieces' pictures are looked up
    // and episode 3's pieces 1 and 4 stored as owned, the episode reached.
    g_Seen.seed = true;
    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kFirstRunEnd);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.checked);
    EXPECT_EQ(g_Seen.pieces, 20) << "four episodes of five pieces";
    EXPECT_EQ(g_Seen.missing, std::vector<std::string>{}) << "pieces (episode_piece) without a picture";
    ASSERT_TRUE(g_Seen.seeded);
    RelaunchOnUserData();

    // Second launch: the title, then the menu bar's collection tab.
    UseReplay(Tap(kTitleTap, 333, 302) + Tap(kCollectionTab, 28, 151));
    Host().SetFrameLimit(kLastFrame);
    Host().SetDrawOnlyKeptFrames(false);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    // The groups join the list's rect transform without the warning the
    // parent property gives one.
    EXPECT_FALSE(log.Contains("Parent of RectTransform")) << log.Text();
    EXPECT_EQ(g_Seen.owned, (std::vector<bool>{true, false, false, true, false}));
    ASSERT_EQ(g_Seen.pictures.size(), 5u);
    EXPECT_EQ(g_Seen.pictures[0], "ui_collection_ep3_1");
    EXPECT_EQ(g_Seen.pictures[3], "ui_collection_ep3_4");
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage("Screens/collection-four-episodes.png", g_Seen.frame.data(), width, height, 8));
}
} // namespace
} // namespace CollectionPicturesPlayerTests
