/*
 * Implements an editable text field that keeps the whole text in m_Text and gives its label only
 * the slice from m_DrawStart to m_DrawEnd. A focus request sets a flag that LateUpdate turns into
 * activation. After that, OnUpdateSelected feeds key events through KeyPressed, or LateUpdate
 * copies the on-screen keyboard's text. Edits change m_Text and the two caret positions, and
 * UpdateLabel then picks the slice and requests caret geometry. Caret positions count in the whole
 * text, so code reading the label's generator subtracts m_DrawStart first. DeactivateInputField
 * closes the edit.
 */
#include "Managed/VelmoEngine.UI/InputField.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/LayoutElement.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/TextEditor.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::EventSystems::EventSystem;
using VelmoEngine::EventSystems::IBeginDragHandler;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IEndDragHandler;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::IPointerClickHandler;
using VelmoEngine::EventSystems::ISubmitHandler;
using VelmoEngine::EventSystems::IUpdateSelectedHandler;
using VelmoEngine::Serialization::FormerlySerializedAsAttribute;
using VelmoEngine::UI::ICanvasElement;
using VelmoEngine::UI::InputField;
using VelmoEngine::UI::Controls::Formerly;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::KeyCode;
using VelmoEngine::TouchScreenKeyboard;
using VelmoEngine::TouchScreenKeyboardType;
using VelmoAction = VelmoEngine::Events::VelmoAction;
using ContentType = InputField::ContentType;
using InputType = InputField::InputType;
using LineType = InputField::LineType;
using CharacterValidation = InputField::CharacterValidation;
using EditState = InputField::EditState;

namespace
{
// Uses the engine object's own conversion to bool. A plain pointer test would still pass for an
// object that the engine has already destroyed.
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

// Copies the UTF-16 units, with null read as empty. Managed strings can't be changed in place, so
// the edits work on such a copy and finish with NewString.
std::u16string Chars(System::String* s)
{
    return s != nullptr ? std::u16string(s->Chars(), s->get_Length()) : std::u16string();
}

System::String* NewString(const std::u16string& s)
{
    return nabrix::StringNewUtf16(s.data(), (int32_t)s.size());
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || IsDigit(c);
}

// The word moves stop only at these three characters. A hyphen isn't among them, so "well-known"
// counts as one word.
bool IsSeparator(char16_t c)
{
    return c == u' ' || c == u'.' || c == u',';
}

// Builds a new delegate on each call. OnDisable thus unregisters with another object than OnEnable
// registered, which works because delegates compare by target and method.
template <auto Method> VelmoAction* Action(InputField* field)
{
    return static_cast<VelmoAction*>(
        nabrix::DelegateCreate(VelmoAction::StaticClass(), field, nabrix::MethodOf<Method>::method));
}

bool OnMobilePlatform()
{
    const auto platform = VelmoEngine::Application::get_platform();
    return platform == VelmoEngine::RuntimePlatform::IPhonePlayer ||
           platform == VelmoEngine::RuntimePlatform::Android ||
           platform == VelmoEngine::RuntimePlatform::BlackBerryPlayer;
}
} // namespace

// Characters that e-mail validation accepts at any place, besides ASCII letters and digits. The at
// sign and the dot are missing because Validate has separate rules for them.
const char16_t* InputField::kEmailSpecialCharacters = u"!#$%&'*+-/=?^_`{|}~";
// The field that opened the on-screen keyboard last, or null. It is shared by all fields, and
// OwnsKeyboard compares against it.
InputField* InputField::s_KeyboardOwner = nullptr;

// The names and numbers here must agree with the native enum. Fields of this type are serialized,
// so a changed number would give saved values another meaning.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::InputField::ContentType, "VelmoEngine.UI", "VelmoEngine.UI",
                   "InputField/ContentType")
{
    b.Value("Standard", 0);
    b.Value("Autocorrected", 1);
    b.Value("IntegerNumber", 2);
    b.Value("DecimalNumber", 3);
    b.Value("Alphanumeric", 4);
    b.Value("Name", 5);
    b.Value("EmailAddress", 6);
    b.Value("Password", 7);
    b.Value("Pin", 8);
    b.Value("Custom", 9);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::InputField::InputType, "VelmoEngine.UI", "VelmoEngine.UI",
                   "InputField/InputType")
{
    b.Value("Standard", 0);
    b.Value("AutoCorrect", 1);
    b.Value("Password", 2);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::InputField::LineType, "VelmoEngine.UI", "VelmoEngine.UI",
                   "InputField/LineType")
{
    b.Value("SingleLine", 0);
    b.Value("MultiLineSubmit", 1);
    b.Value("MultiLineNewline", 2);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::InputField::CharacterValidation, "VelmoEngine.UI", "VelmoEngine.UI",
                   "InputField/CharacterValidation")
{
    b.Value("None", 0);
    b.Value("Integer", 1);
    b.Value("Decimal", 2);
    b.Value("Alphanumeric", 3);
    b.Value("Name", 4);
    b.Value("EmailAddress", 5);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::InputField::EditState, "VelmoEngine.UI", "VelmoEngine.UI",
                   "InputField/EditState")
{
    b.Value("Continue", 0);
    b.Value("Finish", 1);
}

