/*
 * Checks what destruction does to a hierarchy and which objects the search functions return. Most
 * tests build a small scene, empty the record of probe events with TakeEvents, act, and then
 * compare the new events, the log text or a lookup by identifier. DestroyTest keeps a second
 * record, filled by a callback on each watched object, so the order of deletions can be checked
 * apart from the order of messages. Hooks on TestProbe call back into destruction from inside a
 * deactivation or a BeforeDestroy, which is how the refusals for nested calls are reached.
 */
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
// Points at the running test's m_Deleted while deletions are being recorded; null means recording
// is off. The callback is registered with null user data, so this global is its way to the vector.
std::vector<std::string>* g_Deleted = nullptr;

// Writes one "Class:name" entry per deletion. A component answers with its game object's name, so
// an entry such as "TestProbe:child1" also shows that the component was still attached when it was
// told.
void RecordDeletion(void*, Object* sender, int kind)
{
    // Other event kinds are dropped, and the null test lets watched objects be deleted outside the
    // recorded stretch without leaving an entry.
    if (kind == kWillDestroyEvent && g_Deleted != nullptr)
        g_Deleted->push_back(sender->GetClassName() + ":" + sender->GetName());
}

// Adds a deletion record to the scene fixture. It is opt-in: a test must both call Watch and point
// g_Deleted at m_Deleted.
class DestroyTest : public SceneTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base class tears the scene down, so nothing deleted there is
        // recorded, and the global never outlasts the member it points to.
        g_Deleted = nullptr;
        SceneTest::TearDown();
    }
    // Registers the callback on the game object and on the components it has at this moment. One
    // added later is not covered, so call this after the last AddProbe.
    void Watch(GameObject& go)
    {
        Object::AddEvent(&go, &RecordDeletion, nullptr);
        for (int i = 0; i < go.GetComponentCount(); i++)
            Object::AddEvent(go.GetComponentAtIndex(i), &RecordDeletion, nullptr);
    }
    std::vector<std::string> m_Deleted;
};

TEST_F(DestroyTest, HierarchyIsDeletedChildrenFirstComponentsBeforeTheirGameObject)
{
    // The final tree is outside > root > child1, child2. The father above root survives the
    // destruction, which lets the test see what a remaining father is told.
    Transform* root = MakeTransform("root");
    Transform* child1 = MakeTransform("child1", root);
    Transform* child2 = MakeTransform("child2", root);
    Transform* outside = MakeTransform("outside");
    root->SetParent(outside);
    AddProbe(root->GetGameObject(), "R");
    AddProbe(child1->GetGameObject(), "1");
    AddProbe(child2->GetGameObject(), "2");
    AddProbe(outside->GetGameObject(), "O");
    // Only the three levels that are to go are watched; outside stays.
    for (Transform* t : {root, child1, child2})
        Watch(t->GetGameObject());
    g_Deleted = &m_Deleted;
    TakeEvents();

    DestroyObjectWithChecks(&root->GetGameObject());
    // Nine entries, three per game object: its components in list order, then the game object
    // itself. Both children are finished before root begins, so no child is left below a deleted
    // father.
    EXPECT_EQ(m_Deleted,
              (std::vector<std::string>{"Transform:child1", "TestProbe:child1", "GameObject:child1",
                                        "Transform:child2", "TestProbe:child2", "GameObject:child2",
                                        "Transform:root", "TestProbe:root", "GameObject:root"}));
    std::vector<std::string> events = TakeEvents();
    // Deactivation (kind 3) first, then BeforeDestroy pre-order, then the
    // father hears that a child left; the deletions come last.
    std::vector<std::string> expectedStart = {"Deactivate1:child1:3",  "Deactivate2:child2:3",
                                              "DeactivateR:root:3",    "BeforeDestroyR:root",
                                              "BeforeDestroy1:child1", "BeforeDestroy2:child2"};
    // An assertion, not an expectation: the range built next reaches six entries past begin() and
    // would run off a shorter vector.
    ASSERT_GE(events.size(), expectedStart.size());
    // Just the first six entries are compared in order. The notice to the father is then searched
    // for at any position, so other events may be recorded around it.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + (long)expectedStart.size()),
              expectedStart);
    EXPECT_NE(std::find(events.begin(), events.end(), "TCC:outside"), events.end());
    EXPECT_EQ(outside->GetChildrenCount(), 0);
    EXPECT_EQ(Object::FindObjectsOfType(GameObject::kClassID, nullptr), 1);
}

