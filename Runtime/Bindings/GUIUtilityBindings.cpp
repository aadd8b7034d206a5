// The internal calls of VelmoEngine.GUIUtility: control IDs, the hot and the
// keyboard control and the mouse-used flag live in the GUI state, the copy
// buffer is the process clipboard.
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Script's view of immediate-mode GUI bookkeeping is read from and written to the state that
// GetGUIState returns, fetched afresh on each call and not cached here. Most adapters touch one
// field and do no validation, so a value set by script is what the GUI code finds next. The hot
// control sits one step further away, in a block reached through the state's shared pointer. The
// copy buffer bypasses this state and goes through the clipboard functions.
int32_t GUIUtility_CUSTOM_get_keyboardControl()
{
    return GetGUIState().keyboardControl;
}

void GUIUtility_CUSTOM_set_keyboardControl(int32_t value)
{
    GetGUIState().keyboardControl = value;
}

// Each read builds a new managed string from the current clipboard text, so a string obtained
// earlier does not follow later changes.
ScriptingStringPtr GUIUtility_CUSTOM_get_systemCopyBuffer()
{
    return ScriptingStringNew(GetClipboardText().c_str());
}

void GUIUtility_CUSTOM_set_systemCopyBuffer(ScriptingStringPtr value)
{
    // A null value empties the buffer: reading it never yields null.
    SetClipboardText(value != nullptr ? ScriptingStringToUtf8(value) : std::string());
}

int32_t GUIUtility_CUSTOM_GetControlID(int32_t hint, int32_t focus)
{
    // The focus integer is cast to the enum with no range check, so the managed enum must use the
    // same numbers as GUIFocusType.
    return GetGUIState().GetControlID(hint, GUIFocusType(focus));
}

// Same request as above with the control's rectangle added. The rectangle is passed on by address
// and not read here.
int32_t GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focus,
                                                                   const Rectf* rect)
{
    return GetGUIState().GetControlID(hint, GUIFocusType(focus), rect);
}

int32_t GUIUtility_CUSTOM_Internal_GetHotControl()
{
    // The shared pointer is followed unchecked here and in the setter below, so the block must
    // exist before script asks for the hot control.
    return GetGUIState().shared->hotControl;
}

void GUIUtility_CUSTOM_Internal_SetHotControl(int32_t value)
{
    GetGUIState().shared->hotControl = value;
}

// Leaving the GUI early is the managed exception's business.
void GUIUtility_CUSTOM_Internal_ExitGUI() {}

// Script can read the depth, but no setter is registered for it here.
int32_t GUIUtility_CUSTOM_Internal_GetGUIDepth()
{
    return GetGUIState().guiDepth;
}

bool GUIUtility_CUSTOM_get_mouseUsed()
{
    return GetGUIState().mouseUsed;
}

// Takes a bool directly, with no integer conversion step, so the managed declaration must pass a
// one-byte bool.
void GUIUtility_CUSTOM_set_mouseUsed(bool value)
{
    GetGUIState().mouseUsed = value;
}
} // namespace

// All of these use the plain macro, so the shared main-thread check guards the unsynchronised
// reads and writes of the GUI state above.
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_get_keyboardControl, GUIUtility_CUSTOM_get_keyboardControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_set_keyboardControl, GUIUtility_CUSTOM_set_keyboardControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_get_systemCopyBuffer, GUIUtility_CUSTOM_get_systemCopyBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_set_systemCopyBuffer, GUIUtility_CUSTOM_set_systemCopyBuffer)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_GetControlID, GUIUtility_CUSTOM_GetControlID)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2,
                                 GUIUtility_CUSTOM_INTERNAL_CALL_Internal_GetNextControlID2)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_Internal_GetHotControl, GUIUtility_CUSTOM_Internal_GetHotControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_Internal_SetHotControl, GUIUtility_CUSTOM_Internal_SetHotControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_Internal_ExitGUI, GUIUtility_CUSTOM_Internal_ExitGUI)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_Internal_GetGUIDepth, GUIUtility_CUSTOM_Internal_GetGUIDepth)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_get_mouseUsed, GUIUtility_CUSTOM_get_mouseUsed)
VELMO_INTERNAL_CALL_REGISTRATION(GUIUtility_set_mouseUsed, GUIUtility_CUSTOM_set_mouseUsed)
