// The UI's event system end to end: the player started headless as its main
// starts it, with "-replay" naming a file of recorded touches and joystick
// buttons and axes; a first level holds an EventSystem with its input module
// and handler scripts under screen boxes that a stand-in raycaster hits (the
// UI's graphics come with the canvas). Each handler writes what it receives,
// with the frame number, into one log.
#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventTrigger.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <functional>
#include <string>

namespace UIEventSystemFrameLoopTests
{

namespace UIEventGame
{
using namespace VelmoEngine::EventSystems;

std::string g_Log;

void Note(VelmoEngine::Component* self, const std::string& event)
{
    if (!g_Log.empty())
        g_Log += " ";
    g_Log += std::to_string(VelmoEngine::Time::get_frameCount()) + ":" +
             ScriptingStringToUtf8(self->get_gameObject()->get_name()) + "." + event;
}

// Takes every pointer and navigation event.
struct Handler : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Handler);
    // Where a move to the right takes the selection.
    nabrix::Ref<VelmoEngine::GameObject> rightNeighbour;

    void OnPointerEnter(PointerEventData*) { Note(this, "enter"); }
    void OnPointerExit(PointerEventData*) { Note(this, "exit"); }
    void OnPointerDown(PointerEventData* e) { Note(this, "down" + std::to_string(e->pointerId)); }
    void OnPointerUp(PointerEventData*) { Note(this, "up"); }
    void OnPointerClick(PointerEventData* e) { Note(this, "click" + std::to_string(e->clickCount)); }
    void OnInitializePotentialDrag(PointerEventData*) { Note(this, "potentialDrag"); }
    void OnBeginDrag(PointerEventData*) { Note(this, "beginDrag"); }
    void OnDrag(PointerEventData*) { Note(this, "drag"); }
    void OnEndDrag(PointerEventData*) { Note(this, "endDrag"); }
    void OnDrop(PointerEventData*) { Note(this, "drop"); }
    void OnSelect(BaseEventData*) { Note(this, "select"); }
    void OnDeselect(BaseEventData*) { Note(this, "deselect"); }
    void OnMove(AxisEventData* e)
    {
        Note(this, e->moveDir == MoveDirection::Right ? "moveRight" : "move");
        if (e->moveDir == MoveDirection::Right && rightNeighbour != nullptr)
            e->set_selectedObject(rightNeighbour);
    }
    void OnSubmit(BaseEventData*) { Note(this, "submit"); }
    void OnCancel(BaseEventData*) { Note(this, "cancel"); }
};

// A pressable control without drag handling (a button inside a scroll view).
struct Pressable : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Pressable);
    void OnPointerDown(PointerEventData*) { Note(this, "down"); }
    void OnPointerUp(PointerEventData*) { Note(this, "up"); }
    void OnPointerClick(PointerEventData*) { Note(this, "click"); }
};

// A screen box [x0, x1) x [y0, y1) in pixels at a drawing depth.
struct HitBox : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(HitBox);
    float x0, y0, x1, y1;
    int32_t depth;
};

// Stands in for the graphic raycaster: hits the hit boxes under the pointer.
struct BoxRaycaster : BaseRaycaster
{
    NABRIX_CLASS_BODY(BoxRaycaster);
    VelmoEngine::Camera* get_eventCamera() { return nullptr; }
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList)
    {
        auto boxes = VelmoEngine::Object::FindObjectsOfType(VelmoEngine::TypeOf<HitBox>());
        for (int32_t i = 0; i < boxes->Length(); ++i)
        {
            auto* box = static_cast<HitBox*>(boxes->Items()[i]);
            const VelmoEngine::Vector2 p = eventData->position;
            if (p.x < box->x0 || p.x >= box->x1 || p.y < box->y0 || p.y >= box->y1)
                continue;
            RaycastResult hit{};
            hit.m_GameObject = box->get_gameObject();
            hit.module = this;
            hit.index = (float)resultAppendList->get_Count();
            hit.depth = box->depth;
            resultAppendList->Add(hit);
        }
    }
};

// A listener for event-trigger entries.
struct TriggerListener : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TriggerListener);
    void Clicked(BaseEventData*) { Note(this, "triggerClick"); }
};
} // namespace UIEventGame

using namespace UIEventGame;

