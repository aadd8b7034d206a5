// The internal calls of VelmoEngine.Event: each works on the event's owned
// native record (its "m_Ptr"); a missing record raises NullReferenceException
// "GetRef".
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// A managed event owns a native input record through a pointer stored in one of its fields.
// RecordField finds the address of that field, and Record follows it to the record or raises. Init
// allocates the record and Cleanup frees it, so the accessors work only between those two calls.
// The GUI state separately points at a current event, which may be one of these records or the
// state's own; SetNativeEvent changes that pointer, and Cleanup redirects it before a record in
// use is deleted.
InputEvent** RecordField(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return nullptr;
    // Controls ask for the event's type several times each, so the field is
    // looked up by name once per class (in practice once).
    static ScriptingClassPtr cachedClass = nullptr;
    static int cachedOffset = -1; // -1: the class has no such field
    ScriptingClassPtr klass = ScriptingObjectGetClass(self);
    if (klass != cachedClass)
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldByName(klass, "m_Ptr");
        // A missing field is remembered as -1 along with the class, so the failed name search is
        // not repeated for the next object of that class.
        cachedOffset = field != nullptr ? ScriptingFieldGetOffset(field) : -1;
        cachedClass = klass;
    }
    if (cachedOffset < 0)
        return nullptr;
    // Returns the address of the field and not the pointer in it, because Init and Cleanup have to
    // write the field.
    return reinterpret_cast<InputEvent**>(reinterpret_cast<char*>(self) + cachedOffset);
}

InputEvent& Record(ScriptingObjectPtr self)
{
    InputEvent** field = RecordField(self);
    // Covers both an object without a usable field and an event whose record was never created or
    // is already freed.
    if (field == nullptr || *field == nullptr)
        RaiseNullReferenceException("GetRef");
    return **field;
}

void Event_CUSTOM_Init(ScriptingObjectPtr self)
{
    // The managed event owns this record until Cleanup deletes it. A null self or a class without
    // the field is skipped with no error.
    if (InputEvent** field = RecordField(self))
        *field = new InputEvent();
}

void Event_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    InputEvent** field = RecordField(self);
    // Cleanup does not raise on a missing record, so running it a second time, or on an event that
    // was never initialised, does nothing.
    if (field == nullptr || *field == nullptr)
        return;
    // The GUI falls back to its own record when its event goes away.
    GUIGlobalState& state = GetGUIState();
    // Must happen before the delete, or the GUI state would keep pointing at freed memory.
    if (state.currentEvent == *field)
        state.currentEvent = &state.GetOwnEvent();
    // The field is cleared after the delete, so later accessors raise "GetRef" and do not read a
    // freed record.
    delete *field;
    *field = nullptr;
}

// The type is worked out together with the GUI state, so it can differ from the stored one, which
// get_rawType returns as it is.
int32_t Event_CUSTOM_get_type(ScriptingObjectPtr self)
{
    return int32_t(GetEventTypeForGUI(GetGUIState(), Record(self)));
}

int32_t Event_CUSTOM_get_rawType(ScriptingObjectPtr self)
{
    return int32_t(Record(self).type);
}

int32_t Event_CUSTOM_GetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    return int32_t(GetEventTypeForControl(GetGUIState(), Record(self), controlID));
}

// Writes two floats, so the pointer must have room for both.
void Event_CUSTOM_Internal_GetMousePosition(ScriptingObjectPtr self, float* value)
{
    const InputEvent& event = Record(self);
    value[0] = event.mousePosition[0];
    value[1] = event.mousePosition[1];
}

void Event_CUSTOM_Internal_GetMouseDelta(ScriptingObjectPtr self, float* value)
{
    const InputEvent& event = Record(self);
    value[0] = event.delta[0];
    value[1] = event.delta[1];
}

int32_t Event_CUSTOM_get_modifiers(ScriptingObjectPtr self)
{
    return Record(self).modifiers;
}

char16_t Event_CUSTOM_get_character(ScriptingObjectPtr self)
{
    return char16_t(Record(self).character);
}

ScriptingStringPtr Event_CUSTOM_get_commandName(ScriptingObjectPtr self)
{
    return ScriptingStringNew(Record(self).commandName.c_str());
}

int32_t Event_CUSTOM_get_keyCode(ScriptingObjectPtr self)
{
    return Record(self).keyCode;
}

// Only the type is overwritten; position, modifiers and the other fields keep their values. From
// then on get_rawType returns kEventUsed.
void Event_CUSTOM_Use(ScriptingObjectPtr self)
{
    Record(self).type = kEventUsed;
}

bool Event_CUSTOM_PopEvent(ScriptingObjectPtr outEvent)
{
    InputEventQueue& queue = GetInputEventQueue();
    // An empty queue answers false before the target is looked at, so a null target raises only
    // when an event is waiting.
    if (queue.GetCount() == 0)
        return false;
    // The target is checked before anything leaves the queue.
    InputEvent& target = Record(outEvent);
    return queue.PopEvent(target);
}

void Event_CUSTOM_Internal_SetNativeEvent(void* ptr)
{
    GUIGlobalState& state = GetGUIState();
    // The pointer is stored without copying the record, so the record must stay alive while it is
    // current. Null selects the state's own event.
    state.currentEvent = ptr != nullptr ? static_cast<InputEvent*>(ptr) : &state.GetOwnEvent();
}
} // namespace

// Init is the one call here registered for any thread; Cleanup keeps the main-thread check, as it
// may change the GUI state.
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Event_Init, Event_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION(Event_Cleanup, Event_CUSTOM_Cleanup)
VELMO_INTERNAL_CALL_REGISTRATION(Event_get_type, Event_CUSTOM_get_type)
VELMO_INTERNAL_CALL_REGISTRATION(Event_get_rawType, Event_CUSTOM_get_rawType)
VELMO_INTERNAL_CALL_REGISTRATION(Event_GetTypeForControl, Event_CUSTOM_GetTypeForControl)
VELMO_INTERNAL_CALL_REGISTRATION(Event_Internal_GetMousePosition, Event_CUSTOM_Internal_GetMousePosition)
VELMO_INTERNAL_CALL_REGISTRATION(Event_Internal_GetMouseDelta, Event_CUSTOM_Internal_GetMouseDelta)
VELMO_INTERNAL_CALL_REGISTRATION(Event_get_modifiers, Event_CUSTOM_get_modifiers)
VELMO_INTERNAL_CALL_REGISTRATION(Event_get_character, Event_CUSTOM_get_character)
VELMO_INTERNAL_CALL_REGISTRATION(Event_get_commandName, Event_CUSTOM_get_commandName)
VELMO_INTERNAL_CALL_REGISTRATION(Event_get_keyCode, Event_CUSTOM_get_keyCode)
VELMO_INTERNAL_CALL_REGISTRATION(Event_Use, Event_CUSTOM_Use)
VELMO_INTERNAL_CALL_REGISTRATION(Event_PopEvent, Event_CUSTOM_PopEvent)
VELMO_INTERNAL_CALL_REGISTRATION(Event_Internal_SetNativeEvent, Event_CUSTOM_Internal_SetNativeEvent)
