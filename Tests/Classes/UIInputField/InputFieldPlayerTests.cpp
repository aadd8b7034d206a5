// Input fields through the player's real start-up (built-in resources with
// the default font) and frame loop, with recorded touches replayed from a
// "-replay" file on a clock that advances 1/60 s per frame: a tap selects a
// field, the on-screen keyboard stand-in opens, what is typed on it flows
// into the field each frame (validated and cut to the limit) and Done ends
// the editing. A probe script types and presses the keyboard's buttons at
// given frames, and another queues key presses as GUI events where the
// field edits in place; the fields' events go to one log with the frame
// number. The
// last presented frame shows the caret or the selection and is compared with
// references under Tests/Fixtures/UIInputField (regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at them).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/UI/Keyboard.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine.UI/GraphicRaycaster.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/InputField.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine.UI/VertexEffects.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Classes/UIPlayerScene.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"
#include "tools/PlayerData/PlayerDataWriter.h"

namespace InputFieldPlayerTests
{

namespace UIInputGame
{
using VelmoEngine::UI::InputField;

std::string g_Log;
// What the probe does at a frame, after that frame's updates.
std::map<int, std::function<void()>> g_AtFrame;

void Note(const std::string& event)
{
    if (!g_Log.empty())
        g_Log += "|";
    g_Log += std::to_string(VelmoEngine::Time::get_frameCount()) + ":" + event;
}

std::string NameOf(VelmoEngine::Component* component)
{
    return ScriptingStringToUtf8(component->get_gameObject()->get_name());
}

// Notes the field's change and end-of-editing events.
struct FieldListener : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(FieldListener);
    void Changed(System::String* text) { Note(NameOf(this) + "=" + ScriptingStringToUtf8(text)); }
    void Ended(System::String* text) { Note(NameOf(this) + ".end=" + ScriptingStringToUtf8(text)); }
};

struct Probe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Probe);
    void LateUpdate()
    {
        auto found = g_AtFrame.find(VelmoEngine::Time::get_frameCount());
        if (found != g_AtFrame.end())
            found->second();
    }
};

// Key presses queued as the shell queues GUI events, before the frame's
// updates (from the frame's first fixed step), for the focused field to
// read in its OnUpdateSelected.
std::map<int, std::vector<InputEvent>> g_KeysAtFrame;
int g_KeysQueuedFrame = -1;

struct KeyProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(KeyProbe);
    void FixedUpdate()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        auto found = g_KeysAtFrame.find(frame);
        if (found == g_KeysAtFrame.end() || g_KeysQueuedFrame == frame)
            return;
        g_KeysQueuedFrame = frame;
        for (const InputEvent& e : found->second)
            GetInputEventQueue().QueueEvent(e);
    }
};
} // namespace UIInputGame

using namespace UIInputGame;

NABRIX_DEFINE_CLASS(FieldListener, VelmoEngine::ScriptBehaviour, "UIInputGame", "", "FieldListener")
{
    b.Method<&FieldListener::Changed>("Changed");
    b.Method<&FieldListener::Ended>("Ended");
}

NABRIX_DEFINE_CLASS(Probe, VelmoEngine::ScriptBehaviour, "UIInputGame", "", "Probe")
{
    b.Method<&Probe::LateUpdate>("LateUpdate");
}

NABRIX_DEFINE_CLASS(KeyProbe, VelmoEngine::ScriptBehaviour, "UIInputGame", "", "KeyProbe")
{
    b.Method<&KeyProbe::FixedUpdate>("FixedUpdate");
}

