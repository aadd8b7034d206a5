// Controller assets and override controllers: clip lists with overrides
// applied, bindings built on demand and dropped on changes, chains of bases.
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Animation/AnimatorTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace AnimatorControllerTests
{

namespace
{
using namespace kinetra;
using kinetra_test::Blob;

// Gives each test four fresh clips to tell apart by instance ID; they need no curves, since the
// tests look at clip lists and bindings and never play them.
class AnimatorControllerTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // The hook must be in place before the base SetUp runs, and the clips can be made only
        // once their classes are registered.
        m_PreRegisterMoreClasses = &PreRegisterAnimatorClassesForTests;
        ScriptTestFixture::SetUp();
        a = MakeClip("A");
        b = MakeClip("B");
        x = MakeClip("X");
        y = MakeClip("Y");
    }
    // One state per clip slot, so the constant refers to every clip.
    AnimatorController* Base(const std::vector<AnimationClip*>& clips)
    {
        std::vector<StateConstant*> states;
        // Leaf, leaf ID and last argument all carry the slot index, so a clip listed twice still
        // gets two states. {a, b, a} gives states for slots 0, 1 and 2.
        for (uint32_t i = 0; i < clips.size(); ++i)
            states.push_back(blob.State("S", blob.Tree({blob.Leaf(i)}), {i}, i));
        return MakeController("Base", *blob.Controller({blob.Machine(states)}, {}), clips);
    }
    // Keeps order and duplicates, so a comparison with a controller's list checks it slot by slot.
    static std::vector<InstanceID> IDs(std::initializer_list<AnimationClip*> clips)
    {
        std::vector<InstanceID> ids;
        for (AnimationClip* c : clips)
            ids.push_back(c->GetInstanceID());
        return ids;
    }

    Blob blob;
    AnimationClip *a = nullptr, *b = nullptr, *x = nullptr, *y = nullptr;
};

TEST_F(AnimatorControllerTest, ClipListsWithOverridesApplied)
{
    AnimatorController* base = Base({a, b, a});
    ASSERT_NE(base->GetControllerConstant(), nullptr);
    ASSERT_NE(base->GetAnimationSetBindings(), nullptr);
    EXPECT_EQ(base->StringFromID(12345), "");

    // The first pair for A wins; both entries of A are replaced.
    AnimatorOverrideController* o = MakeOverride("O", base, {{a, x}, {a, y}});
    // Slots 0 and 2 hold A and turn into X; slot 1 has no pair and stays B.
    EXPECT_EQ(o->GetAnimationClipIDs(), IDs({x, b, x}));
    EXPECT_EQ(o->GetDependencyClipIDs(), IDs({x, b, x}));
    EXPECT_EQ(o->GetControllerConstant(), base->GetControllerConstant());

    // A pair for a clip the base does not use changes nothing.
    AnimatorOverrideController* unused = MakeOverride("U", base, {{y, x}});
    EXPECT_EQ(unused->GetAnimationClipIDs(), IDs({a, b, a}));

    // A replacement that is gone: the played list keeps A, the dependency
    // list names the lost clip.
    const InstanceID lost = x->GetInstanceID();
    DestroyObjectWithChecks(x);
    // The second pair for A does not step in for the lost X: the slot falls back to A, not to Y.
    EXPECT_EQ(o->GetAnimationClipIDs(), IDs({a, b, a}));
    EXPECT_EQ(o->GetDependencyClipIDs(), (std::vector<InstanceID>{lost, b->GetInstanceID(), lost}));
}

TEST_F(AnimatorControllerTest, BindingsOnDemandAndRebuiltAfterChanges)
{
    AnimatorController* base = Base({a, b});
    AnimatorOverrideController* o = MakeOverride("O", base, {{b, y}});
    const AnimationSetBindings* bindings = o->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->clips.size(), 2u);
    // Slot 1 held B in the base, so the binding must already name the replacement.
    EXPECT_EQ(bindings->clips[1].clip, y);

    // Writing the field directly tells nobody; the message sent through the base is what makes the
    // override drop its bindings.
    o->m_Clips[0].m_OverrideClip = PPtr<AnimationClip>(x);
    base->NotifyUsers(kOnDidModifyAnimatorController);
    // Fetched again, because the pointer from before the change may belong to dropped bindings.
    bindings = o->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(bindings->clips[1].clip, x) << "rebuilt after the base's change";

    // A clip of the override changing reaches it through its dependencies.
    o->m_Clips[0].m_OverrideClip = PPtr<AnimationClip>(y);
    // X was the replacement when the bindings were last built, so the message has to go through
    // X's users, although the pair already names Y.
    x->GetUserList().SendMessage(kOnDidModifyMotion);
    EXPECT_EQ(o->GetAnimationSetBindings()->clips[1].clip, y);
}

TEST_F(AnimatorControllerTest, NestedOverridesAndMissingBases)
{
    AnimatorController* base = Base({a, b});
    AnimatorOverrideController* inner = MakeOverride("Inner", base, {{a, x}});
    AnimatorOverrideController* outer = MakeOverride("Outer", inner, {{b, y}});
    EXPECT_EQ(outer->GetControllerConstant(), base->GetControllerConstant());
    // Inner turns {A, B} into {X, B}, and outer works on that result, giving {X, Y}.
    EXPECT_EQ(outer->GetAnimationClipIDs(), IDs({x, y}));

    AnimatorOverrideController* orphan = MakeOverride("Orphan", nullptr, {{a, x}});
    EXPECT_EQ(orphan->GetControllerConstant(), nullptr);
    EXPECT_TRUE(orphan->GetAnimationClipIDs().empty());
    EXPECT_EQ(orphan->GetAnimationSetBindings(), nullptr);
    // Has to follow the bindings request above, since that request is what empties the pairs.
    EXPECT_TRUE(orphan->m_Clips.empty()) << "a bindings request without base drops the pairs";
    EXPECT_EQ(orphan->StringFromID(1), "");
}

TEST_F(AnimatorControllerTest, ChainOfBasesLeadingBackReadsAsNoBase)
{
    LogCapture log;
    AnimatorOverrideController* first = MakeOverride("First", nullptr, {});
    AnimatorOverrideController* second = MakeOverride("Second", first, {});
    // Closes the ring by hand: second already has first as its base. Both are then awoken again to
    // take in the changed reference.
    first->m_Controller = PPtr<RuntimeAnimatorController>(second);
    first->AwakeAfterLoad(4);
    second->AwakeAfterLoad(4);
    // Asking repeatedly checks that the answer stays the same and that later queries add no
    // further reports.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(first->GetControllerConstant(), nullptr);
        EXPECT_EQ(second->GetAnimationSetBindings(), nullptr);
        EXPECT_TRUE(first->GetAnimationClipIDs().empty());
    }
    // Itself as its own base, too.
    AnimatorOverrideController* self = MakeOverride("Self", nullptr, {});
    self->m_Controller = PPtr<RuntimeAnimatorController>(self);
    self->AwakeAfterLoad(4);
    EXPECT_EQ(self->GetControllerConstant(), nullptr);
    size_t reports = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        reports += entry.text.find("leads back to itself") != std::string::npos;
    // First, second and self make one report each, however often the loop above asked.
    EXPECT_EQ(reports, 3u) << "once per override controller";
}
} // namespace
} // namespace AnimatorControllerTests
