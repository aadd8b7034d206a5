// Replay files of host input: what a good file yields, and each kind of bad
// line refused with its line number and nothing kept.
#include "Platform/Host/HostInput.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Drops the parser's true or false result, so callers judge by the two outputs together: an empty
// error with events is a good file, a message with no events is a refusal. It passes no key
// lookup, so a test that needs hardware keys has to call ParseInputReplay itself.
std::vector<ReplayEvent> Parse(const std::string& text, std::string& error)
{
    std::vector<ReplayEvent> events;
    error.clear();
    ParseInputReplay(text.data(), text.size(), events, error);
    return events;
}

TEST(InputReplayTest, AGoodReplayYieldsItsEventsInOrder)
{
    // Ten lines that mix what the format tolerates: a comment line, a blank line, a carriage
    // return before the newline, a trailing comment, a tab as separator, an exponent and a last
    // line without a newline. Fingers and buttons go down before they come up, because the parser
    // tracks what is held.
    const std::string text = "# a tap and a drag\n"
                             "\n"
                             "1 down 0 10 20\r\n"
                             "1 up 0 10.5 20   # same frame\n"
                             "3\tdown 4 -5 1e2\n"
                             "4 move 4 6 7\n"
                             "5 cancel 4 6 7\n"
                             "6 button 2 14 down\n"
                             "6 axis 11 3 -0.5\n"
                             "7 button 2 14 up";
    std::string error;
    const std::vector<ReplayEvent> events = Parse(text, error);
    ASSERT_EQ(error, "");
    // Ten lines less the comment and the blank one give eight events. The check stops the test on
    // a mismatch, since the lines below index up to events[7].
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_EQ(events[0].event.kind, HostInputKind::PointerDown);
    // Exact comparison of floating-point numbers works here because the chosen values, such as
    // 10.5, 100 and -0.5, have exact binary forms.
    EXPECT_EQ(events[0].event.x, 10.0);
    EXPECT_EQ(events[0].event.y, 20.0);
    EXPECT_EQ(events[1].event.kind, HostInputKind::PointerUp);
    EXPECT_EQ(events[1].event.x, 10.5);
    EXPECT_EQ(events[2].frame, 3);
    // For a pointer, id is the finger; for a gamepad, id is the joystick and index the button or
    // axis.
    EXPECT_EQ(events[2].event.id, 4);
    // Written as 1e2 in the file, so exponents are read as part of a number.
    EXPECT_EQ(events[2].event.y, 100.0);
    EXPECT_EQ(events[3].event.kind, HostInputKind::PointerMove);
    EXPECT_EQ(events[4].event.kind, HostInputKind::PointerCancel);
    EXPECT_EQ(events[5].event.kind, HostInputKind::GamepadButton);
    EXPECT_EQ(events[5].event.id, 2);
    EXPECT_EQ(events[5].event.index, 14);
    // A button reports 1 when pressed and 0 when released, while an axis reports its position in
    // the same field.
    EXPECT_EQ(events[5].event.value, 1.0f);
    EXPECT_EQ(events[6].event.kind, HostInputKind::GamepadAxis);
    EXPECT_EQ(events[6].event.value, -0.5f);
    EXPECT_EQ(events[7].event.value, 0.0f);

    // An empty file is a good replay with nothing in it. The empty error is what tells it from a
    // refusal, which also yields no events.
    EXPECT_TRUE(Parse("", error).empty());
    EXPECT_EQ(error, "");
}

