/*
 * Registers the event records with the scripting runtime and holds those of their methods that
 * need more than a field access. Each registration block maps C++ members to managed names, while
 * the text helpers turn values into UTF-8 for the ToString methods. An event keeps the EventSystem
 * given to its constructor and forwards module and selection requests to it, so the selection has
 * a single owner. PointerEventData embeds two RaycastResult values, whose raycasters supply the
 * hover camera and the press camera. The derived constructors run the BaseEventData one first and
 * then set their own starting values.
 */
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"

#include <string>

#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventText.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace Detail = VelmoEngine::EventSystems::Detail;
using VelmoEngine::EventSystems::AxisEventData;
using VelmoEngine::EventSystems::BaseEventData;
using VelmoEngine::EventSystems::BaseInputModule;
using VelmoEngine::EventSystems::BaseRaycaster;
using VelmoEngine::EventSystems::EventHandle;
using VelmoEngine::EventSystems::EventSystem;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::MoveDirection;
using VelmoEngine::EventSystems::PointerEventData;
using VelmoEngine::EventSystems::RaycastResult;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::GameObject;

// The numbers must stay equal to the C++ enumerators in the header, since the enum is stored as an
// int32_t and nothing here converts between the two.
NABRIX_DEFINE_ENUM(MoveDirection, "VelmoEngine.UI", "VelmoEngine.EventSystems", "MoveDirection")
{
    b.Value("Left", 0);
    b.Value("Up", 1);
    b.Value("Right", 2);
    b.Value("Down", 3);
    b.Value("None", 4);
}

NABRIX_DEFINE_ENUM(EventHandle, "VelmoEngine.UI", "VelmoEngine.EventSystems", "EventHandle")
{
    b.Value("Unused", 0);
    b.Value("Used", 1);
}

// The slash in the managed name marks a type nested in PointerEventData, although the C++ enum
// sits directly in the namespace. A lookup by name needs the nested form.
NABRIX_DEFINE_ENUM(InputButton, "VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData/InputButton")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Middle", 2);
}

// ---------------------------------------------------------------- text forms

std::string VelmoEngine::EventSystems::Detail::TextOf(System::Object* value)
{
    // An empty string stands for null, so callers can pass an unset reference, such as a missing
    // pointerEnter, without testing it first.
    if (value == nullptr)
        return "";
    // Virtual dispatch picks the override of the object's real class; a null result becomes empty
    // text as well.
    System::String* text = nabrix::CallVirtual<&System::Object::ToString>(value);
    return text == nullptr ? "" : ScriptingStringToUtf8(text);
}

std::string VelmoEngine::EventSystems::Detail::TextOf(Vector2 value)
{
    return ScriptingStringToUtf8(value.ToString());
}

std::string VelmoEngine::EventSystems::Detail::TextOf(bool value)
{
    // Capitalised as .NET prints booleans, where a C++ stream would give 1 or true.
    return value ? "True" : "False";
}

std::string VelmoEngine::EventSystems::Detail::TextOf(float value)
{
    // Boxing lets the managed float formatting produce the text. std::to_string would print 0.5 as
    // 0.500000.
    return ScriptingStringToUtf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::BoxResult(value)));
}

std::string VelmoEngine::EventSystems::Detail::TextOf(int32_t value)
{
    return std::to_string(value);
}

// ---------------------------------------------------------------- RaycastResult

NABRIX_DEFINE_VALUETYPE(RaycastResult, "VelmoEngine.UI", "VelmoEngine.EventSystems", "RaycastResult")
{
    // Private on the managed side, so scripts go through the gameObject accessors; the fields
    // below carry no private flag.
    b.Field<&RaycastResult::m_GameObject>("m_GameObject", nabrix::kFieldAttrPrivate);
    b.Field<&RaycastResult::module>("module");
    b.Field<&RaycastResult::distance>("distance");
    b.Field<&RaycastResult::index>("index");
    b.Field<&RaycastResult::depth>("depth");
    b.Field<&RaycastResult::sortingLayer>("sortingLayer");
    b.Field<&RaycastResult::sortingOrder>("sortingOrder");
    b.Method<&RaycastResult::get_gameObject>("get_gameObject");
    b.Method<&RaycastResult::set_gameObject>("set_gameObject");
    b.Method<&RaycastResult::get_isValid>("get_isValid");
    b.Method<&RaycastResult::Clear>("Clear");
    // Registered as an override so that a virtual ToString call on a boxed result lands here.
    b.Override<&RaycastResult::ToString>("ToString");
}

