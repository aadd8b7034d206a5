// Game objects, components and transforms read from hostile files: the
// repair after loading leaves every link typed and every hierarchy a tree,
// on the main thread and on the loading thread alike.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Runtime/SerializationScenes/SceneFileFixture.h"
#include "Tests/Support/LogCapture.h"

#include <functional>

using Velmo::GameObject;

namespace
{
// File ID 0 means the file that holds the reference, so Local(0) serves as the empty reference,
// for example for a root's father.
FileRef Local(int32_t pathID)
{
    return FileRef{0, pathID};
}

// Game object 2k+1 with transform 2k+2, for every k in fathers; fathers[k]
// names the local identifier of transform k's father (0 for none), through
// the external fatherFile[k] when given.
struct HierarchyCase
{
    const char* name;
    std::vector<int32_t> fathers;
    // May be shorter than fathers, or empty: transforms beyond its end use file ID 0, the file
    // itself.
    std::vector<int32_t> fatherFiles;
};

void AddHierarchy(SerializedFileWriter& writer, const std::vector<int32_t>& fathers,
                  const std::vector<int32_t>& fatherFiles)
{
    const int32_t count = (int32_t)fathers.size();
    // The child lists are derived by inverting fathers, so links agree in both directions and a
    // loop is the one thing wrong with the file.
    std::vector<std::vector<FileRef>> children((size_t)count);
    for (int32_t k = 0; k < count; k++)
    {
        // Turns a father's local identifier back into its index: 6 / 2 - 1 = 2, the third
        // transform. Fathers must therefore be even identifiers within the hierarchy. Children are
        // added in rising k, which gives each list file order.
        if (fathers[k] != 0)
            children[(size_t)(fathers[k] / 2 - 1)].push_back(Local(2 * k + 2));
    }
    for (int32_t k = 0; k < count; k++)
    {
        const int32_t gameObject = 2 * k + 1;
        const int32_t transform = 2 * k + 2;
        writer.AddRawObject(
            RawEntry(gameObject, GameObject::kClassID,
                     GameObjectBytes({{Transform::kClassID, Local(transform)}}, "level", true)));
        // With fathers {4, 2} and fatherFiles {1, 0}, transform 2 names its father as (1, 4),
        // through the first external, while transform 4 names (0, 2) directly.
        FileRef father{k < (int32_t)fatherFiles.size() ? fatherFiles[k] : 0, fathers[k]};
        writer.AddRawObject(RawEntry(transform, Transform::kClassID,
                                     TransformBytes(Local(gameObject), father, children[(size_t)k])));
    }
}

// Whether every father chain of the file's transforms ends at a root.
void ExpectAForest(Object* (*find)(InstanceID), const std::vector<InstanceID>& transforms)
{
    for (InstanceID id : transforms)
    {
        Transform* transform = dynamic_cast<Transform*>(find(id));
        ASSERT_NE(transform, nullptr);
        // In a forest of n transforms a chain holds at most n of them. The walk gives up after n +
        // 1 steps, so a loop ends the test with a failure instead of hanging it: among 3
        // transforms a ring stops at 4 steps.
        size_t steps = 0;
        for (Transform* t = transform; t != nullptr && steps <= transforms.size(); t = t->GetParent())
            steps++;
        EXPECT_LE(steps, transforms.size()) << "the father chain of " << id << " runs in a loop";
        // Checks the links from the other side as well: a listed child must name this transform as
        // its parent.
        for (int i = 0; i < transform->GetChildrenCount(); i++)
            EXPECT_EQ(transform->GetChild(i)->GetParent(), transform);
    }
}

// Finds objects already in memory without reading them from the file, so the checks see what the
// load under test produced.
Object* FindLoaded(InstanceID id)
{
    return Object::FindLoadedObject(id);
}
} // namespace

class SceneFileTest : public SceneFileFixture
{
};

