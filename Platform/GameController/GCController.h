#pragma once
// The game controller framework. The platform loads it at run time: the shell
// opens the bundle at kGameControllerFrameworkPath and asks it for the class
// named "GCController" (GCControllerClass below), so a device without the
// framework simply has no gamepads. Here nothing is plugged in until the host
// connects a controller (the window host one per SDL game controller, the
// headless host one per joystick its replay file names) and sets its
// elements as the hardware would. Main thread only.
#include <functional>
#include <string>
#include <vector>

extern const char* const kGameControllerFrameworkPath;

// A button: an analog value of 0..1; pressed from half way down, as analog
// buttons report it (digital ones read 0 or 1).
class GCControllerButtonInput
{
public:
    float value() const { return m_Value; }
    bool isPressed() const { return m_Value >= 0.5f; }
    // The hardware: the value is kept within 0..1.
    void setValue(float value);

private:
    float m_Value = 0.0f;
};

// An axis of -1..1 (x grows to the right, y upwards).
class GCControllerAxisInput
{
public:
    float value() const { return m_Value; }
    // The hardware: the value is kept within -1..1.
    void setValue(float value);

private:
    float m_Value = 0.0f;
};

// A direction pad or thumbstick: two axes and the four directions as
// buttons, each the part of its axis on that side.
class GCControllerDirectionPad
{
public:
    const GCControllerAxisInput& xAxis() const { return m_X; }
    const GCControllerAxisInput& yAxis() const { return m_Y; }
    const GCControllerButtonInput& up() const { return m_Up; }
    const GCControllerButtonInput& down() const { return m_Down; }
    const GCControllerButtonInput& left() const { return m_Left; }
    const GCControllerButtonInput& right() const { return m_Right; }
    // The hardware: both axes at once.
    void setValue(float x, float y);
    void setXValue(float x) { setValue(x, m_Y.value()); }
    void setYValue(float y) { setValue(m_X.value(), y); }

private:
    GCControllerAxisInput m_X, m_Y;
    GCControllerButtonInput m_Up, m_Down, m_Left, m_Right;
};

// The plain gamepad profile: a direction pad, four face buttons and two
// shoulder buttons.
class GCGamepad
{
public:
    virtual ~GCGamepad() = default;
    GCControllerDirectionPad& dpad() { return m_Dpad; }
    GCControllerButtonInput& buttonA() { return m_A; }
    GCControllerButtonInput& buttonB() { return m_B; }
    GCControllerButtonInput& buttonX() { return m_X; }
    GCControllerButtonInput& buttonY() { return m_Y; }
    GCControllerButtonInput& leftShoulder() { return m_LeftShoulder; }
    GCControllerButtonInput& rightShoulder() { return m_RightShoulder; }

private:
    GCControllerDirectionPad m_Dpad;
    GCControllerButtonInput m_A, m_B, m_X, m_Y, m_LeftShoulder, m_RightShoulder;
};

// The extended profile adds two thumbsticks and two triggers; a controller
// with it answers the plain profile with the same elements.
class GCExtendedGamepad : public GCGamepad
{
public:
    GCControllerDirectionPad& leftThumbstick() { return m_LeftThumbstick; }
    GCControllerDirectionPad& rightThumbstick() { return m_RightThumbstick; }
    GCControllerButtonInput& leftTrigger() { return m_LeftTrigger; }
    GCControllerButtonInput& rightTrigger() { return m_RightTrigger; }

private:
    GCControllerDirectionPad m_LeftThumbstick, m_RightThumbstick;
    GCControllerButtonInput m_LeftTrigger, m_RightTrigger;
};

class GCController
{
public:
    using PausedHandler = std::function<void(GCController* controller)>;

    // The connected controllers, in the order they were connected.
    static const std::vector<GCController*>& controllers();

    // Null on a controller with the plain profile only.
    GCExtendedGamepad* extendedGamepad()
    {
        return m_Extended ? static_cast<GCExtendedGamepad*>(&m_Profile) : nullptr;
    }
    GCGamepad* gamepad() { return &m_Profile; }

    const PausedHandler& controllerPausedHandler() const { return m_PausedHandler; }
    void setControllerPausedHandler(PausedHandler handler) { m_PausedHandler = std::move(handler); }

    // The host's side, for the hardware: a controller plugged in (appended to
    // the list), unplugged (the ones after it move up), and its pause button
    // pressed (the paused handler runs, when one is installed).
    static GCController* connect(bool extended);
    static void disconnect(GCController* controller);
    static void disconnectAll();
    void pressPause();

private:
    explicit GCController(bool extended) : m_Extended(extended) {}
    ~GCController() = default;

    GCExtendedGamepad m_Profile;
    bool m_Extended;
    PausedHandler m_PausedHandler;
};

// The class object the loaded framework hands out by name.
class GCControllerClass
{
public:
    bool respondsToSelector(const std::string& selector) const;
    const std::vector<GCController*>& controllers() const { return GCController::controllers(); }
};

// Tests: a device without the framework, or with one whose class does not
// answer `controllers` (both present and answering at start).
void GCSetFrameworkPresent(bool present);
void GCSetClassAnswersControllers(bool answers);

// The platform's part of its library's registration (RegisterFrameworkClasses
// runs it): the framework's class, found by name through its bundle.
void RegisterGameControllerFramework();
