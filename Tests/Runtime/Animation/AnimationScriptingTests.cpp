// The managed legacy animation API: curves and keys, events made by scripts
// and events lent to handlers, states and their wrappers, and the component
// driven by a script.
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace AnimationScriptingTests
{
// Keeps the event a clip lent it, to read it after the call.
struct Keeper : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Keeper);
    // These references keep the managed wrappers reachable after the handler returns, but not the
    // event record behind the first one.
    nabrix::Ref<VelmoEngine::AnimationEvent> kept;
    nabrix::Ref<VelmoEngine::AnimationState> sender;
    float seenFloat;

    void OnEvent(VelmoEngine::AnimationEvent* event)
    {
        kept = event;
        // The float is copied while the handler runs, because the same getter throws once the call
        // is over.
        seenFloat = event->get_floatParameter();
        sender = event->get_animationState();
    }
};
} // namespace AnimationScriptingTests

using AnimationScriptingTests::Keeper;

NABRIX_DEFINE_CLASS(Keeper, VelmoEngine::ScriptBehaviour, "Game", "AnimationScriptingTests", "Keeper")
{
    b.Field<&Keeper::kept>("kept");
    b.Field<&Keeper::sender>("sender");
    b.Field<&Keeper::seenFloat>("seenFloat");
    // The method is bound under the string that the clip's event names as its function, so the two
    // spellings must agree.
    b.Method<&Keeper::OnEvent>("OnEvent");
}

namespace
{
// Turns the outcome of a call into one string to compare: "Class: message" for a managed
// exception, or "nothing" when the call returns. A null message becomes empty text, leaving the
// colon and space at the end. Other C++ exceptions are not caught and reach the test.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        System::String* message = static_cast<System::Exception*>(e.Get())->get_Message();
        return std::string(e.Get()->klass->name) + ": " +
               (message == nullptr ? std::string() : ScriptingStringToUtf8(message));
    }
    return "nothing";
}

VelmoEngine::Keyframe Key(float time, float value)
{
    return VelmoEngine::Keyframe{time, value, 0, 0};
}
} // namespace

class AnimationScriptingTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Assigned ahead of the base SetUp, since a list set afterwards would come too late for
        // that call to use.
        m_PreRegisterMoreClasses = &PreRegisterAnimationClassesForTests;
        ScriptTestFixture::SetUp();
        // RunFrame and RunFrames advance legacy animations through this callback; the event and
        // queued-clip tests depend on it.
        GetPlayerLoopCallbacks().LegacyAnimationUpdate = &UpdateLegacyAnimations;
        RunFrames(3, 0.02);
    }
    VelmoEngine::Animation* Wrapper(Animation& animation)
    {
        return static_cast<VelmoEngine::Animation*>(GetOrCreateScriptingWrapper(&animation));
    }
};

