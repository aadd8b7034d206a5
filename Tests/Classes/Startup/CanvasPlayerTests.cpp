// An overlay canvas through the player's real start-up (engine classes and
// global managers from the data the build writes) and frame: the first
// scene holds a canvas whose renderer draws a quad with the default UI
// material; the player's frame hooks fit the canvas to the screen, batch it
// and draw it after the cameras, and the presented frame shows it.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/TestGameObjects.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <vector>

namespace
{
// The quad covers 40 x 40 units around the canvas's pivot, which fitting
// puts at the screen's centre.
void LoadSceneWithCanvas()
{
    Velmo::GameObject* root = MakeTestGameObject("Canvas", true);
    auto* canvas = static_cast<UI::Canvas*>(AddComponent(*root, UI::Canvas::kClassID, nullptr, nullptr));
    canvas->SetEnabled(false);
    canvas->SetRenderMode(UI::kRenderModeOverlay);
    canvas->SetEnabled(true);
    Velmo::GameObject* quad = MakeTestGameObject("Quad", true);
    AddComponent(*quad, UI::RectTransform::kClassID, nullptr, nullptr);
    quad->GetTransform()->SetParent(root->GetTransform(), kLocalPositionStays);
    auto* renderer =
        static_cast<UI::CanvasRenderer*>(AddComponent(*quad, UI::CanvasRenderer::kClassID, nullptr, nullptr));
    UI::UIVertex v[4] = {};
    const Vector3f corners[4] = {{-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}};
    for (int i = 0; i < 4; ++i)
    {
        v[i].position = corners[i];
        v[i].color = ColorRGBA32(255, 0, 0, 255);
        v[i].normal = Vector3f(0, 0, -1);
    }
    renderer->SetVertices(v, 4);
    renderer->SetMaterial(UI::GetDefaultCanvasMaterial(), nullptr);
}

class CanvasPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override { WholePlayerTest::SetUp(); }
};

TEST_F(CanvasPlayerTest, OverlayCanvasIsDrawnOverTheCamerasInThePlayersFrame)
{
    GetPlayerServices().loadFirstLevel = &LoadSceneWithCanvas;
    Host().SetFrameLimit(2);
    Host().SetCaptureFrames(true);
    EXPECT_EQ(RunPlayer(), 0);
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth();
    const int height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    ASSERT_GT(width, 0);
    auto pixel = [&](int x, int y) { return &frame[(size_t(y) * size_t(width) + size_t(x)) * 4]; };
    const uint8_t* centre = pixel(width / 2, height / 2);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 0);
    // The corner keeps the cameras' clear colour.
    const uint8_t* corner = pixel(2, 2);
    EXPECT_NE(corner[0], 255);
}
} // namespace
