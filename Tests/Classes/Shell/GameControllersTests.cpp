// Game controllers: the framework found at run time (or not), each profile's
// sticks and buttons as the engine's joystick axes and keys, the pause button
// shown as button 0 for one frame, and the any-joystick keys with several
// controllers.
#include "Classes/Velmo/GameControllers.h"
#include "Platform/GameController/GCController.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/ManagerContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct MappingCase
{
    const char* element;
    std::function<void(GCController*)> set;
    const char* buttons;              // held buttons of joystick 1
    float axis0, axis1, axis2, axis3; // joystick 1's axes
};

class GameControllersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildKeyNameTables();
        SetManagerInSlot(kInputManagerSlot, &m_Input);
        ResetGameControllersForTesting();
        GCController::disconnectAll();
    }

    void TearDown() override
    {
        GCController::disconnectAll();
        ResetGameControllersForTesting();
        GCSetFrameworkPresent(true);
        GCSetClassAnswersControllers(true);
        SetManagerInSlot(kInputManagerSlot, nullptr);
    }

    // One frame: the controllers polled, then the frame's key changes read.
    void Frame()
    {
        m_Input.EndFrame();
        PollGameControllers();
    }

    bool Key(const std::string& name) const { return m_Input.GetKey(StringToKey(name)); }
    bool KeyDown(const std::string& name) const { return m_Input.GetKeyDown(StringToKey(name)); }
    bool KeyUp(const std::string& name) const { return m_Input.GetKeyUp(StringToKey(name)); }

    // The buttons 0..19 of joystick j that are held, e.g. "4 14".
    std::string HeldButtons(int joystick) const
    {
        std::string held;
        for (int b = 0; b < 20; b++)
            if (Key("joystick " + std::to_string(joystick) + " button " + std::to_string(b)))
                held += (held.empty() ? "" : " ") + std::to_string(b);
        return held;
    }

    std::string HeldAnyButtons() const
    {
        std::string held;
        for (int b = 0; b < 20; b++)
            if (Key("joystick button " + std::to_string(b)))
                held += (held.empty() ? "" : " ") + std::to_string(b);
        return held;
    }

    // Each case on a controller of its own, alone at position 0.
    void CheckMapping(bool extended, const std::vector<MappingCase>& cases)
    {
        for (const MappingCase& c : cases)
        {
            SCOPED_TRACE(c.element);
            GCController::disconnectAll();
            c.set(GCController::connect(extended));
            Frame();
            EXPECT_EQ(HeldButtons(1), c.buttons);
            EXPECT_EQ(HeldAnyButtons(), c.buttons) << "every button also drives the any-joystick key";
            EXPECT_EQ(m_Input.GetJoystickPosition(1, 0), c.axis0);
            EXPECT_EQ(m_Input.GetJoystickPosition(1, 1), c.axis1);
            EXPECT_EQ(m_Input.GetJoystickPosition(1, 2), c.axis2);
            EXPECT_EQ(m_Input.GetJoystickPosition(1, 3), c.axis3);
        }
    }

    InputManager m_Input;
};

TEST_F(GameControllersTest, TheExtendedGamepadsSticksAndButtons)
{
    GameControllerInit();
    auto pad = [](GCController* c) { return c->extendedGamepad(); };
    const std::vector<MappingCase> cases = {
        {"nothing", [](GCController*) {}, "", 0, 0, 0, 0},
        // The sticks' y grows upwards, the engine's axes downwards.
        {"left stick up", [&](GCController* c) { pad(c)->leftThumbstick().setValue(0, 1); }, "", 0, -1, 0, 0},
        {"left stick right and down",
         [&](GCController* c) { pad(c)->leftThumbstick().setValue(0.5f, -0.25f); }, "", 0.5f, 0.25f, 0, 0},
        {"right stick", [&](GCController* c) { pad(c)->rightThumbstick().setValue(-1, 0.75f); }, "", 0, 0, -1,
         -0.75f},
        {"d-pad up", [&](GCController* c) { pad(c)->dpad().setValue(0, 1); }, "4", 0, 0, 0, 0},
        {"d-pad right", [&](GCController* c) { pad(c)->dpad().setValue(1, 0); }, "5", 0, 0, 0, 0},
        {"d-pad down and left", [&](GCController* c) { pad(c)->dpad().setValue(-1, -1); }, "6 7", 0, 0, 0, 0},
        {"left shoulder", [&](GCController* c) { pad(c)->leftShoulder().setValue(1); }, "8", 0, 0, 0, 0},
        {"right shoulder", [&](GCController* c) { pad(c)->rightShoulder().setValue(1); }, "9", 0, 0, 0, 0},
        {"left trigger", [&](GCController* c) { pad(c)->leftTrigger().setValue(0.75f); }, "10", 0, 0, 0, 0},
        {"right trigger", [&](GCController* c) { pad(c)->rightTrigger().setValue(1); }, "11", 0, 0, 0, 0},
        {"a trigger pulled less than half way",
         [&](GCController* c) { pad(c)->rightTrigger().setValue(0.25f); }, "", 0, 0, 0, 0},
        {"Y", [&](GCController* c) { pad(c)->buttonY().setValue(1); }, "12", 0, 0, 0, 0},
        {"B", [&](GCController* c) { pad(c)->buttonB().setValue(1); }, "13", 0, 0, 0, 0},
        {"A", [&](GCController* c) { pad(c)->buttonA().setValue(1); }, "14", 0, 0, 0, 0},
        {"X", [&](GCController* c) { pad(c)->buttonX().setValue(1); }, "15", 0, 0, 0, 0},
    };
    CheckMapping(true, cases);
}

