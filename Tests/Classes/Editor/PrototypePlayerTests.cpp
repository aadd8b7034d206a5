// The prototype stages in the whole player, on the data folder the content
// build wrote, on a 1024 x 768 screen of one pixel a point: the start scene
// starts the music and opens "Stage7", whose stage controller places the
// scene's objects from the two tables; taps on the right arrow walk the
// player to the companion, and the win opens the next scene of the cycle.
// A watcher script of the test's own first level opens the start scene and
// notes what each frame shows.
#include "Game/MapFiles/PrototypeStage.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/PlayerPrefs.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PrototypePlayer
{
// What the watcher saw, frame by frame, from the first stage scene on.
struct Seen
{
    std::vector<std::string> scenes;                 // each scene the frames showed, once per visit
    std::vector<VelmoEngine::Vector3> playerAtStart; // the player when each visit began
    std::vector<int32_t> stageIds;                   // the controller's stage number per visit
    std::vector<std::string> designs;                // and its design
    int32_t playerLayer = -1, companionLayer = -1;   // sorting layers on the first visit
    int32_t curStage = -1;                           // the preference at the last frame
    int zombiesActive = -1;                          // on the first visit
    // Whether the animators of player, companion and first zombie hold the
    // parameters the prototype sets (on the first visit).
    bool animatorsTakeParameters = false;
    // The player's turn and the zombies' reports, at the last frame.
    bool playerTurn = false, turnWasPassed = false;
    int32_t zombieCount = -1, flagCount = -1;
    std::vector<int32_t> groupCounts; // the five conflict groups' counts
};
Seen g_Seen;
// Starts as a returning player: the music object has already started
// the game once, and the preference names stage 7.
bool g_Resume = false;
int32_t g_ResumeStage = 7;

std::string Utf8(System::String* s)
{
    return s == nullptr ? std::string() : ZN::Utf8(s);
}

struct PrototypeWatch : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PrototypeWatch);
    nabrix::Ref<VelmoEngine::GameObject> lastController; // a new one each visit

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        VelmoEngine::Application::LoadLevel(ZN::Str("PrototypeStart"));
    }

    void Update()
    {
        if (g_Resume)
            if (auto music = VelmoEngine::GameObject::Find(ZN::Str("SoundMgr")))
                if (auto sound = music->GetComponent<GameMapFiles::SoundMgr>(); sound && sound->isStart)
                {
                    sound->isStart = false;
                    VelmoEngine::PlayerPrefs::SetInt(ZN::Str("curStage"), g_ResumeStage);
                }
        if (auto player = VelmoEngine::GameObject::Find(ZN::Str("Player")))
            if (auto mgr = player->GetComponent<GameMapFiles::PlayerMgr>())
            {
                g_Seen.playerTurn = mgr->isPlayerTurn;
                g_Seen.turnWasPassed = g_Seen.turnWasPassed || !mgr->isPlayerTurn;
                g_Seen.zombieCount = mgr->zombieCount;
                g_Seen.flagCount = mgr->flagCount;
            }
        if (auto conflicts = VelmoEngine::GameObject::Find(ZN::Str("ConflictMgr")))
            if (auto mgr = conflicts->GetComponent<GameMapFiles::ConflictMgr>())
                g_Seen.groupCounts = {mgr->group1._cnt, mgr->group2._cnt, mgr->group3._cnt, mgr->group4._cnt,
                                      mgr->group5._cnt};
        g_Seen.curStage = VelmoEngine::PlayerPrefs::GetInt(ZN::Str("curStage"), -1);
        auto controller = VelmoEngine::GameObject::Find(ZN::Str("StageMgr"));
        if (!VelmoEngine::Object::op_Implicit(controller.Get()))
            return;
        if (controller.Get() == lastController.Get())
            return;
        lastController = controller;
        const std::string scene = Utf8(VelmoEngine::Application::get_loadedLevelName());
        auto stage = controller->GetComponent<GameMapFiles::StageMgr>();
        auto player = VelmoEngine::GameObject::Find(ZN::Str("Player"));
        g_Seen.scenes.push_back(scene);
        g_Seen.playerAtStart.push_back(player->get_transform()->get_position());
        g_Seen.stageIds.push_back(stage->curStageId);
        g_Seen.designs.push_back(Utf8(stage->curStageDesignId));
        if (g_Seen.scenes.size() == 1)
        {
            g_Seen.playerLayer = player->GetComponent<VelmoEngine::SpriteRenderer>()->get_sortingLayerID();
            g_Seen.companionLayer = VelmoEngine::GameObject::Find(ZN::Str("GirlFriend"))
                                        ->GetComponent<VelmoEngine::SpriteRenderer>()
                                        ->get_sortingLayerID();
            g_Seen.zombiesActive =
                VelmoEngine::GameObject::FindGameObjectsWithTag(ZN::Str("Zombie"))->Length();
            g_Seen.animatorsTakeParameters = true;
            for (const char* name : {"Player", "GirlFriend", "Zombie1"})
                for (const char* parameter : {"IsMove", "IsHit", "IsWin", "IsAttack"})
                {
                    auto managed =
                        VelmoEngine::GameObject::Find(ZN::Str(name))->GetComponent<VelmoEngine::Animator>();
                    auto* native = static_cast<::Animator*>(ScriptingObjectToObject(managed.Get()));
                    const int32_t id = VelmoEngine::Animator::StringToHash(ZN::Str(parameter));
                    if (native == nullptr || native->SetBool(id, false) != kParameterSet)
                        g_Seen.animatorsTakeParameters = false;
                }
        }
    }
};
} // namespace PrototypePlayer

