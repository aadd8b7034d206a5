// The on-screen keyboard: the shell's controller (show, Done, Cancel,
// Return, hidden input per keyboard type) and VelmoEngine.TouchScreenKeyboard
// over it, where every instance reads the one keyboard.
#include "Classes/UI/Keyboard.h"
#include "Managed/VelmoEngine/TouchScreenKeyboard.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using VelmoEngine::TouchScreenKeyboard;
using VelmoEngine::TouchScreenKeyboardType;

// One KeyboardDelegate stands behind both the shell's Keyboard functions and the script class, so
// a change made through either side shows on the other. The first two tests show the keyboard and
// act on the controller directly; the last goes through script instances, each holding only its
// own request. Because the controller outlives a test, each test destroys it at the start and at
// the end.
TEST(KeyboardDelegateTest, EditingEndsWithDoneReturnOrCancel)
{
    KeyboardDelegate::Destroy();
    KeyboardDelegate::Initialize();
    EXPECT_FALSE(KeyboardIsActive() || KeyboardIsDone() || KeyboardWasCanceled());
    KeyboardShow(3, false, false, true, true, "start", "hint");
    // The later shows reuse this controller, so the pointer stays good until Destroy.
    KeyboardDelegate* keyboard = KeyboardDelegate::Instance();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    // Autocorrection was asked off, and 1 is UIKit's value for No; 0 would leave the choice to the
    // system.
    EXPECT_EQ(keyboard->autocorrectionType(), 1);
    EXPECT_EQ(keyboard->keyboardAppearance(), 1);
    EXPECT_TRUE(keyboard->secure());
    EXPECT_EQ(keyboard->placeholder(), "hint");
    EXPECT_STREQ(KeyboardGetText(), "start");
    EXPECT_FALSE(keyboard->fieldToolbar()->isHidden()) << "the one-line input shows above the keyboard";

    keyboard->typeText("typed");
    keyboard->textInputDone();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive() || KeyboardWasCanceled());
    EXPECT_STREQ(KeyboardGetText(), "typed");

    KeyboardShow(0, true, false, false, false, nullptr, "");
    EXPECT_STREQ(KeyboardGetText(), "") << "no text: empty";
    keyboard->typeText("abandoned");
    keyboard->textInputCancel();
    // Cancelling counts as done too, so a caller has to check for the cancel to tell it from an
    // accepted text.
    EXPECT_TRUE(KeyboardIsDone() && KeyboardWasCanceled());
    EXPECT_STREQ(KeyboardGetText(), "") << "cancelling gives the initial text back";

    KeyboardShow(0, true, true, false, false, "line", "");
    EXPECT_TRUE(keyboard->fieldToolbar()->isHidden()) << "multi-line edits in its own view";
    // The field's own Return callback ends the edit even though this show asked for multi-line.
    EXPECT_TRUE(keyboard->textFieldShouldReturn());
    EXPECT_TRUE(KeyboardIsDone());
    KeyboardDelegate::Destroy();
    // The state functions can be asked without a controller and then report false.
    EXPECT_FALSE(KeyboardIsDone());
}

TEST(KeyboardDelegateTest, TheInputLineHidesOnlyForTextKeyboards)
{
    KeyboardDelegate::Destroy();
    const struct
    {
        // Types 4, 5 and 6 keep their input line whatever is asked; 4 is the number pad.
        int type;
        bool hidden;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, false}, {7, true}};
    // Asked while no controller exists, so the request must be remembered and applied by each
    // later show.
    KeyboardSetInputHidden(true);
    for (const auto& c : cases)
    {
        KeyboardShow(c.type, true, false, false, false, "", "");
        EXPECT_EQ(KeyboardDelegate::Instance()->inputHidden(), c.hidden) << c.type;
        EXPECT_EQ(KeyboardDelegate::Instance()->fieldToolbar()->isHidden(), c.hidden) << c.type;
    }
    // While the keyboard is up a new request applies at once.
    KeyboardSetInputHidden(false);
    // The last case, type 7, left the line hidden, so this change is visible. It also takes the
    // request back for later tests.
    EXPECT_FALSE(KeyboardDelegate::Instance()->fieldToolbar()->isHidden());
    KeyboardDelegate::Destroy();
}

using TouchScreenKeyboardTest = ScriptTestFixture;

TEST_F(TouchScreenKeyboardTest, InstancesShareTheOneKeyboardAndKeepTheirOwnRequest)
{
    KeyboardDelegate::Destroy();
    auto first = TouchScreenKeyboard::Open(nabrix::StringNewUtf8("one"), TouchScreenKeyboardType::NumberPad,
                                           true, false, false, false, nabrix::StringNewUtf8("digits"));
    auto second = TouchScreenKeyboard::Open(nabrix::StringNewUtf8("two"), TouchScreenKeyboardType::Default,
                                            false, false);
    // The second Open replaced the text, so "one" is gone for the first instance too.
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(first->get_text())), "two");
    second->set_text(nabrix::StringNewUtf8("edited"));
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(first->get_text())), "edited");
    EXPECT_TRUE(first->get_active());

    // Shown again through the first: its own type and placeholder, the text kept.
    first->set_active(false);
    EXPECT_FALSE(second->get_active());
    EXPECT_TRUE(second->get_done());
    first->set_active(true);
    EXPECT_TRUE(second->get_active());
    // The second instance opened the keyboard last, as Default without a placeholder; 4 and
    // "digits" show that the first sent its own request again.
    EXPECT_EQ(KeyboardDelegate::Instance()->keyboardType(), 4);
    EXPECT_EQ(KeyboardDelegate::Instance()->placeholder(), "digits");
    EXPECT_FALSE(first->get_done());

    // hideInput: the number pad keeps its input line.
    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_FALSE(KeyboardDelegate::Instance()->inputHidden());
    // Showing the second instance's Default type lets the pending hide request take effect.
    second->set_active(true);
    EXPECT_TRUE(KeyboardDelegate::Instance()->inputHidden());
    // The setting is static, so it is put back for the tests that follow.
    TouchScreenKeyboard::set_hideInput(false);

    KeyboardDelegate::Instance()->textInputCancel();
    EXPECT_TRUE(second->get_wasCanceled());

    // A released request reads empty values and changes nothing; the
    // keyboard itself stays.
    second->Destroy();
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(second->get_text())), "");
    EXPECT_FALSE(second->get_active() || second->get_done() || second->get_wasCanceled());
    second->set_text(nabrix::StringNewUtf8("ignored"));
    // Asks the controller, since the released instance would read empty either way.
    EXPECT_NE(KeyboardDelegate::Instance()->getText(), "ignored");
    // Releasing the second instance leaves the shared state alone: the first still sees the
    // cancel.
    EXPECT_TRUE(first->get_wasCanceled());
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
    first->Destroy();
    KeyboardDelegate::Destroy();
}
} // namespace