TEST_F(GameControllersTest, ThePlainGamepadsDirectionPadIsItsStick)
{
    GameControllerInit();
    const std::vector<MappingCase> cases = {
        {"d-pad up", [](GCController* c) { c->gamepad()->dpad().setValue(0, 1); }, "4", 0, -1, 0, 0},
        {"d-pad right", [](GCController* c) { c->gamepad()->dpad().setValue(1, 0); }, "5", 1, 0, 0, 0},
        {"d-pad down and left", [](GCController* c) { c->gamepad()->dpad().setValue(-1, -1); }, "6 7", -1, 1,
         0, 0},
        {"shoulders",
         [](GCController* c)
         {
             c->gamepad()->leftShoulder().setValue(1);
             c->gamepad()->rightShoulder().setValue(1);
         },
         "8 9", 0, 0, 0, 0},
        {"Y B A X",
         [](GCController* c)
         {
             c->gamepad()->buttonY().setValue(1);
             c->gamepad()->buttonB().setValue(1);
             c->gamepad()->buttonA().setValue(1);
             c->gamepad()->buttonX().setValue(1);
         },
         "12 13 14 15", 0, 0, 0, 0},
    };
    CheckMapping(false, cases);
    EXPECT_EQ(GCController::controllers()[0]->extendedGamepad(), nullptr);
}

TEST_F(GameControllersTest, APausePressShowsAsButtonZeroForExactlyOneFrame)
{
    GameControllerInit();
    GCController* first = GCController::connect(true);
    first->pressPause(); // no handler before the first poll: not seen
    Frame();
    ASSERT_TRUE(first->controllerPausedHandler()) << "the poll installs the paused handler";
    EXPECT_EQ(HeldButtons(1), "");

    first->pressPause();
    Frame();
    EXPECT_TRUE(KeyDown("joystick 1 button 0"));
    EXPECT_TRUE(KeyDown("joystick button 0"));
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0"));
    EXPECT_TRUE(KeyUp("joystick 1 button 0"));
    EXPECT_FALSE(Key("joystick button 0"));
    Frame();
    EXPECT_FALSE(KeyUp("joystick 1 button 0"));

    // Two presses within one frame toggle the flag back.
    first->pressPause();
    first->pressPause();
    Frame();
    EXPECT_FALSE(Key("joystick 1 button 0"));

    // Only positions 0..3 have a pause flag.
    for (int i = 0; i < 4; i++)
        GCController::connect(true);
    Frame();
    GCController::controllers()[3]->pressPause();
    GCController::controllers()[4]->pressPause();
    Frame();
    EXPECT_TRUE(Key("joystick 4 button 0"));
    EXPECT_FALSE(Key("joystick 5 button 0"));
}

TEST_F(GameControllersTest, APausedHandlerAlreadyInstalledIsKept)
{
    GameControllerInit();
    GCController* controller = GCController::connect(true);
    int calls = 0;
    controller->setControllerPausedHandler([&](GCController*) { calls++; });
    Frame();
    controller->pressPause();
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Key("joystick 1 button 0"));
}

