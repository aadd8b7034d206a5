// The input field under the pointer, on a platform without an on-screen
// keyboard: the character index at a local point of a single- and a
// multi-line text (before the start, inside characters, past a line's end,
// above and below the lines, empty text), a press that places the caret in
// a focused field (and only focuses an unfocused one), a drag that moves the
// selection's end, the presses that may not drag, and the clipboard keys
// going through the text editor.
#include <gtest/gtest.h>

#include <string>

#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/ExecuteEvents.h"
#include "Managed/VelmoEngine.UI/InputField.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Managed/VelmoEngine.UI/TextTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace InputFieldPointerTests
{

using VelmoEngine::UI::InputField;
using VelmoEngine::UI::Text;
using namespace VelmoEngine::EventSystems;
using LineType = InputField::LineType;

namespace
{
constexpr int32_t kWindowsPlayer = 2;
constexpr int32_t kIPhonePlayer = 8;

class InputFieldPointerTest : public TextTestFixture
{
protected:
    void SetUp() override
    {
        TextTestFixture::SetUp();
        SetPlatformOverrideForTesting(kWindowsPlayer);
        m_System = AddScript<EventSystem>(*MakeGameObject("EventSystem"));
        m_Font = MakeDynamicFont(20);
    }
    void TearDown() override
    {
        SetPlatformOverrideForTesting(-1);
        TextTestFixture::TearDown();
    }

    // A field over (0, 0, 200, 100) whose text fills it, laid out.
    InputField* MakeField(const char* text, LineType lineType)
    {
        Velmo::GameObject* go = MakeElement("Field", 0, 0, 200, 100);
        auto* label = AddScript<Text>(*MakeElement("Text", 0, 0, 200, 100, go));
        label->set_font(Managed(m_Font));
        label->set_supportRichText(false);
        auto* field = AddScript<InputField>(*go);
        field->set_textComponent(label);
        field->set_lineType(lineType);
        field->set_text(S(text));
        field->UpdateLabel();
        WillRenderCanvases();
        return field;
    }
    static VelmoEngine::TextGenerator* Shown(InputField* field)
    {
        return field->m_TextComponent->get_cachedTextGenerator();
    }
    // Local x a fraction into character i of the shown text.
    static float XInto(InputField* field, int32_t i, float fraction)
    {
        const VelmoEngine::UICharInfo info = Shown(field)->get_characters()->get_Item(i);
        return info.cursorPos.x + info.charWidth * fraction;
    }
    // Local y in the middle of line i.
    static float YOnLine(InputField* field, int32_t line)
    {
        auto* lines = Shown(field)->get_lines();
        float top = 100;
        for (int32_t i = 0; i < line; ++i)
            top -= (float)lines->get_Item(i).height;
        return top - (float)lines->get_Item(line).height * 0.5f;
    }
    void Focus(InputField* field)
    {
        field->ActivateInputField();
        field->LateUpdate();
        WillRenderCanvases();
    }
    PointerEventData* Pointer(float x, float y, InputButton button = InputButton::Left)
    {
        auto* data = nabrix::New<PointerEventData>(m_System);
        data->set_button(button);
        data->set_position(VelmoEngine::Vector2{x, y});
        return data;
    }
    static std::string Str(System::String* s) { return ScriptingStringToUtf8(s); }
    static VelmoEngine::GameObject* ObjectOf(InputField* field) { return field->get_gameObject(); }

    EventSystem* m_System = nullptr;
    ::Font* m_Font = nullptr;
};

TEST_F(InputFieldPointerTest, APositionGivesTheCharacterIndexUnderIt)
{
    // Positions are given as (character, fraction into it) or, with
    // character -1, as a plain local x; a line of -1 is above the text and
    // one past the last below it.
    struct
    {
        const char* text;
        LineType lineType;
        int32_t character;
        float fraction;
        float x;
        int32_t line;
        int32_t expected; // -2: the shown text's visible character count
    } const cases[] = {
        {"abc def", LineType::SingleLine, -1, 0, -40, 0, 0},  // before the start
        {"abc def", LineType::SingleLine, 2, 0.25f, 0, 0, 2}, // nearer the left edge
        {"abc def", LineType::SingleLine, 2, 0.75f, 0, 0, 3}, // nearer the right edge
        {"abc def", LineType::SingleLine, 6, 2.0f, 0, 0, 7},  // past the end
        {"abc def", LineType::SingleLine, 1, 0.25f, 0, 5, 1}, // a single line ignores y
        {"ab\ncd", LineType::MultiLineNewline, 4, 0.25f, 0, 1, 4},
        {"ab\ncd", LineType::MultiLineNewline, 0, 0.75f, 0, 0, 1},
        {"ab\ncd", LineType::MultiLineNewline, 1, 3.0f, 0, 0, 3}, // past a line's end: the next line's start
        {"ab\ncd", LineType::MultiLineNewline, 4, 0.25f, 0, -1, 0}, // above the text
        {"ab\ncd", LineType::MultiLineNewline, 0, 0.25f, 0, 2, -2}, // below all lines
        {"", LineType::SingleLine, -1, 0, 50, 0, 0},
        {"", LineType::MultiLineNewline, -1, 0, 50, 0, 0},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField(c.text, c.lineType);
        const int32_t lines = Shown(field)->get_lineCount();
        float y = 50;
        if (c.line < 0)
            y = 105;
        else if (c.line >= lines)
            y = -60;
        else if (lines > 0)
            y = YOnLine(field, c.line);
        const float x = c.character < 0 ? c.x : XInto(field, c.character, c.fraction);
        const int32_t expected = c.expected == -2 ? Shown(field)->get_characterCountVisible() : c.expected;
        EXPECT_EQ(field->GetCharacterIndexFromPosition(VelmoEngine::Vector2{x, y}), expected)
            << "'" << c.text << "' char " << c.character << " fraction " << c.fraction << " line " << c.line;
        VelmoEngine::Object::DestroyImmediate(ObjectOf(field));
    }
}

TEST_F(InputFieldPointerTest, APressPlacesTheCaretAndADragMovesTheSelectionsEnd)
{
    InputField* field = MakeField("abc def", LineType::SingleLine);
    // The first press on an unfocused field selects and focuses it; the
    // caret stays where focus puts it (all selected).
    EXPECT_TRUE(ExecuteEvents::Execute(ObjectOf(field), Pointer(XInto(field, 1, 0.2f), 50),
                                       ExecuteEvents::get_pointerDownHandler()));
    EXPECT_EQ(m_System->get_currentSelectedGameObject(), ObjectOf(field));
    field->LateUpdate();
    ASSERT_TRUE(field->get_isFocused());
    EXPECT_EQ(Str(field->GetSelectedString()), "abc def");

    // A press on the focused field puts both ends under the pointer.
    PointerEventData* press = Pointer(XInto(field, 1, 0.2f), 50);
    ExecuteEvents::Execute(ObjectOf(field), press, ExecuteEvents::get_pointerDownHandler());
    EXPECT_EQ(field->m_CaretPosition, 1);
    EXPECT_EQ(field->m_CaretSelectPosition, 1);
    EXPECT_TRUE(press->get_used());

    // Dragging moves the selection's end; the anchor stays.
    PointerEventData* drag = Pointer(XInto(field, 1, 0.2f), 50);
    ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_beginDragHandler());
    EXPECT_TRUE(field->m_UpdateDrag);
    const struct
    {
        int32_t character;
        float fraction;
        const char* selected;
    } steps[] = {{4, 0.9f, "bc d"}, {0, 0.1f, "a"}, {6, 0.6f, "bc def"}};
    for (const auto& step : steps)
    {
        drag->set_position(VelmoEngine::Vector2{XInto(field, step.character, step.fraction), 50});
        ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_dragHandler());
        EXPECT_EQ(field->m_CaretPosition, 1) << step.selected;
        EXPECT_EQ(Str(field->GetSelectedString()), step.selected);
        EXPECT_FALSE(field->m_DragPositionOutOfBounds) << step.selected;
    }
    ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_endDragHandler());
    EXPECT_FALSE(field->m_UpdateDrag);
}

