// The event system's centre without input: delivery of events to handler
// components and up the hierarchy, the selection, the choice of the input
// module, the order of ray-cast hits, and the pointer helpers of the modules.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventTrigger.h"
#include "Managed/VelmoEngine.UI/EventSystem/ExecuteEvents.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Managed/VelmoEngine.UI/EventSystemTestScripts.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace EventSystemTestsFile
{

using namespace VelmoEngine::EventSystems;
using EventSystemTests::BoxRaycaster;
using EventSystemTests::ClickOnly;
using EventSystemTests::g_Log;
using EventSystemTests::HitBox;
using EventSystemTests::Recorder;
using ManagedGameObject = VelmoEngine::GameObject;

namespace
{
class EventSystemTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        g_Log.clear();
    }

    // A game object (under parent when given) and its managed face.
    ManagedGameObject* Make(const char* name, ManagedGameObject* parent = nullptr)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        auto* managed = static_cast<ManagedGameObject*>(GetOrCreateScriptingWrapper(go));
        if (parent != nullptr)
            managed->get_transform()->set_parent(parent->get_transform());
        return managed;
    }
    Velmo::GameObject& Native(ManagedGameObject* go)
    {
        return *static_cast<Velmo::GameObject*>(go->m_VelmoRuntimeReferenceData.cachedPtr);
    }
    template <class T> T* Add(ManagedGameObject* go) { return AddScript<T>(Native(go)); }

    PointerEventData* Pointer(EventSystem* system = nullptr) { return nabrix::New<PointerEventData>(system); }
};

