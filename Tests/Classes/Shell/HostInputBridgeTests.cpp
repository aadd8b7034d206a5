// The host input bridge without a view: a replay's gamepad lines plug in
// controllers and set their elements, which the engine reads only when it
// polls the controllers; and the window host's SDL events (pushed through
// SDL's dummy video driver) typing on the on-screen keyboard while it is up.
#include "Classes/UI/Keyboard.h"
#include "Classes/Velmo/GameControllers.h"
#include "Classes/Velmo/HostInputBridge.h"
#include "Platform/GameController/GCController.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/SDLInputTranslator.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// Plays host input through to the engine's input state on a headless host, with no window. Events
// reach m_Host either from a parsed replay, where each line names the frame it belongs to, or one
// by one through QueueInput; Frame() then delivers them and polls the controllers, and the tests
// read the outcome from m_Input, the controllers or the keyboard. The SDL tests put one stage in
// front: m_Translator turns SDL events into host events. The current host, the input manager's
// slot, the controllers and the keyboard are global, so SetUp and TearDown must install and remove
// them around each test.
class HostInputBridgeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // StringToKey, used by Key() and by the replay tests, needs the name tables in place
        // first.
        BuildKeyNameTables();
        // The slot gets the address of a fixture member, so the bridge writes to the same manager
        // the tests read.
        SetManagerInSlot(kInputManagerSlot, &m_Input);
        // Saved before the headless host takes its place, so that TearDown can put it back.
        m_Previous = PlatformHost::Current();
        m_Host = PlatformHost::Create(PlatformHostKind::Headless);
        PlatformHost::SetCurrent(m_Host.get());
        // Controllers left by an earlier test would upset the exact counts checked below.
        ResetGameControllersForTesting();
        GameControllerInit();
        ResetHostInputBridge();
    }

    void TearDown() override
    {
        // The bridge and the controllers are reset while m_Host and m_Input still exist; the
        // fixture's members are destroyed only after TearDown returns.
        ResetHostInputBridge();
        ResetGameControllersForTesting();
        KeyboardDelegate::Destroy();
        // SetCurrent is handed a raw pointer while m_Host keeps ownership, so the old host must be
        // back before the unique_ptr frees this one.
        PlatformHost::SetCurrent(m_Previous);
        SetManagerInSlot(kInputManagerSlot, nullptr);
    }

    // A frame as the shell runs it: the host's input delivered, then the
    // controllers polled where the engine closes the touch frame.
    void Frame()
    {
        // Ends the previous frame first: its press and release edges and its scroll go away, and
        // those delivered next are still there when Frame() returns. Called after the delivery it
        // would wipe them before a test could look.
        m_Input.EndFrame();
        AppShellDeliverHostInput(nullptr);
        // Polling after the delivery lets a gamepad change show in the same frame; polled first,
        // it would show one frame late.
        PollGameControllers();
    }

    // Reads the held state, not the edges; tests that need a press or release edge ask m_Input
    // directly.
    bool Key(const std::string& name) const { return m_Input.GetKey(StringToKey(name)); }

    InputManager m_Input;
    std::unique_ptr<PlatformHost> m_Host;
    // Borrowed, not owned; null when no host was current.
    PlatformHost* m_Previous = nullptr;
};

