// The Animation component in the real player loop (fake clock): states and
// their events, blending, queues, rebinding, and the clip's stored form.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The tests build objects and clips in code, play them through an Animation component and step the
// player loop by chosen frame lengths, then check positions, states, logs and the events received.
// Events reach EventProbe, whose handlers append a line to g_Calls, a list shared by the tests and
// cleared by the fixture. Since the clock is fake, the expected times and weights can be worked
// out by hand. The later tests take clips through their stored bytes, whole and damaged, and the
// last one animates a skinned mesh.
std::vector<std::string> g_Calls;

std::string Frame()
{
    // The frame counter at the moment of the call, so a handler's line tells in which frame its
    // event arrived.
    return std::to_string(GetTimeManager()->GetFrameCount());
}
} // namespace

namespace AnimationTests
{
// Records the animation events it receives.
struct EventProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EventProbe);

    float lastFloat;
    int32_t lastInt;
    // The field that a float curve writes in
    // FloatCurvesWriteScriptFieldsAndADestroyedChildIsRebound.
    float speed;

    void OnStep() { g_Calls.push_back("OnStep@" + Frame()); }
    void OnFloat(float value) { g_Calls.push_back("OnFloat " + std::to_string(value)); }
    void OnInt(int32_t value) { g_Calls.push_back("OnInt " + std::to_string(value)); }
    void OnString(System::String* value)
    {
        // The managed string is converted to UTF-8 first, because g_Calls holds plain C++ strings.
        std::vector<char> text;
        nabrix::StringToUtf8(value, text);
        g_Calls.push_back("OnString " + std::string(text.data()));
    }
    // An event cannot fill two parameters. The line is there to show up in g_Calls if the handler
    // were called after all.
    void TwoArgs(int32_t, int32_t) { g_Calls.push_back("TwoArgs"); }
    void Throws()
    {
        // Recorded before the exception is raised, so the call is seen even though the handler
        // does not finish.
        g_Calls.push_back("Throws");
        nabrix::RaiseNullReference();
    }
};
} // namespace AnimationTests

using AnimationTests::EventProbe;

NABRIX_DEFINE_CLASS(EventProbe, VelmoEngine::ScriptBehaviour, "Game", "AnimationTests", "EventProbe")
{
    // These names are what events and float curves are matched against, so a handler or field left
    // out here could not be reached from a clip.
    b.Field<&EventProbe::lastFloat>("lastFloat");
    b.Field<&EventProbe::lastInt>("lastInt");
    b.Field<&EventProbe::speed>("speed");
    b.Method<&EventProbe::OnStep>("OnStep");
    b.Method<&EventProbe::OnFloat>("OnFloat");
    b.Method<&EventProbe::OnInt>("OnInt");
    b.Method<&EventProbe::OnString>("OnString");
    b.Method<&EventProbe::TwoArgs>("TwoArgs");
    b.Method<&EventProbe::Throws>("Throws");
}

class AnimationTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, which starts the engine with these classes.
        m_PreRegisterMoreClasses = &PreRegisterAnimationClassesForTests;
        ScriptTestFixture::SetUp();
        // The fixture starts with empty player-loop callbacks; the module's
        // class initialisation filled this one before that.
        GetPlayerLoopCallbacks().LegacyAnimationUpdate = &UpdateLegacyAnimations;
        // Past the time manager's start-up frames: from here game time
        // follows the fake clock frame by frame.
        RunFrames(3, 0.02);
        // The list is global, so lines from the test before are dropped here.
        g_Calls.clear();
    }
    // A frame of exactly the given length (the fake clock moves by it).
    Velmo::GameObject* Root(const char* name = "Root") { return MakeGameObject(name); }
    // The child's name matters: a curve with the path "Arm" finds its object by that name below
    // the object that carries the Animation.
    Velmo::GameObject* Child(Velmo::GameObject& parent, const char* name)
    {
        Velmo::GameObject* child = MakeGameObject(name);
        child->GetTransform()->SetParent(parent.GetTransform());
        return child;
    }
    // The position curves' values are x coordinates, so this one number shows which pose was
    // applied.
    static float X(Velmo::GameObject& go) { return go.GetTransform()->GetLocalPosition().x; }
};

