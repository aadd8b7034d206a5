// The input manager: key sets per frame, axes smoothing keys, mouse and
// sticks, name queries over axes that share a name, the default axes, key
// names both ways and the stored form of the axes.
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace
{
// The key name tables must exist before a test turns names into codes with StringToKey. Each test
// gets its own manager, so keys and axes do not leak between tests.
class InputManagerTest : public testing::Test
{
protected:
    void SetUp() override { BuildKeyNameTables(); }
    InputManager m_Input;
};

TEST(KeyNamesTest, NamesAndCodesMapBothWays)
{
    BuildKeyNameTables();
    // Numbered joysticks have 20 buttons each, starting at 350: joystick N button B is 350 + (N -
    // 1) * 20 + B, so joystick 11 button 19 is 350 + 200 + 19 = 569. The buttons without a
    // joystick number start at 330.
    const struct
    {
        const char* name;
        int code;
    } cases[] = {
        {"backspace", 8},
        {"return", 13},
        {"space", 32},
        {"!", 33},
        {"0", 48},
        {"@", 64},
        {"[", 91},
        {"`", 96},
        {"a", 97},
        {"z", 122},
        {"delete", 127},
        {"world 0", 160},
        {"world 95", 255},
        {"[0]", 256},
        {"[+]", 270},
        {"enter", 271},
        {"equals", 272},
        {"up", 273},
        {"left", 276},
        {"page down", 281},
        {"f1", 282},
        {"f15", 296},
        {"numlock", 300},
        {"left ctrl", 306},
        {"right cmd", 309},
        {"right super", 312},
        {"undo", 322},
        {"mouse 0", 323},
        {"mouse 6", 329},
        {"joystick button 0", 330},
        {"joystick button 19", 349},
        {"joystick 1 button 0", 350},
        {"joystick 11 button 19", 569},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(StringToKey(c.name), c.code) << c.name;
        EXPECT_EQ(KeyToString(c.code), c.name) << c.code;
    }
    // Exact, case-sensitive names; unknown ones are key 0.
    for (const char* unknown : {"Space", "SPACE", " space", "", "joystick 12 button 0", "mouse 7", "%"})
        EXPECT_EQ(StringToKey(unknown), 0) << unknown;
    // Codes without a name, and codes outside the table.
    for (int code : {0, 7, 10, 37, 65, 90, 123, 128, 159, 297, 299, -1, 570, 100000})
        EXPECT_EQ(KeyToString(code), "") << code;
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; code++)
    {
        const std::string& name = KeyToString(code);
        if (name.empty())
            continue;
        named++;
        // Going back from the name must give the same code, which fails as soon as two codes share
        // one name.
        EXPECT_EQ(StringToKey(name), code) << name;
        for (char c : name)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    }
    // The total catches a name that was lost or added outside the sample cases above.
    EXPECT_EQ(named, 478);
}

TEST_F(InputManagerTest, KeysAreHeldAndChangeOnlyInTheFrameOfTheChange)
{
    m_Input.SetKeyState(32, true);
    EXPECT_TRUE(m_Input.GetKey(32));
    EXPECT_TRUE(m_Input.GetKeyDown(32));
    m_Input.SetKeyState(32, true); // a repeat changes nothing
    // Ending the frame clears the down and up marks but leaves the held state, so the repeat above
    // must not produce a second press.
    m_Input.EndFrame();
    EXPECT_TRUE(m_Input.GetKey(32));
    EXPECT_FALSE(m_Input.GetKeyDown(32));
    // The press came in an earlier frame, so the key stops being held at once, unlike the tap
    // within one frame below.
    m_Input.SetKeyState(32, false);
    EXPECT_FALSE(m_Input.GetKey(32));
    EXPECT_TRUE(m_Input.GetKeyUp(32));
    m_Input.EndFrame();
    EXPECT_FALSE(m_Input.GetKeyUp(32));

    // Down and up within one frame: all three true in that frame only.
    m_Input.SetKeyState(569, true);
    // GetKey stays true until the frame ends even though the key is already up; otherwise code
    // that polls once per frame would miss a quick tap.
    m_Input.SetKeyState(569, false);
    EXPECT_TRUE(m_Input.GetKey(569));
    EXPECT_TRUE(m_Input.GetKeyDown(569));
    EXPECT_TRUE(m_Input.GetKeyUp(569));
    m_Input.EndFrame();
    EXPECT_FALSE(m_Input.GetKey(569) || m_Input.GetKeyDown(569) || m_Input.GetKeyUp(569));

    // Codes outside the key sets, and "no key", are never set or reported.
    for (int code : {0, -1, 570, 1 << 20})
    {
        m_Input.SetKeyState(code, true);
        EXPECT_FALSE(m_Input.GetKey(code) || m_Input.GetKeyDown(code)) << code;
    }
}

