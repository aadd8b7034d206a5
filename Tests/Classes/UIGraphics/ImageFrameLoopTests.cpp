// UI images through the player's real start-up and frame loop: the shell
// and the engine started headless as VelmoPlayer starts them, a canvas with
// images made while the first scene loads, their geometry and material
// rebuilt in the frame's will-render pass, and a colour fade stepped by the
// frames.
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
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
UI::CanvasRenderer* g_Plain = nullptr;
UI::CanvasRenderer* g_Faded = nullptr;
std::string g_ImageError;
// What the canvas renderers held when the player shut down.
struct Seen
{
    int plainVertices = -1;
    ColorRGBA32 plainColor;
    bool plainHasMaterial = false;
    float fadedAlpha = -1;
} g_Seen;

Velmo::GameObject* MakeImageUIObject(const char* name, Velmo::GameObject* parent)
{
    return UIPlayerScene::MakeUIObject(name, parent, g_ImageError);
}

VelmoEngine::UI::Image* MakeImage(const char* name, Velmo::GameObject* canvas, float x, float w)
{
    Velmo::GameObject* go = MakeImageUIObject(name, canvas);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(x, 20));
    rect->SetSizeDelta(Vector2f(w, 40));
    std::string error;
    Velmo::Component* script =
        AddComponent(*go, kClassIDScriptBehaviour, VelmoEngine::UI::Image::StaticClass(), &error);
    g_ImageError += error;
    if (script == nullptr)
        return nullptr;
    return static_cast<VelmoEngine::UI::Image*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

// The first scene: an overlay canvas with a plain image and one fading out.
void LoadSceneWithImages()
{
    Velmo::GameObject* canvasObject = MakeImageUIObject("Canvas", nullptr);
    std::string error;
    AddComponent(*canvasObject, UI::Canvas::kClassID, nullptr, &error);
    g_ImageError += error;

    VelmoEngine::UI::Image* plain = MakeImage("Plain", canvasObject, 10, 60);
    VelmoEngine::UI::Image* faded = MakeImage("Faded", canvasObject, 80, 60);
    if (plain == nullptr || faded == nullptr)
        return;
    plain->set_color(VelmoEngine::Color{1, 0, 0, 1});
    faded->CrossFadeAlpha(0.0f, 0.0f, true);
    g_Plain =
        static_cast<UI::CanvasRenderer*>(plain->get_canvasRenderer()->m_VelmoRuntimeReferenceData.cachedPtr);
    g_Faded =
        static_cast<UI::CanvasRenderer*>(faded->get_canvasRenderer()->m_VelmoRuntimeReferenceData.cachedPtr);
}

void UnloadScene()
{
    if (g_Plain != nullptr && g_Faded != nullptr)
    {
        g_Seen.plainVertices = g_Plain->GetVertexCount();
        if (g_Seen.plainVertices > 0)
            g_Seen.plainColor = g_Plain->GetVertices()[0].color;
        g_Seen.plainHasMaterial = g_Plain->GetMaterialID() != 0;
        g_Seen.fadedAlpha = g_Faded->GetColor().a;
    }
    g_Plain = g_Faded = nullptr;
    CleanupEngine();
}

class ImageFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithImages;
        GetPlayerServices().unloadScene = &UnloadScene;
        g_Seen = Seen();
        g_ImageError.clear();
    }
};

TEST_F(ImageFrameLoopTest, ImagesRebuildInTheFramesWillRenderPassAndFadeOverFrames)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_ImageError, "");
    // The will-render pass of the frames gave the renderer the image's quad
    // in its colour and its material.
    EXPECT_EQ(g_Seen.plainVertices, 4) << log.Text();
    EXPECT_EQ(g_Seen.plainColor.r, 255);
    EXPECT_EQ(g_Seen.plainColor.g, 0);
    EXPECT_TRUE(g_Seen.plainHasMaterial);
    // A fade without duration ends at its first step.
    EXPECT_EQ(g_Seen.fadedAlpha, 0.0f);
    EXPECT_GE(Host().PresentedFrames(), 3);
}
} // namespace