TEST_F(AnimationTest, LoopCrossingItsEndFiresTheEndEventThenTheStartEvent)
{
    Velmo::GameObject* go = Root();
    AddScript<EventProbe>(*go);
    AnimationClip* clip = MakeClip("Walk");
    // Each pair is a time and an x value, with a straight line between the keys: x is ten times
    // the clip's time here.
    AddPositionCurve(*clip, "", {{0, 0}, {1, 10}});
    // The last argument is the integer passed to the handler. Both events call OnInt, and the
    // integer tells them apart.
    AddEvent(*clip, 0, "OnInt", 0, 0);
    AddEvent(*clip, 1, "OnInt", 0, 1);
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeLoop);
    ASSERT_TRUE(animation->Play("Walk", kPlayStopSameLayer));
    AnimationState* state = animation->GetState("Walk");
    // The next frame of 0.2 goes from 0.9 to 1.1. That passes the event at 1, wraps, and passes
    // the one at 0, ending at 0.1 with x at 1.
    state->SetTime(0.9);
    g_Calls.clear();
    RunFrame(0.2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnInt 1", "OnInt 0"}));
    EXPECT_NEAR(state->GetWrappedTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(X(*go), 1.0f, 1e-4f);
}

TEST_F(AnimationTest, PingPongFiresTheEndEventOnceAndTurns)
{
    Velmo::GameObject* go = Root();
    AddScript<EventProbe>(*go);
    AnimationClip* clip = MakeClip("Swing");
    AddPositionCurve(*clip, "", {{0, 0}, {1, 10}});
    AddEvent(*clip, 0.5f, "OnInt", 0, 5);
    AddEvent(*clip, 1, "OnInt", 0, 10);
    Animation* animation = AddAnimation(*go, {clip}, kWrapModePingPong);
    animation->Play("Swing", kPlayStopSameLayer);
    AnimationState* state = animation->GetState("Swing");
    state->SetTime(0.9);
    // Drops whatever was recorded before the frame under test, so the list holds just what that
    // frame fires.
    g_Calls.clear();
    RunFrame(0.2); // 0.9 -> 1.1, wrapped back to 0.9
    // The end is the turning point: time runs up to 1 and back to 2 - 1.1 = 0.9, yet the event
    // there fires once.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnInt 10"}));
    EXPECT_NEAR(state->GetWrappedTime(), 0.9f, 1e-5f);
    g_Calls.clear();
    // The time goes from 1.1 to 1.35 and 1.6, which wraps to 0.65 and then 0.4. The event at 0.5
    // lies between those two, and x ends at 0.4 * 10 = 4.
    RunFrames(2, 0.25); // back down through 0.5
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnInt 5"}));
    EXPECT_NEAR(X(*go), 4.0f, 1e-3f);
}

TEST_F(AnimationTest, ClampOnceStopsAndSamplesItsLastPoseOnce)
{
    Velmo::GameObject* go = Root();
    AnimationClip* clip = MakeClip("Jump");
    AddPositionCurve(*clip, "", {{0, 0}, {2, 8}});
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeOnce);
    animation->Play("Jump", kPlayStopSameLayer);
    AnimationState* state = animation->GetState("Jump");
    // Ten frames bring the time to 1, half of the clip, where x is 4.
    RunFrames(10, 0.1);
    EXPECT_NEAR(X(*go), 4.0f, 1e-3f);
    EXPECT_TRUE(state->IsEnabled());
    // Ten more frames add up to about 2, where rounding decides on which side of the end the time
    // falls. The longer frame after them goes clearly past it.
    RunFrames(10, 0.1);
    RunFrame(0.15); // passes 2: stops, the final sample holds the end pose
    // Stopping resets the state: it is disabled and its weight and time are back at 0, while the
    // object keeps the end pose.
    EXPECT_FALSE(state->IsEnabled());
    EXPECT_EQ(state->GetWeight(), 0.0f);
    EXPECT_EQ(state->GetTime(), 0.0);
    EXPECT_NEAR(X(*go), 8.0f, 1e-4f) << "one state at weight 0.0001001 samples at full strength";
    EXPECT_FALSE(animation->IsPlaying("Jump"));
}

TEST_F(AnimationTest, CrossFadedClampClipStartsFadingOutAtItsEndMinusTheFade)
{
    Velmo::GameObject* go = Root();
    AnimationClip* clip = MakeClip("Wave");
    AddPositionCurve(*clip, "", {{0, 0}, {2, 8}});
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeOnce);
    AnimationState* state = animation->GetState("Wave");
    // Fades in over 0.3 s. The same length is used again for the fade-out, which therefore begins
    // at 2 - 0.3 = 1.7.
    animation->CrossFadeState(state, kPlayStopSameLayer, true, 0.3f);
    // Four frames make 0.4 s, more than the 0.3 s fade needs.
    RunFrames(4, 0.1);
    EXPECT_NEAR(state->GetWeight(), 1.0f, 1e-5f) << "faded in";
    RunFrames(12, 0.1); // time 1.6: no fade-out yet
    EXPECT_FALSE(state->IsFading());
    RunFrame(0.15); // time 1.75: the automatic fade-out started at 1.7
    EXPECT_TRUE(state->IsFading());
    EXPECT_LT(state->GetWeight(), 1.0f);
    // Brings the time to 2.15, past both the clip's end and the end of the fade, so the state has
    // switched itself off.
    RunFrames(4, 0.1);
    EXPECT_FALSE(state->IsEnabled());
}

