/*
 * Turns mouse, touch and axis input into events sent through ExecuteEvents. Process is the entry
 * of both concrete modules: it refreshes a pointer record with position, delta and raycast hit,
 * then runs press or release, then move, then drag on it. The records in m_PointerData carry the
 * pressed, dragged and entered objects and the click count from one call to the next, so the order
 * of those steps matters. UpdateModule must run before ShouldActivateModule for mouse movement to
 * be noticed. The definition blocks register each class and its members with the runtime.
 */
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"

#include <string>

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventText.h"
#include "Managed/VelmoEngine.UI/EventSystem/ExecuteEvents.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

namespace Detail = VelmoEngine::EventSystems::Detail;
using VelmoEngine::EventSystems::AxisEventData;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::BaseInputModule;
using VelmoEngine::EventSystems::EventSystem;
using VelmoEngine::EventSystems::ExecuteEvents;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::IPointerClickHandler;
using VelmoEngine::EventSystems::MoveDirection;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::PointerInputModule;
using VelmoEngine::EventSystems::RaycastResult;
using VelmoEngine::EventSystems::StandaloneInputModule;
using VelmoEngine::EventSystems::TouchInputModule;
using VelmoEngine::EventSystems::UIBehaviour;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::GameObject;
using VelmoEngine::Input;
using VelmoEngine::Transform;
using VelmoEngine::Vector2;
using FramePressState = PointerInputModule::FramePressState;
using MouseButtonEventData = PointerInputModule::MouseButtonEventData;
using ButtonState = PointerInputModule::ButtonState;
using MouseState = PointerInputModule::MouseState;

namespace
{
// Asks the engine's equality operator and not the raw pointer, so the engine decides what counts
// as null. It is used for game objects and transforms; event records are plain objects and are
// compared with nullptr directly.
bool IsNull(EngineObject* o)
{
    return EngineObject::op_Equality(o, nullptr);
}

// Two nulls count as the same object. The hover and selection code relies on this to do nothing
// when the pointer stays over empty space.
bool Same(EngineObject* a, EngineObject* b)
{
    return EngineObject::op_Equality(a, b);
}

Vector2 MousePosition()
{
    return Vector2::op_Implicit(Input::get_mousePosition());
}

// Fills in the RequireComponent attribute of BaseInputModule. OnEnable depends on the pairing,
// since it looks for the EventSystem on the module's own game object.
void RequireEventSystem(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->Ctor(
        VelmoEngine::TypeOf<VelmoEngine::EventSystems::EventSystem>());
}

void StandaloneMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(
        nabrix::StringNewUtf8("Event/Standalone Input Module"));
}

void TouchMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(
        nabrix::StringNewUtf8("Event/Touch Input Module"));
}

// The double-click window, compared with the unscaled time.
constexpr float kClickWindow = 0.3f;

// The press steps shared by mouse buttons and touches, up to the
// potential-drag event (the touch variant enters the object first).
void Press(PointerInputModule* module, PointerEventData* pointerEvent, GameObject* currentOverGo, bool touch)
{
    // A new press starts as a possible click and not as a drag. ProcessDrag withdraws the click if
    // the drag belongs to another object.
    pointerEvent->eligibleForClick = true;
    pointerEvent->delta = Vector2::get_zero();
    pointerEvent->dragging = false;
    // Set before the potential-drag event at the end, so a handler of that event can turn the
    // threshold off for this press; ShouldStartDrag then accepts the first movement.
    pointerEvent->useDragThreshold = true;
    // The fixed origin for the drag distance. The position field moves on with the pointer while
    // this one stays until the next press.
    pointerEvent->pressPosition = pointerEvent->position;
    pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;
    // Runs before the pointer-down event, so a selection made by a pointer-down handler is not
    // undone by this step.
    module->DeselectIfSelectionChanged(currentOverGo, pointerEvent);
    // A finger lands without having hovered, so its enter events are sent here, ahead of
    // pointer-down. For the mouse, ProcessMove looks after hovering.
    if (touch && !Same(pointerEvent->pointerEnter, currentOverGo))
    {
        module->HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        pointerEvent->pointerEnter = currentOverGo;
    }
    // The event climbs from the object under the pointer, and the object that takes it becomes the
    // pressed one. Pressing a label inside a button therefore presses the button.
    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::get_pointerDownHandler());
    // Nobody took pointer-down, so the nearest click handler becomes the pressed object. Without
    // this an object that handles only clicks could not be clicked, because Release compares it
    // with the pressed object.
    if (IsNull(newPressed))
        newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // Unscaled time keeps the double-click window the same when the game is slowed down or paused.
    const float time = VelmoEngine::Time::get_unscaledTime();
    // Counts repeated presses on one object. With clickTime 10.0 and clickCount 1, a press at 10.2
    // gives a difference of 0.2 and a count of 2; a press at 10.5 gives 0.5, outside the window,
    // and the count returns to 1. The window runs from press to press.
    if (Same(newPressed, pointerEvent->lastPress))
    {
        const float diffTime = time - pointerEvent->clickTime;
        pointerEvent->clickCount = diffTime < kClickWindow ? pointerEvent->clickCount + 1 : 1;
    }
    else
        pointerEvent->clickCount = 1;
    // Stored only after the comparison with lastPress above, which must see the state left by the
    // previous press.
    pointerEvent->set_pointerPress(newPressed);
    // The object actually under the pointer, kept even when it has no handler, whereas
    // pointerPress may be one of its ancestors.
    pointerEvent->rawPointerPress = currentOverGo;
    pointerEvent->clickTime = time;
    // The drag object is looked up separately from the pressed one, so the two can differ: a
    // button inside a scrolling panel may be pressed while the panel is the one to be dragged.
    pointerEvent->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (!IsNull(pointerEvent->pointerDrag))
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent,
                               ExecuteEvents::get_initializePotentialDrag());
}