namespace
{
using VelmoEngine::UI::Text;
using StringAction = VelmoEngine::Events::VelmoActionOf<System::String*>;

std::string g_Error;
std::function<void(Velmo::GameObject*)> g_Scene;
// The event system's module: the touch module, or the standalone one,
// which also sends the selected field its update event, where keys are
// read.
bool g_StandaloneModule = false;

// A rectangle (x, y, w, h) in pixels from the screen's lower left corner.
Velmo::GameObject* MakeRect(const char* name, Velmo::GameObject* parent, float x, float y, float w, float h)
{
    return UIPlayerScene::MakeRect(name, parent, Vector2f(0, 0), x, y, w, h, g_Error);
}

template <class T> T* AddScript(Velmo::GameObject* go)
{
    return UIPlayerScene::AddScript<T>(go, g_Error);
}

VelmoEngine::Font* DefaultFont()
{
    return UIPlayerScene::DefaultFont(g_Error);
}

// A field with a white box, a black text inset by 10 pixels and a grey
// placeholder, over (x, y, 400, 80) pixels.
InputField* MakeField(const char* name, Velmo::GameObject* canvas, float x, float y)
{
    Velmo::GameObject* go = MakeRect(name, canvas, x, y, 400, 80);
    AddScript<VelmoEngine::UI::Image>(go);
    auto makeText = [&](const char* textName, VelmoEngine::Color color)
    {
        Text* t = AddScript<Text>(MakeRect(textName, go, 10, 10, 380, 60));
        t->set_font(DefaultFont());
        t->set_fontSize(40);
        t->set_color(color);
        t->set_supportRichText(false);
        return t;
    };
    Text* placeholder = makeText("Placeholder", VelmoEngine::Color{0.6f, 0.6f, 0.6f, 1});
    placeholder->set_text(nabrix::StringNewUtf8("Enter..."));
    Text* text = makeText("Text", VelmoEngine::Color{0, 0, 0, 1});
    InputField* field = AddScript<InputField>(go);
    field->set_textComponent(text);
    field->set_placeholder(placeholder);
    // Draw the caret on the device too (the keyboard's own line is hidden),
    // steadily, so that the frame does not depend on the blink phase.
    field->set_shouldHideMobileInput(true);
    field->set_caretBlinkRate(0.0f);
    FieldListener* listener = AddScript<FieldListener>(go);
    field->get_onValueChange()->AddListener(static_cast<StringAction*>(nabrix::DelegateCreate(
        StringAction::StaticClass(), listener, nabrix::MethodOf<&FieldListener::Changed>::method)));
    field->get_onEndEdit()->AddListener(static_cast<StringAction*>(nabrix::DelegateCreate(
        StringAction::StaticClass(), listener, nabrix::MethodOf<&FieldListener::Ended>::method)));
    // The object is enabled before its references are set: update the shown
    // text now that they are.
    field->UpdateLabel();
    return field;
}

void LoadScene()
{
    Velmo::GameObject* system = CreateGameObject("EventSystem", "Transform", nullptr);
    AddScript<VelmoEngine::EventSystems::EventSystem>(system);
    if (g_StandaloneModule)
        AddScript<VelmoEngine::EventSystems::StandaloneInputModule>(system)
            ->set_allowActivationOnMobileDevice(true);
    else
        AddScript<VelmoEngine::EventSystems::TouchInputModule>(system);
    Velmo::GameObject* canvasObject = UIPlayerScene::MakeOverlayCanvas(g_Error);
    if (canvasObject == nullptr)
        return;
    AddScript<VelmoEngine::UI::GraphicRaycaster>(canvasObject);
    AddScript<Probe>(canvasObject);
    AddScript<KeyProbe>(canvasObject);
    try
    {
        g_Scene(canvasObject);
    }
    catch (const nabrix::ManagedException& e)
    {
        g_Error += ScriptingStringToUtf8(nabrix::CallVirtual<&System::Object::ToString>(e.Get()));
    }
}

double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

KeyboardDelegate& Keyboard()
{
    return *KeyboardDelegate::Instance();
}

class InputFieldPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        // The keyboard's owner is a plain C++ static, outside the managed
        // statics a new launch starts afresh.
        InputField::s_KeyboardOwner = nullptr;
        g_Error.clear();
        g_Log.clear();
        GetPlayerServices().loadFirstLevel = &LoadScene;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        SetPlatformOverrideForTesting(-1);
        g_Scene = nullptr;
        g_AtFrame.clear();
        g_KeysAtFrame.clear();
        g_KeysQueuedFrame = -1;
        g_StandaloneModule = false;
        WholePlayerTest::TearDown();
    }

    // Runs the player for `frames` frames on the replayed touches and
    // compares the last frame with the reference.
    void Run(const std::string& replay, long frames, const char* reference)
    {
        UseReplay(replay);
        Host().SetFrameLimit(frames);
        Host().SetCaptureFrames(true);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(g_Error, "");
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(MatchesReferenceImage(reference, frame.data(), width, height, 8));
    }

    static std::string Lines()
    {
        std::string lines = g_Log;
        for (char& c : lines)
            if (c == '|')
                c = '\n';
        return lines + "\n";
    }
};

