// VelmoEngine.TextEditor's state: deleting and replacing the selection with
// indices out of order or past the text, focus by the keyboard control
// (single line selects all, multi line goes to the start), clamping, the
// copy buffer (a password field copies nothing, an empty buffer pastes
// nothing), the failures on a missing text, and how far the text scrolls to
// keep the cursor in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/TextEditor.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Input/InputEvent.h"
#include "Tests/Support/ScriptTestFixture.h"

using VelmoEngine::GUIContent;
using VelmoEngine::GUIUtility;
using VelmoEngine::TextEditor;

namespace
{
// A null string becomes "<null>", so a missing text can't pass for an empty one in a comparison.
std::string EditorUtf8(System::String* s)
{
    if (s == nullptr)
        return "<null>";
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    // Built from a bare char pointer, so the copy runs to the first zero byte: it relies on the
    // terminator in the buffer, and a text with an embedded zero would be cut there.
    return std::string(out.data());
}

// The keyboard control and the clipboard live outside the editor objects, so a value left by one
// test would reach the next. Both are reset before and after each test.
class TextEditorTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        ResetGUIState();
        SetClipboardText("");
    }
    void TearDown() override
    {
        ResetGUIState();
        SetClipboardText("");
        // The base fixture goes last, in the reverse of SetUp, so the resets above still run with
        // it in place.
        ScriptTestFixture::TearDown();
    }
    // Writes the two indices straight into the fields without clamping. The tests depend on this
    // to start from places outside the text, such as 9 in a text of five characters.
    static TextEditor* Editor(const char* text, int32_t pos, int32_t selectPos)
    {
        auto* editor = nabrix::New<TextEditor>();
        editor->content = nabrix::New<GUIContent>(nabrix::StringNewUtf8(text));
        editor->pos = pos;
        editor->selectPos = selectPos;
        return editor;
    }
    static std::string ManagedExceptionName(const nabrix::ManagedException& e)
    {
        // The class name alone, without its namespace, which is why the tests compare with plain
        // "NullReferenceException".
        return e.Get()->klass->name;
    }
};

TEST_F(TextEditorTest, AFreshEditorHasItsInitialState)
{
    auto* editor = nabrix::New<TextEditor>();
    EXPECT_EQ(EditorUtf8(editor->content->get_text()), "");
    EXPECT_EQ(editor->pos, 0);
    EXPECT_EQ(editor->selectPos, 0);
    // -1 stands for no remembered position; it is also what an edit puts back.
    EXPECT_EQ(editor->m_iAltCursorPos, -1);
    EXPECT_EQ(editor->m_DblClickSnap, TextEditor::DblClickSnapping::WORDS);
    EXPECT_FALSE(editor->m_HasFocus);
    EXPECT_FALSE(editor->multiline);
    EXPECT_EQ(editor->oldText.Get(), nullptr);
}

TEST_F(TextEditorTest, DeleteAndReplaceTheSelection)
{
    // The selection is the span between the two indices, whichever is larger: 4 and 1 in "abcde"
    // both ways round remove "bcd" and leave "ae" with both indices at 1. Replacing then inserts
    // at that point and moves both past the new text: "xy" put in "abc" at 1 gives "axybc" and 1 +
    // 2 = 3.
    struct
    {
        const char* text;
        int32_t pos, selectPos;
        // An empty string is not the same as null here: it still goes through ReplaceSelection, as
        // in the row that turns "abc" into "a".
        const char* replace; // null: DeleteSelection only
        // Compared with a return value only in the rows that call DeleteSelection.
        bool deleted;
        const char* expected;
        int32_t posAfter, selectAfter;
    } const cases[] = {
        {"abcde", 4, 1, nullptr, true, "ae", 1, 1},
        {"abcde", 1, 4, nullptr, true, "ae", 1, 1},
        {"abcde", 9, 2, nullptr, true, "ab", 2, 2}, // pos clamped to the length first
        {"abcde", 2, 9, nullptr, true, "ab", 2, 2}, // so is selectPos
        {"abcde", 3, 3, nullptr, false, "abcde", 3, 3},
        {"abcde", 9, 7, nullptr, false, "abcde", 5, 5}, // both clamp to the end: nothing selected
        {"abc", 1, 1, "xy", true, "axybc", 3, 3},
        {"abc", 0, 3, "xy", true, "xy", 2, 2},
        {"abc", 3, 1, "", true, "a", 1, 1},
        {"", 0, 0, "xy", true, "xy", 2, 2},
    };
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor(c.text, c.pos, c.selectPos);
        // Neither value is the one an edit leaves behind, so both a reset and an untouched field
        // show up in the checks below.
        editor->m_iAltCursorPos = 2;
        editor->hasHorizontalCursorPos = true;
        if (c.replace == nullptr)
            EXPECT_EQ(editor->DeleteSelection(), c.deleted) << c.text << " " << c.pos << " " << c.selectPos;
        else
        {
            editor->ReplaceSelection(nabrix::StringNewUtf8(c.replace));
            // Expected even for the row with an empty replacement.
            EXPECT_TRUE(editor->m_TextHeightPotentiallyChanged);
        }
        EXPECT_EQ(EditorUtf8(editor->content->get_text()), c.expected)
            << c.text << " " << c.pos << " " << c.selectPos;
        EXPECT_EQ(editor->pos, c.posAfter) << c.text << " " << c.pos << " " << c.selectPos;
        EXPECT_EQ(editor->selectPos, c.selectAfter) << c.text << " " << c.pos << " " << c.selectPos;
        // A change of the text forgets the remembered cursor positions.
        const bool changed = c.replace != nullptr || c.deleted;
        // Moving the indices is not a change in this sense. With 9 and 7 in "abcde" both are
        // clamped to 5, yet nothing is deleted and the remembered position stays 2.
        EXPECT_EQ(editor->m_iAltCursorPos, changed ? -1 : 2) << c.text << " " << c.pos << " " << c.selectPos;
        EXPECT_EQ(editor->hasHorizontalCursorPos, !changed) << c.text << " " << c.pos << " " << c.selectPos;
    }
}