TEST_F(SceneFileTest, ListedClassNumbersAreCheckedAgainstTheComponents)
{
    // The file swaps the class numbers of the transform and the probe.
    for (const char* path : {"swapped.assets", "unrepaired.assets"})
    {
        // Both files hold the same objects. One is read raw and the other through the normal load,
        // so the first read can't influence the second.
        SerializedFileWriter writer;
        writer.AddRawObject(
            RawEntry(1, GameObject::kClassID,
                     GameObjectBytes({{MessageProbe::kClassID, Local(2)}, {Transform::kClassID, Local(3)}},
                                     "swapped", true)));
        writer.AddRawObject(RawEntry(2, Transform::kClassID, TransformBytes(Local(1), Local(0), {})));
        writer.AddRawObject(RawEntry(3, MessageProbe::kClassID, ComponentBytes(Local(1))));
        Write(writer, path);
    }

    {
        // Read without the repair: no query or message trusts the numbers.
        Manager().Lock();
        // The lock is held from the index lookup until the object is read, and the file is made
        // active around the read so that references in it resolve against this file. Push and pop
        // must stay paired.
        const int32_t index = Manager().PathToFileIndexInternal("unrepaired.assets", true);
        SerializedFile* file = Manager().GetSerializedFileByIndex(index).file;
        ASSERT_NE(file, nullptr);
        Object* object = nullptr;
        Manager().PushActiveFile(index);
        // Reading straight from the serialized file skips the manager's own loading path and with
        // it the repair, leaving the swapped class numbers in the game object.
        file->ReadObject(1, IDOf("unrepaired.assets", 1), kCreateObjectDefault, true, object);
        Manager().PopActiveFile();
        Manager().Unlock();
        GameObject* raw = dynamic_cast<GameObject*>(object);
        ASSERT_NE(raw, nullptr);
        Transform* transform = raw->GetTransform();
        // Casting a Transform pointer to its own type would check nothing at run time. Going
        // through Object makes dynamic_cast look at the real class, which exposes a probe handed
        // out as a transform.
        EXPECT_TRUE(transform == nullptr ||
                    dynamic_cast<Transform*>(static_cast<Object*>(transform)) != nullptr);
        Velmo::Component* probe = raw->QueryComponentByClassID(MessageProbe::kClassID);
        // Null is accepted too: without the repair a query may find nothing, but it must not
        // return an object of another class.
        EXPECT_TRUE(probe == nullptr || probe->GetClassID() == MessageProbe::kClassID);
        raw->SetLayer(3);
        // Also passes when nobody received the message; what matters here is that the probe's
        // handler didn't run on a transform.
        for (int32_t receiver : MessageProbe::ReceiverClasses())
            EXPECT_EQ(receiver, MessageProbe::kClassID);
        // Emptied so that the exact comparison at the end of the test sees just the messages sent
        // to the repaired object.
        MessageProbe::ReceiverClasses().clear();
    }

    LogCapture log;
    GameObject* go = dynamic_cast<GameObject*>(Load("swapped.assets", 1));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(log.Contains("Component (Transform) is listed as MessageProbe on its game object. Fixing!"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Component (MessageProbe) is listed as Transform on its game object. Fixing!"));
    Transform* transform = go->GetTransform();
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetInstanceID(), IDOf("swapped.assets", 2));
    // Local 2 was listed first, under the probe's number; it is the transform, and the repaired
    // list has it at index 0.
    EXPECT_EQ(go->GetComponentAtIndex(0), transform);
    for (int i = 0; i < go->GetComponentCount(); i++)
        EXPECT_EQ(go->GetComponentClassIDAtIndex(i), go->GetComponentAtIndex(i)->GetClassID());
    EXPECT_EQ(go->QueryComponentByClassID(MessageProbe::kClassID)->GetInstanceID(),
              IDOf("swapped.assets", 3));
    go->SetLayer(3);
    // Exactly one receiver: the probe gets the message once and the transform not at all.
    EXPECT_EQ(MessageProbe::ReceiverClasses(), std::vector<int32_t>{MessageProbe::kClassID});
}

TEST_F(SceneFileTest, AComponentListedTwiceKeepsOneEntryAndIsDestroyedOnce)
{
    // The transform and the probe listed in turn: twice (a short list) and
    // twelve times (a list long enough to be searched through a set).
    const std::pair<int, bool> cases[] = {{2, false}, {2, true}, {12, false}, {12, true}};
    // Each listing adds two entries, so the lists hold 4 and 24 entries before the repair.
    for (const auto& [listings, loadingThread] : cases)
    {
        SCOPED_TRACE(std::to_string(listings) +
                     (loadingThread ? " listings, loading thread" : " listings, main thread"));
        // All cases share one data folder and manager, so each needs a path of its own; a reused
        // one would find the objects of an earlier case.
        const std::string path =
            std::to_string(listings) + (loadingThread ? "-twice-thread.assets" : "-twice-main.assets");
        std::vector<std::pair<int32_t, FileRef>> components;
        for (int i = 0; i < listings; i++)
        {
            components.push_back({Transform::kClassID, Local(2)});
            components.push_back({MessageProbe::kClassID, Local(3)});
        }
        SerializedFileWriter writer;
        writer.AddRawObject(RawEntry(1, GameObject::kClassID, GameObjectBytes(components, "doubled", true)));
        writer.AddRawObject(RawEntry(2, Transform::kClassID, TransformBytes(Local(1), Local(0), {})));
        writer.AddRawObject(RawEntry(3, MessageProbe::kClassID, ComponentBytes(Local(1))));
        Write(writer, path);

        LogCapture log;
        if (loadingThread)
            LoadOnLoadingThread(path);
        // After a threaded load this returns the object already integrated; on the main thread it
        // is the call that does the loading.
        GameObject* go = dynamic_cast<GameObject*>(Load(path, 1));
        ASSERT_NE(go, nullptr);
        for (const char* component : {"Transform", "MessageProbe"})
        {
            EXPECT_TRUE(log.Contains(std::string("Component (") + component +
                                     ") is listed more than once on game object 'doubled'. Removing the "
                                     "repeated entry!"))
                << log.Text();
        }
        // Both repeated components are down to one entry, in the order of their first listing:
        // transform, then probe.
        ASSERT_EQ(go->GetComponentCount(), 2);
        EXPECT_EQ(go->GetComponentAtIndex(0), go->GetTransform());
        EXPECT_EQ(go->GetComponentAtIndex(1)->GetInstanceID(), IDOf(path, 3));

        // Each object is deleted once.
        DestroyObjectWithChecks(go);
        // The game object and both components must be gone. An entry left over from the repeated
        // list would have led the destruction to a component a second time.
        for (int32_t local : {1, 2, 3})
            EXPECT_EQ(Object::FindLoadedObject(IDOf(path, local)), nullptr) << local;
    }
}

TEST_F(SceneFileTest, BuiltinResourceGameObjectsLoadOnceOnTheLoadingThread)
{
    const std::string path = "library/velmo default resources";
    SerializedFileWriter writer;
    writer.AddRawObject(RawEntry(1, GameObject::kClassID,
                                 GameObjectBytes({{Transform::kClassID, Local(2)}}, "builtin", true)));
    writer.AddRawObject(RawEntry(2, Transform::kClassID, TransformBytes(Local(1), Local(0), {})));
    Write(writer, path);

    LogCapture log;
    LoadOnLoadingThread(path);
    EXPECT_FALSE(log.Contains("Internal thread activation error")) << log.Text();
    // A second copy of the transform, made by loading the file twice, would raise this to 2. The
    // exact count relies on earlier tests having deleted their objects.
    EXPECT_EQ(CountObjects(Transform::kClassID), 1);
    // Looks the object up without loading it, so a threaded load that left it out fails here.
    GameObject* go = dynamic_cast<GameObject*>(Object::FindLoadedObject(IDOf(path, 1)));
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->GetTransform(), nullptr);
    EXPECT_EQ(go->GetTransform()->GetInstanceID(), IDOf(path, 2));
    // The bytes written above carry no hide flags, so the value must be set during loading, on the
    // game object and its transform alike.
    EXPECT_EQ(go->GetHideFlags(), 15);
    EXPECT_EQ(go->GetTransform()->GetHideFlags(), 15);
}

