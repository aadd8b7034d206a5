// The Animator in the real player loop (fake clock): parameters steering
// its state machine, events before root motion, OnAnimatorMove, culling,
// time scale 0, Animators and controllers destroyed while in use, Transforms
// bound by two Animators, and the same result with or without workers.
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace AnimatorComponentTests
{

namespace
{
// Both probes append here as they are called, so tests that compare the whole vector check order
// and count at once.
std::vector<std::string> g_Calls;
// Drained by the first MoveProbe callback that runs, so a test fills it before the frame in which
// the objects should go.
std::vector<::Object*> g_DestroyOnEvent;
// An event gives this GameObject a MoveProbe (tag 0), once.
Velmo::GameObject* g_GiveMoverOnEvent = nullptr;
} // namespace

namespace AnimatorTests
{
// Stands for a script that handles root motion itself. Its entry in the log also shows that the
// second pass reached its Animator.
struct MoveProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MoveProbe);
    int32_t tag;
    void OnAnimatorMove()
    {
        g_Calls.push_back("move " + std::to_string(tag));
        std::vector<::Object*> victims;
        // The list is emptied before anything is destroyed, so a later OnAnimatorMove in the same
        // frame finds nothing and no object is destroyed twice. A victim may be the very Animator
        // whose callback is running.
        victims.swap(g_DestroyOnEvent);
        for (::Object* victim : victims)
            DestroyObjectWithChecks(victim);
    }
};

struct EventProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EventProbe);
    int32_t tag;
    void OnTick();
};
} // namespace AnimatorTests

using AnimatorTests::EventProbe;
using AnimatorTests::MoveProbe;

// Adds the component while the event pass is still running, which is the moment the test wants to
// disturb. The new probe's tag is left unset, hence the expected "move 0".
void EventProbe::OnTick()
{
    g_Calls.push_back("event " + std::to_string(tag));
    if (Velmo::GameObject* go = g_GiveMoverOnEvent)
    {
        // Cleared before the component is added, so a further event from this or another probe
        // cannot add a second MoveProbe.
        g_GiveMoverOnEvent = nullptr;
        std::string error;
        EXPECT_NE(AddComponent(*go, kClassIDScriptBehaviour, MoveProbe::StaticClass(), &error), nullptr)
            << error;
    }
}

NABRIX_DEFINE_CLASS(MoveProbe, VelmoEngine::ScriptBehaviour, "Game", "AnimatorTests", "MoveProbe")
{
    b.Field<&MoveProbe::tag>("tag");
    b.Method<&MoveProbe::OnAnimatorMove>("OnAnimatorMove");
}

// The method name registered here has to match the function name the tests pass to AddEvent, or no
// event would reach the probe.
NABRIX_DEFINE_CLASS(EventProbe, VelmoEngine::ScriptBehaviour, "Game", "AnimatorTests", "EventProbe")
{
    b.Field<&EventProbe::tag>("tag");
    b.Method<&EventProbe::OnTick>("OnTick");
}