// One simulated frame: which of the two keys are held, and the smoothed and raw values expected
// after the update.
struct KeyAxisFrame
{
    bool positive, negative;
    float value, raw;
};

// Runs frames of a key axis with dt 0.02 and checks value and raw value.
void RunKeyAxis(InputAxis axis, float start, const std::vector<KeyAxisFrame>& frames, const char* what)
{
    // The manager is new for each run and the axis is passed by value, so callers can reuse one
    // axis without carrying over keys or a level.
    InputManager input;
    axis.positiveButton = StringToKey("right");
    axis.negativeButton = StringToKey("left");
    axis.value = start;
    for (size_t i = 0; i < frames.size(); i++)
    {
        // 275 and 276 are the codes of the "right" and "left" names assigned above. Both are set
        // before Update, which reads them, and the frame is ended only after the checks.
        input.SetKeyState(275, frames[i].positive);
        input.SetKeyState(276, frames[i].negative);
        axis.Update(0.02f, input);
        EXPECT_NEAR(axis.value, frames[i].value, 1e-5f) << what << " frame " << i;
        EXPECT_EQ(axis.rawValue, frames[i].raw) << what << " frame " << i;
        input.EndFrame();
    }
}

TEST_F(InputManagerTest, KeyAxesFollowSensitivityGravityAndSnap)
{
    InputAxis keyAxis("Horizontal");
    // With dt 0.02 a rate of 3 moves the value by 0.06 per frame, both towards the held key and
    // back to rest.
    keyAxis.sensitivity = 3;
    keyAxis.gravity = 3;
    keyAxis.snap = true;
    std::vector<KeyAxisFrame> hold;
    // After 16 frames the value is 0.96; the 17th step would give 1.02 and is clamped to 1, where
    // the 18th stays.
    for (int i = 1; i <= 18; i++)
        hold.push_back({true, false, std::min(0.06f * i, 1.0f), 1});
    // The release mirrors this: 0.04 after 16 frames, then 0 without going below it.
    for (int i = 1; i <= 18; i++)
        hold.push_back({false, false, std::max(1.0f - 0.06f * i, 0.0f), 0});
    RunKeyAxis(keyAxis, 0, hold, "hold then release");

    // With snap, pressing the opposite key spends the first frame on dropping from 0.5 to 0;
    // movement to the other side starts in the second.
    RunKeyAxis(keyAxis, 0.5f, {{false, true, 0, -1}, {false, true, -0.06f, -1}}, "snap across zero");
    InputAxis noSnap = keyAxis;
    noSnap.snap = false;
    // Gravity and sensitivity both pull towards zero here, so each frame takes off 0.06 + 0.06:
    // 0.5, 0.38, 0.26.
    RunKeyAxis(noSnap, 0.5f, {{false, true, 0.38f, -1}, {false, true, 0.26f, -1}}, "no snap: gravity helps");
    // Two held keys cancel to a raw value of 0, yet gravity does not act as it does after a
    // release.
    RunKeyAxis(keyAxis, 0.4f, {{true, true, 0.4f, 0}, {true, true, 0.4f, 0}}, "both held keep the level");
    // Inversion applies to the raw value as well: the positive key reads -1.
    InputAxis inverted = keyAxis;
    inverted.invert = true;
    RunKeyAxis(inverted, 0, {{true, false, -0.06f, -1}, {true, false, -0.12f, -1}}, "inverted");
}

