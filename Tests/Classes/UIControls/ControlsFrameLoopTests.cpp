// The UI's controls end to end: the player started headless as its main
// starts it, with "-replay" naming a file of recorded touches and joystick
// input, on a clock that advances 1/60 s per frame. The first level holds an
// event system, an overlay canvas with a graphic raycaster and the controls
// under test; their listeners and a per-frame probe write what happens, with
// the frame number, into one log.
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine.UI/GraphicRaycaster.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/ScrollRect.h"
#include "Managed/VelmoEngine.UI/Scrollbar.h"
#include "Managed/VelmoEngine.UI/Slider.h"
#include "Managed/VelmoEngine.UI/Toggle.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/UIPlayerScene.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ControlsFrameLoopTests
{

namespace UIControlsGame
{
using namespace VelmoEngine::EventSystems;
using namespace VelmoEngine::UI;
using VelmoEngine::Vector2;

std::string g_Log;
// Run by the probe after every frame's updates.
std::function<void()> g_EachFrame;

void Note(const std::string& event)
{
    if (!g_Log.empty())
        g_Log += " ";
    g_Log += std::to_string(VelmoEngine::Time::get_frameCount()) + ":" + event;
}

std::string Rounded(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text == std::string("-0.00") ? "0.00" : text;
}

std::string Name(VelmoEngine::Component* component)
{
    return ScriptingStringToUtf8(component->get_gameObject()->get_name());
}

// The listeners of the controls' events: each notes the sender's name.
struct Listener : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Listener);
    void Clicked() { Note(Name(this) + ".click"); }
    void Toggled(bool on) { Note(Name(this) + (on ? "=on" : "=off")); }
    void Changed(float value) { Note(Name(this) + "=" + Rounded(value)); }
};

// Runs g_EachFrame late in every frame.
struct Probe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Probe);
    void LateUpdate()
    {
        if (g_EachFrame)
            g_EachFrame();
    }
};
} // namespace UIControlsGame

using namespace UIControlsGame;

NABRIX_DEFINE_CLASS(Listener, VelmoEngine::ScriptBehaviour, "UIControlsGame", "", "Listener")
{
    b.Method<&Listener::Clicked>("Clicked");
    b.Method<&Listener::Toggled>("Toggled");
    b.Method<&Listener::Changed>("Changed");
}

NABRIX_DEFINE_CLASS(Probe, VelmoEngine::ScriptBehaviour, "UIControlsGame", "", "Probe")
{
    b.Method<&Probe::LateUpdate>("LateUpdate");
}

namespace
{
std::string g_Error;
std::function<void(Velmo::GameObject* canvas)> g_BuildLevel;
Velmo::GameObject* g_System = nullptr;
EventSystem* g_EventSystem = nullptr;

Velmo::GameObject* MakeUIObject(const char* name, Velmo::GameObject* parent)
{
    return UIPlayerScene::MakeUIObject(name, parent, g_Error);
}

template <class T> T* AddScript(Velmo::GameObject* go)
{
    return UIPlayerScene::AddScript<T>(go, g_Error);
}

VelmoEngine::RectTransform* ManagedRect(Velmo::GameObject* go)
{
    auto* managed = static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
    return nabrix::Cast<VelmoEngine::RectTransform>(managed->get_transform());
}

// A rectangle [x, x + w) x [y, y + h) in pixels of its parent, counted from
// the parent's lower left corner.
Velmo::GameObject* MakeRect(const char* name, Velmo::GameObject* parent, float x, float y, float w, float h)
{
    Velmo::GameObject* go = MakeUIObject(name, parent);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(x, y));
    rect->SetSizeDelta(Vector2f(w, h));
    return go;
}

// A child that fills its parent, grown by `grow` pixels on each axis.
Velmo::GameObject* MakeStretched(const char* name, Velmo::GameObject* parent, Vector2f grow = Vector2f(0, 0))
{
    Velmo::GameObject* go = MakeUIObject(name, parent);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(1, 1));
    rect->SetAnchoredPosition(Vector2f(0, 0));
    rect->SetSizeDelta(grow);
    return go;
}

template <class Action> Action* Delegate(Listener* listener, const nabrix::Method* method)
{
    return static_cast<Action*>(nabrix::DelegateCreate(Action::StaticClass(), listener, method));
}

