// A stage spot on the map that is not open yet, in the whole player on the
// shipped data: on a first launch (only stage 1 open) a tap on stage 2's
// spot opens no ready popup and plays the lock sound (every spot could be
// tapped and played before, so a new player could skip the whole episode);
// once stage 1 is cleared the same spot opens its stage's ready popup, with
// no lock sound. The sound is read from the mix the player's -wav switch
// writes: the lock sound is a blip on a frequency of its own.
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <string>

namespace LockedSpotPlayerTests
{

namespace LockedSpotPlayer
{
// The lock sound's blip.
constexpr double kLockHz = 2349.3;
// Frames of a first launch: the title's tap, the prologue paged through,
// and stage 2's spot once the marker stands at stage 1.
constexpr int kTitleTap = 230, kPrologueEnd = 760, kFirstLaunchSpotTap = 1040;
// A later launch: the tables stored by then, and the tap on stage 2's spot
// with the map scrolled to it.
constexpr int kSeedFrame = 290, kLaterSpotTap = 340;

struct Seen
{
    int run = 0; // 0 a launch that only stores the seeded tables
    bool seeded = false;
    int readyShownAt = 0;       // the first frame the ready popup showed
    bool spotFound = false;     // stage 2's spot, as the map built it
    bool interactable = false;  // its button, on the frame of the tap
    bool pressAnimated = false; // its press animation ran after the tap
    std::string spotAt;         // its middle on the frame of the tap, in points of the screen
};
Seen g_Seen;

// Stage 1 cleared and stage 2 open, the player's progress at stage 2.
void SeedStageOneCleared()
{
    ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
    ZN::Row* one = nabrix::Checked(ScreensPlayerTest::ClearRow(rows, 1));
    ZN::Row* two = nabrix::Checked(ScreensPlayerTest::ClearRow(rows, 2));
    one->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
    one->set_Item(ZN::Str("mission1_clear"), ZN::Str("true"));
    two->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
    ScreensPlayerTest::StoreClearTable(rows);
    GameData::UserData::currentStage = GameData::UserData::lastStage =
        GameData::UserData::lastStageWithoutHidden = 2;
    GameData::UserData::SaveUserTable(nullptr);
    g_Seen.seeded = true;
}

int g_TapFrame = 0;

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
            if (frame == kSeedFrame)
                SeedStageOneCleared();
            return;
        }
        GameMapFiles::StageSpotData* spot = GameScreens::StageSelectManager::SpotOf(2);
        if (spot == nullptr)
            return;
        g_Seen.spotFound = true;
        if (frame == g_TapFrame)
        {
            g_Seen.interactable = spot->button->get_interactable();
            // Screen pixels from the bottom left, two a point.
            nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
                nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
            nabrix::As<VelmoEngine::RectTransform>(spot->get_transform().Get())
                ->GetWorldCorners(corners.Get());
            const float x = ((*corners)[0].x + (*corners)[2].x) / 4;
            const float y =
                (float)VelmoEngine::Screen::get_height() / 2 - ((*corners)[0].y + (*corners)[2].y) / 4;
            g_Seen.spotAt = std::to_string((int)x) + " " + std::to_string((int)y);
        }
        if (frame > g_TapFrame && frame <= g_TapFrame + 3 && spot->pointNormalAni != nullptr &&
            spot->pointNormalAni->IsPlaying(ZN::Str("ButtonPointDown")))
            g_Seen.pressAnimated = true;
        if (g_Seen.readyShownAt == 0 &&
            VelmoEngine::Object::op_Implicit(VelmoEngine::GameObject::Find(ZN::Str("Ready"))))
            g_Seen.readyShownAt = frame;
    }
};
} // namespace LockedSpotPlayer

NABRIX_DEFINE_CLASS(LockedSpotPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "LockedSpotPlayerTests",
                    "Observer")
{
    b.Method<&LockedSpotPlayer::Observer::Start>("Start");
    b.Method<&LockedSpotPlayer::Observer::Update>("Update");
}