namespace
{
using namespace kinetra;
using kinetra_test::Blob;

// Aims a clip curve at the Animator itself, with the hashed parameter name as the attribute. This
// is what makes "Speed" curve-driven, so that script writes to it are refused.
GenericBinding SpeedCurve()
{
    GenericBinding b;
    b.classID = Animator::kClassID;
    b.attribute = ComputeNameID("Speed");
    return b;
}

class AnimatorTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so the hook is already in place when the base class does its
        // work.
        m_PreRegisterMoreClasses = &PreRegisterAnimatorClassesForTests;
        ScriptTestFixture::SetUp();
        // The fixture starts with empty player-loop callbacks.
        CreateAnimatorManager();
        InstallAnimatorLoopCallbacks(GetPlayerLoopCallbacks());
        // These frames run before the test has made any Animator. The log is cleared after them,
        // so a test starts with an empty one.
        RunFrames(3, 0.02);
        g_Calls.clear();
        g_DestroyOnEvent.clear();
    }
    // The globals outlive the fixture object, so their raw pointers are dropped before the base
    // class tears down the objects they may point to.
    void TearDown() override
    {
        g_DestroyOnEvent.clear();
        g_GiveMoverOnEvent = nullptr;
        ScriptTestFixture::TearDown();
    }

    // "Off" plays a clip holding Child at x = 1 (and driving Speed), "On"
    // one holding it at x = 5; IsOn switches between them at once. The
    // clips fire OnTick at 0.1 s.
    AnimatorController* Switch(const char* childPath = "Child", bool rootCurve = false, bool events = true)
    {
        // The order of the bindings fixes the columns of a frame: three floats for the child's
        // position, one for Speed, then three more for the root's position if rootCurve is set.
        std::vector<GenericBinding> bindings = {PositionBinding(childPath), SpeedCurve()};
        if (rootCurve)
            bindings.push_back(PositionBinding(""));
        auto frames = [&](float x)
        {
            // Speed is 0.25 in both clips, so its value does not depend on the state. The root's x
            // is ten times the child's: 10 while "Off" plays and 50 while "On" plays.
            std::vector<float> f = {x, 0, 0, 0.25f};
            if (rootCurve)
                f.insert(f.end(), {x * 10, 0, 0});
            // Two equal frames hold the value constant wherever the clip time lands, which lets
            // the tests compare floats exactly.
            return std::vector<std::vector<float>>{f, f};
        };
        AnimationClip* off = ::DenseClip("Off", bindings, frames(1), 1, true);
        AnimationClip* on = ::DenseClip("On", bindings, frames(5), 1, true);
        if (events)
        {
            AddEvent(*off, 0.1f, "OnTick");
            AddEvent(*on, 0.1f, "OnTick");
        }
        // Kept so that a test can destroy a clip that is in use. Another call to Switch replaces
        // the pair, so this refers to the latest controller.
        lastClips = {off, on};
        // Condition mode 1 passes while IsOn is true and mode 2, used by the other state, while it
        // is false. No duration is given to either transition, so there is no blended frame
        // between x = 1 and x = 5.
        StateConstant* a = blob.State("Off", blob.Tree({blob.Leaf(0)}), {0}, 0,
                                      {blob.Transition(1, {blob.Condition(1, "IsOn")})});
        StateConstant* b = blob.State("On", blob.Tree({blob.Leaf(1)}), {1}, 1,
                                      {blob.Transition(0, {blob.Condition(2, "IsOn")})});
        // Slots are counted per value type, and triggers are stored with the bools. IsOn is
        // therefore bool slot 0 and Jump bool slot 1, while Count is int slot 0 and Speed float
        // slot 0.
        ControllerConstant* constant = blob.Controller({blob.Machine({a, b})}, {{"IsOn", kValueBool, 0},
                                                                                {"Count", kValueInt, 0},
                                                                                {"Jump", kValueTrigger, 0},
                                                                                {"Speed", kValueFloat, 0}});
        // The clip order has to match the leaf indices above: leaf 0 plays "Off" and leaf 1 plays
        // "On".
        return MakeController("Switch", *constant, {off, on});
    }
    // Plain pointers that own nothing. After a test destroys one of the objects, its pointer here
    // must not be used again.
    struct Rig
    {
        Velmo::GameObject* root;
        Velmo::GameObject* child;
        Animator* animator;
    };
    // The names and the parenting matter, because the clips find their target by the path "Child"
    // below the Animator's object. A null controller is allowed and gives an Animator that is in
    // no manager list.
    Rig MakeRig(RuntimeAnimatorController* controller, int updateMode = 0, int cullingMode = 0)
    {
        Rig rig;
        rig.root = MakeGameObject("Root");
        rig.child = MakeGameObject("Child");
        rig.child->GetTransform()->SetParent(rig.root->GetTransform());
        rig.animator = AddAnimator(*rig.root, controller, updateMode, cullingMode);
        return rig;
    }
    static float X(Velmo::GameObject& go) { return go.GetTransform()->GetLocalPosition().x; }
    // Reads the stored value directly, past the parameter API, so it needs an Animator whose
    // objects exist. Slots count bools and triggers together, in the controller's order.
    static bool Bool(Animator& animator, uint32_t slot)
    {
        return animator.GetAvatarMemory()->m_ControllerMemory->m_Values->m_BoolValues[slot];
    }

    Blob blob;
    std::vector<AnimationClip*> lastClips;
};