TEST_F(AnimationTest, TwoStatesBlendByTheirNormalisedWeights)
{
    Velmo::GameObject* go = Root();
    Velmo::GameObject* arm = Child(*go, "Arm");
    AnimationClip* a = MakeClip("A");
    // Both curves are constant, so the result depends on the weights alone and not on the time
    // sampled.
    AddPositionCurve(*a, "Arm", {{0, 10}, {1, 10}});
    AnimationClip* b = MakeClip("B");
    AddPositionCurve(*b, "Arm", {{0, 20}, {1, 20}});
    Animation* animation = AddAnimation(*go, {a, b}, kWrapModeLoop);
    AnimationState* sa = animation->GetState("A");
    AnimationState* sb = animation->GetState("B");
    sa->SetEnabled(true);
    sb->SetEnabled(true);
    // The weights add up to 0.4, and dividing by that gives 0.75 and 0.25: x is 7.5 + 5 = 12.5.
    sa->SetWeight(0.3f);
    sb->SetWeight(0.1f);
    // Samples directly without running a frame, so neither time nor fades change the weights just
    // set.
    animation->Sample();
    EXPECT_FLOAT_EQ(X(*arm), 0.75f * 10 + 0.25f * 20);

    sb->SetWeight(0);
    sa->SetWeight(0.2f);
    animation->Sample();
    EXPECT_FLOAT_EQ(X(*arm), 10.0f) << "a single state plays at full strength";
}

// Layers blend by groups of the states that play: a higher layer takes its
// weight's share first, a lower one the rest. A state that does not play
// (disabled, or weight 0) between two layers' playing states starts no
// group and joins none, wherever it sorts.
TEST_F(AnimationTest, LayersTakeTheirSharesInGroupsOfThePlayingStatesOnly)
{
    // betweenPlays decides whether B is enabled, and x is the blended position expected for it.
    struct Case
    {
        const char* name;
        bool betweenPlays;
        float x;
    };
    // C (layer 2, weight 0.5) takes half; A (layer 1, weight 1) the other
    // half; B (layer 1, between them in the sorted list) adds only when it
    // plays, sharing layer 1's half with A.
    const Case cases[] = {{"B stopped", false, 0.5f * 20 + 0.5f * 10},
                          {"B playing", true, 0.5f * 20 + 0.25f * 30 + 0.25f * 10}};
    // With B stopped x is 10 + 5 = 15; with B playing it is 10 + 7.5 + 2.5 = 20.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = Root();
        Velmo::GameObject* arm = Child(*go, "Arm");
        AnimationClip* a = MakeClip("A");
        AddPositionCurve(*a, "Arm", {{0, 10}, {1, 10}});
        AnimationClip* b = MakeClip("B");
        AddPositionCurve(*b, "Arm", {{0, 30}, {1, 30}});
        AnimationClip* top = MakeClip("C");
        AddPositionCurve(*top, "Arm", {{0, 20}, {1, 20}});
        Animation* animation = AddAnimation(*go, {a, b, top}, kWrapModeLoop);
        AnimationState* sa = animation->GetState("A");
        AnimationState* sb = animation->GetState("B");
        AnimationState* sc = animation->GetState("C");
        sa->SetLayer(1);
        sb->SetLayer(1);
        sc->SetLayer(2);
        sa->SetEnabled(true);
        // B keeps its weight of 1 in both cases, so when it is disabled that weight must not count
        // towards layer 1.
        sb->SetEnabled(c.betweenPlays);
        sc->SetEnabled(true);
        sa->SetWeight(1);
        sb->SetWeight(1);
        sc->SetWeight(0.5f);
        animation->Sample();
        EXPECT_NEAR(X(*arm), c.x, 1e-4f);
        // The next case builds its own root and arm, so this case's objects go first.
        DestroyObjectWithChecks(go);
    }
}

TEST_F(AnimationTest, OppositeQuaternionsBlendToTheRotationNotToZero)
{
    Velmo::GameObject* go = Root();
    const Quaternionf q(0, 0.6f, 0, 0.8f);
    AnimationClip* clips[2] = {MakeClip("P"), MakeClip("N")};
    for (int i = 0; i < 2; ++i)
    {
        // q and -q describe the same rotation, but a plain sum of both at weight 0.5 would be
        // zero. The blend has to bring them to the same sign before adding.
        const Quaternionf v = i == 0 ? q : -q;
        KeyframeQuat keys[2] = {KeyframeQuat(0, v), KeyframeQuat(1, v)};
        QuaternionCurve curve;
        curve.curve.Assign(keys, keys + 2);
        clips[i]->m_RotationCurves.push_back(std::move(curve));
        // The curve was put into the clip directly, so the clip's own set-up after a change is
        // called by hand.
        clips[i]->AwakeAfterLoad(4);
    }
    Animation* animation = AddAnimation(*go, {clips[0], clips[1]}, kWrapModeLoop);
    for (AnimationState* s : {animation->GetState("P"), animation->GetState("N")})
    {
        s->SetEnabled(true);
        s->SetWeight(0.5f);
    }
    animation->Sample();
    const Quaternionf r = go->GetTransform()->GetLocalRotation();
    // Either sign is a correct answer, so the absolute values are compared.
    EXPECT_NEAR(std::fabs(r.y), 0.6f, 1e-5f);
    EXPECT_NEAR(std::fabs(r.w), 0.8f, 1e-5f);
}