// Instances of this class and of OnChangeEvent sit in serialized fields of the input field, so
// both classes carry the serializable flag.
NABRIX_DEFINE_CLASS(InputField::SubmitEvent, InputField::StringEventBase, "VelmoEngine.UI", "VelmoEngine.UI",
                    "InputField/SubmitEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}
NABRIX_DEFINE_CLASS(InputField::OnChangeEvent, InputField::StringEventBase, "VelmoEngine.UI",
                    "VelmoEngine.UI", "InputField/OnChangeEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}
NABRIX_DEFINE_CLASS(InputField::OnValidateInput, System::MulticastDelegate, "VelmoEngine.UI",
                    "VelmoEngine.UI", "InputField/OnValidateInput")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&InputField::OnValidateInput::Invoke>("Invoke");
}

// Gives the hook the text, the insertion index and the typed character. Its result replaces the
// character, and the callers drop it when the result is 0.
char16_t InputField::OnValidateInput::Invoke(System::String* text, int32_t charIndex, char16_t addedChar)
{
    return nabrix::DelegateInvoke<char16_t>(this, text, charIndex, addedChar);
}

NABRIX_DEFINE_CLASS(InputField, VelmoEngine::UI::Selectable, "VelmoEngine.UI", "VelmoEngine.UI", "InputField")
{
    using T = InputField;
    // Settings are private but carry SerializeField, which makes them persist. Editing state
    // carries NotSerialized, so a loaded field starts without focus, keyboard or caret object.
    constexpr uint16_t kSerialized = nabrix::kFieldAttrPrivate;
    constexpr uint16_t kTransient = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Input Field", 31>);
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IEndDragHandler>();
    b.Implements<IUpdateSelectedHandler>();
    b.Implements<IPointerClickHandler>();
    b.Implements<ISubmitHandler>();
    b.Implements<ICanvasElement>();
    // The Formerly names let data saved under an earlier field name load into the present one.
    // Dropping one would lose the values stored under that name.
    b.Field<&T::m_TextComponent>("m_TextComponent", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"text">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_Placeholder>("m_Placeholder", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_ContentType>("m_ContentType", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_InputType>("m_InputType", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"inputType">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_AsteriskChar>("m_AsteriskChar", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"asteriskChar">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_KeyboardType>("m_KeyboardType", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"keyboardType">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_LineType>("m_LineType", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_HideMobileInput>("m_HideMobileInput", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"hideMobileInput">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_CharacterValidation>("m_CharacterValidation", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"validation">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_CharacterLimit>("m_CharacterLimit", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"characterLimit">)
        .Attribute<VelmoEngine::SerializeField>();
    // This field has had two earlier names, and each needs its own attribute.
    b.Field<&T::m_EndEdit>("m_EndEdit", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"m_OnSubmit">)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"onSubmit">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_OnValueChange>("m_OnValueChange", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"onValueChange">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_OnValidateInput>("m_OnValidateInput", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"onValidateInput">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_SelectionColor>("m_SelectionColor", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"selectionColor">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_Text>("m_Text", kSerialized)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"mValue">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_CaretBlinkRate>("m_CaretBlinkRate", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_Keyboard>("m_Keyboard", kTransient);
    b.Field<&T::m_CaretPosition>("m_CaretPosition", kTransient);
    b.Field<&T::m_CaretSelectPosition>("m_CaretSelectPosition", kTransient);
    b.Field<&T::m_DrawStart>("m_DrawStart", kTransient);
    b.Field<&T::m_DrawEnd>("m_DrawEnd", kTransient);
    b.Field<&T::m_InputTextCache>("m_InputTextCache", kTransient);
    b.Field<&T::caretRectTrans>("caretRectTrans", kTransient);
    b.Field<&T::m_CachedInputRenderer>("m_CachedInputRenderer", kTransient);
    b.Field<&T::m_CaretVisible>("m_CaretVisible", kTransient);
    b.Field<&T::m_BlinkStartTime>("m_BlinkStartTime", kTransient);
    b.Field<&T::m_UpdateDrag>("m_UpdateDrag", kTransient);
    b.Field<&T::m_DragPositionOutOfBounds>("m_DragPositionOutOfBounds", kTransient);
    b.Field<&T::m_DragCoroutine>("m_DragCoroutine", kTransient);
    b.Field<&T::m_AllowInput>("m_AllowInput", kTransient);
    b.Field<&T::m_ShouldActivateNextUpdate>("m_ShouldActivateNextUpdate", kTransient);
    b.Field<&T::m_OriginalText>("m_OriginalText", kTransient);
    b.Field<&T::m_WasCanceled>("m_WasCanceled", kTransient);
    b.Field<&T::m_HasDoneFocusTransition>("m_HasDoneFocusTransition", kTransient);
    b.Field<&T::m_ProcessingEvent>("m_ProcessingEvent", kTransient);
    b.Constructor<&T::Ctor>();
    // Override is used for methods that Selectable already declares as virtual, and Virtual for
    // those that first appear here.
    b.Override<&T::OnEnable>("OnEnable");
    b.Override<&T::OnDisable>("OnDisable");
    b.Override<&T::DoStateTransition>("DoStateTransition");
    b.Override<&T::OnPointerDown>("OnPointerDown");
    b.Override<&T::OnSelect>("OnSelect");
    b.Override<&T::OnDeselect>("OnDeselect");
    b.Virtual<&T::LateUpdate>("LateUpdate");
    b.Virtual<&T::OnBeginDrag>("OnBeginDrag");
    b.Virtual<&T::OnDrag>("OnDrag");
    b.Virtual<&T::OnEndDrag>("OnEndDrag");
    b.Virtual<&T::OnUpdateSelected>("OnUpdateSelected");
    // Append has two overloads, so the cast picks the one to register. KeyPressed and the string
    // overload name them in the same way when they call virtually.
    b.Virtual<static_cast<void (T::*)(System::String*)>(&T::Append)>("Append");
    b.Virtual<static_cast<void (T::*)(char16_t)>(&T::Append)>("Append");
    b.Virtual<&T::Rebuild>("Rebuild");
    b.Virtual<&T::OnPointerClick>("OnPointerClick");
    b.Virtual<&T::OnSubmit>("OnSubmit");
    b.Virtual<&T::IsDestroyed>("IsDestroyed");
    b.Virtual<&T::get_transform>("get_transform");
    b.Method<&T::get_text>("get_text");
    b.Method<&T::set_text>("set_text");
    b.Method<&T::get_isFocused>("get_isFocused");
    b.Method<&T::get_caretBlinkRate>("get_caretBlinkRate");
    b.Method<&T::set_caretBlinkRate>("set_caretBlinkRate");
    b.Method<&T::get_textComponent>("get_textComponent");
    b.Method<&T::set_textComponent>("set_textComponent");
    b.Method<&T::get_placeholder>("get_placeholder");
    b.Method<&T::set_placeholder>("set_placeholder");
    b.Method<&T::get_selectionColor>("get_selectionColor");
    b.Method<&T::set_selectionColor>("set_selectionColor");
    b.Method<&T::get_onEndEdit>("get_onEndEdit");
    b.Method<&T::set_onEndEdit>("set_onEndEdit");
    b.Method<&T::get_onValueChange>("get_onValueChange");
    b.Method<&T::set_onValueChange>("set_onValueChange");
    b.Method<&T::get_onValidateInput>("get_onValidateInput");
    b.Method<&T::set_onValidateInput>("set_onValidateInput");
    b.Method<&T::get_characterLimit>("get_characterLimit");
    b.Method<&T::set_characterLimit>("set_characterLimit");
    b.Method<&T::get_contentType>("get_contentType");
    b.Method<&T::set_contentType>("set_contentType");
    b.Method<&T::get_lineType>("get_lineType");
    b.Method<&T::set_lineType>("set_lineType");
    b.Method<&T::get_inputType>("get_inputType");
    b.Method<&T::set_inputType>("set_inputType");
    b.Method<&T::get_keyboardType>("get_keyboardType");
    b.Method<&T::set_keyboardType>("set_keyboardType");
    b.Method<&T::get_characterValidation>("get_characterValidation");
    b.Method<&T::set_characterValidation>("set_characterValidation");
    b.Method<&T::get_asteriskChar>("get_asteriskChar");
    b.Method<&T::set_asteriskChar>("set_asteriskChar");
    b.Method<&T::get_multiLine>("get_multiLine");
    b.Method<&T::get_shouldHideMobileInput>("get_shouldHideMobileInput");
    b.Method<&T::set_shouldHideMobileInput>("set_shouldHideMobileInput");
    b.Method<&T::get_wasCanceled>("get_wasCanceled");
    b.Method<&T::get_clipboard>("get_clipboard");
    b.Method<&T::set_clipboard>("set_clipboard");
    b.Method<&T::ActivateInputField>("ActivateInputField");
    b.Method<&T::DeactivateInputField>("DeactivateInputField");
    b.Method<&T::ProcessEvent>("ProcessEvent");
    // MarkGeometryAsDirty and UpdateLabel are the two methods that Action binds as callbacks on
    // the label.
    b.Method<&T::MarkGeometryAsDirty>("MarkGeometryAsDirty", nabrix::kMethodAttrPrivate);
    b.Method<&T::UpdateLabel>("UpdateLabel", nabrix::kMethodAttrPrivate);
    b.Method<&T::GetCharacterIndexFromPosition>("GetCharacterIndexFromPosition", nabrix::kMethodAttrPrivate);
    b.Method<&T::MouseDragOutsideRect>("MouseDragOutsideRect", nabrix::kMethodAttrPrivate);
}

void InputField::Ctor()
{
    m_ContentType = ContentType::Standard;
    m_InputType = InputType::Standard;
    m_AsteriskChar = u'*';
    m_KeyboardType = TouchScreenKeyboardType::Default;
    m_LineType = LineType::SingleLine;
    m_HideMobileInput = false;
    m_CharacterValidation = CharacterValidation::None;
    // Zero means no limit, because Insert and LateUpdate apply the limit only when it is above
    // zero.
    m_CharacterLimit = 0;
    m_EndEdit = nabrix::New<SubmitEvent>();
    m_OnValueChange = nabrix::New<OnChangeEvent>();
    m_SelectionColor = Color{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    m_Text = nabrix::StringEmpty();
    m_OriginalText = nabrix::StringEmpty();
    // Used as toggles per second: UpdateCaretBlink flips the caret after 1 / 1.7, about 0.59
    // seconds.
    m_CaretBlinkRate = 1.7f;
    m_ProcessingEvent = nabrix::New<VelmoEngine::Event>();
    // The base constructor runs after the fields are set, in the order of C# field initializers,
    // so anything it calls already finds the defaults in place.
    Selectable::Ctor();
}

// ---------------------------------------------------------------- properties

bool InputField::OwnsKeyboard()
{
    // Holding a keyboard object isn't enough, because another field may have opened the keyboard
    // since. Only the last opener may read from it, write to it or close it.
    return m_Keyboard.Get() != nullptr && s_KeyboardOwner == this;
}

// While this field's keyboard is showing, the keyboard has the newest text and m_Text may lag
// until the next LateUpdate. At other times m_Text is the text.
nabrix::Ref<System::String> InputField::get_text()
{
    if (OwnsKeyboard() && m_Keyboard->get_active() && TouchScreenKeyboard::get_isSupported())
        return m_Keyboard->get_text();
    return m_Text;
}

std::u16string InputField::TextChars()
{
    return Chars(get_text());
}

// Setting an equal text returns at once and raises no event, which also ends the loop when a
// change listener sets the text it was just given. Null is stored as an empty string.
void InputField::set_text(System::String* value)
{
    if (System::String::op_Equality(get_text(), value))
        return;
    m_Text = value != nullptr ? value : nabrix::StringEmpty();
    // The keyboard must receive the new text before the event is sent. Otherwise get_text would
    // still return the keyboard's old text to the listeners.
    if (OwnsKeyboard())
        m_Keyboard->set_text(m_Text);
    if (m_CaretPosition > m_Text->get_Length())
        m_CaretPosition = m_CaretSelectPosition = m_Text->get_Length();
    SendOnValueChangedAndUpdateLabel();
}

void InputField::set_caretBlinkRate(float value)
{
    // The caret is touched only while the field is being edited. A rate of zero or less then shows
    // it steadily.
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

void InputField::set_textComponent(Text* value)
{
    SetPropertyUtility::SetClass(m_TextComponent, value);
}
void InputField::set_placeholder(Graphic* value)
{
    SetPropertyUtility::SetClass(m_Placeholder, value);
}
void InputField::set_selectionColor(Color value)
{
    SetPropertyUtility::SetColor(m_SelectionColor, value);
}
void InputField::set_onEndEdit(SubmitEvent* value)
{
    SetPropertyUtility::SetClass(m_EndEdit, value);
}
void InputField::set_onValueChange(OnChangeEvent* value)
{
    SetPropertyUtility::SetClass(m_OnValueChange, value);
}
void InputField::set_onValidateInput(OnValidateInput* value)
{
    SetPropertyUtility::SetClass(m_OnValidateInput, value);
}
void InputField::set_characterLimit(int32_t value)
{
    SetPropertyUtility::SetStruct(m_CharacterLimit, value);
}
void InputField::set_asteriskChar(char16_t value)
{
    SetPropertyUtility::SetStruct(m_AsteriskChar, value);
}

// A content type is a preset for the line type, input type, keyboard and validation. Pin, for
// example, gives a single line, masked input, the number pad and integer validation. The fields
// are written directly because their setters would switch m_ContentType to Custom.
void InputField::set_contentType(ContentType value)
{
    if (!SetPropertyUtility::SetStruct(m_ContentType, value))
        return;
    struct Dependent
    {
        bool singleLine;
        InputType input;
        TouchScreenKeyboardType keyboard;
        CharacterValidation validation;
    };
    using K = TouchScreenKeyboardType;
    using V = CharacterValidation;
    Dependent d;
    switch (value)
    {
    case ContentType::Standard:
        d = {false, InputType::Standard, K::Default, V::None};
        break;
    case ContentType::Autocorrected:
        d = {false, InputType::AutoCorrect, K::Default, V::None};
        break;
    case ContentType::IntegerNumber:
        d = {true, InputType::Standard, K::NumberPad, V::Integer};
        break;
    case ContentType::DecimalNumber:
        d = {true, InputType::Standard, K::NumbersAndPunctuation, V::Decimal};
        break;
    case ContentType::Alphanumeric:
        d = {true, InputType::Standard, K::ASCIICapable, V::Alphanumeric};
        break;
    case ContentType::Name:
        d = {true, InputType::Standard, K::Default, V::Name};
        break;
    case ContentType::EmailAddress:
        d = {true, InputType::Standard, K::EmailAddress, V::EmailAddress};
        break;
    case ContentType::Password:
        d = {true, InputType::Password, K::Default, V::None};
        break;
    case ContentType::Pin:
        d = {true, InputType::Password, K::NumberPad, V::Integer};
        break;
    default:
        return; // Custom keeps the settings as they are
    }
    // Standard and Autocorrected leave the line type alone, so they work with both single-line and
    // multi-line fields.
    if (d.singleLine)
        m_LineType = LineType::SingleLine;
    m_InputType = d.input;
    m_KeyboardType = d.keyboard;
    m_CharacterValidation = d.validation;
}

// Standard and Autocorrected prescribe no line type and survive the change. The other presets
// require a single line, so choosing a line type by hand turns them into Custom.
void InputField::set_lineType(LineType value)
{
    if (SetPropertyUtility::SetStruct(m_LineType, value) && m_ContentType != ContentType::Standard &&
        m_ContentType != ContentType::Autocorrected)
        m_ContentType = ContentType::Custom;
}
// Each content type except Custom fixes the input type, so a change by hand no longer matches the
// preset. The next two setters follow the same rule.
void InputField::set_inputType(InputType value)
{
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        m_ContentType = ContentType::Custom;
}
void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        m_ContentType = ContentType::Custom;
}
void InputField::set_characterValidation(CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        m_ContentType = ContentType::Custom;
}

// Off the listed mobile platforms the answer is true whatever m_HideMobileInput holds.
// UpdateGeometry depends on this, since it draws the caret only when the answer is true.
bool InputField::get_shouldHideMobileInput()
{
    return OnMobilePlatform() ? m_HideMobileInput : true;
}

void InputField::set_shouldHideMobileInput(bool value)
{
    SetPropertyUtility::SetStruct(m_HideMobileInput, value);
}

// The clipboard is reached through the immediate-mode GUI's text editor, as
// every text control of the engine reaches it.
nabrix::Ref<System::String> InputField::get_clipboard()
{
    // The editor object exists only for this call. Paste fills its content, and the text is read
    // from there.
    auto* editor = nabrix::New<VelmoEngine::TextEditor>();
    editor->Paste();
    return editor->content->get_text();
}

void InputField::set_clipboard(System::String* value)
{
    auto* editor = nabrix::New<VelmoEngine::TextEditor>();
    editor->content = nabrix::New<VelmoEngine::GUIContent>(value);
    editor->OnFocus();
    editor->Copy();
}

// ------------------------------------------------------------ caret moves

int32_t InputField::get_caretPosition()
{
    // Text still being composed in an input method isn't in m_Text yet, but UpdateLabel shows it
    // at the caret. With the caret stored at 3 and two composed characters, the position reported
    // is 5, after them.
    return m_CaretPosition + VelmoEngine::Input::get_compositionString()->get_Length();
}
// The value is clamped to the current text, so callers may pass -1 or length + 1. The text must be
// updated before the caret, or the clamp measures the old length.
void InputField::set_caretPosition(int32_t value)
{
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}
int32_t InputField::get_caretSelectPos()
{
    return m_CaretSelectPosition + VelmoEngine::Input::get_compositionString()->get_Length();
}
void InputField::set_caretSelectPos(int32_t value)
{
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

void InputField::ClampPos(int32_t& pos)
{
    const int32_t length = get_text()->get_Length();
    pos = std::clamp(pos, 0, length);
}

// With a selection and no shift, the arrow only collapses the selection to its lower end: 2 to 5
// becomes a caret at 2, without a further step. With shift, only the selection end moves and the
// caret stays as the anchor.
void InputField::MoveLeft(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t lower = std::min(get_caretPosition(), get_caretSelectPos());
        set_caretPosition(lower);
        set_caretSelectPos(lower);
        return;
    }
    // At the start of the text the target is -1, which the setter turns into 0.
    const int32_t target = ctrl ? FindtPrevWordBegin() : get_caretSelectPos() - 1;
    set_caretSelectPos(target);
    // The position is read back instead of reusing target, so the caret gets the clamped value and
    // both ends match.
    if (!shift)
        set_caretPosition(get_caretSelectPos());
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    if (get_hasSelection() && !shift)
    {
        // Mirrors MoveLeft: a selection from 2 to 5 collapses to 5.
        const int32_t higher = std::max(get_caretPosition(), get_caretSelectPos());
        set_caretPosition(higher);
        set_caretSelectPos(higher);
        return;
    }
    const int32_t target = ctrl ? FindtNextWordBegin() : get_caretSelectPos() + 1;
    set_caretSelectPos(target);
    if (!shift)
        set_caretPosition(get_caretSelectPos());
}

// Unlike MoveLeft, collapsing a selection doesn't end the move: the caret still goes up one line
// from the lower end. In a single-line field, up means the start of the text.
void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t lower = std::min(get_caretPosition(), get_caretSelectPos());
        set_caretPosition(lower);
        set_caretSelectPos(lower);
    }
    const int32_t target = get_multiLine() ? LineUpCharacterPosition(get_caretSelectPos(), goToFirstChar) : 0;
    set_caretSelectPos(target);
    if (!shift)
        set_caretPosition(get_caretSelectPos());
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t higher = std::max(get_caretPosition(), get_caretSelectPos());
        set_caretPosition(higher);
        set_caretSelectPos(higher);
    }
    // A single-line field has no line below, so down goes to the end of the text.
    const int32_t target = get_multiLine() ? LineDownCharacterPosition(get_caretSelectPos(), goToLastChar)
                                           : get_text()->get_Length();
    set_caretSelectPos(target);
    if (!shift)
        set_caretPosition(get_caretSelectPos());
}

// Refreshes the label itself, because the drawn slice may have to jump to the start of a long
// text. The arrow moves leave that to their callers.
void InputField::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPos(0);
    else
    {
        set_caretPosition(0);
        set_caretSelectPos(get_caretPosition());
    }
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t length = get_text()->get_Length();
    if (shift)
        set_caretSelectPos(length);
    else
    {
        set_caretPosition(length);
        set_caretSelectPos(get_caretPosition());
    }
    UpdateLabel();
}

// The anchor sits at the end and the moving end at 0. UpdateLabel keeps the moving end in view, so
// selecting a long text shows its beginning.
void InputField::SelectAll()
{
    set_caretPosition(get_text()->get_Length());
    set_caretSelectPos(0);
}

// Searches from the character after the caret and returns the position behind the first separator.
// In "ab cd" with the caret at 0, the space at index 2 gives 3. Without a separator it returns the
// end of the text.
int32_t InputField::FindtNextWordBegin()
{
    const std::u16string text = TextChars();
    const int32_t length = (int32_t)text.size();
    if (get_caretSelectPos() + 1 >= length)
        return length;
    for (int32_t i = get_caretSelectPos() + 1; i < length; ++i)
        if (IsSeparator(text[i]))
            return i + 1;
    return length;
}

// Starts two characters back, so the separator directly before the caret isn't found again. In "ab
// cd" the caret goes from 5 to 3, and from 3 to 0 instead of staying at 3.
int32_t InputField::FindtPrevWordBegin()
{
    if (get_caretSelectPos() - 2 < 0)
        return 0;
    const std::u16string text = TextChars();
    // The start index is also held below the text size, since the caret position can include
    // composed characters that the text doesn't have.
    for (int32_t i = std::min<int32_t>(get_caretSelectPos() - 2, (int32_t)text.size() - 1); i >= 0; --i)
        if (IsSeparator(text[i]))
            return i + 1;
    return 0;
}

// Created on first use and filled by UpdateLabel with the whole text. The label's own generator
// knows only the visible slice, so indices from one don't fit the other unless m_DrawStart is
// taken into account.
nabrix::Ref<VelmoEngine::TextGenerator> InputField::get_cachedInputTextGenerator()
{
    if (m_InputTextCache.Get() == nullptr)
        m_InputTextCache = nabrix::New<VelmoEngine::TextGenerator>();
    return m_InputTextCache;
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, VelmoEngine::TextGenerator* generator)
{
    if (!get_multiLine())
        return 0;
    auto* lines = generator->get_lines();
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i < count - 1; ++i)
        if (lines->get_Item(i + 1).startCharIdx > charPos)
            return i;
    return std::max(0, count - 1);
}

// A line number outside the range is clamped to the first or last line, and no lines gives 0.
int32_t InputField::GetLineStartPosition(VelmoEngine::TextGenerator* gen, int32_t line)
{
    auto* lines = gen->get_lines();
    if (lines->get_Count() == 0)
        return 0;
    return lines->get_Item(std::clamp(line, 0, lines->get_Count() - 1)).startCharIdx;
}

// The end is exclusive and equals the start of the next line. The last line has no successor and
// ends at the visible character count.
int32_t InputField::GetLineEndPosition(VelmoEngine::TextGenerator* gen, int32_t line)
{
    line = std::max(line, 0);
    auto* lines = gen->get_lines();
    if (line + 1 < lines->get_Count())
        return lines->get_Item(line + 1).startCharIdx;
    return gen->get_characterCountVisible();
}

int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    VelmoEngine::TextGenerator* gen = get_cachedInputTextGenerator();
    if (originalPos >= gen->get_characterCountVisible())
        return 0;
    auto* chars = gen->get_characters();
    // The horizontal caret position is kept across lines: the search on the other line looks for
    // the first character at or beyond this x.
    const float x = chars->get_Item(originalPos).cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    // On the first line there is nothing above, so goToFirstChar decides between jumping to the
    // start and staying in place.
    if (line <= 0)
        return goToFirstChar ? 0 : originalPos;
    const int32_t lineStart = gen->get_lines()->get_Item(line).startCharIdx;
    for (int32_t i = gen->get_lines()->get_Item(line - 1).startCharIdx; i < lineStart - 1; ++i)
        if (chars->get_Item(i).cursorPos.x >= x)
            return i;
    // The line above is shorter than x, so the caret goes to that line's last position, one before
    // the start of the current line.
    return lineStart - 1;
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    VelmoEngine::TextGenerator* gen = get_cachedInputTextGenerator();
    const int32_t length = get_text()->get_Length();
    if (originalPos >= gen->get_characterCountVisible())
        return length;
    auto* chars = gen->get_characters();
    const float x = chars->get_Item(originalPos).cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    // The same choice as in LineUpCharacterPosition, here for the last line: jump to the end of
    // the text or stay.
    if (line + 1 >= gen->get_lineCount())
        return goToLastChar ? length : originalPos;
    const int32_t end = GetLineEndPosition(gen, line + 1);
    for (int32_t i = gen->get_lines()->get_Item(line + 1).startCharIdx; i < end; ++i)
        if (chars->get_Item(i).cursorPos.x >= x)
            return i;
    return end;
}

// ---------------------------------------------------------------- editing

char16_t InputField::Validate(System::String* textObject, int32_t pos, char16_t ch)
{
    // Returns the character to insert, which may differ from the one typed, or 0 to reject it.
    // Without a validation rule, or on a disabled field, the character passes unchanged.
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    const std::u16string text = Chars(textObject);
    const int32_t length = (int32_t)text.size();
    // The characters before and after the insertion point, as the name and
    // e-mail rules see them.
    const char16_t before = length == 0 ? u' ' : text[std::clamp(pos, 0, length - 1)];
    // Both indices are clamped. Typing at the end of "John" (pos 4) reads the final n for both. An
    // empty text counts as having a space before, so its first letter is treated as the start of a
    // word.
    const char16_t after = length == 0 ? u'\n' : text[std::clamp(pos + 1, 0, length - 1)];
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
        // Nothing may be inserted in front of a leading minus sign, so "-5" can't become "1-5" or
        // "--5".
        if (pos == 0 && length > 0 && text[0] == u'-')
            return 0;
        if (IsDigit(ch))
            return ch;
        if (ch == u'-' && pos == 0)
            return ch;
        // One decimal point is allowed in the whole text: after "1.5" another dot is rejected.
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal &&
            text.find(u'.') == std::u16string::npos)
            return ch;
        return 0;
    case CharacterValidation::Alphanumeric:
        return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
        if (std::iswalpha((wint_t)ch))
        {
            // Case is corrected instead of rejected. Typing "mARY" into an empty field gives
            // "Mary": m follows the assumed space and is raised, and the other letters follow a
            // letter and are lowered.
            if (std::iswlower((wint_t)ch) && before == u' ')
                return (char16_t)std::towupper((wint_t)ch);
            // A capital after an apostrophe is left as typed, so the B in "O'Brien" stays.
            if (std::iswupper((wint_t)ch) && before != u' ' && before != u'\'')
                return (char16_t)std::towlower((wint_t)ch);
            return ch;
        }
        // The whole text may hold one apostrophe, and it can't follow a space, which also rules it
        // out as the first character.
        if (ch == u'\'')
            return before != u' ' && before != u'\'' && after != u'\'' &&
                           text.find(u'\'') == std::u16string::npos
                       ? ch
                       : 0;
        // A space can't come first, because an empty text counts as having a space before, and it
        // can't stand next to another space or an apostrophe.
        if (ch == u' ')
            return before != u' ' && before != u'\'' && after != u' ' && after != u'\'' ? ch : 0;
        return 0;
    case CharacterValidation::EmailAddress:
        if (IsAsciiLetterOrDigit(ch))
            return ch;
        if (ch == u'@')
            return text.find(u'@') == std::u16string::npos ? ch : 0;
        if (std::u16string_view(kEmailSpecialCharacters).find(ch) != std::u16string_view::npos)
            return ch;
        if (ch == u'.')
            return before != u'.' && after != u'.' ? ch : 0;
        return 0;
    default:
        return 0;
    }
}

// Used for pasting. Characters below the space, among them tabs and line breaks, are left out, and
// the rest go one by one through the virtual overload, so validation and overrides see each of
// them.
void InputField::Append(System::String* input)
{
    if (TouchScreenKeyboard::get_isSupported())
        return;
    for (char16_t c : Chars(input))
        if (c >= u' ')
            nabrix::CallVirtual<static_cast<void (InputField::*)(char16_t)>(&InputField::Append)>(this, c);
}

void InputField::Append(char16_t input)
{
    // With an on-screen keyboard the text comes from LateUpdate, which takes over the keyboard's
    // whole string. Characters added here as well would compete with it.
    if (TouchScreenKeyboard::get_isSupported())
        return;
    // A hook replaces the built-in validation entirely. The second rule isn't applied to the
    // hook's result.
    if (m_OnValidateInput.Get() != nullptr)
        input = m_OnValidateInput->Invoke(get_text(), get_caretPosition(), input);
    else if (m_CharacterValidation != CharacterValidation::None)
        input = Validate(get_text(), get_caretPosition(), input);
    if (input == 0)
        return;
    Insert(input);
}

// Replaces the selection, if there is one, with the character. It raises the change event but
// leaves the label to the caller, so several pasted characters don't each cause a layout.
void InputField::Insert(char16_t c)
{
    // Deleting first makes room under the limit: with limit 5 and two of five characters selected,
    // three remain and the new one fits.
    Delete();
    if (m_CharacterLimit > 0 && m_Text->get_Length() >= m_CharacterLimit)
        return;
    std::u16string text = Chars(m_Text);
    text.insert(text.begin() + std::clamp<int32_t>(m_CaretPosition, 0, (int32_t)text.size()), c);
    m_Text = NewString(text);
    // m_Text already has the new character here, so the clamp allows the position behind it even
    // at the end of the text.
    set_caretSelectPos(get_caretPosition() + 1);
    set_caretPosition(get_caretSelectPos());
    SendOnValueChanged();
}

// Removes the selected text and collapses both positions to the lower end. It raises no event, so
// Insert, Backspace, ForwardSpace and the cut command do that themselves after calling it.
void InputField::Delete()
{
    if (m_CaretPosition == m_CaretSelectPosition)
        return;
    std::u16string text = Chars(m_Text);
    const int32_t length = (int32_t)text.size();
    // The caret may be before or after the selection end, so the two are put in order and held
    // inside the text before cutting.
    const int32_t lower = std::clamp(std::min(m_CaretPosition, m_CaretSelectPosition), 0, length);
    const int32_t higher = std::clamp(std::max(m_CaretPosition, m_CaretSelectPosition), 0, length);
    m_Text = NewString(text.substr(0, lower) + text.substr(higher));
    if (m_CaretPosition < m_CaretSelectPosition)
        set_caretSelectPos(m_CaretPosition);
    else
        set_caretPosition(m_CaretSelectPosition);
}

void InputField::Backspace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t pos = get_caretPosition();
        // At the start of the text there is nothing to delete, and leaving here avoids a change
        // event for an unchanged text.
        if (pos <= 0)
            return;
        std::u16string text = Chars(m_Text);
        text.erase(text.begin() + (pos - 1));
        m_Text = NewString(text);
        set_caretSelectPos(pos - 1);
        set_caretPosition(pos - 1);
    }
    SendOnValueChangedAndUpdateLabel();
}

// Deletes the character behind the caret, so unlike Backspace it leaves the caret where it is. At
// the end of the text it does nothing and raises no event.
void InputField::ForwardSpace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t pos = get_caretPosition();
        std::u16string text = Chars(m_Text);
        if (pos >= (int32_t)text.size())
            return;
        text.erase(text.begin() + pos);
        m_Text = NewString(text);
    }
    SendOnValueChangedAndUpdateLabel();
}

nabrix::Ref<System::String> InputField::GetSelectedString()
{
    if (!get_hasSelection())
        return nabrix::StringEmpty();
    const std::u16string text = TextChars();
    const int32_t length = (int32_t)text.size();
    // The selection may run backwards, so its ends are ordered first. With the caret at 5 and the
    // selection end at 2, the characters 2, 3 and 4 are returned.
    const int32_t lower = std::clamp(std::min(get_caretPosition(), get_caretSelectPos()), 0, length);
    const int32_t higher = std::clamp(std::max(get_caretPosition(), get_caretSelectPos()), 0, length);
    return NewString(text.substr(lower, higher - lower));
}

// Tab and line break are accepted whatever the font contains. Other characters need a glyph in the
// label's font, so a label without a live font accepts nothing else.
bool InputField::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    if (c == u'\t' || c == u'\n')
        return true;
    return Alive(m_TextComponent) && Alive(m_TextComponent->get_font()) &&
           m_TextComponent->get_font()->HasCharacter(c);
}

// Handles editing keys directly and treats everything else as typed text. A case that ends in
// break goes on to the character part below, which is how a plain A, C, V or X gets inserted.
// Finish asks the caller to end the edit.
EditState InputField::KeyPressed(VelmoEngine::Event* evt)
{
    const int32_t modifiers = (int32_t)evt->get_modifiers();
    const auto platform = VelmoEngine::Application::get_platform();
    const bool onMac = platform == VelmoEngine::RuntimePlatform::OSXEditor ||
                       platform == VelmoEngine::RuntimePlatform::OSXPlayer ||
                       platform == VelmoEngine::RuntimePlatform::OSXWebPlayer;
    // The modifier bit for shortcuts is chosen by platform, so Command works on the Mac and
    // Control elsewhere. It also turns the left and right arrows into word moves.
    const bool command = (modifiers & (onMac ? 8 : 2)) != 0;
    const bool shift = (modifiers & 1) != 0;
    // A password never leaves the field through the clipboard.
    const bool mayCopy = m_InputType != InputType::Password;
    switch (evt->get_keyCode())
    {
    case KeyCode::Backspace:
        Backspace();
        return EditState::Continue;
    case KeyCode::Delete:
        ForwardSpace();
        return EditState::Continue;
    case KeyCode::Home:
        MoveTextStart(shift);
        return EditState::Continue;
    case KeyCode::End:
        MoveTextEnd(shift);
        return EditState::Continue;
    case KeyCode::A:
        if (command)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case KeyCode::C:
        if (command)
        {
            if (mayCopy)
                set_clipboard(GetSelectedString());
            return EditState::Continue;
        }
        break;
    case KeyCode::V:
        if (command)
        {
            nabrix::CallVirtual<static_cast<void (InputField::*)(System::String*)>(&InputField::Append)>(
                this, get_clipboard());
            return EditState::Continue;
        }
        break;
    case KeyCode::X:
        if (command)
        {
            // In a password field, cut still deletes the selection but puts nothing on the
            // clipboard.
            if (mayCopy)
                set_clipboard(GetSelectedString());
            Delete();
            SendOnValueChangedAndUpdateLabel();
            return EditState::Continue;
        }
        break;
    case KeyCode::LeftArrow:
        MoveLeft(shift, command);
        return EditState::Continue;
    case KeyCode::RightArrow:
        MoveRight(shift, command);
        return EditState::Continue;
    case KeyCode::UpArrow:
        MoveUp(shift, true);
        return EditState::Continue;
    case KeyCode::DownArrow:
        MoveDown(shift, true);
        return EditState::Continue;
    case KeyCode::Return:
    case KeyCode::KeypadEnter:
        // Only MultiLineNewline goes on to insert the line break. In the two other line types,
        // Return ends the edit.
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case KeyCode::Escape:
        // The flag makes DeactivateInputField put back the text that the field had when it was
        // activated.
        m_WasCanceled = true;
        return EditState::Finish;
    default:
        break;
    }
    char16_t c = evt->get_character();
    // In a single-line field the tab character is swallowed here, since IsValidChar would accept
    // it.
    if (!get_multiLine() && c == u'\t')
        return EditState::Continue;
    // Line breaks can arrive as either of these codes. They are stored as one kind, so the later
    // code has only that one to handle.
    if (c == 3 || c == 13)
        c = u'\n';
    if (IsValidChar(c))
        nabrix::CallVirtual<static_cast<void (InputField::*)(char16_t)>(&InputField::Append)>(this, c);
    // While an input method is composing, an event may bring no character although the composed
    // text has changed, so the label is refreshed to show it.
    if (c == 0 && VelmoEngine::Input::get_compositionString()->get_Length() > 0)
        UpdateLabel();
    return EditState::Continue;
}

// Runs a single event outside the queue loop. The EditState is dropped, so Return or Escape passed
// in here doesn't close the field.
void InputField::ProcessEvent(VelmoEngine::Event* e)
{
    KeyPressed(e);
}

void InputField::SendOnValueChanged()
{
    if (m_OnValueChange.Get() != nullptr)
        m_OnValueChange->Invoke(get_text());
}

// Sends m_Text instead of get_text. DeactivateInputField gives up the keyboard before calling
// this, so m_Text is what counts.
void InputField::SendOnSubmit()
{
    if (m_EndEdit.Get() != nullptr)
        m_EndEdit->Invoke(m_Text);
}

void InputField::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

// Runs while the field is selected and empties the queue of pending events. Events other than key
// presses are taken out and ignored.
void InputField::OnUpdateSelected(BaseEventData* eventData)
{
    if (!m_AllowInput)
        return;
    bool consumed = false;
    while (VelmoEngine::Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() != VelmoEngine::EventType::KeyDown)
            continue;
        consumed = true;
        if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
        {
            // The loop stops with the edit, so key presses after Return or Escape stay in the
            // queue and don't reach the closed field.
            DeactivateInputField();
            break;
        }
    }
    // One refresh after the loop covers all keys handled in this call, including caret moves that
    // don't refresh the label themselves.
    if (consumed)
        UpdateLabel();
    eventData->Use();
}

// ------------------------------------------------------------ shown text

void InputField::UpdateLabel()
{
    // Rebuilds what the label shows from the text, the composition and the caret. Without a live
    // label and font there is nothing to measure or show.
    if (!Alive(m_TextComponent) || !Alive(m_TextComponent->get_font()))
        return;
    std::u16string full = TextChars();
    System::String* composition = VelmoEngine::Input::get_compositionString();
    if (composition->get_Length() > 0)
    {
        const std::u16string text = Chars(m_Text);
        // Composed text is inserted at the stored caret for display only and m_Text stays as it
        // is. With "abcd", the caret at 2 and "xy" composed, "abxycd" is shown.
        const size_t at = (size_t)std::clamp<int32_t>(m_CaretPosition, 0, (int32_t)text.size());
        full = text.substr(0, at) + Chars(composition) + text.substr(at);
    }
    // The mask has one character for each UTF-16 unit of the text, so caret positions are the same
    // in both strings.
    std::u16string processed =
        m_InputType == InputType::Password ? std::u16string(full.size(), m_AsteriskChar) : full;
    // Tests the text with the composition included, so the placeholder disappears as soon as
    // composing starts.
    if (Alive(m_Placeholder))
        m_Placeholder->set_enabled(full.empty());
    // An unfocused field shows its text from the beginning, wherever the slice was during the
    // edit.
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text->get_Length();
    }
    if (!full.empty())
    {
        VelmoEngine::Rect rect = m_TextComponent->get_rectTransform()->get_rect();
        VelmoEngine::TextGenerationSettings settings =
            m_TextComponent->GetGenerationSettings(Vector2{rect.m_Width, rect.m_Height});
        // The slice is chosen from character and line sizes, so characters that don't fit the rect
        // must be laid out too.
        settings.generateOutOfBounds = true;
        VelmoEngine::TextGenerator* gen = get_cachedInputTextGenerator();
        // The masked string is measured, not the text, because the widths must be those of the
        // characters shown.
        gen->Populate(NewString(processed), settings);
        SetDrawRangeToContainCaretPosition(gen, get_caretSelectPos());
        // The generator's counts needn't agree with the string length, so both ends are limited
        // before substr is called.
        const int32_t start = std::clamp<int32_t>(m_DrawStart, 0, (int32_t)processed.size());
        const int32_t end = std::clamp<int32_t>(std::min<int32_t>(m_DrawEnd, (int32_t)processed.size()),
                                                start, (int32_t)processed.size());
        processed = processed.substr(start, end - start);
        // Shows the caret and restarts its blink, so it stays visible while the user types.
        SetCaretVisible();
    }
    m_TextComponent->set_text(NewString(processed));
    MarkGeometryAsDirty();
}