TEST_F(InputManagerTest, JoystickAxesApplyTheDeadZoneAndMergeJoysticks)
{
    InputAxis stick("Stick");
    stick.type = kAxisJoystickAxis;
    stick.dead = 0.19f;
    stick.sensitivity = 1;
    stick.joyNum = 1;
    const struct
    {
        // Beyond the dead zone the rest of the range is stretched to start at 0: (0.595 - 0.19) /
        // (1 - 0.19) = 0.405 / 0.81 = 0.5. Larger inputs are clamped, so 1.2 gives 1 and -3 gives
        // -1, and an input exactly at the dead zone still gives 0.
        float in, out;
    } cases[] = {{0.1f, 0}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.2f, 1}, {-3, -1}, {0.19f, 0}};
    for (const auto& c : cases)
    {
        m_Input.SetJoystickPosition(1, 0, c.in);
        stick.Update(0.02f, m_Input);
        EXPECT_NEAR(stick.value, c.out, 1e-5f) << c.in;
        // The raw value is the unprocessed position, without dead zone or clamp.
        EXPECT_EQ(stick.rawValue, c.in);
    }
    // Row 0 holds the value of largest magnitude over the joysticks.
    m_Input.SetJoystickPosition(1, 3, 0.3f);
    m_Input.SetJoystickPosition(2, 3, -0.7f);
    m_Input.SetJoystickPosition(3, 3, 0.7f); // equal magnitude: the lower joystick stays
    // Row 0 is filled by this update, so it has to run after the positions are set. The sign is
    // kept: the result is -0.7, not 0.7.
    m_Input.Update();
    EXPECT_EQ(m_Input.GetJoystickPosition(0, 3), -0.7f);
    // Outside the table: 0 on reading, nothing on writing.
    m_Input.SetJoystickPosition(12, 0, 1);
    m_Input.SetJoystickPosition(1, 20, 1);
    m_Input.SetJoystickPosition(-1, 0, 1);
    EXPECT_EQ(m_Input.GetJoystickPosition(12, 0), 0.0f);
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 20), 0.0f);
    EXPECT_EQ(m_Input.GetJoystickPosition(1, -1), 0.0f);
}

TEST_F(InputManagerTest, MouseAxesReadTheirValueByNumber)
{
    m_Input.SetMouseDelta(2, 3);
    m_Input.SetScrollDelta(5, 7);
    // The two scroll directions are crossed: axis 2 reads the vertical delta 7 and axis 3 the
    // horizontal 5. A higher number such as 7 falls back to the vertical one.
    const struct
    {
        int axis;
        float raw;
    } cases[] = {{0, 2}, {1, 3}, {2, 7}, {3, 5}, {7, 7}};
    for (const auto& c : cases)
    {
        InputAxis mouse("Mouse");
        mouse.type = kAxisMouseMovement;
        mouse.axis = c.axis;
        mouse.sensitivity = 0.5f;
        mouse.Update(0.02f, m_Input);
        EXPECT_EQ(mouse.rawValue, c.raw) << c.axis;
        // Mouse values are scaled by sensitivity alone, with no time step: axis 0 gives 0.5 * 2 =
        // 1, not 0.02.
        EXPECT_EQ(mouse.value, 0.5f * c.raw) << c.axis;
    }
    // The deltas hold for one frame.
    m_Input.SetMousePosition(10, 20);
    // Ending the frame zeroes the deltas, while the position is a lasting state and stays.
    m_Input.EndFrame();
    EXPECT_EQ(m_Input.GetMouseDeltaX(), 0.0f);
    EXPECT_EQ(m_Input.GetScrollDeltaY(), 0.0f);
    EXPECT_EQ(m_Input.GetMousePositionY(), 20.0f);
}