TEST_F(InputFieldPointerTest, ADragPastTheRectangleStartsTheScrollRoutine)
{
    InputField* field = MakeField("abc def", LineType::SingleLine);
    Focus(field);
    PointerEventData* drag = Pointer(XInto(field, 1, 0.2f), 50);
    ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_pointerDownHandler());
    ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_beginDragHandler());
    drag->set_position(VelmoEngine::Vector2{260, 50});
    ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_dragHandler());
    EXPECT_TRUE(field->m_DragPositionOutOfBounds);
    EXPECT_NE(field->m_DragCoroutine.Get(), nullptr);
    EXPECT_EQ(Str(field->GetSelectedString()), "bc def");
}

// Deactivating the field mid-scroll stops the routine; the next drag past
// the edge starts it again instead of finding a stale handle.
TEST_F(InputFieldPointerTest, ADeactivatedFieldScrollsAgainOnItsNextDrag)
{
    InputField* field = MakeField("abc def", LineType::SingleLine);
    auto dragPastTheEdge = [&]
    {
        Focus(field);
        PointerEventData* drag = Pointer(XInto(field, 1, 0.2f), 50);
        ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_pointerDownHandler());
        ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_beginDragHandler());
        drag->set_position(VelmoEngine::Vector2{260, 50});
        ExecuteEvents::Execute(ObjectOf(field), drag, ExecuteEvents::get_dragHandler());
    };
    dragPastTheEdge();
    ASSERT_NE(field->m_DragCoroutine.Get(), nullptr);

    ObjectOf(field)->SetActive(false);
    EXPECT_EQ(field->m_DragCoroutine.Get(), nullptr);
    EXPECT_FALSE(field->m_UpdateDrag);
    ObjectOf(field)->SetActive(true);

    dragPastTheEdge();
    EXPECT_TRUE(field->m_UpdateDrag);
    EXPECT_NE(field->m_DragCoroutine.Get(), nullptr);
}