// Moves the slice as little as needed to keep caretPos in view. The first branch handles a caret
// at or past the end and fits the slice backwards from it. The other keeps the start, or pulls it
// back to the caret, and fits forwards.
void InputField::SetDrawRangeToContainCaretPosition(VelmoEngine::TextGenerator* gen, int32_t caretPos)
{
    const VelmoEngine::Rect extents = gen->get_rectExtents();
    auto* chars = gen->get_characters();
    const int32_t visible = gen->get_characterCountVisible();
    if (!get_multiLine())
    {
        float width = extents.m_Width;
        if (m_DrawEnd <= caretPos)
        {
            // The end is fixed and the start found by walking back. With width 100 and characters
            // 30 wide, a caret at 5 leaves 70, 40 and 10 after characters 4, 3 and 2. Character 1
            // no longer fits, so the slice is 2 to 5.
            m_DrawEnd = std::min(caretPos, visible);
            m_DrawStart = 0;
            for (int32_t i = m_DrawEnd - 1; i >= 0; --i)
            {
                width -= chars->get_Item(i).charWidth;
                if (width < 0)
                {
                    m_DrawStart = i + 1;
                    break;
                }
            }
        }
        else
        {
            if (m_DrawStart > caretPos)
                m_DrawStart = caretPos;
            // The start is fixed and the end found by walking forward. With the same widths and a
            // start of 2, characters 2, 3 and 4 fit, character 5 doesn't, and the end becomes 5.
            m_DrawEnd = visible;
            for (int32_t i = m_DrawStart; i < visible; ++i)
            {
                width -= chars->get_Item(i).charWidth;
                if (width < 0)
                {
                    m_DrawEnd = i;
                    break;
                }
            }
        }
        return;
    }
    auto* lines = gen->get_lines();
    const int32_t lineCount = lines->get_Count();
    int32_t height = (int32_t)extents.m_Height;
    if (m_DrawEnd <= caretPos)
    {
        // The caret's line becomes the last one shown. Lines above it are added while the height
        // lasts, and each line that fits moves the start to its beginning.
        const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
        m_DrawEnd = GetLineEndPosition(gen, caretLine);
        for (int32_t line = caretLine; line >= 0 && line < lineCount; --line)
        {
            height -= lines->get_Item(line).height;
            if (height < 0)
                break;
            m_DrawStart = GetLineStartPosition(gen, line);
        }
        return;
    }
    // A slice of several lines starts at a line start, so the start goes to the beginning of the
    // caret's line and not to the caret itself.
    if (m_DrawStart > caretPos)
        m_DrawStart = GetLineStartPosition(gen, DetermineCharacterLine(caretPos, gen));
    int32_t startLine = DetermineCharacterLine(m_DrawStart, gen);
    int32_t endLine = startLine;
    m_DrawEnd = GetLineEndPosition(gen, endLine);
    if (lineCount > 0)
        height -= lines->get_Item(std::clamp(startLine, 0, lineCount - 1)).height;
    // Lines below are taken in before lines above.
    while (true)
    {
        if (endLine + 1 < lineCount)
        {
            ++endLine;
            if (height < lines->get_Item(endLine).height)
                break;
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            height -= lines->get_Item(endLine).height;
        }
        else if (startLine > 0)
        {
            --startLine;
            if (height < lines->get_Item(startLine).height)
                break;
            m_DrawStart = GetLineStartPosition(gen, startLine);
            height -= lines->get_Item(startLine).height;
        }
        else
            break;
    }
}