// The release steps up to the end-drag event, shared by mouse and touch.
void Release(PointerEventData* pointerEvent, GameObject* currentOverGo)
{
    // Pointer-up goes to the object that was pressed, wherever the pointer is now.
    ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent,
                           ExecuteEvents::get_pointerUpHandler());
    // Finds what would take a click at the release point. Press on button A and release over
    // button B gives B, which is not the pressed object, so no click is sent.
    GameObject* pointerUpHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // Click and drop exclude each other. The drop goes up from the object under the pointer and
    // depends only on a drag object having been found at the press, not on the drag having
    // started.
    if (Same(pointerEvent->get_pointerPress(), pointerUpHandler) && pointerEvent->eligibleForClick)
        ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent,
                               ExecuteEvents::get_pointerClickHandler());
    else if (!IsNull(pointerEvent->pointerDrag))
        ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::get_dropHandler());
    // Cleared after the up, click and drop events, so their handlers can still read the pressed
    // object from the record.
    pointerEvent->eligibleForClick = false;
    pointerEvent->set_pointerPress(nullptr);
    pointerEvent->rawPointerPress = nullptr;
    // End-drag follows the drop, and is sent only if begin-drag was sent before. The dragging flag
    // and the drag object are still set while the handler runs.
    if (!IsNull(pointerEvent->pointerDrag) && pointerEvent->dragging)
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_endDragHandler());
    pointerEvent->dragging = false;
    pointerEvent->pointerDrag = nullptr;
}

// This and the next two helpers go through CallVirtual, so that an override registered by a
// derived class is the one that runs.
void ProcessMoveVirtual(PointerInputModule* module, PointerEventData* pointerEvent)
{
    nabrix::CallVirtual<&PointerInputModule::ProcessMove>(module, pointerEvent);
}

void ProcessDragVirtual(PointerInputModule* module, PointerEventData* pointerEvent)
{
    nabrix::CallVirtual<&PointerInputModule::ProcessDrag>(module, pointerEvent);
}

MouseState* MouseDataVirtual(PointerInputModule* module)
{
    return nabrix::CallVirtual<&PointerInputModule::GetMousePointerEventData>(module);
}
} // namespace

// ---------------------------------------------------------------- BaseInputModule

NABRIX_DEFINE_CLASS(BaseInputModule, UIBehaviour, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "BaseInputModule")
{
    using M = BaseInputModule;
    constexpr uint16_t kProtectedField = nabrix::kFieldAttrFamily;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Attribute<VelmoEngine::RequireComponent>(&RequireEventSystem);
    // Marked as not serialized because it is scratch space: each raycast step fills it, takes the
    // first hit and clears it again.
    b.Field<&M::m_RaycastResultCache>("m_RaycastResultCache",
                                      kProtectedField | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_AxisEventData>("m_AxisEventData", nabrix::kFieldAttrPrivate);
    b.Field<&M::m_EventSystem>("m_EventSystem", nabrix::kFieldAttrPrivate);
    b.Field<&M::m_BaseEventData>("m_BaseEventData", nabrix::kFieldAttrPrivate);
    b.Constructor<&M::Ctor>(nabrix::kMethodAttrFamily);
    b.Method<&M::get_eventSystem>("get_eventSystem", kProtected);
    b.Override<&M::OnEnable>("OnEnable", kProtected);
    b.Override<&M::OnDisable>("OnDisable", kProtected);
    // Registered as abstract, so a concrete module must supply it. The C++ body below only
    // forwards to that override.
    b.Abstract<&M::Process>("Process");
    b.Virtual<&M::GetAxisEventData>("GetAxisEventData", kProtected);
    b.Virtual<&M::GetBaseEventData>("GetBaseEventData", kProtected);
    b.Virtual<&M::IsPointerOverGameObject>("IsPointerOverGameObject");
    b.Virtual<&M::ShouldActivateModule>("ShouldActivateModule");
    b.Virtual<&M::DeactivateModule>("DeactivateModule");
    b.Virtual<&M::ActivateModule>("ActivateModule");
    b.Virtual<&M::UpdateModule>("UpdateModule");
    b.Virtual<&M::IsModuleSupported>("IsModuleSupported");
    b.Method<&M::FindFirstRaycast>("FindFirstRaycast", kProtected);
    // The casts choose between the two overloads, which share one registered name and differ in
    // the dead zone parameter.
    b.Method<static_cast<MoveDirection (*)(float, float)>(&M::DetermineMoveDirection)>(
        "DetermineMoveDirection", kProtected);
    b.Method<static_cast<MoveDirection (*)(float, float, float)>(&M::DetermineMoveDirection)>(
        "DetermineMoveDirection", kProtected);
    b.Method<&M::FindCommonRoot>("FindCommonRoot", kProtected);
    b.Method<&M::HandlePointerExitAndEnter>("HandlePointerExitAndEnter", kProtected);
}

void BaseInputModule::Ctor()
{
    ScriptBehaviour::Ctor();
    m_RaycastResultCache = nabrix::New<ResultList>();
}

// The event system is looked up again at every enable and kept in m_EventSystem. It must be stored
// before UpdateModules is called through it, and OnDisable relies on the same stored reference.
void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    m_EventSystem = get_gameObject()->GetComponent<EventSystem>();
    nabrix::Checked(m_EventSystem.Get())->UpdateModules();
}

// Mirrors OnEnable: the event system is notified first and the base class is shut down last.
void BaseInputModule::OnDisable()
{
    nabrix::Checked(m_EventSystem.Get())->UpdateModules();
    UIBehaviour::OnDisable();
}

// Lets C++ code call Process on a base reference. The call is redirected to the registered
// override, so a concrete class has to provide one, or it would lead back here.
void BaseInputModule::Process()
{
    nabrix::CallVirtual<&BaseInputModule::Process>(this);
}

