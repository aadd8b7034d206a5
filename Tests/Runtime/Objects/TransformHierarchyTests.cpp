/*
 * Exercises how Transform objects are linked: changing fathers, ordering siblings, looking up
 * paths, repairing loaded links and copying through streams. The message tests build a small scene
 * with MakeTransform, let Probe attach recorders, make a change and compare the strings that
 * TakeEvents hands back. An event is a message tag and a transform name, and for TC also the
 * change mask in decimal. TakeEvents empties the list it returns, so a comparison covers just the
 * steps since the previous call. The stream tests either lay out bytes by hand with TransformBytes
 * and ReadTransform, or write and reread a live object with CopyThroughStream.
 */
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Velmo::GameObject;

namespace
{
class TransformHierarchyTest : public SceneTest
{
protected:
    // A probe on each game object, with the pending first notification sent.
    void Probe(std::initializer_list<Transform*> transforms)
    {
        for (Transform* t : transforms)
            AddProbe(t->GetGameObject());
        for (Transform* t : transforms)
            t->SendPendingTransformChanged();
        // Drops whatever the setup recorded, so the first TakeEvents in a test body sees just the
        // messages of that body.
        TakeEvents();
    }
    // Keeps the events that begin with the prefix, in their original order. The colon matters in a
    // prefix: "TC:" leaves out "TCC:father", while "TC" would let it through.
    static std::vector<std::string> Only(const std::vector<std::string>& events, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                out.push_back(e);
        return out;
    }
};

TEST_F(TransformHierarchyTest, SetParentRefusesCyclesSilently)
{
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b", a);
    Transform* c = MakeTransform("c", b);
    Probe({a, b, c});
    LogCapture log;
    // c is a grandchild of a, so accepting it as father would close the loop a, b, c. Being one's
    // own father is the shortest such loop. Both calls must return false and leave no trace: no
    // event, no log text and the same links.
    EXPECT_FALSE(a->SetParent(c, kWorldPositionStays));
    EXPECT_FALSE(a->SetParent(a, kWorldPositionStays));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_TRUE(log.Text().empty());
    EXPECT_EQ(a->GetParent(), nullptr);
    // Depth counts the ancestors, so a root has 0 and c, below b and a, has 2.
    EXPECT_EQ(c->GetDepth(), 2);
    EXPECT_TRUE(c->IsChildOf(a));
    EXPECT_FALSE(a->IsChildOf(c));
}

TEST_F(TransformHierarchyTest, SetParentSendsItsMessagesInOrder)
{
    Transform* oldFather = MakeTransform("old");
    Transform* newFather = MakeTransform("new");
    Transform* t = MakeTransform("t", oldFather);
    Transform* child = MakeTransform("child", t);
    Probe({oldFather, newFather, t, child});

    EXPECT_TRUE(t->SetParent(newFather, kLocalPositionStays));
    // The BTPC messages go to the whole moved subtree before any other message. Then each
    // transform gets TC followed by TPC, father before child, and the two fathers hear TCC last,
    // the old one first. The mask 43 is 32 for the new father plus 8, 2 and 1 for scale, rotation
    // and position, because keeping local values can change the world values.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"BTPC:t", "BTPC:child", "TC:t:43", "TPC:t",
                                                      "TC:child:43", "TPC:child", "TCC:old", "TCC:new"}));
    EXPECT_EQ(oldFather->GetChildrenCount(), 0);
    EXPECT_EQ(newFather->GetChild(0), t);

    EXPECT_TRUE(t->SetParent(oldFather, kWorldPositionStays));
    // With world values kept, t reports just the father bit, 32. Its child reports 33, which is 32
    // plus the position bit 1 that is added for descendants.
    EXPECT_EQ(Only(TakeEvents(), "TC:"), (std::vector<std::string>{"TC:t:32", "TC:child:33"}));

    // Option 8: links only.
    EXPECT_TRUE(t->SetParent(newFather, kDisableTransformMessage));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(t->GetParent(), newFather);
    // Without messages the cache must still be dropped, since a matrix kept from before would
    // describe the place under the old father.
    EXPECT_FALSE(t->IsCacheValid());
}

