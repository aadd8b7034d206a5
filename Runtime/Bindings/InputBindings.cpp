// The internal calls of VelmoEngine.Input: the input manager's keys, axes
// and mouse, and the touch queue's touches of the current frame.
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InputScripting.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Scripts run only while the player's input manager lives; a call without
// one reads nothing rather than crashing.
InputManager* Input()
{
    // Fetched anew on each call and never kept, so callers must test the result for null each
    // time.
    return GetInputManager();
}

// Code 0 is "no key"; everything outside the key sets is a script error.
bool CheckedKey(int32_t key)
{
    // Tested before the range, so "no key" is a quiet false and never an exception.
    if (key == 0)
        return false;
    // The upper limit is exclusive: kKeyCodeCount - 1 is the last code accepted, and kKeyCodeCount
    // itself raises.
    if (key < 0 || key >= kKeyCodeCount)
        RaiseVelmoException("Invalid KeyCode enum.");
    return true;
}

bool Input_CUSTOM_GetKeyInt(int32_t key)
{
    // The code is checked before the manager, so a bad code raises even when there is no input
    // manager; a valid one then just reads as not pressed.
    return CheckedKey(key) && Input() != nullptr && Input()->GetKey(key);
}

bool Input_CUSTOM_GetKeyDownInt(int32_t key)
{
    return CheckedKey(key) && Input() != nullptr && Input()->GetKeyDown(key);
}

bool Input_CUSTOM_GetKeyUpInt(int32_t key)
{
    return CheckedKey(key) && Input() != nullptr && Input()->GetKeyUp(key);
}

float Input_CUSTOM_GetAxis(ScriptingStringPtr name)
{
    // The name is converted only when there is a manager to ask; otherwise the axis rests at 0.
    return Input() != nullptr ? Input()->GetAxis(ScriptingStringToUtf8(name)) : 0.0f;
}

float Input_CUSTOM_GetAxisRaw(ScriptingStringPtr name)
{
    return Input() != nullptr ? Input()->GetAxisRaw(ScriptingStringToUtf8(name)) : 0.0f;
}

bool Input_CUSTOM_GetButtonDown(ScriptingStringPtr name)
{
    // Evaluated from left to right: without a manager the name is not even converted.
    return Input() != nullptr && Input()->GetButtonDown(ScriptingStringToUtf8(name));
}

// Buttons whose code would fall outside the key sets are never down (the
// key queries answer false for them).
bool Input_CUSTOM_GetMouseButton(int32_t button)
{
    // Mouse buttons are keys in a row starting at kMouseButton0Key, so button 1 asks for the key
    // right after it. The test for negative numbers keeps, say, -1 from reading the keyboard key
    // in front of that row. CheckedKey is not used, so an odd button number does not raise.
    return Input() != nullptr && button >= 0 && Input()->GetKey(kMouseButton0Key + button);
}

bool Input_CUSTOM_GetMouseButtonDown(int32_t button)
{
    return Input() != nullptr && button >= 0 && Input()->GetKeyDown(kMouseButton0Key + button);
}

bool Input_CUSTOM_GetMouseButtonUp(int32_t button)
{
    return Input() != nullptr && button >= 0 && Input()->GetKeyUp(kMouseButton0Key + button);
}

// The position is two-dimensional; z is always 0.
Vector3f Input_CUSTOM_get_mousePosition()
{
    const InputManager* input = Input();
    return input != nullptr ? Vector3f(input->GetMousePositionX(), input->GetMousePositionY(), 0.0f)
                            : Vector3f(0.0f, 0.0f, 0.0f);
}

// Uses the same three-component form as the mouse position, with z left at 0.
Vector3f Input_CUSTOM_get_mouseScrollDelta()
{
    const InputManager* input = Input();
    return input != nullptr ? Vector3f(input->GetScrollDeltaX(), input->GetScrollDeltaY(), 0.0f)
                            : Vector3f(0.0f, 0.0f, 0.0f);
}

ScriptingStringPtr Input_CUSTOM_get_inputString()
{
    const std::string text = Input() != nullptr ? Input()->GetTypedText() : std::string();
    // The length is passed along, so a zero character inside the text does not cut it short. Text
    // typed in a frame may hold several characters.
    return ScriptingStringNewWithLength(text.data(), (int)text.size());
}