// Creates one record on first use and hands out the same one afterwards. The result holds only
// until the next call, so a caller must not keep it for later.
nabrix::Ref<AxisEventData> BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData == nullptr)
        m_AxisEventData = nabrix::New<AxisEventData>(get_eventSystem());
    // The record still carries the previous event, and callers read its used state after sending
    // it, so it is reset before each new use.
    m_AxisEventData->Reset();
    m_AxisEventData->moveVector = Vector2{x, y};
    m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventData;
}

// Shares one record among submit, cancel, update and selection events. A second call resets the
// record that an earlier caller may still hold, so take it just before it is needed.
nabrix::Ref<BaseEventData> BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventData == nullptr)
        m_BaseEventData = nabrix::New<BaseEventData>(get_eventSystem());
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

// Both concrete modules test this first and then add their own signs of input.
bool BaseInputModule::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

// Returns the first candidate in list order that has a game object, so it relies on the list being
// sorted with the preferred hit first. With no usable candidate the result is an empty one, and
// its missing game object is read as pointing at nothing.
RaycastResult BaseInputModule::FindFirstRaycast(ResultList* candidates)
{
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        RaycastResult candidate = candidates->get_Item(i);
        if (!IsNull(candidate.m_GameObject))
            return candidate;
    }
    return RaycastResult{};
}

// Reduces a vector to one of four directions, or None inside the dead zone. With dead zone 0.6 the
// limit is 0.36: (0.5, 0.3) gives 0.34 and None, while (0.5, 0.4) gives 0.41 and Right.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (Vector2{x, y}.get_sqrMagnitude() < deadZone * deadZone)
        return MoveDirection::None;
    // The longer axis wins. On a tie the vertical one is used, so (-0.5, 0.5) gives Up.
    if (VelmoEngine::Mathf::Abs(x) > VelmoEngine::Mathf::Abs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

// Walks up from g1 and, at each step, through all of g2's ancestors, so the first match is the
// nearest shared one. It can be g1 or g2 itself. For Panel/Button/Label and Panel/Icon the result
// is Panel; separate hierarchies give null.
nabrix::Ref<GameObject> BaseInputModule::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    if (IsNull(g1) || IsNull(g2))
        return nullptr;
    for (Transform* t1 = g1->get_transform(); !IsNull(t1); t1 = t1->get_parent())
        for (Transform* t2 = g2->get_transform(); !IsNull(t2); t2 = t2->get_parent())
            if (Same(t1, t2))
                return t1->get_gameObject();
    return nullptr;
}

// Moves the hover from the old object to the new one and tells only the objects whose state
// changes. Going from Panel/Button/Label to Panel/Icon sends exit to Label and Button and enter to
// Icon; Panel contains both and hears nothing. A null target sends exits alone.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData,
                                                GameObject* newEnterTarget)
{
    // Staying on the same object ends here, so enter is not repeated each time the pointer is
    // processed.
    if (Same(currentPointerData->pointerEnter, newEnterTarget))
        return;
    // Worked out before any event is sent, while pointerEnter still names the old object.
    GameObject* commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    if (!IsNull(currentPointerData->pointerEnter))
    {
        // Exits run from the innermost object outwards and stop below the common root. Without a
        // common root they go to the top of the hierarchy.
        for (Transform* t = currentPointerData->pointerEnter->get_transform(); !IsNull(t);
             t = t->get_parent())
        {
            if (!IsNull(commonRoot) && Same(commonRoot->get_transform(), t))
                break;
            ExecuteEvents::Execute(t->get_gameObject(), currentPointerData,
                                   ExecuteEvents::get_pointerExitHandler());
        }
    }
    if (!IsNull(newEnterTarget))
    {
        // Enters climb as well, so a child is told before its parent. A null common root matches
        // no object and the whole chain is entered.
        for (Transform* t = newEnterTarget->get_transform();
             !IsNull(t) && !Same(t->get_gameObject(), commonRoot); t = t->get_parent())
            ExecuteEvents::Execute(t->get_gameObject(), currentPointerData,
                                   ExecuteEvents::get_pointerEnterHandler());
    }
    // Written last, so handlers of the events above still read the previous object from
    // pointerEnter.
    currentPointerData->pointerEnter = newEnterTarget;
}

// ---------------------------------------------------------------- PointerInputModule

NABRIX_DEFINE_ENUM(FramePressState, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                   "PointerInputModule/FramePressState")
{
    // These numbers must agree with the C++ enumerators that StateForMouseButton returns, since
    // the runtime knows the states by these values.
    b.Value("Pressed", 0);
    b.Value("Released", 1);
    b.Value("PressedAndReleased", 2);
    b.Value("NotChanged", 3);
}

// Pairs the press state of one button with the pointer record that its events are sent with.
NABRIX_DEFINE_CLASS(MouseButtonEventData, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "PointerInputModule/MouseButtonEventData")
{
    b.Field<&MouseButtonEventData::buttonState>("buttonState");
    b.Field<&MouseButtonEventData::buttonData>("buttonData");
    b.Method<&MouseButtonEventData::PressedThisFrame>("PressedThisFrame");
    b.Method<&MouseButtonEventData::ReleasedThisFrame>("ReleasedThisFrame");
}

// Labels one such pair with its button, so that MouseState can search for it.
NABRIX_DEFINE_CLASS(ButtonState, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "PointerInputModule/ButtonState")
{
    b.Field<&ButtonState::m_Button>("m_Button", nabrix::kFieldAttrPrivate);
    b.Field<&ButtonState::m_EventData>("m_EventData", nabrix::kFieldAttrPrivate);
    b.Method<&ButtonState::get_button>("get_button");
    b.Method<&ButtonState::set_button>("set_button");
    b.Method<&ButtonState::get_eventData>("get_eventData");
    b.Method<&ButtonState::set_eventData>("set_eventData");
}

