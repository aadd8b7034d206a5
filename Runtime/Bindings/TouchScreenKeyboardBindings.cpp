// The internal calls of VelmoEngine.TouchScreenKeyboard: each managed
// keyboard owns a small request record; the keyboard itself is the shell's
// one on-screen keyboard, so every instance sees the same text and state.
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdint>
#include <string>

namespace
{
struct KeyboardRequest
{
    int32_t keyboardType;
    std::string placeholder;
    bool autocorrection, multiline, secure, alert;
};

struct ConstructorArguments
{
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};

// The managed object: header, then m_Ptr.
struct ManagedKeyboard
{
    void* klass;
    void* monitor;
    KeyboardRequest* m_Ptr;
};

KeyboardRequest* RequestOf(ScriptingObjectPtr self)
{
    return self != nullptr ? reinterpret_cast<ManagedKeyboard*>(self)->m_Ptr : nullptr;
}

void Show(const KeyboardRequest& r, const char* text)
{
    if (KeyboardShow)
        KeyboardShow(r.keyboardType, r.autocorrection, r.multiline, r.secure, r.alert, text,
                     r.placeholder.c_str());
}

void TouchScreenKeyboard_CUSTOM_InternalConstructorHelper(ScriptingObjectPtr self,
                                                          const ConstructorArguments* args,
                                                          ScriptingStringPtr text,
                                                          ScriptingStringPtr placeholder)
{
    auto* request = new KeyboardRequest{(int32_t)args->keyboardType, ScriptingStringToUtf8(placeholder),
                                        args->autocorrection != 0,   args->multiline != 0,
                                        args->secure != 0,           args->alert != 0};
    reinterpret_cast<ManagedKeyboard*>(self)->m_Ptr = request;
    Show(*request, ScriptingStringToUtf8(text).c_str());
}

// The keyboard stays on screen.
void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    auto* keyboard = reinterpret_cast<ManagedKeyboard*>(self);
    delete keyboard->m_Ptr;
    keyboard->m_Ptr = nullptr;
}

ScriptingStringPtr TouchScreenKeyboard_CUSTOM_get_text(ScriptingObjectPtr self)
{
    const char* text = RequestOf(self) != nullptr && KeyboardGetText ? KeyboardGetText() : "";
    return ScriptingStringNew(text != nullptr ? text : "");
}

void TouchScreenKeyboard_CUSTOM_set_text(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (RequestOf(self) != nullptr && KeyboardSetText)
        KeyboardSetText(ScriptingStringToUtf8(value).c_str());
}

void TouchScreenKeyboard_CUSTOM_set_hideInput(bool hidden)
{
    if (KeyboardSetInputHidden)
        KeyboardSetInputHidden(hidden);
}

bool TouchScreenKeyboard_CUSTOM_get_active(ScriptingObjectPtr self)
{
    return RequestOf(self) != nullptr && KeyboardIsActive && KeyboardIsActive();
}

void TouchScreenKeyboard_CUSTOM_set_active(ScriptingObjectPtr self, bool active)
{
    const KeyboardRequest* request = RequestOf(self);
    if (request == nullptr)
        return;
    if (active)
        Show(*request, nullptr);
    else if (KeyboardHide)
        KeyboardHide();
}

bool TouchScreenKeyboard_CUSTOM_get_done(ScriptingObjectPtr self)
{
    return RequestOf(self) != nullptr && KeyboardIsDone && KeyboardIsDone();
}

bool TouchScreenKeyboard_CUSTOM_get_wasCanceled(ScriptingObjectPtr self)
{
    return RequestOf(self) != nullptr && KeyboardWasCanceled && KeyboardWasCanceled();
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper,
                                 TouchScreenKeyboard_CUSTOM_InternalConstructorHelper)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_Destroy, TouchScreenKeyboard_CUSTOM_Destroy)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_get_text, TouchScreenKeyboard_CUSTOM_get_text)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_set_text, TouchScreenKeyboard_CUSTOM_set_text)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_set_hideInput, TouchScreenKeyboard_CUSTOM_set_hideInput)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_get_active, TouchScreenKeyboard_CUSTOM_get_active)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_set_active, TouchScreenKeyboard_CUSTOM_set_active)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_get_done, TouchScreenKeyboard_CUSTOM_get_done)
VELMO_INTERNAL_CALL_REGISTRATION(TouchScreenKeyboard_get_wasCanceled,
                                 TouchScreenKeyboard_CUSTOM_get_wasCanceled)
