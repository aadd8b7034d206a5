// The internal calls of VelmoEngine.GUI and GUIClip: thin adapters over the
// GUI state and its clip stack.
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf* value)
{
    *value = GetGUIState().color;
}

void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf* value)
{
    GetGUIState().color = *value;
}

void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf* value)
{
    GetGUIState().backgroundColor = *value;
}

void GUI_CUSTOM_set_changed(bool value)
{
    GetGUIState().changed = value;
}

bool GUI_CUSTOM_get_enabled()
{
    return GetGUIState().enabled;
}

void GUI_CUSTOM_set_enabled(bool value)
{
    GetGUIState().enabled = value;
}

// No tooltip is shown on this platform.
void GUI_CUSTOM_Internal_SetTooltip(ScriptingStringPtr) {}

void GUI_CUSTOM_SetNextControlName(ScriptingStringPtr name)
{
    GUIGlobalState& state = GetGUIState();
    if (name == nullptr)
        state.pendingControlName.reset();
    else
        state.pendingControlName.reset(new std::string(ScriptingStringToUtf8(name)));
}

void GUI_CUSTOM_FocusControl(ScriptingStringPtr name)
{
    GetGUIState().FocusControl(name != nullptr ? ScriptingStringToUtf8(name) : std::string());
}

bool GUI_CUSTOM_get_usePageScrollbars()
{
    return true;
}

void GUI_CUSTOM_InternalRepaintEditorWindow() {}

void GUIClip_CUSTOM_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset,
                                       const Vector2f* renderOffset, bool resetOffset)
{
    GUIGlobalState& state = GetGUIState();
    state.clipStack.Push(*state.currentEvent, *screenRect, *scrollOffset, *renderOffset, resetOffset);
}

void GUIClip_CUSTOM_Pop()
{
    GUIGlobalState& state = GetGUIState();
    state.clipStack.Pop(*state.currentEvent);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_get_color, GUI_CUSTOM_INTERNAL_get_color)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_set_color, GUI_CUSTOM_INTERNAL_set_color)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_INTERNAL_set_backgroundColor, GUI_CUSTOM_INTERNAL_set_backgroundColor)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_set_changed, GUI_CUSTOM_set_changed)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_get_enabled, GUI_CUSTOM_get_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_set_enabled, GUI_CUSTOM_set_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_Internal_SetTooltip, GUI_CUSTOM_Internal_SetTooltip)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_SetNextControlName, GUI_CUSTOM_SetNextControlName)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_FocusControl, GUI_CUSTOM_FocusControl)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_get_usePageScrollbars, GUI_CUSTOM_get_usePageScrollbars)
VELMO_INTERNAL_CALL_REGISTRATION(GUI_InternalRepaintEditorWindow, GUI_CUSTOM_InternalRepaintEditorWindow)
VELMO_INTERNAL_CALL_REGISTRATION(GUIClip_INTERNAL_CALL_Push, GUIClip_CUSTOM_INTERNAL_CALL_Push)
VELMO_INTERNAL_CALL_REGISTRATION(GUIClip_Pop, GUIClip_CUSTOM_Pop)
