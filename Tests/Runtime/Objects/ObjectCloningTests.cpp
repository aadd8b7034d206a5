// Copies of game objects, hierarchies and assets: links rebuilt, references
// inside the copy moved to the copy, outside references kept, names, hide
// flags, poses and the awake order of objects made from code.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>

using Velmo::Component;
using Velmo::GameObject;

// A component with a value and two references; its awake records the
// child count of its transform, which shows whether the copy was linked
// before it was awoken.
class CloneProbe : public Velmo::Component
{
    // 203 sits beside 201 and 202, the identifiers of the other probes that the scene fixture puts
    // in the same registry.
    VELMO_DECLARE_OBJECT(CloneProbe, 203, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    CloneProbe(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    void AwakeAfterLoad(int mode) override
    {
        Super::AwakeAfterLoad(mode);
        Transform* transform = GetGameObject().GetTransform();
        // The text holds name, mode and child count, so a childless "a" awoken with mode 4 gives
        // "CloneAwake:a:4:0"; -1 stands for a game object without a transform.
        g_SceneEvents.push_back("CloneAwake:" + std::string(GetName()) + ":" + std::to_string(mode) + ":" +
                                std::to_string(transform != nullptr ? transform->GetChildrenCount() : -1));
    }
    int32_t m_Value = 0;
    PPtr<Object> m_Target;
    PPtr<Object> m_Other;
};

// Hands over both references along with the value. The tests expect the value unchanged in the
// copy, and a reference moved only where its target was copied too.
template <class TransferFunction> void CloneProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Target);
    TRANSFER(m_Other);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(CloneProbe)

namespace
{
// The scene fixture's asset stand-in (registered as Texture2D).
constexpr int32_t kStandInTextureClassID = 28;

class CloneTest : public SceneTest
{
protected:
    // SceneTest::SetUp calls this just before RegisterAllClasses, so AddCloneProbe can later make
    // the probe from its class identifier.
    void PreRegisterMoreClasses() override { CloneProbe::PreRegister(); }

    CloneProbe* AddCloneProbe(GameObject& go, int value, Object* target, Object* other = nullptr)
    {
        // Add returns a plain Component pointer; the cast holds because the identifier passed is
        // CloneProbe's own.
        CloneProbe* probe = static_cast<CloneProbe*>(Add(go, CloneProbe::kClassID));
        probe->m_Value = value;
        probe->m_Target = PPtr<Object>(target);
        probe->m_Other = PPtr<Object>(other);
        return probe;
    }
    // Walks depth first, parent before children, so a root with children a and b gives {root, a,
    // b}. The list doesn't show depth: a grandchild looks like a sibling, which is why the tests
    // check parents separately.
    static std::vector<std::string> Names(Transform& root)
    {
        std::vector<std::string> names{root.GetGameObject().GetName()};
        for (int i = 0; i < root.GetChildrenCount(); i++)
            for (const std::string& name : Names(*root.GetChild(i)))
                names.push_back(name);
        return names;
    }
};

// root (probe -> child b's game object, other -> outside asset)
//   a (inactive; probe -> root's transform, other -> the outside father)
//   b
// all under "father", which is not copied.
struct Scene
{
    Transform* father;
    Transform* root;
    Transform* a;
    Transform* b;
    Object* asset;
};
} // namespace

class CloneHierarchyTest : public CloneTest
{
protected:
    // Order matters here: "a" is made before "b", which gives them child indices 0 and 1, and the
    // probes come last because their targets must already exist.
    Scene Build()
    {
        Scene s;
        s.father = MakeTransform("father");
        s.root = MakeTransform("root", s.father);
        s.a = MakeTransform("a", s.root, false);
        s.b = MakeTransform("b", s.root);
        s.asset = Object::Produce(kStandInTextureClassID, 0, kMemBaseObjectId, kCreateObjectDefault);
        // One inside reference names a game object and the other, on "a", a transform, so both
        // kinds of target are covered.
        AddCloneProbe(s.root->GetGameObject(), 7, &s.b->GetGameObject(), s.asset);
        AddCloneProbe(s.a->GetGameObject(), 8, s.root, s.father);
        // Position, layer and hide flags get values that tell copying from clearing: the flags
        // must be non-zero here, or a 0 in the copy would prove nothing.
        s.root->SetLocalPosition(Vector3f(1, 2, 3));
        s.root->GetGameObject().SetLayer(5);
        s.root->GetGameObject().SetHideFlags(3);
        // Drops what building the scene recorded, so a test that reads the events sees only those
        // of the cloning.
        TakeEvents();
        return s;
    }
};

TEST_F(CloneHierarchyTest, CopiesLinksAndMovesInsideReferencesToTheCopy)
{
    Scene s = Build();
    Object* cloned = CloneObject(&s.root->GetGameObject());
    GameObject* clone = ObjectCast<GameObject>(cloned);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, &s.root->GetGameObject());