TEST_F(HostInputBridgeTest, ReplayedGamepadLinesReachTheEngineThroughTheControllers)
{
    // A gamepad line gives the frame, the kind, the joystick counted from 1, the button or axis
    // number, and the new state. So "2 button 1 6 up" releases button 6 of joystick 1 in the
    // second Frame().
    const std::string replay = "1 axis 2 1 1\n" // joystick 2's left stick down
                               "1 button 2 14 down\n"
                               "1 button 1 6 down\n" // d-pad down
                               "1 button 1 10 down\n"
                               "2 button 1 0 down\n" // pause
                               "2 button 1 6 up\n"
                               "2 button 1 4 down\n"
                               "3 button 1 0 up\n"
                               "3 button 1 4 up\n"
                               "3 axis 2 3 -0.5\n";
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputReplay(replay.data(), replay.size(), events, error)) << error;
    m_Host->SetReplay(events);

    Frame();
    ASSERT_EQ(GCController::controllers().size(), 2u) << "plugged in as far as the highest joystick named";
    GCExtendedGamepad* second = GCController::controllers()[1]->extendedGamepad();
    // The sign turns twice on the way: the replay's 1 (down) becomes -1.0 on the controller's
    // stick, and the engine's axis reads 1.0 again.
    EXPECT_EQ(second->leftThumbstick().yAxis().value(), -1.0f) << "the stick's y grows upwards";
    EXPECT_EQ(m_Input.GetJoystickPosition(2, 1), 1.0f);
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_TRUE(Key("joystick 1 button 6") && Key("joystick 1 button 10"));
    EXPECT_FALSE(Key("joystick 1 button 0"));

    Frame();
    // The name without a joystick number goes down together with joystick 1's own button.
    EXPECT_TRUE(Key("joystick 1 button 0") && Key("joystick button 0"));
    EXPECT_FALSE(Key("joystick 1 button 6"));
    EXPECT_TRUE(Key("joystick 1 button 4"));
    // Buttons 4 and 6 are the two ends of one d-pad axis. With 6 released and 4 pressed it reads
    // 1.0, up being positive as on the sticks.
    EXPECT_EQ(GCController::controllers()[0]->extendedGamepad()->dpad().yAxis().value(), 1.0f);

    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0")) << "the pause press shows for one frame";
    EXPECT_FALSE(Key("joystick 1 button 4"));
    // Pressed in frame 1 and never released by the replay, so it stays held without being
    // repeated.
    EXPECT_TRUE(Key("joystick 1 button 10"));
    EXPECT_EQ(m_Input.GetJoystickPosition(2, 3), -0.5f);

    // The reset also unplugs the controllers the replay brought in. TearDown calls it again, so it
    // has to work with nothing left to undo.
    ResetHostInputBridge();
    EXPECT_TRUE(GCController::controllers().empty());
}

TEST_F(HostInputBridgeTest, ReplayedKeyLinesSetTheEngineKeysForTheirFrames)
{
    // A key line without a state is a tap, down and up in one frame. The y key is pressed by name
    // and released by number, so both spellings must resolve to the same key, 121.
    const std::string replay = "1 key escape\n"
                               "2 key y down\n"
                               "4 key 121 up\n";
    std::vector<ReplayEvent> events;
    std::string error;
    // Key lines need the resolver, which turns a name or a number into an engine key; the gamepad
    // and mouse replays parse without one.
    ASSERT_TRUE(ParseInputReplay(replay.data(), replay.size(), events, error, &ResolveReplayKey)) << error;
    m_Host->SetReplay(events);
    const int escape = StringToKey("escape"), y = StringToKey("y");

    Frame();
    EXPECT_TRUE(m_Input.GetKeyDown(escape)) << "a tap is pressed down in its frame";
    EXPECT_TRUE(m_Input.GetKeyUp(escape));
    Frame();
    EXPECT_FALSE(m_Input.GetKey(escape));
    EXPECT_TRUE(m_Input.GetKeyDown(y));
    // The replay has no line for frame 3: the key stays held, but its press edge is gone.
    Frame();
    EXPECT_TRUE(m_Input.GetKey(y) && !m_Input.GetKeyDown(y)) << "held";
    Frame();
    EXPECT_TRUE(m_Input.GetKeyUp(y));
    EXPECT_FALSE(m_Input.GetKey(y));

    EXPECT_EQ(ResolveReplayKey("27"), escape);
    EXPECT_EQ(ResolveReplayKey("left shift"), StringToKey("left shift"));
    // 0 means no key. "00000027" is refused although its value is that of the accepted "27"; the
    // others are empty, out of range, unknown or negative.
    for (const char* bad : {"", "9999", "00000027", "nosuch", "-1"})
        EXPECT_EQ(ResolveReplayKey(bad), 0) << bad;
}