TEST_F(InputManagerTest, NameQueriesCombineTheAxesOfOneName)
{
    // GetAxes hands out the manager's own list, so assigning to it changes what the name queries
    // see.
    std::vector<InputAxis>& axes = m_Input.GetAxes();
    axes.clear();
    InputAxis key("Move"), stick("Move"), other("Move");
    key.value = 0.3f;
    key.rawValue = 1;
    stick.type = kAxisJoystickAxis;
    stick.value = -0.5f;
    other.type = kAxisJoystickAxis;
    other.value = 0.5f; // same magnitude, later: the earlier wins
    axes = {key, stick, other};
    // The axis furthest from zero wins, not the sum: -0.5 beats 0.3, and the later 0.5 only ties.
    EXPECT_EQ(m_Input.GetAxis("Move"), -0.5f);
    EXPECT_EQ(m_Input.GetAxisRaw("Move"), 1.0f) << "key axes answer their raw value, others their value";
    EXPECT_EQ(m_Input.GetAxis("move"), 0.0f) << "names are case-sensitive";
    EXPECT_EQ(m_Input.GetAxis("Missing"), 0.0f);

    // Button down: only in the frame, negative buttons too, key axes only.
    InputAxis fire("Fire");
    // Only the negative button is bound, so the press below can be found through it alone.
    fire.negativeButton = StringToKey("x");
    InputAxis stickFire("Fire");
    stickFire.type = kAxisJoystickAxis;
    stickFire.positiveButton = StringToKey("y");
    axes = {fire, stickFire};
    m_Input.SetKeyState(StringToKey("x"), true);
    EXPECT_TRUE(m_Input.GetButtonDown("Fire"));
    m_Input.EndFrame();
    EXPECT_FALSE(m_Input.GetButtonDown("Fire"));
    // "y" is bound only on the joystick axis of this name, and the query passes over that axis.
    m_Input.SetKeyState(StringToKey("y"), true);
    EXPECT_FALSE(m_Input.GetButtonDown("Fire"));
    EXPECT_FALSE(m_Input.GetButtonDown("Missing"));
}

TEST_F(InputManagerTest, ANewManagerHasTheEighteenDefaultAxesReadingZero)
{
    const std::vector<InputAxis>& axes = m_Input.GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    std::map<std::string, int> counts;
    for (const InputAxis& axis : axes)
        counts[axis.m_Name]++;
    const std::map<std::string, int> expected = {
        {"Horizontal", 2}, {"Vertical", 2}, {"Fire1", 2},   {"Fire2", 2},   {"Fire3", 2},
        {"Jump", 2},       {"Submit", 2},   {"Mouse X", 1}, {"Mouse Y", 1}, {"Mouse ScrollWheel", 1},
        {"Cancel", 1}};
    EXPECT_EQ(counts, expected);
    // The order of the defaults matters too: two axes can share a name, so these checks pick
    // entries by index. The key half of an axis comes early in the list and the joystick half of
    // "Vertical" at index 10.
    EXPECT_TRUE(axes[10].invert && axes[10].type == kAxisJoystickAxis && axes[10].m_Name == "Vertical");
    // By the key name table, 275 is "right", 97 is "a", 323 is "mouse 0", 271 is "enter" and 331
    // is "joystick button 1".
    EXPECT_EQ(axes[0].positiveButton, 275);
    EXPECT_EQ(axes[0].altNegativeButton, 97);
    EXPECT_EQ(axes[2].altPositiveButton, 323);
    EXPECT_EQ(axes[16].positiveButton, 271);
    EXPECT_EQ(axes[17].altPositiveButton, 331);
    for (const InputAxis& axis : axes)
    {
        EXPECT_EQ(m_Input.GetAxis(axis.m_Name), 0.0f) << axis.m_Name;
        EXPECT_EQ(m_Input.GetAxisRaw(axis.m_Name), 0.0f) << axis.m_Name;
    }
    // "Fire1" holds while the first finger (mouse 0) is down.
    m_Input.SetKeyState(323, true);
    EXPECT_TRUE(m_Input.GetButtonDown("Fire1"));

    // Reset brings the defaults back; ResetInput clears the run-time state.
    m_Input.GetAxes().resize(2);
    m_Input.Reset();
    EXPECT_EQ(m_Input.GetAxes().size(), 18u);
    // This dirties the axis value, a joystick position and the mouse position; key 323 is still
    // held from the check above.
    m_Input.GetAxes()[0].value = 0.5f;
    m_Input.SetJoystickPosition(2, 1, 0.5f);
    m_Input.SetMousePosition(4, 5);
    m_Input.ResetInput();
    EXPECT_EQ(m_Input.GetAxes()[0].value, 0.0f);
    EXPECT_FALSE(m_Input.GetKey(323));
    EXPECT_EQ(m_Input.GetJoystickPosition(2, 1), 0.0f);
    EXPECT_EQ(m_Input.GetMousePositionX(), 4.0f) << "the mouse position stays";
}