TEST_F(AnimationScriptingTest, CurvesSortTheirKeysAndCheckIndices)
{
    // The times go in as 2, 0, 1 and come back in ascending order, so index 0 holds time 0 and
    // index 2 holds time 2.
    auto* keys = nabrix::ArrayOf<VelmoEngine::Keyframe>::New(3);
    (*keys)[0] = Key(2, 20);
    (*keys)[1] = Key(0, 0);
    (*keys)[2] = Key(1, 10);
    auto* curve = nabrix::New<VelmoEngine::AnimationCurve>(keys);
    nabrix::ArrayOf<VelmoEngine::Keyframe>* sorted = curve->get_keys();
    ASSERT_EQ(sorted->Length(), 3);
    EXPECT_EQ((*sorted)[0].m_Time, 0.0f);
    EXPECT_EQ((*sorted)[2].m_Time, 2.0f);
    EXPECT_EQ(curve->get_length(), 3);
    EXPECT_EQ(curve->Evaluate(5), 20.0f) << "after the last key: its value";
    // With three keys the valid indices are 0 to 2; 3 and -1 test both edges.
    EXPECT_EQ(Raised([&] { curve->get_Item(3); }), "IndexOutOfRangeException: GetKey");
    EXPECT_EQ(Raised([&] { curve->get_Item(-1); }), "IndexOutOfRangeException: GetKey");

    // The cast gives the null an array type for the constructor. A null array makes a usable empty
    // curve: it evaluates to 0 and returns a zero-length array, not null.
    auto* empty = nabrix::New<VelmoEngine::AnimationCurve>(
        static_cast<nabrix::ArrayOf<VelmoEngine::Keyframe>*>(nullptr));
    EXPECT_EQ(empty->Evaluate(5), 0.0f);
    EXPECT_EQ(empty->get_keys()->Length(), 0);
    // Finalize is called by hand so that the wrapper can still be used after its curve is gone.
    empty->Finalize();
    EXPECT_EQ(Raised([&] { empty->Evaluate(1); }), "NullReferenceException: GetRef");
    EXPECT_EQ(Raised([&] { empty->get_Item(-1); }), "IndexOutOfRangeException: GetKey")
        << "the index is checked before the curve";
}

TEST_F(AnimationScriptingTest, EventsMadeByScriptsOwnTheirRecord)
{
    auto* event = nabrix::New<VelmoEngine::AnimationEvent>();
    EXPECT_EQ(event->get_time(), 0.0f);
    EXPECT_EQ(ScriptingStringToUtf8(event->get_functionName()), "");
    // The value set as data is read back through stringParameter: both accessors reach the same
    // string.
    event->set_data(nabrix::StringNewUtf8("shared"));
    EXPECT_EQ(ScriptingStringToUtf8(event->get_stringParameter()), "shared");
    event->set_intParameter(4);
    EXPECT_EQ(event->get_intParameter(), 4);
    // No clip fired this event, so it has no sending state.
    EXPECT_EQ(event->get_animationState(), nullptr);
    event->Finalize();
    EXPECT_EQ(Raised([&] { event->get_time(); }), "NullReferenceException: Animation Event is out of scope");
}

TEST_F(AnimationScriptingTest, AHandlerKeepingItsEventFindsItOutOfScopeAfterwards)
{
    Velmo::GameObject* go = MakeGameObject("Actor");
    Keeper* keeper = AddScript<Keeper>(*go);
    AnimationClip* clip = MakeClip("Nod");
    AddPositionCurve(*clip, "", {{0, 0}, {1, 1}});
    // Three frames of 0.05 cover about 0.15 seconds, which passes the event at 0.05 but stays well
    // inside the one-second clip. 1.25 is exact in binary, so the equality check needs no
    // tolerance.
    AddEvent(*clip, 0.05f, "OnEvent", 1.25f);
    Animation* animation = AddAnimation(*go, {clip}, kWrapModeOnce);
    animation->Play("Nod", kPlayStopSameLayer);
    RunFrames(3, 0.05);
    EXPECT_EQ(keeper->seenFloat, 1.25f);
    ASSERT_NE(keeper->kept.Get(), nullptr);
    ASSERT_NE(keeper->sender.Get(), nullptr) << "the firing state, during the call";
    // Looking the state up by name gives the very wrapper the handler received, so comparing
    // pointers is enough.
    EXPECT_EQ(keeper->sender.Get(), Wrapper(*animation)->GetState(nabrix::StringNewUtf8("Nod")));
    EXPECT_EQ(Raised([&] { keeper->kept->get_floatParameter(); }),
              "NullReferenceException: Animation Event is out of scope");
    keeper->kept->Finalize(); // frees nothing: the record is the clip's
    EXPECT_EQ(clip->m_Events.size(), 1u);
}