// Runs each father loop through both loading paths, then checks three things: the loop was
// reported, the remaining links form a forest, and world positions can be computed over it.
TEST_F(SceneFileTest, FatherLoopsAreCutOnEveryLoadingPath)
{
    // Transform k is local 2k+2: 2 is the first, 4 the second, 6 the third.
    const HierarchyCase cases[] = {
        {"its own father", {2}, {}},
        {"two fathering each other", {4, 2}, {}},
        {"three in a ring, below a root", {0, 6, 8, 4}, {}},
        {"a father through an external reference naming the file itself", {4, 2}, {1, 0}},
        // Children come before their fathers in the file: each check walks
        // up into transforms not checked yet.
        {"a ring above a chain, listed deepest first", {4, 6, 8, 6}, {}},
        {"a second chain running into a ring already cut", {4, 6, 4, 6}, {}},
        {"a ring of four below nothing, entered from its last member", {8, 2, 4, 6}, {}},
    };
    for (bool loadingThread : {false, true})
    {
        for (const HierarchyCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (loadingThread ? " (loading thread)" : " (main thread)"));
            const std::string path =
                std::string("loop") + std::to_string(&c - cases) + (loadingThread ? "t" : "m") + ".assets";
            SerializedFileWriter writer;
            // Makes external 1 the file itself, which the case with fatherFiles {1, 0} needs: the
            // same father reached by another file ID must still count as part of the loop. The
            // other cases leave it unused.
            writer.AddExternal(path);
            AddHierarchy(writer, c.fathers, c.fatherFiles);
            Write(writer, path);

            LogCapture log;
            std::vector<InstanceID> transforms;
            for (size_t k = 0; k < c.fathers.size(); k++)
                transforms.push_back(IDOf(path, 2 * (int32_t)k + 2));
            if (loadingThread)
                LoadOnLoadingThread(path);
            else
            {
                // Loads the game objects one by one in file order, so later ones may already have
                // come in through the links of earlier ones.
                for (size_t k = 0; k < c.fathers.size(); k++)
                    ASSERT_NE(Load(path, 2 * (int32_t)k + 1), nullptr);
            }
            EXPECT_TRUE(
                log.Contains("CheckConsistency: Transform hierarchy contains a loop; removed the link to the "
                             "parent"))
                << log.Text();
            ExpectAForest(&FindLoaded, transforms);
            // World values and notifications walk the repaired hierarchy
            // (every transform sits 1 along x from its father). All values
            // are read before any scale changes, as a father's scale moves
            // its descendants.
            for (InstanceID id : transforms)
            {
                Transform* transform = dynamic_cast<Transform*>(Object::FindLoadedObject(id));
                ASSERT_NE(transform, nullptr);
                // A root has depth 0 and sits at x = 1; at depth 2 the three steps add up to 3.
                // These small whole numbers are exact in a float, so plain equality holds.
                EXPECT_EQ(transform->GetPosition().x, (float)(transform->GetDepth() + 1));
            }
            for (InstanceID id : transforms)
                dynamic_cast<Transform*>(Object::FindLoadedObject(id))
                    ->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
            // Each level's step is doubled by every father above it.
            for (InstanceID id : transforms)
            {
                Transform* transform = dynamic_cast<Transform*>(Object::FindLoadedObject(id));
                // With every scale at 2, the steps are 1, 2, 4 and so on: depth 0 gives 1, depth 1
                // gives 3 and depth 2 gives 7, which is (2 << 2) - 1. A transform's own scale
                // doesn't move itself, just its descendants.
                EXPECT_EQ(transform->GetPosition().x, (float)((2 << transform->GetDepth()) - 1));
            }
        }
    }
}