TEST_F(InputManagerTest, AxesAreStoredWithTheirButtonsByName)
{
    std::vector<InputAxis>& axes = m_Input.GetAxes();
    axes.clear();
    InputAxis a("Throw");
    a.descriptiveName = "throw it";
    a.positiveButton = StringToKey("joystick 3 button 7");
    // Buttons are written as names, so this code can only be stored as an empty string and is lost
    // on reading.
    a.negativeButton = 37; // a code without a name
    a.altPositiveButton = StringToKey("page up");
    a.gravity = 2.5f;
    a.dead = 0.25f;
    a.sensitivity = 4;
    a.snap = true;
    a.invert = true;
    a.type = kAxisJoystickAxis;
    a.axis = 5;
    a.joyNum = 3;
    a.value = 0.75f; // run-time only
    axes.push_back(a);
    const StreamBytes bytes = WriteObjectToBytes(m_Input);

    // The stream names the buttons.
    StreamBytes expected;
    // An axis count comes first, then seven strings per axis: the name, descriptive texts and the
    // buttons. The positive button is the fifth string and the alternative positive one the
    // seventh.
    AppendInt32(expected, 1);
    AppendString(expected, "Throw");
    AppendString(expected, "throw it");
    AppendString(expected, "");
    AppendString(expected, "");
    AppendString(expected, "joystick 3 button 7");
    AppendString(expected, "");
    AppendString(expected, "page up");
    // Without this check a short stream would make the range below run past its end.
    ASSERT_GE(bytes.size(), expected.size());
    // Only the leading strings are compared byte by byte; the fields after them are covered by
    // reading the object back.
    EXPECT_EQ(StreamBytes(bytes.begin(), bytes.begin() + (long)expected.size()), expected);

    InputManager read;
    // Starting from true proves that the reader itself reported success.
    bool failed = true;
    // The returned size must equal the whole stream, so leftover or missing bytes show up here.
    EXPECT_EQ(ReadObjectFromBytes(read, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    ASSERT_EQ(read.GetAxes().size(), 1u) << "the stored list replaces the defaults";
    const InputAxis& b = read.GetAxes()[0];
    EXPECT_EQ(b.m_Name, "Throw");
    EXPECT_EQ(b.descriptiveName, "throw it");
    // Joystick 3 button 7 is 350 + 2 * 20 + 7 = 397.
    EXPECT_EQ(b.positiveButton, 397);
    EXPECT_EQ(b.negativeButton, 0) << "a nameless code comes back as no key";
    EXPECT_EQ(b.altPositiveButton, 280);
    EXPECT_EQ(b.gravity, 2.5f);
    EXPECT_EQ(b.dead, 0.25f);
    EXPECT_EQ(b.sensitivity, 4.0f);
    EXPECT_TRUE(b.snap && b.invert);
    EXPECT_EQ(b.type, (int)kAxisJoystickAxis);
    EXPECT_EQ(b.axis, 5);
    EXPECT_EQ(b.joyNum, 3);
    // The 0.75 set before writing is run-time state and does not reach the stream.
    EXPECT_EQ(b.value, 0.0f);

    // An unknown stored name is no key.
    StreamBytes unknown;
    AppendInt32(unknown, 1);
    for (const char* text : {"A", "", "", "Joystick 1 Button 0", "", "", ""})
        AppendString(unknown, text);
    // Integer zeros can stand in for the three floats, since 0.0f has all bits clear.
    for (int i = 0; i < 3; i++)
        AppendInt32(unknown, 0);
    AppendInt32(unknown, 0); // snap, invert, padding
    for (int i = 0; i < 3; i++)
        AppendInt32(unknown, 0);
    EXPECT_EQ(ReadObjectFromBytes(read, unknown, &failed), unknown.size());
    // The manager already held one axis from the first read, so a size of 1 shows that reading
    // replaces the list and does not append to it.
    ASSERT_EQ(read.GetAxes().size(), 1u);
    EXPECT_EQ(read.GetAxes()[0].positiveButton, 0);
}
} // namespace
