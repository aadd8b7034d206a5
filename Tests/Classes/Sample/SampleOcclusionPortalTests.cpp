// The render-paths level's occlusion portal through the player's own
// start-up and frame (in-process, on the built data): its baked occlusion
// data has a gate, which the level's scene settings give to the occlusion
// portal of "Door", stored closed. Behind the door stands a second crate,
// inside every camera's view and out of the cube occluder's shadow, so only
// the closed door hides it from the cameras' occlusion queries (the cube
// hides it from sight: culling it changes no pixel). The test switches the
// cameras' occlusion culling off for one frame (both crates are then seen)
// and opens the door for ten frames (the crate behind it is then seen, the
// one behind the cube still not), and the picture is the render-paths
// level's as before.
#include "Platform/Host/PlatformHost.h"
#include "Platform/Umbra/Umbra.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SampleOcclusionPortalTests
{
struct PortalFrame
{
    bool doorCrateSeen = false, hiddenCrateSeen = false, cubeSeen = false;
};

Renderer* RendererAtPath(const char* path)
{
    Transform* transform = FindActiveGameObjectByPath(path);
    return transform != nullptr ? transform->GetGameObject().QueryComponent<Renderer>() : nullptr;
}

OcclusionPortal* Door()
{
    Transform* transform = FindActiveGameObjectByPath("Door");
    return transform != nullptr ? transform->GetGameObject().QueryComponent<OcclusionPortal>() : nullptr;
}

class SampleOcclusionPortalTest : public WholePlayerTest
{
protected:
    // Frames (counted from 0, as the cameras render): occlusion culling off
    // in one; the door open from the first to the second.
    static constexpr size_t kWithoutOcclusion = 10, kDoorOpens = 20, kDoorCloses = 30, kLastFrame = 40;

    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("RenderPaths");
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        TimeManager::SetClockOverrideForTesting(&HostClock);
        s_LoadFirstLevel = GetPlayerServices().loadFirstLevel;
        ASSERT_NE(s_LoadFirstLevel, nullptr);
        GetPlayerServices().loadFirstLevel = &WatchThenLoad;
        s_Frames.clear();
        s_Objects = s_Gates = s_Portals = s_GateOfTheDoor = -1;
        s_StoredClosed = false;
        Host().SetDrawOnlyKeptFrames(false);
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }

    static double HostClock() { return PlatformHost::Current()->Now(); }

    static void WatchThenLoad()
    {
        s_RenderCameras = GetPlayerServices().renderCameras;
        GetPlayerServices().renderCameras = &RenderCamerasWatching;
        s_LoadFirstLevel();
        if (SceneSettings* settings = GetSceneSettings())
        {
            const Umbra::OcclusionData* data = settings->GetOcclusionData();
            s_Objects = data != nullptr ? Umbra::OcclusionObjectCount(data) : -1;
            s_Gates = data != nullptr ? Umbra::OcclusionGateCount(data) : -1;
            s_Portals = int(settings->GetPortals().size());
        }
        if (OcclusionPortal* door = Door())
            s_StoredClosed = !door->GetOpen();
    }

    static void RenderCamerasWatching()
    {
        const size_t n = s_Frames.size();
        std::vector<Object*> cameras;
        Object::FindObjectsOfType(Camera::kClassID, &cameras);
        for (Object* camera : cameras)
            static_cast<Camera*>(camera)->SetOcclusionCulling(n != kWithoutOcclusion);
        if (OcclusionPortal* door = Door())
        {
            if (n == kDoorOpens)
            {
                // The renderer scene gave the portal its gate when it took
                // the data.
                s_GateOfTheDoor = door->GetGateIndex();
                door->SetOpen(true);
            }
            if (n == kDoorCloses)
                door->SetOpen(false);
        }
        s_RenderCameras();
        PortalFrame frame;
        Renderer* doorCrate = RendererAtPath("Crate Behind The Door");
        Renderer* hiddenCrate = RendererAtPath("Hidden Crate");
        Renderer* cube = RendererAtPath("Cube");
        frame.doorCrateSeen = doorCrate != nullptr && doorCrate->IsSeenByAnyCamera();
        frame.hiddenCrateSeen = hiddenCrate != nullptr && hiddenCrate->IsSeenByAnyCamera();
        frame.cubeSeen = cube != nullptr && cube->IsSeenByAnyCamera();
        s_Frames.push_back(frame);
    }

    static inline void (*s_LoadFirstLevel)() = nullptr;
    static inline void (*s_RenderCameras)() = nullptr;
    static inline std::vector<PortalFrame> s_Frames;
    static inline int s_Objects = -1, s_Gates = -1, s_Portals = -1, s_GateOfTheDoor = -1;
    static inline bool s_StoredClosed = false;
};

TEST_F(SampleOcclusionPortalTest, TheClosedDoorHidesTheCrateBehindItUntilItOpensAndThePictureStaysTheSame)
{
    Host().SetFrameLimit(int(kLastFrame));
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::string text = log.Text();
    EXPECT_EQ(text.find("could not be loaded"), std::string::npos) << text;
    EXPECT_EQ(text.find("Exception"), std::string::npos) << text;

    // The data's four objects and one gate; the door's portal takes it.
    EXPECT_EQ(s_Objects, 4);
    EXPECT_EQ(s_Gates, 1);
    EXPECT_EQ(s_Portals, 1);
    EXPECT_EQ(s_GateOfTheDoor, 0);
    EXPECT_TRUE(s_StoredClosed);

    ASSERT_GE(s_Frames.size(), kLastFrame - 1);
    for (size_t i = 1; i < s_Frames.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        const PortalFrame& f = s_Frames[i];
        EXPECT_TRUE(f.cubeSeen);
        // A renderer hears that it became invisible at the start of the
        // next frame's rendering: seen one frame longer.
        const bool occlusionOff = i == kWithoutOcclusion || i == kWithoutOcclusion + 1;
        const bool doorOpen = i >= kDoorOpens && i <= kDoorCloses;
        EXPECT_EQ(f.doorCrateSeen, occlusionOff || doorOpen) << "the closed door hides the crate behind it";
        EXPECT_EQ(f.hiddenCrateSeen, occlusionOff) << "the cube hides the other crate, the door open or not";
    }

    // Neither crate shows: the picture is the level's reference.
    const std::vector<uint8_t>& pixels = Host().LastFrame();
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(MatchesReferenceImage("Sample/render-paths.png", pixels.data(), Host().LastFrameWidth(),
                                      Host().LastFrameHeight(), 8));
}
} // namespace SampleOcclusionPortalTests