namespace
{
using namespace LockedSpotPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("LockedSpotPlayerTests");
}

class LockedSpotPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    LockedSpotPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
    void TearDownMore() override { EngineSetAudioOutput(false, ""); }

    // Runs the launch to `frames` with the mix written; the mix's left
    // channel.
    std::vector<double> RunHeard(long frames, LogCapture& log)
    {
        const std::string wav = JoinPath(m_BundleFolder, "spot.wav");
        EngineSetAudioOutput(false, wav);
        Host().SetFrameLimit(frames);
        const int status = RunPlayer();
        EngineSetAudioOutput(false, "");
        EXPECT_EQ(status, 0) << log.Text();
        std::vector<double> left = WavChannel(wav, 0);
        EXPECT_GE(left.size(), size_t(frames - 60) * kWavSamplesPerFrame) << "no sound written to " << wav;
        return left;
    }
};

// The lock's blip over the frames after a tap, against the same stretch
// before it (the map's music only).
constexpr double kHeard = 0.02;

TEST_F(LockedSpotPlayerTest, AFirstLaunchsTapOnStageTwoPlaysTheLockSoundAndOpensNoPopup)
{
    g_Seen.run = 1;
    g_TapFrame = kFirstLaunchSpotTap;
    std::string replay = Tap(kTitleTap, 333, 302);
    for (int frame = 300; frame <= kPrologueEnd; frame += 10)
        replay += Tap(frame, 597, 340);
    // Stage 2's spot, up and right of stage 1's with the marker beside it.
    replay += Tap(kFirstLaunchSpotTap, 355, 268);
    UseReplay(replay);
    LogCapture log;
    const std::vector<double> left = RunHeard(kFirstLaunchSpotTap + 60, log);
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    EXPECT_FALSE(log.Contains("BGMManager null exception")) << log.Text();

    ASSERT_TRUE(g_Seen.spotFound);
    EXPECT_FALSE(g_Seen.interactable) << "stage 2 is not open";
    EXPECT_TRUE(g_Seen.pressAnimated) << "the press reached the spot";
    EXPECT_EQ(g_Seen.readyShownAt, 0) << "a locked spot at " << g_Seen.spotAt << " opened the ready popup";
    EXPECT_GT(WavStrength(left, kFirstLaunchSpotTap, kFirstLaunchSpotTap + 20, kLockHz), kHeard);
    EXPECT_LT(WavStrength(left, kFirstLaunchSpotTap - 40, kFirstLaunchSpotTap - 20, kLockHz), kHeard / 10);
}

TEST_F(LockedSpotPlayerTest, OnceStageOneIsClearedTheTapOnStageTwoOpensItsPopupWithoutTheLockSound)
{
    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kSeedFrame + 10);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    ASSERT_TRUE(g_Seen.seeded);
    RelaunchOnUserData();
    g_Seen.run = 1;
    g_TapFrame = kLaterSpotTap;
    // The map scrolled to stage 2, its spot beside the marker.
    UseReplay(Tap(kTitleTap, 333, 302) + Tap(kLaterSpotTap, 355, 189));
    LogCapture log;
    const std::vector<double> left = RunHeard(kLaterSpotTap + 40, log);
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_TRUE(g_Seen.spotFound);
    EXPECT_TRUE(g_Seen.interactable) << "stage 2 is open";
    EXPECT_TRUE(g_Seen.pressAnimated) << "the press reached the spot";
    EXPECT_EQ(g_Seen.readyShownAt, kLaterSpotTap + 2)
        << "the ready popup opens two frames after the tap on the spot at " << g_Seen.spotAt;
    EXPECT_LT(WavStrength(left, kLaterSpotTap, kLaterSpotTap + 20, kLockHz), kHeard / 10);
}
} // namespace
} // namespace LockedSpotPlayerTests