    Transform* root = clone->GetTransform();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetParent(), nullptr) << "the copy is a new root";
    // The suffix goes on the copied root alone; the children keep their names.
    EXPECT_EQ(Names(*root), (std::vector<std::string>{"root(Clone)", "a", "b"}));
    ASSERT_EQ(root->GetChildrenCount(), 2);
    Transform* a = root->GetChild(0);
    Transform* b = root->GetChild(1);
    EXPECT_NE(a, s.a);
    EXPECT_NE(b, s.b);
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(b->GetParent(), root);

    // Component order and values.
    ASSERT_EQ(clone->GetComponentCount(), 2);
    EXPECT_EQ(clone->GetComponentAtIndex(0), root);
    CloneProbe* rootProbe = ObjectCast<CloneProbe>(clone->GetComponentAtIndex(1));
    ASSERT_NE(rootProbe, nullptr);
    EXPECT_EQ(rootProbe->GetGameObjectPtr(), clone);
    EXPECT_EQ(rootProbe->m_Value, 7);
    // References are compared by identifier, so b here must be the copy's child and not s.b, whose
    // identifier differs.
    EXPECT_EQ(rootProbe->m_Target.GetInstanceID(), b->GetGameObject().GetInstanceID()) << "inside: moved";
    EXPECT_EQ(rootProbe->m_Other.GetInstanceID(), s.asset->GetInstanceID()) << "outside: kept";

    CloneProbe* aProbe = a->GetGameObject().QueryComponent<CloneProbe>();
    ASSERT_NE(aProbe, nullptr);
    EXPECT_EQ(aProbe->m_Value, 8);
    EXPECT_EQ(aProbe->m_Target.GetInstanceID(), root->GetInstanceID());
    EXPECT_EQ(aProbe->m_Other.GetInstanceID(), s.father->GetInstanceID()) << "the source's father is outside";

    // Values copied, hide flags cleared, activity kept.
    EXPECT_EQ(root->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(clone->GetLayer(), 5u);
    EXPECT_EQ(clone->GetHideFlags(), 0);
    EXPECT_FALSE(a->GetGameObject().IsActive());
    // "a" was made inactive while its father is active, so its own flag alone keeps it out of the
    // active list.
    EXPECT_FALSE(a->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(b->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(clone->IsInActiveList());
    EXPECT_FALSE(a->GetGameObject().IsInActiveList());

    // The sources are untouched.
    EXPECT_EQ(s.root->GetParent(), s.father);
    EXPECT_STREQ(s.root->GetGameObject().GetName(), "root");
    // Moving references must change the copy only: the source probe still names the source's "b".
    EXPECT_EQ(s.root->GetGameObject().QueryComponent<CloneProbe>()->m_Target.GetInstanceID(),
              s.b->GetGameObject().GetInstanceID());
}

TEST_F(CloneHierarchyTest, EveryCopyIsAwokenAsMadeFromCodeOnlyOnceAllAreLinked)
{
    Scene s = Build();
    CloneObject(&s.root->GetGameObject());
    std::vector<std::string> awakes;
    // The loop keeps the returned vector alive until it ends. rfind with position 0 can match only
    // at the start, so it works as a prefix test and drops the other events.
    for (const std::string& event : TakeEvents())
        if (event.rfind("CloneAwake:", 0) == 0)
            awakes.push_back(event);
    // Both probes see their final hierarchy (the root with its two children),
    // whichever is awoken first (the order of the source identifiers).
    std::sort(awakes.begin(), awakes.end());
    // Comparing the whole list also proves that each probe was awoken once. A root awoken before
    // its children were linked would report 0 instead of 2, and one awoken before renaming would
    // lack the suffix.
    EXPECT_EQ(awakes, (std::vector<std::string>{"CloneAwake:a:4:0", "CloneAwake:root(Clone):4:2"}));
}

// The source is itself a copy here, so its references are already moved ones. Had the first copy
// kept a link to the original "b", the second would treat it as outside and keep it, and the check
// on child 1 would fail.
TEST_F(CloneHierarchyTest, ACloneOfACloneRefersToItself)
{
    Scene s = Build();
    GameObject* first = ObjectCast<GameObject>(CloneObject(&s.root->GetGameObject()));
    ASSERT_NE(first, nullptr);
    GameObject* second = ObjectCast<GameObject>(CloneObject(first));
    ASSERT_NE(second, nullptr);
    // The suffix is added to the name as it stands, so it builds up with each generation.
    EXPECT_STREQ(second->GetName(), "root(Clone)(Clone)");
    Transform* root = second->GetTransform();
    ASSERT_EQ(root->GetChildrenCount(), 2);
    CloneProbe* probe = second->QueryComponent<CloneProbe>();
    EXPECT_EQ(probe->m_Target.GetInstanceID(), root->GetChild(1)->GetGameObject().GetInstanceID());
    EXPECT_EQ(probe->m_Other.GetInstanceID(), s.asset->GetInstanceID());
    CloneProbe* aProbe = root->GetChild(0)->GetGameObject().QueryComponent<CloneProbe>();
    EXPECT_EQ(aProbe->m_Target.GetInstanceID(), root->GetInstanceID());
}

// Uses the two steps separately: CloneObjectImpl fills the table with source and copy identifiers,
// and AwakeClonedObjects then takes that same table to awake the copies.
TEST_F(CloneHierarchyTest, CloningAChildsComponentCopiesThatChildOnly)
{
    Scene s = Build();
    CloneProbe* source = s.a->GetGameObject().QueryComponent<CloneProbe>();
    TempRemapTable table;
    Object* cloned = CloneObjectImpl(source, table);
    AwakeClonedObjects(table);
    CloneProbe* clone = ObjectCast<CloneProbe>(cloned);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, source);
    // Game object, transform and probe of "a"; nothing of its father.
    EXPECT_EQ(table.size(), 3u);
    // Starts at 1 to compare each entry with the one before it; the strict comparison also rules
    // out a source listed twice.
    for (size_t i = 1; i < table.size(); i++)
        EXPECT_LT(table[i - 1].first, table[i].first) << "sorted by source";
    Transform* transform = clone->GetGameObject().GetTransform();
    EXPECT_EQ(transform->GetParent(), nullptr);
    // The same reference is moved when the root is cloned, but here the copy starts at "a", so the
    // root is not among the copied objects and the link stays on the source's root.
    EXPECT_EQ(clone->m_Target.GetInstanceID(), s.root->GetInstanceID()) << "the father stays outside";

    // Through the entry, the game object gets the suffix.
    Object* named = CloneObject(source);
    ASSERT_NE(ObjectCast<CloneProbe>(named), nullptr);
    // The cast relies on the assertion above, which has shown that the result is a CloneProbe.
    EXPECT_STREQ(static_cast<Component*>(named)->GetGameObject().GetName(), "a(Clone)");
}

TEST_F(CloneTest, AnAssetIsCopiedAlone)
{
    Object* asset = Object::Produce(kStandInTextureClassID, 0, kMemBaseObjectId, kCreateObjectDefault);
    TempRemapTable table;
    Object* clone = CloneObjectImpl(asset, table);
    AwakeClonedObjects(table);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, asset);
    EXPECT_EQ(clone->GetClassID(), kStandInTextureClassID);
    ASSERT_EQ(table.size(), 1u);
    // Each pair holds the source's identifier first and the copy's second.
    EXPECT_EQ(table[0], std::make_pair(asset->GetInstanceID(), clone->GetInstanceID()));
    EXPECT_EQ(CloneObject(nullptr), nullptr);
}

