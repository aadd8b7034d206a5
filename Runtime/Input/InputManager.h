#pragma once
// The engine's one store of input state: held keys and the keys that went
// down or up this frame, the mouse (derived from touches by the shell),
// joystick axes, and the named input axes that smooth keys, mouse movement
// and sticks into values scripts read. The shell writes it before each
// frame, the player loop updates it once per frame and ends its frame after
// rendering. Also carries the player's quit-requested flag. Main thread only.
//
// The player loads it as a global manager from "mainData" (slot 1); only the
// axis list is stored there.
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/GameManager.h"

#include <cstdint>
#include <string>
#include <vector>

enum InputAxisType
{
    kAxisKeyOrMouseButton = 0,
    kAxisMouseMovement = 1,
    kAxisJoystickAxis = 2,
};

enum
{
    kJoystickRows = 12, // row 0: all joysticks merged; rows 1..11: one joystick each
    kJoystickAxisCount = 20,
};

class InputAxis
{
public:
    explicit InputAxis(const std::string& name = std::string()) : m_Name(name) {}

    // One frame of smoothing; dt is the frame's scaled delta time.
    virtual void Update(float dt, const class InputManager& input);
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    void ApplyGravity(float dt);
    // rawValue for key axes, value for mouse and joystick axes.
    float GetRawValue() const { return type == kAxisKeyOrMouseButton ? rawValue : value; }

    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t negativeButton = 0;
    int32_t positiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t altPositiveButton = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;
    int32_t type = kAxisKeyOrMouseButton;
    int32_t axis = 0;
    int32_t joyNum = 0;
    // Run-time only.
    float value = 0.0f;
    float rawValue = 0.0f;
};

class InputManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(InputManager, 13, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    InputManager(MemoryLabel label, ObjectCreationMode mode);
    // Outside the class registry (a player without "mainData" managers).
    InputManager() : InputManager(kMemBaseObjectId, kCreateObjectDefault) {}
    ~InputManager() override;

    void CheckConsistency() override { ResetInput(); }
    // The default axes again; the composition text is emptied.
    void Reset() override;

    static void InitializeClass();
    static void CleanupClass();

    // Codes outside 1..569 are ignored (the key sets cover 0..569 and code 0
    // stands for "no key": setting it would make every unset axis button
    // read as held).
    void SetKeyState(int key, bool down);
    // Held, or went down this frame. Codes outside 0..569 answer false.
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;

    // 0 / no effect outside joysticks 0..11 and axes 0..19.
    float GetJoystickPosition(int joyNum, int axis) const;
    void SetJoystickPosition(int joyNum, int axis, float value);

    float GetMousePositionX() const { return m_MousePosition[0]; }
    float GetMousePositionY() const { return m_MousePosition[1]; }
    void SetMousePosition(float x, float y)
    {
        m_MousePosition[0] = x;
        m_MousePosition[1] = y;
    }
    float GetMouseDeltaX() const { return m_MouseDelta[0]; }
    float GetMouseDeltaY() const { return m_MouseDelta[1]; }
    void SetMouseDelta(float x, float y)
    {
        m_MouseDelta[0] = x;
        m_MouseDelta[1] = y;
    }
    float GetScrollDeltaX() const { return m_ScrollDelta[0]; }
    float GetScrollDeltaY() const { return m_ScrollDelta[1]; }
    void SetScrollDelta(float x, float y)
    {
        m_ScrollDelta[0] = x;
        m_ScrollDelta[1] = y;
    }
    const std::string& GetTypedText() const { return m_TypedText; }
    const std::string& GetCompositionText() const { return m_CompositionText; }
    void SetCompositionMode(int32_t mode) { m_CompositionMode = mode; }
    int32_t GetCompositionMode() const { return m_CompositionMode; }
    void SetCompositionCursorPosition(float x, float y)
    {
        m_CompositionCursorPosition[0] = x;
        m_CompositionCursorPosition[1] = y;
    }
    bool GetMouseFromTouches() const { return m_MouseFromTouches; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool requested) { m_QuitRequested = requested; }

    // Once per frame: merges the joysticks, then updates every axis.
    void Update();
    // After rendering: the per-frame key sets, mouse and scroll deltas and
    // the typed text are cleared.
    void EndFrame();
    // Every axis value, key set, joystick value and delta back to 0.
    void ResetInput();

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

private:
    static constexpr int kKeyWords = (kKeyCodeCount + 63) / 64;
    typedef uint64_t KeySet[kKeyWords];
    static bool Has(const KeySet& set, int key) { return (set[key / 64] >> (key % 64)) & 1u; }

    std::vector<InputAxis> m_Axes;
    KeySet m_HeldKeys = {};
    KeySet m_KeysDownThisFrame = {};
    KeySet m_KeysUpThisFrame = {};
    float m_MouseDelta[2] = {0, 0};
    float m_ScrollDelta[2] = {0, 0};
    float m_MousePosition[2] = {0, 0};
    float m_JoystickAxes[kJoystickRows][kJoystickAxisCount] = {};
    std::string m_TypedText;
    std::string m_CompositionText;
    float m_CompositionCursorPosition[2] = {0, 0};
    int32_t m_CompositionMode = 0;
    bool m_QuitRequested = false;
    bool m_MouseFromTouches = true;
};

// The input manager in manager slot 1, or null.
InputManager* GetInputManager();

// Appends the eighteen default axes.
void AddDefaultInputAxes(InputManager& manager);

template <class TransferFunction> void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    // Buttons are stored by name: a name the table lacks reads as no key.
    int32_t* const buttons[] = {&negativeButton, &positiveButton, &altNegativeButton, &altPositiveButton};
    const char* const names[] = {"negativeButton", "positiveButton", "altNegativeButton",
                                 "altPositiveButton"};
    for (int i = 0; i < 4; i++)
    {
        std::string name;
        if constexpr (TransferFunction::IsWriting())
            name = KeyToString(*buttons[i]);
        transfer.Transfer(name, names[i], 0x800);
        if constexpr (TransferFunction::IsReading())
            *buttons[i] = StringToKey(name);
    }
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", 0x800);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", 0x800);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

template <class TransferFunction> void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes", 0x800);
}
