/*
 * Checks the rules a GameObject keeps for its component list, its activity, its layer and tag, its
 * message mask and the repair of damaged links. Probes attached to the game objects record what
 * they hear as text such as "Awake:child:8", and TakeEvents empties that record, so it is called
 * after the set-up and before the step under test. Several tests break a link on purpose, through
 * AppendComponentEntry or SetGameObjectInternal, and then run the repair. The link between a game
 * object and a component has two sides, the list entry and the back reference, and these calls let
 * a test set them apart.
 */
#include "Runtime/Objects/ComponentRequirement.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
// Adds a reader for the lists of active game objects to the scene fixture.
class GameObjectTest : public SceneTest
{
protected:
    // Names of the game objects of an active list, oldest first.
    static std::vector<std::string> ListNames(Velmo::ActiveListNode& head)
    {
        std::vector<std::string> names;
        // The list is a ring through its head, which carries no game object: the walk starts
        // behind the head and ends on coming back to it, so an empty list gives no names.
        for (Velmo::ActiveListNode* node = head.next; node != &head; node = node->next)
            names.push_back(node->owner->GetName());
        return names;
    }
};

TEST_F(GameObjectTest, ComponentListKeepsItsOrderWithTheTransformFirst)
{
    GameObject* go = MakeGameObject("thing");
    TestProbe* first = AddProbe(*go, "1");
    Component* silent = Add(*go, TestSilentProbe::kClassID);
    TestProbe* second = AddProbe(*go, "2");

    ASSERT_EQ(go->GetComponentCount(), 4);
    EXPECT_EQ(go->GetComponentAtIndex(0), go->GetTransform());
    EXPECT_EQ(go->GetComponentAtIndex(1), first);
    EXPECT_EQ(go->GetComponentAtIndex(2), silent);
    EXPECT_EQ(go->GetComponentAtIndex(3), second);
    // One past the end gives null, so callers may probe an index without checking the count.
    EXPECT_EQ(go->GetComponentAtIndex(4), nullptr);
    EXPECT_EQ(go->GetComponentIndex(second), 3);
    // A query by class accepts derived classes and returns the first match in list order, hence
    // the Transform for Component. The exact query finds nothing for Component, since no entry is
    // of precisely that class.
    EXPECT_EQ(go->QueryComponentByClassID(TestProbe::kClassID), first);
    EXPECT_EQ(go->QueryComponentByClassID(Component::kClassID), go->GetTransform());
    EXPECT_EQ(go->QueryComponentByExactClassID(Component::kClassID), nullptr);
    EXPECT_EQ(go->CountComponentsDerivedFrom(TestProbe::kClassID), 2);
    EXPECT_EQ(go->CountComponentsDerivedFrom(Component::kClassID), 4);
    for (int i = 0; i < go->GetComponentCount(); i++)
        EXPECT_EQ(go->GetComponentAtIndex(i)->GetGameObjectPtr(), go);

    GameObject* other = MakeGameObject("other");
    EXPECT_EQ(other->GetComponentIndex(first), -1);

    // Removal closes the gap and clears the component's back reference but doesn't delete the
    // component, so the test has to delete it itself.
    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(go->GetComponentAtIndex(1), silent);
    EXPECT_EQ(first->GetGameObjectPtr(), nullptr);
    Object::Delete(first);
}

TEST_F(GameObjectTest, AddingAComponentAwakesItAndTellsTheOthers)
{
    GameObject* active = MakeGameObject("active");
    AddProbe(*active, "A");
    TakeEvents();
    // The silent probe records nothing of its own, so the one event comes from the probe that was
    // there before.
    Add(*active, TestSilentProbe::kClassID);
    // The probe hears of the new component; its class handles the message.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Add:active:TestSilentProbe"});

    GameObject* inactive = MakeGameObject("inactive", false);
    TestProbe* probe = AddProbe(*inactive);
    (void)probe;
    std::vector<std::string> events = TakeEvents();
    // Attached while inactive (0), then awakened as created from code (4).
    EXPECT_EQ(events, (std::vector<std::string>{"Awake:inactive:0", "Add:inactive:TestProbe",
                                                "Interest:inactive:8", "Awake:inactive:4"}));
}