TEST_F(DestroyTest, RefusalsLeaveEverythingInPlace)
{
    GameObject* go = MakeGameObject("Main");
    Component* camera = AddComponentByName(*go, "Camera", nullptr);
    Component* guiLayer = AddComponentByName(*go, "GUILayer", nullptr);
    Component* rect = nullptr;
    GameObject* ui = MakeGameObject("Panel");
    rect = AddComponentByName(*ui, "RectTransform", nullptr);
    ASSERT_NE(rect, nullptr);

    // Each row pairs an object that must survive with the reason that must be logged. The two
    // transforms are refused for what they are, the camera because of a component beside it.
    struct Case
    {
        Object* object;
        const char* message;
    } cases[] = {
        {go->GetTransform(),
         "Can't destroy Transform component of 'Main'. If you want to destroy the game object, "
         "please call 'Destroy' on the game object instead. Destroying the transform component is "
         "not allowed."},
        {rect,
         "Can't destroy RectTransform component of 'Panel'. If you want to destroy the game object, please "
         "call "
         "'Destroy' on the game object instead. Destroying the RectTransform component is not allowed."},
        {camera, "Can't remove Camera because GUILayer depends on it"},
    };
    for (const Case& c : cases)
    {
        // A new capture per row, so a message logged for an earlier row can't satisfy this one.
        LogCapture log;
        // Taken before the call: the lookup afterwards then needs no access to an object that
        // might have been deleted.
        InstanceID id = c.object->GetInstanceID();
        DestroyObjectWithChecks(c.object);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(Object::FindLoadedObject(id), c.object);
    }
    EXPECT_EQ(go->GetComponentCount(), 3);

    // Immediate destruction switched off.
    SetDisableImmediateDestroy(true);
    {
        LogCapture log;
        DestroyObjectWithChecks(guiLayer);
        DestroyObjectWithChecks(go);
        EXPECT_TRUE(log.Contains("Destroying components immediately is not permitted"));
        EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted"));
    }
    // Switched back on before the rest of the test, which relies on immediate destruction to
    // remove both cameras.
    SetDisableImmediateDestroy(false);
    EXPECT_EQ(go->GetComponentCount(), 3);

    // A second component of exactly the class removes the dependency; the
    // dependency test itself can be skipped.
    Component* secondCamera = AddComponentUnchecked(*go, camera->GetClassID(), nullptr, nullptr);
    // Starts with text in it to prove that a successful test empties the string, not merely leaves
    // it alone.
    std::string error = "stale";
    EXPECT_TRUE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ(error, "");
    // This one may go because the first camera still serves GUILayer. Afterwards the first is the
    // last of its class, and the same question is answered with no again.
    DestroyObjectWithChecks(secondCamera);
    EXPECT_FALSE(CanRemoveComponent(*camera, &error));
    // The second argument skips the dependency test, so the camera goes although GUILayer is still
    // there; the Transform and GUILayer make up the remaining two.
    DestroyObjectWithChecks(camera, true);
    EXPECT_EQ(go->GetComponentCount(), 2);
}

// Nested calls come at two stages with different answers: during the deactivation the component is
// refused because its game object is changing state, and during BeforeDestroy both the component
// and the game object are refused as already being destroyed.
TEST_F(DestroyTest, DestroyingDuringDestructionIsRefused)
{
    GameObject* go = MakeGameObject("go");
    TestProbe* probe = AddProbe(*go);
    Component* other = Add(*go, TestSilentProbe::kClassID);
    InstanceID otherID = other->GetInstanceID();

    LogCapture log;
    int deactivations = 0;
    TestProbe::s_OnDeactivate = [&](TestProbe&, int kind)
    {
        // The kind restricts the hook to the deactivation that comes with destroying the whole
        // game object, and the counter lets it act on the first such call alone.
        if (kind == kWillDestroyGameObjectDeactivate && deactivations++ == 0)
            DestroyObjectWithChecks(other);
    };
    int beforeDestroys = 0;
    TestProbe::s_OnBeforeDestroy = [&](TestProbe&)
    {
        if (beforeDestroys++ == 0)
        {
            // Two refused calls, one for a component and one for the game object, which is why the
            // same message is looked for twice below.
            DestroyObjectWithChecks(other);
            DestroyObjectWithChecks(go);
        }
    };
    (void)probe;
    DestroyObjectWithChecks(go);
    EXPECT_TRUE(log.Contains("Cannot destroy Component while GameObject is being activated or deactivated."));
    std::string text = log.Text();
    const std::string multiple = "Destroying object multiple times. Don't use DestroyImmediate on the same "
                                 "object in OnDisable or OnDestroy.";
    size_t first = text.find(multiple);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find(multiple, first + 1), std::string::npos);
    // The refusals did not stop the outer call: the component and its game object are both gone at
    // the end.
    EXPECT_EQ(Object::FindLoadedObject(otherID), nullptr);
    EXPECT_EQ(Object::FindObjectsOfType(GameObject::kClassID, nullptr), 0);
}

