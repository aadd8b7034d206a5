// GameObject.CreatePrimitive's native side with the whole engine's classes:
// each of the six shapes gets its name, mesh filter, collider and mesh
// renderer, the capsule and cylinder a capsule collider of height 2; values
// outside the enumeration create nothing.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveGameObjects.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Creating a primitive needs meshes, renderers and materials as well as physics, so this fixture
// starts all engine classes rather than a chosen few.
class PrimitiveGameObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        m_Manager = Object::Produce<PhysicsManager>(kMemBaseObject);
        m_Manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(kDidLoadThreaded);
    }
    void TearDown() override
    {
        // The manager is among the objects deleted below, so it leaves the slot first.
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        // The IDs are collected before anything is deleted, and each is looked up again in the
        // loop. Deleting a game object can take its components with it, so an ID later in the list
        // may no longer have an object; the lookup then gives null and it is skipped.
        std::vector<InstanceID> ids;
        Object::FindInstanceIDsOfType(kClassIDObject, &ids);
        for (InstanceID id : ids)
            if (Object* object = Object::FindLoadedObject(id))
                Object::Delete(object);
        CleanupEngine();
    }
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PrimitiveGameObjectTest, EachShapeGetsItsMeshFilterColliderAndRenderer)
{
    struct Case
    {
        int type;
        const char* name;
        int32_t colliderClass; // 0: none in this build (mesh colliders come later)
    } cases[] = {
        {0, "Sphere", SphereCollider::kClassID},    {1, "Capsule", CapsuleCollider::kClassID},
        {2, "Cylinder", CapsuleCollider::kClassID}, {3, "Cube", BoxCollider::kClassID},
        {4, "Plane", MeshCollider::kClassID},       {5, "Quad", MeshCollider::kClassID},
    };
    for (const Case& c : cases)
    {
        // Made anew for each shape, so it covers one creation and the checks that follow.
        LogCapture log; // without the built-in resources the meshes are reported missing
        Velmo::GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(go, nullptr) << c.name;
        EXPECT_STREQ(go->GetName(), c.name);
        EXPECT_TRUE(go->IsActive());
        EXPECT_NE(go->QueryComponent<MeshFilter>(), nullptr) << c.name;
        Renderer* renderer = go->QueryComponent<Renderer>();
        ASSERT_NE(renderer, nullptr) << c.name;
        EXPECT_EQ(renderer->GetMaterialCount(), 1) << c.name;
        // Asks for the base class, so it finds whichever collider the shape got; the class ID
        // below then tells which kind it is.
        Collider* collider = go->QueryComponent<Collider>();
        if (c.colliderClass == 0)
        {
            EXPECT_EQ(collider, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(collider, nullptr) << c.name;
        EXPECT_EQ(collider->GetClassID(), c.colliderClass) << c.name;
        // Plane and Quad take this branch. A mesh collider draws its shape from its mesh, while
        // spheres, capsules and boxes can build theirs from their own numbers.
        if (c.colliderClass == MeshCollider::kClassID)
        {
            EXPECT_EQ(collider->GetShape(), nullptr) << c.name << ": without the built-in mesh, no shape";
        }
        else
        {
            EXPECT_NE(collider->GetShape(), nullptr) << c.name << " on a static actor";
        }
        // True for both Capsule and Cylinder, as the cylinder has a capsule collider too.
        if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider))
        {
            EXPECT_EQ(capsule->GetHeight(), 2) << c.name;
        }
    }
}

TEST_F(PrimitiveGameObjectTest, ValuesOutsideTheEnumerationCreateNothing)
{
    // Counting all loaded objects catches more than the null result does: a game object or
    // component left behind by an abandoned creation would raise the second count.
    std::vector<InstanceID> before;
    Object::FindInstanceIDsOfType(kClassIDObject, &before);
    // Valid types run from 0 to 5, so 6 and -1 are the nearest values outside on either side.
    for (int type : {6, -1, 1000})
        EXPECT_EQ(CreatePrimitive(type), nullptr) << type;
    std::vector<InstanceID> after;
    Object::FindInstanceIDsOfType(kClassIDObject, &after);
    EXPECT_EQ(after.size(), before.size());
}
} // namespace