TEST_F(GameObjectTest, ActivatingAFatherActivatesTheChildFromOneQueue)
{
    Transform* father = MakeTransform("father", nullptr, false);
    // Active by its own flag, but below an inactive father: it counts as inactive in the hierarchy
    // and is in no active list until the father is switched on.
    Transform* child = MakeTransform("child", father, true);
    AddProbe(father->GetGameObject());
    AddProbe(child->GetGameObject());
    EXPECT_FALSE(child->GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(child->GetGameObject().IsInActiveList());
    TakeEvents();

    father->GetGameObject().SetActive(true);
    // One bucket keeps insertion order: the child's components first (the
    // transforms, awakened in between, announce themselves; the father's
    // awake leaves the child, which announced itself, alone).
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"TC:child:75", "Awake:child:8", "TC:father:75", "Awake:father:8"}));
    EXPECT_TRUE(child->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(child->GetGameObject().IsInActiveList());

    // Already active: nothing at all.
    father->GetGameObject().SetActive(true);
    EXPECT_TRUE(TakeEvents().empty());

    father->GetGameObject().SetActive(false);
    // The child is told before its father here too.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Deactivate:child:0", "Deactivate:father:0"}));
    EXPECT_FALSE(child->GetGameObject().IsInActiveList());

    // The father is inactive: only the own flag changes.
    child->GetGameObject().SetActive(false);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(child->GetGameObject().IsActive());
    father->GetGameObject().SetActive(true);
    // The child's own flag is now off, so its probe isn't awoken, yet it still hears that the
    // transform above it changed.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TC:father:75", "TC:child:75", "Awake:father:8"}));
    EXPECT_FALSE(child->GetGameObject().IsActiveInHierarchy());
}

TEST_F(GameObjectTest, ReparentingUnderAnInactiveFatherDeactivates)
{
    Transform* inactiveFather = MakeTransform("inactiveFather", nullptr, false);
    Transform* child = MakeTransform("child");
    AddProbe(child->GetGameObject());
    TakeEvents();
    ASSERT_TRUE(child->SetParent(inactiveFather));
    std::vector<std::string> events = TakeEvents();
    // Searched for, not compared as a whole, because the move to another father may record events
    // of its own.
    EXPECT_NE(std::find(events.begin(), events.end(), "Deactivate:child:0"), events.end());
    EXPECT_FALSE(child->GetGameObject().IsActiveInHierarchy());
    EXPECT_FALSE(child->GetGameObject().IsInActiveList());
}