// A snapshot of the mouse buttons, refilled by GetMousePointerEventData. The module keeps a single
// instance, so a result is overwritten by the next call.
NABRIX_DEFINE_CLASS(MouseState, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "PointerInputModule/MouseState")
{
    b.Field<&MouseState::m_TrackedButtons>("m_TrackedButtons", nabrix::kFieldAttrPrivate);
    b.Constructor<&MouseState::Ctor>();
    b.Method<&MouseState::AnyPressesThisFrame>("AnyPressesThisFrame");
    b.Method<&MouseState::AnyReleasesThisFrame>("AnyReleasesThisFrame");
    b.Method<&MouseState::GetButtonState>("GetButtonState");
    b.Method<&MouseState::SetButtonState>("SetButtonState");
}

void MouseState::Ctor()
{
    m_TrackedButtons = nabrix::New<System::Collections::Generic::List<ButtonState*>>();
}

// Covers all tracked buttons, so a press of the right or middle one is enough to stop
// ProcessMouseEvent from returning early.
bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->m_EventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->m_EventData->ReleasedThisFrame())
            return true;
    return false;
}

// Searches by button and adds an entry on a miss, so the result is not null and a button has one
// entry at most. A new entry has no buttonData until SetButtonState assigns it, so fill the state
// before reading pointers from it.
nabrix::Ref<ButtonState> MouseState::GetButtonState(InputButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->m_Button == button)
            return m_TrackedButtons->get_Item(i);
    ButtonState* state = nabrix::New<ButtonState>();
    state->m_Button = button;
    state->m_EventData = nabrix::New<MouseButtonEventData>();
    m_TrackedButtons->Add(state);
    return state;
}

void MouseState::SetButtonState(InputButton button, FramePressState stateForMouseButton,
                                PointerEventData* data)
{
    // Reuses the entry if there is one. The pointer record is stored by reference, so later steps
    // change the same record that m_PointerData holds.
    ButtonState* toModify = GetButtonState(button);
    toModify->m_EventData->buttonState = stateForMouseButton;
    toModify->m_EventData->buttonData = data;
}

NABRIX_DEFINE_CLASS(PointerInputModule, BaseInputModule, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "PointerInputModule")
{
    using M = PointerInputModule;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract);
    // These ids are keys in m_PointerData, the same map that holds touches by finger id, so they
    // must stay distinct from each other and from any finger id.
    b.Constant<int32_t>("kMouseLeftId", M::kMouseLeftId);
    b.Constant<int32_t>("kMouseRightId", M::kMouseRightId);
    b.Constant<int32_t>("kMouseMiddleId", M::kMouseMiddleId);
    b.Constant<int32_t>("kFakeTouchesId", M::kFakeTouchesId);
    b.Field<&M::m_PointerData>("m_PointerData", nabrix::kFieldAttrFamily);
    b.Field<&M::m_MouseState>("m_MouseState", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&M::Ctor>(nabrix::kMethodAttrFamily);
    b.Method<&M::GetPointerData>("GetPointerData", kProtected);
    b.Method<&M::RemovePointerData>("RemovePointerData", kProtected);
    b.Method<&M::GetTouchPointerEventData>("GetTouchPointerEventData", kProtected);
    b.Method<&M::CopyFromTo>("CopyFromTo", kProtected);
    b.Method<&M::StateForMouseButton>("StateForMouseButton", kProtected);
    b.Virtual<&M::GetMousePointerEventData>("GetMousePointerEventData", kProtected);
    b.Method<&M::GetLastPointerEventData>("GetLastPointerEventData", kProtected);
    b.Method<&M::ShouldStartDrag>("ShouldStartDrag", nabrix::kMethodAttrPrivate);
    b.Virtual<&M::ProcessMove>("ProcessMove", kProtected);
    b.Virtual<&M::ProcessDrag>("ProcessDrag", kProtected);
    b.Override<&M::IsPointerOverGameObject>("IsPointerOverGameObject");
    b.Method<&M::ClearSelection>("ClearSelection", kProtected);
    b.Override<&M::ToString>("ToString");
    b.Method<&M::DeselectIfSelectionChanged>("DeselectIfSelectionChanged", kProtected);
}

void PointerInputModule::Ctor()
{
    BaseInputModule::Ctor();
    m_PointerData = nabrix::New<PointerMap>();
    m_MouseState = nabrix::New<MouseState>();
}

// Returns true only when a record was created, not when one was found; an existing record comes
// back through data with the result false. Callers use the result to detect a pointer's first
// appearance. With create false the map is left unchanged.
bool PointerInputModule::GetPointerData(int32_t id, PointerEventData*& data, bool create)
{
    if (!m_PointerData->TryGetValue(id, data) && create)
    {
        data = nabrix::New<PointerEventData>(get_eventSystem());
        // The id is stored in the record too, because RemovePointerData gets the key back from
        // there.
        data->pointerId = id;
        m_PointerData->Add(id, data);
        return true;
    }
    return false;
}

void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    m_PointerData->Remove(nabrix::Checked(data)->pointerId);
}

// Builds the record for one finger, with pressed and released derived from its phase. Both can be
// true at once, for a finger that is first seen when it is already ending.
nabrix::Ref<PointerEventData> PointerInputModule::GetTouchPointerEventData(VelmoEngine::Touch input,
                                                                           bool& pressed, bool& released)
{
    PointerEventData* pointerData = nullptr;
    const bool created = GetPointerData(input.get_fingerId(), pointerData, true);
    pointerData->Reset();
    // A finger without a record counts as pressed even if its Began phase was not seen, so that a
    // release is always preceded by a press.
    pressed = created || input.get_phase() == VelmoEngine::TouchPhase::Began;
    released = input.get_phase() == VelmoEngine::TouchPhase::Canceled ||
               input.get_phase() == VelmoEngine::TouchPhase::Ended;
    if (created)
        pointerData->position = input.get_position();
    // Computed before position is overwritten below. From (100, 200) to (110, 195) the delta is
    // (10, -5). A press gets zero, so the jump from an earlier position is not taken for a drag.
    pointerData->delta =
        pressed ? Vector2::get_zero() : Vector2::op_Subtraction(input.get_position(), pointerData->position);
    pointerData->position = input.get_position();
    // Touches act as the left button, so handlers that look at the button treat a tap like a left
    // click.
    pointerData->button = InputButton::Left;
    // The raycast reads the record, so the new position has to be in place by now.
    get_eventSystem()->RaycastAll(pointerData, m_RaycastResultCache);
    pointerData->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
    return pointerData;
}