TEST_F(SceneFileTest, ATwoTransformLoopWhoseGameObjectListsGarbageLoads)
{
    // Transforms 2 and 4 are each other's father and child; game object 1
    // lists a component that does not exist instead of transform 2, so the
    // repair of transform 2 lists it again (and walks its children).
    for (bool loadingThread : {false, true})
    {
        SCOPED_TRACE(loadingThread ? "loading thread" : "main thread");
        const std::string path = loadingThread ? "garbage-thread.assets" : "garbage-main.assets";
        SerializedFileWriter writer;
        // Local 77 is not in the file, so game object 1 has no usable component entry although
        // transform 2 names it as its owner.
        writer.AddRawObject(RawEntry(1, GameObject::kClassID,
                                     GameObjectBytes({{MessageProbe::kClassID, Local(77)}}, "a", true)));
        writer.AddRawObject(RawEntry(2, Transform::kClassID, TransformBytes(Local(1), Local(4), {Local(4)})));
        writer.AddRawObject(
            RawEntry(3, GameObject::kClassID, GameObjectBytes({{Transform::kClassID, Local(4)}}, "b", true)));
        writer.AddRawObject(RawEntry(4, Transform::kClassID, TransformBytes(Local(3), Local(2), {Local(2)})));
        Write(writer, path);

        LogCapture log;
        if (loadingThread)
            LoadOnLoadingThread(path);
        else
            ASSERT_NE(Load(path, 2), nullptr);
        EXPECT_TRUE(log.Contains("CheckConsistency: Transform hierarchy contains a loop"));
        ExpectAForest(&FindLoaded, {IDOf(path, 2), IDOf(path, 4)});
        for (int32_t local : {1, 3})
        {
            GameObject* go = dynamic_cast<GameObject*>(Load(path, local));
            ASSERT_NE(go, nullptr);
            // For game object 1 this proves that the repair put the missing transform back; game
            // object 3 listed its own correctly.
            EXPECT_NE(go->GetTransform(), nullptr);
        }
    }
}

