// Lens flares without drawing: the fades per camera (rise, fall at half
// speed, the viewport's edges, the far plane, ignored layers), the cameras'
// entries as flare layers and cameras come and go, slot reuse, lights
// registering their flares, and the element images of each texture layout.
// Occlusion rays go to a recording caster and to 3D physics' own.
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/Light.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The physics module's ray casts as a flare sees them: one occluder plane
// z = wallDepth across the layers in wallLayers, every ray recorded.
class WallRaycast final : public IRaycast
{
public:
    struct Cast
    {
        Ray ray;
        uint32_t mask;
        float length;
    };
    float wallDepth = 0.0f;
    uint32_t wallLayers = 0;
    std::vector<Cast> casts;

    bool Raycast(const Ray& ray, uint32_t layerMask, RaycastHitRecord& hit, float maxDistance) override
    {
        // Recorded before any early return, so rays that miss are counted too.
        casts.push_back({ray, layerMask, maxDistance});
        // A ray parallel to the wall leaves here, before the division by its z.
        if ((layerMask & wallLayers) == 0 || ray.direction.z == 0.0f)
            return false;
        // Distance along the ray, given a direction of length 1: from the origin along +z a wall
        // at depth 10 gives t = 10, inside a reach of 20, while one at depth 30 gives 30 and is
        // missed.
        const float t = (wallDepth - ray.origin.z) / ray.direction.z;
        if (t < 0.0f || t > maxDistance)
            return false;
        hit.point = ray.GetPoint(t);
        hit.normal = Vector3f(0, 0, -1);
        hit.colliderID = hit.bodyID = 1;
        return true;
    }
};

class FlareTests : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        // A square window makes the view as wide as it is high, so a size of 5 spans -5..5 in x as
        // well as in y.
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 100, 100));
    }
    void TearDown() override { CleanupEngine(); }

    // An orthographic camera at the origin looking down +z that sees
    // x and y in -5..5 and depths 0.3..100.
    Camera* MakeCamera(bool withLayer)
    {
        Velmo::GameObject* go = MakeTestGameObject("eye", true);
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5);
        camera->SetNear(0.3f);
        camera->SetFar(100);
        // Added after the camera, so that the camera is already on the object; without the layer
        // the camera has no fades, and GetFades gives null.
        if (withLayer)
            AddComponent(*go, FlareLayer::kClassID, nullptr, nullptr);
        return camera;
    }

    // Registers a flare and fills it in: AddFlare alone just gives the slot's number, which later
    // indexes the fades. Both layers and the fixed 6 are bit masks: 1 is layer 0, and 6 ignores
    // layers 1 and 2.
    int AddSource(const Vector3f& position, uint32_t layers = 1, float fadeSpeed = 0.3f)
    {
        FlareManager& flares = FlareManager::Get();
        const int handle = flares.AddFlare();
        flares.UpdateFlare(handle, 0, position, false, ColorRGBAf(1, 1, 1, 1), layers, 6, 1, fadeSpeed);
        return handle;
    }
};

TEST_F(FlareTests, FadesRiseAtFullSpeedAndFallAtHalf)
{
    // Outside the running world's time a step is the whole fade speed.
    Camera* camera = MakeCamera(true);
    FlareManager& flares = FlareManager::Get();
    const int seen = AddSource(Vector3f(1, 1, 10));
    // The fourth step would reach 1.2 and is held at 1; the fifth shows that it stays there.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
    for (float expected : rising)
    {
        flares.UpdateFades(*camera);
        EXPECT_NEAR((*flares.GetFades(*camera))[size_t(seen)], expected, 1e-6f);
    }
    // Moved behind the far plane: it fades out by 0.15 a frame.
    flares.UpdateFlare(seen, 0, Vector3f(1, 1, 150), false, ColorRGBAf(1, 1, 1, 1), 1, 6, 1, 0.3f);
    // Six frames bring the fade down to 0.1; the seventh would give -0.05 and must stop at 0.
    for (int frame = 1; frame <= 7; ++frame)
    {
        flares.UpdateFades(*camera);
        EXPECT_NEAR((*flares.GetFades(*camera))[size_t(seen)], std::max(0.0f, 1.0f - 0.15f * float(frame)),
                    1e-5f);
    }
}