Listener* ListenerOn(Velmo::GameObject* go)
{
    return AddScript<Listener>(go);
}

void LoadLevel()
{

    g_System = CreateGameObject("EventSystem", "Transform", nullptr);
    g_EventSystem = AddScript<EventSystem>(g_System);

    Velmo::GameObject* canvasObject = UIPlayerScene::MakeOverlayCanvas(g_Error);
    if (canvasObject == nullptr)
        return;
    AddScript<GraphicRaycaster>(canvasObject);
    AddScript<Probe>(canvasObject);
    try
    {
        g_BuildLevel(canvasObject);
    }
    catch (const nabrix::ManagedException& e)
    {
        // A fault of the level's building shows as the exception it raised.
        g_Error += ScriptingStringToUtf8(nabrix::CallVirtual<&System::Object::ToString>(e.Get()));
    }
}

void UnloadLevel()
{
    g_EachFrame = nullptr;
    CleanupEngine();
}

// Each frame advances the game clock by one refresh of the test host.
double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

class ControlsFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        GetPlayerServices().unloadScene = &UnloadLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
        g_Log.clear();
        g_Error.clear();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        g_BuildLevel = nullptr;
        g_EachFrame = nullptr;
        WholePlayerTest::TearDown();
    }

    void Run(const std::string& replay, long frames)
    {
        UseReplay(replay);
        Host().SetFrameLimit(frames);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(g_Error, "");
        m_PlayerLog = log.Text();
    }

    // The log as one entry per line.
    static std::string Lines()
    {
        std::string lines = g_Log;
        for (char& c : lines)
            if (c == ' ')
                c = '\n';
        return lines + "\n";
    }

    std::string m_PlayerLog;
};

// ---------------------------------------------------------------- buttons

// A button over the pixels 100..300 x 1000..1100 (points 50..150 x
// 117..167); its own image is the target graphic of the tint.
Button* MakeButton(const char* name, Velmo::GameObject* canvas, float x, float y)
{
    Velmo::GameObject* go = MakeRect(name, canvas, x, y, 200, 100);
    AddScript<Image>(go);
    Button* button = AddScript<Button>(go);
    Listener* listener = ListenerOn(go);
    button->get_onClick()->AddListener(
        Delegate<VelmoEngine::Events::VelmoAction>(listener, nabrix::MethodOf<&Listener::Clicked>::method));
    return button;
}

TEST_F(ControlsFrameLoopTest, AButtonIsClickedByATapAndNotWhenTheFingerLeavesBeforeLifting)
{
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        AddScript<TouchInputModule>(g_System);
        MakeButton("Play", canvas, 100, 1000);
        // A right-hand neighbour the finger slides onto.
        MakeButton("Quit", canvas, 400, 1000);
    };
    // Frame 1 makes the touch module current; it processes from frame 2.
    Run("# a tap on Play\n"
        "3 down 0 100 150\n"
        "3 up 0 100 150\n"
        "# a press on Play that slides onto Quit before lifting\n"
        "5 down 0 100 150\n"
        "6 move 0 250 150\n"
        "7 up 0 250 150\n"
        "# a press that leaves and comes back before lifting still clicks\n"
        "9 down 0 100 150\n"
        "10 move 0 250 150\n"
        "11 move 0 100 150\n"
        "12 up 0 100 150\n",
        14);
    EXPECT_EQ(g_Log, "4:Play.click 12:Play.click") << m_PlayerLog;
}