// The screen is 750 x 1334 pixels at 2 pixels a point; touches are in
// points from the top left. Field "First" covers the pixels 100..500 x
// 1000..1080 (points 50..250 x 127..167), "Second" 100..500 x 800..880
// (points 50..250 x 227..267).
TEST_F(InputFieldPlayerTest, ATapOpensTheKeyboardItsTextFlowsInAndDoneEndsTheEditing)
{
    static InputField* first;
    static InputField* second;
    g_Scene = [](Velmo::GameObject* canvas)
    {
        first = MakeField("First", canvas, 100, 1000);
        first->set_contentType(InputField::ContentType::Name);
        first->set_characterLimit(8);
        second = MakeField("Second", canvas, 100, 800);
    };
    g_AtFrame[6] = []
    {
        Note(Keyboard().active() ? "keyboard" : "no-keyboard");
        // Name validation capitalises words; the limit cuts the rest, and
        // the cut text goes back to the keyboard.
        Keyboard().typeText("john smith");
    };
    g_AtFrame[8] = [] { Note("keyboard:" + Keyboard().getText()); };
    g_AtFrame[9] = [] { Keyboard().textInputDone(); };
    // The second field gets its own keyboard text: the first one's text
    // never flows into it, nor the second's into the first.
    g_AtFrame[14] = [] { Keyboard().typeText("ab"); };
    g_AtFrame[16] = []
    {
        Note("first:" + ScriptingStringToUtf8(first->get_text()) +
             " second:" + ScriptingStringToUtf8(second->get_text()));
        // A selection of "b" in the focused second field: the highlight.
        second->m_CaretPosition = 1;
        second->m_CaretSelectPosition = 2;
        second->MarkGeometryAsDirty();
    };
    Run("# a tap on First\n"
        "3 down 0 100 150\n"
        "3 up 0 100 150\n"
        "# a tap on Second\n"
        "11 down 0 100 250\n"
        "11 up 0 100 250\n",
        18, "UIInputField/selection.png");
    EXPECT_EQ(Lines(), "6:keyboard\n"
                       "6:First=John Smi\n"
                       "8:keyboard:John Smi\n"
                       "9:First.end=John Smi\n"
                       "14:Second=ab\n"
                       "16:first:John Smi second:ab\n"
                       // The scene unloads at the end: the event system deselects the
                       // focused field, which ends its editing.
                       "20:Second.end=ab\n");
}

// A focused field shows its caret after the last typed character; a
// password field shows one mask character per character and its caret
// follows the masked text.
TEST_F(InputFieldPlayerTest, TheCaretStandsAfterTheTypedTextAndFollowsTheMask)
{
    g_Scene = [](Velmo::GameObject* canvas)
    {
        MakeField("First", canvas, 100, 1000)->set_contentType(InputField::ContentType::Pin);
        MakeField("Second", canvas, 100, 800);
    };
    // Letters are refused by the pin's integer validation.
    g_AtFrame[6] = [] { Keyboard().typeText("12a34"); };
    g_AtFrame[8] = [] { Note("keyboard:" + Keyboard().getText() + (Keyboard().secure() ? " secure" : "")); };
    Run("3 down 0 100 150\n"
        "3 up 0 100 150\n",
        10, "UIInputField/caret.png");
    EXPECT_EQ(Lines(), "6:First=1234\n"
                       "8:keyboard:1234 secure\n"
                       "12:First.end=1234\n");
}
// On a platform without an on-screen keyboard (the player reports it
// through the test hook) the field is edited in place: a tap focuses it and
// selects all, a press on the focused field puts the caret under the finger
// and dragging across the text selects up to the character under it.
std::string Selection(InputField* field)
{
    return std::to_string(field->m_CaretPosition) + "-" + std::to_string(field->m_CaretSelectPosition) + ":" +
           ScriptingStringToUtf8(field->GetSelectedString());
}

