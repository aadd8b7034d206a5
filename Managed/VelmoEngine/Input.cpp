/*
 * Describes Input, Touch and three enums to the Nabrix runtime and forwards script calls on Input
 * to the engine. The registration blocks come first and bind script names to C++ members. The
 * bodies follow: a macro generates most of those that merely pass arguments through, and the rest
 * are written by hand. A forwarding body keeps its own static InternalCall, built from a lookup
 * key on the first call and used again afterwards. The typed key methods go through the Int forms,
 * and get_touches is put together from get_touchCount and GetTouch.
 */
#include "Managed/VelmoEngine/Input.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::IMECompositionMode;
using VelmoEngine::Input;
using VelmoEngine::KeyCode;
using VelmoEngine::Touch;
using VelmoEngine::TouchPhase;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::WrapperlessIcall;

// The numbers are typed out separately from the enum in Input.h, and nothing in this block ties
// the two together. A change on one side must be made on the other, or scripts and C++ would read
// the same number as different phases.
NABRIX_DEFINE_ENUM(VelmoEngine::TouchPhase, "VelmoEngine", "VelmoEngine", "TouchPhase")
{
    b.Value("Began", 0);
    b.Value("Moved", 1);
    b.Value("Stationary", 2);
    b.Value("Ended", 3);
    b.Value("Canceled", 4);
}

// Auto is 0, so a zeroed IMECompositionMode means Auto.
NABRIX_DEFINE_ENUM(VelmoEngine::IMECompositionMode, "VelmoEngine", "VelmoEngine", "IMECompositionMode")
{
    b.Value("Auto", 0);
    b.Value("On", 1);
    b.Value("Off", 2);
}