TEST_F(TextEditorTest, ClampPosFocusesByTheKeyboardControlAndClampsTheIndices)
{
    // Indices are clamped to 0..4, the length of "text": 9 becomes 4 and -3 becomes 0. An
    // alternate position of -1 passes through unchanged, since raising it to 0 would turn "none"
    // into a real place.
    struct
    {
        bool multiline;
        bool hadFocus;
        int32_t keyboardControl;
        int32_t pos, selectPos, altPos;
        bool focus;
        int32_t posAfter, selectAfter, altAfter;
    } const cases[] = {
        // Gaining focus: a single-line field selects all, a multi-line one
        // goes to the start.
        {false, false, 7, 2, 2, -1, true, 0, 4, -1},
        {true, false, 7, 2, 3, -1, true, 0, 0, -1},
        // Keeping and losing focus only clamps.
        {false, true, 7, 9, -3, 9, true, 4, 0, 4},
        {false, true, 3, 2, 1, -1, false, 2, 1, -1},
        {false, false, 3, -1, 6, 2, false, 0, 4, 2},
    };
    for (const auto& c : cases)
    {
        TextEditor* editor = Editor("text", c.pos, c.selectPos);
        // Rows with keyboard control 7 give this editor the focus; those with 3 give it to some
        // other control.
        editor->controlID = 7;
        editor->multiline = c.multiline;
        editor->m_HasFocus = c.hadFocus;
        editor->m_iAltCursorPos = c.altPos;
        editor->scrollOffset = VelmoEngine::Vector2{5, 6};
        GUIUtility::set_keyboardControl(c.keyboardControl);
        editor->ClampPos();
        // The row's number, from the distance between its address and the start of the table. This
        // works only while the loop variable is a reference; a copy would lie outside the array.
        const std::string label = std::to_string(&c - cases);
        EXPECT_EQ(editor->m_HasFocus, c.focus) << label;
        EXPECT_EQ(editor->pos, c.posAfter) << label;
        EXPECT_EQ(editor->selectPos, c.selectAfter) << label;
        EXPECT_EQ(editor->m_iAltCursorPos, c.altAfter) << label;
        // Losing focus resets the scroll.
        const bool lost = c.hadFocus && !c.focus;
        // The last row has no focus before or after, so nothing is lost and the scroll stays at 5.
        EXPECT_EQ(editor->scrollOffset.x, lost ? 0.0f : 5.0f) << label;
    }
}