TEST_F(AnimatorTest, BoolParameterSwitchesTheClipInTheFrameLoop)
{
    Rig rig = MakeRig(Switch());
    ASSERT_EQ(GetAnimatorNormalList().size(), 1u);
    RunFrame(0.2);
    EXPECT_EQ(X(*rig.child), 1.0f);
    // The write is made between two frames, and the very next frame must already show the other
    // clip's value.
    EXPECT_EQ(rig.animator->SetBool(Animator::StringToHash("IsOn"), true), kParameterSet);
    RunFrame(0.2);
    EXPECT_EQ(X(*rig.child), 5.0f);
    rig.animator->SetBool(Animator::StringToHash("IsOn"), false);
    RunFrame(0.2);
    EXPECT_EQ(X(*rig.child), 1.0f);
}

TEST_F(AnimatorTest, ParameterWriteStatuses)
{
    Rig rig = MakeRig(Switch());
    Animator& a = *rig.animator;
    const int32_t isOn = Animator::StringToHash("IsOn"), count = Animator::StringToHash("Count"),
                  jump = Animator::StringToHash("Jump"), speed = Animator::StringToHash("Speed"),
                  missing = Animator::StringToHash("Missing");
    // The writes happen while this table is initialized, from top to bottom, so the checks after
    // the loop see the values they left behind.
    struct Case
    {
        const char* what;
        int status;
    } cases[] = {
        {"bool on a bool", a.SetBool(isOn, true)},
        {"int on an int", a.SetInteger(count, 3)},
        {"int on a bool", a.SetInteger(isOn, 1)},
        {"bool on an int", a.SetBool(count, true)},
        {"trigger on a trigger", a.SetTrigger(jump)},
        {"no such parameter", a.SetBool(missing, true)},
        {"curve-driven float by bool", a.SetBool(speed, true)},
        {"curve-driven float by int", a.SetInteger(speed, 1)},
    };
    // 0 is a successful write, 1 a type mismatch, 2 an unknown parameter and 4 a curve-driven one.
    // Speed is a float, yet writing it as a bool gives 4 and not 1, so being curve-driven takes
    // precedence over the type.
    const int expected[] = {0, 0, 1, 1, 0, 2, 4, 4};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].status, expected[i]) << cases[i].what;
    // Still 3 from SetInteger: the later SetBool on the same parameter was refused and must not
    // have touched it.
    EXPECT_EQ(a.GetAvatarMemory()->m_ControllerMemory->m_Values->m_IntValues[0], 3);

    // Bools and triggers share their values both ways.
    EXPECT_EQ(a.SetBool(jump, false), kParameterSet);
    // SetTrigger in the table had set this slot, so the false comes from the SetBool just made on
    // the trigger.
    EXPECT_FALSE(Bool(a, 1));
    EXPECT_EQ(a.ResetTrigger(isOn), kParameterSet);
    EXPECT_FALSE(Bool(a, 0));
    EXPECT_EQ(a.SetTrigger(isOn), kParameterSet);
    EXPECT_TRUE(Bool(a, 0));

    EXPECT_EQ(Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(Animator::StringToHash(""), 0);
    EXPECT_EQ(Animator::ReportParameterError(&a, 1, "IsOn"), "Parameter type 'IsOn' does not match.");
    EXPECT_EQ(Animator::ReportParameterError(&a, 2, "X"), "Parameter 'X' does not exist.");
    EXPECT_EQ(Animator::ReportParameterError(&a, 4, "Speed"), "Parameter 'Speed' is controlled by a curve.");
    EXPECT_EQ(Animator::ReportParameterError(&a, 3, "X"), "");

    // Without objects (deactivated): nothing is written.
    rig.root->Deactivate(kNormalDeactivate);
    EXPECT_EQ(a.SetBool(isOn, true), kParameterNoObjects);
    EXPECT_EQ(a.SetInteger(count, 1), kParameterNoObjects);
}

