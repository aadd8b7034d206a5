#pragma once
// Drives the scripts' immediate-mode GUI: keeps the behaviours whose script
// has OnGUI, sends them the frame's queued input events (before OnMouseDown
// handlers see the mouse) and one Repaint after the cameras. Main thread
// only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Player/BehaviourManager.h"

class GUIWindowList;
class ScriptBehaviour;
struct PlayerServices;

// The GUI manager's part of the immediate-mode GUI's registration: its two
// frame steps (the queued events' dispatch, the repaint after the cameras)
// and how a behaviour whose script has OnGUI joins it.
void InstallGUIManagerSteps(PlayerServices& services);

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Appends the behaviour's node (taking it out of any list first).
    void AddBehaviour(BehaviourListNode& node);
    // Every queued input event but mouse moves through the GUI; the events
    // it used leave the queue.
    void DispatchQueuedEvents();
    // One Repaint made from the newest input event of the frame.
    void Repaint();
    // One dispatch; the event comes back with its final type (Used when a
    // control took it).
    void DoGUIEvent(InputEvent& event, bool input);

    // A control or window claimed the mouse in the last dispatch: the
    // scripts' OnMouseDown and friends do not see it.
    bool GetMouseUsed() const { return m_MouseUsed; }
    size_t GetBehaviourCount() const;
    // The control IDs of a behaviour's GUI (kept across frames).
    GUIControlIDCache& GetControlIDCache(int32_t instanceID);

private:
    struct ListHead : BehaviourListNode
    {
        ListHead() { prev = next = this; }
        ~ListHead();
        bool IsEmpty() const { return next == this; }
    };
    struct Entry
    {
        int32_t depth;
        int32_t instanceID;
    };
    // The behaviour of an entry while it still takes part: destroyed or
    // removed during the dispatch, it is skipped.
    static ScriptBehaviour* Resolve(int32_t instanceID);
    bool RunBehaviour(int32_t instanceID, int layoutType);
    void ForgetDeadCaches();

    ListHead m_Behaviours;
    bool m_MouseUsed = false;
    InputEvent m_LastInputEvent;
    // What the GUI state borrows during a dispatch.
    int32_t m_KeyboardControl = 0;
    bool m_KeyboardFocusAllowed = true;
    std::unique_ptr<GUINamedControlMap> m_NamedControls;
    std::unique_ptr<GUIWindowList> m_Windows;
    std::vector<Entry> m_Entries;
    std::unordered_map<int32_t, std::unique_ptr<GUIControlIDCache>> m_Caches;
};

// Null before start-up made it and after shutdown.
GUIManager* GetGUIManagerPtr();
GUIManager& GetGUIManager();
void DestroyGUIManager();

// Runs the behaviour's OnGUI for the GUI state's current event, bracketed by
// the managed GUIUtility.BeginGUI and EndGUI (EndGUIFromException when it
// threw). Whether the event is now used. An exception never leaves: leaving
// the GUI early ends the pass quietly, anything else is logged against the
// behaviour, and the next behaviour starts with an empty clip stack.
bool DoBehaviourGUI(ScriptBehaviour& behaviour, GUIControlIDCache& cache, int layoutType, int skinMode);