TEST_F(SceneFileTest, ALoopClosedByAnObjectOfALaterBatchIsCut)
{
    // Transforms 2 and 4 father each other. The first batch holds game
    // object 1 and transform 2 only: checking transform 2 loads transform 4
    // from the file while 2's own father link is being resolved, and the
    // second batch (the whole file) finds 4 loaded already.
    for (bool threadedFirstBatch : {false, true})
    {
        SCOPED_TRACE(threadedFirstBatch ? "first batch on the loading thread"
                                        : "first batch on the main thread");
        const std::string path = threadedFirstBatch ? "batches-thread.assets" : "batches-main.assets";
        SerializedFileWriter writer;
        AddHierarchy(writer, {4, 2}, {});
        Write(writer, path);

        // Objects of the previous pass are still loaded, as the fixture is torn down after the
        // whole test, so the check compares counts before and after.
        const int before = CountObjects(Transform::kClassID);
        LogCapture log;
        if (threadedFirstBatch)
            LoadListOnLoadingThread({IDOf(path, 1), IDOf(path, 2)});
        else
            ASSERT_NE(Load(path, 2), nullptr);
        // Reads the whole file again, including the objects that the first batch has already
        // brought in.
        LoadOnLoadingThread(path);
        EXPECT_TRUE(log.Contains("CheckConsistency: Transform hierarchy contains a loop")) << log.Text();
        ExpectAForest(&FindLoaded, {IDOf(path, 2), IDOf(path, 4)});
        // Two transforms in the file, two new objects: neither batch may create a second copy of
        // one the other loaded.
        EXPECT_EQ(CountObjects(Transform::kClassID) - before, 2);
    }
}

TEST_F(SceneFileTest, ChildListsAreRepairedOnEveryLoadingPath)
{
    // Transform k is local 2k+2 (game object 2k+1); each names its father,
    // and children[k] is the list the file gives it.
    struct ChildListCase
    {
        const char* name;
        std::vector<int32_t> fathers;
        std::vector<std::vector<int32_t>> children;
        // Null where no message is checked; the child list is still compared.
        const char* message;
    };
    // In the third case transform 2 lists 4 and 6, but 4 names no father, so the repaired list is
    // {6}. In the fourth, 6 names transform 2 without being listed, and the list {4} has to become
    // {4, 6}. The last case ends with an empty list.
    const ChildListCase cases[] = {
        {"a child listed twice",
         {0, 2},
         {{4, 4}, {}},
         "CheckConsistency: Transform child is linked multiple times to parent"},
        {"a child listed twice, its father after it in the file",
         {4, 0},
         {{}, {2, 2, 2}},
         "CheckConsistency: Transform child is linked multiple times to parent"},
        {"a child listed by a father it does not name",
         {0, 0, 2},
         {{4, 6}, {}, {}},
         "CheckConsistency: Transform child has another parent"},
        {"a child its father does not list", {0, 2, 2}, {{4}, {}, {}}, nullptr},
        {"a child that is not in the file", {0}, {{40}}, "CheckConsistency: Transform child can't be loaded"},
    };
    for (bool loadingThread : {false, true})
    {
        for (const ChildListCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (loadingThread ? " (loading thread)" : " (main thread)"));
            const std::string path = std::string("children") + std::to_string(&c - cases) +
                                     (loadingThread ? "t" : "m") + ".assets";
            SerializedFileWriter writer;
            const int32_t count = (int32_t)c.fathers.size();
            // Writes the lists as the case gives them. AddHierarchy can't be used here because it
            // derives the child lists from the fathers, so the two would agree.
            for (int32_t k = 0; k < count; k++)
            {
                std::vector<FileRef> children;
                for (int32_t child : c.children[(size_t)k])
                    children.push_back(Local(child));
                writer.AddRawObject(
                    RawEntry(2 * k + 1, GameObject::kClassID,
                             GameObjectBytes({{Transform::kClassID, Local(2 * k + 2)}}, "level", true)));
                writer.AddRawObject(
                    RawEntry(2 * k + 2, Transform::kClassID,
                             TransformBytes(Local(2 * k + 1), Local(c.fathers[(size_t)k]), children)));
            }
            Write(writer, path);

            LogCapture log;
            if (loadingThread)
            {
                LoadOnLoadingThread(path);
            }
            else
            {
                // Every game object is loaded, since a transform that is a root and listed by
                // nobody wouldn't be reached through another one.
                for (int32_t k = 0; k < count; k++)
                    ASSERT_NE(Load(path, 2 * k + 1), nullptr);
            }
            if (c.message != nullptr)
            {
                EXPECT_TRUE(log.Contains(c.message)) << log.Text();
            }
            // Each transform lists exactly the transforms naming it, once.
            for (int32_t k = 0; k < count; k++)
            {
                Transform* transform = dynamic_cast<Transform*>(FindLoaded(IDOf(path, 2 * k + 2)));
                ASSERT_NE(transform, nullptr);
                std::vector<Transform*> expected;
                for (int32_t j = 0; j < count; j++)
                {
                    // The father links are the truth: the expected list is rebuilt from them in
                    // file order. The comparison below is therefore sensitive to order, and a
                    // child added by the repair has to come after those already listed.
                    if (c.fathers[(size_t)j] == 2 * k + 2)
                        expected.push_back(dynamic_cast<Transform*>(FindLoaded(IDOf(path, 2 * j + 2))));
                }
                std::vector<Transform*> listed;
                for (int i = 0; i < transform->GetChildrenCount(); i++)
                    listed.push_back(transform->GetChild(i));
                EXPECT_EQ(listed, expected) << "the children of transform " << 2 * k + 2;
            }
        }
    }
}