TEST_F(GameObjectTest, ReactivatingFromDeactivateIsRefusedOnce)
{
    GameObject* go = MakeGameObject("thing");
    AddProbe(*go);
    int calls = 0;
    TestProbe::s_OnDeactivate = [&](TestProbe& probe, int)
    {
        calls++;
        // Asks for activation while the deactivation of the same game object is still running.
        probe.GetGameObject().SetActive(true);
    };
    LogCapture log;
    go->SetActive(false);
    EXPECT_EQ(calls, 1);
    std::string text = log.Text();
    size_t first = text.find("GameObject is already being activated or deactivated.");
    ASSERT_NE(first, std::string::npos);
    // No second occurrence: one nested call gives one message.
    EXPECT_EQ(text.find("GameObject is already being activated or deactivated.", first + 1),
              std::string::npos);
    // The outer call cleared the own flag and the refused one set it again, but the hierarchy
    // state stays off. The two therefore disagree here: active by its flag, inactive in fact.
    EXPECT_TRUE(go->IsActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
    // The mark that made the nested call fail is taken off again, so later changes are accepted.
    EXPECT_FALSE(go->IsActivating());

    // SetActive(false) from there only clears the flag: it counts as inactive.
    TestProbe::s_OnDeactivate = [&](TestProbe& probe, int) { probe.GetGameObject().SetActive(false); };
    // The own flag is already true at this point. The game object has to be active in the
    // hierarchy again, or the next line would have no deactivation from which to reach the hook.
    go->SetActive(true);
    go->SetActive(false);
    EXPECT_FALSE(go->IsActive());
}

TEST_F(GameObjectTest, PersistentGameObjectIsNeverActive)
{
    GameObject* go = Object::Produce<GameObject>(kMemBaseObjectId);
    // Marked persistent before it is awoken, so that it never passes through a stage as an
    // ordinary scene object.
    Object::SetIsPersistent(go, true);
    go->SetName("asset");
    go->AwakeAfterLoad(kDidLoadFromDisk);
    go->SetActive(true);
    // The own flag can be set as on any game object; being persistent only keeps it from taking
    // effect in the hierarchy and the active list.
    EXPECT_TRUE(go->IsActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
    EXPECT_FALSE(go->IsInActiveList());
    // Undone so that the game object is an ordinary scene object again when the test ends.
    Object::SetIsPersistent(go, false);
}

TEST_F(GameObjectTest, ActiveListsFollowTheTagOnlyWhenMembershipIsUpdated)
{
    GameObject* a = MakeGameObject("a");
    GameObject* b = MakeGameObject("b");
    Velmo::ActiveGameObjectLists* lists = Velmo::GetActiveGameObjectLists();
    EXPECT_EQ(ListNames(lists->untagged), (std::vector<std::string>{"a", "b"}));
    a->SetTag(3);
    // Still empty: a tag alone moves nothing until UpdateActiveListMembership is called.
    EXPECT_EQ(ListNames(lists->tagged), std::vector<std::string>{});
    a->UpdateActiveListMembership();
    EXPECT_EQ(ListNames(lists->tagged), std::vector<std::string>{"a"});
    EXPECT_EQ(ListNames(lists->untagged), std::vector<std::string>{"b"});
    // Deactivation takes the game object off its list by itself, without a separate update.
    b->SetActive(false);
    EXPECT_EQ(ListNames(lists->untagged), std::vector<std::string>{});
}

TEST_F(GameObjectTest, SetLayerAcceptsZeroToThirtyOne)
{
    GameObject* go = MakeGameObject("layered");
    AddProbe(*go);
    TakeEvents();
    struct Case
    {
        int layer;
        bool accepted;
    } cases[] = {{0, true}, {31, true}, {32, false}, {-1, false}, {5, true}};
    // The last accepted layer. A refused value must leave it as it was, so the rows give 0, 31,
    // 31, 31, 5.
    uint32_t expected = 0;
    for (const Case& c : cases)
    {
        LogCapture log;
        go->SetLayer(c.layer);
        if (c.accepted)
            expected = (uint32_t)c.layer;
        EXPECT_EQ(go->GetLayer(), expected) << c.layer;
        EXPECT_EQ(log.Contains(
                      "A game object can only be in one layer. The layer needs to be in the range [0...31]"),
                  !c.accepted);
        // A refused layer sends no message, so the components never hear of a change that did not
        // happen.
        EXPECT_EQ(TakeEvents(),
                  c.accepted ? std::vector<std::string>{"Layers:layered"} : std::vector<std::string>{});
    }
}

TEST_F(GameObjectTest, MessagesReachOnlyInterestedComponentsInListOrder)
{
    GameObject* go = MakeGameObject("go");
    AddProbe(*go, "1");
    Add(*go, TestSilentProbe::kClassID);
    AddProbe(*go, "2");
    TakeEvents();
    EXPECT_TRUE(go->WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(go->WillHandleMessage(kOnApplicationQuit));
    // The probe handles kOnLayersChanged as well, yet the mask holds just the transform messages;
    // WillHandleMessage is the one to ask about others.
    EXPECT_EQ(go->GetSupportedMessages(), kTransformChangedMessageMask);
    // The transform has its own switch for sending change messages, which is on because a
    // component here listens for them.
    EXPECT_TRUE(go->GetTransform()->GetSendChangeMessage());

    MessageData data;
    data.SetData<int>(77, kMessageParameterInt);
    go->SendMessage(kOnTransformChanged, data);
    // One event per probe, both with the number that was sent; the silent probe between them is
    // passed over.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TC:go:77", "TC:go:77"}));

    // A receiver that removes its own entry: the entry that moves down into
    // its index is not visited.
    GameObject* other = MakeGameObject("other");
    TestProbe* remover = AddProbe(*other, "R");
    AddProbe(*other, "S");
    TakeEvents();
    TestProbe::s_OnBeforeDestroy = nullptr;
    other->RemoveComponentAtIndex(other->GetComponentIndex(remover));
    // The first probe is already off the list, so the move is recorded once, by the one that
    // remains.
    other->GetTransform()->SetLocalPosition(Vector3f(1, 1, 1));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"TC:other:1"});
    Object::Delete(remover);
}

TEST_F(GameObjectTest, MessageMaskFollowsTheComponentsAndStaysZeroWhileDestroying)
{
    GameObject* go = MakeGameObject("go");
    // Nobody listens yet: the mask is empty and the transform sends no change messages. Adding the
    // probe turns both on, and removing it turns both off again.
    EXPECT_EQ(go->GetSupportedMessages(), 0);
    EXPECT_FALSE(go->GetTransform()->GetSendChangeMessage());
    TestProbe* probe = AddProbe(*go);
    EXPECT_EQ(go->GetSupportedMessages(), kTransformChangedMessageMask);
    EXPECT_TRUE(go->GetTransform()->GetSendChangeMessage());
    go->RemoveComponentAtIndex(go->GetComponentIndex(probe));
    EXPECT_EQ(go->GetSupportedMessages(), 0);
    EXPECT_FALSE(go->GetTransform()->GetSendChangeMessage());
    Object::Delete(probe);

    AddProbe(*go);
    go->MarkBeingDestroyed();
    // The probe is still listed, so a plain recount would bring its messages back. The mark set
    // before keeps the mask at zero for the rest of the destruction.
    go->UpdateMessageMask();
    EXPECT_EQ(go->GetSupportedMessages(), 0);
}

TEST_F(GameObjectTest, EnsureSingleTransformMergesDuplicates)
{
    Transform* extraChild = MakeTransform("extraChild");
    GameObject* go = MakeGameObject("go");
    Transform* first = go->GetTransform();
    // Produced and listed by hand to get a second Transform into one game object.
    Transform* second = static_cast<Transform*>(
        Object::Produce(Transform::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    second->Reset();
    go->AppendComponentEntry(second);
    // Hung below the Transform that is to be dropped, to show that its children are handed on and
    // not lost.
    extraChild->SetParent(second, kLocalPositionStays);
    // Taken now because the merge deletes this Transform, and the pointer must not be used
    // afterwards.
    InstanceID secondID = second->GetInstanceID();

    // Persistent and not forced (the repair after loading): both stay.
    Object::SetIsPersistent(go, true);
    go->EnsureSingleTransform(false, false);
    EXPECT_EQ(go->GetComponentCount(), 2);
    Object::SetIsPersistent(go, false);

    go->EnsureSingleTransform(false, false);
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(go->GetComponentAtIndex(0), first);
    EXPECT_EQ(Object::FindLoadedObject(secondID), nullptr);
    // The child has moved to the Transform that stays, and both directions of the link agree.
    EXPECT_EQ(extraChild->GetParent(), first);
    EXPECT_EQ(first->GetChild(0), extraChild);
}

TEST_F(GameObjectTest, EnsureSingleTransformResolvesAMixedPair)
{
    // The later transform survives, except when the RectTransform comes first and plain isn't
    // preferred; the preference changes nothing in the other order. The first transform starts at
    // (4, 5, 6) and the second at (7, 8, 9), so the position tells which one was dropped: the
    // first in the upper three rows, the second in the last.
    struct Case
    {
        bool rectFirst;
        bool preferPlain;
        int32_t survivor;
        // The survivor takes the local values of the one that is dropped.
        Vector3f position;
    } cases[] = {
        {false, false, standin::RectTransform::kClassID, {4.0f, 5.0f, 6.0f}},
        {false, true, standin::RectTransform::kClassID, {4.0f, 5.0f, 6.0f}},
        {true, true, Transform::kClassID, {4.0f, 5.0f, 6.0f}},
        {true, false, standin::RectTransform::kClassID, {7.0f, 8.0f, 9.0f}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Object::Produce<GameObject>(kMemBaseObjectId);
        go->SetName("mixed");
        Transform* father = MakeTransform("father");
        int32_t order[2] = {Transform::kClassID, standin::RectTransform::kClassID};
        if (c.rectFirst)
            std::swap(order[0], order[1]);
        // Listed before both transforms, so the survivor can only be found at index 0 if the merge
        // moves it to the front.
        Add(*go, TestSilentProbe::kClassID);
        Transform* transforms[2];
        for (int i = 0; i < 2; i++)
        {
            transforms[i] =
                static_cast<Transform*>(Object::Produce(order[i], 0, kMemBaseObjectId, kCreateObjectDefault));
            transforms[i]->Reset();
            go->AppendComponentEntry(transforms[i]);
        }
        // The first one has a father; it moves to the survivor.
        transforms[0]->SetParent(father, kLocalPositionStays);
        transforms[0]->SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
        transforms[1]->SetLocalPosition(Vector3f(7.0f, 8.0f, 9.0f));
        go->EnsureSingleTransform(c.preferPlain, true);
        ASSERT_EQ(go->GetComponentCount(), 2);
        EXPECT_EQ(go->GetComponentClassIDAtIndex(0), c.survivor);
        Transform* survivor = go->GetTransform();
        EXPECT_EQ(survivor->GetParent(), father);
        // Exactly one child: the survivor takes the place of the dropped transform below the
        // father and isn't added beside it.
        EXPECT_EQ(father->GetChildrenCount(), 1);
        EXPECT_EQ(father->GetChild(0), survivor);
        EXPECT_EQ(survivor->GetLocalPosition(), c.position);
    }
}

TEST_F(GameObjectTest, CheckConsistencyRepairsTheComponentList)
{
    LogCapture log;
    // No transform at all.
    GameObject* bare = Object::Produce<GameObject>(kMemBaseObjectId);
    bare->SetName("bare");
    Add(*bare, TestSilentProbe::kClassID);
    bare->CheckConsistency();
    EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));
    ASSERT_EQ(bare->GetComponentCount(), 2);
    EXPECT_EQ(bare->GetComponentClassIDAtIndex(0), Transform::kClassID);

    // A component whose back reference is broken, one that belongs to
    // another game object, and one that cannot be loaded.
    GameObject* go = MakeGameObject("go");
    GameObject* other = MakeGameObject("other");
    TestProbe* broken = AddProbe(*go);
    TestProbe* foreign = AddProbe(*other);
    go->AppendComponentEntry(foreign);
    // Gives the component back to its owner while the entry in the other list stays: it is now
    // listed by two game objects but belongs to one.
    foreign->SetGameObjectInternal(other);
    // The opposite damage: still listed, but without a back reference.
    broken->SetGameObjectInternal(nullptr);
    // The list read back from a copy made while that component lived: the
    // entry names an object that no longer exists (never a deleted pointer).
    TestProbe* gone = AddProbe(*go);
    // Written while the list still holds all four entries: the Transform, the broken probe, the
    // foreign one and the one deleted next.
    StreamBytes listed = WriteObjectToBytes(*go);
    go->RemoveComponentAtIndex(go->GetComponentIndex(gone));
    Object::Delete(gone);
    ReadObjectFromBytes(*go, listed);
    // Drops what the first half of the test logged, so the texts below can only come from this
    // repair.
    log.Clear();
    go->CheckConsistency();
    EXPECT_TRUE(
        log.Contains("Component TestProbe could not be loaded when loading game object. Cleaning up!"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Component (TestProbe) has a broken GameObject reference. Fixing!"));
    EXPECT_TRUE(log.Contains("Failed to load component (TestProbe)! Removing it!"));
    // The Transform and the broken probe remain. The entry of the foreign probe and that of the
    // deleted one are taken out.
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(broken->GetGameObjectPtr(), go);
    EXPECT_EQ(foreign->GetHideFlags(), kHideAndDontSave);
    // The foreign probe keeps its place in its owner's list; only the wrong entry goes.
    EXPECT_EQ(other->GetComponentIndex(foreign), 1);
}

TEST_F(GameObjectTest, ComponentCheckConsistencyListsAnUnlistedComponentOnce)
{
    GameObject* go = MakeGameObject("go");
    TestProbe* probe = static_cast<TestProbe*>(
        Object::Produce(TestProbe::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    // Sets one side of the link alone: the probe names its game object, which doesn't list it.
    probe->SetGameObjectInternal(go);
    LogCapture log;
    probe->CheckConsistency();
    // The second call finds the link complete. Were the probe listed again, the count below would
    // be three.
    probe->CheckConsistency();
    EXPECT_TRUE(log.Contains("CheckConsistency: GameObject does not reference component TestProbe. Fixing."));
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentAtIndex(1), probe);
    std::vector<std::string> events = TakeEvents();
    // The repair also awakes the probe, since its game object is already active and would not
    // awake it later on.
    EXPECT_NE(std::find(events.begin(), events.end(), "Awake:go:8"), events.end());
}

TEST_F(GameObjectTest, ComponentNameIsTheGameObjectName)
{
    // Belongs to no game object, so its name falls back to the class name, and a message sent
    // through it reaches nobody.
    Component* detached = static_cast<Component*>(
        Object::Produce(TestProbe::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    EXPECT_STREQ(detached->GetName(), "TestProbe");
    detached->SetName("ignored");
    MessageData data;
    detached->SendMessage(kOnLayersChanged, data);
    EXPECT_TRUE(TakeEvents().empty());
    Object::Delete(detached);

    GameObject* go = MakeGameObject("Main");
    Component* attached = AddProbe(*go);
    EXPECT_STREQ(attached->GetName(), "Main");
    // A component has no name of its own; naming it renames the game object.
    attached->SetName("Renamed");
    EXPECT_STREQ(go->GetName(), "Renamed");
}

TEST_F(GameObjectTest, HideFlagsReachEveryComponent)
{
    GameObject* go = MakeGameObject("go");
    Component* probe = AddProbe(*go);
    go->SetHideFlags(kDontSave);
    EXPECT_EQ(go->GetTransform()->GetHideFlags(), kDontSave);
    EXPECT_EQ(probe->GetHideFlags(), kDontSave);
    // Added after the flags were set and still carries them, so the order of the two steps doesn't
    // matter.
    Component* added = Add(*go, TestSilentProbe::kClassID);
    EXPECT_EQ(added->GetHideFlags(), kDontSave);
}
// A damaged file may list another game object's transform where this one's
// own should be: the own transform takes its place, and the other stays with
// its game object instead of being deleted from under it.
TEST_F(GameObjectTest, AnUnlistedTransformLeavesAnotherObjectsTransformWithItsOwner)
{
    GameObject* owner = MakeGameObject("owner");
    GameObject* damaged = MakeGameObject("damaged");
    Transform* ownersTransform = owner->GetTransform();
    Transform* own = damaged->GetTransform();
    // Removal clears the back reference of the own transform, which is why it is set again below,
    // after the lists have been changed.
    damaged->RemoveComponentAtIndex(damaged->GetComponentIndex(own));
    damaged->AddComponentToList(ownersTransform);
    // Restores the owner's side, so that the damage is limited to a wrong entry in the other game
    // object's list.
    ownersTransform->SetGameObjectInternal(owner);
    own->SetGameObjectInternal(damaged);
    LogCapture log;
    // Called on the transform that is missing from the list, not on the game object: the repair
    // starts from the component's side.
    own->CheckConsistency();
    EXPECT_TRUE(log.Contains("lists a Transform of another game object")) << log.Text();
    EXPECT_EQ(damaged->GetTransform(), own);
    // The wrong entry is gone, while the owner and its transform still point at each other.
    EXPECT_EQ(damaged->GetComponentIndex(ownersTransform), -1);
    EXPECT_EQ(owner->GetTransform(), ownersTransform);
    EXPECT_EQ(ownersTransform->GetGameObjectPtr(), owner);
}
} // namespace