// Names and values repeat KeyCode in Input.h, in the same order. A name must keep the number it
// has there, because GetKey casts the enum to int32_t and the engine receives nothing but the
// number.
NABRIX_DEFINE_ENUM(VelmoEngine::KeyCode, "VelmoEngine", "VelmoEngine", "KeyCode")
{
    b.Value("None", 0);
    b.Value("Backspace", 8);
    b.Value("Tab", 9);
    b.Value("Clear", 12);
    b.Value("Return", 13);
    b.Value("Pause", 19);
    b.Value("Escape", 27);
    b.Value("Space", 32);
    // Delete is ASCII 127 and stands out of numeric order, between 32 and 33, so the list cannot
    // be searched as a sorted one.
    b.Value("Delete", 127);
    b.Value("Exclaim", 33);
    b.Value("DoubleQuote", 34);
    b.Value("Hash", 35);
    b.Value("Dollar", 36);
    // 37, the ASCII percent sign, has no name, so the values step from 36 to 38.
    b.Value("Ampersand", 38);
    b.Value("Quote", 39);
    b.Value("LeftParen", 40);
    b.Value("RightParen", 41);
    b.Value("Asterisk", 42);
    b.Value("Plus", 43);
    b.Value("Comma", 44);
    b.Value("Minus", 45);
    b.Value("Period", 46);
    b.Value("Slash", 47);
    // The main-row digits carry their ASCII codes, so digit n is 48 + n: Alpha7 is 55.
    b.Value("Alpha0", 48);
    b.Value("Alpha1", 49);
    b.Value("Alpha2", 50);
    b.Value("Alpha3", 51);
    b.Value("Alpha4", 52);
    b.Value("Alpha5", 53);
    b.Value("Alpha6", 54);
    b.Value("Alpha7", 55);
    b.Value("Alpha8", 56);
    b.Value("Alpha9", 57);
    b.Value("Colon", 58);
    b.Value("Semicolon", 59);
    b.Value("Less", 60);
    b.Value("Equals", 61);
    b.Value("Greater", 62);
    b.Value("Question", 63);
    b.Value("At", 64);
    // The values jump from 64 to 91: the ASCII capitals, 65 to 90, have no names here.
    b.Value("LeftBracket", 91);
    b.Value("Backslash", 92);
    b.Value("RightBracket", 93);
    b.Value("Caret", 94);
    b.Value("Underscore", 95);
    b.Value("BackQuote", 96);
    // The names are capitals but the values are lower-case ASCII, so A is 97 and not 65. Code that
    // turns a character into a KeyCode has to lower it first.
    b.Value("A", 97);
    b.Value("B", 98);
    b.Value("C", 99);
    b.Value("D", 100);
    b.Value("E", 101);
    b.Value("F", 102);
    b.Value("G", 103);
    b.Value("H", 104);
    b.Value("I", 105);
    b.Value("J", 106);
    b.Value("K", 107);
    b.Value("L", 108);
    b.Value("M", 109);
    b.Value("N", 110);
    b.Value("O", 111);
    b.Value("P", 112);
    b.Value("Q", 113);
    b.Value("R", 114);
    b.Value("S", 115);
    b.Value("T", 116);
    b.Value("U", 117);
    b.Value("V", 118);
    b.Value("W", 119);
    b.Value("X", 120);
    b.Value("Y", 121);
    b.Value("Z", 122);
    // From here on the values are above 255, clear of the ASCII codes used so far, so no ASCII
    // character converts to one of these keys.
    b.Value("Keypad0", 256);
    b.Value("Keypad1", 257);
    b.Value("Keypad2", 258);
    b.Value("Keypad3", 259);
    b.Value("Keypad4", 260);
    b.Value("Keypad5", 261);
    b.Value("Keypad6", 262);
    b.Value("Keypad7", 263);
    b.Value("Keypad8", 264);
    b.Value("Keypad9", 265);
    b.Value("KeypadPeriod", 266);
    b.Value("KeypadDivide", 267);
    b.Value("KeypadMultiply", 268);
    b.Value("KeypadMinus", 269);
    b.Value("KeypadPlus", 270);
    b.Value("KeypadEnter", 271);
    b.Value("KeypadEquals", 272);
    b.Value("UpArrow", 273);
    b.Value("DownArrow", 274);
    b.Value("RightArrow", 275);
    b.Value("LeftArrow", 276);
    b.Value("Insert", 277);
    b.Value("Home", 278);
    b.Value("End", 279);
    b.Value("PageUp", 280);
    b.Value("PageDown", 281);
    b.Value("F1", 282);
    b.Value("F2", 283);
    b.Value("F3", 284);
    b.Value("F4", 285);
    b.Value("F5", 286);
    b.Value("F6", 287);
    b.Value("F7", 288);
    b.Value("F8", 289);
    b.Value("F9", 290);
    b.Value("F10", 291);
    b.Value("F11", 292);
    b.Value("F12", 293);
    b.Value("F13", 294);
    b.Value("F14", 295);
    b.Value("F15", 296);
    // The values jump from 296 to 300, so a loop over the numbers meets codes without a name.
    b.Value("Numlock", 300);
    b.Value("CapsLock", 301);
    b.Value("ScrollLock", 302);
    b.Value("RightShift", 303);
    b.Value("LeftShift", 304);
    b.Value("RightControl", 305);
    b.Value("LeftControl", 306);
    b.Value("RightAlt", 307);
    b.Value("LeftAlt", 308);
    // RightCommand and RightApple share 309, as LeftCommand and LeftApple share 310. Going from a
    // name to its value is exact, but going back from either number has two possible names.
    b.Value("RightCommand", 309);
    b.Value("RightApple", 309);
    b.Value("LeftCommand", 310);
    b.Value("LeftApple", 310);
    // Left comes before right here, the reverse of the shift, control, alt and command pairs
    // above.
    b.Value("LeftWindows", 311);
    b.Value("RightWindows", 312);
    b.Value("AltGr", 313);
    b.Value("Help", 315);
    b.Value("Print", 316);
    b.Value("SysReq", 317);
    b.Value("Break", 318);
    b.Value("Menu", 319);
    // Mouse button n is 323 + n, up to Mouse6 at 329. The joystick codes begin directly after it,
    // so there is no free number for an eighth button.
    b.Value("Mouse0", 323);
    b.Value("Mouse1", 324);
    b.Value("Mouse2", 325);
    b.Value("Mouse3", 326);
    b.Value("Mouse4", 327);
    b.Value("Mouse5", 328);
    b.Value("Mouse6", 329);
    // These twenty codes name a button without a joystick number; the numbered joysticks follow in
    // blocks of the same size.
    b.Value("JoystickButton0", 330);
    b.Value("JoystickButton1", 331);
    b.Value("JoystickButton2", 332);
    b.Value("JoystickButton3", 333);
    b.Value("JoystickButton4", 334);
    b.Value("JoystickButton5", 335);
    b.Value("JoystickButton6", 336);
    b.Value("JoystickButton7", 337);
    b.Value("JoystickButton8", 338);
    b.Value("JoystickButton9", 339);
    b.Value("JoystickButton10", 340);
    b.Value("JoystickButton11", 341);
    b.Value("JoystickButton12", 342);
    b.Value("JoystickButton13", 343);
    b.Value("JoystickButton14", 344);
    b.Value("JoystickButton15", 345);
    b.Value("JoystickButton16", 346);
    b.Value("JoystickButton17", 347);
    b.Value("JoystickButton18", 348);
    b.Value("JoystickButton19", 349);
    // Button b of joystick j, with j from 1 to 4 and b from 0 to 19, is 330 + 20 * j + b.
    // Joystick3Button5 gives 330 + 60 + 5 = 395, and Joystick4Button19 gives 429. The blocks
    // touch, so a button number of 20 would land on button 0 of the next joystick.
    b.Value("Joystick1Button0", 350);
    b.Value("Joystick1Button1", 351);
    b.Value("Joystick1Button2", 352);
    b.Value("Joystick1Button3", 353);
    b.Value("Joystick1Button4", 354);
    b.Value("Joystick1Button5", 355);
    b.Value("Joystick1Button6", 356);
    b.Value("Joystick1Button7", 357);
    b.Value("Joystick1Button8", 358);
    b.Value("Joystick1Button9", 359);
    b.Value("Joystick1Button10", 360);
    b.Value("Joystick1Button11", 361);
    b.Value("Joystick1Button12", 362);
    b.Value("Joystick1Button13", 363);
    b.Value("Joystick1Button14", 364);
    b.Value("Joystick1Button15", 365);
    b.Value("Joystick1Button16", 366);
    b.Value("Joystick1Button17", 367);
    b.Value("Joystick1Button18", 368);
    b.Value("Joystick1Button19", 369);
    b.Value("Joystick2Button0", 370);
    b.Value("Joystick2Button1", 371);
    b.Value("Joystick2Button2", 372);
    b.Value("Joystick2Button3", 373);
    b.Value("Joystick2Button4", 374);
    b.Value("Joystick2Button5", 375);
    b.Value("Joystick2Button6", 376);
    b.Value("Joystick2Button7", 377);
    b.Value("Joystick2Button8", 378);
    b.Value("Joystick2Button9", 379);
    b.Value("Joystick2Button10", 380);
    b.Value("Joystick2Button11", 381);
    b.Value("Joystick2Button12", 382);
    b.Value("Joystick2Button13", 383);
    b.Value("Joystick2Button14", 384);
    b.Value("Joystick2Button15", 385);
    b.Value("Joystick2Button16", 386);
    b.Value("Joystick2Button17", 387);
    b.Value("Joystick2Button18", 388);
    b.Value("Joystick2Button19", 389);
    b.Value("Joystick3Button0", 390);
    b.Value("Joystick3Button1", 391);
    b.Value("Joystick3Button2", 392);
    b.Value("Joystick3Button3", 393);
    b.Value("Joystick3Button4", 394);
    b.Value("Joystick3Button5", 395);
    b.Value("Joystick3Button6", 396);
    b.Value("Joystick3Button7", 397);
    b.Value("Joystick3Button8", 398);
    b.Value("Joystick3Button9", 399);
    b.Value("Joystick3Button10", 400);
    b.Value("Joystick3Button11", 401);
    b.Value("Joystick3Button12", 402);
    b.Value("Joystick3Button13", 403);
    b.Value("Joystick3Button14", 404);
    b.Value("Joystick3Button15", 405);
    b.Value("Joystick3Button16", 406);
    b.Value("Joystick3Button17", 407);
    b.Value("Joystick3Button18", 408);
    b.Value("Joystick3Button19", 409);
    b.Value("Joystick4Button0", 410);
    b.Value("Joystick4Button1", 411);
    b.Value("Joystick4Button2", 412);
    b.Value("Joystick4Button3", 413);
    b.Value("Joystick4Button4", 414);
    b.Value("Joystick4Button5", 415);
    b.Value("Joystick4Button6", 416);
    b.Value("Joystick4Button7", 417);
    b.Value("Joystick4Button8", 418);
    b.Value("Joystick4Button9", 419);
    b.Value("Joystick4Button10", 420);
    b.Value("Joystick4Button11", 421);
    b.Value("Joystick4Button12", 422);
    b.Value("Joystick4Button13", 423);
    b.Value("Joystick4Button14", 424);
    b.Value("Joystick4Button15", 425);
    b.Value("Joystick4Button16", 426);
    b.Value("Joystick4Button17", 427);
    b.Value("Joystick4Button18", 428);
    b.Value("Joystick4Button19", 429);
}