TEST_F(HostInputBridgeTest, ReplayedMouseAndWheelLinesSetTheMouseButtonsAndTheScroll)
{
    // Mouse lines give the button, its state and a point; wheel lines give the x and y steps. The
    // two wheel lines of frame 2 add up to x 0 + 1 = 1 and y -3 + 1 = -2.
    const std::string replay = "1 mouse 1 down 10 10\n"
                               "1 mouse 1 up 10 10\n" // a click within one frame
                               "2 mouse 0 down 20 20\n"
                               "2 wheel 0 -3\n"
                               "2 wheel 1 1\n"
                               "4 mouse 0 up 30 30\n"
                               "5 mouse move 40 50\n";
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputReplay(replay.data(), replay.size(), events, error)) << error;
    m_Host->SetReplay(events);
    // Mouse buttons are engine keys in a row from kMouseButton0Key, so button n of the replay is
    // that key plus n.
    const int left = kMouseButton0Key, right = kMouseButton0Key + 1;

    Frame();
    EXPECT_TRUE(m_Input.GetKeyDown(right) && m_Input.GetKeyUp(right)) << "pressed and released in frame 1";
    EXPECT_FALSE(m_Input.GetKey(left));
    Frame();
    EXPECT_TRUE(m_Input.GetKeyDown(left));
    EXPECT_EQ(m_Input.GetScrollDeltaX(), 1.0f);
    EXPECT_EQ(m_Input.GetScrollDeltaY(), -2.0f) << "the wheel's steps of one frame add up";
    Frame();
    EXPECT_TRUE(m_Input.GetKey(left) && !m_Input.GetKeyDown(left)) << "held";
    EXPECT_EQ(m_Input.GetScrollDeltaY(), 0.0f) << "the scroll lasts its frame";
    Frame();
    EXPECT_TRUE(m_Input.GetKeyUp(left));
    EXPECT_FALSE(m_Input.GetKey(left));
    // Without a view there are no screen points to check; the move reaches
    // the GUI as a mouse move of its own, with no button.
    GetInputEventQueue().Clear();
    Frame();
    // The queue was emptied just before this frame, so the count covers the move of frame 5 alone
    // and not the earlier clicks.
    ASSERT_EQ(GetInputEventQueue().GetCount(), 1u);
    EXPECT_EQ(GetInputEventQueue()[0].type, kEventMouseMove);
    // The queue is global; nothing is left in it for the next test.
    GetInputEventQueue().Clear();
    EXPECT_FALSE(m_Input.GetKey(left) || m_Input.GetKey(right));
}

TEST_F(HostInputBridgeTest, PluggedAndUnpluggedControllersMoveUp)
{
    // No id is set on a plug event: the two controllers simply take the next free places, 1 and 2.
    HostInputEvent plug;
    plug.kind = HostInputKind::GamepadConnected;
    m_Host->QueueInput(plug);
    m_Host->QueueInput(plug);
    HostInputEvent press;
    press.kind = HostInputKind::GamepadButton;
    // Counted from 1, like the joystick in the key names.
    press.id = 2;
    press.index = 13;
    press.value = 1.0f;
    m_Host->QueueInput(press);
    // The events are handled in the order queued, so joystick 2 is already there when its press
    // arrives in the same frame.
    Frame();
    EXPECT_TRUE(Key("joystick 2 button 13"));

    HostInputEvent unplug;
    unplug.kind = HostInputKind::GamepadDisconnected;
    unplug.id = 1;
    m_Host->QueueInput(unplug);
    unplug.id = 5; // no such controller
    m_Host->QueueInput(unplug);
    Frame();
    ASSERT_EQ(GCController::controllers().size(), 1u);
    // With controller 1 gone the second becomes joystick 1 and takes its held button along;
    // nothing may stay pressed under its old number.
    EXPECT_TRUE(Key("joystick 1 button 13"));
    EXPECT_FALSE(Key("joystick 2 button 13"));
}