TEST_F(ControlsFrameLoopTest, AButtonFadesToItsPressedTintOverItsFadeDurationAndBack)
{
    static Button* button;
    static std::vector<float> red;
    red.clear();
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        AddScript<TouchInputModule>(g_System);
        button = MakeButton("Play", canvas, 100, 1000);
        g_EachFrame = [] { red.push_back(button->get_targetGraphic()->get_canvasRenderer()->GetColor().r); };
    };
    // Pressed before frame 4, lifted before frame 12.
    Run("4 down 0 100 150\n"
        "12 up 0 100 150\n",
        16);
    EXPECT_EQ(g_Log, "12:Play.click") << m_PlayerLog;

    // Frames run at 30 Hz; a fade of the default 0.1 s takes three frames
    // and every fade takes its first step when it starts.
    const float highlighted = 245.0f / 255.0f, pressed = 200.0f / 255.0f;
    auto step = [](float from, float to, float t) { return from + (to - from) * t; };
    // The press: the finger enters (fade towards the highlight), the button
    // is selected (the same fade again from there), then pressed.
    const float entered = step(1.0f, highlighted, 1.0f / 3);
    const float selected = step(entered, highlighted, 1.0f / 3);
    // The lift: released over the button (highlighted: it is selected),
    // then the finger leaves the screen (still highlighted).
    const float released = step(pressed, highlighted, 1.0f / 3);
    const std::vector<float> expected = {
        1.0f,
        1.0f,
        1.0f,
        step(selected, pressed, 1.0f / 3),
        step(selected, pressed, 2.0f / 3),
        pressed,
        pressed,
        pressed,
        pressed,
        pressed,
        pressed,
        step(released, highlighted, 1.0f / 3),
        step(released, highlighted, 2.0f / 3),
        highlighted,
        highlighted,
    };
    ASSERT_GE(red.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(red[i], expected[i], 1e-5f) << "frame " << i + 1;
}

// ---------------------------------------------------------------- toggles

// A 100 x 100 pixel toggle with a check mark, listened to.
Toggle* MakeToggle(const char* name, Velmo::GameObject* canvas, float x, float y, ToggleGroup* group)
{
    Velmo::GameObject* go = MakeRect(name, canvas, x, y, 100, 100);
    AddScript<Image>(go);
    Toggle* toggle = AddScript<Toggle>(go);
    Velmo::GameObject* check = MakeStretched("Checkmark", go);
    toggle->graphic = AddScript<Image>(check);
    toggle->set_group(group);
    Listener* listener = ListenerOn(go);
    toggle->onValueChanged->AddListener(Delegate<VelmoEngine::Events::VelmoActionOf<bool>>(
        listener, nabrix::MethodOf<&Listener::Toggled>::method));
    return toggle;
}

TEST_F(ControlsFrameLoopTest, TogglesInAGroupKeepOneOnUnlessTheGroupAllowsSwitchingOff)
{
    static Toggle* first;
    static Toggle* second;
    static float firstCheckAlpha, secondCheckAlpha;
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        AddScript<TouchInputModule>(g_System);
        ToggleGroup* strict = AddScript<ToggleGroup>(MakeUIObject("Strict", canvas));
        ToggleGroup* loose = AddScript<ToggleGroup>(MakeUIObject("Loose", canvas));
        loose->set_allowSwitchOff(true);
        // Points 0..50, 50..100 and 100..150 of the row 100..150.
        first = MakeToggle("T0", canvas, 0, 1034, strict);
        second = MakeToggle("T1", canvas, 100, 1034, strict);
        MakeToggle("T2", canvas, 200, 1034, strict);
        first->set_isOn(true);
        // Points 0..50 and 50..100 of the row 250..300.
        MakeToggle("U0", canvas, 0, 734, loose);
        MakeToggle("U1", canvas, 100, 734, loose);
        g_Log.clear();
        g_EachFrame = []
        {
            firstCheckAlpha = first->graphic->get_canvasRenderer()->GetColor().a;
            secondCheckAlpha = second->graphic->get_canvasRenderer()->GetColor().a;
        };
    };
    Run("# T1 on: T0 goes off first\n"
        "3 down 0 75 125\n3 up 0 75 125\n"
        "# T1 again: the strict group keeps its last toggle on\n"
        "5 down 0 75 125\n5 up 0 75 125\n"
        "# U0 on, then U1 on, then U1 off: the loose group may be all off\n"
        "7 down 0 25 275\n7 up 0 25 275\n"
        "9 down 0 75 275\n9 up 0 75 275\n"
        "11 down 0 75 275\n11 up 0 75 275\n",
        20);
    EXPECT_EQ(Lines(), "4:T0=off\n4:T1=on\n"
                       "6:T1=on\n"
                       "8:U0=on\n"
                       "10:U0=off\n10:U1=on\n"
                       "12:U1=off\n")
        << m_PlayerLog;
    // The check marks faded over their 0.1 s.
    EXPECT_EQ(firstCheckAlpha, 0.0f);
    EXPECT_EQ(secondCheckAlpha, 1.0f);
}