// ------------------------------------------------------------------ focus

void InputField::ActivateInputField()
{
    // A request on a field that is inactive, not interactable or without a usable label is
    // ignored.
    if (!Alive(m_TextComponent) || !Alive(m_TextComponent->get_font()) ||
        !UIBehaviour::IsActiveVirtual(this) || !nabrix::CallVirtual<&Selectable::IsInteractable>(this))
        return;
    // The field is already being edited but its keyboard was put away, so the keyboard is shown
    // again with the current text.
    if (m_AllowInput && OwnsKeyboard() && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    // Activation waits for LateUpdate. Until then m_AllowInput stays false, and OnPointerDown
    // relies on that to tell a first press from a later one.
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    EventSystem* system = EventSystem::get_current();
    // Selecting this object can lead to OnSelect, which requests activation again. LateUpdate
    // drops that second request because m_AllowInput is true by then.
    if (Alive(system) && system->get_currentSelectedGameObject() != get_gameObject())
        system->SetSelectedGameObject(get_gameObject());
    if (TouchScreenKeyboard::get_isSupported())
    {
        if (VelmoEngine::Input::get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        // A password opens the keyboard with autocorrection off. Otherwise the input type decides
        // about it.
        if (m_InputType == InputType::Password)
            m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, get_multiLine(), true);
        else
            m_Keyboard = TouchScreenKeyboard::Open(m_Text, m_KeyboardType,
                                                   m_InputType == InputType::AutoCorrect, get_multiLine());
        // Taking ownership cuts off the field that opened the keyboard before: its OwnsKeyboard
        // now answers false, and it won't close this keyboard.
        s_KeyboardOwner = this;
    }
    else
    {
        VelmoEngine::Input::set_imeCompositionMode(VelmoEngine::IMECompositionMode::On);
        // With a hardware keyboard, focusing selects the whole text, so the first character typed
        // replaces it.
        SelectAll();
    }
    // Must be set before the two calls below, since SetCaretVisible does nothing without it and
    // UpdateLabel would treat the field as unfocused.
    m_AllowInput = true;
    // Kept so that a cancelled edit can be undone. The cancel flag is cleared with it, or an
    // earlier Escape would undo this edit too.
    m_OriginalText = get_text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    // Several paths end an edit, and one can lead to another. The flag is cleared before any event
    // goes out, so a second call stops here and the end event isn't sent twice.
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    m_AllowInput = false;
    if (Alive(m_TextComponent) && UIBehaviour::IsActiveVirtual(this) &&
        nabrix::CallVirtual<&Selectable::IsInteractable>(this))
    {
        // The text is put back while the keyboard is still held, so set_text updates the keyboard
        // as well. Listeners get a change event if the text differs.
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (m_Keyboard.Get() != nullptr)
        {
            // Another field may have opened the keyboard since: leave it to
            // that field.
            if (OwnsKeyboard())
            {
                m_Keyboard->set_active(false);
                s_KeyboardOwner = nullptr;
            }
            m_Keyboard = nullptr;
        }
        // Both positions are reset together, which also drops the selection.
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        VelmoEngine::Input::set_imeCompositionMode(VelmoEngine::IMECompositionMode::Auto);
    }
    // Runs even when the field is no longer active or interactable. OnFillVBO adds nothing once
    // m_AllowInput is false, so the rebuild removes the caret or the highlight.
    MarkGeometryAsDirty();
}

void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        m_ShouldActivateNextUpdate = false;
        // A request that arrives during an edit is dropped, so the text isn't selected again and
        // the restore text isn't replaced.
        if (!m_AllowInput)
        {
            ActivateInputFieldInternal();
            return;
        }
    }
    UpdateCaretBlink();
    // The rest of the method serves only the on-screen keyboard. Other platforms get their input
    // through OnUpdateSelected.
    if (!TouchScreenKeyboard::get_isSupported() || !m_AllowInput)
        return;
    AssignPositioningIfNeeded();
    if (!OwnsKeyboard() || !m_Keyboard->get_active())
    {
        // The cancel flag is copied before deselecting, since the deactivation that follows reads
        // it to decide whether to restore the text.
        if (OwnsKeyboard() && m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        nabrix::CallVirtual<&Selectable::OnDeselect>(this, nullptr);
        return;
    }
    System::String* keyboardText = m_Keyboard->get_text();
    if (!System::String::op_Equality(keyboardText, m_Text))
    {
        // The keyboard's text is filtered anew from its first character. Each character is checked
        // against the part already accepted, as if typed at its end, so the rules see the same
        // situation as in normal typing.
        std::u16string built;
        for (char16_t c : Chars(keyboardText))
        {
            if (c == 3 || c == 13)
                c = u'\n';
            if (m_OnValidateInput.Get() != nullptr)
                c = m_OnValidateInput->Invoke(NewString(built), (int32_t)built.size(), c);
            else if (m_CharacterValidation != CharacterValidation::None)
                c = Validate(NewString(built), (int32_t)built.size(), c);
            // In this line type a line break submits. The text before it is kept, the break and
            // everything behind it are dropped, and the field is deselected.
            if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
            {
                m_Text = NewString(built);
                m_Keyboard->set_text(m_Text);
                nabrix::CallVirtual<&Selectable::OnDeselect>(this, nullptr);
                return;
            }
            if (c != 0)
                built += c;
        }
        if (m_CharacterLimit > 0 && (int32_t)built.size() > m_CharacterLimit)
            built.resize((size_t)m_CharacterLimit);
        m_Text = NewString(built);
        // The clamp measures the keyboard's text, which is at least as long as built because the
        // filter and the limit only drop characters. Writing back to the keyboard therefore comes
        // after the caret moves.
        set_caretPosition((int32_t)built.size());
        set_caretSelectPos((int32_t)built.size());
        // The keyboard is written only when the filter or the limit changed something, so ordinary
        // typing isn't disturbed.
        if (Chars(keyboardText) != built)
            m_Keyboard->set_text(m_Text);
        SendOnValueChangedAndUpdateLabel();
    }
    // The last text has been taken over by now, so closing the keyboard doesn't lose what was
    // typed in the same frame.
    if (m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        nabrix::CallVirtual<&Selectable::OnDeselect>(this, nullptr);
    }
}

