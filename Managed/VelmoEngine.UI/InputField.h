#pragma once
// VelmoEngine.UI.InputField: the single- or multi-line text entry control.
// It edits a string shown through a separate Text, shows a placeholder while
// the string is empty, restricts typed characters by a content type or a
// per-character validation rule, and reports edits and the end of editing.
// Text arrives from the GUI key event queue (in-place editing) or, where the
// platform has one, from the on-screen keyboard the field opens on focus.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/TouchScreenKeyboard.h"
#include "Platform/Nabrix/Coroutine.h"

#include <string>
#include <vector>

namespace VelmoEngine
{
struct CanvasRenderer;
struct Coroutine;
struct Event;
struct TextGenerator;
struct UIVertex;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
struct Text;

struct InputField : Selectable
{
    NABRIX_CLASS_BODY(InputField);

    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };

    using StringEventBase = VelmoEngine::Events::VelmoEventOf<System::String*>;
    struct SubmitEvent : StringEventBase
    {
        NABRIX_CLASS_BODY(SubmitEvent);
    };
    struct OnChangeEvent : StringEventBase
    {
        NABRIX_CLASS_BODY(OnChangeEvent);
    };
    struct OnValidateInput : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(OnValidateInput);
        char16_t Invoke(System::String* text, int32_t charIndex, char16_t addedChar);
    };

    // Seconds between the steps of the drag-scroll routine.
    static constexpr float kHScrollSpeed = 0.05f;
    static constexpr float kVScrollSpeed = 0.1f;
    static const char16_t* kEmailSpecialCharacters;
    // The field whose keyboard is the one on screen: a field reads keyboard
    // text only while it owns the keyboard, so one field's typing never
    // flows into another field.
    static InputField* s_KeyboardOwner;

    // ---- serialized
    nabrix::Ref<Text> m_TextComponent;
    nabrix::Ref<Graphic> m_Placeholder;
    ContentType m_ContentType;
    InputType m_InputType;
    char16_t m_AsteriskChar;
    VelmoEngine::TouchScreenKeyboardType m_KeyboardType;
    LineType m_LineType;
    bool m_HideMobileInput;
    CharacterValidation m_CharacterValidation;
    int32_t m_CharacterLimit;
    nabrix::Ref<SubmitEvent> m_EndEdit;
    nabrix::Ref<OnChangeEvent> m_OnValueChange;
    nabrix::Ref<OnValidateInput> m_OnValidateInput;
    Color m_SelectionColor;
    nabrix::Ref<System::String> m_Text;
    float m_CaretBlinkRate;

    // ---- run time
    nabrix::Ref<VelmoEngine::TouchScreenKeyboard> m_Keyboard;
    int32_t m_CaretPosition;
    int32_t m_CaretSelectPosition;
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    nabrix::Ref<VelmoEngine::TextGenerator> m_InputTextCache;
    nabrix::Ref<VelmoEngine::RectTransform> caretRectTrans;
    nabrix::Ref<VelmoEngine::CanvasRenderer> m_CachedInputRenderer;
    bool m_CaretVisible;
    float m_BlinkStartTime;
    bool m_UpdateDrag;
    bool m_DragPositionOutOfBounds;
    nabrix::Ref<VelmoEngine::Coroutine> m_DragCoroutine;
    bool m_AllowInput;
    bool m_ShouldActivateNextUpdate;
    nabrix::Ref<System::String> m_OriginalText;
    bool m_WasCanceled;
    bool m_HasDoneFocusTransition;
    nabrix::Ref<VelmoEngine::Event> m_ProcessingEvent;

    void Ctor();

    // ---- properties
    nabrix::Ref<System::String> get_text();
    void set_text(System::String* value);
    bool get_isFocused() { return m_AllowInput; }
    float get_caretBlinkRate() { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    nabrix::Ref<Text> get_textComponent() { return m_TextComponent; }
    void set_textComponent(Text* value);
    nabrix::Ref<Graphic> get_placeholder() { return m_Placeholder; }
    void set_placeholder(Graphic* value);
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);
    nabrix::Ref<SubmitEvent> get_onEndEdit() { return m_EndEdit; }
    void set_onEndEdit(SubmitEvent* value);
    nabrix::Ref<OnChangeEvent> get_onValueChange() { return m_OnValueChange; }
    void set_onValueChange(OnChangeEvent* value);
    nabrix::Ref<OnValidateInput> get_onValidateInput() { return m_OnValidateInput; }
    void set_onValidateInput(OnValidateInput* value);
    int32_t get_characterLimit() { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    ContentType get_contentType() { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() { return m_InputType; }
    void set_inputType(InputType value);
    VelmoEngine::TouchScreenKeyboardType get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(VelmoEngine::TouchScreenKeyboardType value);
    CharacterValidation get_characterValidation() { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_multiLine() { return m_LineType != LineType::SingleLine; }
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value);
    bool get_wasCanceled() { return m_WasCanceled; }
    static nabrix::Ref<System::String> get_clipboard();
    static void set_clipboard(System::String* value);

    // ---- caret and selection
    int32_t get_caretPosition();
    void set_caretPosition(int32_t value);
    int32_t get_caretSelectPos();
    void set_caretSelectPos(int32_t value);
    bool get_hasSelection() { return get_caretPosition() != get_caretSelectPos(); }
    void ClampPos(int32_t& pos);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift, bool goToLastChar);
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void SelectAll();
    int32_t FindtNextWordBegin();
    int32_t FindtPrevWordBegin();
    int32_t DetermineCharacterLine(int32_t charPos, VelmoEngine::TextGenerator* generator);
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    static int32_t GetLineStartPosition(VelmoEngine::TextGenerator* gen, int32_t line);
    static int32_t GetLineEndPosition(VelmoEngine::TextGenerator* gen, int32_t line);
    nabrix::Ref<VelmoEngine::TextGenerator> get_cachedInputTextGenerator();

    // ---- editing
    char16_t Validate(System::String* text, int32_t pos, char16_t ch);
    void Append(System::String* input);
    void Append(char16_t input);
    void Insert(char16_t c);
    void Delete();
    void Backspace();
    void ForwardSpace();
    nabrix::Ref<System::String> GetSelectedString();
    EditState KeyPressed(VelmoEngine::Event* evt);
    void ProcessEvent(VelmoEngine::Event* e);
    bool IsValidChar(char16_t c);
    void SendOnValueChanged();
    void SendOnSubmit();
    void SendOnValueChangedAndUpdateLabel();
    void UpdateLabel();

    // ---- focus
    void ActivateInputField();
    void ActivateInputFieldInternal();
    void DeactivateInputField();
    void LateUpdate();
    void OnSelect(BaseEventData* eventData);
    void OnDeselect(BaseEventData* eventData);
    void OnPointerClick(PointerEventData* eventData);
    void OnPointerDown(PointerEventData* eventData);
    void OnSubmit(BaseEventData* eventData);
    void OnUpdateSelected(BaseEventData* eventData);
    void DoStateTransition(SelectionState state, bool instant);

    // ---- caret drawing
    void SetDrawRangeToContainCaretPosition(VelmoEngine::TextGenerator* gen, int32_t caretPos);
    void SetCaretVisible();
    void SetCaretActive();
    void MarkGeometryAsDirty();
    void Rebuild(CanvasUpdate update);
    void UpdateGeometry();
    void AssignPositioningIfNeeded();
    void OnFillVBO(std::vector<VelmoEngine::UIVertex>& vbo);
    void GenerateCursor(std::vector<VelmoEngine::UIVertex>& vbo, Vector2 offset);
    void GenerateHightlight(std::vector<VelmoEngine::UIVertex>& vbo, Vector2 offset);
    int32_t SumLineHeights(int32_t endLine, VelmoEngine::TextGenerator* generator);

    // ---- pointer
    bool MayDrag(PointerEventData* eventData);
    Vector2 ScreenToLocal(Vector2 screen);
    int32_t GetUnclampedCharacterLineFromPosition(Vector2 pos, VelmoEngine::TextGenerator* generator);
    int32_t GetCharacterIndexFromPosition(Vector2 pos);
    void OnBeginDrag(PointerEventData* eventData);
    void OnDrag(PointerEventData* eventData);
    void OnEndDrag(PointerEventData* eventData);
    // While a drag is in progress and the pointer stays outside the text
    // rectangle, moves the selection's end one step toward the pointer every
    // kHScrollSpeed (single line) or kVScrollSpeed (multi line) seconds.
    nabrix::Enumerator MouseDragOutsideRect(PointerEventData* eventData);

    // ---- life cycle
    void OnEnable();
    void OnDisable();
    bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    nabrix::Ref<VelmoEngine::Transform> get_transform() { return Component::get_transform(); }

private:
    std::u16string TextChars();
    // The blink runs from the field's LateUpdate, once per frame.
    void UpdateCaretBlink();
    float LineHeightOfText();
    bool OwnsKeyboard();
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::InputField::ContentType);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::InputField::InputType);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::InputField::LineType);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::InputField::CharacterValidation);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::InputField::EditState);
