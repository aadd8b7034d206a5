// The worked examples of docs/managed-code.md: the Blinker and Guard scripts
// tested with ScriptTestFixture, frame by frame on the fake clock.
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/Scripts/Blinker.h"
#include "Tests/Classes/Scripts/Guard.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

using Example::Blinker;

namespace
{
std::string LogOf(Blinker* blinker)
{
    return ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(blinker->log));
}
} // namespace

using BlinkerTest = ScriptTestFixture; // scripts of "Game.dll"

TEST_F(BlinkerTest, SwitchesEveryHalfSecondOfGameTime)
{
    Blinker* blinker = AddScript<Blinker>(*MakeGameObject("Lamp"));
    EXPECT_EQ(LogOf(blinker), "Awake@0");

    RunFrames(2, 0.1); // Start in the first frame, the coroutine goes on in the second
    EXPECT_EQ(LogOf(blinker), "Awake@0 Start@1 Blinking@2");
    EXPECT_TRUE(blinker->lit);
    EXPECT_EQ(blinker->switches, 1);

    RunFrames(20, 0.1); // two more seconds
    EXPECT_EQ(blinker->updates, 22);
    EXPECT_EQ(blinker->switches, 5);
    EXPECT_NEAR(blinker->litSeconds, 1.0f, 0.15f);
}

using GuardTest = ScriptTestFixture;

TEST_F(GuardTest, WalksToItsPostHurriesWhenAlertedAndSurvivesHavingNoPost)
{
    Velmo::GameObject* post = MakeGameObject("Post");
    post->GetTransform()->SetPosition(Vector3f(10, 0, 0));
    Example::Guard* guard = AddScript<Example::Guard>(*MakeGameObject("Guard"));
    guard->post = static_cast<VelmoEngine::Transform*>(GetOrCreateScriptingWrapper(post->GetTransform()));

    RunFrames(11, 0.1); // a second of walking at two units a second
    const float walked = guard->get_transform()->get_position().x;
    EXPECT_NEAR(walked, 2.0f, 0.25f);
    guard->alarm->Invoke();
    EXPECT_EQ(guard->alerts, 1);
    RunFrames(10, 0.1); // four units a second now
    EXPECT_NEAR(guard->get_transform()->get_position().x - walked, 4.0f, 0.25f);
    RunFrames(20, 0.1);
    EXPECT_TRUE(guard->arrived);
    EXPECT_NEAR(guard->get_transform()->get_position().x, 9.5f, 0.5f);

    // Without a post every Update ends with NullReferenceException, logged;
    // the frames go on.
    guard->post = nullptr;
    LogCapture log;
    RunFrames(2, 0.1);
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
}