TEST_F(AnimationTest, EventArgumentsFollowTheHandlersParameter)
{
    Velmo::GameObject* go = Root();
    AddScript<EventProbe>(*go);
    AddScript<EventProbe>(*go); // both receive every event
    AnimationClip* clip = MakeClip("Talk");
    AddPositionCurve(*clip, "", {{0, 0}, {1, 1}});
    // The events lie 0.1 s apart and each names another handler, so the order in g_Calls shows the
    // order in which they fired.
    AddEvent(*clip, 0.1f, "OnFloat", 2.5f);
    AddEvent(*clip, 0.2f, "OnString", 0, 0, "hello");
    AddEvent(*clip, 0.3f, "TwoArgs");
    AddEvent(*clip, 0.4f, "Throws");
    AddEvent(*clip, 0.5f, "OnStep");
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeOnce);
    animation->Play("Talk", kPlayStopSameLayer);
    LogCapture log;
    // Two frames of 0.3 reach 0.6 and so pass all five events. OnStep at 0.5 falls in the second
    // frame, which is why Frame() read afterwards gives the number its lines must carry.
    RunFrames(2, 0.3);
    const std::string frame = Frame();
    // Both probes get an event before the next one fires, hence the pairs. TwoArgs is missing, and
    // the exception in Throws stops neither the second probe nor the later OnStep.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnFloat 2.500000", "OnFloat 2.500000", "OnString hello",
                                                 "OnString hello", "Throws", "Throws", "OnStep@" + frame,
                                                 "OnStep@" + frame}));
    EXPECT_NE(log.Text().find("Failed to call AnimationEvent TwoArgs of class EventProbe."),
              std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("NullReferenceException"), std::string::npos);
}

TEST_F(AnimationTest, QueuedPlayWaitsForTheClampClipAndStopDropsWaitingClones)
{
    Velmo::GameObject* go = Root();
    AnimationClip* first = MakeClip("First");
    AddPositionCurve(*first, "", {{0, 0}, {1, 1}});
    AnimationClip* second = MakeClip("Second");
    AddPositionCurve(*second, "", {{0, 5}, {1, 6}});
    Animation* animation = AddAnimation(*go, {first, second}, kWrapModeOnce);
    animation->Play("First", kPlayStopSameLayer);
    animation->Play("Second", kPlayQueue);
    // A queued play adds a clone of its state: First, Second and the waiting clone make three.
    EXPECT_EQ(animation->GetStates().size(), 3u);
    EXPECT_FALSE(animation->IsPlaying("Second"));
    // At 0.5 s First is halfway through, so the clone still waits.
    RunFrames(5, 0.1);
    EXPECT_FALSE(animation->IsPlaying("Second"));
    RunFrames(6, 0.1); // First reaches its end: the clone starts
    EXPECT_TRUE(animation->IsPlaying("Second")) << "the queued clone plays under its parent's name";

    // Queueing and stopping over and over never grows the state list.
    for (int i = 0; i < 20; ++i)
    {
        // Each round queues another clone and stops before it can start, so it has to be removed
        // while still waiting.
        animation->Play("Second", kPlayQueue);
        animation->Stop();
        RunFrame(0.02);
    }
    // Back to the two states of the clips: the clone that had played is gone as well.
    EXPECT_EQ(animation->GetStates().size(), 2u);
    EXPECT_EQ(animation->GetQueueLength(), 0u);
}

TEST_F(AnimationTest, LoopingStateKeepsAQueuedPlayWaiting)
{
    Velmo::GameObject* go = Root();
    AnimationClip* loop = MakeClip("Idle");
    AddPositionCurve(*loop, "", {{0, 0}, {1, 1}});
    // The clip's own wrap mode wins over the component's, which is set to play once below.
    loop->m_WrapMode = kWrapModeLoop;
    AnimationClip* next = MakeClip("Next");
    AddPositionCurve(*next, "", {{0, 0}, {1, 1}});
    Animation* animation = AddAnimation(*go, {loop, next}, kWrapModeOnce);
    animation->Play("Idle", kPlayStopSameLayer);
    animation->Play("Next", kPlayQueue);
    // 100 frames of 0.05 make 5 s, five times the clip's length. A looping state reaches no final
    // end, so the queued one is still waiting.
    RunFrames(100, 0.05);
    EXPECT_FALSE(animation->IsPlaying("Next"));
    EXPECT_EQ(animation->GetQueueLength(), 1u);
}