TEST_F(DestroyTest, ComponentDestroyedByItsOwnDeactivateIsNotDestroyedTwice)
{
    GameObject* go = MakeGameObject("go");
    TestProbe* probe = AddProbe(*go, "P");
    bool reentered = false;
    TestProbe::s_OnDeactivate = [&](TestProbe& self, int kind)
    {
        // The flag is set before the nested call, so a second deactivation caused by it would not
        // start a third destruction.
        if (kind == kWillDestroySingleComponentDeactivate && !reentered)
        {
            reentered = true;
            DestroyObjectWithChecks(&self);
        }
    };
    TakeEvents();
    DestroyObjectWithChecks(probe);
    std::vector<std::string> events = TakeEvents();
    // Whichever of the two nested calls deletes the probe, the other must notice and leave it
    // alone; a count of two would mean a double deletion.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Deleted:probeP"), 1);
    EXPECT_EQ(go->GetComponentCount(), 1);

    // Without a game object: BeforeDestroy, then gone.
    TestProbe* loose = static_cast<TestProbe*>(
        Object::Produce(TestProbe::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    loose->m_Tag = "L";
    DestroyObjectWithChecks(loose);
    // With no game object to take a name from, the event shows the class name, and no deactivation
    // is recorded.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"BeforeDestroyL:TestProbe", "Deleted:probeL"}));
}

TEST_F(DestroyTest, GameObjectUnderAFatherInActivationIsNotDestroyed)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    AddProbe(father->GetGameObject());
    LogCapture log;
    // The child has no probe. The request to destroy it comes from the father's probe, in the
    // middle of the father's own deactivation.
    TestProbe::s_OnDeactivate = [&](TestProbe&, int) { DestroyObjectWithChecks(&child->GetGameObject()); };
    father->GetGameObject().SetActive(false);
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
    EXPECT_EQ(child->GetParent(), father);
}

TEST_F(DestroyTest, ChildInActivationSurvivesAsARootWithoutADanglingFather)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    AddProbe(child->GetGameObject());
    // The hook looks root up by identifier and the test checks it the same way, since a pointer to
    // root would be stale once it is destroyed.
    InstanceID rootID = root->GetGameObject().GetInstanceID();
    bool once = false;
    TestProbe::s_OnDeactivate = [&](TestProbe&, int)
    {
        if (!once)
        {
            // Set before the call, because destroying root may deactivate the probe again and
            // enter this hook a second time.
            once = true;
            DestroyObjectWithChecks(Object::FindLoadedObject(rootID));
        }
    };
    LogCapture log;
    child->GetGameObject().SetActive(false);
    EXPECT_TRUE(log.Contains("Cannot destroy GameObject while it is being activated or deactivated."));
    EXPECT_EQ(Object::FindLoadedObject(rootID), nullptr);
    ASSERT_EQ(Object::FindObjectsOfType(GameObject::kClassID, nullptr), 1);
    EXPECT_EQ(child->GetParent(), nullptr);
    // A world position depends on the fathers above, so reading it also exercises the link that
    // has just been cut.
    EXPECT_EQ(child->GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(DestroyTest, ChildTransformWithoutAGameObjectIsCutLooseFromADestroyedFather)
{
    // A level whose game object failed to load leaves its transform in the
    // hierarchy without one: it can't go with a game object, and no link to
    // the destroyed father may outlive the father.
    Transform* root = MakeTransform("root");
    // Produced directly, so there is no game object behind this transform, unlike those made by
    // MakeTransform.
    Transform* orphan = Object::Produce<Transform>(kMemBaseObjectId);
    ASSERT_TRUE(orphan->SetParent(root, kLocalPositionStays));
    orphan->Reset();
    orphan->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Transform* leaf = MakeTransform("leaf", orphan);
    leaf->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    Transform* sibling = MakeTransform("sibling", root);
    const InstanceID siblingID = sibling->GetInstanceID();

    DestroyObjectWithChecks(&root->GetGameObject());
    EXPECT_EQ(Object::FindLoadedObject(siblingID), nullptr);
    EXPECT_EQ(orphan->GetParent(), nullptr);
    EXPECT_EQ(leaf->GetParent(), orphan);
    // The orphan keeps its local (1, 2, 3) and the leaf adds its own (1, 0, 0), giving (2, 2, 3):
    // the part below the cut stays intact.
    EXPECT_EQ(leaf->GetPosition(), Vector3f(2.0f, 2.0f, 3.0f));
    // The leaf goes first, while its father still exists. The orphan has no game object to be
    // destroyed with, so it is deleted directly.
    DestroyObjectWithChecks(&leaf->GetGameObject());
    Object::Delete(orphan);
}

TEST_F(DestroyTest, AVeryDeepChainIsActivatedSearchedAndDestroyedWithoutRecursionPerLevel)
{
    // Deep enough to overflow the stack of any walk that recursed per level.
    const int depth = 400000;
    Transform* root = MakeTransform("root");
    Transform* leaf = root;
    for (int level = 1; level < depth; level++)
    {
        Transform* below = MakeTransform("level");
        AttachClonedChild(*leaf, *below); // no search up the chain per level
        leaf = below;
    }
    Component* leafProbe = AddProbe(leaf->GetGameObject(), "L");
    GameObject& top = root->GetGameObject();
    TakeEvents();

    // Every level changes; then, below an inactive second level, none does,
    // but the walk still passes every level.
    top.SetActive(false);
    EXPECT_FALSE(leaf->GetGameObject().IsActiveInHierarchy());
    // The only probe sits on the leaf, so this single event shows that the change travelled
    // through all the levels.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"DeactivateL:level:0"});
    root->GetChild(0)->GetGameObject().SetActive(false);
    top.SetActive(true);
    EXPECT_TRUE(top.IsActiveInHierarchy());
    EXPECT_FALSE(leaf->GetGameObject().IsActiveInHierarchy());

    std::vector<Component*> found;
    // The leaf is active by its own flag, but the second level is switched off, so a search for
    // active objects finds nothing. The next search includes inactive ones and must reach the
    // leaf.
    GetComponentsInChildren(top, false, TestProbe::kClassID, found);
    EXPECT_TRUE(found.empty());
    GetComponentsInChildren(top, true, TestProbe::kClassID, found);
    EXPECT_EQ(found, std::vector<Component*>{leafProbe});
    found.clear();
    GetComponentsOfExactClassInChildren(top, Transform::kClassID, found);
    // One Transform per level, the top included.
    EXPECT_EQ(found.size(), (size_t)depth);

    DestroyObjectWithChecks(&top);
    EXPECT_EQ(Object::FindObjectsOfType(GameObject::kClassID, nullptr), 0);
    EXPECT_EQ(Object::FindObjectsOfType(Transform::kClassID, nullptr), 0);
}

TEST_F(DestroyTest, DestroyObjectsByInstanceIDSkipsMissingOnes)
{
    GameObject* a = MakeGameObject("a");
    // The unknown identifier stands between two real ones, so the list must be carried on past it
    // for the game object to be reached.
    InstanceID ids[] = {a->GetTransform()->GetInstanceID(), 123456, a->GetInstanceID()};
    DestroyObjectsByInstanceID(ids, 3);
    EXPECT_EQ(Object::FindLoadedObject(ids[0]), nullptr);
    EXPECT_EQ(Object::FindLoadedObject(ids[2]), nullptr);
}

class QueryTest : public SceneTest
{
};

TEST_F(QueryTest, FindGameObjectsWithTagWalksActiveTaggedObjectsOldestFirst)
{
    // The names tell the order of joining the tagged list, not of creation: this one is made
    // first, but the loop below enlists "early" before it.
    GameObject* late = MakeGameObject("late");
    GameObject* early = MakeGameObject("early");
    GameObject* untagged = MakeGameObject("untagged");
    GameObject* inactive = MakeGameObject("inactive", false);
    (void)untagged;
    for (GameObject* go : {early, late, inactive})
    {
        go->SetTag(5);
        // Setting the tag does not move the game object between the lists; this call does. The
        // inactive one stays out in spite of it.
        go->UpdateActiveListMembership();
    }
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(5, found);
    EXPECT_EQ(found, (std::vector<GameObject*>{early, late}));
    found.clear();
    // The object named "untagged" is active and never had a tag set, yet nothing is found: tag 0
    // is not answered from the untagged list.
    FindGameObjectsWithTag(0, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(QueryTest, ComponentsInChildrenAndParents)
{
    // The tree is root > (inactive > below, second). "below" is active by its own flag and
    // inactive only through its father.
    Transform* root = MakeTransform("root");
    Transform* inactive = MakeTransform("inactive", root, false);
    Transform* below = MakeTransform("below", inactive);
    Transform* second = MakeTransform("second", root);
    Component* rootProbe = AddProbe(root->GetGameObject());
    Component* inactiveProbe = AddProbe(inactive->GetGameObject());
    Component* belowProbe = AddProbe(below->GetGameObject());
    Component* secondProbe = AddProbe(second->GetGameObject());
    Component* secondSilent = Add(second->GetGameObject(), TestSilentProbe::kClassID);

    std::vector<Component*> found;
    GetComponentsInChildren(root->GetGameObject(), false, TestProbe::kClassID, found);
    EXPECT_EQ(found, (std::vector<Component*>{rootProbe, secondProbe}));
    found.clear();
    GetComponentsInChildren(root->GetGameObject(), true, TestProbe::kClassID, found);
    // Father before children, and one branch finished before the next: root, inactive, below,
    // second.
    EXPECT_EQ(found, (std::vector<Component*>{rootProbe, inactiveProbe, belowProbe, secondProbe}));
    found.clear();
    GetComponentsInChildren(root->GetGameObject(), false, Component::kClassID, found);
    // The base class matches every component: Transform and probe on root, and Transform, probe
    // and silent probe on second, 2 + 3 = 5.
    EXPECT_EQ(found.size(), 5u);
    found.clear();
    GetComponentsOfExactClassInChildren(root->GetGameObject(), TestSilentProbe::kClassID, found);
    EXPECT_EQ(found, std::vector<Component*>{secondSilent});

    EXPECT_EQ(FindComponentInParents(below->GetGameObject(), TestProbe::kClassID), belowProbe);
    // The silent probe sits on second, a different branch; the search goes straight up and doesn't
    // look at siblings of the fathers.
    EXPECT_EQ(FindComponentInParents(below->GetGameObject(), TestSilentProbe::kClassID), nullptr);
    // Unlisted before it is deleted: the list never holds a deleted object.
    below->GetGameObject().RemoveComponentAtIndex(1);
    Object::Delete(belowProbe);
    // The search starts at the object itself, so the father's probe is found only now that the
    // nearer one is gone. That the father is inactive doesn't matter.
    EXPECT_EQ(FindComponentInParents(below->GetGameObject(), TestProbe::kClassID), inactiveProbe);
}

TEST_F(QueryTest, CreatingGameObjectsAndNamingObjects)
{
    // A null name is accepted and replaced by the default one.
    GameObject* created = InternalCreateGameObject(nullptr);
    EXPECT_STREQ(created->GetName(), "New Game Object");
    EXPECT_TRUE(created->IsActiveInHierarchy());
    ASSERT_EQ(created->GetComponentCount(), 1);
    EXPECT_EQ(created->GetComponentClassIDAtIndex(0), Transform::kClassID);

    LogCapture log;
    // The class names form an open-ended argument list, and the closing nullptr marks its end. An
    // unknown name is logged and skipped, so Transform and Camera remain.
    GameObject* main = CreateGameObject("Main", "Transform", "Camera", "NoSuchThing", nullptr);
    EXPECT_TRUE(log.Contains("Can't add component because class 'NoSuchThing' doesn't exist!"));
    ASSERT_EQ(main->GetComponentCount(), 2);
    EXPECT_EQ(ObjectToString(main->GetComponentAtIndex(1)), "Main (VelmoEngine.Camera)");
    EXPECT_EQ(ObjectToString(nullptr), "null");
    EXPECT_EQ(GetComponentDisplayName(*main->GetComponentAtIndex(1)), "Camera");

    GameObject* hidden =
        CreateGameObjectWithHideFlags("hidden", false, kHideAndDontSave, "Transform", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    // The flags given for the game object are found on its Transform as well.
    EXPECT_EQ(hidden->GetTransform()->GetHideFlags(), kHideAndDontSave);
}

TEST_F(QueryTest, MessageToAllActiveGameObjectsGoesByAscendingIdentifier)
{
    GameObject* first = MakeGameObject("first");
    GameObject* second = MakeGameObject("second");
    GameObject* inactive = MakeGameObject("inactive", false);
    AddProbe(*first);
    AddProbe(*second);
    AddProbe(*inactive);
    TakeEvents();
    // Ascending identifiers: run-time identifiers count down, so the newest
    // game object comes first; inactive ones hear nothing.
    MessageData data;
    // The data stays empty, as the test looks only at who is called and in which order.
    SendMessageToAllActiveGameObjects(kOnLayersChanged, data);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Layers:second", "Layers:first"}));
}
} // namespace