TEST_F(CloneTest, InstantiatePlacesTheRootInWorldSpaceWithANormalisedRotation)
{
    Transform* father = MakeTransform("father");
    // The father's offset puts the source root at (101, 1, 1) in world space, so a copy still
    // placed relative to the father could not end up at (10, 20, 30).
    father->SetLocalPosition(Vector3f(100, 0, 0));
    Transform* root = MakeTransform("root", father);
    root->SetLocalPosition(Vector3f(1, 1, 1));
    Transform* child = MakeTransform("child", root);
    child->SetLocalPosition(Vector3f(0, 0, 5));
    CloneProbe* probe = AddCloneProbe(root->GetGameObject(), 1, nullptr);

    // The source passed is a component, so the result is the matching component of the copy. The
    // rotation has length 2 and must become (0, 0, 1, 0) or its negative.
    Object* cloned = InstantiateObject(probe, Vector3f(10, 20, 30), Quaternionf(0, 0, 2, 0));
    CloneProbe* clone = ObjectCast<CloneProbe>(cloned);
    ASSERT_NE(clone, nullptr);
    Transform* transform = clone->GetGameObject().GetTransform();
    EXPECT_STREQ(clone->GetGameObject().GetName(), "root(Clone)");
    EXPECT_EQ(transform->GetParent(), nullptr);
    EXPECT_EQ(transform->GetPosition(), Vector3f(10, 20, 30));
    Quaternionf rotation = transform->GetLocalRotation();
    // Squaring ignores the sign, since a quaternion and its negative describe the same rotation.
    EXPECT_FLOAT_EQ(rotation.z * rotation.z, 1.0f);
    EXPECT_FLOAT_EQ(rotation.x * rotation.x + rotation.y * rotation.y + rotation.w * rotation.w, 0.0f);
    ASSERT_EQ(transform->GetChildrenCount(), 1);
    // Only the root is placed; the child keeps its local offset and so moves along with it.
    EXPECT_EQ(transform->GetChild(0)->GetLocalPosition(), Vector3f(0, 0, 5));
}