#define UI_EVENT_GAME_HANDLER_INTERFACES(b)                                                                  \
    b.Implements<IPointerEnterHandler>();                                                                    \
    b.Implements<IPointerExitHandler>();                                                                     \
    b.Implements<IPointerDownHandler>();                                                                     \
    b.Implements<IPointerUpHandler>();                                                                       \
    b.Implements<IPointerClickHandler>();                                                                    \
    b.Implements<IInitializePotentialDragHandler>();                                                         \
    b.Implements<IBeginDragHandler>();                                                                       \
    b.Implements<IDragHandler>();                                                                            \
    b.Implements<IEndDragHandler>();                                                                         \
    b.Implements<IDropHandler>();                                                                            \
    b.Implements<ISelectHandler>();                                                                          \
    b.Implements<IDeselectHandler>();                                                                        \
    b.Implements<IMoveHandler>();                                                                            \
    b.Implements<ISubmitHandler>();                                                                          \
    b.Implements<ICancelHandler>();

NABRIX_DEFINE_CLASS(Handler, VelmoEngine::ScriptBehaviour, "UIEventGame", "", "Handler")
{
    UI_EVENT_GAME_HANDLER_INTERFACES(b)
    b.Field<&Handler::rightNeighbour>("rightNeighbour");
    b.Method<&Handler::OnPointerEnter>("OnPointerEnter");
    b.Method<&Handler::OnPointerExit>("OnPointerExit");
    b.Method<&Handler::OnPointerDown>("OnPointerDown");
    b.Method<&Handler::OnPointerUp>("OnPointerUp");
    b.Method<&Handler::OnPointerClick>("OnPointerClick");
    b.Method<&Handler::OnInitializePotentialDrag>("OnInitializePotentialDrag");
    b.Method<&Handler::OnBeginDrag>("OnBeginDrag");
    b.Method<&Handler::OnDrag>("OnDrag");
    b.Method<&Handler::OnEndDrag>("OnEndDrag");
    b.Method<&Handler::OnDrop>("OnDrop");
    b.Method<&Handler::OnSelect>("OnSelect");
    b.Method<&Handler::OnDeselect>("OnDeselect");
    b.Method<&Handler::OnMove>("OnMove");
    b.Method<&Handler::OnSubmit>("OnSubmit");
    b.Method<&Handler::OnCancel>("OnCancel");
}

NABRIX_DEFINE_CLASS(Pressable, VelmoEngine::ScriptBehaviour, "UIEventGame", "", "Pressable")
{
    b.Implements<IPointerDownHandler>();
    b.Implements<IPointerUpHandler>();
    b.Implements<IPointerClickHandler>();
    b.Method<&Pressable::OnPointerDown>("OnPointerDown");
    b.Method<&Pressable::OnPointerUp>("OnPointerUp");
    b.Method<&Pressable::OnPointerClick>("OnPointerClick");
}

NABRIX_DEFINE_CLASS(HitBox, VelmoEngine::ScriptBehaviour, "UIEventGame", "", "HitBox")
{
    b.Field<&HitBox::x0>("x0");
    b.Field<&HitBox::y0>("y0");
    b.Field<&HitBox::x1>("x1");
    b.Field<&HitBox::y1>("y1");
    b.Field<&HitBox::depth>("depth");
}

NABRIX_DEFINE_CLASS(BoxRaycaster, BaseRaycaster, "UIEventGame", "", "BoxRaycaster")
{
    b.Override<&BoxRaycaster::Raycast>("Raycast");
    b.Override<&BoxRaycaster::get_eventCamera>("get_eventCamera");
}

NABRIX_DEFINE_CLASS(TriggerListener, VelmoEngine::ScriptBehaviour, "UIEventGame", "", "TriggerListener")
{
    b.Method<&TriggerListener::Clicked>("Clicked");
}

namespace
{
// Builds the level's objects.
std::function<void()> g_BuildLevel;

VelmoEngine::GameObject* MakeObject(const char* name, VelmoEngine::GameObject* parent = nullptr)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    auto* managed = static_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(go));
    if (parent != nullptr)
        managed->get_transform()->set_parent(parent->get_transform());
    return managed;
}

template <class T> T* AddScript(VelmoEngine::GameObject* go)
{
    std::string error;
    Velmo::Component* component =
        AddComponent(*static_cast<Velmo::GameObject*>(go->m_VelmoRuntimeReferenceData.cachedPtr),
                     kClassIDScriptBehaviour, T::StaticClass(), &error);
    EXPECT_EQ(error, "");
    return static_cast<T*>(static_cast<::ScriptBehaviour*>(component)->GetInstance());
}