TEST_F(TextEditorTest, CopyAndPasteGoThroughTheCopyBuffer)
{
    // Nothing copied yet: the buffer reads empty, and a paste changes nothing.
    EXPECT_EQ(EditorUtf8(GUIUtility::get_systemCopyBuffer()), "");
    TextEditor* target = Editor("xy", 1, 1);
    // Paste reports whether it changed the text, so an empty buffer must give false as well as
    // leave the text and cursor alone.
    EXPECT_FALSE(target->Paste());
    EXPECT_EQ(EditorUtf8(target->content->get_text()), "xy");
    EXPECT_EQ(target->pos, 1);

    struct
    {
        // The order of the indices doesn't matter: 1 and 4 copy "bcd" just as 4 and 1 do.
        int32_t pos, selectPos;
        bool password;
        const char* buffer;
    } const cases[] = {
        {1, 4, false, "bcd"},
        {4, 1, false, "bcd"},
        {2, 2, false, "before"}, // nothing selected
        {0, 5, true, "before"},  // a password is never copied
    };
    for (const auto& c : cases)
    {
        // Refilled for each row. Otherwise the "bcd" of an earlier row would still be there, and a
        // Copy that wrongly wrote an empty string could not be told from one that wrote nothing.
        SetClipboardText("before");
        TextEditor* editor = Editor("abcde", c.pos, c.selectPos);
        editor->isPasswordField = c.password;
        editor->Copy();
        EXPECT_EQ(GetClipboardText(), c.buffer) << c.pos << " " << c.selectPos << " " << c.password;
    }

    // A fresh editor pastes what was copied: its text, cursor at the end.
    SetClipboardText("abc");
    auto* fresh = nabrix::New<TextEditor>();
    EXPECT_TRUE(fresh->Paste());
    EXPECT_EQ(EditorUtf8(fresh->content->get_text()), "abc");
    EXPECT_EQ(fresh->pos, 3);
    EXPECT_EQ(fresh->selectPos, 3);
    // Pasting replaces the selection.
    TextEditor* over = Editor("12345", 1, 4);
    // Pasting doesn't use up the buffer, so it still holds "abc". Here "234" is removed and "abc"
    // goes in at 1.
    EXPECT_TRUE(over->Paste());
    EXPECT_EQ(EditorUtf8(over->content->get_text()), "1abc5");
}

TEST_F(TextEditorTest, SaveBackupFocusAndLostFocus)
{
    TextEditor* editor = Editor("hello", 4, 2);
    // Must come before the edit: the backup takes the text and both indices as they are at this
    // moment, and the edit below changes all three.
    editor->SaveBackup();
    editor->ReplaceSelection(nabrix::StringNewUtf8("!"));
    EXPECT_EQ(EditorUtf8(editor->oldText), "hello");
    EXPECT_EQ(editor->oldPos, 4);
    EXPECT_EQ(editor->oldSelectPos, 2);

    editor->OnFocus();
    EXPECT_TRUE(editor->m_HasFocus);
    EXPECT_EQ(editor->pos, 0);
    // The length of the edited text, not of the backup: replacing "ll" in "hello" by "!" leaves
    // "he!o", four characters.
    EXPECT_EQ(editor->selectPos, 4);
    editor->scrollOffset = VelmoEngine::Vector2{3, 4};
    editor->OnLostFocus();
    EXPECT_FALSE(editor->m_HasFocus);
    EXPECT_EQ(editor->scrollOffset.x, 0.0f);
    EXPECT_EQ(editor->scrollOffset.y, 0.0f);
}

TEST_F(TextEditorTest, AMissingTextFailsWithAManagedException)
{
    TextEditor* editor = Editor("abc", 0, 0);
    // Only the text is null; the content object stays, so the failure comes from using the text.
    editor->content->set_text(nullptr);
    try
    {
        editor->SelectAll();
        // Reached only if the call returns. Without it a SelectAll that raised nothing would let
        // the test pass.
        ADD_FAILURE() << "no exception";
    }
    catch (const nabrix::ManagedException& e)
    {
        EXPECT_EQ(ManagedExceptionName(e), "NullReferenceException");
    }
    // Replacing with null deletes the selection first, then fails before
    // the indices change.
    TextEditor* replaced = Editor("abcd", 1, 3);
    try
    {
        replaced->ReplaceSelection(nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const nabrix::ManagedException& e)
    {
        EXPECT_EQ(ManagedExceptionName(e), "ArgumentNullException");
    }
    // The deletion isn't rolled back: "bc" is gone from "abcd", and both indices stay at 1, where
    // the deletion left them.
    EXPECT_EQ(EditorUtf8(replaced->content->get_text()), "ad");
    EXPECT_EQ(replaced->pos, 1);
    EXPECT_EQ(replaced->selectPos, 1);
}

// Text 7 pixels a character and 10 a line, lines 14 apart; the caret sits
// after its characters on its line.
class LineRenderer : public GUIStyleRenderer
{
public:
    bool TextureExists(int32_t) override { return false; }
    Vector2f GetTextureSize(int32_t) override { return Vector2f(0, 0); }
    // The width argument is ignored, so nothing wraps and only newlines start a new line. The
    // result is the longest line by the number of lines: "a\nb\nc\nd" measures 7 x 40, and an
    // empty text 0 x 10.
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float) override
    {
        size_t widest = 0, line = 0, lines = 1;
        for (char16_t c : text)
        {
            if (c == u'\n')
            {
                ++lines;
                line = 0;
                continue;
            }
            widest = std::max(widest, ++line);
        }
        return Vector2f(7.0f * float(widest), 10.0f * float(lines));
    }
    float GetLineHeight(const GUIStyleRecord&) override { return 14.0f; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf&, int32_t, const RectOffset&, const ColorRGBAf&) override {}
    void DrawText(const GUIStyleRecord&, const Rectf&, const std::u16string&, float,
                  const ColorRGBAf&) override
    {
    }
    // An index past the end gives the place after the last character. For index 7 in "a\nb\nc\nd"
    // three newlines are passed and one character follows on the last line, so a rect at (2, 1)
    // gives (2 + 7, 1 + 30) = (9, 31).
    Vector2f GetCursorPosition(const GUIStyleRecord&, const Rectf& rect, const std::u16string& text, float,
                               int index) override
    {
        float column = 0, row = 0;
        for (int i = 0; i < index && i < int(text.size()); ++i)
        {
            if (text[size_t(i)] == u'\n')
            {
                column = 0;
                ++row;
            }
            else
                ++column;
        }
        return Vector2f(rect.x + 7.0f * column, rect.y + 10.0f * row);
    }
};

