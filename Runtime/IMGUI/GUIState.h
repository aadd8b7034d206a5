#pragma once
// The one record of immediate-mode GUI state that every managed and native
// GUI call reads and writes: keyboard and hot control, control IDs, colours,
// the enabled and changed flags, the clip stack and the event being
// dispatched. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Math/Color.h"

enum GUIFocusType
{
    kGUIFocusNative = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

// Control IDs of one behaviour (or window): handed out in call order, so a
// control keeps its ID for as long as the controls before it ask with the
// same hints in the same order, across events and frames.
class GUIControlIDCache
{
public:
    struct Entry
    {
        int32_t hint;
        int32_t controlID;
        bool keyboardFocusable;
        Rectf rect; // (-1, -1, -1, -1) until recorded
    };

    // Start of an OnGUI call: lookups start over, navigation forgets.
    void BeginEvent();
    // The ID of the next control of this hint: the first entry of that hint
    // from the cursor on, or a new one appended.
    int32_t GetID(int32_t hint, bool keyboardFocusable);
    void SetLastRect(const Rectf& rect);

    // Keyboard navigation while a KeyDown passes the focusable controls.
    enum NavigationState
    {
        kLookingForFocused = 1,
        kFocusedFound = 2,
        kNextFound = 3,
    };
    int32_t navigationState = kLookingForFocused;
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    bool hasKeyboardControl = false;

    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    std::vector<Entry> m_Entries;
    size_t m_Cursor = 0;
    size_t m_LastReturned = SIZE_MAX;
};

// Shared by every GUI: IDs outside OnGUI come from the counter, and one
// control at a time has the mouse.
struct GUISharedControlState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    bool hoverAllowed = true;
};

struct GUINamedControl
{
    int32_t controlID;
    int32_t windowID;
};
typedef std::map<std::string, GUINamedControl> GUINamedControlMap;

class GUIWindowList;

class GUIGlobalState
{
public:
    GUIGlobalState();
    ~GUIGlobalState();

    int32_t keyboardControl = 0;
    std::unique_ptr<GUINamedControlMap> namedControls;
    // Lent by the GUI manager during a dispatch; made by the first window.
    std::unique_ptr<GUIWindowList> windows;
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    bool enabled = true;
    bool changed = false;
    int32_t depth = 0;
    // Controls may take keyboard focus (inside a window: only the focused one).
    bool keyboardFocusAllowed = true;
    std::unique_ptr<std::string> pendingControlName;
    std::unique_ptr<std::u16string> mouseTooltip;
    std::unique_ptr<std::u16string> keyboardTooltip;
    // The IDs of the behaviour or window whose GUI runs; none outside OnGUI.
    GUIControlIDCache* currentIDCache = nullptr;
    GUIClipStack clipStack;
    bool mouseUsed = false;
    GUISharedControlState* shared;
    // The event being dispatched: the master managed event's record once the
    // managed side made it current, else a record of our own.
    InputEvent* currentEvent;
    // How many OnGUI calls are running.
    int32_t guiDepth = 0;

    int32_t GetControlID(int32_t hint, GUIFocusType focus, const Rectf* rect = nullptr);
    // A registered name gets the keyboard; an unknown one clears it.
    void FocusControl(const std::string& name);
    void BeginOnGUI(GUIControlIDCache& cache);
    void EndOnGUI();
    // The keyboard control Tab (forward) or Shift+Tab moves to among the
    // given caches, in their order.
    void CycleKeyboardControl(const std::vector<GUIControlIDCache*>& caches, bool forward);
    // The record the state falls back to when the managed event it pointed
    // at goes away.
    InputEvent& GetOwnEvent() { return m_OwnEvent; }

private:
    InputEvent m_OwnEvent;
};

GUIGlobalState& GetGUIState();
// Forget everything (tests, shutdown): a fresh state, a fresh shared state.
void ResetGUIState();

// The type the running GUI sees (Event.type): a disabled GUI sees only
// Repaint, Layout and Used; an enabled one ignores presses, releases and
// drops outside the clip.
InputEventType GetEventTypeForGUI(const GUIGlobalState& state, const InputEvent& event);
// The type one control sees: while a control is hot, mouse events outside
// the clip reach only the hot control, and key and scroll events only the
// hot or the keyboard control.
InputEventType GetEventTypeForControl(const GUIGlobalState& state, const InputEvent& event,
                                      int32_t controlID);