void InputField::OnSelect(BaseEventData* eventData)
{
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData* eventData)
{
    // Deactivation comes first because it clears m_HasDoneFocusTransition. Otherwise
    // DoStateTransition would still turn the state that the base class sets into Highlighted.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->get_button() == InputButton::Left)
        ActivateInputField();
}

// Common test for pressing and dragging. A field that holds an on-screen keyboard is excluded, so
// its caret isn't placed by touch on the label.
bool InputField::MayDrag(PointerEventData* eventData)
{
    return UIBehaviour::IsActiveVirtual(this) && nabrix::CallVirtual<&Selectable::IsInteractable>(this) &&
           eventData->get_button() == InputButton::Left && Alive(m_TextComponent) &&
           m_Keyboard.Get() == nullptr;
}

void InputField::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    // Without an event system this fails as a managed null reference (which
    // the event execution logs), not as a crash.
    EventSystem* system = EventSystem::get_current();
    if (!Alive(system))
        nabrix::RaiseNullReference();
    system->SetSelectedGameObject(get_gameObject(), eventData);
    // Read after the selection above, which is still correct because selecting only requests
    // activation and leaves m_AllowInput for LateUpdate to set.
    const bool wasFocused = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    // Where an on-screen keyboard exists, a press only leads to focus and no caret is placed.
    if (TouchScreenKeyboard::get_isSupported() && (m_Keyboard.Get() == nullptr || !m_Keyboard->get_active()))
    {
        nabrix::CallVirtual<&Selectable::OnSelect>(this, eventData);
        return;
    }
    // The first press on an unfocused field only focuses it (which selects
    // all); a press on a focused field places the caret.
    if (wasFocused)
    {
        // The label's index counts from the start of the slice. Character 3 of a label whose slice
        // starts at 4 is character 7 of the text.
        const int32_t index =
            GetCharacterIndexFromPosition(ScreenToLocal(eventData->get_position())) + m_DrawStart;
        set_caretSelectPos(index);
        set_caretPosition(index);
    }
    UpdateLabel();
    eventData->Use();
}