// Copies where the pointer is and what it is over. Press, drag and click fields are left alone, so
// each mouse button keeps its own press and its own drag object.
void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    // Both edges are read before deciding, because a quick click can go down and up within one
    // frame. That case is tested first; otherwise it would be reported as a plain press and the
    // release would be lost.
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

// Refreshes the three mouse records with a single raycast. The left record does the work and
// passes its position, delta and hit on to the other two.
nabrix::Ref<MouseState> PointerInputModule::GetMousePointerEventData()
{
    PointerEventData* leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, leftData, true);
    leftData->Reset();
    // On first use the position is seeded from the mouse, so the delta below is about zero instead
    // of the distance from the origin.
    if (created)
        leftData->position = MousePosition();
    const Vector2 pos = MousePosition();
    // Needs the old position, which the next line replaces.
    leftData->delta = Vector2::op_Subtraction(pos, leftData->position);
    leftData->position = pos;
    leftData->scrollDelta = Vector2::op_Implicit(Input::get_mouseScrollDelta());
    leftData->button = InputButton::Left;
    get_eventSystem()->RaycastAll(leftData, m_RaycastResultCache);
    RaycastResult raycast = FindFirstRaycast(m_RaycastResultCache);
    leftData->pointerCurrentRaycast = raycast;
    m_RaycastResultCache->Clear();

    PointerEventData* rightData = nullptr;
    GetPointerData(kMouseRightId, rightData, true);
    // Has to follow the raycast. pointerEnter is copied too, so the right and middle records take
    // over the hover state tracked on the left one.
    CopyFromTo(leftData, rightData);
    rightData->button = InputButton::Right;

    PointerEventData* middleData = nullptr;
    GetPointerData(kMouseMiddleId, middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->button = InputButton::Middle;

    // The numbers are the engine's button indices, 0 left, 1 right and 2 middle. They are separate
    // from the record ids used above.
    m_MouseState->SetButtonState(InputButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(InputButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(InputButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

// Looks up without creating. An id that is not known gives null, so callers have to test the
// result.
nabrix::Ref<PointerEventData> PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold,
                                         bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    // Compares squares and so needs no root. With threshold 5, a move of (3, 4) gives 25 >= 25 and
    // starts the drag; (3, 3) gives 18 and does not.
    return Vector2::op_Subtraction(pressPos, currentPos).get_sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    // The hit object is null when the pointer is over nothing, and this then sends exits to
    // everything that was entered.
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.m_GameObject);
}

// Starts a drag once the pointer has moved far enough, and then sends a drag event for each
// further movement. It needs the delta and position of the current step and the drag object chosen
// by Press.
void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    // A pointer at rest sends neither begin-drag nor drag, even while the button is held.
    if (pointerEvent->delta.get_sqrMagnitude() == 0.0f)
        return;
    if (!IsNull(pointerEvent->pointerDrag) && !pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        (float)get_eventSystem()->get_pixelDragThreshold(), pointerEvent->useDragThreshold))
    {
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent,
                               ExecuteEvents::get_beginDragHandler());
        // Set after the event, so a begin-drag handler still reads dragging as false. The block
        // below then sends the first drag event in the same call.
        pointerEvent->dragging = true;
    }
    if (pointerEvent->dragging && !IsNull(pointerEvent->pointerDrag))
    {
        // The drag belongs to another object than the press, for example a panel being scrolled
        // from a button on it. The button gets its pointer-up and loses the click, so letting go
        // over it later does not trigger it.
        if (!Same(pointerEvent->get_pointerPress(), pointerEvent->pointerDrag))
        {
            ExecuteEvents::Execute(pointerEvent->get_pointerPress(), pointerEvent,
                                   ExecuteEvents::get_pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute(pointerEvent->pointerDrag, pointerEvent, ExecuteEvents::get_dragHandler());
    }
}

// Answers from the hover state last stored and does no raycast, so it is as old as the last
// processing of that pointer. An id without a record gives false.
bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    PointerEventData* lastPointer = GetLastPointerEventData(pointerId);
    return lastPointer != nullptr && !IsNull(lastPointer->pointerEnter);
}

// Ends all hovering, forgets all pointers and clears the selection. Both modules call it when they
// are deactivated, so that no object is left looking hovered.
void PointerInputModule::ClearSelection()
{
    BaseEventData* baseEventData = GetBaseEventData();
    const int32_t count = m_PointerData->get_Count();
    // Exit handlers run inside this loop and may change the map. Testing both the starting count
    // and the current one keeps the index in range and bounds the number of passes.
    for (int32_t i = 0; i < count && i < m_PointerData->get_Count(); ++i)
        HandlePointerExitAndEnter(m_PointerData->Values()[i], nullptr);
    // With a new map the next input finds no records, so GetPointerData reports them as created
    // and their positions are seeded again.
    m_PointerData = nabrix::New<PointerMap>();
    get_eventSystem()->SetSelectedGameObject(nullptr, baseEventData);
}

