/*
 * Keeps the editing state of a text field and applies edits to it. Every edit reads the whole
 * text, builds a new string, stores it in the content and then moves the two indices, which mark a
 * selection when they differ and a plain cursor when they are equal. Paste runs through
 * ReplaceSelection, which runs through DeleteSelection and then rescrolls. ClampPos brings focus
 * and indices back in line with the keyboard control and the current text length.
 */
#include "Managed/VelmoEngine/TextEditor.h"

#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/TouchScreenKeyboard.h"

#include <algorithm>
#include <string>

using VelmoEngine::TextEditor;

namespace
{
// Copies by length, not up to a zero, so embedded zero characters survive. The string must not be
// null; callers check first.
std::u16string EditorChars(System::String* s)
{
    return std::u16string(s->Chars(), (size_t)s->get_Length());
}

System::String* NewEditorString(const std::u16string& s)
{
    return nabrix::StringNewUtf16(s.data(), (int32_t)s.size());
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::TextEditor::DblClickSnapping, "VelmoEngine", "VelmoEngine",
                   "TextEditor/DblClickSnapping")
{
    b.Value("WORDS", 0);
    b.Value("PARAGRAPHS", 1);
}

NABRIX_DEFINE_ENUM(VelmoEngine::TextEditor::TextEditOp, "VelmoEngine", "VelmoEngine", "TextEditor/TextEditOp")
{
    // The position in this table is the enum value, so the order must match TextEditOp: names[36]
    // is "Delete", which is 36 there. A new operation needs the enum, this table and the loop
    // bound changed together.
    const char* names[] = {"MoveLeft",
                           "MoveRight",
                           "MoveUp",
                           "MoveDown",
                           "MoveLineStart",
                           "MoveLineEnd",
                           "MoveTextStart",
                           "MoveTextEnd",
                           "MovePageUp",
                           "MovePageDown",
                           "MoveGraphicalLineStart",
                           "MoveGraphicalLineEnd",
                           "MoveWordLeft",
                           "MoveWordRight",
                           "MoveParagraphForward",
                           "MoveParagraphBackward",
                           "MoveToStartOfNextWord",
                           "MoveToEndOfPreviousWord",
                           "SelectLeft",
                           "SelectRight",
                           "SelectUp",
                           "SelectDown",
                           "SelectTextStart",
                           "SelectTextEnd",
                           "SelectPageUp",
                           "SelectPageDown",
                           "ExpandSelectGraphicalLineStart",
                           "ExpandSelectGraphicalLineEnd",
                           "SelectGraphicalLineStart",
                           "SelectGraphicalLineEnd",
                           "SelectWordLeft",
                           "SelectWordRight",
                           "SelectToEndOfPreviousWord",
                           "SelectToStartOfNextWord",
                           "SelectParagraphBackward",
                           "SelectParagraphForward",
                           "Delete",
                           "Backspace",
                           "DeleteWordBack",
                           "DeleteWordForward",
                           "DeleteLineBack",
                           "Cut",
                           "Copy",
                           "Paste",
                           "SelectAll",
                           "SelectNone",
                           "ScrollStart",
                           "ScrollEnd",
                           "ScrollPageUp",
                           "ScrollPageDown"};
    for (int i = 0; i < 50; ++i)
        b.Value(names[i], i);
}

NABRIX_DEFINE_CLASS(TextEditor, System::Object, "VelmoEngine", "VelmoEngine", "TextEditor")
{
    using T = TextEditor;
    constexpr uint16_t kPublic = nabrix::kFieldAttrPublic;
    constexpr uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    b.Field<&T::keyboardOnScreen>("keyboardOnScreen", kPublic);
    b.Field<&T::pos>("pos", kPublic);
    b.Field<&T::selectPos>("selectPos", kPublic);
    b.Field<&T::controlID>("controlID", kPublic);
    b.Field<&T::content>("content", kPublic);
    b.Field<&T::style>("style", kPublic);
    b.Field<&T::position>("position", kPublic);
    b.Field<&T::multiline>("multiline", kPublic);
    b.Field<&T::hasHorizontalCursorPos>("hasHorizontalCursorPos", kPublic);
    b.Field<&T::isPasswordField>("isPasswordField", kPublic);
    b.Field<&T::m_HasFocus>("m_HasFocus", kPrivate);
    b.Field<&T::scrollOffset>("scrollOffset", kPublic);
    b.Field<&T::m_TextHeightPotentiallyChanged>("m_TextHeightPotentiallyChanged", kPrivate);
    b.Field<&T::graphicalCursorPos>("graphicalCursorPos", kPublic);
    b.Field<&T::graphicalSelectCursorPos>("graphicalSelectCursorPos", kPublic);
    b.Field<&T::m_MouseDragSelectsWholeWords>("m_MouseDragSelectsWholeWords", kPrivate);
    b.Field<&T::m_DblClickInitPos>("m_DblClickInitPos", kPrivate);
    b.Field<&T::m_DblClickSnap>("m_DblClickSnap", kPrivate);
    b.Field<&T::m_bJustSelected>("m_bJustSelected", kPrivate);
    b.Field<&T::m_iAltCursorPos>("m_iAltCursorPos", kPrivate);
    b.Field<&T::oldText>("oldText", kPrivate);
    b.Field<&T::oldPos>("oldPos", kPrivate);
    b.Field<&T::oldSelectPos>("oldSelectPos", kPrivate);
    b.Constructor<&T::Ctor>();
    b.Method<&T::ClearCursorPos>("ClearCursorPos");
    b.Method<&T::OnFocus>("OnFocus");
    b.Method<&T::OnLostFocus>("OnLostFocus");
    b.Method<&T::SelectAll>("SelectAll");
    b.Method<&T::DeleteSelection>("DeleteSelection");
    b.Method<&T::ReplaceSelection>("ReplaceSelection");
    b.Method<&T::SaveBackup>("SaveBackup");
    b.Method<&T::Copy>("Copy");
    b.Method<&T::Paste>("Paste");
    b.Method<&T::ClampPos>("ClampPos");
    b.Method<&T::UpdateScrollOffset>("UpdateScrollOffset");
    b.Method<&T::UpdateScrollOffsetIfNeeded>("UpdateScrollOffsetIfNeeded");
}

void TextEditor::Ctor()
{
    keyboardOnScreen = nullptr;
    pos = 0;
    selectPos = 0;
    controlID = 0;
    content = nabrix::New<GUIContent>();
    style = GUIStyle::get_none();
    position = Rect{};
    multiline = false;
    hasHorizontalCursorPos = false;
    isPasswordField = false;
    m_HasFocus = false;
    scrollOffset = Vector2{0, 0};
    m_TextHeightPotentiallyChanged = false;
    graphicalCursorPos = Vector2{0, 0};
    graphicalSelectCursorPos = Vector2{0, 0};
    m_MouseDragSelectsWholeWords = false;
    m_DblClickInitPos = 0;
    m_DblClickSnap = DblClickSnapping::WORDS;
    m_bJustSelected = false;
    // -1 stands for no alternate cursor; ClearCursorPos sets the same value.
    m_iAltCursorPos = -1;
    oldText = nullptr;
    oldPos = 0;
    oldSelectPos = 0;
}

nabrix::Ref<System::String> TextEditor::Text()
{
    if (content.Get() == nullptr || content->get_text() == nullptr)
        nabrix::RaiseNullReference();
    return content->get_text();
}

// Has no null check of its own: both callers read Text() first, which raises when the content is
// missing.
void TextEditor::SetText(System::String* text)
{
    content->set_text(text);
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::OnFocus()
{
    // A multiline field gets a bare cursor at the start, a single-line one has its whole text
    // selected, so typing replaces it.
    if (multiline)
        pos = selectPos = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::OnLostFocus()
{
    m_HasFocus = false;
    scrollOffset = Vector2{0, 0};
}

void TextEditor::SelectAll()
{
    // The cursor goes to the start and the other end to the length; on empty text both are 0,
    // which means no selection.
    pos = 0;
    selectPos = Text()->get_Length();
    ClearCursorPos();
}

bool TextEditor::DeleteSelection()
{
    const std::u16string text = EditorChars(Text());
    const int32_t length = (int32_t)text.size();
    // The capped indices are stored even when nothing gets deleted. With "hello", pos 9 and
    // selectPos 2, pos becomes 5, the range 2 to 5 is cut, "he" remains and both indices end at 2.
    pos = std::min(pos, length);
    selectPos = std::min(selectPos, length);
    if (pos == selectPos)
        return false;
    // Indices below 0 are taken as 0 so that a bad index never reads
    // outside the text.
    const int32_t lower = std::max(0, std::min(pos, selectPos));
    const int32_t higher = std::max(0, std::max(pos, selectPos));
    SetText(NewEditorString(text.substr(0, (size_t)lower) + text.substr((size_t)higher)));
    if (pos < selectPos)
        selectPos = pos;
    else
        pos = selectPos;
    ClearCursorPos();
    return true;
}

void TextEditor::ReplaceSelection(System::String* replace)
{
    // The selection goes first so that the insertion lands where it began. The null check follows,
    // so a null replacement raises with the selection already removed.
    DeleteSelection();
    if (replace == nullptr)
        nabrix::RaiseNamed("System", "ArgumentNullException", "Value cannot be null.\nParameter name: value");
    std::u16string text = EditorChars(Text());
    // DeleteSelection caps indices only at the top, so a negative pos is raised to 0 here. For
    // "abcd" with 1 to 3 selected, replacing with "XY" leaves "ad", inserts at 1 to give "aXYd"
    // and puts the cursor at 3.
    const int32_t at = std::clamp(pos, 0, (int32_t)text.size());
    text.insert((size_t)at, EditorChars(replace));
    SetText(NewEditorString(text));
    pos = selectPos = at + replace->get_Length();
    ClearCursorPos();
    UpdateScrollOffset();
    // Set after the scroll update, which doesn't clear it, so the next UpdateScrollOffsetIfNeeded
    // measures once more.
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::SaveBackup()
{
    // Keeping the reference is enough: edits store a new string and leave this one unchanged.
    oldText = Text();
    oldPos = pos;
    oldSelectPos = selectPos;
}

void TextEditor::Copy()
{
    // With no selection or in a password field the copy buffer keeps its earlier content.
    if (pos == selectPos || isPasswordField)
        return;
    const std::u16string text = EditorChars(Text());
    const int32_t length = (int32_t)text.size();
    // Clamps local copies, so unlike DeleteSelection copying doesn't alter the stored indices.
    const int32_t lower = std::clamp(std::min(pos, selectPos), 0, length);
    const int32_t higher = std::clamp(std::max(pos, selectPos), 0, length);
    GUIUtility::set_systemCopyBuffer(NewEditorString(text.substr((size_t)lower, (size_t)(higher - lower))));
}

bool TextEditor::Paste()
{
    System::String* buffer = GUIUtility::get_systemCopyBuffer();
    // An empty buffer leaves the selection in place instead of deleting it.
    if (buffer == nullptr || buffer->get_Length() == 0)
        return false;
    ReplaceSelection(buffer);
    return true;
}

void TextEditor::ClampPos()
{
    const int32_t keyboardControl = GUIUtility::get_keyboardControl();
    // Focus is settled before clamping because OnFocus rewrites the indices. At most one of the
    // two handlers runs: once focus is lost here, the control IDs still differ and the second test
    // fails.
    if (m_HasFocus && controlID != keyboardControl)
        OnLostFocus();
    if (!m_HasFocus && controlID == keyboardControl)
        OnFocus();
    const int32_t length = Text()->get_Length();
    pos = std::clamp(pos, 0, length);
    selectPos = std::clamp(selectPos, 0, length);
    // Only the upper end is limited, so the -1 marker passes through.
    if (m_iAltCursorPos > length)
        m_iAltCursorPos = length;
}

void TextEditor::UpdateScrollOffset()
{
    GUIStyle* s = style;
    if (s == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    // The rectangle starts at 0,0, so the cursor position is relative to the field and not to
    // where it is drawn.
    Rect local{};
    local.Set(0, 0, position.m_Width, position.m_Height);
    graphicalCursorPos = s->GetCursorPixelPosition(local, content, pos);
    nabrix::Ref<RectOffset> padding = s->get_padding();
    const Rect inner = padding->Remove(position);
    const float contentWidth = s->CalcSize(content).x;
    const float contentHeight = s->CalcHeight(content, position.m_Width);
    const Vector2 cursor = graphicalCursorPos;
    // Whether to scroll compares with the whole width, how far with the
    // inner one; the extra pixel keeps the cursor itself in view.
    if (contentWidth < position.m_Width)
        scrollOffset.x = 0;
    else
    {
        // With inner width 80, cursor at 150 and no scroll, 151 exceeds 80 and the offset becomes
        // 70. The next test handles a cursor left of the view.
        if (cursor.x + 1 > scrollOffset.x + inner.m_Width)
            scrollOffset.x = cursor.x - inner.m_Width;
        if (cursor.x < scrollOffset.x + float(padding->get_left()))
            scrollOffset.x = cursor.x - float(padding->get_left());
    }
    if (contentHeight < inner.m_Height)
    {
        scrollOffset.y = 0;
        return;
    }
    const float lineHeight = s->get_lineHeight();
    const float top = float(padding->get_top());
    // Brings the bottom of the cursor's line to the lower inner edge: inner height 60, top padding
    // 5, line height 15 and cursor at 90 give an offset of 40, and 105 - 40 is 65, which is 60 +
    // 5.
    if (cursor.y + lineHeight > scrollOffset.y + inner.m_Height + top)
        scrollOffset.y = cursor.y - inner.m_Height - top + lineHeight;
    if (cursor.y < scrollOffset.y + top)
        scrollOffset.y = cursor.y - top;
    // After text has been removed the old offset can leave blank space below the end, so it is
    // pulled back. Subtracting the padding can go below zero, which the last test turns into 0.
    if (scrollOffset.y > 0 && contentHeight - scrollOffset.y < inner.m_Height)
        scrollOffset.y = contentHeight - inner.m_Height - top - float(padding->get_bottom());
    if (scrollOffset.y < 0)
        scrollOffset.y = 0;
}

void TextEditor::UpdateScrollOffsetIfNeeded()
{
    if (!m_TextHeightPotentiallyChanged)
        return;
    UpdateScrollOffset();
    m_TextHeightPotentiallyChanged = false;
}