// Both tests use the engine's own inequality operator instead of comparing raw pointers. A result
// that lacks either reference counts as no hit.
bool RaycastResult::get_isValid()
{
    return EngineObject::op_Inequality(module, nullptr) && EngineObject::op_Inequality(m_GameObject, nullptr);
}

void RaycastResult::Clear()
{
    // Dropping both references is what makes get_isValid return false; the numbers are reset so
    // that no stale distance, index or depth carries over into the next use.
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
}

System::String* RaycastResult::ToString()
{
    using Detail::TextOf;
    // The lines below dereference the raycaster, so an invalid result has to leave here, with
    // empty text.
    if (!get_isValid())
        return nabrix::StringNewUtf8("");
    BaseRaycaster* raycaster = module;
    std::string text = "Name: " + TextOf(m_GameObject.Get()) + "\n";
    // Prints the Camera component found on the raycaster's game object, not the raycaster itself;
    // a null component leaves the rest of the line blank.
    text += "module: " + TextOf(raycaster->get_gameObject()->GetComponent<VelmoEngine::Camera>()) + "\n";
    text += "distance: " + TextOf(distance) + "\n";
    text += "index: " + TextOf(index) + "\n";
    text += "depth: " + TextOf(depth) + "\n";
    // Both priorities come from the same BaseRaycaster helpers that EventSystem::RaycastComparer
    // uses, so the text shows the values the sort compares.
    text += "module.sortOrderPriority: " + TextOf(BaseRaycaster::SortOrderPriorityOf(raycaster)) + "\n";
    text += "module.renderOrderPriority: " + TextOf(BaseRaycaster::RenderOrderPriorityOf(raycaster)) + "\n";
    text += "sortingLayer: " + TextOf(sortingLayer) + "\n";
    // No newline after the last entry, unlike PointerEventData::ToString.
    text += "sortingOrder: " + TextOf(sortingOrder);
    return nabrix::StringNewUtf8(text.c_str());
}

// ---------------------------------------------------------------- BaseEventData