System::String* PointerInputModule::ToString()
{
    std::string text = "<b>Pointer Input Module of type: </b>" + std::string(klass->name) + "\n";
    for (int32_t i = 0; i < m_PointerData->get_Count(); ++i)
    {
        PointerEventData* data = m_PointerData->Values()[i];
        if (data == nullptr)
            continue;
        // The key is printed next to the record's text, which tells mouse entries and finger
        // entries apart.
        text += "<B>Pointer:</b> " + std::to_string(m_PointerData->Keys()[i]) + "\n";
        text += Detail::TextOf(data) + "\n";
    }
    return nabrix::StringNewUtf8(text.c_str());
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent)
{
    // Compares the nearest select handler above the pointer, not the object itself. Pressing a
    // label inside the selected button keeps the button selected, while pressing empty space gives
    // null and clears the selection.
    GameObject* selectHandlerGO = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (!Same(selectHandlerGO, get_eventSystem()->get_currentSelectedGameObject()))
        get_eventSystem()->SetSelectedGameObject(nullptr, pointerEvent);
}

// ---------------------------------------------------------------- StandaloneInputModule

NABRIX_DEFINE_ENUM(StandaloneInputModule::InputMode, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                   "StandaloneInputModule/InputMode")
{
    b.Value("Mouse", 0);
    b.Value("Buttons", 1);
}