NABRIX_DEFINE_CLASS(PrototypePlayer::PrototypeWatch, VelmoEngine::ScriptBehaviour, "Game",
                    "PrototypePlayerTests", "PrototypeWatch")
{
    b.Field<&PrototypePlayer::PrototypeWatch::lastController>("lastController");
    b.Method<&PrototypePlayer::PrototypeWatch::Start>("Start");
    b.Method<&PrototypePlayer::PrototypeWatch::Update>("Update");
}

namespace
{
using PrototypePlayer::g_Seen;

void LoadWatchLevel()
{
    LoadBootObjectWithScript("PrototypePlayerTests", "PrototypeWatch");
}

class PrototypePlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        Host().SetScreenSize(768, 1024);
        Host().SetScreenScale(1);
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        GetPlayerServices().loadFirstLevel = &LoadWatchLevel;
        g_Seen = PrototypePlayer::Seen{};
        PrototypePlayer::g_Resume = false;
        PrototypePlayer::g_ResumeStage = 7;
        GameStage::GameManager::loadedSceneList = nullptr;
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        PrototypePlayer::g_Resume = false;
        BuiltGamePlayerTest::TearDown();
    }

    ::testing::AssertionResult FrameMatches(const char* reference)
    {
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        if (width != 1024 || height != 768 || frame.size() < size_t(width) * size_t(height) * 4)
            return ::testing::AssertionFailure() << "no 1024 x 768 frame: " << width << " x " << height;
        return MatchesReferenceImage(reference, frame.data(), width, height, 8);
    }

    // Taps on the right arrow (its centre 960, 110 from the bottom left),
    // each a quarter of a second after the last: a move lasts 1/7 s.
    static std::string WalkRight(int firstFrame, int taps)
    {
        std::string replay;
        for (int i = 0; i < taps; ++i)
        {
            const int frame = firstFrame + 15 * i;
            replay +=
                std::to_string(frame) + " down 0 960 658\n" + std::to_string(frame + 1) + " up 0 960 658\n";
        }
        return replay;
    }

    // Taps on an arrow: (x, y) its centre in points from the top left.
    static std::string Walk(int firstFrame, int taps, int x, int y)
    {
        std::string replay;
        const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        for (int i = 0; i < taps; ++i)
        {
            const int frame = firstFrame + 15 * i;
            replay += std::to_string(frame) + " down 0" + at + std::to_string(frame + 1) + " up 0" + at;
        }
        return replay;
    }

    static std::vector<std::string> SceneHistory()
    {
        std::vector<std::string> out;
        auto* list = GameStage::GameManager::loadedSceneList.Get();
        for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
            out.push_back(ZN::Utf8(list->get_Item(i)));
        return out;
    }
};

TEST_F(PrototypePlayerTest, TheStartOpensStageSevenAsTheFirstStageOnItsDesign)
{
    Host().SetFrameLimit(12);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("StageMgr")) << log.Text();
    ASSERT_EQ(g_Seen.scenes.size(), 1u) << log.Text();
    EXPECT_EQ(g_Seen.scenes[0], "Stage7");
    EXPECT_EQ(g_Seen.stageIds[0], 100);
    EXPECT_EQ(g_Seen.designs[0], "D100");
    EXPECT_EQ(g_Seen.playerAtStart[0].x, 0.0f);
    EXPECT_EQ(g_Seen.playerAtStart[0].y, 0.0f);
    // Row 0: the player on "Level10", the companion on "Level4" (the
    // layers' identifiers in the tag manager); the two zombies whose
    // markers are -1 are switched off.
    EXPECT_EQ(g_Seen.playerLayer, 20);
    EXPECT_EQ(g_Seen.companionLayer, 14);
    EXPECT_EQ(g_Seen.zombiesActive, 1);
    EXPECT_TRUE(g_Seen.animatorsTakeParameters);
    EXPECT_EQ(SceneHistory(), std::vector<std::string>({"PrototypeStart"}));
    EXPECT_TRUE(FrameMatches("Editor/prototype-stage7.png"));
}

// After a start the number is 100: a win replays "Stage7" with it.
TEST_F(PrototypePlayerTest, AWinAfterAStartReplaysStageSevenWithTheNumberKept)
{
    UseReplay(WalkRight(20, 3));
    Host().SetFrameLimit(340);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("StageMgr:")) << log.Text();
    EXPECT_EQ(SceneHistory(), std::vector<std::string>({"PrototypeStart", "Stage7"})) << log.Text();
    ASSERT_EQ(g_Seen.scenes, std::vector<std::string>({"Stage7", "Stage7"})) << log.Text();
    EXPECT_EQ(g_Seen.stageIds, std::vector<int32_t>({100, 100}));
    EXPECT_EQ(g_Seen.curStage, 100);
    EXPECT_EQ(g_Seen.playerAtStart[1].x, 0.0f) << "the stage starts again on its design";
}