TEST_F(AnimationTest, FloatCurvesWriteScriptFieldsAndADestroyedChildIsRebound)
{
    Velmo::GameObject* go = Root();
    Velmo::GameObject* arm = Child(*go, "Arm");
    EventProbe* probe = AddScript<EventProbe>(*arm);
    AnimationClip* clip = MakeClip("Fields");
    // The class ID says only that the target is a script; the curve's script asset, set below,
    // says which script class is meant.
    AddFloatCurve(*clip, "Arm", kClassIDScriptBehaviour, "speed", {{0, 1}, {1, 3}});
    // Takes the class's existing asset if there is one, and creates it otherwise.
    ScriptAsset* script = FindScriptByClass(EventProbe::StaticClass());
    clip->m_FloatCurves[0].script =
        PPtr<ScriptAsset>(script != nullptr ? script : CreateScriptAssetForClass(EventProbe::StaticClass()));
    AddPositionCurve(*clip, "Arm", {{0, 0}, {1, 10}});
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeLoop);
    animation->Play("Fields", kPlayStopSameLayer);
    // At 0.5 s speed is halfway from 1 to 3 and x halfway from 0 to 10.
    RunFrames(5, 0.1);
    EXPECT_NEAR(probe->speed, 2.0f, 1e-4f);
    EXPECT_NEAR(X(*arm), 5.0f, 1e-3f);

    DestroyObjectWithChecks(arm);
    RunFrame(0.1); // the bindings notice and rebuild; nothing is written to the dead child
    // Both curves pointed into the destroyed arm, so after the rebuild no binding may have a
    // target left.
    for (const LegacyBoundProperty& p : animation->GetBindings().bound)
        EXPECT_EQ(p.target, nullptr);
}

TEST_F(AnimationTest, AnimatePhysicsAdvancesInFixedSteps)
{
    Velmo::GameObject* go = Root();
    AnimationClip* clip = MakeClip("Fixed");
    // x equals the time in seconds over ten seconds, so the position shows directly how much time
    // was animated.
    AddPositionCurve(*clip, "", {{0, 0}, {10, 10}});
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeOnce);
    // Set before AddToManager and Play, so the component is registered with the flag already on.
    animation->SetAnimatePhysics(true);
    animation->AddToManager();
    animation->Play("Fixed", kPlayStopSameLayer);
    const float fixedStep = m_Time->GetFixedDeltaTime();
    // The extra half step keeps rounding from tipping the count: the frame holds three whole steps
    // and is clear of both two and four.
    RunFrame(fixedStep * 3 + fixedStep * 0.5f);
    // Three whole fixed steps ran; the half step is not animated yet.
    EXPECT_NEAR(X(*go), fixedStep * 3, 1e-4f);
}

TEST_F(AnimationTest, PlayingAMissingNameReportsAndStillReturnsTrue)
{
    Velmo::GameObject* go = Root();
    Animation* animation = AddAnimation(*go, {});
    LogCapture log;
    // The return value does not tell that the name is missing; the log message does.
    // PlayDefaultAnimation below does return false when there is nothing to play.
    EXPECT_TRUE(animation->Play("Nothing", kPlayStopSameLayer));
    EXPECT_NE(
        log.Text().find("The animation state Nothing could not be played because it couldn't be found!"),
        std::string::npos);
    EXPECT_FALSE(animation->PlayDefaultAnimation(0));
    EXPECT_FALSE(animation->GetManagerNode().IsLinked()) << "no states: the running world leaves it out";
}

TEST_F(AnimationTest, NonLegacyClipsGetNoStateAndAWarning)
{
    Velmo::GameObject* go = Root();
    AnimationClip* clip = MakeClip("Generic");
    // The type is changed before the clip is added, so the component never sees it as a legacy
    // clip.
    clip->m_AnimationType = kAnimationClipGeneric;
    Animation* animation = AddAnimation(*go, {clip});
    LogCapture log;
    // The log is captured only after the component was set up, so the warning comes from this
    // call: the states are built when first asked for.
    EXPECT_EQ(animation->GetStateCount(), 0);
    EXPECT_NE(log.Text().find("The AnimationClip 'Generic' used by the Animation component"),
              std::string::npos);
}