TEST_F(InputFieldPointerTest, PressesThatMayNotDragLeaveTheCaretAlone)
{
    struct
    {
        const char* what;
        int32_t platform;
        InputButton button;
        bool interactable;
    } const cases[] = {
        {"right button", kWindowsPlayer, InputButton::Right, true},
        {"not interactable", kWindowsPlayer, InputButton::Left, false},
        // With an on-screen keyboard a press only selects the field, which
        // opens the keyboard; it never places the caret.
        {"on-screen keyboard", kIPhonePlayer, InputButton::Left, true},
    };
    for (const auto& c : cases)
    {
        InputField* field = MakeField("abc def", LineType::SingleLine);
        Focus(field);
        SetPlatformOverrideForTesting(c.platform);
        field->set_interactable(c.interactable);
        const int32_t caret = field->m_CaretPosition, select = field->m_CaretSelectPosition;
        PointerEventData* data = Pointer(XInto(field, 2, 0.2f), 50, c.button);
        ExecuteEvents::Execute(ObjectOf(field), data, ExecuteEvents::get_pointerDownHandler());
        EXPECT_FALSE(data->get_used()) << c.what;
        EXPECT_EQ(field->m_CaretPosition, caret) << c.what;
        EXPECT_EQ(field->m_CaretSelectPosition, select) << c.what;
        if (c.platform == kWindowsPlayer)
        {
            ExecuteEvents::Execute(ObjectOf(field), data, ExecuteEvents::get_beginDragHandler());
            data->set_position(VelmoEngine::Vector2{XInto(field, 5, 0.2f), 50});
            ExecuteEvents::Execute(ObjectOf(field), data, ExecuteEvents::get_dragHandler());
            EXPECT_FALSE(field->m_UpdateDrag) << c.what;
            EXPECT_FALSE(data->get_used()) << c.what;
            EXPECT_EQ(field->m_CaretSelectPosition, select) << c.what;
        }
        SetPlatformOverrideForTesting(kWindowsPlayer);
        VelmoEngine::Object::DestroyImmediate(ObjectOf(field));
    }
}

TEST_F(InputFieldPointerTest, APressWithoutAnEventSystemIsALoggedNullReference)
{
    InputField* field = MakeField("abc", LineType::SingleLine);
    m_System->set_enabled(false);
    ASSERT_EQ(EventSystem::get_current(), nullptr);
    LogCapture log;
    EXPECT_TRUE(ExecuteEvents::Execute(ObjectOf(field), Pointer(XInto(field, 1, 0.2f), 50),
                                       ExecuteEvents::get_pointerDownHandler()));
    EXPECT_NE(log.Text().find("NullReferenceException"), std::string::npos) << log.Text();
    EXPECT_FALSE(field->get_isFocused());
}

TEST_F(InputFieldPointerTest, TheClipboardGoesThroughTheTextEditor)
{
    SetClipboardText("");
    EXPECT_EQ(Str(InputField::get_clipboard()), "");
    InputField::set_clipboard(S("copied"));
    EXPECT_EQ(GetClipboardText(), "copied");
    EXPECT_EQ(Str(InputField::get_clipboard()), "copied");
    // Copying the empty string leaves the clipboard as it was: the editor
    // copies nothing without a selection.
    InputField::set_clipboard(S(""));
    EXPECT_EQ(GetClipboardText(), "copied");
    SetClipboardText("");
}
} // namespace
} // namespace InputFieldPointerTests