TEST_F(EventSystemTest, ExecuteCallsTheEnabledHandlersOfOneObjectInComponentOrder)
{
    ManagedGameObject* button = Make("Button");
    Add<Recorder>(button);
    Add<Recorder>(button)->set_enabled(false);
    Add<ClickOnly>(button);
    EXPECT_TRUE(ExecuteEvents::Execute(button, Pointer(), ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(g_Log, "Button.click0 Button.onlyClick");

    g_Log.clear();
    EXPECT_TRUE(ExecuteEvents::Execute(button, Pointer(), ExecuteEvents::get_dropHandler()));
    EXPECT_EQ(g_Log, "Button.drop");

    // Inactive objects and null take nothing.
    g_Log.clear();
    button->SetActive(false);
    EXPECT_FALSE(ExecuteEvents::Execute(button, Pointer(), ExecuteEvents::get_pointerClickHandler()));
    EXPECT_FALSE(ExecuteEvents::Execute(nullptr, Pointer(), ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(button), nullptr);
    EXPECT_EQ(g_Log, "");
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheNextOneStillRuns)
{
    ManagedGameObject* button = Make("Button");
    Add<Recorder>(button)->throwOnClick = true;
    Add<ClickOnly>(button);
    LogCapture log;
    EXPECT_TRUE(ExecuteEvents::Execute(button, Pointer(), ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(g_Log, "Button.click0 Button.onlyClick");
    EXPECT_TRUE(log.Contains("InvalidOperationException: click failed")) << log.Text();
}

TEST_F(EventSystemTest, WrongEventDataIsLoggedPerHandlerAndCallsNone)
{
    ManagedGameObject* button = Make("Button");
    Add<Recorder>(button);
    Add<ClickOnly>(button);
    LogCapture log;
    auto* axis = nabrix::New<AxisEventData>(nullptr);
    EXPECT_TRUE(ExecuteEvents::Execute(button, axis, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(g_Log, "");
    const std::string message =
        "Invalid type: VelmoEngine.EventSystems.AxisEventData passed to event expecting "
        "VelmoEngine.EventSystems.PointerEventData";
    size_t count = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        count += entry.text.find(message) != std::string::npos;
    EXPECT_EQ(count, 2u) << log.Text();

    // A null record is a null reference; a null function too.
    log.Clear();
    EXPECT_TRUE(ExecuteEvents::Execute(button, nullptr, ExecuteEvents::get_pointerClickHandler()));
    EXPECT_TRUE(ExecuteEvents::Execute<IPointerClickHandler>(button, Pointer(), nullptr));
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    EXPECT_EQ(g_Log, "");
}

TEST_F(EventSystemTest, HierarchyDeliveryStopsAtTheFirstObjectWithHandlers)
{
    ManagedGameObject* top = Make("Top");
    ManagedGameObject* panel = Make("Panel", top);
    ManagedGameObject* label = Make("Label", panel);
    Add<Recorder>(top);
    Add<Recorder>(panel);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(label, Pointer(), ExecuteEvents::get_pointerDownHandler()),
              panel);
    EXPECT_EQ(g_Log, "Panel.down");
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(nullptr, Pointer(), ExecuteEvents::get_pointerDownHandler()),
              nullptr);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IScrollHandler>(panel), panel);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IScrollHandler>(label), panel);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IScrollHandler>(nullptr), nullptr);

    // An inactive panel hides itself and the label: the search goes on above it.
    panel->SetActive(false);
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IScrollHandler>(label), top);
    EXPECT_FALSE(ExecuteEvents::CanHandleEvent<IScrollHandler>(panel));
    EXPECT_EQ(g_Log, "Panel.down");
}

TEST_F(EventSystemTest, AnEventTriggerTakesEveryEventAndInvokesItsEntriesInOrder)
{
    ManagedGameObject* parent = Make("Parent");
    ManagedGameObject* child = Make("Child", parent);
    Add<Recorder>(parent);
    EventTrigger* trigger = Add<EventTrigger>(child);

    // Without a list it takes every event and does nothing with it.
    EXPECT_EQ(trigger->delegates.Get(), nullptr);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(child, Pointer(), ExecuteEvents::get_pointerDownHandler()),
              child);
    EXPECT_EQ(g_Log, "");

    // Entries made at run time react to clicks; two of one kind both run.
    trigger->delegates = nabrix::New<System::Collections::Generic::List<EventTrigger::Entry*>>();
    for (int i = 0; i < 3; ++i)
        trigger->delegates->Add(nabrix::New<EventTrigger::Entry>());
    trigger->delegates->get_Item(1)->eventID = EventTriggerType::Submit;
    Recorder* a = Add<Recorder>(Make("A"));
    Recorder* b = Add<Recorder>(Make("B"));
    auto listen = [](EventTrigger::Entry* entry, Recorder* target, const nabrix::Method* method)
    {
        using Action = VelmoEngine::Events::VelmoActionOf<BaseEventData*>;
        entry->callback->AddListener(
            static_cast<Action*>(nabrix::DelegateCreate(Action::StaticClass(), target, method)));
    };
    listen(trigger->delegates->get_Item(0), a, nabrix::MethodOf<&Recorder::OnSubmit>::method);
    listen(trigger->delegates->get_Item(1), a, nabrix::MethodOf<&Recorder::OnCancel>::method);
    listen(trigger->delegates->get_Item(2), b, nabrix::MethodOf<&Recorder::OnSubmit>::method);
    EXPECT_TRUE(ExecuteEvents::Execute(child, Pointer(), ExecuteEvents::get_pointerClickHandler()));
    EXPECT_EQ(g_Log, "A.submit B.submit");
    g_Log.clear();
    EXPECT_TRUE(ExecuteEvents::Execute(child, Pointer(), ExecuteEvents::get_submitHandler()));
    EXPECT_EQ(g_Log, "A.cancel");
}