TEST_F(AnimationTest, ClipsReadBackEqualThroughTheirStoredForm)
{
    AnimationClip* clip = MakeClip("Stored");
    // The keys are unevenly spaced and the last one is at 2, which fixes the end of the range
    // checked below.
    AddPositionCurve(*clip, "Body/Arm", {{0, 1}, {0.5f, 2}, {2, 3}});
    AddFloatCurve(*clip, "", 114, "speed", {{0, 1}, {1, 2}});
    AddEvent(*clip, 0.25f, "OnFloat", 1.5f, 7, "text");
    KeyframeQuat keys[2] = {KeyframeQuat(0.5f, Quaternionf(0, 0, 0, 1)),
                            KeyframeQuat(2.0f, Quaternionf(0, 0.6f, 0, 0.8f))};
    QuaternionCurve rotation;
    rotation.path = "Body";
    rotation.curve.Assign(keys, keys + 2);
    clip->m_RotationCurves.push_back(std::move(rotation));
    clip->m_SampleRate = 30;
    clip->m_WrapMode = kWrapModeLoop;

    for (bool compressed : {false, true})
    {
        clip->m_Compressed = compressed;
        StreamBytes bytes = WriteObjectToBytes(*clip);
        AnimationClip* read = Object::Produce<AnimationClip>(kMemBaseObjectId);
        // Starts as true so that the check below passes only if the reader has cleared it.
        bool failed = true;
        // The reader must use up exactly the bytes written; a field read with the wrong size would
        // show here even if the values looked right.
        EXPECT_EQ(ReadObjectFromBytes(*read, bytes, &failed), bytes.size());
        EXPECT_FALSE(failed);
        read->AwakeAfterLoad(0);
        EXPECT_EQ(std::string(read->GetName()), "Stored");
        EXPECT_EQ(read->m_SampleRate, 30.0f);
        EXPECT_EQ(read->m_WrapMode, kWrapModeLoop);
        ASSERT_EQ(read->m_PositionCurves.size(), 1u);
        EXPECT_EQ(read->m_PositionCurves[0].path, "Body/Arm");
        EXPECT_EQ(read->m_PositionCurves[0].curve.GetKeys()[1].value.x, 2.0f);
        ASSERT_EQ(read->m_FloatCurves.size(), 1u);
        EXPECT_EQ(read->m_FloatCurves[0].attribute, "speed");
        EXPECT_EQ(read->m_FloatCurves[0].classID, 114);
        ASSERT_EQ(read->m_Events.size(), 1u);
        EXPECT_EQ(read->m_Events[0].data, "text");
        EXPECT_EQ(read->m_Events[0].intParameter, 7);
        ASSERT_EQ(read->m_RotationCurves.size(), 1u);
        const KeyframeQuat& key = read->m_RotationCurves[0].curve.GetKeys()[1];
        // Compression costs the rotations some precision in time and value. The uncompressed pass
        // has a tolerance of 0 and so must match exactly.
        EXPECT_NEAR(key.time, 2.0f, compressed ? 0.01f : 0.0f);
        EXPECT_NEAR(key.value.y, 0.6f, compressed ? 0.002f : 0.0f);
        EXPECT_EQ(read->GetRange(), std::make_pair(0.0f, 2.0f));
        EXPECT_EQ(read->GetRuntimeAsset(), nullptr) << "a default constant of size 0 is not a runtime asset";
        EXPECT_NE(read->GetMuscleClip(), nullptr);
        // One clip is produced per pass, and it is gone before the next is read.
        DestroyObjectWithChecks(read);
    }
}

