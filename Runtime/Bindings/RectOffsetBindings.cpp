// The internal calls of VelmoEngine.RectOffset: a managed offset wraps a
// native record in its m_Ptr, its own (Init/Cleanup) or a style's.
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Returns the address of the m_Ptr field, not its value, so that Init and Cleanup can replace the
// record as well as read it.
RectOffset** RecordField(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // Layout reads margins and paddings thousands of times a frame: the
    // field's offset is found once.
    static int offset = -1;
    // -1 marks an offset not yet found. The value is shared by all later calls, so every object
    // passed in must keep m_Ptr at the same offset as the first one did.
    if (offset < 0)
    {
        ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(self), "m_Ptr");
        // Raised before the offset is stored, so a failed lookup is not remembered and the next
        // call searches again.
        if (field == nullptr)
            RaiseNullReferenceException("GetRef");
        offset = ScriptingFieldGetOffset(field);
    }
    // The offset counts bytes from the start of the object, hence the step through char*.
    return reinterpret_cast<RectOffset**>(reinterpret_cast<char*>(self) + offset);
}

// Every accessor of an offset without a record raises "GetRef".
RectOffset& Record(ScriptingObjectPtr self)
{
    // Read afresh on each call, since Init and Cleanup change which record the object points to.
    RectOffset* record = *RecordField(self);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    return *record;
}

void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    RectOffset** field = RecordField(self);
    // An existing record is kept, so a second Init neither leaks it nor resets its values.
    if (*field == nullptr)
        *field = new RectOffset();
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    RectOffset** field = RecordField(self);
    // Only for an offset that owns its record; one that wraps a style's record must not come here,
    // as the style would be left with a freed pointer. Deleting null does nothing, and clearing
    // the field makes a second Cleanup harmless and later accessors raise.
    delete *field;
    *field = nullptr;
}

int32_t RectOffset_CUSTOM_get_left(ScriptingObjectPtr self)
{
    // Reads straight from the native record; no copy of the value is kept on the managed side by
    // this call.
    return Record(self).left;
}
void RectOffset_CUSTOM_set_left(ScriptingObjectPtr self, int32_t value)
{
    // Writes into the native record itself, so if the offset wraps a style's record, the style
    // changes with it.
    Record(self).left = value;
}
int32_t RectOffset_CUSTOM_get_right(ScriptingObjectPtr self)
{
    return Record(self).right;
}
void RectOffset_CUSTOM_set_right(ScriptingObjectPtr self, int32_t value)
{
    Record(self).right = value;
}
int32_t RectOffset_CUSTOM_get_top(ScriptingObjectPtr self)
{
    return Record(self).top;
}
void RectOffset_CUSTOM_set_top(ScriptingObjectPtr self, int32_t value)
{
    Record(self).top = value;
}
int32_t RectOffset_CUSTOM_get_bottom(ScriptingObjectPtr self)
{
    return Record(self).bottom;
}
void RectOffset_CUSTOM_set_bottom(ScriptingObjectPtr self, int32_t value)
{
    Record(self).bottom = value;
}
int32_t RectOffset_CUSTOM_get_horizontal(ScriptingObjectPtr self)
{
    // Asked of the record on each call, so it reflects the latest left and right values; there is
    // no setter for it.
    return Record(self).GetHorizontal();
}
int32_t RectOffset_CUSTOM_get_vertical(ScriptingObjectPtr self)
{
    return Record(self).GetVertical();
}
Rectf RectOffset_CUSTOM_INTERNAL_CALL_Add(ScriptingObjectPtr self, const Rectf* rect)
{
    // The script's rectangle is only read; the result is a new one returned by value. Remove works
    // the same way.
    return Record(self).Add(*rect);
}
Rectf RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObjectPtr self, const Rectf* rect)
{
    return Record(self).Remove(*rect);
}
} // namespace

// Registered with the ANY_THREAD form, unlike the other bindings here, so these handlers must not
// come to depend on work that is tied to the main thread.
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_Init, RectOffset_CUSTOM_Init)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_Cleanup, RectOffset_CUSTOM_Cleanup)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_get_left, RectOffset_CUSTOM_get_left)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_set_left, RectOffset_CUSTOM_set_left)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_get_right, RectOffset_CUSTOM_get_right)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_set_right, RectOffset_CUSTOM_set_right)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_get_top, RectOffset_CUSTOM_get_top)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_set_top, RectOffset_CUSTOM_set_top)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_get_bottom, RectOffset_CUSTOM_get_bottom)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_set_bottom, RectOffset_CUSTOM_set_bottom)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_get_horizontal, RectOffset_CUSTOM_get_horizontal)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_get_vertical, RectOffset_CUSTOM_get_vertical)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_INTERNAL_CALL_Add, RectOffset_CUSTOM_INTERNAL_CALL_Add)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(RectOffset_INTERNAL_CALL_Remove,
                                            RectOffset_CUSTOM_INTERNAL_CALL_Remove)