TEST_F(AnimatorTest, CurveDrivenParameterFollowsTheClip)
{
    Rig rig = MakeRig(Switch());
    RunFrame(0.2);
    // This is the Speed column of the clip, found in the parameter's own storage although no
    // script wrote it.
    EXPECT_EQ(rig.animator->GetAvatarMemory()->m_ControllerMemory->m_Values->m_FloatValues[0], 0.25f);
}

TEST_F(AnimatorTest, AllEventsBeforeAnyRootMotion)
{
    Rig first = MakeRig(Switch());
    Rig second = MakeRig(Switch());
    // The first rig was made first and so comes first in the manager's list, which is why tag 1 is
    // expected ahead of tag 2 in both passes.
    for (Rig* rig : {&first, &second})
    {
        AddScript<EventProbe>(*rig->root)->tag = rig == &first ? 1 : 2;
        AddScript<MoveProbe>(*rig->root)->tag = rig == &first ? 1 : 2;
    }
    RunFrame(0.2);
    // Finishing one Animator before starting the next would give event 1, move 1, event 2, move 2
    // instead.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"event 1", "event 2", "move 1", "move 2"}));
}

TEST_F(AnimatorTest, AnEventCanGiveALaterAnimatorItsOnAnimatorMoveForTheSameFrame)
{
    // The later Animator has no event and no root motion of its own: only
    // the script the first one's event runs gives it work in this frame.
    Rig first = MakeRig(Switch());
    Rig later = MakeRig(Switch("Child", false, false));
    AddScript<EventProbe>(*first.root)->tag = 1;
    later.root->GetTransform()->SetLocalPosition(Vector3f(-3, 0, 0));
    // Armed just before the frame. When the pass begins, the later Animator has no OnAnimatorMove
    // receiver, so whether it has work must be decided after the events have run.
    g_GiveMoverOnEvent = later.root;
    RunFrame(0.2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"event 1", "move 0"}));
    EXPECT_EQ(later.animator->GetAvatarMemory()->m_AvatarX.t.x, -3.0f);
    g_GiveMoverOnEvent = nullptr;
}

TEST_F(AnimatorTest, OnAnimatorMoveTakesOverTheRootTransform)
{
    Rig plain = MakeRig(Switch("Child", true));
    Rig scripted = MakeRig(Switch("Child", true));
    AddScript<MoveProbe>(*scripted.root)->tag = 7;
    // The root curve would put x at 10, so a root still at -3 after the frame proves that the
    // curve's value was not applied.
    scripted.root->GetTransform()->SetLocalPosition(Vector3f(-3, 0, 0));
    RunFrame(0.2);
    EXPECT_EQ(X(*plain.root), 10.0f) << "a curve on the Animator's own transform moves it";
    EXPECT_EQ(X(*scripted.root), -3.0f) << "the script takes over";
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"move 7"}));
    // The next evaluation starts where the transform is.
    EXPECT_EQ(scripted.animator->GetAvatarMemory()->m_AvatarX.t.x, -3.0f);
}

TEST_F(AnimatorTest, CulledAnimatorAdvancesButWritesNothing)
{
    // Culling mode 1, on a rig that is given nothing to render, so the Animator counts as not
    // visible.
    Rig rig = MakeRig(Switch(), 0, 1);
    AddScript<EventProbe>(*rig.root)->tag = 3;
    // No clip holds 9, so any write to the child would show.
    rig.child->GetTransform()->SetLocalPosition(Vector3f(9, 0, 0));
    RunFrame(0.2);
    EXPECT_FALSE(rig.animator->IsVisible());
    EXPECT_EQ(X(*rig.child), 9.0f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"event 3"})) << "pass 1 still runs";
    // Culling mode 2 acts as 0.
    Rig always = MakeRig(Switch(), 0, 2);
    RunFrame(0.2);
    EXPECT_TRUE(always.animator->IsVisible());
    EXPECT_EQ(X(*always.child), 1.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroUpdatesOnlyUnscaledAnimators)
{
    Rig scaled = MakeRig(Switch());
    Rig unscaled = MakeRig(Switch(), kAnimatorUpdateUnscaledTime);
    AddScript<EventProbe>(*scaled.root)->tag = 1;
    AddScript<EventProbe>(*unscaled.root)->tag = 2;
    GetTimeManager()->SetTimeScale(0);
    RunFrame(0.2);
    // The 0.2 s of real time pass the event at 0.1 s for the unscaled Animator, while the scaled
    // one stays at time 0 and never reaches it.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"event 2"})) << "only real time moves the unscaled one";
    EXPECT_EQ(X(*scaled.child), 1.0f) << "both passes still run with delta time 0";
    GetTimeManager()->SetTimeScale(1);
}