// ---------------------------------------------------------------- sliders

// A slider over [x, x + w) x [y, y + h) pixels with a fill and a handle
// (20 pixels along its axis), listened to.
Slider* MakeSlider(const char* name, Velmo::GameObject* canvas, float x, float y, float w, float h,
                   Slider::Direction direction)
{
    Velmo::GameObject* go = MakeRect(name, canvas, x, y, w, h);
    AddScript<Image>(go);
    Slider* slider = AddScript<Slider>(go);
    const bool horizontal =
        direction == Slider::Direction::LeftToRight || direction == Slider::Direction::RightToLeft;
    Velmo::GameObject* fill = MakeStretched("Fill", MakeStretched("Fill Area", go));
    AddScript<Image>(fill);
    Velmo::GameObject* handle = MakeStretched("Handle", MakeStretched("Handle Slide Area", go),
                                              horizontal ? Vector2f(20, 0) : Vector2f(0, 20));
    AddScript<Image>(handle);
    slider->set_direction(direction);
    slider->set_fillRect(ManagedRect(fill));
    slider->set_handleRect(ManagedRect(handle));
    Listener* listener = ListenerOn(go);
    slider->get_onValueChanged()->AddListener(Delegate<VelmoEngine::Events::VelmoActionOf<float>>(
        listener, nabrix::MethodOf<&Listener::Changed>::method));
    return slider;
}

TEST_F(ControlsFrameLoopTest, SlidersFollowAPressAndADragInEachDirection)
{
    static std::vector<Slider*> sliders;
    static std::vector<float> handleAnchors;
    sliders.clear();
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        AddScript<TouchInputModule>(g_System);
        // Tracks of 400 pixels: 100..500 across (points 50..250) and
        // 100..500 up (points 567..367 from the top).
        sliders.push_back(
            MakeSlider("LeftToRight", canvas, 100, 1100, 400, 40, Slider::Direction::LeftToRight));
        sliders.push_back(
            MakeSlider("RightToLeft", canvas, 100, 1000, 400, 40, Slider::Direction::RightToLeft));
        sliders.push_back(
            MakeSlider("BottomToTop", canvas, 600, 100, 40, 400, Slider::Direction::BottomToTop));
        sliders.push_back(
            MakeSlider("TopToBottom", canvas, 680, 100, 40, 400, Slider::Direction::TopToBottom));
        g_EachFrame = []
        {
            handleAnchors.clear();
            for (size_t i = 0; i < sliders.size(); ++i)
            {
                const Vector2 anchor = sliders[i]->get_handleRect()->get_anchorMin();
                handleAnchors.push_back(i < 2 ? anchor.x : anchor.y);
            }
        };
    };
    // Each finger presses a quarter along the track (away from the handle,
    // which starts at the value 1) and drags to three quarters.
    Run("3 down 0 100 107\n3 down 1 100 157\n3 down 2 310 567\n3 down 3 350 567\n"
        "5 move 0 200 107\n5 move 1 200 157\n5 move 2 310 467\n5 move 3 350 467\n"
        "7 up 0 200 107\n7 up 1 200 157\n7 up 2 310 467\n7 up 3 350 467\n",
        9);
    EXPECT_EQ(Lines(), "3:LeftToRight=0.25\n3:RightToLeft=0.75\n3:BottomToTop=0.25\n3:TopToBottom=0.75\n"
                       "5:LeftToRight=0.75\n5:RightToLeft=0.25\n5:BottomToTop=0.75\n5:TopToBottom=0.25\n")
        << m_PlayerLog;
    // The handles sit at the values: anchors along the axis at the
    // normalized value, or one minus it when the slider runs backwards, so
    // all four end three quarters along from their start.
    ASSERT_EQ(handleAnchors.size(), 4u);
    for (size_t i = 0; i < handleAnchors.size(); ++i)
        EXPECT_NEAR(handleAnchors[i], 0.75f, 1e-6f) << Name(sliders[i]);
}

// ---------------------------------------------------------------- scrollbars

