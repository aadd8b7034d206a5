/*
 * Gives the layout of the records and their accessors; the trivial ones are inline and the rest
 * live in the source file next to the runtime registration. BaseEventData carries the used flag
 * and the link to the EventSystem, and the two derived events add axis or pointer state to it.
 * PointerEventData stores RaycastResult by value, so each event owns its copies of the current and
 * the press hit. Field types, names and enum numbers have to agree with the registration blocks.
 */
#pragma once
// The records of the event system: the event data passed to handlers
// (BaseEventData, PointerEventData, AxisEventData) and the ray-cast hit
// (RaycastResult). An input module keeps one PointerEventData per pointer
// from frame to frame.
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
// Forward declarations are enough, because this header uses these types only through pointers and
// Ref.
struct GameObject;
struct Camera;
} // namespace VelmoEngine

namespace VelmoEngine::EventSystems
{
struct EventSystem;
struct BaseInputModule;
struct BaseRaycaster;

// Directions run clockwise from Left. None is the last value and not zero, so it never comes from
// zeroed memory.
enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

enum class EventHandle : int32_t
{
    Unused = 0,
    Used = 1,
};

// Left is zero and is also the button that PointerEventData::Ctor sets.
enum class InputButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

// A value type: assigning or returning it copies all fields. Validity depends on the two
// references alone, so the numbers by themselves don't show that there was a hit.
struct RaycastResult
{
    NABRIX_CLASS_BODY(RaycastResult);
    nabrix::Ref<VelmoEngine::GameObject> m_GameObject;
    nabrix::Ref<BaseRaycaster> module;
    // EventSystem::RaycastComparer puts the smaller distance first and uses index as the final
    // tie-breaker, again smaller first.
    float distance;
    float index;
    // For depth, sortingLayer and sortingOrder the larger value sorts first; the layer is compared
    // before the order, and the order before the depth.
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;

    nabrix::Ref<VelmoEngine::GameObject> get_gameObject() { return m_GameObject; }
    void set_gameObject(VelmoEngine::GameObject* value) { m_GameObject = value; }
    // A raycaster and a live game object.
    bool get_isValid();
    // Sorting layer and order keep their values.
    void Clear();
    // Empty text for an invalid result.
    System::String* ToString();
};

struct BaseEventData : System::Object
{
    NABRIX_CLASS_BODY(BaseEventData);
    nabrix::Ref<EventSystem> m_EventSystem;
    // Set by Use and cleared by Reset. Nothing in this struct acts on it, so code that cares
    // whether the event was consumed has to ask get_used.
    bool m_Used;

    // A derived constructor must call this, or m_EventSystem stays unset and the module and
    // selection accessors have nothing to call.
    void Ctor(EventSystem* eventSystem);
    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool get_used() { return m_Used; }
    nabrix::Ref<BaseInputModule> get_currentInputModule();
    nabrix::Ref<VelmoEngine::GameObject> get_selectedObject();
    void set_selectedObject(VelmoEngine::GameObject* value);
};

struct AxisEventData : BaseEventData
{
    NABRIX_CLASS_BODY(AxisEventData);
    // Independent of moveDir: setting the vector doesn't recompute the direction, so a caller has
    // to set both.
    Vector2 moveVector;
    MoveDirection moveDir;

    void Ctor(EventSystem* eventSystem);
    Vector2 get_moveVector() { return moveVector; }
    void set_moveVector(Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() { return moveDir; }
    void set_moveDir(MoveDirection value) { moveDir = value; }
};

struct PointerEventData : BaseEventData
{
    NABRIX_CLASS_BODY(PointerEventData);
    // Write it through set_pointerPress; a direct assignment would lose the previous object
    // instead of moving it into lastPress.
    nabrix::Ref<VelmoEngine::GameObject> m_PointerPress;
    nabrix::Ref<VelmoEngine::GameObject> pointerEnter;
    nabrix::Ref<VelmoEngine::GameObject> lastPress;
    nabrix::Ref<VelmoEngine::GameObject> rawPointerPress;
    nabrix::Ref<VelmoEngine::GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    // Kept apart from the current hit so that get_pressEventCamera isn't affected when the pointer
    // moves on.
    RaycastResult pointerPressRaycast;
    bool eligibleForClick;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    InputButton button;