// A box in the replay's points (origin top left of the 375 x 667 screen),
// turned into pixels with the origin at the bottom left.
void AddBox(VelmoEngine::GameObject* go, float left, float top, float right, float bottom, int32_t depth)
{
    HitBox* box = AddScript<HitBox>(go);
    box->x0 = left * 2;
    box->x1 = right * 2;
    box->y0 = 1334 - bottom * 2;
    box->y1 = 1334 - top * 2;
    box->depth = depth;
}

void LoadLevel()
{
    AddScript<BoxRaycaster>(MakeObject("Canvas"));
    g_BuildLevel();
}

class UIEventSystemFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Log.clear();
    }

    void TearDown() override
    {
        g_BuildLevel = nullptr;
        WholePlayerTest::TearDown();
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
};

// The scene of the touch tests:
//   Scroll (Handler, 0..375 x 367..667 points, depth 1)
//     Item (Pressable, 0..100 x 567..667, depth 2)
//   A (Handler, 200..300 x 100..200), B (Handler, 50..150 x 100..200)
void BuildTouchScene()
{
    VelmoEngine::GameObject* system = MakeObject("EventSystem");
    AddScript<EventSystem>(system);
    AddScript<TouchInputModule>(system);
    VelmoEngine::GameObject* scroll = MakeObject("Scroll");
    AddScript<Handler>(scroll);
    AddBox(scroll, 0, 367, 375, 667, 1);
    VelmoEngine::GameObject* item = MakeObject("Item", scroll);
    AddScript<Pressable>(item);
    AddBox(item, 0, 567, 100, 667, 2);
    VelmoEngine::GameObject* a = MakeObject("A");
    AddScript<Handler>(a);
    AddBox(a, 200, 100, 300, 200, 1);
    VelmoEngine::GameObject* b = MakeObject("B");
    AddScript<Handler>(b);
    AddBox(b, 50, 100, 150, 200, 1);
}

TEST_F(UIEventSystemFrameLoopTest, TouchesPressClickDragAndDropOnTheRightHandlersWithSeveralFingers)
{
    g_BuildLevel = &BuildTouchScene;
    // Frame 1 makes the touch module current; it processes from frame 2.
    UseReplay("# a tap on A within one frame\n"
              "3 down 0 250 150\n"
              "3 up 0 250 150\n"
              "# finger 1 presses the item inside the scroll view and drags it\n"
              "5 down 1 50 617\n"
              "6 move 1 52 617\n"
              "7 move 1 54 617\n"
              "# finger 2 taps B while finger 1 is down\n"
              "7 down 2 100 150\n"
              "8 up 2 100 150\n"
              "# finger 1 goes on over B and lifts there\n"
              "9 move 1 100 150\n"
              "10 up 1 100 150\n");
    Host().SetFrameLimit(12);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::string expected =
        // A touch enters before its press; one frame holds the whole tap.
        "3:A.enter\n3:A.down0\n3:A.potentialDrag\n4:A.up\n4:A.click1\n4:A.exit\n"
        // The item takes the press; the scroll view is entered and may be dragged.
        "5:Scroll.enter\n5:Item.down\n5:Scroll.potentialDrag\n"
        // 4 pixels are below the drag threshold of 5; 8 pixels begin the drag,
        // which cancels the item's press.
        "7:Scroll.beginDrag\n7:Item.up\n7:Scroll.drag\n"
        // A second finger at the same time.
        "7:B.enter\n7:B.down1\n7:B.potentialDrag\n8:B.up\n8:B.click1\n8:B.exit\n"
        // Finger 1 moves over B: the scroll view is left, B entered, the drag goes on.
        "9:Scroll.exit\n9:B.enter\n9:Scroll.drag\n"
        // Lifted over B: no click, B gets the drop, the drag ends, B is left.
        "10:B.drop\n10:Scroll.endDrag\n10:B.exit\n";
    EXPECT_EQ(Lines(), expected) << log.Text();
}