TEST_F(ControlsFrameLoopTest, AHeldPressOnAScrollbarTrackPagesOncePerFrameAndTheHandleDrags)
{
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        AddScript<TouchInputModule>(g_System);
        // A bottom-to-top bar over the pixels 100..140 x 100..500 (points
        // 50..70 x 567..617 from the top); the handle covers a fifth at the top.
        Velmo::GameObject* go = MakeRect("Bar", canvas, 100, 100, 40, 400);
        AddScript<Image>(go);
        Scrollbar* bar = AddScript<Scrollbar>(go);
        Velmo::GameObject* handle = MakeStretched("Handle", MakeStretched("Sliding Area", go));
        AddScript<Image>(handle);
        bar->set_direction(Scrollbar::Direction::BottomToTop);
        bar->set_handleRect(ManagedRect(handle));
        Listener* listener = ListenerOn(go);
        bar->get_onValueChanged()->AddListener(Delegate<VelmoEngine::Events::VelmoActionOf<float>>(
            listener, nabrix::MethodOf<&Listener::Changed>::method));
    };
    // A press 50 pixels above the bottom (points y 592), held for frames;
    // then a press on the handle (now at the bottom: 0..80 pixels), 40
    // pixels up, a drag that begins 10 pixels higher, still on the handle,
    // and goes on 160 pixels up.
    Run("3 down 0 60 592\n"
        "10 up 0 60 592\n"
        "12 down 0 60 597\n"
        "13 move 0 60 592\n"
        "14 move 0 60 512\n"
        "15 up 0 60 512\n",
        17);
    // The first page comes with the press and the next at the end of the
    // same frame, then one per frame until the handle covers the finger.
    // The drag keeps where the handle was taken: its first step puts the
    // handle where it is (the paging left a rounding error above 0, so that
    // is still reported), then it moves by the finger's 160 pixels out of
    // the 320 the handle can travel.
    EXPECT_EQ(Lines(), "3:Bar=0.80\n3:Bar=0.60\n4:Bar=0.40\n5:Bar=0.20\n6:Bar=0.00\n"
                       "13:Bar=0.00\n14:Bar=0.50\n")
        << m_PlayerLog;
}

// ---------------------------------------------------------------- scroll views

// A 200 x 300 pixel view at (x, 500) over a 200 x 900 content that starts
// at the view's bottom edge, so it can move down 600 pixels and not up.
ScrollRect* MakeScrollView(const char* name, Velmo::GameObject* canvas, float x,
                           ScrollRect::MovementType movementType)
{
    Velmo::GameObject* go = MakeRect(name, canvas, x, 500, 200, 300);
    AddScript<Image>(go);
    ScrollRect* view = AddScript<ScrollRect>(go);
    Velmo::GameObject* content = MakeRect("Content", go, 0, 0, 200, 900);
    view->set_content(ManagedRect(content));
    view->set_horizontal(false);
    view->set_movementType(movementType);
    return view;
}

