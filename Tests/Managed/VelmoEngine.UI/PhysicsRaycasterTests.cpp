// The physics raycasters on a real camera: their camera, depth and mask,
// nothing hit until a physics engine installs its queries, and with stand-in
// queries the order, indexes and world position of the hits.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/PhysicsRaycasters.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace PhysicsRaycasterTests
{

using namespace VelmoEngine::EventSystems;
using ManagedGameObject = VelmoEngine::GameObject;

namespace
{
// The objects the stand-in 3D query reports, with their distances.
std::vector<RaycasterPhysicsHit> g_Colliders;
int32_t g_LastMask;

// Ignores the ray and the distance: whatever the test put in g_Colliders is reported, in that
// order, so any sorting seen afterwards is the raycaster's own.
void StandInRaycastAll3D(const VelmoEngine::Ray&, float, int32_t layerMask,
                         std::vector<RaycasterPhysicsHit>& hits)
{
    g_LastMask = layerMask;
    hits = g_Colliders;
}

void StandInRaycastAll2D(VelmoEngine::Vector2, VelmoEngine::Vector2, float, int32_t,
                         std::vector<RaycasterPhysicsHit>& hits)
{
    hits = g_Colliders;
}

class PhysicsRaycasterTest : public ScriptTestFixture
{
protected:
    PhysicsRaycasterTest()
    {
        // Set in the constructor so that the hook is in place before SetUp runs the base fixture's
        // set-up; CameraObject needs the camera class registered.
        m_PreRegisterMoreClasses = []
        { ::Camera::PreRegister(&::Camera::InitializeClass, nullptr, &::Camera::CleanupClass); };
    }
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 100, 100));
        // The list is global and its hits point to objects of an earlier test, so it is emptied
        // before each one.
        g_Colliders.clear();
    }
    void TearDown() override
    {
        // The installed queries are global too. Putting back an empty set lets the next test start
        // without physics, which the first half of the hit-order test relies on.
        SetRaycasterPhysics(RaycasterPhysics{});
        ScriptTestFixture::TearDown();
    }

    ManagedGameObject* Wrap(Velmo::GameObject* go)
    {
        return static_cast<ManagedGameObject*>(GetOrCreateScriptingWrapper(go));
    }
    // A game object with a camera of that depth and culling mask.
    Velmo::GameObject* CameraObject(float depth, uint32_t cullingMask = 0xFFFFFFFFu)
    {
        Velmo::GameObject* go = MakeGameObject("Camera");
        auto* camera = static_cast<::Camera*>(AddComponent(*go, ::Camera::kClassID, nullptr, nullptr));
        camera->SetDepth(depth);
        camera->SetCullingMask(cullingMask);
        return go;
    }
    // The point's z repeats the distance, so a world position read later tells which hit it came
    // from.
    RaycasterPhysicsHit Hit(const char* name, float distance)
    {
        RaycasterPhysicsHit hit{};
        hit.gameObject = Wrap(MakeGameObject(name));
        hit.distance = distance;
        hit.point = VelmoEngine::Vector3{0, 0, distance};
        hit.normal = VelmoEngine::Vector3{0, 0, -1};
        return hit;
    }
};

