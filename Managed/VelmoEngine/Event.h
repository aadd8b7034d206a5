#pragma once
// VelmoEngine.Event: one input or GUI event of the immediate-mode GUI, over
// an owned native event record. The GUI reads Event.current; the UI's input
// field makes its own event and drains the engine's GUI event queue into it
// with PopEvent.
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};

enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

struct Event : System::Object
{
    NABRIX_CLASS_BODY(Event);
    void* m_Ptr; // the owned native record
    static Event* s_Current;
    static Event* s_MasterEvent;

    void Ctor();
    void Init();
    void Cleanup();
    void Finalize();

    static nabrix::Ref<Event> get_current() { return s_Current; }
    EventType get_type();
    EventType get_rawType();
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_delta();
    void Internal_GetMousePosition(Vector2& value);
    void Internal_GetMouseDelta(Vector2& value);
    EventModifiers get_modifiers();
    char16_t get_character();
    nabrix::Ref<System::String> get_commandName();
    KeyCode get_keyCode();
    bool get_isKey();
    bool get_isMouse();
    void Use();
    // The oldest queued GUI event copied into outEvent and removed from the
    // queue; false (outEvent unchanged) when the queue is empty.
    static bool PopEvent(Event* outEvent);
    static void Internal_SetNativeEvent(void* ptr);
    static void Internal_MakeMasterEventCurrent();

    int32_t GetHashCode();
    bool Equals(System::Object* obj);
    System::String* ToString();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::EventType);
NABRIX_DECLARE_ENUM(VelmoEngine::EventModifiers);