TEST_F(ControlsFrameLoopTest, ScrollViewsFollowADragPastTheirEdgeByMovementTypeAndCoastAfterIt)
{
    static std::vector<ScrollRect*> views;
    static std::vector<std::vector<float>> heights;
    views.clear();
    heights.assign(4, {});
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        AddScript<TouchInputModule>(g_System);
        views.push_back(MakeScrollView("Elastic", canvas, 0, ScrollRect::MovementType::Elastic));
        views.push_back(MakeScrollView("Clamped", canvas, 250, ScrollRect::MovementType::Clamped));
        views.push_back(MakeScrollView("Unrestricted", canvas, 500, ScrollRect::MovementType::Unrestricted));
        g_EachFrame = []
        {
            for (size_t i = 0; i < views.size(); ++i)
                heights[i].push_back(views[i]->get_content()->get_anchoredPosition().y);
        };
    };
    // Three fingers, one per view, drag up by 10 pixels (where the drag
    // begins), then by 60 and 110, and lift at once.
    Run("3 down 0 50 342\n3 down 1 175 342\n3 down 2 300 342\n"
        "4 move 0 50 337\n4 move 1 175 337\n4 move 2 300 337\n"
        "5 move 0 50 312\n5 move 1 175 312\n5 move 2 300 312\n"
        "6 move 0 50 287\n6 move 1 175 287\n6 move 2 300 287\n"
        "7 up 0 50 287\n7 up 1 175 287\n7 up 2 300 287\n",
        150);
    const std::vector<float>& elastic = heights[0];
    const std::vector<float>& clamped = heights[1];
    const std::vector<float>& free = heights[2];
    ASSERT_GE(free.size(), 50u);
    // Frame 6 (index 5): the content was pulled 100 pixels up, past its
    // bottom edge.
    EXPECT_FLOAT_EQ(free[5], 100.0f);
    EXPECT_EQ(clamped[5], 0.0f);
    EXPECT_NEAR(elastic[5], 300.0f * (1.0f - 1.0f / (100.0f * 0.55f / 300.0f + 1.0f)), 1e-3f);
    // The lift reaches the views in frame 8 (index 7); until then the
    // contents are held where the fingers put them. After it the clamped
    // content has never passed the edge, the elastic one springs back
    // towards it without overshooting, the free one coasts on, slowing
    // down, and comes to rest.
    EXPECT_EQ(elastic[6], elastic[5]);
    EXPECT_EQ(free[6], free[5]);
    for (size_t i = 0; i < clamped.size(); ++i)
        EXPECT_LE(clamped[i], 0.0f) << "frame " << i + 1;
    for (size_t i = 7; i < elastic.size(); ++i)
    {
        EXPECT_LE(elastic[i], elastic[i - 1]) << "frame " << i + 1;
        EXPECT_GE(elastic[i], 0.0f) << "frame " << i + 1;
    }
    EXPECT_LT(elastic[7], elastic[6]);
    EXPECT_LT(elastic.back(), 0.5f);
    for (size_t i = 8; i < free.size(); ++i)
        EXPECT_LE(free[i] - free[i - 1], free[i - 1] - free[i - 2]) << "frame " << i + 1;
    EXPECT_GT(free[7], free[6]);
    EXPECT_EQ(free.back(), free[free.size() - 2]);
}

// ---------------------------------------------------------------- navigation

TEST_F(ControlsFrameLoopTest, MovesNavigateBetweenSelectablesAutomaticallyAndByExplicitLinks)
{
    static EventSystem* system;
    static VelmoEngine::GameObject* lastSelected;
    lastSelected = nullptr;
    g_BuildLevel = [](Velmo::GameObject* canvas)
    {
        system = g_EventSystem;
        StandaloneInputModule* module = AddScript<StandaloneInputModule>(g_System);
        module->set_allowActivationOnMobileDevice(true);
        // A move in every frame the stick is held: one frame, one move.
        module->set_inputActionsPerSecond(1000.0f);
        Button* a = MakeButton("A", canvas, 100, 1000);
        MakeButton("B", canvas, 400, 1000);
        Button* c = MakeButton("C", canvas, 100, 700);
        // C's right goes back up to A, which no automatic search would pick.
        Navigation explicitLinks = Navigation::get_defaultNavigation();
        explicitLinks.set_mode(Navigation::Mode::Explicit);
        explicitLinks.set_selectOnRight(a);
        c->set_navigation(explicitLinks);
        system->set_firstSelectedGameObject(a->get_gameObject());
        g_EachFrame = []
        {
            VelmoEngine::GameObject* selected = system->get_currentSelectedGameObject();
            if (selected != lastSelected)
                Note(selected != nullptr ? ScriptingStringToUtf8(selected->get_name()) : "none");
            lastSelected = selected;
        };
    };
    // Axis 0 is "Horizontal", axis 1 "Vertical" (inverted: +1 is down).
    Run("# right: A to B\n"
        "4 axis 1 0 1\n5 axis 1 0 0\n"
        "# down: B to C (down and to the left)\n"
        "8 axis 1 1 1\n9 axis 1 1 0\n"
        "# right: C's explicit link back to A\n"
        "12 axis 1 0 1\n13 axis 1 0 0\n"
        "# left from A: nothing there\n"
        "16 axis 1 0 -1\n17 axis 1 0 0\n"
        "# submit (joystick button 0) clicks the selected button\n"
        "19 button 1 0 down\n20 button 1 0 up\n",
        22);
    EXPECT_EQ(g_Log, "1:A 4:B 8:C 12:A 19:A.click") << m_PlayerLog;
}
} // namespace
} // namespace ControlsFrameLoopTests