// The rows compare whole messages, so rewording one in the parser means changing it here too.
// Numeric limits are tried just past their ends, for example frame 1000000001 and finger 128, and
// a frame with too many digits for a 64-bit integer gets the same message as one slightly too
// large.
TEST(InputReplayTest, BadLinesAreRefusedWithTheirNumber)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"x down 0 1 1", "line 1: the frame must be a whole number from 1 to 1000000000"},
        {"0 down 0 1 1", "line 1: the frame must be a whole number from 1 to 1000000000"},
        {"1000000001 down 0 1 1", "line 1: the frame must be a whole number from 1 to 1000000000"},
        {"99999999999999999999 down 0 1 1", "line 1: the frame must be a whole number from 1 to 1000000000"},
        {"5", "line 1: an event needs an action after the frame"},
        {"1 tap 0 1 1", "line 1: unknown action 'tap'"},
        {"1 down 0 1", "line 1: 'down' needs a finger, x and y"},
        {"1 down 0 1 1 1", "line 1: 'down' needs a finger, x and y"},
        {"1 down 128 1 1", "line 1: the finger must be a whole number from 0 to 127"},
        {"1 down -1 1 1", "line 1: the finger must be a whole number from 0 to 127"},
        {"1 down 0 nan 1", "line 1: x and y must be numbers of points"},
        {"1 down 0 inf 1", "line 1: x and y must be numbers of points"},
        {"1 down 0 1e300 1", "line 1: x and y must be numbers of points"},
        {"1 down 0 0x10 1", "line 1: x and y must be numbers of points"},
        {"1 down 0 1 1\n1 down 0 2 2", "line 2: finger 0 is already down"},
        {"1 move 0 1 1", "line 1: finger 0 is not down"},
        {"1 down 0 1 1\n2 up 0 1 1\n3 up 0 1 1", "line 3: finger 0 is not down"},
        {"2 down 0 1 1\n1 up 0 1 1", "line 2: frame 1 comes after frame 2"},
        {"1 button 0 1 down", "line 1: the joystick must be a whole number from 1 to 11"},
        {"1 button 12 1 down", "line 1: the joystick must be a whole number from 1 to 11"},
        // Only the buttons and axes a gamepad has.
        {"1 button 1 16 down", "line 1: a gamepad has buttons 0 (pause) and 4 to 15"},
        {"1 button 1 1 down", "line 1: a gamepad has buttons 0 (pause) and 4 to 15"},
        {"1 button 1 3 down", "line 1: a gamepad has buttons 0 (pause) and 4 to 15"},
        {"1 button 1 -1 down", "line 1: a gamepad has buttons 0 (pause) and 4 to 15"},
        {"1 button 1 14 pressed", "line 1: a button is 'down' or 'up'"},
        {"1 axis 1 1 1.5", "line 1: an axis value is a number from -1 to 1"},
        {"1 axis 1 -1 0", "line 1: a gamepad has axes 0 to 3"},
        {"1 axis 1 4 0", "line 1: a gamepad has axes 0 to 3"},
        {"1 axis 1 1", "line 1: 'axis' needs a joystick, an index and a value"},
        {"# ok\n1 down 0 1 1\x01", "line 2: control characters are not allowed"},
    };
    // Several rows start with good lines, such as a first "down" followed by a second one for the
    // same finger. Their events must vanish as well, so a bad line refuses the whole file and not
    // just itself.
    for (const auto& c : cases)
    {
        std::string error;
        const std::vector<ReplayEvent> events = Parse(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
    // A zero byte inside a line is refused too.
    std::string error;
    // The length is given because a string built from the bare literal would end at the zero byte.
    // The zero is at offset 10, so 12 bytes carry it and the blank after it into the parser.
    EXPECT_TRUE(Parse(std::string("1 down 0 1\0 1", 12), error).empty());
    EXPECT_EQ(error, "line 1: control characters are not allowed");
}

TEST(InputReplayTest, TypingLinesYieldTextAndKeys)
{
    // The second text line has extra blanks before its quote, escaped quotes, an escaped
    // backslash, a two-byte UTF-8 character and a '#' both inside and after the quotes. Only the
    // '#' after the closing quote starts a comment.
    const std::string text = "1 down 0 5 5\n"
                             "2 text \"12\"\n"
                             "2 text   \"a \\\"b\\\" # c \\\\ caf\xC3\xA9\"  # typed\n"
                             "3 key backspace\n"
                             "3\tkey\treturn\n";
    std::string error;
    const std::vector<ReplayEvent> events = Parse(text, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].event.kind, HostInputKind::Text);
    EXPECT_EQ(events[1].event.text, "12");
    // The backslashes that escape a quote or another backslash are gone from the event, and the
    // UTF-8 bytes arrive unchanged.
    EXPECT_EQ(events[2].event.text, "a \"b\" # c \\ caf\xC3\xA9") << "a '#' inside the quotes is text";
    EXPECT_EQ(events[3].event.kind, HostInputKind::Key);
    // No key lookup is passed here, so "backspace" and "return" give one on-screen keyboard event
    // per line.
    EXPECT_EQ(events[3].event.index, kHostKeyBackspace);
    EXPECT_EQ(events[4].frame, 3);
    EXPECT_EQ(events[4].event.index, kHostKeyReturn);

    // The longest line typing allows, and one byte more.
    const std::string body(1024 - std::string("1 text \"\"").size(), 'x');
    EXPECT_EQ(Parse("1 text \"" + body + "\"", error).size(), 1u);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Parse("1 text \"" + body + "x\"", error).empty());
    EXPECT_EQ(error, "line 1: a text line is at most 1024 bytes");
}