TEST_F(GameControllersTest, TheAnyJoystickKeyIsHeldWhileAnyControllerHoldsItsButton)
{
    GameControllerInit();
    GCController* first = GCController::connect(true);
    GCController* second = GCController::connect(false);
    first->extendedGamepad()->buttonA().setValue(1);
    first->extendedGamepad()->leftTrigger().setValue(1);
    second->gamepad()->buttonB().setValue(1);
    Frame();
    EXPECT_EQ(HeldButtons(1), "10 14");
    EXPECT_EQ(HeldButtons(2), "13");
    EXPECT_EQ(HeldAnyButtons(), "10 13 14") << "the second controller does not release the first one's press";
    EXPECT_FALSE(KeyUp("joystick button 14"));

    // The first one unplugged: the second (plain: no triggers) becomes
    // joystick 1, and joystick 2 lets go.
    second->gamepad()->dpad().setValue(1, 0);
    first->extendedGamepad()->rightThumbstick().setValue(0, 1);
    Frame();
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 3), -1.0f);
    GCController::disconnect(first);
    Frame();
    EXPECT_EQ(HeldButtons(1), "5 13");
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 0), 1.0f);
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 3), 0.0f);
    EXPECT_EQ(HeldButtons(2), "");
    EXPECT_EQ(m_Input.GetJoystickPosition(2, 0), 0.0f);
    EXPECT_EQ(HeldAnyButtons(), "5 13");
    EXPECT_TRUE(KeyUp("joystick button 14"));

    // The last one unplugged: nothing stays held.
    GCController::disconnect(second);
    Frame();
    EXPECT_EQ(HeldButtons(1), "");
    EXPECT_EQ(HeldAnyButtons(), "");
    EXPECT_EQ(m_Input.GetJoystickPosition(1, 0), 0.0f);
}

TEST_F(GameControllersTest, ReportJoystickButtonSetsBothKeys)
{
    ReportJoystickButton(3, 7, true);
    EXPECT_TRUE(Key("joystick 3 button 7"));
    EXPECT_TRUE(Key("joystick button 7"));
    ReportJoystickButton(3, 7, false);
    Frame();
    EXPECT_FALSE(Key("joystick 3 button 7") || Key("joystick button 7"));
}

TEST_F(GameControllersTest, WithoutTheFrameworkOrItsControllersThereIsNoGamepadInput)
{
    const struct
    {
        const char* device;
        bool present, answers;
    } cases[] = {{"no framework", false, true}, {"a class without controllers", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        ResetGameControllersForTesting();
        GCController::disconnectAll();
        GCSetFrameworkPresent(c.present);
        GCSetClassAnswersControllers(c.answers);
        GameControllerInit();
        GCSetFrameworkPresent(true);
        GCSetClassAnswersControllers(true);
        GameControllerInit(); // the lookup is done once
        GCController* controller = GCController::connect(true);
        controller->extendedGamepad()->buttonA().setValue(1);
        controller->extendedGamepad()->leftThumbstick().setValue(1, 1);
        Frame();
        controller->pressPause();
        Frame();
        EXPECT_EQ(HeldButtons(1), "");
        EXPECT_EQ(HeldAnyButtons(), "");
        EXPECT_EQ(m_Input.GetJoystickPosition(1, 0), 0.0f);
        EXPECT_FALSE(controller->controllerPausedHandler());
    }
}

TEST(GameControllerElementTest, ValuesStayInRangeAndDirectionsFollowTheAxes)
{
    GCControllerButtonInput button;
    const float buttonCases[][3] = {{-1, 0, 0}, {0.49f, 0.49f, 0}, {0.5f, 0.5f, 1}, {2, 1, 1}, {NAN, 0, 0}};
    for (const auto& c : buttonCases)
    {
        button.setValue(c[0]);
        EXPECT_EQ(button.value(), c[1]) << c[0];
        EXPECT_EQ(button.isPressed(), c[2] != 0) << c[0];
    }
    GCControllerDirectionPad pad;
    pad.setValue(-3, 0.75f);
    EXPECT_EQ(pad.xAxis().value(), -1.0f);
    EXPECT_TRUE(pad.left().isPressed() && pad.up().isPressed());
    EXPECT_FALSE(pad.right().isPressed() || pad.down().isPressed());
    EXPECT_EQ(pad.up().value(), 0.75f);
    pad.setYValue(-0.25f);
    EXPECT_EQ(pad.xAxis().value(), -1.0f) << "setting one axis keeps the other";
    EXPECT_FALSE(pad.up().isPressed() || pad.down().isPressed());
    EXPECT_EQ(pad.down().value(), 0.25f);
}
} // namespace