TEST_F(AnimatorTest, FixedStepPassesSkipAFixedTimestepOfZero)
{
    Rig rig = MakeRig(Switch(), kAnimatorUpdatePhysics);
    ASSERT_EQ(GetAnimatorPhysicsList().size(), 1u);
    // Walks the pointers anew on each call, so it stays right if the Animator's memory is rebuilt
    // between two readings.
    auto stateTime = [&]
    {
        return rig.animator->GetAvatarMemory()
            ->m_ControllerMemory->m_StateMachineMemory[0]
            ->m_CurrentStatePreviousTime;
    };
    auto setFixedTimestep = [](float value)
    {
        // The time manager's first stored field is its Fixed Timestep.
        StreamBytes bytes = WriteObjectToBytes(*GetTimeManager());
        // Overwrites the first bytes of the serialized manager and loads it back. This depends on
        // the field order: with another field in front, that one would change instead, which the
        // assertion on GetFixedDeltaTime below would catch for the value 0.
        std::memcpy(bytes.data(), &value, sizeof(value));
        ReadObjectFromBytes(*GetTimeManager(), bytes);
    };
    // No frame has run yet, so the objects are built by hand; stateTime would otherwise have no
    // memory to read.
    rig.animator->EnsureObjects();
    const float before = stateTime();
    setFixedTimestep(0);
    ASSERT_EQ(GetTimeManager()->GetFixedDeltaTime(), 0.0f);
    GetPlayerLoopCallbacks().AnimatorFixedUpdate1();
    GetPlayerLoopCallbacks().AnimatorFixedUpdate2();
    EXPECT_EQ(stateTime(), before);
    setFixedTimestep(0.02f);
    // The time is checked between the two passes because the first one advances the state. The
    // child's position is checked after the second.
    GetPlayerLoopCallbacks().AnimatorFixedUpdate1();
    EXPECT_FLOAT_EQ(stateTime(), before + 0.02f);
    GetPlayerLoopCallbacks().AnimatorFixedUpdate2();
    EXPECT_EQ(X(*rig.child), 1.0f);
}

TEST_F(AnimatorTest, ManagerListsSwapTheLastIntoARemovedSlot)
{
    AnimatorController* controller = Switch();
    Rig a = MakeRig(controller), b = MakeRig(controller), c = MakeRig(controller);
    // The list goes from a, b, c to c, b: the last entry fills slot 0 and its stored index must
    // follow. A stale index would make a later removal take out the wrong Animator.
    a.animator->RemoveFromManager();
    ASSERT_EQ(GetAnimatorNormalList().size(), 2u);
    EXPECT_EQ(GetAnimatorNormalList()[0], c.animator);
    EXPECT_EQ(c.animator->m_NormalListIndex, 0);
    EXPECT_EQ(a.animator->m_NormalListIndex, -1);
    Rig physics = MakeRig(controller, kAnimatorUpdatePhysics);
    EXPECT_EQ(GetAnimatorPhysicsList().size(), 1u);
    EXPECT_EQ(physics.animator->m_PhysicsListIndex, 0);
    // Changing the mode and awaking again moves it to the matching list.
    physics.animator->m_UpdateMode = kAnimatorUpdateNormal;
    physics.animator->AwakeAfterLoad(kActivateAwake);
    EXPECT_TRUE(GetAnimatorPhysicsList().empty());
    EXPECT_EQ(GetAnimatorNormalList().size(), 3u);
    // Without controller: never listed.
    Rig none = MakeRig(nullptr);
    EXPECT_EQ(none.animator->m_NormalListIndex, -1);
    (void)b;
}