// The fields are listed in the order in which the struct declares them. They are private to
// scripts, which read them through the getters registered after them.
NABRIX_DEFINE_VALUETYPE(Touch, "VelmoEngine", "VelmoEngine", "Touch")
{
    b.Field<&Touch::m_FingerId>("m_FingerId", nabrix::kFieldAttrPrivate);
    b.Field<&Touch::m_Position>("m_Position", nabrix::kFieldAttrPrivate);
    // No getter is registered for m_RawPosition; it is listed because it is part of the struct's
    // layout.
    b.Field<&Touch::m_RawPosition>("m_RawPosition", nabrix::kFieldAttrPrivate);
    b.Field<&Touch::m_PositionDelta>("m_PositionDelta", nabrix::kFieldAttrPrivate);
    b.Field<&Touch::m_TimeDelta>("m_TimeDelta", nabrix::kFieldAttrPrivate);
    b.Field<&Touch::m_TapCount>("m_TapCount", nabrix::kFieldAttrPrivate);
    b.Field<&Touch::m_Phase>("m_Phase", nabrix::kFieldAttrPrivate);
    b.Method<&Touch::get_fingerId>("get_fingerId");
    b.Method<&Touch::get_position>("get_position");
    // The script names deltaPosition and deltaTime stand for m_PositionDelta and m_TimeDelta, with
    // the words swapped, so search for both spellings.
    b.Method<&Touch::get_deltaPosition>("get_deltaPosition");
    b.Method<&Touch::get_deltaTime>("get_deltaTime");
    b.Method<&Touch::get_tapCount>("get_tapCount");
    b.Method<&Touch::get_phase>("get_phase");
}

