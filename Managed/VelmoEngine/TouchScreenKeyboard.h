#pragma once
// VelmoEngine.TouchScreenKeyboard: scripts open the on-screen keyboard, read
// and set the text being edited and see whether the user finished or
// cancelled. Every instance reads the one keyboard of the shell; an instance
// owns only its request (type, flags, placeholder).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    NABRIX_CLASS_BODY(TouchScreenKeyboard_InternalConstructorHelperArguments);
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

struct TouchScreenKeyboard : System::Object
{
    NABRIX_CLASS_BODY(TouchScreenKeyboard);
    void* m_Ptr; // the engine's request; null after Destroy

    // Shows the keyboard at once with these settings and the text.
    void Ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
              bool secure, bool alert, System::String* textPlaceholder);
    static nabrix::Ref<TouchScreenKeyboard> Open(System::String* text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure, bool alert,
                                                 System::String* textPlaceholder);
    static nabrix::Ref<TouchScreenKeyboard> Open(System::String* text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure,
                                                 bool alert);
    static nabrix::Ref<TouchScreenKeyboard> Open(System::String* text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure);
    static nabrix::Ref<TouchScreenKeyboard> Open(System::String* text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline);

    nabrix::Ref<System::String> get_text();
    void set_text(System::String* value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    static bool get_isSupported();

    void TouchScreenKeyboard_InternalConstructorHelper(
        TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, System::String* text,
        System::String* textPlaceholder);
    // Releases the request; the keyboard stays on screen.
    void Destroy();
    void Finalize();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::TouchScreenKeyboardType);