TEST_F(PhysicsRaycasterTest, CameraDepthAndMaskOfTheRaycaster)
{
    Velmo::GameObject* go = CameraObject(2.7f, 0x0F);
    PhysicsRaycaster* raycaster = AddScript<PhysicsRaycaster>(*go);
    ASSERT_NE(raycaster->get_eventCamera(), nullptr);
    // The camera's depth of 2.7 comes out as the whole number 2.
    EXPECT_EQ(raycaster->get_depth(), 2);
    // With the event mask untouched the camera's culling mask 0x0F comes through whole; an event
    // mask of 0x05, which lies within it, then gives 0x05.
    EXPECT_EQ(raycaster->get_finalEventMask(), 0x0F);
    raycaster->set_eventMask(VelmoEngine::LayerMask{0x05});
    EXPECT_EQ(raycaster->get_finalEventMask(), 0x05);

    // A raycaster whose camera is gone and with no main camera has none.
    Velmo::GameObject* bare = MakeGameObject("Bare");
    PhysicsRaycaster* alone = AddScript<PhysicsRaycaster>(*bare);
    // No camera was added to this object by hand; the one destroyed here came with the raycaster,
    // so it can only be removed after AddScript.
    VelmoEngine::Object::DestroyImmediate(Wrap(bare)->GetComponent<VelmoEngine::Camera>());
    EXPECT_EQ(alone->get_eventCamera(), nullptr);
    // Without a camera there is no depth or culling mask to read, so both getters answer with
    // fixed fallback values.
    EXPECT_EQ(alone->get_depth(), 0xFFFFFF);
    EXPECT_EQ(alone->get_finalEventMask(), PhysicsRaycaster::kNoEventMaskSet);
}

TEST_F(PhysicsRaycasterTest, NothingIsHitUntilPhysicsIsInstalledThenHitsComeNearestFirst)
{
    Velmo::GameObject* go = CameraObject(0.0f);
    PhysicsRaycaster* raycaster = AddScript<PhysicsRaycaster>(*go);
    auto* results = nabrix::New<BaseRaycaster::ResultList>();
    auto* pointer = nabrix::New<PointerEventData>(nullptr);
    pointer->position = VelmoEngine::Vector2{50, 50};
    // The distances 9, 2, 5 are sorted neither forwards nor backwards, so the expected 2, 5, 9
    // cannot come from keeping or reversing the list.
    g_Colliders = {Hit("Far", 9), Hit("Near", 2), Hit("Middle", 5)};
    raycaster->Raycast(pointer, results);
    EXPECT_EQ(results->get_Count(), 0);

    RaycasterPhysics physics;
    physics.raycastAll3D = &StandInRaycastAll3D;
    physics.raycastAll2D = &StandInRaycastAll2D;
    SetRaycasterPhysics(physics);
    results->Add(RaycastResult{}); // a hit already in the list
    raycaster->Raycast(pointer, results);
    // One entry was there and three are appended: the raycaster does not clear the list. The new
    // hits therefore carry the indexes 1 to 3, matching their places in it.
    ASSERT_EQ(results->get_Count(), 4);
    const char* names[] = {"Near", "Middle", "Far"};
    for (int32_t i = 1; i < 4; ++i)
    {
        RaycastResult r = results->get_Item(i);
        EXPECT_EQ(ScriptingStringToUtf8(r.m_GameObject->get_name()), names[i - 1]);
        EXPECT_EQ(r.index, (float)i);
        EXPECT_EQ(r.module.Get(), raycaster);
        EXPECT_EQ(r.depth, 0);
    }
    // The pointer takes the position of the nearest hit, z = 2, not that of the last one, z = 9.
    EXPECT_EQ(pointer->worldPosition.z, 2.0f);
    // All 32 bits of the default culling mask, read as a signed number, are -1.
    EXPECT_EQ(g_LastMask, -1);

    // The 2D raycaster keeps the query's order and measures from the camera to the object.
    Physics2DRaycaster* flat = AddScript<Physics2DRaycaster>(*CameraObject(0.0f));
    results->Clear();
    flat->Raycast(pointer, results);
    ASSERT_EQ(results->get_Count(), 3);
    EXPECT_EQ(ScriptingStringToUtf8(results->get_Item(0).m_GameObject->get_name()), "Far");
    // The camera and the hit object were both left where they were created, so the distance
    // between them is 0; the 9 stored in the hit is not passed on.
    EXPECT_EQ(results->get_Item(0).distance, 0.0f);
    EXPECT_EQ(results->get_Item(0).sortingLayer, 0);
}
} // namespace
} // namespace PhysicsRaycasterTests
