// The internal calls of VelmoEngine.GUIUtility: the keyboard control lives in
// the GUI's event state, the copy buffer is the process clipboard.
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
int32_t GUIUtility_CUSTOM_get_keyboardControl()
{
    return GetGUIEventState().keyboardControl;
}

void GUIUtility_CUSTOM_set_keyboardControl(int32_t value)
{
    GetGUIEventState().keyboardControl = value;
}

ScriptingStringPtr GUIUtility_CUSTOM_get_systemCopyBuffer()
{
    return ScriptingStringNew(GetClipboardText().c_str());
}

void GUIUtility_CUSTOM_set_systemCopyBuffer(ScriptingStringPtr value)
{
    // A null value empties the buffer: reading it never yields null.
    SetClipboardText(value != nullptr ? ScriptingStringToUtf8(value) : std::string());
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_get_keyboardControl, GUIUtility_CUSTOM_get_keyboardControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_set_keyboardControl, GUIUtility_CUSTOM_set_keyboardControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_get_systemCopyBuffer, GUIUtility_CUSTOM_get_systemCopyBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_set_systemCopyBuffer, GUIUtility_CUSTOM_set_systemCopyBuffer)
