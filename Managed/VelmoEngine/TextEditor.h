#pragma once
// VelmoEngine.TextEditor: the editing state of one immediate-mode text field
// across frames (the edited content, the cursor and selection indices, the
// field's rectangle, focus and scroll offset), and the copy-buffer
// operations the UI's input field reaches the clipboard through. Indices
// count UTF-16 code units of the content's text.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct GUIContent;
struct GUIStyle;
struct TouchScreenKeyboard;

struct TextEditor : System::Object
{
    NABRIX_CLASS_BODY(TextEditor);

    enum class DblClickSnapping : uint8_t
    {
        WORDS = 0,
        PARAGRAPHS = 1,
    };
    enum class TextEditOp : int32_t
    {
        MoveLeft = 0,
        MoveRight = 1,
        MoveUp = 2,
        MoveDown = 3,
        MoveLineStart = 4,
        MoveLineEnd = 5,
        MoveTextStart = 6,
        MoveTextEnd = 7,
        MovePageUp = 8,
        MovePageDown = 9,
        MoveGraphicalLineStart = 10,
        MoveGraphicalLineEnd = 11,
        MoveWordLeft = 12,
        MoveWordRight = 13,
        MoveParagraphForward = 14,
        MoveParagraphBackward = 15,
        MoveToStartOfNextWord = 16,
        MoveToEndOfPreviousWord = 17,
        SelectLeft = 18,
        SelectRight = 19,
        SelectUp = 20,
        SelectDown = 21,
        SelectTextStart = 22,
        SelectTextEnd = 23,
        SelectPageUp = 24,
        SelectPageDown = 25,
        ExpandSelectGraphicalLineStart = 26,
        ExpandSelectGraphicalLineEnd = 27,
        SelectGraphicalLineStart = 28,
        SelectGraphicalLineEnd = 29,
        SelectWordLeft = 30,
        SelectWordRight = 31,
        SelectToEndOfPreviousWord = 32,
        SelectToStartOfNextWord = 33,
        SelectParagraphBackward = 34,
        SelectParagraphForward = 35,
        Delete = 36,
        Backspace = 37,
        DeleteWordBack = 38,
        DeleteWordForward = 39,
        DeleteLineBack = 40,
        Cut = 41,
        Copy = 42,
        Paste = 43,
        SelectAll = 44,
        SelectNone = 45,
        ScrollStart = 46,
        ScrollEnd = 47,
        ScrollPageUp = 48,
        ScrollPageDown = 49,
    };

    nabrix::Ref<VelmoEngine::TouchScreenKeyboard> keyboardOnScreen;
    int32_t pos;
    int32_t selectPos;
    int32_t controlID;
    nabrix::Ref<VelmoEngine::GUIContent> content;
    nabrix::Ref<VelmoEngine::GUIStyle> style;
    Rect position;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    bool m_TextHeightPotentiallyChanged;
    Vector2 graphicalCursorPos;
    Vector2 graphicalSelectCursorPos;
    bool m_MouseDragSelectsWholeWords;
    int32_t m_DblClickInitPos;
    DblClickSnapping m_DblClickSnap;
    bool m_bJustSelected;
    int32_t m_iAltCursorPos;
    nabrix::Ref<System::String> oldText;
    int32_t oldPos;
    int32_t oldSelectPos;

    void Ctor();

    void ClearCursorPos();
    void OnFocus();
    void OnLostFocus();
    void SelectAll();
    bool DeleteSelection();
    void ReplaceSelection(System::String* replace);
    void SaveBackup();
    void Copy();
    bool Paste();
    void ClampPos();
    // Scrolls the text so the cursor stays inside the field's rectangle
    // less its padding, and remembers where the cursor is drawn.
    void UpdateScrollOffset();
    // The same after an edit that may have changed the text's size.
    void UpdateScrollOffsetIfNeeded();

private:
    // The edited text; a missing content or text raises
    // NullReferenceException.
    nabrix::Ref<System::String> Text();
    void SetText(System::String* text);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::TextEditor::DblClickSnapping);
NABRIX_DECLARE_ENUM(VelmoEngine::TextEditor::TextEditOp);
