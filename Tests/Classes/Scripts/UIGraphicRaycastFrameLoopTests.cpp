// The graphic raycaster end to end: the player started headless as its main
// starts it, with "-replay" naming a file of recorded touches; the first
// level holds an event system with the touch input module and an overlay
// canvas with a graphic raycaster over two images, a small button drawn in
// front of a background that fills the screen. Taps reach the click handler
// of the front-most image under the finger, found by the canvas's own hit
// test in the player's frames.
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine.UI/GraphicRaycaster.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/UIPlayerScene.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace UIGraphicRaycastFrameLoopTests
{

namespace UIRaycastGame
{
using namespace VelmoEngine::EventSystems;

std::string g_Log;

// Notes every click it receives, with the frame number.
struct ClickLogger : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ClickLogger);
    void OnPointerClick(PointerEventData*)
    {
        if (!g_Log.empty())
            g_Log += " ";
        g_Log += std::to_string(VelmoEngine::Time::get_frameCount()) + ":" +
                 ScriptingStringToUtf8(get_gameObject()->get_name()) + ".click";
    }
};
} // namespace UIRaycastGame

using namespace UIRaycastGame;

NABRIX_DEFINE_CLASS(ClickLogger, VelmoEngine::ScriptBehaviour, "UIRaycastGame", "", "ClickLogger")
{
    b.Implements<IPointerClickHandler>();
    b.Method<&ClickLogger::OnPointerClick>("OnPointerClick");
}

namespace
{
std::string g_Error;

Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent)
{
    return UIPlayerScene::MakeUIObject(name, parent, g_Error);
}

template <class T> T* AddScript(Velmo::GameObject* go)
{
    return UIPlayerScene::AddScript<T>(go, g_Error);
}

// An image with a click logger over the pixels [x, x + w) x [y, y + h) of
// the canvas, counted from the screen's lower left corner.
void MakeClickableImage(const char* name, Velmo::GameObject* canvas, float x, float y, float w, float h)
{
    Velmo::GameObject* go = MakeUIObject(name, canvas);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(x, y));
    rect->SetSizeDelta(Vector2f(w, h));
    AddScript<VelmoEngine::UI::Image>(go);
    AddScript<ClickLogger>(go);
}

// The screen is 375 x 667 points, 750 x 1334 pixels. The button covers the
// points 50..150 x 567..617 (origin top left, as the replay counts them).
void LoadLevel()
{

    Velmo::GameObject* system = CreateGameObject("EventSystem", "Transform", nullptr);
    AddScript<EventSystem>(system);
    AddScript<TouchInputModule>(system);

    Velmo::GameObject* canvasObject = UIPlayerScene::MakeOverlayCanvas(g_Error);
    if (canvasObject == nullptr)
        return;
    AddScript<VelmoEngine::UI::GraphicRaycaster>(canvasObject);
    // Made first, so drawn behind the button.
    MakeClickableImage("Background", canvasObject, 0, 0, 750, 1334);
    MakeClickableImage("Button", canvasObject, 100, 100, 200, 100);
}

class UIGraphicRaycastFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Log.clear();
        g_Error.clear();
    }
};

TEST_F(UIGraphicRaycastFrameLoopTest, ATapOnAnImageReachesItsClickHandlerAndNotTheOneBehind)
{
    // Frame 1 makes the touch module current and the canvas draws the images.
    UseReplay("# a tap on the button\n"
              "3 down 0 100 600\n"
              "3 up 0 100 600\n"
              "# a tap beside it, on the background only\n"
              "5 down 0 300 300\n"
              "5 up 0 300 300\n");
    Host().SetFrameLimit(7);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(g_Log, "4:Button.click 6:Background.click") << log.Text();
}
} // namespace
} // namespace UIGraphicRaycastFrameLoopTests