// The host has no key table: the player resolves names and codes.
int TestKeys(const std::string& nameOrCode)
{
    if (nameOrCode == "escape" || nameOrCode == "27")
        return 27;
    if (nameOrCode == "y")
        return 121;
    if (nameOrCode == "backspace")
        return 8;
    // Zero means that no such key exists, and the parser then refuses the line, as "key 28" shows
    // below.
    return 0;
}

TEST(InputReplayTest, KeyLinesPressReleaseOrTapAKeyByNameOrCode)
{
    // Five lines give six events, because a bare "key backspace" counts both as on-screen typing
    // and as a tap of the hardware key. With "down" after it, the same name yields the hardware
    // event alone. Releasing "y" without a press before it is accepted, unlike lifting a finger
    // that is not down.
    const std::string text = "1 key escape\n"
                             "2 key 27 down\n"
                             "3 key y up\n"
                             "4 key backspace\n"
                             "5 key backspace down\n";
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputReplay(text.data(), text.size(), events, error, &TestKeys)) << error;
    // The value tells the three hardware actions apart: 2 is a tap, 1 a press and 0 a release.
    const struct
    {
        long frame;
        HostInputKind kind;
        int index;
        float value;
    } expected[] = {
        {1, HostInputKind::HardwareKey, 27, 2.0f},
        {2, HostInputKind::HardwareKey, 27, 1.0f},
        {3, HostInputKind::HardwareKey, 121, 0.0f},
        // Typed on the on-screen keyboard, and a tap of the keyboard's key.
        {4, HostInputKind::Key, kHostKeyBackspace, 0.0f},
        {4, HostInputKind::HardwareKey, 8, 2.0f},
        {5, HostInputKind::HardwareKey, 8, 1.0f},
    };
    // Must come before the loop, which runs to the size of events but also indexes expected.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(events[i].event.kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].event.index, expected[i].index) << i;
        // The value of an on-screen key is left unchecked, so the 0.0f in its row is only a
        // filler.
        if (expected[i].kind == HostInputKind::HardwareKey)
        {
            EXPECT_EQ(events[i].event.value, expected[i].value) << i;
        }
    }

    // Unknown names and codes are refused; without a key table only the
    // on-screen keyboard's two keys are known.
    EXPECT_FALSE(ParseInputReplay("1 key 28", 8, events, error, &TestKeys));
    EXPECT_EQ(error, "line 1: no key is named '28'");
    EXPECT_FALSE(ParseInputReplay("1 key escape", 12, events, error));
    EXPECT_EQ(error, "line 1: no key is named 'escape'");
    EXPECT_TRUE(events.empty());
    // "return" is accepted without a lookup, where "escape" was refused just before.
    ASSERT_TRUE(ParseInputReplay("1 key return", 12, events, error));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.kind, HostInputKind::Key);
}

