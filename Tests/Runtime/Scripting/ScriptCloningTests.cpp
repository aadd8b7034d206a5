// Cloning game objects that hold scripts: the script's fields are copied
// through the same transfer as files use, engine-object references inside
// the copy move to the copy, outside ones stay; copies of copies; delayed
// destruction on the real player loop.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Runtime/Scripting/ScriptFieldTestClasses.h"

namespace ScriptCloningTests
{

using namespace FieldTests;
using Velmo::GameObject;

namespace
{
// A null wrapper gives 0, so a reference that was lost in the copy shows up below as an identifier
// mismatch and not as a crash.
InstanceID IDOfWrapper(System::Object* wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}

// The wrapper is looked up by the object's identifier and cast without a check, so a caller that
// needs a narrower class, as the asset field does, has to cast again and must know the object's
// real class.
EngineObject* WrapperOf(Object* object)
{
    return reinterpret_cast<EngineObject*>(ScriptingWrapperForInstanceID(object->GetInstanceID()));
}

std::string Text(System::String* text)
{
    return text != nullptr ? ScriptingStringToUtf8(text) : std::string("<null>");
}
} // namespace

class ScriptCloneTest : public ScriptFieldTest
{
protected:
    // "Keeper" holding a script whose fields point inside (its transform,
    // itself, a child) and outside (an asset) the hierarchy; a child "Kid"
    // with a script of its own, inactive.
    ::ScriptBehaviour* MakeScene()
    {
        ::ScriptBehaviour* behaviour = MakeHolder("Keeper");
        ::ScriptBehaviour* kid = MakeHolder("Kid");
        // Hanging the kid under the keeper makes it part of what gets cloned. It is the keeper's
        // one child, which is why the tests find its copy with GetChild(0).
        kid->GetGameObject().GetTransform()->SetParent(behaviour->GetGameObject().GetTransform());
        // The copy of an inactive kid must not awake, so g_AwakeSeen can be compared with a single
        // entry, the keeper's.
        kid->GetGameObject().SetActive(false);
        // The asset belongs to no game object, so a clone of the keeper never includes it and
        // references to it have to stay as they are.
        m_Notes = Object::Produce<::TextAsset>(kMemTextAssetId);
        m_Notes->SetName("notes");

        Holder* h = HolderOf(behaviour);
        h->intValue = 5;
        h->text = nabrix::StringNewUtf8("t");
        // References are planted in four shapes: a plain field, a field of a narrower class, a
        // field of a nested object and the elements of an array. Each has to be redirected where
        // it lies.
        h->target = WrapperOf(behaviour->GetGameObject().GetTransform());
        h->asset = reinterpret_cast<VelmoEngine::TextAsset*>(WrapperOf(m_Notes));
        h->leaf = nabrix::New<Leaf>();
        h->leaf->target = WrapperOf(kid);
        h->leaf->count = 3;
        h->targets = Array<EngineObject*>::New(2);
        // One array mixes a reference into the hierarchy with one out of it, so the choice between
        // moving and keeping has to be made for each element.
        h->targets->Items()[0] = WrapperOf(behaviour);
        h->targets->Items()[1] = WrapperOf(m_Notes);
        h->inner = Inner{8, 0.5f};
        h->padding = nabrix::New<VelmoEngine::RectOffset>(1, 2, 3, 4);
        HolderOf(kid)->intValue = 6;
        // The kid points up at the keeper's script while the keeper's leaf points down at the kid.
        // No order of copying the two could resolve both references by looking just at what is
        // already copied.
        HolderOf(kid)->target = WrapperOf(behaviour);
        // Whatever awoke while the scene was built is dropped, so later entries come from clones
        // alone.
        g_AwakeSeen.clear();
        return behaviour;
    }

    ::TextAsset* m_Notes = nullptr;
};

TEST_F(ScriptCloneTest, FieldsAreCopiedAndReferencesInsideMoveToTheCopy)
{
    ::ScriptBehaviour* source = MakeScene();
    Holder* from = HolderOf(source);
    Object* cloned = CloneObject(&source->GetGameObject());
    GameObject* go = dynamic_cast<GameObject*>(cloned);
    ASSERT_NE(go, nullptr);
    EXPECT_STREQ(go->GetName(), "Keeper(Clone)");
    ::ScriptBehaviour* behaviour = go->QueryComponent<::ScriptBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour, source);
    Holder* to = HolderOf(behaviour);
    ASSERT_NE(to, nullptr);
    ASSERT_NE(to, from);

