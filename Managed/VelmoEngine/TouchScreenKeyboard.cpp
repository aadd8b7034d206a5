/*
 * Gives scripts the TouchScreenKeyboard class, its keyboard type enum and the argument block used
 * to open a keyboard. The shorter Open overloads fill in defaults and end in the longest one,
 * which creates the object; its constructor packs the settings into the block and passes them to
 * the engine. The remaining instance members are thin internal calls that pass the object itself,
 * so the text and the state flags come from the engine and are not cached here. Support is the
 * exception, decided here from the platform alone. The finalizer releases the engine's request.
 */
#include "Managed/VelmoEngine/TouchScreenKeyboard.h"

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::TouchScreenKeyboard;
using VelmoEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
using VelmoEngine::TouchScreenKeyboardType;
using VelmoEngine::WrapperlessIcall;

// The names and numbers repeat the C++ enum in the header, and both must change together. Ctor
// sends the number on to the engine, so renumbering an entry changes which keyboard is asked for.
NABRIX_DEFINE_ENUM(VelmoEngine::TouchScreenKeyboardType, "VelmoEngine", "VelmoEngine",
                   "TouchScreenKeyboardType")
{
    b.Value("Default", 0);
    b.Value("ASCIICapable", 1);
    b.Value("NumbersAndPunctuation", 2);
    b.Value("URL", 3);
    b.Value("NumberPad", 4);
    b.Value("PhonePad", 5);
    b.Value("NamePhonePad", 6);
    b.Value("EmailAddress", 7);
}

// A block of five 32-bit fields whose address is handed to the engine. Width and order are
// therefore part of the contract with the native side, and a field can't be narrowed to bool or
// moved here alone.
NABRIX_DEFINE_VALUETYPE(TouchScreenKeyboard_InternalConstructorHelperArguments, "VelmoEngine", "VelmoEngine",
                        "TouchScreenKeyboard_InternalConstructorHelperArguments")
{
    using A = TouchScreenKeyboard_InternalConstructorHelperArguments;
    b.Field<&A::keyboardType>("keyboardType");
    b.Field<&A::autocorrection>("autocorrection");
    b.Field<&A::multiline>("multiline");
    b.Field<&A::secure>("secure");
    b.Field<&A::alert>("alert");
}

NABRIX_DEFINE_CLASS(TouchScreenKeyboard, System::Object, "VelmoEngine", "VelmoEngine", "TouchScreenKeyboard")
{
    using K = TouchScreenKeyboard;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&K::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate);
    b.Constructor<&K::Ctor>();
    using Open7 =
        nabrix::Ref<K> (*)(System::String*, TouchScreenKeyboardType, bool, bool, bool, bool, System::String*);
    using Open6 = nabrix::Ref<K> (*)(System::String*, TouchScreenKeyboardType, bool, bool, bool, bool);
    using Open5 = nabrix::Ref<K> (*)(System::String*, TouchScreenKeyboardType, bool, bool, bool);
    using Open4 = nabrix::Ref<K> (*)(System::String*, TouchScreenKeyboardType, bool, bool);
    // The overloads share one managed name and differ only in their parameters. The casts are
    // needed because &K::Open alone doesn't tell the compiler which overload is meant. Only the
    // full form goes without ExcludeFromDocs.
    b.Method<static_cast<Open7>(&K::Open)>("Open");
    b.Method<static_cast<Open6>(&K::Open)>("Open")
        .Attribute<VelmoEngine::Internal::ExcludeFromDocsAttribute>();
    b.Method<static_cast<Open5>(&K::Open)>("Open")
        .Attribute<VelmoEngine::Internal::ExcludeFromDocsAttribute>();
    b.Method<static_cast<Open4>(&K::Open)>("Open")
        .Attribute<VelmoEngine::Internal::ExcludeFromDocsAttribute>();
    b.Method<&K::get_text>("get_text").Attribute<WrapperlessIcall>();
    b.Method<&K::set_text>("set_text").Attribute<WrapperlessIcall>();
    b.Method<&K::set_hideInput>("set_hideInput").Attribute<WrapperlessIcall>();
    b.Method<&K::get_active>("get_active").Attribute<WrapperlessIcall>();
    b.Method<&K::set_active>("set_active").Attribute<WrapperlessIcall>();
    b.Method<&K::get_done>("get_done").Attribute<WrapperlessIcall>();
    b.Method<&K::get_wasCanceled>("get_wasCanceled").Attribute<WrapperlessIcall>();
    // Carries no WrapperlessIcall, unlike the accessors around it, because the answer is worked
    // out in C++ below and not by an internal call.
    b.Method<&K::get_isSupported>("get_isSupported");
    b.Method<&K::TouchScreenKeyboard_InternalConstructorHelper>(
         "TouchScreenKeyboard_InternalConstructorHelper", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&K::Destroy>("Destroy", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    // Registered as the finalizer, so an object that scripts drop still gives back its engine
    // request.
    b.Finalizer<&K::Finalize>();
}

void TouchScreenKeyboard::Ctor(System::String* text, TouchScreenKeyboardType keyboardType,
                               bool autocorrection, bool multiline, bool secure, bool alert,
                               System::String* textPlaceholder)
{
    // The block has no default values, so every field must be set before the call; a field added
    // to it needs a line here too. It lives on the stack and is gone once Ctor returns.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    arguments.keyboardType = (uint32_t)keyboardType;
    // Flags are widened to exactly 0 or 1 to fit the block's 32-bit fields.
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    // The two strings travel beside the block as managed references, since the block itself holds
    // only plain numbers.
    TouchScreenKeyboard_InternalConstructorHelper(arguments, text, textPlaceholder);
}

nabrix::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(System::String* text,
                                                           TouchScreenKeyboardType keyboardType,
                                                           bool autocorrection, bool multiline, bool secure,
                                                           bool alert, System::String* textPlaceholder)
{
    // The arguments follow the parameter order of Ctor. Four neighbouring bools convert silently
    // into one another, so a swapped pair would still compile.
    return nabrix::New<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                            textPlaceholder);
}

