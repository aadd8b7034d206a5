/*
 * Turns the key, mouse and joystick state written through the setters into smoothed axis values
 * that are looked up by name. Within a frame the setters come first, then Update merges the
 * joysticks and advances the axes, and EndFrame wipes what belongs to that frame alone; running
 * EndFrame before Update would lose short presses and mouse deltas. Axes read their input back
 * through the manager's own getters, so GetKey and GetJoystickPosition decide what an axis sees.
 * The default axes come from a table whose keys are resolved by name.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
bool ValidKey(int key)
{
    return key >= 0 && key < kKeyCodeCount;
}

float FrameDeltaTime()
{
    // Without a time manager the step is 0: key axes stop ramping, though their raw values still
    // follow the keys.
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// The value of larger magnitude; on equal magnitudes the current one stays.
float LargerMagnitude(float current, float candidate)
{
    return std::fabs(candidate) > std::fabs(current) ? candidate : current;
}
} // namespace

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetManagerFromSlot(kInputManagerSlot));
}

// ---------------------------------------------------------------- axes

void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    if (value > 0.0f)
    {
        // Stopping at 0 keeps a large step from swinging past the rest position: 0.05 with gravity
        // 3 and dt 0.02 gives -0.01, which becomes 0.
        value -= dt * gravity;
        if (value < 0.0f)
            value = 0.0f;
    }
    else if (value < 0.0f)
    {
        value += dt * gravity;
        if (value > 0.0f)
            value = 0.0f;
    }
}

void InputAxis::Update(float dt, const InputManager& input)
{
    // The stored value is still inverted from the last frame. Undoing that first lets the ramps,
    // snap and clamps below treat positive as the positive button's side; the end of the method
    // inverts again.
    if (invert)
        value = -value;
    switch (type)
    {
    case kAxisJoystickAxis:
    {
        rawValue = input.GetJoystickPosition(joyNum, axis);
        // The scaled reading is clamped to -1..1 and zeroed inside the dead zone; the rest is
        // stretched so that output starts from 0 at the zone's edge instead of jumping. With dead
        // 0.19 and sensitivity 1, a reading of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5.
        const float v = sensitivity * rawValue;
        if (v > 1.0f)
            value = 1.0f;
        else if (v < -1.0f)
            value = -1.0f;
        else if (-dead < v && v < dead)
            value = 0.0f;
        else if (v > 0.0f)
            value = (v - dead) / (1.0f - dead);
        else
            value = -((-v - dead) / (1.0f - dead));
        break;
    }
    case kAxisMouseMovement:
    {
        switch (axis)
        {
        case 0:
            rawValue = input.GetMouseDeltaX();
            break;
        case 1:
            rawValue = input.GetMouseDeltaY();
            break;
        case 3:
            rawValue = input.GetScrollDeltaX();
            break;
        default:
            rawValue = input.GetScrollDeltaY();
            break;
        }
        // Mouse deltas already cover one frame, so dt is not applied, and the result is not
        // clamped.
        value = sensitivity * rawValue;
        break;
    }
    case kAxisKeyOrMouseButton:
    {
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        rawValue = 0.0f;
        // Opposite keys held together freeze the value: neither ramp nor gravity runs, and the raw
        // value reads 0.
        if (positive && negative)
            break;
        if (positive)
        {
            // With snap, a reversal spends this frame at 0 and ramps from the next. Without it the
            // value climbs by sensitivity and, while still negative, by gravity too: from -0.5
            // with both at 3 and dt 0.02, it goes to -0.44 and then -0.38.
            if (snap && value < 0.0f)
                value = 0.0f;
            else
            {
                value += dt * sensitivity;
                if (value < 0.0f)
                    value += dt * gravity;
            }
            value = std::min(value, 1.0f);
            rawValue = 1.0f;
        }
        else if (negative)
        {
            if (snap && value > 0.0f)
                value = 0.0f;
            else
            {
                value -= dt * sensitivity;
                if (value > 0.0f)
                    value -= dt * gravity;
            }
            value = std::max(value, -1.0f);
            rawValue = -1.0f;
        }
        else
            ApplyGravity(dt);
        break;
    }
    default:
        break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

// ---------------------------------------------------------------- manager

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    AddDefaultInputAxes(*this);
}

InputManager::~InputManager() = default;

void InputManager::InitializeClass()
{
    BuildKeyNameTables();
}

void InputManager::CleanupClass()
{
    FreeKeyNameTables();
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    // AddDefaultInputAxes appends, so without this clear the defaults would pile up.
    m_Axes.clear();
    m_CompositionText.clear();
    AddDefaultInputAxes(*this);
}

void InputManager::SetKeyState(int key, bool down)
{
    if (key <= 0 || key >= kKeyCodeCount)
        return;
    // Each key is one bit: 323 is word 5, bit 3.
    const uint64_t mask = uint64_t(1) << (key % 64);
    const int word = key / 64;
    if (down)
    {
        // Only a change from up to down counts as a press, so a repeated down for a held key does
        // not fire GetKeyDown again.
        if (!(m_HeldKeys[word] & mask))
            m_KeysDownThisFrame[word] |= mask;
        m_HeldKeys[word] |= mask;
    }
    else
    {
        if (m_HeldKeys[word] & mask)
            m_KeysUpThisFrame[word] |= mask;
        m_HeldKeys[word] &= ~mask;
    }
}

// The pressed-this-frame set is included so that a tap shorter than a frame still reaches its
// axis.
bool InputManager::GetKey(int key) const
{
    return ValidKey(key) && (Has(m_HeldKeys, key) || Has(m_KeysDownThisFrame, key));
}

bool InputManager::GetKeyDown(int key) const
{
    return ValidKey(key) && Has(m_KeysDownThisFrame, key);
}

bool InputManager::GetKeyUp(int key) const
{
    return ValidKey(key) && Has(m_KeysUpThisFrame, key);
}

// Several axes may share a name, such as the keyboard and stick "Horizontal"; the strongest
// deflection wins with its sign: 0.3 and -0.8 give -0.8. An unknown name gives 0.
float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name)
            result = LargerMagnitude(result, axis.value);
    return result;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name)
            result = LargerMagnitude(result, axis.GetRawValue());
    return result;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        // Presses come straight from the key sets, not from the axis value, so they do not wait
        // for Update. The negative buttons count too.
        if (axis.m_Name != name || axis.type != kAxisKeyOrMouseButton)
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
            GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

float InputManager::GetJoystickPosition(int joyNum, int axis) const
{
    if (joyNum < 0 || joyNum >= kJoystickRows || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[joyNum][axis];
}

void InputManager::SetJoystickPosition(int joyNum, int axis, float value)
{
    if (joyNum < 0 || joyNum >= kJoystickRows || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[joyNum][axis] = value;
}

void InputManager::Update()
{
    for (int i = 0; i < kJoystickAxisCount; i++)
    {
        // Row 0 is rebuilt from the single joysticks, so a value written to it directly does not
        // last. This must precede the axis updates, because axes with joyNum 0, the default ones
        // among them, read row 0.
        m_JoystickAxes[0][i] = 0.0f;
        for (int row = 1; row < kJoystickRows; row++)
            m_JoystickAxes[0][i] = LargerMagnitude(m_JoystickAxes[0][i], m_JoystickAxes[row][i]);
    }
    const float dt = FrameDeltaTime();
    for (InputAxis& axis : m_Axes)
        axis.Update(dt, *this);
}

void InputManager::EndFrame()
{
    // Held keys, mouse position and stick values carry over to the next frame.
    for (int w = 0; w < kKeyWords; w++)
    {
        m_KeysDownThisFrame[w] = 0;
        m_KeysUpThisFrame[w] = 0;
    }
    SetMouseDelta(0.0f, 0.0f);
    SetScrollDelta(0.0f, 0.0f);
    m_TypedText.clear();
}

void InputManager::ResetInput()
{
    for (InputAxis& axis : m_Axes)
        axis.value = axis.rawValue = 0.0f;
    // Held keys are dropped without marking a release, so GetKeyUp stays false for them.
    for (int w = 0; w < kKeyWords; w++)
        m_HeldKeys[w] = m_KeysDownThisFrame[w] = m_KeysUpThisFrame[w] = 0;
    for (auto& row : m_JoystickAxes)
        for (float& v : row)
            v = 0.0f;
    SetMouseDelta(0.0f, 0.0f);
    SetScrollDelta(0.0f, 0.0f);
}

// ---------------------------------------------------------------- defaults

namespace
{
enum Preset
{
    kKeyAxis,
    kButton,
    kMouseAxis,
    kJoystickAxisPreset,
};

struct DefaultAxis
{
    const char* name;
    Preset preset;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int32_t axis;
    bool invert;
};

// Rows sharing a name combine in GetAxis and GetButtonDown, so keyboard and joystick both drive
// "Fire1".
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kKeyAxis, "right", "left", "d", "a", 0, false},
    {"Vertical", kKeyAxis, "up", "down", "w", "s", 0, false},
    {"Fire1", kButton, "left ctrl", "", "mouse 0", "", 0, false},
    {"Fire2", kButton, "left alt", "", "mouse 1", "", 0, false},
    {"Fire3", kButton, "left cmd", "", "mouse 2", "", 0, false},
    {"Jump", kButton, "space", "", "", "", 0, false},
    {"Mouse X", kMouseAxis, "", "", "", "", 0, false},
    {"Mouse Y", kMouseAxis, "", "", "", "", 1, false},
    {"Mouse ScrollWheel", kMouseAxis, "", "", "", "", 2, false},
    {"Horizontal", kJoystickAxisPreset, "", "", "", "", 0, false},
    {"Vertical", kJoystickAxisPreset, "", "", "", "", 1, true},
    {"Fire1", kButton, "joystick button 0", "", "", "", 0, false},
    {"Fire2", kButton, "joystick button 1", "", "", "", 0, false},
    {"Fire3", kButton, "joystick button 2", "", "", "", 0, false},
    {"Jump", kButton, "joystick button 3", "", "", "", 0, false},
    {"Submit", kButton, "return", "", "joystick button 0", "", 0, false},
    {"Submit", kButton, "enter", "", "space", "", 0, false},
    {"Cancel", kButton, "escape", "", "joystick button 1", "", 0, false},
};
} // namespace

void AddDefaultInputAxes(InputManager& manager)
{
    for (const DefaultAxis& d : kDefaultAxes)
    {
        InputAxis axis(d.name);
        switch (d.preset)
        {
        case kKeyAxis:
            axis.type = kAxisKeyOrMouseButton;
            axis.gravity = 3.0f;
            axis.sensitivity = 3.0f;
            axis.snap = true;
            break;
        case kButton:
            axis.type = kAxisKeyOrMouseButton;
            // At 1000 per second a frame of 0.016 s steps by 16, so the clamps take the value to 1
            // or back to 0 at once; the key preset needs a third of a second.
            axis.gravity = 1000.0f;
            axis.sensitivity = 1000.0f;
            break;
        case kMouseAxis:
            axis.type = kAxisMouseMovement;
            axis.dead = 0.0f;
            axis.sensitivity = 0.1f;
            break;
        case kJoystickAxisPreset:
            axis.type = kAxisJoystickAxis;
            axis.dead = 0.19f;
            axis.sensitivity = 1.0f;
            break;
        }
        axis.positiveButton = StringToKey(d.positive);
        axis.negativeButton = StringToKey(d.negative);
        axis.altPositiveButton = StringToKey(d.altPositive);
        axis.altNegativeButton = StringToKey(d.altNegative);
        axis.axis = d.axis;
        axis.invert = d.invert;
        manager.GetAxes().push_back(axis);
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(InputManager)
VELMO_CLASS_PREREGISTRATION(InputManager, InputManager::PreRegister(&InputManager::InitializeClass, nullptr,
                                                                    &InputManager::CleanupClass))