TEST_F(AnimationScriptingTest, StatesAreReachedByNameIndexAndEnumeration)
{
    Velmo::GameObject* go = MakeGameObject("Actor");
    AnimationClip* a = MakeClip("A");
    AddPositionCurve(*a, "", {{0, 0}, {2, 2}});
    // These two clips have no curves; they only add states to enumerate and index.
    AnimationClip* b = MakeClip("B");
    AnimationClip* c = MakeClip("C");
    Animation* animation = AddAnimation(*go, {a, b, c});
    VelmoEngine::Animation* managed = Wrapper(*animation);

    VelmoEngine::AnimationState* first = managed->get_Item(nabrix::StringNewUtf8("A"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(managed->get_Item(nabrix::StringNewUtf8("A")), first) << "one wrapper per state";
    EXPECT_EQ(managed->get_Item(nabrix::StringNewUtf8("Missing")), nullptr);
    EXPECT_EQ(first->get_length(), 2.0f);
    // Half of the two-second clip is 1.0 second, and the native state shows it at once: the
    // wrapper writes through to it.
    first->set_normalizedTime(0.5f);
    EXPECT_EQ(animation->GetState("A")->GetTime(), 1.0);

    int count = 0;
    auto enumerator = managed->GetEnumerator();
    // The enumerator comes back under another type, so it is cast to the concrete one to call its
    // methods. The cast is unchecked and holds only while GetEnumerator returns that type.
    auto* e = reinterpret_cast<VelmoEngine::Animation::Enumerator*>(enumerator.Get());
    while (e->MoveNext())
    {
        EXPECT_NE(e->get_Current(), nullptr);
        ++count;
    }
    EXPECT_EQ(count, 3);
    // Three states give indices 0 to 2, so 3 is the first one out of bounds.
    EXPECT_EQ(Raised([&] { managed->GetStateAtIndex(3); }), "VelmoException: Animation State out of bounds!");

    EXPECT_FALSE(managed->get_isPlaying());
    EXPECT_TRUE(managed->Play(nabrix::StringNewUtf8("A")));
    EXPECT_TRUE(managed->get_isPlaying());
    EXPECT_TRUE(managed->IsPlaying(nabrix::StringNewUtf8("A")));
    managed->Stop();
    EXPECT_FALSE(managed->get_isPlaying());
    EXPECT_TRUE(managed->Play()) << "the default clip";
}

TEST_F(AnimationScriptingTest, ADestroyedStateLeavesItsWrapperDead)
{
    Velmo::GameObject* go = MakeGameObject("Actor");
    AnimationClip* a = MakeClip("A");
    AddPositionCurve(*a, "", {{0, 0}, {0.1f, 1}});
    Animation* animation = AddAnimation(*go, {a}, kWrapModeOnce);
    // Queueing returns a separate state, which is what lets it disappear while the clip's own
    // state stays.
    AnimationState* clone = animation->QueueState(animation->GetState("A"), true, kPlayStopSameLayer, 0);
    ASSERT_NE(clone, nullptr);
    auto* wrapper = static_cast<VelmoEngine::AnimationState*>(
        GetOrCreateTrackedReferenceWrapper(clone, VelmoEngine::AnimationState::StaticClass()));
    EXPECT_EQ(wrapper->get_length(), 0.1f);
    // Ten frames of 0.05 make 0.5 seconds, far more than the 0.1-second clip needs.
    RunFrames(10, 0.05); // the clone plays to its end and goes away
    EXPECT_EQ(animation->GetStates().size(), 1u);
    // The wrapper outlives its state and throws on use instead of reading a destroyed object.
    EXPECT_EQ(Raised([&] { wrapper->get_length(); }), "NullReferenceException: GetRef");
    // Fetched before the destruction, because the lookup needs the live component.
    VelmoEngine::Animation* managed = Wrapper(*animation);
    DestroyObjectWithChecks(animation);
    // This exception carries no message text, so the expected string ends right after the colon
    // and space.
    EXPECT_EQ(Raised([&] { managed->get_isPlaying(); }), "NullReferenceException: ");
}