NABRIX_DEFINE_CLASS(Input, System::Object, "VelmoEngine", "VelmoEngine", "Input")
{
    // Abstract rules out instances and sealed rules out subclasses; .NET metadata has no separate
    // flag for static.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    // Used for the Int and INTERNAL_ forms, so that scripts go through the public wrappers
    // instead.
    const uint32_t kPrivate = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Method<&Input::GetKeyInt>("GetKeyInt", kPrivate).Attribute<WrapperlessIcall>();
    b.Method<&Input::GetKeyDownInt>("GetKeyDownInt", kPrivate).Attribute<WrapperlessIcall>();
    b.Method<&Input::GetKeyUpInt>("GetKeyUpInt", kPrivate).Attribute<WrapperlessIcall>();
    // The three typed methods carry no WrapperlessIcall, since they run ordinary code that calls
    // the Int forms. The attribute goes on methods whose body hands straight over to an
    // InternalCall.
    b.Method<&Input::GetKey>("GetKey");
    b.Method<&Input::GetKeyDown>("GetKeyDown");
    b.Method<&Input::GetKeyUp>("GetKeyUp");
    b.Method<&Input::GetAxis>("GetAxis").Attribute<WrapperlessIcall>();
    b.Method<&Input::GetAxisRaw>("GetAxisRaw").Attribute<WrapperlessIcall>();
    b.Method<&Input::GetButtonDown>("GetButtonDown").Attribute<WrapperlessIcall>();
    b.Method<&Input::GetMouseButton>("GetMouseButton").Attribute<WrapperlessIcall>();
    b.Method<&Input::GetMouseButtonDown>("GetMouseButtonDown").Attribute<WrapperlessIcall>();
    b.Method<&Input::GetMouseButtonUp>("GetMouseButtonUp").Attribute<WrapperlessIcall>();
    b.Method<&Input::get_mousePosition>("get_mousePosition").Attribute<WrapperlessIcall>();
    b.Method<&Input::get_mouseScrollDelta>("get_mouseScrollDelta").Attribute<WrapperlessIcall>();
    b.Method<&Input::get_inputString>("get_inputString").Attribute<WrapperlessIcall>();
    // Both of these return a constant from the header without an engine call, hence no attribute.
    b.Method<&Input::get_mousePresent>("get_mousePresent");
    b.Method<&Input::get_touchSupported>("get_touchSupported");
    b.Method<&Input::GetTouch>("GetTouch").Attribute<WrapperlessIcall>();
    b.Method<&Input::get_touchCount>("get_touchCount").Attribute<WrapperlessIcall>();
    b.Method<&Input::get_touches>("get_touches");
    b.Method<&Input::get_multiTouchEnabled>("get_multiTouchEnabled").Attribute<WrapperlessIcall>();
    b.Method<&Input::set_imeCompositionMode>("set_imeCompositionMode").Attribute<WrapperlessIcall>();
    b.Method<&Input::get_compositionString>("get_compositionString").Attribute<WrapperlessIcall>();
    b.Method<&Input::set_compositionCursorPos>("set_compositionCursorPos");
    b.Method<&Input::INTERNAL_set_compositionCursorPos>("INTERNAL_set_compositionCursorPos", kPrivate)
        .Attribute<WrapperlessIcall>();
}