TEST_F(AnimatorTest, AnimatorsDestroyedByScriptsAreDroppedFromThePass)
{
    Rig first = MakeRig(Switch());
    Rig second = MakeRig(Switch());
    Rig third = MakeRig(Switch());
    AddScript<MoveProbe>(*first.root)->tag = 1;
    AddScript<MoveProbe>(*second.root)->tag = 2;
    AddScript<MoveProbe>(*third.root)->tag = 3;
    third.child->GetTransform()->SetLocalPosition(Vector3f(9, 0, 0));
    // The first Animator's OnAnimatorMove destroys the second's game object
    // and the third Animator component: neither moves nor writes.
    g_DestroyOnEvent = {second.root, third.animator};
    RunFrame(0.2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"move 1"}));
    EXPECT_EQ(GetAnimatorNormalList().size(), 1u);
    EXPECT_EQ(X(*third.child), 9.0f);
    EXPECT_EQ(X(*first.child), 1.0f);
    // An Animator destroying itself from its own callback.
    g_Calls.clear();
    // The Animator is gone when its own callback returns, so the pass must not use it afterwards.
    // The second frame below adds no further entry to the log.
    g_DestroyOnEvent = {first.animator};
    RunFrame(0.2);
    EXPECT_TRUE(GetAnimatorNormalList().empty());
    RunFrame(0.2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"move 1"}));
}

TEST_F(AnimatorTest, ControllerDestroyedWhileInUse)
{
    AnimatorController* controller = Switch();
    Rig rig = MakeRig(controller);
    RunFrame(0.2);
    ASSERT_TRUE(rig.animator->HasObjects());
    // The objects must already be released when this call returns, without waiting for a frame, as
    // they refer to memory the controller owns.
    DestroyObjectWithChecks(controller);
    EXPECT_FALSE(rig.animator->HasObjects()) << "released before the controller's memory";
    EXPECT_EQ(rig.animator->SetBool(Animator::StringToHash("IsOn"), true), kParameterNoObjects);
    // With the controller gone, further frames must neither fail nor build the objects again.
    RunFrames(2, 0.2);
    EXPECT_FALSE(rig.animator->HasObjects());
}

TEST_F(AnimatorTest, ClipDestroyedWhileInUse)
{
    Rig rig = MakeRig(Switch());
    AddScript<EventProbe>(*rig.root)->tag = 4;
    RunFrame(0.2);
    ASSERT_TRUE(rig.animator->HasObjects());
    // Index 0 is "Off", the clip of the state that is playing at this moment.
    DestroyObjectWithChecks(lastClips[0]);
    EXPECT_FALSE(rig.animator->HasObjects()) << "released before the clip's constant goes";
    g_Calls.clear();
    // Two frames cover 0.4 s and would pass the event at 0.1 s if the clip were still played.
    RunFrames(2, 0.2);
    EXPECT_TRUE(rig.animator->HasObjects()) << "rebuilt without the lost clip";
    EXPECT_TRUE(g_Calls.empty()) << "the lost clip fires nothing";
    EXPECT_EQ(rig.animator->SetBool(Animator::StringToHash("IsOn"), true), kParameterSet);
    RunFrame(0.2);
    EXPECT_EQ(X(*rig.child), 5.0f);
}

TEST_F(AnimatorTest, TransformBoundByTwoAnimatorsIsWrittenInListOrder)
{
    // Both Animators bind Root/Child: the later one in the list wins.
    Rig rig = MakeRig(Switch());
    Velmo::GameObject* shared = rig.child;
    Velmo::GameObject* outer = MakeGameObject("Outer");
    rig.root->GetTransform()->SetParent(outer->GetTransform());
    // Added after the rig's own Animator, so it comes later in the list. From "Outer" the path
    // "Root/Child" leads to the same transform that the first Animator knows as "Child".
    Animator* second = AddAnimator(*outer, Switch("Root/Child"));
    second->SetBool(Animator::StringToHash("IsOn"), true);
    RunFrame(0.2);
    EXPECT_EQ(X(*shared), 5.0f);
}