TEST_F(FlareTests, ViewportEdgesAndIgnoredLayersNeverShow)
{
    Camera* camera = MakeCamera(true);
    FlareManager& flares = FlareManager::Get();
    struct Case
    {
        const char* what;
        Vector3f position;
        uint32_t layers;
        bool shows;
    };
    // With the view 10 units wide, x = 4.9 maps to 0.99 of the viewport and shows, while x = 5
    // maps to exactly 1 and does not: the edges count as outside. The layers are masks, so 2 is
    // layer 1 and 4 is layer 2.
    const Case cases[] = {
        {"inside", {4.9f, -4.9f, 5}, 1, true},
        {"left edge x = 0", {-5, 0, 5}, 1, false},
        {"right edge x = 1", {5, 0, 5}, 1, false},
        {"top edge y = 1", {0, 5, 5}, 1, false},
        {"layer 1 ignored", {0, 0, 5}, 2, false},
        {"layer 2 ignored", {0, 0, 5}, 4, false},
        {"in front of the near plane's side", {0, 0, 99}, 1, true},
    };
    std::vector<int> handles;
    for (const Case& c : cases)
        handles.push_back(AddSource(c.position, c.layers));
    flares.UpdateFades(*camera);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ((*flares.GetFades(*camera))[size_t(handles[i])] > 0.0f, cases[i].shows);
    }
}