// A compressed clip's rotations are its compressed curves: plain rotation
// curves stored beside them in a file are ignored when it is read from the
// file; the content build's read of an authored clip keeps them, to be
// compressed when it writes the clip.
TEST_F(AnimationTest, ACompressedClipReadFromAFileIgnoresStoredPlainRotations)
{
    AnimationClip* clip = MakeClip("Mixed");
    AddPositionCurve(*clip, "Body", {{0, 1}, {1, 2}});
    KeyframeQuat keys[2] = {KeyframeQuat(0, Quaternionf(0, 0, 0, 1)),
                            KeyframeQuat(1, Quaternionf(0, 0.6f, 0, 0.8f))};
    QuaternionCurve rotation;
    rotation.path = "Body";
    rotation.curve.Assign(keys, keys + 2);
    clip->m_RotationCurves.push_back(std::move(rotation));
    // The stored form of an uncompressed clip (its rotations plain) with the
    // compressed flag set: the two flags sit side by side, found where
    // toggling the second changes the bytes.
    clip->m_Compressed = false;
    // The first bytes are written with both flags off, the second with just m_UseHighQualityCurve
    // on, so the first differing byte belongs to that flag.
    clip->m_UseHighQualityCurve = false;
    StreamBytes bytes = WriteObjectToBytes(*clip);
    clip->m_UseHighQualityCurve = true;
    const StreamBytes other = WriteObjectToBytes(*clip);
    // Only with equal sizes can the two results be compared byte by byte.
    ASSERT_EQ(bytes.size(), other.size());
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == other[at])
        ++at;
    // There must be a difference, and a byte before it, or at - 1 would not be a valid index.
    ASSERT_TRUE(at > 0 && at < bytes.size());
    // The byte before is m_Compressed, written as false. Finding a 0 there supports that before it
    // is set to 1.
    ASSERT_EQ(bytes[at - 1], 0);
    bytes[at - 1] = 1;

    struct Case
    {
        const char* name;
        uint32_t flags;
        size_t rotations;
    };
    // The same bytes are read twice. With kFileRelativePPtrs the plain rotation curve is dropped,
    // and without it the curve stays.
    const Case cases[] = {{"from a file", kFileRelativePPtrs, 0}, {"authored", 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* read = Object::Produce<AnimationClip>(kMemBaseObjectId);
        bool failed = true;
        EXPECT_EQ(ReadObjectFromBytes(*read, bytes, &failed, c.flags), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_TRUE(read->m_Compressed);
        // m_Compressed is true in both cases, so the difference in the number of curves comes from
        // the read flags alone.
        EXPECT_EQ(read->m_RotationCurves.size(), c.rotations);
        ASSERT_EQ(read->m_PositionCurves.size(), 1u) << "the other curves stay";
        DestroyObjectWithChecks(read);
    }
}

TEST_F(AnimationTest, ClipRangesCoverCurvesObjectKeysAndEvents)
{
    AnimationClip* empty = MakeClip("Empty");
    // A clip without curves or events has a range of 0 to 1, not an empty one.
    EXPECT_EQ(empty->GetRange(), std::make_pair(0.0f, 1.0f));

    AnimationClip* pptr = MakeClip("Frames");
    pptr->m_SampleRate = 30;
    PPtrCurve curve;
    // An object key lasts for one sample, so the last key at 1 ends at 1 + 1/30, about 1.033.
    curve.curve = {PPtrKeyframe{0, {}}, PPtrKeyframe{1, {}}};
    pptr->m_PPtrCurves.push_back(curve);
    pptr->AwakeAfterLoad(4);
    EXPECT_FLOAT_EQ(pptr->GetRange().second, 1.0f + 1.0f / 30);

    AnimationClip* typed = MakeClip("Typed");
    // 7 is not a type the clip accepts, so CheckConsistency sets it to legacy.
    typed->m_AnimationType = 7;
    typed->CheckConsistency();
    EXPECT_EQ(typed->m_AnimationType, kAnimationClipLegacy);
    EXPECT_FALSE(typed->IsAnimatorMotion());
}

TEST_F(AnimationTest, DestroyingAPlayedClipLeavesItsStatesWithoutAClip)
{
    Velmo::GameObject* go = Root();
    AnimationClip* clip = MakeClip("Gone");
    AddPositionCurve(*clip, "", {{0, 0}, {1, 1}});
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeLoop);
    animation->Play("Gone", kPlayStopSameLayer);
    RunFrame(0.1);
    DestroyObjectWithChecks(clip);
    // The state stays and is still found by its name; just its clip is gone.
    EXPECT_EQ(animation->GetState("Gone")->GetClip(), nullptr);
    RunFrames(3, 0.1); // nothing samples the missing clip
}

// Damaged stored clips: every cut and a spread of flipped bytes read without
// harm, and whatever was read binds and samples.
TEST_F(AnimationTest, DamagedStoredClipsReadBindAndSampleSafely)
{
    // The source has position, float and compressed rotation curves and an event, so the damage
    // below can hit each of those parts.
    AnimationClip* clip = MakeClip("Source");
    AddPositionCurve(*clip, "Arm", {{0, 1}, {1, 2}});
    AddFloatCurve(*clip, "", 114, "speed", {{0, 1}, {1, 2}});
    AddEvent(*clip, 0.5f, "OnStep");
    KeyframeQuat keys[2] = {KeyframeQuat(0, Quaternionf(0, 0, 0, 1)),
                            KeyframeQuat(1, Quaternionf(0, 1, 0, 0))};
    QuaternionCurve rotation;
    rotation.path = "Arm";
    rotation.curve.Assign(keys, keys + 2);
    clip->m_RotationCurves.push_back(std::move(rotation));
    clip->m_Compressed = true;
    const StreamBytes good = WriteObjectToBytes(*clip);

    Velmo::GameObject* go = Root();
    Child(*go, "Arm");
    LogCapture quiet;
    // Takes the bytes through the whole life of a clip: read, repair, bind, play, sample, one
    // frame of the loop and destruction.
    auto tryBytes = [&](const StreamBytes& bytes)
    {
        AnimationClip* read = Object::Produce<AnimationClip>(kMemBaseObjectId);
        // The result is not checked, because failing is a valid outcome for damaged bytes. What
        // was read so far still goes through the later steps.
        ReadObjectFromBytes(*read, bytes);
        read->CheckConsistency();
        read->AwakeAfterLoad(0);
        // The stored name may be damaged too, and Play looks the state up by name, so the clip
        // gets a known one before it is added.
        read->SetName("Damaged");
        Animation* animation = AddAnimation(*go, {read}, kWrapModeLoop);
        animation->Play("Damaged", kPlayStopSameLayer);
        animation->Sample();
        RunFrame(0.1);
        // The component goes before the clip it refers to, and the root stays for the next
        // attempt.
        DestroyObjectWithChecks(animation);
        DestroyObjectWithChecks(read);
    };
    // Cuts at 0, 5, 10 and so on; the first one gives empty input.
    for (size_t cut = 0; cut < good.size(); cut += 5)
        tryBytes(StreamBytes(good.begin(), good.begin() + long(cut)));
    for (size_t at = 0; at < good.size(); at += 3)
    {
        StreamBytes flipped = good;
        // Flips four of the byte's bits, so the value surely changes: 0 becomes 0xA5 and 1 becomes
        // 0xA4. Each attempt starts from a new copy, with one damaged byte at a time.
        flipped[at] ^= 0xA5;
        tryBytes(flipped);
    }
}