// Submitting on a selected field that isn't being edited starts the edit. During an edit the event
// is ignored here, as KeyPressed deals with Return.
void InputField::OnSubmit(BaseEventData*)
{
    if (UIBehaviour::IsActiveVirtual(this) && nabrix::CallVirtual<&Selectable::IsInteractable>(this) &&
        !m_AllowInput)
        m_ShouldActivateNextUpdate = true;
}

// After the first press the field stays highlighted for as long as the edit lasts, whatever state
// the pointer would cause. DeactivateInputField clears the flag.
void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}

// ---------------------------------------------------------------- pointer

VelmoEngine::Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    // Converts a pointer position to the label's local space. Without a canvas the screen position
    // is returned as it is, and without a live camera on a canvas of another mode the result is
    // the origin.
    VelmoEngine::Canvas* canvas = m_TextComponent->get_canvas();
    if (!Alive(canvas))
        return screen;
    VelmoEngine::Transform* transform = m_TextComponent->get_transform();
    VelmoEngine::Vector3 local = VelmoEngine::Vector3::get_zero();
    // In overlay mode screen positions serve directly as world positions, so no camera is
    // involved.
    if (canvas->get_renderMode() == VelmoEngine::RenderMode::ScreenSpaceOverlay)
        local = transform->InverseTransformPoint(Vector2::op_Implicit(screen));
    else if (VelmoEngine::Camera* camera = canvas->get_worldCamera(); Alive(camera))
    {
        // For other canvases the pointer's ray is met with the plane of the label, so the position
        // also fits a label that is tilted or away from the camera.
        VelmoEngine::Ray ray = camera->ScreenPointToRay(Vector2::op_Implicit(screen));
        VelmoEngine::Plane plane;
        plane.Ctor(transform->get_forward(), transform->get_position());
        float distance = 0.0f;
        plane.Raycast(ray, distance);
        local = transform->InverseTransformPoint(ray.GetPoint(distance));
    }
    return Vector2{local.x, local.y};
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(Vector2 pos, VelmoEngine::TextGenerator* generator)
{
    if (!get_multiLine())
        return 0;
    const VelmoEngine::Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    float top = rect.m_YMin + rect.m_Height;
    if (pos.y > top)
        return -1;
    auto* lines = generator->get_lines();
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const float height = (float)lines->get_Item(i).height / ppu;
        if (pos.y <= top && pos.y > top - height)
            return i;
        top -= height;
    }
    return count;
}