// The scene of the navigation test: the standalone module (allowed on this
// device) with A selected first; a move to the right selects B. The mouse
// comes from the touches.
void BuildNavigationScene()
{
    VelmoEngine::GameObject* system = MakeObject("EventSystem");
    EventSystem* eventSystem = AddScript<EventSystem>(system);
    AddScript<StandaloneInputModule>(system)->set_allowActivationOnMobileDevice(true);
    VelmoEngine::GameObject* a = MakeObject("A");
    Handler* handlerA = AddScript<Handler>(a);
    AddBox(a, 200, 100, 300, 200, 1);
    VelmoEngine::GameObject* b = MakeObject("B");
    AddScript<Handler>(b);
    AddBox(b, 50, 100, 150, 200, 1);
    handlerA->rightNeighbour = b;
    eventSystem->set_firstSelectedGameObject(a);

    // An event trigger with a click entry on its own object.
    VelmoEngine::GameObject* t = MakeObject("T");
    AddBox(t, 0, 300, 100, 400, 1);
    EventTrigger* trigger = AddScript<EventTrigger>(t);
    TriggerListener* listener = AddScript<TriggerListener>(t);
    trigger->delegates = nabrix::New<System::Collections::Generic::List<EventTrigger::Entry*>>();
    EventTrigger::Entry* entry = nabrix::New<EventTrigger::Entry>();
    using Action = VelmoEngine::Events::VelmoActionOf<BaseEventData*>;
    entry->callback->AddListener(static_cast<Action*>(nabrix::DelegateCreate(
        Action::StaticClass(), listener, nabrix::MethodOf<&TriggerListener::Clicked>::method)));
    trigger->delegates->Add(entry);
}

TEST_F(UIEventSystemFrameLoopTest, NavigationSubmitMoveSelectionAndTriggersThroughTheStandaloneModule)
{
    // The move repeats by the player's real clock: frames that draw nothing
    // pass too quickly for it within the frames the stick is held.
    Host().SetDrawOnlyKeptFrames(false);
    g_BuildLevel = &BuildNavigationScene;
    // Joystick button 0 (a gamepad's pause button, held for the frame of the
    // press) is "Submit", axis 0 "Horizontal". A gamepad has no button 1, so
    // "Cancel" cannot come from one. The controller is plugged in a frame
    // before its first pause press: a new controller gets its paused handler
    // when the engine first polls it.
    UseReplay("1 axis 1 0 0\n"
              "2 button 1 0 down\n"
              "3 button 1 0 up\n"
              "4 button 1 0 down\n"
              "5 button 1 0 up\n"
              "# the stick held to the right\n"
              "6 axis 1 0 1\n"
              "120 axis 1 0 0\n"
              "# a tap on A clears the selection (B was selected)\n"
              "124 down 0 250 150\n"
              "124 up 0 250 150\n"
              "# a tap on the trigger\n"
              "127 down 0 50 350\n"
              "127 up 0 50 350\n");
    Host().SetFrameLimit(130);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::string expected =
        // The module is the first supported one: it becomes current in the
        // first frame, selecting the first selected object.
        "1:A.select\n"
        "2:A.submit\n"
        "4:A.submit\n"
        // A move to the right (in the first frame that the repeat time of the
        // player's real clock allows): A's handler selects B.
        "*:A.moveRight\n*:A.deselect\n*:B.select\n"
        // A press on A deselects B; the mouse enters A after its press.
        "124:B.deselect\n124:A.down-1\n124:A.potentialDrag\n124:A.enter\n125:A.up\n125:A.click1\n"
        "127:A.exit\n128:T.triggerClick\n";
    // The moves repeat with the clock while the stick is held: one to A, then
    // to the newly selected B, all while the stick is held.
    std::string lines = Lines(), kept;
    int moveFrame = -1;
    for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
    {
        std::string line = lines.substr(at, end - at);
        const size_t colon = line.find(':');
        const int frame = std::stoi(line.substr(0, colon));
        const std::string event = line.substr(colon + 1);
        if (event == "A.moveRight")
            moveFrame = frame;
        if (event == "A.moveRight" || (frame == moveFrame && (event == "A.deselect" || event == "B.select")))
            line = "*:" + event;
        if (event == "B.moveRight")
        {
            EXPECT_GE(frame, moveFrame);
            EXPECT_LT(frame, 120);
            continue;
        }
        kept += line + "\n";
    }
    EXPECT_GE(moveFrame, 6);
    EXPECT_LT(moveFrame, 120);
    EXPECT_EQ(kept, expected) << log.Text();
}
} // namespace
} // namespace UIEventSystemFrameLoopTests