TouchData Input_CUSTOM_GetTouch(int32_t index)
{
    // The sign is tested before the cast: -1 as unsigned would be 4294967295. With two touches,
    // the indices 0 and 1 pass and 2 raises.
    if (index < 0 || (unsigned)index >= GetTouchCount())
        RaiseVelmoException("Index out of bounds.");
    TouchData touch;
    // The index was in range, so a failure here is reported as an internal error and not as the
    // script's mistake.
    if (!GetTouch((unsigned)index, touch))
        RaiseVelmoException("Internal error.");
    return touch;
}

int32_t Input_CUSTOM_get_touchCount()
{
    return (int32_t)GetTouchCount();
}

bool Input_CUSTOM_get_multiTouchEnabled()
{
    return IsMultiTouchEnabled();
}

void Input_CUSTOM_set_imeCompositionMode(int32_t mode)
{
    // Without a manager the mode is dropped, not kept for later.
    if (InputManager* input = Input())
        input->SetCompositionMode(mode);
}

ScriptingStringPtr Input_CUSTOM_get_compositionString()
{
    const std::string text = Input() != nullptr ? Input()->GetCompositionText() : std::string();
    // Built with an explicit length, like the input string; empty when there is no manager.
    return ScriptingStringNewWithLength(text.data(), (int)text.size());
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f* position)
{
    // Both the manager and the position have to exist; otherwise the call does nothing.
    if (InputManager* input = Input(); input != nullptr && position != nullptr)
        input->SetCompositionCursorPosition(position->x, position->y);
}
} // namespace

// Runs the other way round from the calls above: native code calls into the scripts. That is why
// it stands outside the unnamed namespace and has no registration below.
void SendMouseEventsToScripts()
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // Without the managed types or the method there is nobody to tell, so the step is skipped
    // silently.
    if (types == nullptr || types->sendMouseEvents_DoSendMouseEvents == nullptr)
        return;
    ScriptingInvocation invocation(types->sendMouseEvents_DoSendMouseEvents);
    // A click the immediate-mode GUI took does not reach OnMouseDown;
    // cameras rendering into a texture never receive the pointer.
    const GUIManager* gui = GetGUIManagerPtr();
    // The arguments are added in the order of the managed method's parameters, so these two lines
    // must not be swapped. Without a GUI manager the mouse counts as unused, and 0 is passed.
    invocation.AddInt(gui != nullptr && gui->GetMouseUsed() ? 1 : 0);
    invocation.AddInt(1);
    invocation.Invoke();
}

// Connects each call name with its function above; every call of this file uses the plain form,
// none the ANY_THREAD one.
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetKeyInt, Input_CUSTOM_GetKeyInt)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetKeyDownInt, Input_CUSTOM_GetKeyDownInt)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetKeyUpInt, Input_CUSTOM_GetKeyUpInt)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetAxis, Input_CUSTOM_GetAxis)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetAxisRaw, Input_CUSTOM_GetAxisRaw)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetButtonDown, Input_CUSTOM_GetButtonDown)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetMouseButton, Input_CUSTOM_GetMouseButton)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetMouseButtonDown, Input_CUSTOM_GetMouseButtonDown)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetMouseButtonUp, Input_CUSTOM_GetMouseButtonUp)
VELMO_INTERNAL_CALL_REGISTRATION(Input_get_mousePosition, Input_CUSTOM_get_mousePosition)
VELMO_INTERNAL_CALL_REGISTRATION(Input_get_mouseScrollDelta, Input_CUSTOM_get_mouseScrollDelta)
VELMO_INTERNAL_CALL_REGISTRATION(Input_get_inputString, Input_CUSTOM_get_inputString)
VELMO_INTERNAL_CALL_REGISTRATION(Input_GetTouch, Input_CUSTOM_GetTouch)
VELMO_INTERNAL_CALL_REGISTRATION(Input_get_touchCount, Input_CUSTOM_get_touchCount)
VELMO_INTERNAL_CALL_REGISTRATION(Input_get_multiTouchEnabled, Input_CUSTOM_get_multiTouchEnabled)
VELMO_INTERNAL_CALL_REGISTRATION(Input_set_imeCompositionMode, Input_CUSTOM_set_imeCompositionMode)
VELMO_INTERNAL_CALL_REGISTRATION(Input_get_compositionString, Input_CUSTOM_get_compositionString)
VELMO_INTERNAL_CALL_REGISTRATION(Input_INTERNAL_set_compositionCursorPos,
                                 Input_CUSTOM_INTERNAL_set_compositionCursorPos)
