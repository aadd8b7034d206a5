// A mask through the player's real start-up and frame loop: a canvas with a
// masked image made while the first scene loads; after the frames' canvas
// updates the mask's renderer writes the stencil and the image inside it
// draws with the shared stencil copy of its material.
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Mask.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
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
// The scene callbacks and the test body communicate only through these file-level variables. SetUp
// installs the load and unload callbacks; the load callback builds the objects and keeps pointers
// to two renderers, and the unload callback copies their state into g_MaskSeen while they still
// exist. The test body runs the whole player first and then checks the copied values, since it has
// no live scene to look at by then.
UI::CanvasRenderer* g_MaskRenderer = nullptr;
UI::CanvasRenderer* g_Inside = nullptr;
std::string g_MaskError;
// What the renderers held when the player shut down.
struct MaskSeen
{
    bool maskFlag = false;
    bool maskHasPushMaterial = false;
    // Starts at -1, which neither stencil expectation accepts, so a scene that was never built or
    // sampled fails the test instead of passing on defaults.
    float insideStencil = -1;
    float insideCompare = -1;
} g_MaskSeen;

Velmo::GameObject* MakeMaskUIObject(const char* name, Velmo::GameObject* parent)
{
    return UIPlayerScene::MakeUIObject(name, parent, g_MaskError);
}

// Returns the script's instance rather than the native component that holds it, or null if the
// component could not be added. Error text is appended to g_MaskError, so several failures add up
// and are reported together after the run.
template <class T> T* AddScriptTo(Velmo::GameObject& go)
{
    std::string error;
    Velmo::Component* script = AddComponent(go, kClassIDScriptBehaviour, T::StaticClass(), &error);
    g_MaskError += error;
    return script == nullptr ? nullptr
                             : static_cast<T*>(static_cast<::ScriptBehaviour*>(script)->GetInstance());
}

UI::CanvasRenderer* RendererOf(VelmoEngine::UI::Graphic* g)
{
    // Goes from the managed renderer to the native object behind it. The cast is unchecked, so the
    // graphic must already have its renderer.
    return static_cast<UI::CanvasRenderer*>(g->get_canvasRenderer()->m_VelmoRuntimeReferenceData.cachedPtr);
}

// The first scene: an overlay canvas with a masked image and one inside it.
void LoadSceneWithMask()
{
    Velmo::GameObject* canvasObject = MakeMaskUIObject("Canvas", nullptr);
    std::string error;
    AddComponent(*canvasObject, UI::Canvas::kClassID, nullptr, &error);
    g_MaskError += error;

    Velmo::GameObject* maskObject = MakeMaskUIObject("Mask", canvasObject);
    auto* maskImage = AddScriptTo<VelmoEngine::UI::Image>(*maskObject);
    auto* mask = AddScriptTo<VelmoEngine::UI::Mask>(*maskObject);
    auto* inside = AddScriptTo<VelmoEngine::UI::Image>(*MakeMaskUIObject("Inside", maskObject));
    // Returning here leaves both renderer pointers null, which makes the unload callback skip its
    // sampling.
    if (maskImage == nullptr || mask == nullptr || inside == nullptr)
        return;
    g_MaskRenderer = RendererOf(maskImage);
    g_Inside = RendererOf(inside);
}

float MaterialFloat(UI::CanvasRenderer* renderer, const char* name)
{
    // The renderer gives only a material ID, so the object is looked up among the loaded ones. An
    // ID that finds nothing, or something other than a Material, gives -1, the same value as an
    // unsampled field.
    Material* m = dynamic_cast<Material*>(Object::FindLoadedObject(renderer->GetMaterialID()));
    return m != nullptr ? m->GetFloat(FastPropertyName::FromString(name)) : -1.0f;
}

void UnloadMaskScene()
{
    if (g_MaskRenderer != nullptr && g_Inside != nullptr)
    {
        // Sampling has to come before CleanupEngine, because the materials are looked up among
        // loaded objects.
        g_MaskSeen.maskFlag = g_MaskRenderer->IsMask();
        g_MaskSeen.maskHasPushMaterial = g_MaskRenderer->GetMaskPushMaterialID() != 0;
        g_MaskSeen.insideStencil = MaterialFloat(g_Inside, "_Stencil");
        g_MaskSeen.insideCompare = MaterialFloat(g_Inside, "_StencilComp");
    }
    g_MaskRenderer = g_Inside = nullptr;
    CleanupEngine();
}

class MaskFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithMask;
        GetPlayerServices().unloadScene = &UnloadMaskScene;
        // These globals outlive a single test, so results and errors of an earlier run are cleared
        // here.
        g_MaskSeen = MaskSeen();
        g_MaskError.clear();
    }
};

TEST_F(MaskFrameLoopTest, MaskedImageDrawsWithTheStencilCopyInThePlayersFrames)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_MaskError, "");
    EXPECT_TRUE(g_MaskSeen.maskFlag);
    EXPECT_TRUE(g_MaskSeen.maskHasPushMaterial);
    EXPECT_EQ(g_MaskSeen.insideStencil, 1.0f) << log.Text();
    EXPECT_EQ(g_MaskSeen.insideCompare, 3.0f);
    EXPECT_GE(Host().PresentedFrames(), 3);
}
} // namespace