// SDL events through the dummy video driver, as the window host reads them.
class SDLTypingTest : public HostInputBridgeTest
{
protected:
    void SetUp() override
    {
        HostInputBridgeTest::SetUp();
        // SDL reads the hint when the video subsystem starts, so it has to be set before that.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_StartTextInput();
        // Starting video can queue events of its own; the tests must see only what they push.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override
    {
        // Balances the SDL_InitSubSystem of SetUp, since SDL counts the users of a subsystem.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        HostInputBridgeTest::TearDown();
    }

    static void PushText(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the array holds; the event starts zeroed, so even a
        // cut text ends in a null byte.
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on an error. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    static void PushKey(SDL_Keycode key)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // What the window host does with the events since the last frame, then
    // a frame.
    void PumpAndFrame()
    {
        // Drains SDL's queue completely before anything goes to the host, so all events pushed
        // since the last call land in one frame, in order.
        SDL_Event event;
        std::vector<HostInputEvent> out;
        while (SDL_PollEvent(&event))
            m_Translator.Translate(event, 375, 667, 1.0, out);
        for (const HostInputEvent& e : out)
            m_Host->QueueInput(e);
        Frame();
    }

    // Remembers between events whether the left button is down, which decides what a motion
    // becomes, so one translator must see a test's whole sequence.
    SDLInputTranslator m_Translator;
};

TEST_F(SDLTypingTest, TypingGoesToTheOnScreenKeyboardWhileItIsUp)
{
    const struct
    {
        const char* name;
        bool multiline;
        const char* expected;
        bool done;
    } cases[] = {
        // Backspace takes the whole last character (two UTF-8 bytes here);
        // Return ends a one-line edit and starts a new line in a multi-line one.
        {"one line", false, "abc", true},
        {"multi-line", true, "abc\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyboardShow(0, true, c.multiline, false, false, "ab", "");
        // The two hex bytes are one character in UTF-8. Starting from "ab", the text grows by "c"
        // and that character; the backspace must remove both bytes to leave "abc".
        PushText("c\xC3\xA9");
        PushKey(SDLK_BACKSPACE);
        PumpAndFrame();
        EXPECT_STREQ(KeyboardGetText(), "abc");
        PushKey(SDLK_RETURN);
        PumpAndFrame();
        EXPECT_STREQ(KeyboardGetText(), c.expected);
        EXPECT_EQ(KeyboardIsDone(), c.done);
        KeyboardHide();
    }

    // Hidden: typing goes nowhere.
    PushText("lost");
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_RETURN);
    PumpAndFrame();
    // Still the text of the last case: hiding the keyboard keeps it, and the hidden keyboard took
    // none of the new events.
    EXPECT_STREQ(KeyboardGetText(), "abc\n");
    EXPECT_FALSE(KeyboardIsActive());

    // Backspace on an empty text leaves it empty; other keys type nothing.
    KeyboardShow(0, true, false, false, false, nullptr, "");
    PushKey(SDLK_BACKSPACE);
    // Letters arrive as text events; if the key event typed as well, each letter would appear
    // twice.
    PushKey(SDLK_a);
    PumpAndFrame();
    EXPECT_STREQ(KeyboardGetText(), "");
    EXPECT_TRUE(KeyboardIsActive());
}

TEST_F(SDLTypingTest, TheLeftMouseButtonIsFingerZeroInPoints)
{
    std::vector<HostInputEvent> out;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION; // not pressed: no touch, the mouse alone moves
    event.motion.x = 5;
    event.motion.y = 9;
    // The scale of 2.0 divides window positions into points: 5 becomes 2.5 and 9 becomes 4.5.
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, HostInputKind::MouseMove);
    EXPECT_EQ(out[0].x, 2.5);
    EXPECT_EQ(out[0].y, 4.5);
    out.clear();
    event.motion.which = SDL_TOUCH_MOUSEID; // a touch screen's copy: nothing
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    // SDL_Event is a union, so it is zeroed before another event type is filled in; otherwise
    // motion fields would be read as button fields.
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_X1; // a side button: nothing
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = SDL_TOUCH_MOUSEID; // a touch screen's copy
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    ASSERT_TRUE(out.empty());

    // The event just refused, now from a real mouse, is accepted as a press at 100 / 2 = 50 and 40
    // / 2 = 20.
    event.button.which = 0;
    event.button.x = 100;
    event.button.y = 40;
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event = SDL_Event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 120;
    event.motion.y = 60;
    // The same kind of motion as at the start, but with the button down it moves finger 0 instead
    // of the mouse.
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 120;
    event.button.y = 60;
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, HostInputKind::PointerDown);
    EXPECT_EQ(out[0].id, 0);
    EXPECT_EQ(out[0].x, 50.0);
    EXPECT_EQ(out[0].y, 20.0);
    EXPECT_EQ(out[1].kind, HostInputKind::PointerMove);
    EXPECT_EQ(out[2].kind, HostInputKind::PointerUp);
    EXPECT_EQ(out[2].x, 60.0);
}

TEST_F(SDLTypingTest, TheRightAndMiddleButtonsAndTheWheelAreTheMouseOwn)
{
    std::vector<HostInputEvent> out;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 100;
    event.button.y = 40;
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    // Press and release share the button fields, so the position carries over. The middle button's
    // release is reported although its press was never sent.
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_MIDDLE;
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event.button.which = SDL_TOUCH_MOUSEID; // a touch screen's copy
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = 2;
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    event.wheel.y = 0; // no turn: nothing
    m_Translator.Translate(event, 750, 1334, 2.0, out);
    // The right press, the middle release and two wheel turns; the touch copy and the zero turn
    // add nothing.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, HostInputKind::MouseButton);
    // The engine's numbering, 1 for right and 2 for middle, which is not SDL's; value tells a
    // press (1) from a release (0).
    EXPECT_EQ(out[0].index, 1);
    EXPECT_EQ(out[0].value, 1.0f);
    EXPECT_EQ(out[0].x, 50.0);
    EXPECT_EQ(out[0].y, 20.0);
    EXPECT_EQ(out[1].kind, HostInputKind::MouseButton);
    EXPECT_EQ(out[1].index, 2);
    EXPECT_EQ(out[1].value, 0.0f);
    EXPECT_EQ(out[2].kind, HostInputKind::MouseWheel);
    EXPECT_EQ(out[2].y, 2.0);
    // A flipped wheel reports its steps with the opposite sign, so 2 is turned back to -2. Unlike
    // positions, steps are not divided by the scale.
    EXPECT_EQ(out[3].y, -2.0);
}
} // namespace
