// A display going away frees every camera that draws into its colour or
// depth buffer, enabled or not, and leaves the others alone.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets an engine started from nothing and cleaned up afterwards, so cameras from one
// test can't be found by the disconnect of another.
class DisplayDisconnectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The thread is marked as the main one before the engine classes start on it.
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
    }
    void TearDown() override { CleanupEngine(); }

    // Gives the camera one colour surface and a depth surface directly, with no render texture. An
    // inactive object gets its camera in the same way.
    static Camera* MakeCamera(const char* name, bool active, RenderSurfaceBase* color,
                              RenderSurfaceBase* depth)
    {
        Velmo::GameObject* go = MakeTestGameObject(name, active);
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetTargetBuffers(nullptr, 1, &color, depth);
        return camera;
    }
};

TEST_F(DisplayDisconnectTest, CamerasDrawingIntoTheDisplayRenderToTheMainScreenAgain)
{
    RenderSurfaceBase tvColor{}, tvDepth{}, otherColor{}, otherDepth{};
    // Both colour surfaces get the same size and the same values, so a camera on the display can
    // be told from the others by the surface's address alone.
    tvColor.width = otherColor.width = 64;
    tvColor.height = otherColor.height = 48;
    tvColor.colorSurface = otherColor.colorSurface = 1;
    struct Case
    {
        const char* name;
        bool active;
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        bool freed;
    };
    // One matching buffer is enough to free a camera, even when the other belongs elsewhere.
    const Case cases[] = {
        {"colour and depth", true, &tvColor, &tvDepth, true},
        {"colour only", true, &tvColor, &otherDepth, true},
        {"depth only", true, &otherColor, &tvDepth, true},
        {"inactive", false, &tvColor, &tvDepth, true},
        {"elsewhere", true, &otherColor, &otherDepth, false},
    };
    // All cameras exist before the single disconnect, so one call has to sort them; the index ties
    // each camera to its row.
    std::vector<Camera*> cameras;
    for (const Case& c : cases)
        cameras.push_back(MakeCamera(c.name, c.active, c.color, c.depth));

    EngineDisplayDisconnected(&tvColor, &tvDepth);

    for (size_t i = 0; i < cameras.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // The count is checked first, as a freed camera may have no colour surface to ask for.
        const bool stillColor =
            cameras[i]->GetColorSurfaceCount() > 0 && cameras[i]->GetColorSurface(0) == cases[i].color;
        const bool stillDepth = cameras[i]->GetDepthSurface() == cases[i].depth;
        // A camera counts as freed once either buffer has changed.
        EXPECT_EQ(!(stillColor && stillDepth), cases[i].freed);
        if (cases[i].freed)
        {
            // Stricter than the check above: neither of the display's buffers may remain, so
            // replacing just one of them would fail here.
            EXPECT_NE(cameras[i]->GetColorSurface(0), &tvColor);
            EXPECT_NE(cameras[i]->GetDepthSurface(), &tvDepth);
            EXPECT_EQ(cameras[i]->GetTargetTexture(), nullptr);
        }
    }
}
} // namespace