TEST_F(EventSystemTest, SelectionSendsDeselectThenSelectAndRefusesReentry)
{
    ManagedGameObject* holder = Make("EventSystem");
    EventSystem* system = Add<EventSystem>(holder);
    ManagedGameObject* a = Make("A");
    ManagedGameObject* b = Make("B");
    Recorder* recorderB = Add<Recorder>(b);
    Add<Recorder>(a);

    system->SetSelectedGameObject(a);
    system->SetSelectedGameObject(b);
    EXPECT_EQ(g_Log, "A.select A.deselect B.select");
    EXPECT_EQ(system->get_currentSelectedGameObject(), b);
    EXPECT_EQ(system->get_lastSelectedGameObject(), a);

    g_Log.clear();
    system->SetSelectedGameObject(b);
    EXPECT_EQ(g_Log, "");
    EXPECT_EQ(system->get_lastSelectedGameObject(), a);

    // A select handler that selects again is refused with an error.
    system->SetSelectedGameObject(nullptr);
    recorderB->reselectOnSelect = a;
    LogCapture log;
    system->SetSelectedGameObject(b);
    EXPECT_TRUE(
        log.Contains("Attempting to select A (VelmoEngine.GameObject)while already selecting an object."))
        << log.Text();
    EXPECT_EQ(system->get_currentSelectedGameObject(), b);
    EXPECT_FALSE(system->get_alreadySelecting());
}