NABRIX_DEFINE_CLASS(StandaloneInputModule, PointerInputModule, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "StandaloneInputModule")
{
    using M = StandaloneInputModule;
    constexpr uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    b.Attribute<VelmoEngine::AddComponentMenu>(&StandaloneMenu);
    b.Field<&M::m_NextAction>("m_NextAction", kPrivate);
    b.Field<&M::m_LastMousePosition>("m_LastMousePosition", kPrivate);
    b.Field<&M::m_MousePosition>("m_MousePosition", kPrivate);
    // The fields from here on are settings and carry SerializeField although they are private. The
    // three above are run-time state and do not.
    b.Field<&M::m_HorizontalAxis>("m_HorizontalAxis", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_VerticalAxis>("m_VerticalAxis", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_SubmitButton>("m_SubmitButton", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_CancelButton>("m_CancelButton", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_InputActionsPerSecond>("m_InputActionsPerSecond", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_AllowActivationOnMobileDevice>("m_AllowActivationOnMobileDevice", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&M::Ctor>(nabrix::kMethodAttrFamily);
    b.Method<&M::get_inputMode>("get_inputMode");
    b.Method<&M::get_allowActivationOnMobileDevice>("get_allowActivationOnMobileDevice");
    b.Method<&M::set_allowActivationOnMobileDevice>("set_allowActivationOnMobileDevice");
    b.Method<&M::get_inputActionsPerSecond>("get_inputActionsPerSecond");
    b.Method<&M::set_inputActionsPerSecond>("set_inputActionsPerSecond");
    b.Method<&M::get_horizontalAxis>("get_horizontalAxis");
    b.Method<&M::set_horizontalAxis>("set_horizontalAxis");
    b.Method<&M::get_verticalAxis>("get_verticalAxis");
    b.Method<&M::set_verticalAxis>("set_verticalAxis");
    b.Method<&M::get_submitButton>("get_submitButton");
    b.Method<&M::set_submitButton>("set_submitButton");
    b.Method<&M::get_cancelButton>("get_cancelButton");
    b.Method<&M::set_cancelButton>("set_cancelButton");
    b.Override<&M::UpdateModule>("UpdateModule");
    b.Override<&M::IsModuleSupported>("IsModuleSupported");
    b.Override<&M::ShouldActivateModule>("ShouldActivateModule");
    b.Override<&M::ActivateModule>("ActivateModule");
    b.Override<&M::DeactivateModule>("DeactivateModule");
    b.Override<&M::Process>("Process");
    b.Method<&M::SendSubmitEventToSelectedObject>("SendSubmitEventToSelectedObject",
                                                  nabrix::kMethodAttrPrivate);
    b.Method<&M::AllowMoveEventProcessing>("AllowMoveEventProcessing", nabrix::kMethodAttrPrivate);
    b.Method<&M::GetRawMoveVector>("GetRawMoveVector", nabrix::kMethodAttrPrivate);
    b.Method<&M::SendMoveEventToSelectedObject>("SendMoveEventToSelectedObject", nabrix::kMethodAttrPrivate);
    b.Method<&M::ProcessMouseEvent>("ProcessMouseEvent", nabrix::kMethodAttrPrivate);
    b.Method<&M::SendUpdateEventToSelectedObject>("SendUpdateEventToSelectedObject",
                                                  nabrix::kMethodAttrPrivate);
    b.Method<&M::ProcessMousePress>("ProcessMousePress", nabrix::kMethodAttrPrivate);
}

// Sets the default axis and button names and ten moves a second. The names must exist in the
// project's input settings, because the polling below passes them to Input.
void StandaloneInputModule::Ctor()
{
    PointerInputModule::Ctor();
    m_HorizontalAxis = nabrix::StringNewUtf8("Horizontal");
    m_VerticalAxis = nabrix::StringNewUtf8("Vertical");
    m_SubmitButton = nabrix::StringNewUtf8("Submit");
    m_CancelButton = nabrix::StringNewUtf8("Cancel");
    m_InputActionsPerSecond = 10.0f;
}

// Shifts the current position into the last one. ShouldActivateModule compares the two, so without
// this call mouse movement would not be seen.
void StandaloneInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_AllowActivationOnMobileDevice || Input::get_mousePresent();
}

// Any single sign of use is enough: submit or cancel, a deflected axis, mouse movement or the left
// button.
bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    bool shouldActivate = Input::GetButtonDown(m_SubmitButton);
    shouldActivate |= Input::GetButtonDown(m_CancelButton);
    shouldActivate |= !VelmoEngine::Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f);
    shouldActivate |= !VelmoEngine::Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f);
    // No tolerance here, so the smallest movement between two UpdateModule calls counts.
    shouldActivate |= Vector2::op_Subtraction(m_MousePosition, m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    shouldActivate |= Input::GetMouseButtonDown(0);
    return shouldActivate;
}

void StandaloneInputModule::ActivateModule()
{
    BaseInputModule::ActivateModule();
    // Both positions start out equal, so movement made before activation does not show up as a new
    // one.
    m_MousePosition = MousePosition();
    m_LastMousePosition = MousePosition();
    EventSystem* system = get_eventSystem();
    // Keeps the current selection if there is one, else goes back to the last one, else to the
    // configured first object. Navigation events need a selected object to go to.
    GameObject* toSelect = system->get_currentSelectedGameObject();
    if (IsNull(toSelect))
        toSelect = system->get_lastSelectedGameObject();
    if (IsNull(toSelect))
        toSelect = system->get_firstSelectedGameObject();
    // Turns a reference that the engine regards as null into a real nullptr before passing it on.
    system->SetSelectedGameObject(IsNull(toSelect) ? nullptr : toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

// Gives the selected object the first say, then navigation, then the mouse. An event used at one
// navigation step suppresses the ones after it, but mouse handling runs in any case.
void StandaloneInputModule::Process()
{
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        // A selected object that used the update event, such as a text field taking keys, keeps
        // the same input from moving the selection or submitting.
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    ProcessMouseEvent();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (IsNull(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    if (Input::GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute(selected, data, ExecuteEvents::get_submitHandler());
    // Reads the selection again because a submit handler may have changed it; cancel then goes to
    // the newly selected object. Both events share one record, so the result covers either of
    // them.
    if (Input::GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute(get_eventSystem()->get_currentSelectedGameObject(), data,
                               ExecuteEvents::get_cancelHandler());
    return data->get_used();
}

// Limits how often a held direction repeats. A fresh press passes at once, while a held axis has
// to wait until m_NextAction, which SendMoveEventToSelectedObject sets.
bool StandaloneInputModule::AllowMoveEventProcessing(float time)
{
    bool allow = Input::GetButtonDown(m_HorizontalAxis);
    allow |= Input::GetButtonDown(m_VerticalAxis);
    allow |= time > m_NextAction;
    return allow;
}

// On the frame of a press the raw axis may still be small, so its sign is widened to a full step.
// A reading of 0.05 becomes 1, which passes the 0.6 dead zone; unchanged it would give the
// direction None.
Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis)};
    if (Input::GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

// Sends at most one move per call and returns whether a handler used it. Process skips submit in
// that case.
bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = VelmoEngine::Time::get_unscaledTime();
    if (!AllowMoveEventProcessing(time))
        return false;
    const Vector2 movement = GetRawMoveVector();
    AxisEventData* axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    // Tests the vector and not the direction. A tilt of (0.3, 0) lies inside the dead zone but is
    // still sent, with moveDir None.
    if (!VelmoEngine::Mathf::Approximately(axisEventData->moveVector.x, 0.0f) ||
        !VelmoEngine::Mathf::Approximately(axisEventData->moveVector.y, 0.0f))
    {
        ExecuteEvents::Execute(get_eventSystem()->get_currentSelectedGameObject(), axisEventData,
                               ExecuteEvents::get_moveHandler());
    }
    // At 10 actions a second a move at time 5.0 sets the next one to 5.1. The timer restarts
    // whenever this point is reached, also when the axes were at zero.
    m_NextAction = time + 1.0f / m_InputActionsPerSecond;
    return axisEventData->get_used();
}

// Runs a full mouse step. The left record also carries hover and scrolling; the right and middle
// ones take part in pressing and dragging only.
void StandaloneInputModule::ProcessMouseEvent()
{
    MouseState* mouseData = MouseDataVirtual(this);
    const bool pressed = mouseData->AnyPressesThisFrame();
    const bool released = mouseData->AnyReleasesThisFrame();
    MouseButtonEventData* leftButtonData = mouseData->GetButtonState(InputButton::Left)->m_EventData;
    PointerEventData* leftPointer = leftButtonData->buttonData;
    // Nothing happened, so the event steps are skipped. The records were already refreshed by the
    // call above.
    if (!pressed && !released && !leftPointer->IsPointerMoving() && !leftPointer->IsScrolling())
        return;
    // Press comes first so that it records the press position and the drag object, which
    // ProcessDrag needs in the same step.
    ProcessMousePress(leftButtonData);
    ProcessMoveVirtual(this, leftPointer);
    ProcessDragVirtual(this, leftPointer);
    // There is no move step here, because hovering is tracked once, on the left record. Sending it
    // again would repeat the enter and exit events.
    for (InputButton button : {InputButton::Right, InputButton::Middle})
    {
        MouseButtonEventData* data = mouseData->GetButtonState(button)->m_EventData;
        ProcessMousePress(data);
        ProcessDragVirtual(this, data->buttonData);
    }
    if (!VelmoEngine::Mathf::Approximately(leftPointer->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        // Finds the nearest scroll handler above the hit object and starts the dispatch there. The
        // wheel acts on what is under the pointer, whatever is selected.
        GameObject* scrollHandler =
            ExecuteEvents::GetEventHandler<IScrollHandler>(leftPointer->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteHierarchy(scrollHandler, leftPointer, ExecuteEvents::get_scrollHandler());
    }
}

// Without a selection the result is false, which leaves navigation free to run.
bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (IsNull(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, ExecuteEvents::get_updateSelectedHandler());
    return data->get_used();
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    PointerEventData* pointerEvent = data->buttonData;
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    // Two separate tests and no else, so a button that went down and up in one frame can have its
    // press and its release handled in the same call.
    if (data->PressedThisFrame())
        Press(this, pointerEvent, currentOverGo, false);
    if (data->ReleasedThisFrame())
    {
        Release(pointerEvent, currentOverGo);
        // After a release the hover is rebuilt when it no longer matches the object under the
        // pointer. Going through null sends exit to the whole old chain and enter to the whole new
        // one, including ancestors that a direct change would leave out.
        if (!Same(currentOverGo, pointerEvent->pointerEnter))
        {
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
    }
}

// ---------------------------------------------------------------- TouchInputModule

NABRIX_DEFINE_CLASS(TouchInputModule, PointerInputModule, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "TouchInputModule")
{
    using M = TouchInputModule;
    b.Attribute<VelmoEngine::AddComponentMenu>(&TouchMenu);
    b.Field<&M::m_LastMousePosition>("m_LastMousePosition", nabrix::kFieldAttrPrivate);
    b.Field<&M::m_MousePosition>("m_MousePosition", nabrix::kFieldAttrPrivate);
    b.Field<&M::m_AllowActivationOnStandalone>("m_AllowActivationOnStandalone", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Method<&M::get_allowActivationOnStandalone>("get_allowActivationOnStandalone");
    b.Method<&M::set_allowActivationOnStandalone>("set_allowActivationOnStandalone");
    b.Override<&M::UpdateModule>("UpdateModule");
    b.Override<&M::IsModuleSupported>("IsModuleSupported");
    b.Override<&M::ShouldActivateModule>("ShouldActivateModule");
    b.Method<&M::UseFakeInput>("UseFakeInput", nabrix::kMethodAttrPrivate);
    b.Override<&M::Process>("Process");
    b.Method<&M::FakeTouches>("FakeTouches", nabrix::kMethodAttrPrivate);
    b.Method<&M::ProcessTouchEvents>("ProcessTouchEvents", nabrix::kMethodAttrPrivate);
    b.Method<&M::ProcessTouchPress>("ProcessTouchPress", nabrix::kMethodAttrPrivate);
    b.Override<&M::DeactivateModule>("DeactivateModule");
    b.Override<&M::ToString>("ToString");
}

// Records the mouse even though this is the touch module, because faked input uses the mouse as
// its finger.
void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition();
}

bool TouchInputModule::IsModuleSupported()
{
    return m_AllowActivationOnStandalone || Input::get_touchSupported();
}

// Looks at the mouse when touches are faked, otherwise at the fingers.
bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (UseFakeInput())
    {
        const bool wantsEnable = Input::GetMouseButtonDown(0);
        return wantsEnable ||
               Vector2::op_Subtraction(m_MousePosition, m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    }
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const VelmoEngine::TouchPhase phase = Input::GetTouch(i).get_phase();
        // Ended and Canceled are left out: a finger that is just leaving is no reason to activate.
        if (phase == VelmoEngine::TouchPhase::Began || phase == VelmoEngine::TouchPhase::Moved ||
            phase == VelmoEngine::TouchPhase::Stationary)
            return true;
    }
    return false;
}

// Asked anew each time and not stored, so processing, activation and the text output each follow
// what the device reports at that moment.
bool TouchInputModule::UseFakeInput()
{
    return !Input::get_touchSupported();
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

// Plays the left mouse button as a single finger, through the same press and release code as real
// touches.
void TouchInputModule::FakeTouches()
{
    MouseState* mouseData = MouseDataVirtual(this);
    MouseButtonEventData* leftMouseButtonData = mouseData->GetButtonState(InputButton::Left)->m_EventData;
    PointerEventData* pointer = leftMouseButtonData->buttonData;
    // The mouse may have travelled before the press. Zeroing the delta makes ProcessDrag return
    // without an event on the press frame, as it does for a real touch.
    if (leftMouseButtonData->PressedThisFrame())
        pointer->delta = Vector2::get_zero();
    ProcessTouchPress(pointer, leftMouseButtonData->PressedThisFrame(),
                      leftMouseButtonData->ReleasedThisFrame());
    // A finger that is not touching has no position, so move and drag run only while the button is
    // held, and the mouse does not hover.
    if (Input::GetMouseButton(0))
    {
        ProcessMoveVirtual(this, pointer);
        ProcessDragVirtual(this, pointer);
    }
}

// Handles the fingers one after another, each with its own record, so several presses and drags
// can go on at the same time.
void TouchInputModule::ProcessTouchEvents()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const VelmoEngine::Touch input = Input::GetTouch(i);
        bool released = false;
        bool pressed = false;
        PointerEventData* pointer = GetTouchPointerEventData(input, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        // A lifted finger gets no move or drag after its release, since a move would enter the
        // object again. Its record is dropped, so a later touch with the same finger id starts as
        // a new press with a clean click count.
        if (!released)
        {
            ProcessMoveVirtual(this, pointer);
            ProcessDragVirtual(this, pointer);
        }
        else
            RemovePointerData(pointer);
    }
}

// The touch form of ProcessMousePress. It differs in how it treats hovering, which begins with the
// press and ends with the release.
void TouchInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released)
{
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (pressed)
        Press(this, pointerEvent, currentOverGo, true);
    if (released)
    {
        Release(pointerEvent, currentOverGo);
        // The lifted finger is no longer over anything. Exit is sent up from the entered object to
        // the first one that handles it, not to each ancestor as HandlePointerExitAndEnter does.
        ExecuteEvents::ExecuteHierarchy(pointerEvent->pointerEnter, pointerEvent,
                                        ExecuteEvents::get_pointerExitHandler());
        // Cleared so that the next press with this record, as happens with the faked mouse finger,
        // sends its enter events again.
        pointerEvent->pointerEnter = nullptr;
    }
}

void TouchInputModule::DeactivateModule()
{
    BaseInputModule::DeactivateModule();
    ClearSelection();
}

System::String* TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: Faked\n" : "Input: Touch\n";
    if (UseFakeInput())
    {
        // Faked input lives in the left mouse record, which does not exist until the mouse has
        // been processed once, hence the null test.
        PointerEventData* pointerData = GetLastPointerEventData(kMouseLeftId);
        if (pointerData != nullptr)
            text += Detail::TextOf(pointerData) + "\n";
    }
    else
    {
        // Lists one line per finger that has a record, with its id in front of the record's text.
        for (int32_t i = 0; i < m_PointerData->get_Count(); ++i)
            text += "[" + std::to_string(m_PointerData->Keys()[i]) + ", " +
                    Detail::TextOf(m_PointerData->Values()[i]) + "]\n";
    }
    return nabrix::StringNewUtf8(text.c_str());
}
