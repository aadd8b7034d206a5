// UI layout through the player's real start-up and frame loop: a canvas
// with a scaler and a row of images in a horizontal layout group made while
// the first scene loads; the frames' script update scales the canvas and
// their will-render pass lays the row out.
#include "Managed/VelmoEngine.UI/CanvasScaler.h"
#include "Managed/VelmoEngine.UI/HorizontalOrVerticalLayoutGroup.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/LayoutElement.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/UIPlayerScene.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace
{
UI::Canvas* g_Canvas = nullptr;
std::vector<UI::RectTransform*> g_Children;
std::string g_Error;
// What the scene looked like when the player shut down.
struct Seen
{
    float scaleFactor = -1;
    std::vector<Rectf> children;
    std::vector<Vector3f> positions;
} g_Seen;

// Notes the canvas's scale factor after each frame's updates (the scaler
// gives the canvas back 1 when the player disables it at shut-down).
struct ScaleWatcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ScaleWatcher);
    void LateUpdate() { g_Seen.scaleFactor = GetComponent<VelmoEngine::Canvas>()->get_scaleFactor(); }
};
} // namespace

NABRIX_DEFINE_CLASS(ScaleWatcher, VelmoEngine::ScriptBehaviour, "Game", "UITest", "ScaleWatcher")
{
    b.Method<&ScaleWatcher::LateUpdate>("LateUpdate");
}

namespace
{
Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent)
{
    return UIPlayerScene::MakeUIObject(name, parent, g_Error);
}

template <class T> T* AddScript(Velmo::GameObject* go)
{
    return UIPlayerScene::AddScript<T>(go, g_Error);
}

// The first scene: a canvas scaled for a reference half the screen's size,
// holding a 300 x 40 row (padding 10, spacing 5) of two images that prefer
// 100 and 50 wide.
void LoadSceneWithLayout()
{
    Velmo::GameObject* canvasObject = MakeUIObject("Canvas", nullptr);
    std::string error;
    AddComponent(*canvasObject, UI::Canvas::kClassID, nullptr, &error);
    g_Error += error;
    g_Canvas = canvasObject->QueryComponent<UI::Canvas>();
    g_Canvas->SetRenderMode(0); // screen-space overlay
    AddScript<ScaleWatcher>(canvasObject);
    auto* scaler = AddScript<VelmoEngine::UI::CanvasScaler>(canvasObject);
    if (scaler == nullptr)
        return;
    scaler->set_uiScaleMode(VelmoEngine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution(VelmoEngine::Vector2{(float)VelmoEngine::Screen::get_width() / 2.0f,
                                                         (float)VelmoEngine::Screen::get_height() / 2.0f});

    Velmo::GameObject* row = MakeUIObject("Row", canvasObject);
    UI::RectTransform* rowRect = UI::ToRectTransform(row->GetTransform());
    rowRect->SetAnchorMin(Vector2f(0, 0));
    rowRect->SetAnchorMax(Vector2f(0, 0));
    rowRect->SetPivot(Vector2f(0, 0));
    rowRect->SetSizeDelta(Vector2f(300, 40));
    auto* group = AddScript<VelmoEngine::UI::HorizontalLayoutGroup>(row);
    if (group == nullptr)
        return;
    group->set_padding(nabrix::New<VelmoEngine::RectOffset>(10, 10, 0, 0));
    group->set_spacing(5);
    group->set_childForceExpandWidth(false);
    for (float width : {100.0f, 50.0f})
    {
        Velmo::GameObject* child = MakeUIObject("Image", row);
        AddComponent(*child, UI::CanvasRenderer::kClassID, nullptr, &error);
        AddScript<VelmoEngine::UI::Image>(child);
        auto* element = AddScript<VelmoEngine::UI::LayoutElement>(child);
        if (element == nullptr)
            return;
        element->set_preferredWidth(width);
        g_Children.push_back(UI::ToRectTransform(child->GetTransform()));
    }
}

void UnloadScene()
{
    for (UI::RectTransform* child : g_Children)
    {
        g_Seen.children.push_back(child->GetRect());
        g_Seen.positions.push_back(child->GetLocalPosition());
    }
    g_Children.clear();
    g_Canvas = nullptr;
    CleanupEngine();
}

class LayoutFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithLayout;
        GetPlayerServices().unloadScene = &UnloadScene;
        g_Seen = Seen();
        g_Error.clear();
    }
};

TEST_F(LayoutFrameLoopTest, TheFramesScaleTheCanvasAndLayOutTheRow)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(g_Seen.scaleFactor, 2.0f) << log.Text();
    ASSERT_EQ(g_Seen.children.size(), 2u);
    // Left edges (in the row, whose left edge is at 0) and sizes: the
    // padding, then each image at its preferred width, 5 apart; the height
    // fills the row (force expand is on across it).
    EXPECT_EQ(g_Seen.positions[0].x + g_Seen.children[0].x, 10.0f);
    EXPECT_EQ(g_Seen.children[0].width, 100.0f);
    EXPECT_EQ(g_Seen.positions[1].x + g_Seen.children[1].x, 115.0f);
    EXPECT_EQ(g_Seen.children[1].width, 50.0f);
    EXPECT_EQ(g_Seen.children[0].height, 40.0f);
    EXPECT_EQ(g_Seen.children[1].height, 40.0f);
    EXPECT_GE(Host().PresentedFrames(), 3);
}
} // namespace