TEST_F(SceneFileTest, AFatherThatIsNotATransformIsReportedAndDropped)
{
    SerializedFileWriter writer;
    writer.AddRawObject(RawEntry(1, GameObject::kClassID,
                                 GameObjectBytes({{Transform::kClassID, Local(2)}}, "orphan", true)));
    // The father names the game object itself.
    writer.AddRawObject(RawEntry(2, Transform::kClassID, TransformBytes(Local(1), Local(1), {})));
    Write(writer, "father.assets");

    LogCapture log;
    GameObject* go = dynamic_cast<GameObject*>(Load("father.assets", 1));
    ASSERT_NE(go, nullptr);
    ASSERT_NE(go->GetTransform(), nullptr);
    // The transform itself survives and stays attached to its game object; it loses just the bad
    // father link.
    EXPECT_EQ(go->GetTransform()->GetParent(), nullptr);
    EXPECT_TRUE(log.Contains("CheckConsistency: Transform parent is not a Transform or can't be loaded; the "
                             "transform becomes a root"))
        << log.Text();
}

TEST_F(SceneFileTest, DeepHierarchiesLoadWithoutRecursionPerLevel)
{
    // Deep enough to overflow the stack of a load that recursed per level.
    const int32_t depth = 20000;
    std::vector<int32_t> fathers((size_t)depth);
    // Index 0 keeps father 0 and is the root. For the rest, 2 * k is the local identifier of
    // transform k - 1, which makes one single chain.
    for (int32_t k = 1; k < depth; k++)
        fathers[(size_t)k] = 2 * k;
    for (bool loadingThread : {false, true})
    {
        SCOPED_TRACE(loadingThread ? "loading thread" : "main thread");
        const std::string path = loadingThread ? "deep-thread.assets" : "deep-main.assets";
        SerializedFileWriter writer;
        AddHierarchy(writer, fathers, {});
        Write(writer, path);
        LogCapture log;
        if (loadingThread)
            LoadOnLoadingThread(path);
        else
            ASSERT_NE(Load(path, 2 * depth - 1), nullptr); // the deepest game object
        Transform* leaf = dynamic_cast<Transform*>(Object::FindLoadedObject(IDOf(path, 2 * depth)));
        ASSERT_NE(leaf, nullptr);
        // The root has depth 0, so the last of 20000 transforms has depth 19999; a link cut by
        // mistake would give less.
        EXPECT_EQ(leaf->GetDepth(), depth - 1);
        // The hierarchy is sound, so the repair must stay silent; any message would mean it took
        // the long chain for a loop.
        EXPECT_EQ(log.Text(), "");
        GameObject* root = dynamic_cast<GameObject*>(Object::FindLoadedObject(IDOf(path, 1)));
        ASSERT_NE(root, nullptr);
        // A change at the root reaches the deepest level.
        leaf->GetPosition();
        // The leaf's position was read just before so that its cache is filled; without that, an
        // invalid cache afterwards would say nothing about the root's change.
        root->GetTransform()->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
        EXPECT_FALSE(leaf->IsCacheValid());
    }
    // Both passes' objects are still loaded, 20000 transforms each. The total of 40000 shows that
    // neither path left out a transform or created one twice.
    EXPECT_EQ(CountObjects(Transform::kClassID), 2 * depth);
}