// Params, Args and the last argument arrive with their own parentheses, so commas inside them
// would not split the macro arguments. Return followed by __VA_ARGS__ spells a function type, and
// icall Args becomes the call itself. The ## operator builds the lookup constant from Member, so
// renaming a method here also needs a constant of the matching name.
#define VELMO_INPUT_ICALL_(Return, Member, Params, Args, ...)                                                \
    nabrix::ApiResult<Return> Input::Member Params                                                           \
    {                                                                                                        \
        static nabrix::InternalCall<Return __VA_ARGS__> icall(kInternalCallLookup_Input_##Member);           \
        return icall Args;                                                                                   \
    }
// This line yields a static InternalCall<bool (int32_t)> set up with
// kInternalCallLookup_Input_GetKeyInt, then return icall (key). ApiResult<Return> has to come out
// as the type declared in Input.h, or the definition would not match: bool stays bool, while
// System::String* becomes Ref<System::String>.
VELMO_INPUT_ICALL_(bool, GetKeyInt, (int32_t key), (key), (int32_t))
VELMO_INPUT_ICALL_(bool, GetKeyDownInt, (int32_t key), (key), (int32_t))
VELMO_INPUT_ICALL_(bool, GetKeyUpInt, (int32_t key), (key), (int32_t))
VELMO_INPUT_ICALL_(float, GetAxis, (System::String * name), (name), (System::String*))
VELMO_INPUT_ICALL_(float, GetAxisRaw, (System::String * name), (name), (System::String*))
VELMO_INPUT_ICALL_(bool, GetButtonDown, (System::String * name), (name), (System::String*))
VELMO_INPUT_ICALL_(bool, GetMouseButton, (int32_t button), (button), (int32_t))
VELMO_INPUT_ICALL_(bool, GetMouseButtonDown, (int32_t button), (button), (int32_t))
VELMO_INPUT_ICALL_(bool, GetMouseButtonUp, (int32_t button), (button), (int32_t))
VELMO_INPUT_ICALL_(Vector3, get_mousePosition, (), (), ())
VELMO_INPUT_ICALL_(Vector3, get_mouseScrollDelta, (), (), ())
VELMO_INPUT_ICALL_(System::String*, get_inputString, (), (), ())
VELMO_INPUT_ICALL_(Touch, GetTouch, (int32_t index), (index), (int32_t))
VELMO_INPUT_ICALL_(int32_t, get_touchCount, (), (), ())
VELMO_INPUT_ICALL_(bool, get_multiTouchEnabled, (), (), ())
VELMO_INPUT_ICALL_(System::String*, get_compositionString, (), (), ())
#undef VELMO_INPUT_ICALL_

bool Input::GetKey(KeyCode key)
{
    // KeyCode has int32_t as its underlying type, so the cast keeps the value: KeyCode::A arrives
    // as 97. Nothing is checked here, so a number cast to KeyCode is handled by the rules of
    // GetKeyInt.
    return GetKeyInt((int32_t)key);
}

bool Input::GetKeyDown(KeyCode key)
{
    // Going through the Int form keeps the InternalCall and its lookup key in one place.
    return GetKeyDownInt((int32_t)key);
}

bool Input::GetKeyUp(KeyCode key)
{
    return GetKeyUpInt((int32_t)key);
}

// Copies the touches into an array, at the cost of an allocation. Code that runs often can call
// get_touchCount and GetTouch itself and avoid that.
nabrix::Ref<nabrix::ArrayOf<Touch>> Input::get_touches()
{
    // The count is read once and serves as both the array size and the loop bound, so the two
    // cannot disagree. With two touches the loop fetches indexes 0 and 1; with none it does not
    // run and the array has length zero.
    const int32_t count = get_touchCount();
    auto* touches = nabrix::ArrayOf<Touch>::New(count);
    // i stays below count, which keeps GetTouch within its valid indexes as long as the number of
    // touches does not change during the loop.
    for (int32_t i = 0; i < count; i++)
        touches->Items()[i] = GetTouch(i);
    return touches;
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    // The template argument spells out the signature used for the call, so it has to agree with
    // the engine function behind this key.
    static nabrix::InternalCall<void(IMECompositionMode)> icall(
        kInternalCallLookup_Input_set_imeCompositionMode);
    icall(value);
}

void Input::set_compositionCursorPos(Vector2 value)
{
    // value is this method's own copy and has a name, which lets it bind to the non-const
    // reference; a temporary could not be passed.
    INTERNAL_set_compositionCursorPos(value);
}

void Input::INTERNAL_set_compositionCursorPos(Vector2& value)
{
    // The signature has a pointer where the method has a reference, so the address is passed
    // below. When the call comes from set_compositionCursorPos, it points at that method's
    // parameter, which is gone once the method returns.
    static nabrix::InternalCall<void(Vector2*)> icall(
        kInternalCallLookup_Input_INTERNAL_set_compositionCursorPos);
    icall(&value);
}
