// The screen-sized render targets a stage frame holds, in the whole player:
// the camera draws into an intermediate with depth (the image-filter chain's
// first target), and the vignette's aberration pass, which darkens its own
// taps, writes the screen itself from it. Nothing else of the screen's size
// is made, and the same temporary serves every frame: another, or a pool
// that makes new ones as frames go by, would hold one screen more (4 MB at
// the player's 1334 x 750).
#include "Managed/VelmoEngine/Camera.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace StageFrameTargetsPlayerTests
{

namespace
{
using namespace StageReplay;

// (name, depth format)
using ScreenTarget = std::pair<std::string, int>;

struct Sample
{
    int width = 0, height = 0;
    std::set<ScreenTarget> targets; // render textures of the screen's size with surfaces
};
std::vector<Sample> g_Samples;
int g_Updates = 0;

void Watch()
{
    // Frames 60 and 120 of the stage: well past its first frames, and far
    // enough apart for the pool to have let go of anything it made twice.
    ++g_Updates;
    if (g_Updates != 60 && g_Updates != 120)
        return;
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    ASSERT_NE(camera, nullptr);
    Sample sample;
    sample.width = camera->get_pixelWidth();
    sample.height = camera->get_pixelHeight();
    std::vector<Object*> textures;
    Object::FindObjectsOfType(RenderTexture::kClassID, &textures);
    for (Object* o : textures)
    {
        auto* rt = static_cast<RenderTexture*>(o);
        if (rt->IsCreated() && rt->GetWidth() == sample.width && rt->GetHeight() == sample.height)
            sample.targets.insert({rt->GetName(), rt->GetDepthFormat()});
    }
    g_Samples.push_back(sample);
}

class StageFrameTargetsPlayerTest : public StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Samples.clear();
        g_Updates = 0;
        g_Watch = &Watch;
    }
};

TEST_F(StageFrameTargetsPlayerTest, AStageFrameHoldsTheCamerasIntermediateOnly)
{
    LogCapture log;
    Run(2, "", 130, log);
    ASSERT_EQ(g_Samples.size(), 2u) << log.Text();
    // The camera's intermediate; the vignette, without blur, darkens in the
    // aberration's pass and needs no screen-sized target of its own.
    const std::set<ScreenTarget> expected = {
        {"TempBuffer 1", RenderTexture::kDepth24},
    };
    for (const Sample& sample : g_Samples)
    {
        ASSERT_GT(sample.width * sample.height, 0);
        std::string seen;
        for (const ScreenTarget& t : sample.targets)
            seen += t.first + " (depth " + std::to_string(t.second) + ") ";
        EXPECT_EQ(sample.targets, expected) << seen;
    }
}
} // namespace
} // namespace StageFrameTargetsPlayerTests