TEST_F(EventSystemTest, OnlyTheFirstEnabledSystemIsCurrent)
{
    EventSystem* first = Add<EventSystem>(Make("First"));
    EventSystem* second = Add<EventSystem>(Make("Second"));
    EXPECT_EQ(EventSystem::get_current(), first);
    first->set_enabled(false);
    EXPECT_EQ(EventSystem::get_current(), nullptr);
    second->set_enabled(false);
    second->set_enabled(true);
    EXPECT_EQ(EventSystem::get_current(), second);
    EXPECT_FALSE(second->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, HitsAreOrderedByRaycasterPriorityThenDepthThenIndex)
{
    ManagedGameObject* holder = Make("EventSystem");
    EventSystem* system = Add<EventSystem>(holder);
    BoxRaycaster* low = Add<BoxRaycaster>(Make("LowCanvas"));
    BoxRaycaster* high = Add<BoxRaycaster>(Make("HighCanvas"));
    high->sortOrder = 1;
    struct Box
    {
        const char* name;
        int32_t depth;
    };
    for (Box box : {Box{"Back", 1}, Box{"Front", 3}, Box{"Middle", 2}})
    {
        HitBox* hit = Add<HitBox>(Make(box.name));
        hit->x0 = 0;
        hit->y0 = 0;
        hit->x1 = 100;
        hit->y1 = 100;
        hit->depth = box.depth;
    }
    auto* results = nabrix::New<EventSystem::ResultList>();
    PointerEventData* pointer = Pointer(system);
    pointer->position = VelmoEngine::Vector2{10, 10};
    system->RaycastAll(pointer, results);
    // Each raycaster sees all three boxes; the higher sort order goes first,
    // then depth descending.
    ASSERT_EQ(results->get_Count(), 6);
    std::string order;
    for (int32_t i = 0; i < results->get_Count(); ++i)
    {
        RaycastResult r = results->get_Item(i);
        order += ScriptingStringToUtf8(r.m_GameObject->get_name()) + "@" +
                 (r.module.Get() == high ? "high" : "low") + " ";
    }
    EXPECT_EQ(order, "Front@high Middle@high Back@high Front@low Middle@low Back@low ");

    // Equal priorities: render order, then the keys of the hits.
    high->sortOrder = 0;
    low->renderOrder = 5;
    system->RaycastAll(pointer, results);
    EXPECT_EQ(results->get_Item(0).module.Get(), low);

    // A disabled raycaster leaves the registry.
    low->set_enabled(false);
    high->set_enabled(false);
    system->RaycastAll(pointer, results);
    EXPECT_EQ(results->get_Count(), 0);

    RaycastResult kept{};
    kept.sortingLayer = 3;
    kept.sortingOrder = 7;
    kept.depth = 2;
    kept.distance = 1;
    kept.Clear();
    EXPECT_EQ(kept.sortingLayer, 3);
    EXPECT_EQ(kept.sortingOrder, 7);
    EXPECT_EQ(kept.depth, 0);
    EXPECT_FALSE(kept.get_isValid());
}

TEST_F(EventSystemTest, RaycastComparerKeysInOrder)
{
    BoxRaycaster* one = Add<BoxRaycaster>(Make("One"));
    struct Case
    {
        RaycastResult lhs, rhs;
        int32_t expected;
    };
    auto hit = [&](int32_t layer, int32_t order, int32_t depth, float distance, float index)
    {
        RaycastResult r{};
        r.module = one;
        r.sortingLayer = layer;
        r.sortingOrder = order;
        r.depth = depth;
        r.distance = distance;
        r.index = index;
        return r;
    };
    const Case cases[] = {
        {hit(1, 0, 0, 0, 0), hit(0, 9, 9, 0, 1), -1}, // greater sorting layer first
        {hit(0, 1, 0, 0, 0), hit(0, 0, 9, 0, 1), -1}, // greater sorting order first
        {hit(0, 0, 1, 0, 1), hit(0, 0, 2, 0, 0), 1},  // greater depth first
        {hit(0, 0, 0, 2, 0), hit(0, 0, 0, 1, 1), 1},  // smaller distance first
        {hit(0, 0, 0, 0, 1), hit(0, 0, 0, 0, 0), 1},  // smaller index first
        {hit(0, 0, 0, 0, 0), hit(0, 0, 0, 0, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventSystem::RaycastComparer(c.lhs, c.rhs), c.expected) << (&c - cases);
}

TEST_F(EventSystemTest, ModulesFollowEnablingAndTheFirstSupportedOneBecomesCurrent)
{
    ManagedGameObject* holder = Make("EventSystem");
    EventSystem* system = Add<EventSystem>(holder);
    StandaloneInputModule* standalone = Add<StandaloneInputModule>(holder);
    TouchInputModule* touch = Add<TouchInputModule>(holder);
    EXPECT_EQ(system->m_SystemInputModules->get_Count(), 2);

    // The standalone module is not supported here (no mouse); the touch
    // module is taken in the first frame and processes from the next.
    RunFrame();
    EXPECT_EQ(system->get_currentInputModule(), touch);
    standalone->set_allowActivationOnMobileDevice(true);
    RunFrame();
    // Supported now, but nothing makes it want activation: the current stays.
    EXPECT_EQ(system->get_currentInputModule(), touch);

    touch->set_enabled(false);
    EXPECT_EQ(system->m_SystemInputModules->get_Count(), 1);
    system->set_enabled(false);
    EXPECT_EQ(system->get_currentInputModule(), nullptr);
}

TEST_F(EventSystemTest, EnterAndExitGoToTheObjectsBelowTheCommonRootNearestFirst)
{
    ManagedGameObject* holder = Make("EventSystem");
    Add<EventSystem>(holder);
    TouchInputModule* module = Add<TouchInputModule>(holder);
    ManagedGameObject* top = Make("Top");
    ManagedGameObject* panel = Make("Panel", top);
    ManagedGameObject* c = Make("C", panel);
    ManagedGameObject* d = Make("D", panel);
    for (ManagedGameObject* go : {top, panel, c, d})
        Add<Recorder>(go);
    PointerEventData* pointer = Pointer(module->get_eventSystem());

    module->HandlePointerExitAndEnter(pointer, c);
    EXPECT_EQ(g_Log, "C.enter Panel.enter Top.enter");
    g_Log.clear();
    module->HandlePointerExitAndEnter(pointer, d);
    EXPECT_EQ(g_Log, "C.exit D.enter");
    g_Log.clear();
    module->HandlePointerExitAndEnter(pointer, d);
    EXPECT_EQ(g_Log, "");
    module->HandlePointerExitAndEnter(pointer, nullptr);
    EXPECT_EQ(g_Log, "D.exit Panel.exit Top.exit");
    EXPECT_EQ(pointer->pointerEnter.Get(), nullptr);

    EXPECT_EQ(BaseInputModule::FindCommonRoot(c, d), panel);
    EXPECT_EQ(BaseInputModule::FindCommonRoot(c, panel), panel);
    EXPECT_EQ(BaseInputModule::FindCommonRoot(c, holder), nullptr);
    EXPECT_EQ(BaseInputModule::FindCommonRoot(c, nullptr), nullptr);
}

TEST(InputModuleHelpersTest, MoveDirectionAndDragThreshold)
{
    struct Move
    {
        float x, y;
        MoveDirection expected;
    };
    const Move moves[] = {
        {0.5f, 0.3f, MoveDirection::None},  {0.6f, 0.6f, MoveDirection::Up},
        {-0.7f, 0.2f, MoveDirection::Left}, {0.3f, -0.9f, MoveDirection::Down},
        {1.0f, 0.0f, MoveDirection::Right}, {0.0f, 0.0f, MoveDirection::None},
    };
    for (const Move& m : moves)
        EXPECT_EQ(BaseInputModule::DetermineMoveDirection(m.x, m.y), m.expected) << m.x << "," << m.y;

    struct Drag
    {
        float x, y;
        bool useThreshold;
        bool expected;
    };
    const Drag drags[] = {
        {103, 104, true, true},
        {103, 103, true, false},
        {100, 100, false, true},
        {95, 100, true, true},
    };
    for (const Drag& d : drags)
        EXPECT_EQ(PointerInputModule::ShouldStartDrag(VelmoEngine::Vector2{100, 100},
                                                      VelmoEngine::Vector2{d.x, d.y}, 5.0f, d.useThreshold),
                  d.expected)
            << d.x << "," << d.y;
}

TEST_F(EventSystemTest, PressKeepsTheLastDifferentObjectAndTheFirstHitSkipsDestroyedObjects)
{
    ManagedGameObject* a = Make("A");
    ManagedGameObject* b = Make("B");
    PointerEventData* data = Pointer();
    EXPECT_EQ(data->pointerId, -1);
    EXPECT_TRUE(data->useDragThreshold);
    EXPECT_EQ(data->button, InputButton::Left);
    data->set_pointerPress(a);
    data->set_pointerPress(b);
    EXPECT_EQ(data->get_lastPress(), a);
    data->set_pointerPress(b);
    EXPECT_EQ(data->get_lastPress(), a);

    BoxRaycaster* module = Add<BoxRaycaster>(Make("Raycaster"));
    auto* results = nabrix::New<BaseInputModule::ResultList>();
    EXPECT_EQ(BaseInputModule::FindFirstRaycast(results).m_GameObject.Get(), nullptr);
    for (ManagedGameObject* go : {a, b})
    {
        RaycastResult hit{};
        hit.m_GameObject = go;
        hit.module = module;
        results->Add(hit);
    }
    VelmoEngine::Object::DestroyImmediate(a);
    EXPECT_EQ(BaseInputModule::FindFirstRaycast(results).m_GameObject.Get(), b);
}
TEST_F(EventSystemTest, DebugTextsOfTheSystemAndThePointer)
{
    ManagedGameObject* holder = Make("EventSystem");
    EventSystem* system = Add<EventSystem>(holder);
    ManagedGameObject* a = Make("A");
    EXPECT_EQ(ScriptingStringToUtf8(system->ToString()),
              "<b>Selected:</b>\n<b>Last Selected:</b>\n\n\nNo module\n");
    system->SetSelectedGameObject(a);
    Add<TouchInputModule>(holder);
    RunFrame();
    EXPECT_EQ(ScriptingStringToUtf8(system->ToString()),
              "<b>Selected:</b>A (VelmoEngine.GameObject)\n<b>Last Selected:</b>\n\n\nInput: Touch\n\n");

    PointerEventData* pointer = Pointer(system);
    pointer->position = VelmoEngine::Vector2{1, 2};
    pointer->pointerEnter = a;
    EXPECT_EQ(
        ScriptingStringToUtf8(pointer->ToString()),
        "<b>Position</b>: (1.0, 2.0)\n<b>delta</b>: (0.0, 0.0)\n<b>eligibleForClick</b>: False\n"
        "<b>pointerEnter</b>: A (VelmoEngine.GameObject)\n<b>pointerPress</b>: \n<b>lastPointerPress</b>: \n"
        "<b>pointerDrag</b>: \n<b>Use Drag Threshold</b>: True\n");
}
} // namespace
} // namespace EventSystemTestsFile
