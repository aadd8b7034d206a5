// A collection piece taken in play shows on the collection screen, in one
// launch of the whole player on the shipped data: a first launch reaches
// the map as the first launch test does, taps stage 1 and its start, and
// replayed swipes walk the player off its route onto the piece at 6,6 and
// back, then up to the exit. The result screen's menu button leads back to
// the map, whose collection tab shows episode 1's second piece (stage 1's;
// the first is the hidden stage's) owned (its picture, no padlock; the
// other four still locked), and a tap on it opens its title and story.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CollectedPiecePlayerTests
{

namespace CollectedPiecePlayer
{
// Frames of the replay: the first launch's taps as in the first launch
// test, stage 1's swipes one a second from its first turn on, the result's
// menu button once its buttons are up, the map's collection tab, and the
// second piece of episode 1.
constexpr long kSpotTap = 1040, kStartTap = 1080, kFirstSwipe = 1340, kSwipeEvery = 60;
// Up column 3 to the checkpoint's row, right along row 6 onto the piece,
// back, and up column 3 to the exit.
constexpr const char* kMoves = "UUUUUURRRLLLRLUUUUU";
constexpr long kMenuTap = kFirstSwipe + 19 * kSwipeEvery + 240;
constexpr long kCollectionTab = kMenuTap + 160, kPieceTap = kCollectionTab + 60, kLastFrame = kPieceTap + 40;

struct Seen
{
    std::vector<std::string> scenes;
    bool tutorialClosed = false;
    bool taken = false; // the stage counted the piece as taken
    bool won = false;
    bool buttonsRising = false;
    int buttonsUpAt = 0;
    // Episode 1's piece slots on the collection screen: shown as owned
    // (picture on, padlock off) and the picture's sprite, a frame before
    // the piece is tapped.
    std::vector<bool> owned;
    std::string picture;
    std::vector<uint8_t> frame;
    std::string title, story; // the piece's popup after the tap
};
Seen g_Seen;

void Click(const char* name)
{
    VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(name)).Get();
    if (o != nullptr)
        nabrix::Checked(o->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
}

// The slot k (1 to 5) of the first collection group (episode 1's).
VelmoEngine::GameObject* Slot(VelmoEngine::Transform* group, int k)
{
    const std::string name = "Collection Group Piece " + std::to_string(k);
    for (int32_t i = 0; i < group->get_childCount(); ++i)
    {
        VelmoEngine::GameObject* child = group->GetChild(i)->get_gameObject();
        if (ZN::Utf8(child->get_name()) == name)
            return child;
    }
    return nullptr;
}

VelmoEngine::GameObject* Child(VelmoEngine::GameObject* slot, const std::string& suffix)
{
    VelmoEngine::Transform* t = slot->get_transform();
    const std::string name = ZN::Utf8(slot->get_name()) + " " + suffix;
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        if (ZN::Utf8(t->GetChild(i)->get_gameObject()->get_name()) == name)
            return t->GetChild(i)->get_gameObject();
    return nullptr;
}

void NoteEpisodeOne()
{
    VelmoEngine::GameObject* list = VelmoEngine::GameObject::Find(ZN::Str("Collection List")).Get();
    if (list == nullptr || list->get_transform()->get_childCount() == 0)
        return;
    VelmoEngine::Transform* group = list->get_transform()->GetChild(0);
    g_Seen.owned.clear();
    for (int k = 1; k <= 5; ++k)
    {
        VelmoEngine::GameObject* slot = Slot(group, k);
        VelmoEngine::GameObject* picture = slot != nullptr ? Child(slot, "Picture") : nullptr;
        VelmoEngine::GameObject* lock = slot != nullptr ? Child(slot, "Lock") : nullptr;
        g_Seen.owned.push_back(picture != nullptr && lock != nullptr && picture->get_activeSelf() &&
                               !lock->get_activeSelf());
        if (k == 2 && picture != nullptr)
        {
            VelmoEngine::Sprite* sprite = picture->GetComponent<VelmoEngine::UI::Image>()->get_sprite().Get();
            g_Seen.picture = sprite != nullptr ? ZN::Utf8(sprite->get_name()) : "<none>";
        }
    }
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (g_Seen.scenes.empty() || g_Seen.scenes.back() != scene)
            g_Seen.scenes.push_back(scene);
        if (scene == "Stage")
            OnStage();
        if (scene != "StageSelect" || g_Seen.buttonsUpAt == 0)
            return;
        if (frame == kPieceTap - 2)
            DrawThisFrame(); // read back in the next update
        if (frame == kPieceTap - 1)
        {
            NoteEpisodeOne();
            g_Seen.frame = PlatformHost::Current()->LastFrame();
        }
        if (frame == kPieceTap + 30)
        {
            g_Seen.title = ScreensPlayerTest::TextOf("Piece Popup Title");
            g_Seen.story = ScreensPlayerTest::TextOf("Piece Popup Story");
        }
    }

    static void OnStage()
    {
        GameStage::StageManager* m = GameStage::StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        if (!g_Seen.tutorialClosed && VelmoEngine::Object::op_Implicit(m->tutorial.Get()) &&
            m->tutorial->get_activeSelf())
        {
            Click("Tutorial Next");
            g_Seen.tutorialClosed = true;
        }
        g_Seen.taken |= m->isGetCollection;
        g_Seen.won |= m->isGameClear;
        auto* result = nabrix::As<GameScreens::ClearModal>(m->clearModal.Get());
        if (result == nullptr || !result->get_gameObject()->get_activeSelf() || !result->bClear)
            return;
        g_Seen.buttonsRising |= result->bButtonAnimationPlaying;
        if (g_Seen.buttonsUpAt == 0 && g_Seen.buttonsRising && !result->bButtonAnimationPlaying)
            g_Seen.buttonsUpAt = VelmoEngine::Time::get_frameCount();
    }
};
} // namespace CollectedPiecePlayer