// Uses the label's own generator, so the result is an index into the visible slice. Callers add
// m_DrawStart to get a position in the text.
int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    VelmoEngine::TextGenerator* gen = m_TextComponent->get_cachedTextGenerator();
    const int32_t lineCount = gen->get_lineCount();
    if (lineCount == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    const int32_t visible = gen->get_characterCountVisible();
    if (line >= lineCount)
        return visible;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    auto* chars = gen->get_characters();
    const int32_t end = GetLineEndPosition(gen, line);
    for (int32_t i = gen->get_lines()->get_Item(line).startCharIdx; i < end; ++i)
    {
        if (i >= visible || i >= chars->get_Count())
            break;
        const VelmoEngine::UICharInfo info = chars->get_Item(i);
        const float x = info.cursorPos.x / ppu;
        const float toStart = pos.x - x;
        const float toEnd = x + info.charWidth / ppu - pos.x;
        // The nearer side of the character decides. For one that starts at 10 and is 8 wide, x 13
        // puts the caret before it and x 15 goes on to the next character.
        if (toStart < toEnd)
            return i;
    }
    return end;
}

void InputField::OnBeginDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    VelmoEngine::RectTransform* rect = m_TextComponent->get_rectTransform();
    Vector2 local{};
    VelmoEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        rect, eventData->get_position(), eventData->get_pressEventCamera(), local);
    // Only the selection end follows the pointer. The caret stays where the press put it, and the
    // text between the two is selected.
    set_caretSelectPos(GetCharacterIndexFromPosition(local) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !VelmoEngine::RectTransformUtility::RectangleContainsScreenPoint(
        rect, eventData->get_position(), eventData->get_pressEventCamera());
    // Scrolling has to go on while the pointer rests outside the rect, so a coroutine does it. The
    // handle keeps each further drag event from starting another one.
    if (m_DragPositionOutOfBounds && m_DragCoroutine.Get() == nullptr)
        m_DragCoroutine = StartCoroutine(MouseDragOutsideRect(eventData));
    eventData->Use();
}

void InputField::OnEndDrag(PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

// Extends the selection one step per pass while the pointer is outside the label. The pointer
// position is read again on every pass, so the direction follows the pointer.
nabrix::Enumerator InputField::MouseDragOutsideRect(PointerEventData* eventData)
{
    while (m_UpdateDrag && m_DragPositionOutOfBounds)
    {
        VelmoEngine::RectTransform* rectTransform = m_TextComponent->get_rectTransform();
        Vector2 local{};
        VelmoEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            rectTransform, eventData->get_position(), eventData->get_pressEventCamera(), local);
        const VelmoEngine::Rect rect = rectTransform->get_rect();
        if (get_multiLine())
        {
            if (local.y > rect.m_YMin + rect.m_Height)
                MoveUp(true, true);
            else if (local.y < rect.m_YMin)
                MoveDown(true, true);
        }
        else
        {
            // A single-line field scrolls sideways by one character. Shift is passed as true so
            // that the caret stays as the anchor, and UpdateLabel then moves the slice after the
            // selection end.
            if (local.x < rect.m_XMin)
                MoveLeft(true, false);
            else if (local.x > rect.m_XMin + rect.m_Width)
                MoveRight(true, false);
        }
        UpdateLabel();
        // The pause sets the scrolling speed, with separate values for steps by line and by
        // character.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(get_multiLine() ? kVScrollSpeed : kHScrollSpeed);
    }
    // Clearing the handle lets OnDrag start the routine again the next time the pointer leaves the
    // rect.
    m_DragCoroutine = nullptr;
}

// ---------------------------------------------------------- caret drawing

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    // Shows the caret at once and starts a full blink interval from now. Unscaled time keeps it
    // blinking when game time is slowed or paused.
    m_CaretVisible = true;
    m_BlinkStartTime = VelmoEngine::Time::get_unscaledTime();
    SetCaretActive();
}

// With blinking off, UpdateCaretBlink never flips the flag, so a caret that happened to be hidden
// is made visible here.
void InputField::SetCaretActive()
{
    if (m_AllowInput && m_CaretBlinkRate <= 0.0f)
        m_CaretVisible = true;
}

void InputField::UpdateCaretBlink()
{
    // The rate test also protects the division below from zero.
    if (!m_AllowInput || m_CaretBlinkRate <= 0.0f)
        return;
    const float now = VelmoEngine::Time::get_unscaledTime();
    if (now > m_BlinkStartTime + 1.0f / m_CaretBlinkRate)
    {
        m_CaretVisible = !m_CaretVisible;
        m_BlinkStartTime = now;
        // The geometry is rebuilt directly here, without a request to the canvas registry, because
        // only the caret changes and the label stays the same.
        UpdateGeometry();
    }
}

// Only registers the field, and the canvas update calls Rebuild later. It is also a callback for
// changes of the label's vertices, so the caret follows the new layout.
void InputField::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(AsCanvasElement(this));
}

void InputField::Rebuild(CanvasUpdate update)
{
    // Rebuild is called for several stages, and the caret is built only in this late one.
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    // On mobile platforms, when the platform's own input box is shown, no caret is drawn in the
    // label.
    if (!get_shouldHideMobileInput())
        return;
    // The caret object is created on first need, and again if it has been destroyed. It is a
    // sibling of the label, so it shares the label's parent space and its position can be copied
    // directly.
    if (!Alive(m_CachedInputRenderer) && Alive(m_TextComponent))
    {
        std::string name = ScriptingStringToUtf8(get_gameObject()->get_name()) + " Input Caret";
        auto* caret = nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8(name.c_str()));
        caret->set_hideFlags(VelmoEngine::HideFlags::DontSave);
        caret->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        // The first sibling is drawn before the others, which puts the selection highlight behind
        // the text.
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        caretRectTrans = caret->AddComponent<VelmoEngine::RectTransform>();
        m_CachedInputRenderer = caret->AddComponent<VelmoEngine::CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), nullptr);
        // A layout group on the parent would otherwise count the caret as an element and make room
        // for it.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!Alive(m_CachedInputRenderer))
        return;
    std::vector<VelmoEngine::UIVertex> vbo;
    OnFillVBO(vbo);
    // Nothing to draw still has to reach the renderer, or the last caret or highlight would remain
    // on screen.
    if (vbo.empty())
    {
        m_CachedInputRenderer->SetVertices(static_cast<nabrix::ArrayOf<VelmoEngine::UIVertex>*>(nullptr), 0);
        return;
    }
    auto* array = nabrix::ArrayOf<VelmoEngine::UIVertex>::New((int32_t)vbo.size());
    std::copy(vbo.begin(), vbo.end(), static_cast<VelmoEngine::UIVertex*>(array->Data()));
    m_CachedInputRenderer->SetVertices(array, (int32_t)vbo.size());
}

void InputField::AssignPositioningIfNeeded()
{
    if (!Alive(m_TextComponent) || !Alive(caretRectTrans))
        return;
    VelmoEngine::RectTransform* from = m_TextComponent->get_rectTransform();
    VelmoEngine::RectTransform* to = caretRectTrans;
    using V2 = Vector2;
    using V3 = VelmoEngine::Vector3;
    // The values are written only when at least one differs. LateUpdate calls this every frame
    // during an edit with an on-screen keyboard, and most of those calls find nothing to move.
    if (V3::op_Equality(to->get_localPosition(), from->get_localPosition()) &&
        !VelmoEngine::Quaternion::op_Inequality(to->get_localRotation(), from->get_localRotation()) &&
        V3::op_Equality(to->get_localScale(), from->get_localScale()) &&
        V2::op_Equality(to->get_anchorMin(), from->get_anchorMin()) &&
        V2::op_Equality(to->get_anchorMax(), from->get_anchorMax()) &&
        V2::op_Equality(to->get_anchoredPosition(), from->get_anchoredPosition()) &&
        V2::op_Equality(to->get_sizeDelta(), from->get_sizeDelta()) &&
        V2::op_Equality(to->get_pivot(), from->get_pivot()))
        return;
    to->set_localPosition(from->get_localPosition());
    to->set_localRotation(from->get_localRotation());
    to->set_localScale(from->get_localScale());
    to->set_anchorMin(from->get_anchorMin());
    to->set_anchorMax(from->get_anchorMax());
    to->set_anchoredPosition(from->get_anchoredPosition());
    to->set_sizeDelta(from->get_sizeDelta());
    to->set_pivot(from->get_pivot());
}