namespace
{
void PreRegisterSkinnedAnimationClasses()
{
    // The skinned renderer's base class and the mesh are registered along with it, on top of the
    // usual animation classes.
    PreRegisterAnimationClassesForTests();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_SkinnedMeshRenderer();
}

// The legacy Animation on skinned meshes: the engine's start-up (the
// fixture's) binds curves on their blend-shape weights.
class SkinnedAnimationTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // As in AnimationTest, this comes before the base SetUp and the loop callback after it,
        // since the base starts with empty callbacks.
        m_PreRegisterMoreClasses = &PreRegisterSkinnedAnimationClasses;
        ScriptTestFixture::SetUp();
        GetPlayerLoopCallbacks().LegacyAnimationUpdate = &UpdateLegacyAnimations;
        // Gets past the start-up frames, so that the five frames of the test add up to 0.5 s.
        RunFrames(3, 0.02);
    }
};

TEST_F(SkinnedAnimationTest, BlendShapeCurvesMoveTheRenderersWeights)
{
    // Root -> Face: a skinned mesh renderer over a mesh with the channels
    // "Smile" and "Frown"; the clip moves Frown from 0 to 100 over a second
    // and names a channel the mesh lacks.
    Velmo::GameObject* root = MakeGameObject("Root");
    Velmo::GameObject* face = MakeGameObject("Face");
    face->GetTransform()->SetParent(root->GetTransform());
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObjectId);
    ASSERT_NE(mesh, nullptr);
    // The order fixes the channel indices used below: Smile is 0 and Frown is 1.
    for (const char* name : {"Smile", "Frown"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        // The channel is filled in by hand, so its hash has to be computed here to match its name.
        channel.nameHash = ComputeNameCRC32(name);
        mesh->GetBlendShapes().channels.push_back(channel);
    }
    auto* skinned = static_cast<SkinnedMeshRenderer*>(
        AddComponent(*face, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(skinned, nullptr);
    // The mesh is set before anything plays, because a curve's channel name can only be resolved
    // against the renderer's mesh.
    skinned->SetMesh(mesh);
    AnimationClip* clip = MakeClip("Frowning");
    // The attribute is "blendShape." followed by the channel's name, and the path leads from Root
    // to the object with the renderer.
    AddFloatCurve(*clip, "Face", SkinnedMeshRenderer::kClassID, "blendShape.Frown", {{0, 0}, {1, 100}});
    AddFloatCurve(*clip, "Face", SkinnedMeshRenderer::kClassID, "blendShape.Wink", {{0, 5}, {1, 5}});
    Animation* animation = AddAnimation(*root, {clip}, kWrapModeClampForever);
    animation->Play("Frowning", kPlayStopSameLayer);
    RunFrames(5, 0.1);
    // Halfway through the second, Frown is at half of 100.
    EXPECT_NEAR(skinned->ReadBlendShapeWeight(1), 50.0f, 1e-3f);
    EXPECT_EQ(skinned->ReadBlendShapeWeight(0), 0.0f) << "a channel no curve names";
    size_t bound = 0;
    // Counts the bindings that found a target: of the two curves just the one for Frown does, and
    // the other is left without one instead of failing the clip.
    for (const LegacyBoundProperty& p : animation->GetBindings().bound)
        bound += p.target != nullptr ? 1 : 0;
    EXPECT_EQ(bound, 1u) << "blendShape.Wink names no channel of the mesh";
}
} // namespace