// A 50 x 20 field with padding 2, 2, 1, 1: the inner box is 46 x 18, and the
// cursor of index i on line 0 is at (2 + 7i, 1).
TEST_F(TextEditorTest, UpdateScrollOffsetKeepsTheCursorInsideTheField)
{
    LineRenderer renderer;
    SetGUIStyleRenderer(&renderer);
    VelmoEngine::GUIStyle* style = nabrix::New<VelmoEngine::GUIStyle>();
    style->set_stretchWidth(false);
    // The setters act on the object the style hands out, and it is never assigned back. The
    // expected cursor positions hold only if the style sees these values.
    nabrix::Ref<VelmoEngine::RectOffset> padding = style->get_padding();
    padding->set_left(2);
    padding->set_right(2);
    padding->set_top(1);
    padding->set_bottom(1);
    struct Case
    {
        const char* name;
        const char* text;
        int32_t pos;
        // Scroll before the call, scroll expected after it, and the cursor's place in the
        // unscrolled text: with a scroll of 10 the cursor at index 5 is still at 37. For the right
        // edge, 72 - 46 = 26; for the last line, 42 - 20 = 22.
        VelmoEngine::Vector2 before, after, cursor;
    };
    const Case cases[] = {
        {"narrower than the field: no scroll", "abc", 3, {9, 5}, {0, 0}, {23, 1}},
        {"the cursor past the right edge", "abcdefghij", 10, {0, 0}, {26, 0}, {72, 1}},
        {"the cursor left of the view", "abcdefghij", 0, {30, 0}, {0, 0}, {2, 1}},
        {"the cursor in view stays", "abcdefghij", 5, {10, 0}, {10, 0}, {37, 1}},
        // 42 high: the last line scrolls in, then the view is cut to end
        // with the text.
        {"the last line, pulled back to the text's end", "a\nb\nc\nd", 7, {0, 0}, {0, 22}, {9, 31}},
        {"the first line scrolls back to the top", "a\nb\nc\nd", 0, {0, 30}, {0, 0}, {2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextEditor* editor = Editor(c.text, c.pos, c.pos);
        editor->style = style;
        editor->position.Set(0, 0, 50, 20);
        editor->scrollOffset = c.before;
        editor->UpdateScrollOffset();
        EXPECT_EQ(editor->graphicalCursorPos.x, c.cursor.x);
        EXPECT_EQ(editor->graphicalCursorPos.y, c.cursor.y);
        EXPECT_EQ(editor->scrollOffset.x, c.after.x);
        EXPECT_EQ(editor->scrollOffset.y, c.after.y);
    }

    // Only an edit makes the field's next pass scroll.
    TextEditor* edited = Editor("abcdefghi", 9, 9);
    edited->style = style;
    edited->position.Set(0, 0, 50, 20);
    // The cursor at 2 + 63 = 65 is already outside the 50 wide field, but without an edit the
    // scroll stays at 0.
    edited->UpdateScrollOffsetIfNeeded();
    EXPECT_EQ(edited->scrollOffset.x, 0);
    edited->ReplaceSelection(nabrix::StringNewUtf8("j"));
    // The edit scrolls at once: with ten characters the cursor is at 72, and 72 - 46 = 26.
    EXPECT_EQ(edited->scrollOffset.x, 26);
    edited->scrollOffset.x = 0;
    // The edit is still marked as pending, so this call scrolls again and uses the mark up. The
    // next call finds none and leaves the 0 set by hand.
    edited->UpdateScrollOffsetIfNeeded();
    EXPECT_EQ(edited->scrollOffset.x, 26);
    edited->scrollOffset.x = 0;
    edited->UpdateScrollOffsetIfNeeded();
    EXPECT_EQ(edited->scrollOffset.x, 0);
    // The renderer is a local of this test, so the global pointer to it must be cleared before the
    // test returns.
    SetGUIStyleRenderer(nullptr);
}
} // namespace
