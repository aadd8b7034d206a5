// The goal marker switched to its goal state, and the glow restarted, with
// recording stand-ins for the particle systems and the animator.
#include "Game/Actors/BGMManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Tests/Game/Stage/StageTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace GoalMarkerTests
{

namespace GoalMarkerScripts
{
// One shared list takes the calls of all the recorders, so a test can check the order between the
// animator and both particle systems as well as the calls themselves.
std::vector<std::string> g_Calls;

struct RecordingParticles : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecordingParticles);
    // An entry is the owning object's name, a dot, the method and the flag: Stop(true) on the
    // object "Ground" is logged as "Ground.Stop(children)", Stop(false) as "Ground.Stop()".
    // Renaming the objects made in SetUp therefore changes the strings the tests expect.
    void Note(const char* what, bool withChildren)
    {
        g_Calls.push_back(GameTests::Utf8(get_gameObject()->get_name()) + "." + what +
                          (withChildren ? "(children)" : "()"));
    }
    void Stop(bool withChildren) { Note("Stop", withChildren); }
    void Clear(bool withChildren) { Note("Clear", withChildren); }
    void Play(bool withChildren) { Note("Play", withChildren); }
};

struct RecordingAnimator : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecordingAnimator);
    void SetBool(System::String* name, bool value)
    {
        g_Calls.push_back("SetBool(" + GameTests::Utf8(name) + ", " + (value ? "true" : "false") + ")");
    }
};
} // namespace GoalMarkerScripts

using GoalMarkerScripts::RecordingAnimator;
using GoalMarkerScripts::RecordingParticles;

NABRIX_DEFINE_CLASS(RecordingParticles, VelmoEngine::ScriptBehaviour, "Game", "GoalMarkerTests",
                    "RecordingParticles")
{
    b.Method<&RecordingParticles::Stop>("Stop");
    b.Method<&RecordingParticles::Clear>("Clear");
    b.Method<&RecordingParticles::Play>("Play");
}

NABRIX_DEFINE_CLASS(RecordingAnimator, VelmoEngine::ScriptBehaviour, "Game", "GoalMarkerTests",
                    "RecordingAnimator")
{
    b.Method<&RecordingAnimator::SetBool>("SetBool");
}

namespace
{
using namespace StageTests;
using GameStage::EndPosition;
using GameStage::EndPositionManager;

class GoalMarkerTest : public StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        // The list is a namespace global that outlives the fixture, so calls left by an earlier
        // test would otherwise show up in this one's comparison.
        GoalMarkerScripts::g_Calls.clear();
        Velmo::GameObject* go = MakeGameObject("EndPosition");
        marker = AddScript<EndPositionManager>(*go);
        auto renderer = Managed(go)->AddComponent(VelmoEngine::TypeOf<VelmoEngine::SpriteRenderer>());
        marker->spriteRenderer = nabrix::As<VelmoEngine::SpriteRenderer>(renderer.Get());
        // The two recorders share a class and differ only by the name of their object, which is
        // what tells the glow from the burst in the log.
        marker->groundParticle = AddScript<RecordingParticles>(*MakeGameObject("Ground"));
        marker->itemGetParticle = AddScript<RecordingParticles>(*MakeGameObject("Burst"));
        marker->animator = AddScript<RecordingAnimator>(*MakeGameObject("Animator"));
    }

    void TearDown() override
    {
        // The music test leaves a manager in this static. Without the reset the pointer would
        // outlast its scene, and a later test that counts on there being no music would find one.
        GameActors::BGMManager::instance = nullptr;
        StageTest::TearDown();
    }

    EndPositionManager* marker = nullptr;
};

TEST_F(GoalMarkerTest, ReachingTheGoalStopsTheGlowAndPlaysTheBurstEvenWithoutMusic)
{
    // Nothing in the fixture assigns the instance, so this shows that adding the script registered
    // it.
    ASSERT_EQ(EndPositionManager::instance.Get(), marker);
    LogCapture log;
    marker->GoalEndPosition();
    // Vector comparison covers order and length: the animator first, then the glow stopped before
    // it is cleared, then the burst, and no fifth call.
    EXPECT_EQ(GoalMarkerScripts::g_Calls,
              (std::vector<std::string>{"SetBool(IsGoal, true)", "Ground.Stop(children)",
                                        "Ground.Clear(children)", "Burst.Play(children)"}));
    EXPECT_FALSE(marker->spriteRenderer->get_enabled());
    const std::string text = log.Text();
    const size_t first = text.find("BGMManager null exception");
    // This has to be an ASSERT: if the text were missing, first + 1 would wrap round to 0, the
    // search below would find nothing, and the "once" check would pass.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("BGMManager null exception", first + 1), std::string::npos) << "logged once\n"
                                                                                    << text;
}

TEST_F(GoalMarkerTest, WithMusicTheMissionSoundIsAskedForAndNothingLogged)
{
    auto* bgm = AddScript<GameActors::BGMManager>(*MakeGameObject("BGM"));
    ASSERT_EQ(GameActors::BGMManager::instance.Get(), bgm);
    LogCapture log;
    marker->GoalEndPosition();
    EXPECT_FALSE(log.Contains("BGMManager null exception")) << log.Text();
    // The four calls are the ones spelled out in the test without music; here their number is
    // enough to show that the music branch does not cut the sequence short.
    EXPECT_EQ(GoalMarkerScripts::g_Calls.size(), 4u);
}

TEST_F(GoalMarkerTest, TheGlowRestartsFromEmpty)
{
    auto* restart = AddScript<EndPosition>(*MakeGameObject("Restart"));
    // Sharing the marker's recorder keeps the "Ground" prefix in the log, although a different
    // script makes the calls.
    restart->groundParticle = marker->groundParticle;
    restart->PlayGroundParticle();
    EXPECT_EQ(GoalMarkerScripts::g_Calls,
              (std::vector<std::string>{"Ground.Stop(children)", "Ground.Clear(children)",
                                        "Ground.Play(children)"}));
}
} // namespace
} // namespace GoalMarkerTests