TEST_F(FlareTests, AHitBetweenCameraAndSourceHidesTheFlare)
{
    Camera* camera = MakeCamera(true);
    FlareManager& flares = FlareManager::Get();
    WallRaycast wall;
    SetIRaycast(&wall);
    struct Case
    {
        const char* what;
        Vector3f position;
        bool infinite;
        float wallDepth;
        uint32_t wallLayers;
        bool shows;
        Vector3f direction;
        float length;
    };
    // Direction and length describe the ray expected from the camera at the origin. The oblique
    // source at (3, 4, 0.0001) lies 5 away, hence x 0.6, y 0.8 and a reach of 5. For a source at
    // infinity the position is taken as a direction and turned round, so (0, 0, -1) gives a ray
    // along +z with a reach of 10000, which a wall at 5000 stops and one at 20000 does not.
    const Case cases[] = {
        {"a wall in front of the source", {0, 0, 20}, false, 10, 1, false, {0, 0, 1}, 20},
        {"a wall behind the source", {0, 0, 20}, false, 30, 1, true, {0, 0, 1}, 20},
        {"a wall of an ignored layer", {0, 0, 20}, false, 10, 2 | 4, true, {0, 0, 1}, 20},
        {"an oblique source", {3, 4, 0.0001f}, false, 30, 1, true, {0.6f, 0.8f, 0.00002f}, 5},
        {"a source at infinity behind a wall", {0, 0, -1}, true, 5000, 1, false, {0, 0, 1}, 10000},
        {"a source at infinity, the wall beyond reach", {0, 0, -1}, true, 20000, 1, true, {0, 0, 1}, 10000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wall.wallDepth = c.wallDepth;
        wall.wallLayers = c.wallLayers;
        wall.casts.clear();
        const int handle = flares.AddFlare();
        flares.UpdateFlare(handle, 0, c.position, c.infinite, ColorRGBAf(1, 1, 1, 1), 1, 6, 1, 0.3f);
        flares.UpdateFades(*camera);
        EXPECT_EQ((*flares.GetFades(*camera))[size_t(handle)] > 0.0f, c.shows);
        ASSERT_EQ(wall.casts.size(), 1u) << "one ray per visible flare";
        const WallRaycast::Cast& cast = wall.casts[0];
        EXPECT_EQ(cast.ray.origin, Vector3f(0, 0, 0));
        EXPECT_NEAR(cast.ray.direction.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(cast.ray.direction.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(cast.ray.direction.z, c.direction.z, 1e-5f);
        EXPECT_NEAR(cast.length, c.length, 1e-3f);
        EXPECT_EQ(cast.mask, ~6u);
        // Leaves one live flare per case, so one ray is the right count. The slot is handed out
        // again, and its fade must restart at zero: 0.3 left from a shown case would fall just to
        // 0.15 and pass for visible in a hidden one.
        flares.DeleteFlare(handle);
    }
    // Off-screen sources cast no ray.
    wall.casts.clear();
    const int outside = AddSource(Vector3f(50, 0, 20));
    flares.UpdateFades(*camera);
    EXPECT_TRUE(wall.casts.empty());
    EXPECT_EQ((*flares.GetFades(*camera))[size_t(outside)], 0.0f);
    // Unregistered while wall, a local, still exists.
    SetIRaycast(nullptr);
}

TEST_F(FlareTests, ARealColliderBetweenCameraAndSourceHidesTheFlare)
{
    // 3D physics registers its ray caster: a box collider of the default
    // layer halfway to the source hides the flare, one on an ignored layer
    // or beside the line of sight does not.
    auto* manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(kDidLoadThreaded);
    // Checked first, because without a ray caster no collider could hide the flare.
    ASSERT_NE(GetIRaycast(), nullptr);
    Camera* camera = MakeCamera(true);
    Velmo::GameObject* wall = MakeTestGameObject("wall", true);
    auto* box = static_cast<BoxCollider*>(AddComponent(*wall, BoxCollider::kClassID, nullptr, nullptr));
    ASSERT_NE(box, nullptr);
    // Around the wall's position the box reaches 2 to each side in x and y. The line to (1, 1, 20)
    // passes (0.5, 0.5) at depth 10: the box at (1, 1, 10) covers -1..3 and blocks it, the one at
    // (-4, -4, 10) covers -6..-2 and does not.
    box->SetSize(Vector3f(4, 4, 1));
    struct Case
    {
        const char* what;
        Vector3f wallAt;
        int wallLayer;
        bool shows;
    };
    const Case cases[] = {
        {"halfway to the source", {1, 1, 10}, 0, false},
        {"beyond the source", {1, 1, 30}, 0, true},
        {"beside the line of sight", {-4, -4, 10}, 0, true},
        {"on a layer the flare ignores", {1, 1, 10}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The test runs no physics step between this move and the ray, so the query itself has to
        // see the new place.
        wall->GetTransform()->SetPosition(c.wallAt);
        wall->SetLayer(c.wallLayer);
        // The flare ignores layers 1 and 2 (mask 6).
        const int handle = AddSource(Vector3f(1, 1, 20));
        FlareManager::Get().UpdateFades(*camera);
        EXPECT_EQ((*FlareManager::Get().GetFades(*camera))[size_t(handle)] > 0.0f, c.shows);
        FlareManager::Get().DeleteFlare(handle);
    }
    DestroyObjectWithChecks(wall);
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
}

TEST_F(FlareTests, CamerasKeepFadesByIdentityWhileTheyLive)
{
    Camera* a = MakeCamera(true);
    Camera* b = MakeCamera(true);
    FlareManager& flares = FlareManager::Get();
    const size_t before = flares.GetCameraCount();
    EXPECT_NE(flares.GetFades(*a), nullptr);
    // A flare layer that found no camera adds no entry.
    flares.AddCamera(nullptr);
    EXPECT_EQ(flares.GetCameraCount(), before);
    // New flares reach every camera's fades.
    const int handle = AddSource(Vector3f(0, 0, 5));
    // Fades are indexed by handle, so the list must reach one past the new one; b got its slot
    // without an update of its own.
    EXPECT_EQ(flares.GetFades(*b)->size(), size_t(handle) + 1);
    // A destroyed camera's entry goes at the next update.
    DestroyGameObject(&a->GetGameObject());
    flares.UpdateFades(*b);
    EXPECT_EQ(flares.GetCameraCount(), before - 1);
    // A camera without a flare layer has no fades and nothing updates.
    Camera* bare = MakeCamera(false);
    flares.UpdateFades(*bare);
    EXPECT_EQ(flares.GetFades(*bare), nullptr);
    // Slots are reused after deletion.
    flares.DeleteFlare(handle);
    // The same number comes back, so a handle kept past DeleteFlare may come to name another
    // flare.
    EXPECT_EQ(flares.AddFlare(), handle);
}

TEST_F(FlareTests, LightsRegisterTheirFlares)
{
    auto* definition = Object::Produce<FlareDefinition>(kMemBaseObjectId);
    Velmo::GameObject* go = MakeTestGameObject("lamp", true);
    go->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
    auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
    EXPECT_EQ(light->GetFlareHandle(), -1);
    light->SetFlare(definition->GetInstanceID());
    ASSERT_GE(light->GetFlareHandle(), 0);
    const FlareRecord& record = FlareManager::Get().GetFlares()[size_t(light->GetFlareHandle())];
    EXPECT_EQ(record.position, Vector3f(1, 2, 3));
    EXPECT_EQ(record.ignoreLayers, 6u);
    EXPECT_EQ(record.layers, 1u);
    EXPECT_EQ(record.flare, definition->GetInstanceID());
    // Saved before the light is disabled, which sets its own handle to -1; the old number is
    // needed to look at the slot.
    const int handle = light->GetFlareHandle();
    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    // The record stays in the list and is marked free rather than removed, so the other flares
    // keep their handles.
    EXPECT_FALSE(FlareManager::Get().GetFlares()[size_t(handle)].used);
    Object::Delete(definition);
}

TEST_F(FlareTests, ElementImagesOfEachTextureLayout)
{
    // Insets that keep an image off its cell's borders; unequal, so swapping the axes would show.
    const float hx = 0.01f, hy = 0.02f;
    struct Case
    {
        int layout, image;
        FlareImageRect rect;
    };
    // Layout 5 is a grid of 4 by 4: image 5 falls in column 1, row 1, so u and v run from 0.25 to
    // 0.5 before the insets. Layout 1 leaves some edges without an inset, such as u = 0 for image
    // 0. For image INT32_MAX the insets are lost to float precision, and both v limits round to
    // 2147483648.
    const Case cases[] = {
        {0, 0, {hx, 1 - hx, hy, 0.5f - hy}},
        {0, 1, {0 + hx, 0.5f - hx, 0.5f + hy, 0.75f - hy}},
        {0, 4, {0.5f + hx, 1 - hx, 0.75f + hy, 1 - hy}},
        {1, 0, {0, 1 - hx, 0, 0.5f - hy}},
        {1, 1, {0, 0.5f - hx, 0.5f, 0.75f - hy}},
        {1, 2, {0, 0.5f - hx, 0.75f, 1 - hy}},
        {1, 4, {0.75f + hx, 1 - hx, 0.5f + hy, 0.625f - hy}},
        {3, 3, {0.5f + hx, 1 - hx, 0.5f + hy, 1 - hy}},
        {3, 0, {hx, 0.5f - hx, hy, 0.5f - hy}},
        {5, 5, {0.25f + hx, 0.5f - hx, 0.25f + hy, 0.5f - hy}},
        // Stored values of any size: the cells stay finite.
        {2, INT32_MAX, {hx, 1 - hx, float(INT32_MAX) + hy, float(INT32_MAX) + 1 - hy}},
        {INT32_MIN, 3, {hx, 1 - hx, 3 + hy, 4 - hy}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        const FlareImageRect r = ComputeFlareImageRect(c.layout, c.image, hx, hy);
        EXPECT_FLOAT_EQ(r.uMin, c.rect.uMin);
        EXPECT_FLOAT_EQ(r.uMax, c.rect.uMax);
        EXPECT_FLOAT_EQ(r.vMin, c.rect.vMin);
        EXPECT_FLOAT_EQ(r.vMax, c.rect.vMax);
    }
}
} // namespace