    EXPECT_EQ(to->intValue, 5);
    EXPECT_EQ(Text(to->text), "t");
    EXPECT_EQ(to->inner.a, 8);
    // The comparison is by identifier: the moved reference must name the copy's own transform, not
    // the source's.
    EXPECT_EQ(IDOfWrapper(to->target), go->GetTransform()->GetInstanceID()) << "inside: moved";
    EXPECT_EQ(IDOfWrapper(to->asset), m_Notes->GetInstanceID()) << "outside: kept";
    ASSERT_NE(to->leaf, nullptr);
    EXPECT_NE(to->leaf, from->leaf) << "a nested object is copied, not shared";
    EXPECT_EQ(to->leaf->count, 3);
    ASSERT_NE(to->padding, nullptr);
    EXPECT_NE(to->padding, from->padding) << "an offset is copied, not shared";
    EXPECT_EQ(to->padding->get_left(), 1);
    EXPECT_EQ(to->padding->get_bottom(), 4);
    Transform* kidTransform = go->GetTransform()->GetChild(0);
    ASSERT_NE(kidTransform, nullptr);
    ::ScriptBehaviour* kid = kidTransform->GetGameObject().QueryComponent<::ScriptBehaviour>();
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(IDOfWrapper(to->leaf->target), kid->GetInstanceID());
    ASSERT_NE(to->targets, nullptr);
    EXPECT_NE(to->targets, from->targets);
    EXPECT_EQ(IDOfWrapper(to->targets->Items()[0]), behaviour->GetInstanceID());
    EXPECT_EQ(IDOfWrapper(to->targets->Items()[1]), m_Notes->GetInstanceID());
    EXPECT_EQ(HolderOf(kid)->intValue, 6);
    EXPECT_EQ(IDOfWrapper(HolderOf(kid)->target), behaviour->GetInstanceID());

    // The source still points at itself.
    EXPECT_EQ(IDOfWrapper(from->target), source->GetGameObject().GetTransform()->GetInstanceID());
    // Redirecting must write into the copy's array. If the two shared one array, the source's
    // element would now name the clone.
    EXPECT_EQ(IDOfWrapper(from->targets->Items()[0]), source->GetInstanceID());

    // Awake ran on the copy's values; the inactive child's script did not wake.
    EXPECT_EQ(g_AwakeSeen, (std::vector<std::string>{"5:t"}));
    EXPECT_FALSE(kid->IsAwakeCalled());
    EXPECT_TRUE(behaviour->IsAwakeCalled());
}

TEST_F(ScriptCloneTest, ACopyOfACopyRefersToItself)
{
    ::ScriptBehaviour* source = MakeScene();
    // The first copy serves as the source of the second, so its references must already be its
    // own; any that still led to the first scene would be outside the hierarchy now and would be
    // kept.
    GameObject* first = dynamic_cast<GameObject*>(CloneObject(&source->GetGameObject()));
    ASSERT_NE(first, nullptr);
    // Cloning through the script component copies its whole game object.
    Object* cloned = CloneObject(first->QueryComponent<::ScriptBehaviour>());
    ::ScriptBehaviour* behaviour = dynamic_cast<::ScriptBehaviour*>(cloned);
    ASSERT_NE(behaviour, nullptr);
    GameObject& go = behaviour->GetGameObject();
    EXPECT_NE(&go, first);
    // The suffix is added to whatever name the source has: "Keeper" became "Keeper(Clone)", and
    // that becomes "Keeper(Clone)(Clone)".
    EXPECT_STREQ(go.GetName(), "Keeper(Clone)(Clone)");
    Holder* to = HolderOf(behaviour);
    EXPECT_EQ(IDOfWrapper(to->target), go.GetTransform()->GetInstanceID());
    EXPECT_EQ(IDOfWrapper(to->targets->Items()[0]), behaviour->GetInstanceID());
    EXPECT_EQ(IDOfWrapper(to->asset), m_Notes->GetInstanceID());
    ::ScriptBehaviour* kid =
        go.GetTransform()->GetChild(0)->GetGameObject().QueryComponent<::ScriptBehaviour>();
    EXPECT_EQ(IDOfWrapper(to->leaf->target), kid->GetInstanceID());
    EXPECT_EQ(IDOfWrapper(HolderOf(kid)->target), behaviour->GetInstanceID());
}

TEST_F(ScriptCloneTest, DestroyAfterADelayWaitsForItsTime)
{
    GameObject* late = MakeGameObject("late");
    GameObject* soon = MakeGameObject("soon");
    // The identifiers are taken while both objects live. After the destruction the pointers
    // dangle, and a lookup by identifier is the one way left to ask whether an object still
    // exists.
    const InstanceID lateID = late->GetInstanceID();
    const InstanceID soonID = soon->GetInstanceID();
    // The later one is queued first, so the order of the calls differs from the order in which
    // they fall due.
    DestroyObjectDelayed(late, 1.0f);
    DestroyObjectDelayed(soon, 0.0f);
    // A null object must be accepted and ignored.
    DestroyObjectDelayed(nullptr, 0.0f);
    EXPECT_NE(Object::FindLoadedObject(soonID), nullptr) << "nothing happens before the next frame point";

    // A delay of zero still waits for the player loop, and one frame is enough to carry it out.
    RunFrame(0.1);
    EXPECT_EQ(Object::FindLoadedObject(soonID), nullptr);
    // The loop follows the clock and not a number of frames, so the check stays just short of the
    // one second delay.
    while (m_Time->GetCurTime() < 0.9)
        RunFrame(0.1);
    EXPECT_NE(Object::FindLoadedObject(lateID), nullptr) << "not before its second";
    // The target is half a step past 1.0 because adding 0.1 ten times in floating point can end
    // slightly below 1, which would leave the call not yet due.
    while (m_Time->GetCurTime() < 1.05)
        RunFrame(0.1);
    EXPECT_EQ(Object::FindLoadedObject(lateID), nullptr);
}
} // namespace ScriptCloningTests