TEST_F(InputFieldPlayerTest, ADragAcrossAFocusedFieldsTextSelectsARange)
{
    static InputField* first;
    g_Scene = [](Velmo::GameObject* canvas)
    {
        first = MakeField("First", canvas, 100, 1000);
        first->set_text(nabrix::StringNewUtf8("hello world"));
        MakeField("Second", canvas, 100, 800);
    };
    g_AtFrame[4] = [] { Note((first->get_isFocused() ? "focused " : "unfocused ") + Selection(first)); };
    g_AtFrame[8] = [] { Note("pressed " + Selection(first)); };
    g_AtFrame[11] = [] { Note("dragging " + Selection(first)); };
    g_AtFrame[14] = [] { Note("released " + Selection(first)); };
    SetPlatformOverrideForTesting(int32_t(VelmoEngine::RuntimePlatform::WindowsPlayer));
    Run("# a tap focuses the field and selects all\n"
        "3 down 0 100 150\n"
        "3 up 0 100 150\n"
        "# a press on the focused field's \"e\", dragged past the \"w\"\n"
        "8 down 0 67 150\n"
        "9 move 0 80 150\n"
        "10 move 0 100 152\n"
        "11 move 0 122 150\n"
        "13 up 0 122 150\n",
        16, "UIInputField/drag-selection.png");
    EXPECT_EQ(Lines(), "0:First=hello world\n"
                       "4:focused 11-0:hello world\n"
                       "8:pressed 1-1:\n"
                       "11:dragging 1-7:ello w\n"
                       "14:released 1-7:ello w\n"
                       "18:First.end=hello world\n");
}

// Dragging past the right edge of a single-line field and holding the finger
// there extends the selection by one character every 0.05 s (every second
// frame of the player's 30 a second), scrolling the shown text with it,
// until the finger lifts.
TEST_F(InputFieldPlayerTest, HoldingADragPastTheRightEdgeExtendsTheSelectionStepByStep)
{
    static InputField* first;
    g_Scene = [](Velmo::GameObject* canvas)
    {
        first = MakeField("First", canvas, 100, 1000);
        first->set_text(nabrix::StringNewUtf8("the quick brown fox jumps over the lazy dog"));
    };
    for (int frame = 9; frame <= 24; ++frame)
        g_AtFrame[frame] = [] { Note(Selection(first).substr(0, Selection(first).find(':'))); };
    SetPlatformOverrideForTesting(int32_t(VelmoEngine::RuntimePlatform::WindowsPlayer));
    Run("3 down 0 100 150\n"
        "3 up 0 100 150\n"
        "8 down 0 70 150\n"
        "9 move 0 300 150\n"
        "21 up 0 300 150\n",
        26, "UIInputField/drag-scroll.png");
    // The drag puts the end past the shown text, the routine's first step
    // adds one at once, then one every 0.05 s; the lift ends it.
    EXPECT_EQ(Lines(), "0:First=the quick brown fox jumps over the lazy dog\n"
                       "9:2-22\n10:2-22\n11:2-23\n12:2-23\n13:2-24\n14:2-24\n15:2-25\n16:2-25\n"
                       "17:2-26\n18:2-26\n19:2-27\n20:2-27\n21:2-27\n22:2-27\n23:2-27\n24:2-27\n"
                       "28:First.end=the quick brown fox jumps over the lazy dog\n");
}

// A key press as the GUI event queue holds it: a key code, the character it
// types (0 for none) and the modifiers (shift 1, control 2, the command
// modifier off the Mac).
InputEvent Key(VelmoEngine::KeyCode key, char16_t character = 0, int modifiers = 0)
{
    InputEvent e;
    e.type = kEventKeyDown;
    e.keyCode = uint16_t(key);
    e.character = uint16_t(character);
    e.modifiers = modifiers;
    return e;
}

