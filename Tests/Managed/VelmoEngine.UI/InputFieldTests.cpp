// The input field's rules on a canvas of the real script fixture: the
// per-character validation of each rule, the settings a content type sets,
// the character limit with a selection typed over, and the clipboard keys
// of a password field.
#include <gtest/gtest.h>

#include <string>

#include "Managed/VelmoEngine.UI/InputField.h"
#include "Managed/VelmoEngine/Event.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

using VelmoEngine::UI::InputField;
using Validation = InputField::CharacterValidation;

namespace
{
// Three of the tests write the field's m_ members directly and then call one entry point:
// Validate, Insert or ProcessEvent. A test makes a single field and reuses it for all rows of its
// table, so a row has to set whatever state it depends on; what it leaves behind is still there
// for the next row.
class InputFieldTest : public GraphicTestFixture
{
protected:
    // The script is added by class and comes back as a component whose instance is the field. The
    // cast holds because the class passed in is InputField's own. No text component is assigned
    // here, so the tests see the rules and not the drawn text.
    InputField* MakeField()
    {
        Velmo::GameObject* go = MakeElement("Field", 0, 0, 200, 40);
        return static_cast<InputField*>(AddScript(*go, InputField::StaticClass())->GetInstance());
    }
    static System::String* S(const char* utf8) { return nabrix::StringNewUtf8(utf8); }
    // Going through std::string makes EXPECT_EQ compare contents; two System::String pointers
    // would be compared by address.
    static std::string Str(System::String* s) { return ScriptingStringToUtf8(s); }
};

// Validate returns the character to insert, which may differ from the one typed, or 0 to refuse
// it. With the Name rule, 'J' typed at position 1 of "A" comes back as 'j', because it continues a
// word.
TEST_F(InputFieldTest, EachValidationRuleAcceptsRefusesOrRecasesACharacter)
{
    struct
    {
        Validation validation;
        const char* text;
        // The index at which the character would go in, so a pos equal to the text's length means
        // typing at the end.
        int pos;
        char16_t ch;
        char16_t expected; // 0: refused
    } const cases[] = {
        {Validation::None, "", 0, u'#', u'#'},
        {Validation::Integer, "12", 0, u'-', u'-'},
        {Validation::Integer, "-12", 0, u'5', 0}, // nothing before a leading minus
        {Validation::Integer, "1", 1, u'-', 0},   // a minus only at the start
        {Validation::Integer, "1", 1, u'7', u'7'},
        {Validation::Integer, "1", 1, u'.', 0},
        {Validation::Decimal, "1", 1, u'.', u'.'},
        {Validation::Decimal, "1.5", 3, u'.', 0}, // a second point anywhere
        {Validation::Decimal, "1.5", 0, u'.', 0},
        {Validation::Alphanumeric, "", 0, u'Z', u'Z'},
        {Validation::Alphanumeric, "", 0, u'_', 0},
        {Validation::Alphanumeric, "", 0, u'\u00e9', 0},
        {Validation::Name, "", 0, u'j', u'J'},   // a word starts upper case
        {Validation::Name, "A", 1, u'J', u'j'},  // and goes on lower case
        {Validation::Name, "O'", 2, u'B', u'B'}, // after an apostrophe as typed
        {Validation::Name, "John", 4, u' ', u' '},
        {Validation::Name, "John ", 5, u' ', 0}, // no double space
        {Validation::Name, "O'Br", 4, u'\'', 0}, // a second apostrophe
        {Validation::Name, "", 0, u'\'', 0},     // not after a space
        {Validation::Name, "Jo", 2, u'1', 0},
        {Validation::EmailAddress, "a", 1, u'@', u'@'},
        {Validation::EmailAddress, "a@b", 3, u'@', 0},
        {Validation::EmailAddress, "a.", 2, u'.', 0}, // a point next to a point
        {Validation::EmailAddress, "ab", 2, u'.', u'.'},
        {Validation::EmailAddress, "ab", 2, u' ', 0},
    };
    InputField* field = MakeField();
    for (const auto& c : cases)
    {
        // The rule is the only field state a row sets; text and position are passed as arguments
        // and need not match what the field holds.
        field->m_CharacterValidation = c.validation;
        EXPECT_EQ(field->Validate(S(c.text), c.pos, c.ch), c.expected)
            << int(c.validation) << " '" << c.text << "' at " << c.pos << " + " << char(c.ch);
    }
    // Each character of the zero-terminated list must come back unchanged. The text "ab" contains
    // neither an at sign nor a point, so the rules against a second one cannot interfere.
    field->m_CharacterValidation = Validation::EmailAddress;
    for (const char16_t* special = InputField::kEmailSpecialCharacters; *special != 0; ++special)
        EXPECT_EQ(field->Validate(S("ab"), 2, *special), *special) << char(*special);
}

TEST_F(InputFieldTest, AContentTypeSetsTheDependentSettingsAndAChangedSettingMakesItCustom)
{
    using CT = InputField::ContentType;
    using K = VelmoEngine::TouchScreenKeyboardType;
    struct
    {
        CT type;
        InputField::InputType input;
        K keyboard;
        Validation validation;
    } const cases[] = {
        {CT::IntegerNumber, InputField::InputType::Standard, K::NumberPad, Validation::Integer},
        {CT::DecimalNumber, InputField::InputType::Standard, K::NumbersAndPunctuation, Validation::Decimal},
        {CT::Alphanumeric, InputField::InputType::Standard, K::ASCIICapable, Validation::Alphanumeric},
        {CT::Name, InputField::InputType::Standard, K::Default, Validation::Name},
        {CT::EmailAddress, InputField::InputType::Standard, K::EmailAddress, Validation::EmailAddress},
        {CT::Password, InputField::InputType::Password, K::Default, Validation::None},
        {CT::Pin, InputField::InputType::Password, K::NumberPad, Validation::Integer},
        {CT::Autocorrected, InputField::InputType::AutoCorrect, K::Default, Validation::None},
    };
    InputField* field = MakeField();
    for (const auto& c : cases)
    {
        // The order matters. Starting from a multi-line type shows which content types force a
        // single line, and passing through Standard gives each row the same start. Standard itself
        // must keep the line type, or the Autocorrected row would no longer find the field
        // multi-line.
        field->set_lineType(InputField::LineType::MultiLineNewline);
        field->set_contentType(CT::Standard);
        field->set_contentType(c.type);
        EXPECT_EQ(field->get_inputType(), c.input) << int(c.type);
        EXPECT_EQ(field->get_keyboardType(), c.keyboard) << int(c.type);
        EXPECT_EQ(field->get_characterValidation(), c.validation) << int(c.type);
        // Autocorrected keeps the line type; the others are single-line.
        EXPECT_EQ(field->get_multiLine(), c.type == CT::Autocorrected) << int(c.type);
    }
    // Pin forces a single line, so choosing a multi-line type afterwards contradicts it, and the
    // field reports Custom instead of a content type whose settings no longer hold.
    field->set_contentType(CT::Pin);
    field->set_lineType(InputField::LineType::MultiLineSubmit);
    EXPECT_EQ(field->get_contentType(), CT::Custom);
}

TEST_F(InputFieldTest, TheLimitRefusesFurtherCharactersButASelectionTypedOverIsStillDeleted)
{
    struct
    {
        int limit;
        const char* text;
        // Equal values mean a bare caret; different ones select the characters between them, so 1
        // and 2 in "abc" select the "b".
        int caret, select;
        const char* expected;
    } const cases[] = {
        {0, "abc", 3, 3, "abcx"},  // no limit
        {3, "abc", 3, 3, "abc"},   // full: refused
        {3, "abc", 1, 2, "axc"},   // the selection goes, then the character fits
        {3, "abcd", 0, 0, "abcd"}, // already over: refused, nothing cut
        {4, "abc", 0, 0, "xabc"},
    };
    InputField* field = MakeField();
    for (const auto& c : cases)
    {
        field->set_characterLimit(c.limit);
        // Writing m_Text directly lets a row start beyond its limit, as "abcd" does with a limit
        // of 3. The caret positions are indexes into this text, so they are set with it in every
        // row.
        field->m_Text = S(c.text);
        field->m_CaretPosition = c.caret;
        field->m_CaretSelectPosition = c.select;
        // The limit is checked against what remains once the selection is gone. For "abc" with "b"
        // selected and a limit of 3, the deletion leaves "ac", two characters, so the x fits at
        // index 1 and gives "axc".
        field->Insert(u'x');
        EXPECT_EQ(Str(field->get_text()), c.expected) << c.limit << " " << c.text;
    }
}

TEST_F(InputFieldTest, APasswordNeverReachesTheClipboard)
{
    InputField* field = MakeField();
    auto* event = nabrix::New<VelmoEngine::Event>();
    // Builds a key press in the native event behind the managed wrapper and hands it to the field.
    // The one event is reused for every press, so all four members are written each time.
    auto press = [&](VelmoEngine::KeyCode key)
    {
        auto* native = static_cast<InputEvent*>(event->m_Ptr);
        native->type = kEventKeyDown;
        native->keyCode = uint16_t(key);
        // No typed character comes with the key, so the press can act only as a shortcut and never
        // inserts text.
        native->character = 0;
        native->modifiers = 2; // control: the command modifier off the Mac
        field->ProcessEvent(event);
    };
    struct
    {
        InputField::ContentType type;
        VelmoEngine::KeyCode key;
        const char* clipboard;
        const char* textAfter;
    } const cases[] = {
        {InputField::ContentType::Standard, VelmoEngine::KeyCode::C, "secret", "secret"},
        {InputField::ContentType::Standard, VelmoEngine::KeyCode::X, "secret", ""},
        {InputField::ContentType::Password, VelmoEngine::KeyCode::C, "before", "secret"},
        {InputField::ContentType::Password, VelmoEngine::KeyCode::X, "before", ""}, // cut still deletes
        {InputField::ContentType::Pin, VelmoEngine::KeyCode::C, "before", "secret"},
    };
    for (const auto& c : cases)
    {
        // A known value that differs from the field's text tells a refused copy, which leaves
        // "before", from one that went through.
        SetClipboardText("before");
        field->set_contentType(c.type);
        // A cut in the previous row has emptied the text, so it is restored each time, and before
        // SelectAll, which can only select what is there.
        field->m_Text = S("secret");
        field->SelectAll();
        press(c.key);
        EXPECT_EQ(GetClipboardText(), c.clipboard) << int(c.type) << " " << int(c.key);
        EXPECT_EQ(Str(field->m_Text), c.textAfter) << int(c.type) << " " << int(c.key);
    }
}
} // namespace