// Adds either the caret or the selection highlight, never both, and nothing at all outside an
// edit.
void InputField::OnFillVBO(std::vector<VelmoEngine::UIVertex>& vbo)
{
    if (!m_AllowInput || !Alive(m_TextComponent))
        return;
    const VelmoEngine::Rect r = m_TextComponent->get_rectTransform()->get_rect();
    const Vector2 p = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
    // The reference is the point of the rect to which the text is aligned. How far pixel
    // adjustment moves it goes into the offset for the quads, so they line up with the text.
    const Vector2 reference{VelmoEngine::Mathf::Lerp(r.m_XMin, r.m_XMin + r.m_Width, p.x),
                            VelmoEngine::Mathf::Lerp(r.m_YMin, r.m_YMin + r.m_Height, p.y)};
    const Vector2 adjusted = m_TextComponent->PixelAdjustPoint(reference);
    Vector2 offset{adjusted.x - reference.x + r.m_Width * p.x, adjusted.y - reference.y + r.m_Height * p.y};
    // Leaves only the distance to the nearest whole unit: 12.3 becomes 0.3 and 12.7 becomes -0.3.
    offset.x -= std::floor(0.5f + offset.x);
    offset.y -= std::floor(0.5f + offset.y);
    if (!get_hasSelection())
        GenerateCursor(vbo, offset);
    else
        GenerateHightlight(vbo, offset);
}

// With best fit the generator chooses the size, and its result is in pixels, so it is divided by
// pixels per unit. The font size setting needs no conversion.
float InputField::LineHeightOfText()
{
    if (m_TextComponent->get_resizeTextForBestFit())
        return (float)m_TextComponent->get_cachedTextGenerator()->get_fontSizeUsedForBestFit() /
               m_TextComponent->get_pixelsPerUnit();
    return (float)m_TextComponent->get_fontSize();
}

// Adds one quad, one unit wide, whose top is the top of the caret's line.
void InputField::GenerateCursor(std::vector<VelmoEngine::UIVertex>& vbo, Vector2 offset)
{
    if (!m_CaretVisible)
        return;
    const float height = LineHeightOfText();
    VelmoEngine::TextGenerator* g = m_TextComponent->get_cachedTextGenerator();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    const VelmoEngine::Rect r = m_TextComponent->get_rectTransform()->get_rect();
    // The label holds only the slice, so a caret at 7 with the slice starting at 4 is found at
    // index 3. A caret before the slice is drawn at its start.
    const int32_t i = std::max(0, get_caretPosition() - m_DrawStart);
    float x = 0.0f;
    // The record after the last visible character is read only when the
    // generator has one.
    if ((i <= g->get_characterCountVisible() || i == 0) && i < g->get_characters()->get_Count())
        x = g->get_characters()->get_Item(i).cursorPos.x;
    // A caret behind characters that run over the edge is held at the right border of the rect.
    x = std::min(x / ppu, r.m_XMin + r.m_Width);
    // The heights of the lines above are summed in pixels and divided by ppu, then taken from the
    // top of the rect.
    const float y = r.m_YMin + r.m_Height - (float)SumLineHeights(DetermineCharacterLine(i, g), g) / ppu;
    VelmoEngine::UIVertex v = VelmoEngine::UIVertex::simpleVert;
    v.color = VelmoEngine::Color32::op_Implicit(m_TextComponent->get_color());
    v.uv0 = Vector2{0, 0};
    const Vector2 corners[4] = {{x, y - height}, {x + 1, y - height}, {x + 1, y}, {x, y}};
    for (const Vector2& c : corners)
    {
        v.position = VelmoEngine::Vector3{c.x + offset.x, c.y + offset.y, 0.0f};
        vbo.push_back(v);
    }
    VelmoEngine::Input::set_compositionCursorPos(Vector2{x, (float)VelmoEngine::Screen::get_height() - y});
}

// Adds one quad for each line that the selection touches. The selection ends are first turned into
// indices of the visible slice.
void InputField::GenerateHightlight(std::vector<VelmoEngine::UIVertex>& vbo, Vector2 offset)
{
    const int32_t s = std::max(0, get_caretPosition() - m_DrawStart);
    const int32_t e = std::max(0, get_caretSelectPos() - m_DrawStart);
    int32_t start = std::min(s, e);
    // The higher end is exclusive, so the last selected character is one before it. A selection
    // from 2 to 5 covers characters 2, 3 and 4.
    const int32_t last = std::max(s, e) - 1;
    VelmoEngine::TextGenerator* g = m_TextComponent->get_cachedTextGenerator();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    const VelmoEngine::Rect r = m_TextComponent->get_rectTransform()->get_rect();
    const float xMax = r.m_XMin + r.m_Width;
    const float yMax = r.m_YMin + r.m_Height;
    float height = LineHeightOfText();
    VelmoEngine::TextGenerator* cache = get_cachedInputTextGenerator();
    if (cache->get_lineCount() > 0)
    {
        height = (float)cache->get_lines()->get_Item(0).height;
        if (m_TextComponent->get_resizeTextForBestFit())
            height = (float)cache->get_fontSizeUsedForBestFit();
    }
    VelmoEngine::UIVertex v = VelmoEngine::UIVertex::simpleVert;
    v.uv0 = Vector2{0, 0};
    v.color = VelmoEngine::Color32::op_Implicit(m_SelectionColor);
    auto* chars = g->get_characters();
    // The selection may reach past the slice, so the loop also stops at the characters that the
    // label's generator has.
    const int32_t available = std::min(g->get_characterCountVisible(), chars->get_Count());
    int32_t line = DetermineCharacterLine(start, g);
    int32_t lineEnd = GetLineEndPosition(g, line);
    for (int32_t c = start; c <= last && c < available; ++c)
    {
        // A quad is closed at the end of a line or of the selection. With line starts 0 and 5 and
        // characters 3 to 7 selected, the first quad covers 3 and 4 and the second covers 5 to 7.
        if (c + 1 != lineEnd && c != last)
            continue;
        const float top = yMax - (float)SumLineHeights(line, g) / ppu;
        float left = chars->get_Item(start).cursorPos.x / ppu;
        float right = (chars->get_Item(c).cursorPos.x + chars->get_Item(c).charWidth) / ppu;
        if (left > xMax || left < r.m_XMin)
            left = xMax;
        if (right > xMax || right < r.m_XMin)
            right = xMax;
        const float bottom = top - height / ppu;
        const Vector2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (const Vector2& corner : corners)
        {
            v.position = VelmoEngine::Vector3{corner.x + offset.x, corner.y + offset.y, 0.0f};
            vbo.push_back(v);
        }
        // The next quad begins with the character after this one, on the following line. The line
        // end must move along, or the test above wouldn't see the next break.
        start = c + 1;
        ++line;
        lineEnd = GetLineEndPosition(g, line);
    }
}

int32_t InputField::SumLineHeights(int32_t endLine, VelmoEngine::TextGenerator* generator)
{
    int32_t sum = 0;
    auto* lines = generator->get_lines();
    for (int32_t i = 0; i < endLine && i < lines->get_Count(); ++i)
        sum += lines->get_Item(i).height;
    return sum;
}

// ------------------------------------------------------------- life cycle

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // The text can be null after loading, and the code below and the editing methods read its
    // length directly.
    if (m_Text.Get() == nullptr)
        m_Text = nabrix::StringEmpty();
    m_DrawStart = 0;
    m_DrawEnd = m_Text->get_Length();
    if (Alive(m_TextComponent))
    {
        // The label reports its own changes, such as a new font or size, so the slice and the
        // caret are worked out again. OnDisable removes both callbacks.
        m_TextComponent->RegisterDirtyVerticesCallback(Action<&InputField::MarkGeometryAsDirty>(this));
        m_TextComponent->RegisterDirtyVerticesCallback(Action<&InputField::UpdateLabel>(this));
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    // Deactivating the object stops the drag-scroll routine without letting
    // it clear its handle; a handle left behind would keep every later drag
    // past the edge from starting the routine again.
    if (m_DragCoroutine.Get() != nullptr)
    {
        StopCoroutine(m_DragCoroutine.Get());
        m_DragCoroutine = nullptr;
    }
    m_UpdateDrag = false;
    m_DragPositionOutOfBounds = false;
    // Ends a running edit before the callbacks are removed and the base class is disabled.
    DeactivateInputField();
    if (Alive(m_TextComponent))
    {
        m_TextComponent->UnregisterDirtyVerticesCallback(Action<&InputField::MarkGeometryAsDirty>(this));
        m_TextComponent->UnregisterDirtyVerticesCallback(Action<&InputField::UpdateLabel>(this));
    }
    // A rebuild requested earlier may still be waiting, and without this the registry would call
    // Rebuild on a disabled field.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(AsCanvasElement(this));
    // The caret is a separate object beside the label and isn't disabled with the field, so its
    // geometry is emptied here.
    if (Alive(m_CachedInputRenderer))
        m_CachedInputRenderer->SetVertices(static_cast<nabrix::ArrayOf<VelmoEngine::UIVertex>*>(nullptr), 0);
    Selectable::OnDisable();
}