// After the drag of the test above has selected "ello w" of "hello world",
// keys edit the field in place: typing replaces the selection, deleting
// removes it, the arrows collapse or extend it, cut takes it.
TEST_F(InputFieldPlayerTest, KeysAfterADragReplaceRemoveOrMoveTheSelection)
{
    using VelmoEngine::KeyCode;
    struct Case
    {
        const char* what;
        std::vector<InputEvent> keys;
        const char* after; // the selection and the text after the keys
        const char* clipboard;
        const char* reference;
    } const cases[] = {
        {"a character typed over it",
         {Key(KeyCode::A, u'a')},
         "2-2: haorld",
         "before",
         "UIInputField/drag-typed-over.png"},
        {"two typed: the second after the first",
         {Key(KeyCode::A, u'a'), Key(KeyCode::Y, u'y')},
         "3-3: hayorld",
         "before",
         nullptr},
        {"backspace", {Key(KeyCode::Backspace)}, "1-1: horld", "before", nullptr},
        {"forward delete", {Key(KeyCode::Delete)}, "1-1: horld", "before", nullptr},
        {"shift and the right arrow extend it",
         {Key(KeyCode::RightArrow, 0, 1)},
         "1-8:ello wo hello world",
         "before",
         "UIInputField/drag-extended.png"},
        {"the left arrow collapses it to its lower end",
         {Key(KeyCode::LeftArrow)},
         "1-1: hello world",
         "before",
         nullptr},
        {"the right arrow to its higher end",
         {Key(KeyCode::RightArrow)},
         "7-7: hello world",
         "before",
         nullptr},
        {"shift and Home: from the anchor to the start",
         {Key(KeyCode::Home, 0, 1)},
         "1-0:h hello world",
         "before",
         nullptr},
        {"control and A select all",
         {Key(KeyCode::A, u'a', 2)},
         "11-0:hello world hello world",
         "before",
         nullptr},
        {"control and X cut it", {Key(KeyCode::X, u'x', 2)}, "1-1: horld", "ello w", nullptr},
        {"control and C copy it", {Key(KeyCode::C, u'c', 2)}, "1-7:ello w hello world", "ello w", nullptr},
        {"a cut and a paste put it back",
         {Key(KeyCode::X, u'x', 2), Key(KeyCode::V, u'v', 2)},
         "7-7: hello world",
         "ello w",
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        static InputField* first;
        g_Scene = [](Velmo::GameObject* canvas)
        {
            first = MakeField("First", canvas, 100, 1000);
            first->set_text(nabrix::StringNewUtf8("hello world"));
        };
        g_Log.clear();
        g_AtFrame.clear();
        g_KeysAtFrame.clear();
        g_KeysQueuedFrame = -1;
        g_StandaloneModule = true;
        InputField::s_KeyboardOwner = nullptr;
        g_AtFrame[14] = []
        {
            InputField::set_clipboard(nabrix::StringNewUtf8("before"));
            Note("selected " + Selection(first));
        };
        g_KeysAtFrame[15] = c.keys;
        g_AtFrame[16] = []
        {
            Note(Selection(first) + " " + ScriptingStringToUtf8(first->get_text()) +
                 " clipboard:" + ScriptingStringToUtf8(InputField::get_clipboard()));
        };
        SetPlatformOverrideForTesting(int32_t(VelmoEngine::RuntimePlatform::WindowsPlayer));
        UseReplay("3 down 0 100 150\n"
                  "3 up 0 100 150\n"
                  "8 down 0 67 150\n"
                  "9 move 0 80 150\n"
                  "10 move 0 100 152\n"
                  "11 move 0 122 150\n"
                  "13 up 0 122 150\n");
        Host().SetFrameLimit(18);
        Host().SetCaptureFrames(true);
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
        EXPECT_EQ(g_Error, "");
        const std::string lines = Lines();
        EXPECT_NE(lines.find("14:selected 1-7:ello w\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find(std::string("16:") + c.after + " clipboard:" + c.clipboard + "\n"),
                  std::string::npos)
            << lines;
        if (c.reference != nullptr)
        {
            const std::vector<uint8_t>& frame = Host().LastFrame();
            const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
            ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
            EXPECT_TRUE(MatchesReferenceImage(c.reference, frame.data(), width, height, 8));
        }
        // A new launch for the next case.
        TearDown();
        SetUp();
    }
}
} // namespace
} // namespace InputFieldPlayerTests