TEST_F(AnimatorTest, SameTransformsAndEventsWithNoOneOrAllWorkers)
{
    // Two moving clips with events, crossed by a transition of 0.25 s that
    // each rig starts at its own frame: blended, changing values.
    std::vector<GenericBinding> bindings = {PositionBinding("Child")};
    auto wave = [&](const char* name, float phase)
    {
        std::vector<std::vector<float>> frames;
        for (int f = 0; f < 12; ++f)
            frames.push_back({std::sin(0.7f * (float)f + phase), std::cos(0.3f * (float)f * phase), phase});
        AnimationClip* clip = ::DenseClip(name, bindings, frames, 10, true);
        AddEvent(*clip, 0.15f, "OnTick");
        AddEvent(*clip, 0.6f, "OnTick");
        return clip;
    };
    AnimationClip* off = wave("Off", 0.5f);
    AnimationClip* on = wave("On", 2.0f);
    StateConstant* a = blob.State("Off", blob.Tree({blob.Leaf(0, 1.1f)}), {0}, 0,
                                  {blob.Transition(1, {blob.Condition(1, "IsOn")}, 0.25f)});
    // "On" has no transition back, so a rig crosses from one clip to the other once in a run.
    StateConstant* b = blob.State("On", blob.Tree({blob.Leaf(1, 1.1f)}), {1}, 1, {}, 1.3f);
    AnimatorController* controller = MakeController(
        "Waves", *blob.Controller({blob.Machine({a, b})}, {{"IsOn", kValueBool, 0}}), {off, on});
    std::vector<Rig> rigs;
    std::vector<Animator*> animators;
    for (int i = 0; i < 200; ++i)
    {
        rigs.push_back(MakeRig(controller));
        AddScript<EventProbe>(*rigs.back().root)->tag = i;
        // Taken off the manager's list, so that these Animators are updated by the direct
        // UpdateAnimatorPasses calls below and not by the player loop.
        rigs.back().animator->RemoveFromManager();
        animators.push_back(rigs.back().animator);
    }
    struct Result
    {
        std::vector<Vector3f> positions;
        std::vector<std::string> events;
    };
    auto run = [&](JobScheduler* scheduler)
    {
        for (Rig& rig : rigs)
        {
            // Dropping and rebuilding the objects puts the state machine and IsOn back to their
            // start, and the child returns to zero in between. Without this, a run would continue
            // from the previous one and the results could not be compared.
            rig.animator->ClearObjects();
            rig.child->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0));
            rig.animator->EnsureObjects();
        }
        g_Calls.clear();
        Result result;
        for (int frame = 0; frame < 12; ++frame)
        {
            // Rig i starts its transition at frame i % 7, for example rig 9 at frame 2, so at a
            // given frame the rigs are at different points of the blend.
            for (size_t i = 0; i < rigs.size(); ++i)
                if (frame == (int)(i % 7))
                    rigs[i].animator->SetBool(Animator::StringToHash("IsOn"), true);
            // The step cycles through 0.035, 0.07, 0.105 and 0.14 s, which is 0.35 s per four
            // frames and 1.05 s per run, enough to pass events at uneven steps.
            UpdateAnimatorPasses(animators.data(), animators.size(), true, true,
                                 0.035f * (float)(frame % 4 + 1), 0, scheduler);
            for (const Rig& rig : rigs)
                result.positions.push_back(rig.child->GetTransform()->GetLocalPosition());
        }
        result.events.swap(g_Calls);
        return result;
    };
    // Without a scheduler there are no workers, which makes this run the reference for the others.
    const Result none = run(nullptr);
    // Positions are stored frame by frame, so index 0 and index 200 are the same rig in two
    // consecutive frames.
    ASSERT_EQ(none.positions.size(), 12u * 200u);
    // The values move, blend, and the events fire.
    EXPECT_NE(none.positions[0].x, none.positions[200].x);
    EXPECT_GT(none.events.size(), 200u);
    JobScheduler one(1, 4, 0);
    JobScheduler all(JobScheduler::WorkerCountForProcessors(4), 4, 0);
    for (JobScheduler* scheduler : {&one, &all})
    {
        SCOPED_TRACE(scheduler->GetWorkerCount());
        const Result other = run(scheduler);
        ASSERT_EQ(other.positions.size(), none.positions.size());
        // A bytewise comparison is stricter than float equality: a difference in the last bit, or
        // 0 against -0, fails. The size check before it keeps memcmp within both arrays.
        EXPECT_EQ(std::memcmp(none.positions.data(), other.positions.data(),
                              none.positions.size() * sizeof(Vector3f)),
                  0);
        // The log must match in order too, so workers may not change the sequence in which scripts
        // see their events.
        EXPECT_EQ(other.events, none.events);
    }
}

