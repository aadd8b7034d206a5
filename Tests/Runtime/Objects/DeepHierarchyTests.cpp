// A chain of 16,000 game objects (each the father of the next, a probe on
// every level) moved under another father, deactivated and activated, and
// cloned: each level hears of each change once, so the work grows with the
// number of levels, not with its square.
#include "Runtime/Objects/ObjectCloning.h"
#include "Tests/Runtime/Objects/SceneTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using Velmo::GameObject;

namespace
{
constexpr int kLevels = 16000;

class DeepHierarchyTest : public SceneTest
{
protected:
    // root "top", then "level" below it down to the leaf; a probe on each.
    void BuildChain()
    {
        m_Top = MakeTransform("top");
        AddProbe(m_Top->GetGameObject());
        m_Leaf = m_Top;
        for (int level = 1; level < kLevels; level++)
        {
            m_Leaf = MakeTransform("level", m_Leaf);
            AddProbe(m_Leaf->GetGameObject());
        }
        m_Leaf->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        m_Top->SendPendingTransformChanged();
        TakeEvents();
    }
    // How many events of each kind ("TC", "TPC", "Awake" ...) were recorded.
    std::map<std::string, int> CountEvents()
    {
        std::map<std::string, int> counts;
        for (const std::string& event : TakeEvents())
            counts[event.substr(0, event.find(':'))]++;
        return counts;
    }
    static int DepthOf(Transform& leaf)
    {
        int depth = 0;
        for (Transform* t = &leaf; t != nullptr; t = t->GetParent())
            depth++;
        return depth;
    }

    Transform* m_Top = nullptr;
    Transform* m_Leaf = nullptr;
};

TEST_F(DeepHierarchyTest, MovingTheChainTellsEachLevelOnceAndFollowsTheNewFathersActivity)
{
    BuildChain();
    Transform* asleep = MakeTransform("asleep", nullptr, false);
    asleep->SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    Transform* awake = MakeTransform("awake");
    TakeEvents();

    struct Case
    {
        const char* name;
        Transform* father;
        int options;
        bool active;
        Vector3f leafPosition;
        std::map<std::string, int> events;
    };
    const Case cases[] = {
        // Below an inactive father every level is deactivated once.
        {"under an inactive father, keeping world values",
         asleep,
         kWorldPositionStays,
         false,
         Vector3f(0.0f, 1.0f, 0.0f),
         {{"BTPC", kLevels}, {"TC", kLevels}, {"TPC", kLevels}, {"Deactivate", kLevels}}},
        // Back below an active one, every level is awoken once, and told of
        // the move and of its awakening once each.
        {"under an active father, keeping local values",
         awake,
         kLocalPositionStays,
         true,
         Vector3f(-5.0f, 1.0f, 0.0f),
         {{"BTPC", kLevels}, {"TC", 2 * kLevels}, {"TPC", kLevels}, {"Awake", kLevels}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_Top->SetParent(c.father, c.options));
        EXPECT_EQ(CountEvents(), c.events);
        EXPECT_EQ(m_Top->GetParent(), c.father);
        EXPECT_EQ(m_Leaf->GetGameObject().IsActiveInHierarchy(), c.active);
        EXPECT_EQ(m_Top->GetGameObject().IsActiveInHierarchy(), c.active);
        EXPECT_EQ(m_Leaf->GetPosition(), c.leafPosition);
        EXPECT_EQ(DepthOf(*m_Leaf), kLevels + 1);
    }
}

TEST_F(DeepHierarchyTest, DeactivatingAndActivatingTheChainTellsEachLevelOnce)
{
    BuildChain();
    m_Top->GetGameObject().SetActive(false);
    EXPECT_EQ(CountEvents(), (std::map<std::string, int>{{"Deactivate", kLevels}}));
    EXPECT_FALSE(m_Leaf->GetGameObject().IsActiveInHierarchy());

    // Each transform awakes once and its change reaches each level once.
    m_Top->GetGameObject().SetActive(true);
    EXPECT_EQ(CountEvents(), (std::map<std::string, int>{{"Awake", kLevels}, {"TC", kLevels}}));
    EXPECT_TRUE(m_Leaf->GetGameObject().IsActiveInHierarchy());

    // A level that stays inactive keeps its part of the chain out, and still
    // hears of the awakening above it once per level.
    GameObject& middle = m_Leaf->GetParent()->GetParent()->GetGameObject();
    middle.SetActive(false);
    TakeEvents();
    m_Top->GetGameObject().SetActive(false);
    TakeEvents();
    m_Top->GetGameObject().SetActive(true);
    EXPECT_EQ(CountEvents(), (std::map<std::string, int>{{"Awake", kLevels - 3}, {"TC", kLevels}}));
    EXPECT_FALSE(m_Leaf->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(m_Top->GetGameObject().IsActiveInHierarchy());
}

TEST_F(DeepHierarchyTest, CloningTheChainAwakesEachCopyOnceAndTellsEachLevelOnce)
{
    BuildChain();
    for (bool instantiate : {false, true})
    {
        SCOPED_TRACE(instantiate ? "instantiated" : "cloned");
        Object* made = instantiate ? InstantiateObject(&m_Top->GetGameObject(), Vector3f(2.0f, 0.0f, 0.0f),
                                                       Quaternionf::Identity())
                                   : CloneObject(&m_Top->GetGameObject());
        GameObject* copy = ObjectCast<GameObject>(made);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), std::string("top(Clone)"));
        // Each copy awakes once; no level is told of the awakening more than
        // once (it was told once per level above it).
        std::map<std::string, int> events = CountEvents();
        EXPECT_EQ(events["Awake"], kLevels);
        EXPECT_LE(events["TC"], kLevels);

        Transform* leaf = copy->GetTransform();
        for (int level = 1; level < kLevels; level++)
        {
            ASSERT_EQ(leaf->GetChildrenCount(), 1) << level;
            leaf = leaf->GetChild(0);
        }
        EXPECT_EQ(leaf->GetChildrenCount(), 0);
        EXPECT_NE(leaf, m_Leaf);
        EXPECT_TRUE(leaf->GetGameObject().IsActiveInHierarchy());
        EXPECT_EQ(leaf->GetPosition(), instantiate ? Vector3f(2.0f, 1.0f, 0.0f) : Vector3f(0.0f, 1.0f, 0.0f));
    }
}
} // namespace