TEST_F(TransformHierarchyTest, SetParentToTheSameFatherMovesToTheEnd)
{
    Transform* father = MakeTransform("father");
    Transform* first = MakeTransform("first", father);
    Transform* second = MakeTransform("second", father);
    Probe({father});
    // The father stays the same, but the call still succeeds and moves first behind second.
    EXPECT_TRUE(first->SetParent(father));
    EXPECT_EQ(father->GetChild(0), second);
    EXPECT_EQ(father->GetChild(1), first);
    // The one father is both the one left and the one joined, so it is told twice.
    EXPECT_EQ(Only(TakeEvents(), "TCC"), (std::vector<std::string>{"TCC:father", "TCC:father"}));
}

TEST_F(TransformHierarchyTest, KeepingWorldValuesWhenLeavingAFather)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child", father);
    father->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // A turn of 1 radian about the y axis: the quaternion holds the sine and cosine of half the
    // angle.
    father->SetLocalRotation(Quaternionf(0.0f, std::sin(0.5f), 0.0f, std::cos(0.5f)));
    father->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    child->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // Read before the father changes. The local (1, 0, 0) is scaled to (2, 0, 0), turned to about
    // (1.081, 0, -1.683) and moved by (1, 2, 3), which gives about (2.081, 2, 1.317).
    Vector3f worldPosition = child->GetPosition();
    Quaternionf worldRotation = child->GetRotation();

    EXPECT_TRUE(child->SetParent(nullptr, kWorldPositionStays));
    // A root has no father to combine with, so its local values have to equal the former world
    // values.
    EXPECT_NEAR(child->GetLocalPosition().x, worldPosition.x, 1e-5f);
    EXPECT_NEAR(child->GetLocalPosition().z, worldPosition.z, 1e-5f);
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_NEAR(std::fabs(Dot(child->GetLocalRotation(), worldRotation)), 1.0f, 1e-6f);
    EXPECT_NEAR(child->GetLocalScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child->GetLocalScale().y, 2.0f, 1e-5f);

    // Back under the father, keeping world values: the local scale halves.
    EXPECT_TRUE(child->SetParent(father, kWorldPositionStays));
    EXPECT_NEAR(child->GetLocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(child->GetLocalPosition().x, 1.0f, 1e-5f);

    // Under a father with a zero scale the world scale cannot be kept.
    Transform* flat = MakeTransform("flat");
    flat->SetLocalScale(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(child->SetParent(flat, kWorldPositionStays));
    // One zero axis in the father clears the whole local scale, not just y. Three equal zeros then
    // count as a uniform scale.
    EXPECT_EQ(child->GetLocalScale(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(child->GetOwnScaleClass(), kUniformScale);
}

TEST_F(TransformHierarchyTest, SetParentGuards)
{
    Transform* father = MakeTransform("father");
    Transform* other = MakeTransform("other");
    Transform* child = MakeTransform("child", father);
    AddProbe(father->GetGameObject());

    // The old father in the middle of activation.
    LogCapture log;
    // Starts as true so that the check below also fails if the handler never runs.
    bool result = true;
    // Runs while the father is being deactivated and tries to move its child away at that moment.
    // The lambda refers to locals of this test.
    TestProbe::s_OnDeactivate = [&](TestProbe&, int) { result = child->SetParent(other); };
    father->GetGameObject().SetActive(false);
    EXPECT_FALSE(result);
    EXPECT_TRUE(
        log.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
    EXPECT_EQ(child->GetParent(), father);
    // The handler is static and outlives the test, so it is cleared before the locals it refers to
    // go out of scope.
    TestProbe::s_OnDeactivate = nullptr;

    // A game object being destroyed, either side: refused silently.
    log.Clear();
    other->GetGameObject().MarkBeingDestroyed();
    EXPECT_FALSE(child->SetParent(other));
    EXPECT_TRUE(log.Text().empty());
}

TEST_F(TransformHierarchyTest, SiblingOrderAndRemoval)
{
    Transform* father = MakeTransform("father");
    Transform* a = MakeTransform("a", father);
    Transform* b = MakeTransform("b", father);
    Transform* c = MakeTransform("c", father);
    Probe({father, a, b, c});

    // a is already first, so nothing moves and nothing is sent.
    a->SetAsFirstSibling();
    EXPECT_TRUE(TakeEvents().empty());
    c->SetAsFirstSibling();
    EXPECT_EQ(father->GetChild(0), c);
    EXPECT_EQ(father->GetChild(1), a);
    EXPECT_EQ(father->GetChild(2), b);
    // Only the moved transform is told, with the single bit 128 for the new order. The siblings
    // that shifted, a and b, hear nothing, and neither does the father.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"TC:c:128", "TPC:c"}));

    a->RemoveFromParent(true);
    EXPECT_EQ(father->GetChildrenCount(), 2);
    // FindChild returns the index of a child, or -1 when the transform is not in the list.
    EXPECT_EQ(father->FindChild(a), -1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"BTPC:a", "TC:a:32", "TPC:a", "TCC:father"}));
}

TEST_F(TransformHierarchyTest, FindByPath)
{
    Transform* root = MakeTransform("root");
    Transform* arm1 = MakeTransform("arm", root);
    // Two children share the name "arm" but only the second has a hand. A search that stopped at
    // the first match would miss "arm/hand".
    Transform* arm2 = MakeTransform("arm", root);
    Transform* hand = MakeTransform("hand", arm2);
    Transform* otherRoot = MakeTransform("other");
    Transform* inactiveRoot = MakeTransform("sleeping", nullptr, false);
    (void)arm1;
    (void)inactiveRoot;

    // An empty path gives the starting transform and a trailing slash is ignored. ".." climbs one
    // level and fails at a root. A leading slash starts over at the active roots, and so does a
    // doubled slash in the middle, which is why "arm//other" reaches a root that is not below arm.
    // Names must match in full, so "ar" does not find "arm".
    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    } cases[] = {
        {root, "", root},
        {root, "arm", arm1},
        {root, "arm/hand", hand},
        {root, "arm/hand/", hand},
        {hand, "..", arm2},
        {root, "..", nullptr},
        {root, "../x", nullptr},
        {hand, "../../arm/hand", hand},
        {hand, "/other", otherRoot},
        {hand, "/root/arm/hand", hand},
        {hand, "/arm", nullptr},
        {root, "arm//other", otherRoot},
        {root, "ar", nullptr},
        {root, "/sleeping", nullptr},
        {root, "/", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->Find(c.path), c.expected) << c.path;
    // A path without a leading slash may begin at any level here, so "hand" is found although it
    // is not a root.
    EXPECT_EQ(FindActiveGameObjectByPath("hand"), hand);
    EXPECT_EQ(FindActiveGameObjectByPath("root/arm/hand"), hand);
}

TEST_F(TransformHierarchyTest, FindGivesUpBeyondTwoThousandLevels)
{
    Transform* root = MakeTransform("n");
    Transform* last = root;
    // Gives the root 2100 descendants in a single line, all with one name, so the result depends
    // on the length of the path alone.
    for (int i = 0; i < 2100; i++)
        last = MakeTransform("n", last);
    std::string path;
    for (int i = 0; i < 2100; i++)
        path += i == 0 ? "n" : "/n";
    EXPECT_EQ(root->Find(path.c_str()), nullptr);
    std::string shorter;
    for (int i = 0; i < 1000; i++)
        shorter += i == 0 ? "n" : "/n";
    // The same chain with 1000 steps stays below the limit, which shows that the null above comes
    // from the depth and not from the names.
    EXPECT_NE(root->Find(shorter.c_str()), nullptr);
}

// The stream of a Transform read without the file-relative flag: the
// game object reference, ten floats, the children and the father, each
// reference as (instance identifier, 0).
struct TransformBytes
{
    std::vector<uint8_t> bytes;
    // Appends the four bytes in the order the machine keeps them in memory.
    void Int(int32_t v)
    {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    // Passes the bit pattern through Int unchanged, so NaN and infinity reach the stream as they
    // are.
    void Float(float v)
    {
        int32_t raw;
        std::memcpy(&raw, &v, 4);
        Int(raw);
    }
    void Ref(InstanceID id)
    {
        Int(id);
        Int(0);
    }
};

// Presents the bytes to the reader as a single block as large as the whole stream. The reader
// works on the vector's own memory, so the vector must stay unchanged until the read ends.
void ReadTransform(Transform& transform, std::vector<uint8_t>& bytes)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.size());
    StreamReadTransfer transfer(0);
    transfer.SetupRead(reader, 0, bytes.size());
    transform.VirtualRead(transfer);
}

TEST_F(TransformHierarchyTest, CheckConsistencyRepairsLinksAndValues)
{
    Transform* father = MakeTransform("father");
    Transform* child = MakeTransform("child");
    Transform* otherFather = MakeTransform("otherFather");
    Transform* stranger = MakeTransform("stranger", otherFather);
    Transform* loaded = static_cast<Transform*>(
        Object::Produce(Transform::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    TransformBytes data;
    data.Ref(0);
    // Rotation, position and scale in stream order: four zeros, then (NaN, 1, 2), then (1,
    // infinity, 1).
    const float values[10] = {0.0f, 0.0f, 0.0f, 0.0f, NAN, 1.0f, 2.0f, 1.0f, INFINITY, 1.0f};
    for (float v : values)
        data.Float(v);
    // The child twice, an identifier that resolves to nothing, a stranger
    // whose father is another transform; the father does not list it.
    data.Int(4);
    data.Ref(child->GetInstanceID());
    data.Ref(child->GetInstanceID());
    data.Ref(-999998);
    data.Ref(stranger->GetInstanceID());
    data.Ref(father->GetInstanceID());
    ReadTransform(*loaded, data.bytes);
    // Reading keeps all four entries, the duplicate and the unresolved one included. Sorting them
    // out is left to CheckConsistency.
    ASSERT_EQ(loaded->GetChildrenCount(), 4);
    // The bytes list child below loaded but do not touch child's own father link. Setting it here
    // keeps child from being rejected as stranger is, whose father is another transform.
    child->SetParent(loaded, kDisableTransformMessage);

    LogCapture log;
    loaded->CheckConsistency();
    ASSERT_EQ(loaded->GetChildrenCount(), 1);
    EXPECT_EQ(loaded->GetChild(0), child);
    std::string text = log.Text();
    const std::string multiple = "CheckConsistency: Transform child is linked multiple times to parent; "
                                 "removed extraneous links from parent";
    size_t first = text.find(multiple);
    ASSERT_NE(first, std::string::npos);
    // A second search from just past the first hit shows that the message is logged once.
    EXPECT_EQ(text.find(multiple, first + 1), std::string::npos);
    EXPECT_TRUE(log.Contains("CheckConsistency: Transform child can't be loaded"));
    EXPECT_TRUE(log.Contains("CheckConsistency: Transform child has another parent"));
    EXPECT_EQ(stranger->GetParent(), otherFather);
    // Appended to the father that did not list it, without a message.
    EXPECT_EQ(father->FindChild(loaded), 0);
    // Not-a-number and infinite values read as 0; the zero rotation becomes
    // the identity.
    EXPECT_EQ(loaded->GetLocalPosition(), Vector3f(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(loaded->GetLocalScale(), Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(loaded->GetLocalRotation(), Quaternionf::Identity());
}

TEST_F(TransformHierarchyTest, TruncatedChildCountReadsNoChildren)
{
    Transform* loaded = static_cast<Transform*>(
        Object::Produce(Transform::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    TransformBytes data;
    data.Ref(0);
    for (int i = 0; i < 10; i++)
        data.Float(1.0f);
    // Claims 2147483647 children while only the 8 bytes of one reference follow. The count must be
    // rejected as a whole, leaving an empty list.
    data.Int(0x7FFFFFFF);
    data.Ref(0);
    LogCapture log;
    ReadTransform(*loaded, data.bytes);
    EXPECT_EQ(loaded->GetChildrenCount(), 0);
}

// Writes an object into memory and reads it into a fresh object of the same
// class, without the file-relative flag (identifiers stay identifiers).
template <class T> T* CopyThroughStream(T& source, uint32_t flags)
{
    BlockMemoryCacheWriter writer(kMemTempAllocId);
    StreamWriteTransfer write(flags);
    write.SetupWrite(writer);
    source.VirtualWrite(write);
    write.CompleteWriting();
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    T* copy = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    StreamReadTransfer read(flags);
    read.SetupRead(reader, 0, writer.GetFileSize());
    copy->VirtualRead(read);
    return copy;
}

TEST_F(TransformHierarchyTest, TransferKeepsValuesAndLinksUnlessLinksAreSkipped)
{
    Transform* father = MakeTransform("father");
    Transform* t = MakeTransform("t", father);
    Transform* child = MakeTransform("child", t);
    t->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    t->SetLocalScale(Vector3f(2.0f, 3.0f, 4.0f));
    AddProbe(t->GetGameObject());
    t->GetGameObject().SetLayer(7);
    t->GetGameObject().SetTag(2);

    Transform* copy = CopyThroughStream(*t, 0);
    EXPECT_EQ(copy->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->GetLocalScale(), Vector3f(2.0f, 3.0f, 4.0f));
    // The scale class is worked out again for the copy: 2, 3 and 4 differ, so it is non-uniform.
    EXPECT_EQ(copy->GetOwnScaleClass(), kNonUniformScale);
    // Identifiers resolve to the live objects, so the copy points at the original father, child
    // and game object rather than at copies of them.
    EXPECT_EQ(copy->GetParent(), father);
    EXPECT_EQ(copy->GetChild(0), child);
    EXPECT_EQ(copy->GetGameObjectPtr(), &t->GetGameObject());
    Object::Delete(copy);

    // With the links skipped the values still arrive, so the fields after the missing references
    // are read from the right place.
    Transform* unlinked = CopyThroughStream(*t, kSkipGameObjectLinks);
    EXPECT_EQ(unlinked->GetParent(), nullptr);
    EXPECT_EQ(unlinked->GetChildrenCount(), 0);
    EXPECT_EQ(unlinked->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(unlinked->GetLocalScale(), Vector3f(2.0f, 3.0f, 4.0f));
    Object::Delete(unlinked);

    GameObject* goCopy = CopyThroughStream(t->GetGameObject(), 0);
    EXPECT_STREQ(goCopy->GetName(), "t");
    EXPECT_EQ(goCopy->GetLayer(), 7u);
    EXPECT_EQ(goCopy->GetTag(), 2);
    EXPECT_TRUE(goCopy->IsActive());
    // The transform made with the game object comes first, then the probe added above.
    ASSERT_EQ(goCopy->GetComponentCount(), 2);
    EXPECT_EQ(goCopy->GetComponentAtIndex(0), t);
    EXPECT_EQ(goCopy->GetComponentClassIDAtIndex(1), TestProbe::kClassID);
    Object::Delete(goCopy);
}

// Appends each node before its children as "name:type ". The nesting is not kept, so a search
// finds a field at whatever level it sits.
void DumpTypeTree(const TypeTree& node, std::string& out)
{
    out += node.m_Name + ":" + node.m_Type + " ";
    for (const TypeTree& child : node.m_Children)
        DumpTypeTree(child, out);
}

TEST_F(TransformHierarchyTest, TypeTreesNameTheFields)
{
    Transform* t = MakeTransform("t");
    TypeTree tree;
    BuildObjectTypeTree(*t, tree);
    std::string dump;
    DumpTypeTree(tree, dump);
    for (const char* field :
         {"Base:Transform", "m_GameObject:PPtr<GameObject>", "m_LocalRotation:Quaternionf",
          "m_LocalPosition:Vector3f", "m_LocalScale:Vector3f", "m_Children:vector", "data:PPtr<Transform>",
          "m_Father:PPtr<Transform>"})
        EXPECT_NE(dump.find(field), std::string::npos) << field;
    TypeTree goTree;
    BuildObjectTypeTree(t->GetGameObject(), goTree);
    std::string goDump;
    DumpTypeTree(goTree, goDump);
    for (const char* field : {"m_Component:vector", "data:pair", "first:int", "second:PPtr<Component>",
                              "m_Layer:unsigned int", "m_Name:string", "m_Tag:UInt16", "m_IsActive:bool"})
        EXPECT_NE(goDump.find(field), std::string::npos) << field;
}
} // namespace