TEST_F(AnimatorTest, WorldPositionsBelowAnimatedTransformsFollowThePose)
{
    // A bound leaf settles in its job; a bound transform with a child is
    // left for the main thread's walk. Both must drop their cached world
    // matrices, or the world positions read after the frame are stale.
    AnimatorController* controller = Switch();
    Rig leafRig = MakeRig(controller);
    Rig parentRig = MakeRig(controller);
    Velmo::GameObject* below = MakeGameObject("Below");
    below->GetTransform()->SetParent(parentRig.child->GetTransform());
    // "Below" is not animated. Its world x comes entirely from its parent, and its own offset of 2
    // in y has to survive.
    below->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    RunFrame(0.2);
    // Reading the world positions here matters for the second half: matrices cached now would
    // still give 1 there if the next frame did not drop them.
    EXPECT_EQ(leafRig.child->GetTransform()->GetPosition().x, 1.0f);
    EXPECT_EQ(below->GetTransform()->GetPosition().x, 1.0f);
    for (Rig* rig : {&leafRig, &parentRig})
        rig->animator->SetBool(Animator::StringToHash("IsOn"), true);
    RunFrame(0.2);
    EXPECT_EQ(leafRig.child->GetTransform()->GetPosition().x, 5.0f);
    EXPECT_EQ(below->GetTransform()->GetPosition().x, 5.0f);
    EXPECT_EQ(below->GetTransform()->GetPosition().y, 2.0f);
}

TEST_F(AnimatorTest, ScriptsWriteParametersByNameQuietly)
{
    Rig rig = MakeRig(Switch());
    auto* managed = static_cast<VelmoEngine::Animator*>(GetOrCreateScriptingWrapper(rig.animator));
    EXPECT_EQ(VelmoEngine::Animator::StringToHash(nullptr), 0);
    EXPECT_EQ(VelmoEngine::Animator::StringToHash(nabrix::StringNewUtf8("")), 0);
    EXPECT_EQ(VelmoEngine::Animator::StringToHash(nabrix::StringNewUtf8("IsOn")),
              Animator::StringToHash("IsOn"));
    EXPECT_NE(managed->get_runtimeAnimatorController(), nullptr);
    {
        // Limited to four writes that cannot succeed: an unknown name, an int on a bool, a
        // curve-driven float and a null name. Scripts get no log entry for these.
        LogCapture log;
        managed->SetTrigger(nabrix::StringNewUtf8("x"));
        managed->SetInteger(nabrix::StringNewUtf8("IsOn"), 2);
        managed->SetBool(nabrix::StringNewUtf8("Speed"), true);
        managed->SetBool(nullptr, true);
        EXPECT_TRUE(log.Entries().empty()) << log.Text();
    }
    managed->SetBool(nabrix::StringNewUtf8("IsOn"), true);
    RunFrame(0.2);
    EXPECT_EQ(X(*rig.child), 5.0f);
    VelmoEngine::AnimationInfo noClip{0, 1};
    EXPECT_EQ(noClip.get_clip(), nullptr);

    Rig bare = MakeRig(nullptr);
    auto* bareManaged = static_cast<VelmoEngine::Animator*>(GetOrCreateScriptingWrapper(bare.animator));
    EXPECT_EQ(bareManaged->get_runtimeAnimatorController(), nullptr);
    // The managed wrapper outlives the native Animator, so the call below goes through a wrapper
    // with nothing behind it.
    DestroyObjectWithChecks(bare.animator);
    bool raised = false;
    try
    {
        bareManaged->SetBool(nabrix::StringNewUtf8("IsOn"), true);
    }
    catch (const nabrix::ManagedException& e)
    {
        // Compares the class name, so a managed exception of another type leaves the flag false
        // and fails the test.
        raised = std::string(e.Get()->klass->name) == "NullReferenceException";
    }
    EXPECT_TRUE(raised);
}
} // namespace
} // namespace AnimatorComponentTests