// A returning player on stage 7 walks to the companion, and "Stage8" opens
// on its own design.
TEST_F(PrototypePlayerTest, WalkingToTheCompanionInStageSevenOpensStageEight)
{
    PrototypePlayer::g_Resume = true;
    UseReplay(WalkRight(20, 3));
    Host().SetFrameLimit(330);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("StageMgr:")) << log.Text();
    EXPECT_EQ(SceneHistory(), std::vector<std::string>({"PrototypeStart", "Stage7"})) << log.Text();
    ASSERT_EQ(g_Seen.scenes, std::vector<std::string>({"Stage7", "Stage8"})) << log.Text();
    EXPECT_EQ(g_Seen.stageIds, std::vector<int32_t>({7, 8}));
    EXPECT_EQ(g_Seen.designs, std::vector<std::string>({"D7", "D8"}));
    EXPECT_EQ(g_Seen.curStage, 8);
    EXPECT_EQ(g_Seen.playerAtStart[1].x, 0.0f);
    EXPECT_EQ(g_Seen.playerAtStart[1].y, 1.0f);
    EXPECT_TRUE(FrameMatches("Editor/prototype-stage8.png"));
}

// The zombies of stage 9's design (three, placed by hand in the scene; the
// start always opens "Stage7", here on the stored number 9) take a turn
// after every move and attack and each report its end to the player: the
// attack's turn comes back once all three have reported, each files itself
// with the conflict groups every turn, and nothing is logged.
TEST_F(PrototypePlayerTest, EveryZombieOfStageNineReportsEachTurnAndTheTurnComesBack)
{
    PrototypePlayer::g_Resume = true;
    PrototypePlayer::g_ResumeStage = 9;
    // From (0, 2): down, the attack (its centre 90, 90 from the bottom
    // left), up twice; none of the tiles holds a zombie or the companion.
    UseReplay(Walk(20, 1, 880, 718) + Walk(35, 1, 90, 678) + Walk(50, 2, 880, 578));
    Host().SetFrameLimit(120);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // The one logged error is the player's own: the prototype has no main
    // stage controller to take the traps from. It is a plain error line,
    // not an exception, in a scene the game ships.
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    EXPECT_TRUE(log.Contains("PlayerMgr: the scene has no stage controller; its traps stay unset"))
        << log.Text();
    EXPECT_FALSE(log.Contains("ZombieManager")) << log.Text();
    ASSERT_EQ(g_Seen.scenes, std::vector<std::string>({"Stage7"})) << log.Text();
    EXPECT_EQ(g_Seen.designs, std::vector<std::string>({"D9"}));
    EXPECT_EQ(g_Seen.zombieCount, 3);
    EXPECT_TRUE(g_Seen.turnWasPassed) << "the attack hands the turn to the zombies";
    EXPECT_TRUE(g_Seen.playerTurn) << "and their reports hand it back";
    EXPECT_EQ(g_Seen.flagCount, 0);
    EXPECT_EQ(g_Seen.groupCounts, std::vector<int32_t>({4, 4, 4, 0, 0}));
}

// Walking onto the zombie of stage 7 loses: the same stage opens again.
TEST_F(PrototypePlayerTest, WalkingOntoAZombieOpensTheStageAgain)
{
    PrototypePlayer::g_Resume = true;
    // Zombie 1 of stage 7 stands at (6, 2): two steps up, six right, past
    // the companion's row.
    UseReplay(Walk(20, 2, 880, 578) + Walk(20 + 15 * 2, 6, 960, 658));
    Host().SetFrameLimit(280);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("StageMgr:")) << log.Text();
    EXPECT_EQ(SceneHistory(), std::vector<std::string>({"PrototypeStart", "Stage7"})) << log.Text();
    ASSERT_EQ(g_Seen.scenes, std::vector<std::string>({"Stage7", "Stage7"})) << log.Text();
    EXPECT_EQ(g_Seen.stageIds, std::vector<int32_t>({7, 7}));
    EXPECT_EQ(g_Seen.curStage, 7);
    EXPECT_EQ(g_Seen.playerAtStart[1].x, 0.0f);
}
} // namespace

namespace
{
// After a start the number is 100, and a loss asks for the scene "Stage100",
// which the build does not have: the stage stays, ended.
TEST_F(PrototypePlayerTest, ALossAfterAStartAsksForTheSceneOfItsNumber)
{
    UseReplay(Walk(20, 2, 880, 578) + Walk(20 + 15 * 2, 6, 960, 658));
    Host().SetFrameLimit(280);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(log.Contains("'Stage100'")) << log.Text();
    EXPECT_EQ(SceneHistory(), std::vector<std::string>({"PrototypeStart", "Stage7"})) << log.Text();
    EXPECT_EQ(g_Seen.scenes, std::vector<std::string>({"Stage7"}));
    EXPECT_EQ(g_Seen.curStage, 100);
}
} // namespace