TEST(InputReplayTest, BadTypingLinesAreRefusedWithTheirNumber)
{
    // The UTF-8 rows cover a lead byte without its follower, an overlong form (C0 AF), a surrogate
    // (ED A0 80 would be U+D800) and a value past the last code point (F4 90 80 80 would be
    // U+110000). In the row ending in an escaped quote, the backslash uses up the last quote, so
    // the text stays open.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 text", "line 1: 'text' needs a quoted text"},
        {"1 text 12", "line 1: 'text' needs a quoted text"},
        {"1 text \"12", "line 1: the text has no closing quote"},
        {"1 text \"12\\\"", "line 1: the text has no closing quote"},
        {"1 text \"1\\n2\"", "line 1: only \\\" and \\\\ may follow a backslash in a text"},
        {"1 text \"12\" 3", "line 1: nothing may follow the text's closing quote"},
        {"1 text \"\"", "line 1: a text line types at least one character"},
        {"1 text \"\xC3\"", "line 1: the text is not UTF-8"},
        {"1 text \"\xC0\xAF\"", "line 1: the text is not UTF-8"},
        {"1 text \"\xED\xA0\x80\"", "line 1: the text is not UTF-8"},
        {"1 text \"\xF4\x90\x80\x80\"", "line 1: the text is not UTF-8"},
        {"1 down 0 1 1\n2 key", "line 2: 'key' needs a key name or code, then 'down', 'up' or nothing"},
        {"1 key enter", "line 1: no key is named 'enter'"},
        {"1 key return now", "line 1: a key is 'down' or 'up'"},
        {"1 key return down up", "line 1: 'key' needs a key name or code, then 'down', 'up' or nothing"},
        {"2 key return\n1 text \"a\"", "line 2: frame 1 comes after frame 2"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        const std::vector<ReplayEvent> events = Parse(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
}

TEST(InputReplayTest, FilesThatCannotBeReadAreRefused)
{
    std::vector<ReplayEvent> events;
    std::string error;
    // A file that cannot be opened has no line to blame, so the message carries the path alone.
    EXPECT_FALSE(LoadInputReplay("/nonexistent/replay.txt", events, error));
    EXPECT_EQ(error, "cannot open the replay file /nonexistent/replay.txt");

    std::string path = TestTemporaryPath("velmo-replay-XXXXXX");
    // mkstemp replaces the X characters in place, so path must be writable, and from here on it
    // holds the real name of the file.
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    const std::string text = "1 down 0 1 1\n2 jump\n";
    // A short write would leave different text on disk and make the line number below meaningless,
    // so the test stops here in that case.
    ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
    close(fd);
    EXPECT_FALSE(LoadInputReplay(path, events, error));
    // Loading puts the path and a comma before the parser's own message. The first line is good,
    // so the number must be 2.
    EXPECT_EQ(error, std::string(path) + ", line 2: unknown action 'jump'");
    // mkstemp leaves deletion to the caller. The two checks above are EXPECTs, so this runs even
    // when they fail.
    unlink(path.c_str());
}
} // namespace

namespace
{
TEST(InputReplayTest, MouseAndWheelLinesYieldButtonsAtPointsAndWheelSteps)
{
    // Buttons 0 and 1 are held at the same time, and button 0 comes up at another point than it
    // went down, so each is tracked by number and not by place. Coordinates may be negative or
    // fractional.
    const std::string text = "1 mouse 0 down 312 334\n"
                             "1 mouse 1 down 10.5 -2\n"
                             "2 mouse 0 up 400 300   # dragged\n"
                             "2 wheel 0 -3\n"
                             "3 mouse 1 up 10.5 -2\n"
                             "3 mouse 2 down 0 0\n"
                             "4 wheel 1.5 2\n"
                             "5 mouse move 20 -7.5\n"; // no button held
    std::string error;
    const std::vector<ReplayEvent> events = Parse(text, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(events.size(), 8u);
    // For a wheel row, x and y are the steps dx and dy, not a point.
    const struct
    {
        long frame;
        HostInputKind kind;
        int button;
        float value;
        double x, y;
    } expected[] = {
        {1, HostInputKind::MouseButton, 0, 1.0f, 312, 334},
        {1, HostInputKind::MouseButton, 1, 1.0f, 10.5, -2},
        {2, HostInputKind::MouseButton, 0, 0.0f, 400, 300},
        {2, HostInputKind::MouseWheel, 0, 0.0f, 0, -3},
        {3, HostInputKind::MouseButton, 1, 0.0f, 10.5, -2},
        {3, HostInputKind::MouseButton, 2, 1.0f, 0, 0},
        {4, HostInputKind::MouseWheel, 0, 0.0f, 1.5, 2},
        {5, HostInputKind::MouseMove, 0, 0.0f, 20, -7.5},
    };
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(events[i].event.kind, expected[i].kind) << i;
        // Wheel and move events have no button, and their index and value are expected to be 0.
        EXPECT_EQ(events[i].event.index, expected[i].button) << i;
        EXPECT_EQ(events[i].event.value, expected[i].value) << i;
        EXPECT_EQ(events[i].event.x, expected[i].x) << i;
        EXPECT_EQ(events[i].event.y, expected[i].y) << i;
    }
}

TEST(InputReplayTest, BadMouseAndWheelLinesAreRefusedWithTheirNumber)
{
    // "mouse" has two shapes: "move" takes just x and y, while a button number takes 'down' or
    // 'up' before them. Held buttons follow the same rule as fingers: no second press and no
    // release without a press. Wheel steps have a range of their own, with 10001 just outside it.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 mouse 3 down 1 1", "line 1: a mouse button is 0, 1 or 2"},
        {"1 mouse -1 down 1 1", "line 1: a mouse button is 0, 1 or 2"},
        {"1 mouse left down 1 1", "line 1: a mouse button is 0, 1 or 2"},
        {"1 mouse 0 click 1 1", "line 1: a mouse button is 'down' or 'up'"},
        {"1 mouse 0 down 1", "line 1: 'mouse' needs a button, 'down' or 'up', x and y"},
        {"1 mouse 0 down 1 1 1", "line 1: 'mouse' needs a button, 'down' or 'up', x and y"},
        {"1 mouse 0 down nan 1", "line 1: x and y must be numbers of points"},
        {"1 mouse 0 down 1 1e300", "line 1: x and y must be numbers of points"},
        {"1 mouse 0 down 1 1\n2 mouse 0 down 1 1", "line 2: mouse button 0 is already down"},
        {"1 mouse 2 up 1 1", "line 1: mouse button 2 is not down"},
        {"1 mouse move nan 1", "line 1: x and y must be numbers of points"},
        {"1 mouse move 1 1e300", "line 1: x and y must be numbers of points"},
        {"1 wheel 1", "line 1: 'wheel' needs dx and dy"},
        {"1 wheel 1 2 3", "line 1: 'wheel' needs dx and dy"},
        {"1 wheel 1 inf", "line 1: dx and dy must be numbers of wheel steps from -10000 to 10000"},
        {"1 wheel 10001 0", "line 1: dx and dy must be numbers of wheel steps from -10000 to 10000"},
    };
    // The row that presses button 0 twice has a good first line, and its event must be dropped
    // too.
    for (const auto& c : cases)
    {
        std::string error;
        const std::vector<ReplayEvent> events = Parse(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
}
} // namespace