NABRIX_DEFINE_CLASS(CollectedPiecePlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "CollectedPiecePlayerTests", "Observer")
{
    b.Method<&CollectedPiecePlayer::Observer::Start>("Start");
    b.Method<&CollectedPiecePlayer::Observer::Update>("Update");
}

namespace
{
using namespace CollectedPiecePlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("CollectedPiecePlayerTests");
}

class CollectedPiecePlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    CollectedPiecePlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

// Touches in points of the 667 x 375 screen.
std::string Replay()
{
    std::string replay = Tap(230, 333, 302);
    for (int frame = 300; frame <= 760; frame += 10)
        replay += Tap(frame, 597, 340);
    replay += Tap(kSpotTap, 243, 350) + Tap(kStartTap, 392, 305);
    const std::string moves = kMoves;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        const long f = kFirstSwipe + (long)i * kSwipeEvery;
        int x0 = 333, y0 = 220, x1 = 333, y1 = 150;
        if (moves[i] == 'R')
            x0 = 298, y0 = 190, x1 = 368, y1 = 190;
        else if (moves[i] == 'L')
            x0 = 368, y0 = 190, x1 = 298, y1 = 190;
        const std::string at = " 0 " + std::to_string(x0) + " " + std::to_string(y0) + "\n";
        const std::string mid =
            " 0 " + std::to_string((x0 + x1) / 2) + " " + std::to_string((y0 + y1) / 2) + "\n";
        const std::string end = " 0 " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
        replay += std::to_string(f) + " down" + at + std::to_string(f + 2) + " move" + mid +
                  std::to_string(f + 4) + " up" + end;
    }
    // The result's menu button, the map's collection tab, episode 1's second
    // piece (the first is the hidden stage's).
    return replay + Tap(kMenuTap, 333, 327) + Tap(kCollectionTab, 28, 151) + Tap(kPieceTap, 215, 99);
}

TEST_F(CollectedPiecePlayerTest, APieceTakenInStageOneShowsOnTheCollectionScreen)
{
    UseReplay(Replay());
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    EXPECT_EQ(g_Seen.scenes,
              (std::vector<std::string>{"Logo", "MainMenu", "StageSelect", "Stage", "StageSelect"}));
    EXPECT_TRUE(g_Seen.taken);
    ASSERT_TRUE(g_Seen.won) << log.Text();
    ASSERT_NE(g_Seen.buttonsUpAt, 0);
    EXPECT_LT(g_Seen.buttonsUpAt, kMenuTap) << "the buttons were up before the tap";
    EXPECT_EQ(g_Seen.owned, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(g_Seen.picture, "ui_collection_ep1_2");
    EXPECT_EQ(g_Seen.title, "Photo Piece 2");
    EXPECT_EQ(g_Seen.story, "Half a face, smiling at someone out of the frame.");

    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(g_Seen.frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("Screens/collected-piece.png", g_Seen.frame.data(), width, height, 8));
}
} // namespace
} // namespace CollectedPiecePlayerTests
