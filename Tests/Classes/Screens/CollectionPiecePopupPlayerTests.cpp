// The collection screen's piece popup in the whole player on the shipped
// data: a first run stores episode 1's pieces as owned, a second opens the
// collection tab and taps piece 1 and then piece 5, and the popup shows
// each piece's title and story from the local texts, over its dark panel,
// without a script error.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace CollectionPiecePopupPlayerTests
{

namespace CollectionPiecePopupPlayer
{
constexpr int kTitleTap = 230, kSeedFrame = 290, kCollectionTab = 360, kFirstPiece = 420, kFirstClose = 480,
              kLastPiece = 520, kLastFrame = 580;

struct Seen
{
    bool seed = false, seeded = false;
    // By the frame: the popup's title and story while it shows.
    std::map<int, std::pair<std::string, std::string>> shown;
};
Seen g_Seen;

void SeedCollection()
{
    ScreensPlayerTest::StoreEpisodeOnePiecesOwned(nullptr);
    g_Seen.seeded = true;
}

using ScreensPlayerTest::TextOf;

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
                SeedCollection();
            return;
        }
        if (VelmoEngine::GameObject::Find(ZN::Str("Piece Popup")).Get() != nullptr)
            g_Seen.shown[frame] = {TextOf("Piece Popup Title"), TextOf("Piece Popup Story")};
    }
};
} // namespace CollectionPiecePopupPlayer

NABRIX_DEFINE_CLASS(CollectionPiecePopupPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "CollectionPiecePopupPlayerTests", "Observer")
{
    b.Method<&CollectionPiecePopupPlayer::Observer::Start>("Start");
    b.Method<&CollectionPiecePopupPlayer::Observer::Update>("Update");
}

namespace
{
using namespace CollectionPiecePopupPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("CollectionPiecePopupPlayerTests");
}

class CollectionPiecePopupPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    CollectionPiecePopupPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(CollectionPiecePopupPlayerTest, AnOwnedPieceShowsItsTitleAndStory)
{
    g_Seen.seed = true;
    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);
    RelaunchOnUserData();

    // Points of the 667 x 375 screen: the collection tab, episode 1's first
    // and fifth pieces, the popup's close button between them.
    UseReplay(Tap(kTitleTap, 333, 302) + Tap(kCollectionTab, 28, 151) + Tap(kFirstPiece, 156, 99) +
              Tap(kFirstClose, 469, 111) + Tap(kLastPiece, 392, 99));
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();

    using Texts = std::pair<std::string, std::string>;
    EXPECT_EQ(g_Seen.shown.count(kFirstPiece - 1), 0u) << "closed before the tap";
    EXPECT_EQ(g_Seen.shown[kFirstPiece + 30],
              (Texts{"Photo Piece 1", "A corner of an old photograph: the main street after rain."}));
    EXPECT_EQ(g_Seen.shown.count(kLastPiece - 1), 0u) << "closed by its button";
    EXPECT_EQ(g_Seen.shown[kLastPiece + 30],
              (Texts{"Photo Piece 5", "The whole town, the night before it went quiet."}));
}
} // namespace
} // namespace CollectionPiecePopupPlayerTests