nabrix::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(System::String* text,
                                                           TouchScreenKeyboardType keyboardType,
                                                           bool autocorrection, bool multiline, bool secure,
                                                           bool alert)
{
    // Passes a string object for the placeholder, so the engine call receives an object and not
    // null when the caller gave none.
    return Open(text, keyboardType, autocorrection, multiline, secure, alert, nabrix::StringNewUtf8(""));
}

nabrix::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(System::String* text,
                                                           TouchScreenKeyboardType keyboardType,
                                                           bool autocorrection, bool multiline, bool secure)
{
    return Open(text, keyboardType, autocorrection, multiline, secure, false);
}

nabrix::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(System::String* text,
                                                           TouchScreenKeyboardType keyboardType,
                                                           bool autocorrection, bool multiline)
{
    // Open(text, URL, true, false) becomes the six-argument call with secure and alert false, then
    // the seven-argument one. Ctor then stores keyboardType 3, autocorrection 1 and 0 in the other
    // three fields.
    return Open(text, keyboardType, autocorrection, multiline, false, false);
}

bool TouchScreenKeyboard::get_isSupported()
{
    // Looks at the running platform only and needs no keyboard object. A platform that isn't
    // listed counts as unsupported, so a new one with an on-screen keyboard must be added here.
    switch (Application::get_platform())
    {
    case RuntimePlatform::IPhonePlayer:
    case RuntimePlatform::Android:
    case RuntimePlatform::WP8Player:
    case RuntimePlatform::BB10Player:
    case RuntimePlatform::TizenPlayer:
        return true;
    default:
        return false;
    }
}

void TouchScreenKeyboard::Finalize()
{
    // Frees the request but does not close the keyboard, so losing the last reference to the
    // object doesn't end the user's typing.
    Destroy();
}

// Params, Args and Signature contain commas, and their own parentheses keep each one a single
// macro argument. Args starts with this because the engine function takes the object as an
// explicit first parameter. Returning the call's result also works for the void members, as C++
// allows returning a void expression from a void function.
#define VELMO_KEYBOARD_ICALL_(Return, Member, Params, Args, Signature)                                       \
    nabrix::ApiResult<Return> TouchScreenKeyboard::Member Params                                             \
    {                                                                                                        \
        static nabrix::InternalCall<Signature> icall(kInternalCallLookup_TouchScreenKeyboard_##Member);      \
        return icall Args;                                                                                   \
    }
// The method takes the block by reference while the engine signature takes a pointer, hence
// &arguments in the argument list.
VELMO_KEYBOARD_ICALL_(void, TouchScreenKeyboard_InternalConstructorHelper,
                      (TouchScreenKeyboard_InternalConstructorHelperArguments & arguments,
                       System::String* text, System::String* textPlaceholder),
                      (this, &arguments, text, textPlaceholder),
                      void(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*,
                           System::String*, System::String*))
VELMO_KEYBOARD_ICALL_(void, Destroy, (), (this), void(TouchScreenKeyboard*))
VELMO_KEYBOARD_ICALL_(System::String*, get_text, (), (this), System::String*(TouchScreenKeyboard*))
VELMO_KEYBOARD_ICALL_(void, set_text, (System::String * value), (this, value),
                      void(TouchScreenKeyboard*, System::String*))
VELMO_KEYBOARD_ICALL_(bool, get_active, (), (this), bool(TouchScreenKeyboard*))
VELMO_KEYBOARD_ICALL_(void, set_active, (bool value), (this, value), void(TouchScreenKeyboard*, bool))
VELMO_KEYBOARD_ICALL_(bool, get_done, (), (this), bool(TouchScreenKeyboard*))
VELMO_KEYBOARD_ICALL_(bool, get_wasCanceled, (), (this), bool(TouchScreenKeyboard*))
#undef VELMO_KEYBOARD_ICALL_

void TouchScreenKeyboard::set_hideInput(bool value)
{
    // The signature carries no object, so the setting isn't tied to one keyboard instance.
    static nabrix::InternalCall<void(bool)> icall(kInternalCallLookup_TouchScreenKeyboard_set_hideInput);
    icall(value);
}