NABRIX_DEFINE_CLASS(BaseEventData, System::Object, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "BaseEventData")
{
    // Init-only makes this a readonly field on the managed side; Ctor fills it.
    b.Field<&BaseEventData::m_EventSystem>("m_EventSystem",
                                           nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Field<&BaseEventData::m_Used>("m_Used", nabrix::kFieldAttrPrivate);
    b.Constructor<&BaseEventData::Ctor>();
    // Reset, Use and get_used are plain C++ functions; registering them as virtual is what lets a
    // managed subclass override them.
    b.Virtual<&BaseEventData::Reset>("Reset");
    b.Virtual<&BaseEventData::Use>("Use");
    b.Virtual<&BaseEventData::get_used>("get_used");
    b.Method<&BaseEventData::get_currentInputModule>("get_currentInputModule");
    b.Method<&BaseEventData::get_selectedObject>("get_selectedObject");
    b.Method<&BaseEventData::set_selectedObject>("set_selectedObject");
}

// The accessors below call through the stored EventSystem without a null test, so an event made
// without one can't serve them.
void BaseEventData::Ctor(EventSystem* eventSystem)
{
    m_EventSystem = eventSystem;
}

nabrix::Ref<BaseInputModule> BaseEventData::get_currentInputModule()
{
    return m_EventSystem->get_currentInputModule();
}

nabrix::Ref<GameObject> BaseEventData::get_selectedObject()
{
    return m_EventSystem->get_currentSelectedGameObject();
}

// Passes this event along as the data for the deselect and select handlers.
// EventSystem::SetSelectedGameObject ignores a value that is already selected and refuses a call
// made while a selection change is running.
void BaseEventData::set_selectedObject(GameObject* value)
{
    m_EventSystem->SetSelectedGameObject(value, this);
}

// ---------------------------------------------------------------- AxisEventData

NABRIX_DEFINE_CLASS(AxisEventData, BaseEventData, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "AxisEventData")
{
    // The string is the usual name of a C# auto-property's backing field. Reflection sees that
    // name, while C++ code uses the short member name.
    b.Field<&AxisEventData::moveVector>("<moveVector>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Field<&AxisEventData::moveDir>("<moveDir>k__BackingField", nabrix::kFieldAttrPrivate);
    b.Constructor<&AxisEventData::Ctor>();
    b.Method<&AxisEventData::get_moveVector>("get_moveVector");
    b.Method<&AxisEventData::set_moveVector>("set_moveVector");
    b.Method<&AxisEventData::get_moveDir>("get_moveDir");
    b.Method<&AxisEventData::set_moveDir>("set_moveDir");
}

void AxisEventData::Ctor(EventSystem* eventSystem)
{
    BaseEventData::Ctor(eventSystem);
    moveVector = Vector2::get_zero();
    // Has to be set explicitly: None is 4, and a zeroed field would read as Left.
    moveDir = MoveDirection::None;
}

// ---------------------------------------------------------------- PointerEventData

NABRIX_DEFINE_CLASS(PointerEventData, BaseEventData, "VelmoEngine.UI", "VelmoEngine.EventSystems",
                    "PointerEventData")
{
    using P = PointerEventData;
    constexpr uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    // Has an m_ name rather than a backing-field name, as its setter does more than store the
    // value.
    b.Field<&P::m_PointerPress>("m_PointerPress", kPrivate);
    b.Field<&P::pointerEnter>("<pointerEnter>k__BackingField", kPrivate);
    b.Field<&P::lastPress>("<lastPress>k__BackingField", kPrivate);
    b.Field<&P::rawPointerPress>("<rawPointerPress>k__BackingField", kPrivate);
    b.Field<&P::pointerDrag>("<pointerDrag>k__BackingField", kPrivate);
    b.Field<&P::pointerCurrentRaycast>("<pointerCurrentRaycast>k__BackingField", kPrivate);
    b.Field<&P::pointerPressRaycast>("<pointerPressRaycast>k__BackingField", kPrivate);
    b.Field<&P::eligibleForClick>("<eligibleForClick>k__BackingField", kPrivate);
    b.Field<&P::pointerId>("<pointerId>k__BackingField", kPrivate);
    b.Field<&P::position>("<position>k__BackingField", kPrivate);
    b.Field<&P::delta>("<delta>k__BackingField", kPrivate);
    b.Field<&P::pressPosition>("<pressPosition>k__BackingField", kPrivate);
    b.Field<&P::worldPosition>("<worldPosition>k__BackingField", kPrivate);
    b.Field<&P::worldNormal>("<worldNormal>k__BackingField", kPrivate);
    b.Field<&P::clickTime>("<clickTime>k__BackingField", kPrivate);
    b.Field<&P::clickCount>("<clickCount>k__BackingField", kPrivate);
    b.Field<&P::scrollDelta>("<scrollDelta>k__BackingField", kPrivate);
    b.Field<&P::useDragThreshold>("<useDragThreshold>k__BackingField", kPrivate);
    b.Field<&P::dragging>("<dragging>k__BackingField", kPrivate);
    b.Field<&P::button>("<button>k__BackingField", kPrivate);
    b.Constructor<&P::Ctor>();
    b.Method<&P::get_pointerPress>("get_pointerPress");
    b.Method<&P::set_pointerPress>("set_pointerPress");
    b.Method<&P::get_pointerEnter>("get_pointerEnter");
    b.Method<&P::set_pointerEnter>("set_pointerEnter");
    // Registered with a getter only; lastPress changes as a side effect of set_pointerPress.
    b.Method<&P::get_lastPress>("get_lastPress");
    b.Method<&P::get_rawPointerPress>("get_rawPointerPress");
    b.Method<&P::set_rawPointerPress>("set_rawPointerPress");
    b.Method<&P::get_pointerDrag>("get_pointerDrag");
    b.Method<&P::set_pointerDrag>("set_pointerDrag");
    b.Method<&P::get_pointerCurrentRaycast>("get_pointerCurrentRaycast");
    b.Method<&P::set_pointerCurrentRaycast>("set_pointerCurrentRaycast");
    b.Method<&P::get_pointerPressRaycast>("get_pointerPressRaycast");
    b.Method<&P::set_pointerPressRaycast>("set_pointerPressRaycast");
    b.Method<&P::get_eligibleForClick>("get_eligibleForClick");
    b.Method<&P::set_eligibleForClick>("set_eligibleForClick");
    b.Method<&P::get_pointerId>("get_pointerId");
    b.Method<&P::set_pointerId>("set_pointerId");
    b.Method<&P::get_position>("get_position");
    b.Method<&P::set_position>("set_position");
    b.Method<&P::get_delta>("get_delta");
    b.Method<&P::set_delta>("set_delta");
    b.Method<&P::get_pressPosition>("get_pressPosition");
    b.Method<&P::set_pressPosition>("set_pressPosition");
    b.Method<&P::get_worldPosition>("get_worldPosition");
    b.Method<&P::set_worldPosition>("set_worldPosition");
    b.Method<&P::get_worldNormal>("get_worldNormal");
    b.Method<&P::set_worldNormal>("set_worldNormal");
    b.Method<&P::get_clickTime>("get_clickTime");
    b.Method<&P::set_clickTime>("set_clickTime");
    b.Method<&P::get_clickCount>("get_clickCount");
    b.Method<&P::set_clickCount>("set_clickCount");
    b.Method<&P::get_scrollDelta>("get_scrollDelta");
    b.Method<&P::set_scrollDelta>("set_scrollDelta");
    b.Method<&P::get_useDragThreshold>("get_useDragThreshold");
    b.Method<&P::set_useDragThreshold>("set_useDragThreshold");
    b.Method<&P::get_dragging>("get_dragging");
    b.Method<&P::set_dragging>("set_dragging");
    b.Method<&P::get_button>("get_button");
    b.Method<&P::set_button>("set_button");
    // From here on the members are computed from the stored fields, and none of them changes the
    // event.
    b.Method<&P::IsPointerMoving>("IsPointerMoving");
    b.Method<&P::IsScrolling>("IsScrolling");
    b.Method<&P::get_enterEventCamera>("get_enterEventCamera");
    b.Method<&P::get_pressEventCamera>("get_pressEventCamera");
    b.Override<&P::ToString>("ToString");
}

// The object references, both ray-cast results, the world vectors, clickCount and scrollDelta are
// not assigned here and keep what the allocation gave them.
void PointerEventData::Ctor(EventSystem* eventSystem)
{
    BaseEventData::Ctor(eventSystem);
    eligibleForClick = false;
    pointerId = -1;
    position = Vector2::get_zero();
    delta = Vector2::get_zero();
    pressPosition = Vector2::get_zero();
    clickTime = 0.0f;
    // The only flag that starts true, so it can't be left to zeroed memory.
    useDragThreshold = true;
    dragging = false;
    button = InputButton::Left;
}

// Going from A to B leaves lastPress at A. Setting null next leaves lastPress at B and the press
// empty, and a second null changes nothing, so B survives repeated clearing.
void PointerEventData::set_pointerPress(GameObject* value)
{
    if (EngineObject::op_Equality(m_PointerPress, value))
        return;
    // Must come before the next line, which overwrites the old press.
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

// The squared length avoids a square root and is enough for a test against zero: a delta of (3, 4)
// gives 25. Only the stored delta counts, not the distance from pressPosition.
bool PointerEventData::IsPointerMoving()
{
    return delta.get_sqrMagnitude() > 0.0f;
}

// Same test on scrollDelta, so scrolling on either axis and in either direction counts.
bool PointerEventData::IsScrolling()
{
    return scrollDelta.get_sqrMagnitude() > 0.0f;
}

// Camera of the raycaster behind the current hit, which can change whenever a new hit is stored.
// Without a raycaster, as after RaycastResult::Clear, the result is null.
nabrix::Ref<VelmoEngine::Camera> PointerEventData::get_enterEventCamera()
{
    BaseRaycaster* module = pointerCurrentRaycast.module;
    return EngineObject::op_Equality(module, nullptr) ? nullptr : BaseRaycaster::EventCameraOf(module);
}

// Takes the raycaster from the press hit instead, so the answer doesn't follow the pointer onto
// another raycaster during a drag. It changes only with pointerPressRaycast or with the
// raycaster's own camera.
nabrix::Ref<VelmoEngine::Camera> PointerEventData::get_pressEventCamera()
{
    BaseRaycaster* module = pointerPressRaycast.module;
    return EngineObject::op_Equality(module, nullptr) ? nullptr : BaseRaycaster::EventCameraOf(module);
}

// Builds rich text with bold labels, one entry per line and a newline after the last. The two
// ray-cast hits are left out.
System::String* PointerEventData::ToString()
{
    using Detail::TextOf;
    std::string text;
    text += "<b>Position</b>: " + TextOf(position) + "\n";
    text += "<b>delta</b>: " + TextOf(delta) + "\n";
    text += "<b>eligibleForClick</b>: " + TextOf(eligibleForClick) + "\n";
    // Unset references print as nothing after the label, through the null case of TextOf.
    text += "<b>pointerEnter</b>: " + TextOf(pointerEnter.Get()) + "\n";
    text += "<b>pointerPress</b>: " + TextOf(m_PointerPress.Get()) + "\n";
    text += "<b>lastPointerPress</b>: " + TextOf(lastPress.Get()) + "\n";
    text += "<b>pointerDrag</b>: " + TextOf(pointerDrag.Get()) + "\n";
    text += "<b>Use Drag Threshold</b>: " + TextOf(useDragThreshold) + "\n";
    return nabrix::StringNewUtf8(text.c_str());
}