    void Ctor(EventSystem* eventSystem);

    nabrix::Ref<VelmoEngine::GameObject> get_pointerPress() { return m_PointerPress; }
    // A new value moves the old one into lastPress; an equal one changes nothing.
    void set_pointerPress(VelmoEngine::GameObject* value);
    nabrix::Ref<VelmoEngine::GameObject> get_pointerEnter() { return pointerEnter; }
    void set_pointerEnter(VelmoEngine::GameObject* value) { pointerEnter = value; }
    nabrix::Ref<VelmoEngine::GameObject> get_lastPress() { return lastPress; }
    nabrix::Ref<VelmoEngine::GameObject> get_rawPointerPress() { return rawPointerPress; }
    void set_rawPointerPress(VelmoEngine::GameObject* value) { rawPointerPress = value; }
    nabrix::Ref<VelmoEngine::GameObject> get_pointerDrag() { return pointerDrag; }
    void set_pointerDrag(VelmoEngine::GameObject* value) { pointerDrag = value; }
    // Returns a copy, so changing a field of the result has no effect on the event until it is
    // passed back to the setter.
    RaycastResult get_pointerCurrentRaycast() { return pointerCurrentRaycast; }
    void set_pointerCurrentRaycast(RaycastResult value) { pointerCurrentRaycast = value; }
    RaycastResult get_pointerPressRaycast() { return pointerPressRaycast; }
    void set_pointerPressRaycast(RaycastResult value) { pointerPressRaycast = value; }
    bool get_eligibleForClick() { return eligibleForClick; }
    void set_eligibleForClick(bool value) { eligibleForClick = value; }
    int32_t get_pointerId() { return pointerId; }
    void set_pointerId(int32_t value) { pointerId = value; }
    Vector2 get_position() { return position; }
    void set_position(Vector2 value) { position = value; }
    Vector2 get_delta() { return delta; }
    void set_delta(Vector2 value) { delta = value; }
    Vector2 get_pressPosition() { return pressPosition; }
    void set_pressPosition(Vector2 value) { pressPosition = value; }
    Vector3 get_worldPosition() { return worldPosition; }
    void set_worldPosition(Vector3 value) { worldPosition = value; }
    Vector3 get_worldNormal() { return worldNormal; }
    void set_worldNormal(Vector3 value) { worldNormal = value; }
    float get_clickTime() { return clickTime; }
    void set_clickTime(float value) { clickTime = value; }
    int32_t get_clickCount() { return clickCount; }
    void set_clickCount(int32_t value) { clickCount = value; }
    Vector2 get_scrollDelta() { return scrollDelta; }
    void set_scrollDelta(Vector2 value) { scrollDelta = value; }
    bool get_useDragThreshold() { return useDragThreshold; }
    void set_useDragThreshold(bool value) { useDragThreshold = value; }
    bool get_dragging() { return dragging; }
    void set_dragging(bool value) { dragging = value; }
    InputButton get_button() { return button; }
    void set_button(InputButton value) { button = value; }

    bool IsPointerMoving();
    bool IsScrolling();
    // Both camera getters return null when the matching hit has no raycaster, so callers must be
    // ready for that.
    nabrix::Ref<VelmoEngine::Camera> get_enterEventCamera();
    nabrix::Ref<VelmoEngine::Camera> get_pressEventCamera();
    System::String* ToString();
};
} // namespace VelmoEngine::EventSystems

// These sit at global scope, outside the namespace block, hence the fully qualified names.
NABRIX_DECLARE_ENUM(VelmoEngine::EventSystems::MoveDirection);
NABRIX_DECLARE_ENUM(VelmoEngine::EventSystems::EventHandle);
NABRIX_DECLARE_ENUM(VelmoEngine::EventSystems::InputButton);
