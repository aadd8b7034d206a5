/*
 * Takes input and repaint events through the scripts' OnGUI methods and keeps what must outlast
 * one dispatch. DispatchQueuedEvents and Repaint both lead into DoGUIEvent, which lends the
 * manager's keyboard focus, named controls and windows to the shared GUI state, runs the
 * behaviours and takes them back at the end. Behaviours without automatic layout run at most once,
 * in list order; the others get a Layout pass that records their depth, then the real event in
 * depth order. DoBehaviourGUI brackets a run with the managed begin and end calls. Behaviours are
 * remembered by instance ID, since a script may destroy them midway.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include <algorithm>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
std::unique_ptr<GUIManager>& GUIManagerSlot()
{
    // Built on the first call, so the slot exists whichever file's static initialisers run first.
    static std::unique_ptr<GUIManager> manager;
    return manager;
}

ScriptingMethodPtr ManagedMethod(const char* className, const char* methodName)
{
    return FindScriptingMethodByNames("VelmoEngine.dll", "VelmoEngine", className, methodName);
}

// Calls a static managed method of the GUI's managed half; exceptions are
// logged (the managed halves throw only for a script's slip).
void CallManaged(ScriptingInvocation& invocation, int instanceID)
{
    // A managed method that was not found turns the call into a no-op; the native half of the pass
    // still runs.
    if (invocation.method == nullptr)
        return;
    invocation.objectInstanceID = instanceID;
    invocation.Invoke();
}

void MakeMasterEventCurrent()
{
    ScriptingInvocation invocation(ManagedMethod("Event", "Internal_MakeMasterEventCurrent"));
    CallManaged(invocation, 0);
}

void AddGUIBehaviour(BehaviourListNode& node)
{
    GetGUIManager().AddBehaviour(node);
}

void DispatchGUIEvents()
{
    GetGUIManager().DispatchQueuedEvents();
}

void RepaintGUI()
{
    GetGUIManager().Repaint();
}

void StartGUIManager()
{
    GetGUIManager();
}

void StopGUIManager()
{
    DestroyGUIManager();
    ForgetGUIMaterials();
}

// The manager's own state lives from the engine's start to its final
// clean-up, among the other files' init/clean-up pairs.
struct RegisterGUIManager
{
    // Runs during static initialisation and only records the two functions; the manager is made
    // when StartGUIManager is called.
    RegisterGUIManager() { RegisterInitAndCleanup(&StartGUIManager, &StopGUIManager); }
} g_RegisterGUIManager;
} // namespace

void InstallGUIManagerSteps(PlayerServices& services)
{
    FillSlot(services.dispatchGUIEvents, &DispatchGUIEvents);
    FillSlot(services.repaintGUI, &RepaintGUI);
    SetScriptGUIHook(&AddGUIBehaviour);
}

GUIManager* GetGUIManagerPtr()
{
    return GUIManagerSlot().get();
}

GUIManager& GetGUIManager()
{
    std::unique_ptr<GUIManager>& slot = GUIManagerSlot();
    if (!slot)
        slot.reset(new GUIManager());
    return *slot;
}

void DestroyGUIManager()
{
    GUIManagerSlot().reset();
    ResetGUIState();
}

// ---------------------------------------------------------------- one behaviour's pass

bool DoBehaviourGUI(ScriptBehaviour& behaviour, GUIControlIDCache& cache, int layoutType, int skinMode)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodPtr onGUI = behaviour.GetMethod(kScriptMethodGUI);
    if (instance == nullptr || onGUI == nullptr)
        return false;
    const InstanceID instanceID = behaviour.GetInstanceID();
    // The first start runs here if OnGUI comes before it. It may destroy the behaviour, so the
    // instance is checked and the identifier was read beforehand.
    if (!behaviour.IsStarted())
    {
        behaviour.RunFirstStart();
        if (!ScriptBehaviour::IsInstanceAlive(instance))
            return false;
    }
    GUIGlobalState& state = GetGUIState();
    state.clipStack.Begin(*state.currentEvent);
    state.BeginOnGUI(cache);
    {
        ScriptingInvocation begin(ManagedMethod("GUIUtility", "BeginGUI"));
        begin.AddInt(skinMode);
        begin.AddInt(instanceID);
        begin.AddInt(layoutType);
        CallManaged(begin, instanceID);
    }

    // From here on the behaviour may be gone: only its identifier is used.
    ScriptingInvocationNoArgs invocation(onGUI);
    invocation.object = instance;
    invocation.objectInstanceID = instanceID;
    // The exception has to come back unlogged, because EndGUIFromException decides whether it is a
    // quiet exit or an error to log.
    invocation.logException = false;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);

    if (exception == nullptr)
    {
        ScriptingInvocation end(ManagedMethod("GUIUtility", "EndGUI"));
        end.AddInt(layoutType);
        CallManaged(end, instanceID);
        GetGUIState().EndOnGUI();
        GetGUIState().clipStack.End(*GetGUIState().currentEvent);
        return GetGUIState().currentEvent->type == kEventUsed;
    }

    ScriptingInvocation fromException(ManagedMethod("GUIUtility", "EndGUIFromException"));
    fromException.AddObject(exception);
    bool quietExit = false;
    if (fromException.method != nullptr)
    {
        fromException.objectInstanceID = instanceID;
        quietExit = fromException.InvokeReturningBool();
    }
    GUIGlobalState& after = GetGUIState();
    // The next behaviour starts afresh; the event gets its absolute mouse
    // position back, whatever clips the script left open.
    const Vector2f mouse = after.clipStack.GetAbsoluteMousePosition();
    // The absolute position had to be read first, since it comes from the clip stack that is
    // emptied here.
    after.clipStack.Clear();
    after.currentEvent->mousePosition[0] = mouse.x;
    after.currentEvent->mousePosition[1] = mouse.y;
    after.EndOnGUI();
    if (quietExit)
        return after.currentEvent->type == kEventUsed;
    LogScriptingException(exception, instanceID);
    return false;
}

// ---------------------------------------------------------------- manager

GUIManager::ListHead::~ListHead()
{
    // Unlinking the first node moves next on, which ends the loop. Without it the behaviours'
    // nodes would keep pointing at a head that no longer exists.
    while (next != this)
        next->Unlink();
    prev = next = nullptr;
}

// Defined here because the header only declares GUIWindowList, and unique_ptr needs the full type
// to delete it.
GUIManager::GUIManager() = default;
GUIManager::~GUIManager() = default;

void GUIManager::AddBehaviour(BehaviourListNode& node)
{
    node.Unlink();
    // In a circular list the place before the head is the tail, so behaviours keep the order they
    // joined in.
    node.InsertBefore(m_Behaviours);
}

size_t GUIManager::GetBehaviourCount() const
{
    size_t count = 0;
    for (const BehaviourListNode* n = m_Behaviours.next; n != &m_Behaviours; n = n->next)
        ++count;
    return count;
}

GUIControlIDCache& GUIManager::GetControlIDCache(int32_t instanceID)
{
    // A new ID gets an empty slot, filled at once. Each cache is its own allocation, so the
    // reference stays good while other entries come and go, until ForgetDeadCaches erases this
    // one.
    std::unique_ptr<GUIControlIDCache>& cache = m_Caches[instanceID];
    if (!cache)
        cache.reset(new GUIControlIDCache());
    return *cache;
}

ScriptBehaviour* GUIManager::Resolve(int32_t instanceID)
{
    ScriptBehaviour* behaviour = dynamic_cast<ScriptBehaviour*>(Object::FindLoadedObject(instanceID));
    if (behaviour == nullptr || !behaviour->IsInGUIList())
        return nullptr;
    return behaviour;
}

bool GUIManager::RunBehaviour(int32_t instanceID, int layoutType)
{
    ScriptBehaviour* behaviour = Resolve(instanceID);
    if (behaviour == nullptr)
        return false;
    return DoBehaviourGUI(*behaviour, GetControlIDCache(instanceID), layoutType, 0);
}

void GUIManager::ForgetDeadCaches()
{
    for (auto it = m_Caches.begin(); it != m_Caches.end();)
    {
        if (Resolve(it->first) == nullptr)
            it = m_Caches.erase(it);
        else
            ++it;
    }
}

void GUIManager::DispatchQueuedEvents()
{
    InputEventQueue& queue = GetInputEventQueue();
    // Mouse moves count here although they are skipped below, so Repaint gets the latest mouse
    // position. With an empty queue the previous event stays in use.
    if (queue.GetCount() != 0)
        m_LastInputEvent = queue[queue.GetCount() - 1];
    std::vector<size_t> used;
    for (size_t i = 0; i < queue.GetCount(); ++i)
    {
        if (queue[i].type == kEventMouseMove)
            continue;
        InputEvent event = queue[i];
        DoGUIEvent(event, true);
        if (event.type == kEventUsed)
            used.push_back(i);
    }
    // Removal goes from the back because taking out an entry shifts the later ones. With used =
    // {1, 3}, entry 3 goes first and 1 is still in place; the other way round, the old entry 3
    // would have moved to 2.
    for (size_t k = used.size(); k-- > 0;)
        queue.Remove(used[k]);
}

void GUIManager::Repaint()
{
    InputEvent event = m_LastInputEvent;
    event.type = kEventRepaint;
    DoGUIEvent(event, false);
}

void GUIManager::DoGUIEvent(InputEvent& event, bool input)
{
    MakeMasterEventCurrent();
    GUIGlobalState& state = GetGUIState();
    *state.currentEvent = event;

    state.keyboardControl = m_KeyboardControl;
    state.keyboardFocusAllowed = m_KeyboardFocusAllowed;
    // Moved, not copied: until giveBack runs, the manager's own pointers are null and the GUI
    // state is the holder.
    state.namedControls = std::move(m_NamedControls);
    state.windows = std::move(m_Windows);
    // Input events carry the flag from the last ones; every repaint starts
    // afresh. Set before any behaviour runs, so what the ones without
    // automatic layout mark counts too.
    if (!input)
        m_MouseUsed = false;
    state.mouseUsed = m_MouseUsed;

    struct GiveBack
    {
        GUIManager& manager;
        InputEvent& event;
        // Being a destructor, it also covers the early return below. Copying the type into event
        // is how DispatchQueuedEvents learns that the event was used.
        ~GiveBack()
        {
            GUIGlobalState& s = GetGUIState();
            manager.m_KeyboardControl = s.keyboardControl;
            manager.m_KeyboardFocusAllowed = s.keyboardFocusAllowed;
            manager.m_NamedControls = std::move(s.namedControls);
            manager.m_Windows = std::move(s.windows);
            // The managed function, skin and style live for one dispatch.
            if (manager.m_Windows)
                manager.m_Windows->ReleaseHandles();
            manager.m_MouseUsed = s.mouseUsed;
            event.type = s.currentEvent->type;
        }
    } giveBack{*this, event};

    if (m_Behaviours.IsEmpty())
    {
        state.mouseUsed = false;
        return;
    }

    int direction = 0; // 1 forward, -1 backward
    // Characters 9 and 25 ask for a step through the keyboard controls, backwards when bit 0 of
    // the modifiers is set. The step is taken at the end, and only if nothing used the event.
    if (event.type == kEventKeyDown && (event.character == 9 || event.character == 25))
        direction = (event.modifiers & 1) != 0 ? -1 : 1;

    // The list moves aside; each behaviour goes back before it is handled,
    // so behaviours that leave (or remove others) during the visit are safe
    // and ones that join wait for the next dispatch.
    ListHead pending;
    // Hands the whole ring to pending: the end nodes are pointed at the new head and the old head
    // at itself. This relies on the list not being empty, as checked above; otherwise pending
    // would link to the old head.
    pending.prev = m_Behaviours.prev;
    pending.next = m_Behaviours.next;
    pending.next->prev = &pending;
    pending.prev->next = &pending;
    m_Behaviours.prev = m_Behaviours.next = &m_Behaviours;
    std::vector<int32_t> layoutUsers;
    bool used = false;
    while (!pending.IsEmpty())
    {
        BehaviourListNode* node = pending.next;
        node->InsertBefore(m_Behaviours);
        ScriptBehaviour* behaviour = static_cast<ScriptBehaviour*>(node->owner);
        if (behaviour == nullptr)
            continue;
        // Behaviours with automatic layout are only collected here. The others run at once and
        // stop being run after the first that uses the event, though their nodes still move back.
        if (behaviour->GetUseGUILayout())
            layoutUsers.push_back(behaviour->GetInstanceID());
        else if (!used)
            used = RunBehaviour(behaviour->GetInstanceID(), 0);
    }

    // Windows are declared by layout users; the list appears with the first.
    auto windows = []() { return GetGUIState().windows.get(); };
    // The list is looked up afresh each time, as a script run may create it. No list counts as no
    // modal window.
    auto noModal = [&]() { return windows() == nullptr || windows()->GetModalWindow() == nullptr; };

    m_Entries.clear();
    if (!layoutUsers.empty())
    {
        InputEvent& current = *GetGUIState().currentEvent;
        // This may already be Used, if a behaviour without layout took the event; restoring it
        // after the layout pass then keeps the input pass from running.
        const InputEventType typeBefore = current.type;
        current.type = kEventLayout;
        if (windows() != nullptr)
            windows()->BeginWindows(GetGUIState(), true, noModal());
        for (int32_t id : layoutUsers)
        {
            // RunBehaviour would skip a missing behaviour too, but an entry would then be added
            // with a depth that is not its own.
            if (Resolve(id) == nullptr)
                continue;
            RunBehaviour(id, 1);
            m_Entries.push_back(Entry{GetGUIState().depth, id});
        }
        if (windows() != nullptr)
        {
            GUIGlobalState& s = GetGUIState();
            s.clipStack.Begin(*s.currentEvent);
            windows()->EndWindows(s, noModal());
            s.clipStack.End(*s.currentEvent);
        }
        // Lowest depth first, ties in list order: A at 1, B at 0 and C at 1 become B, A, C. Input
        // visits them that way and repaint in reverse (C, A, B), so the frontmost is asked first
        // and painted last.
        std::stable_sort(m_Entries.begin(), m_Entries.end(),
                         [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
        GetGUIState().currentEvent->type = typeBefore;
    }

    if (input)
    {
        if (GetGUIState().currentEvent->type != kEventUsed)
        {
            // The windows lie in front of the behaviours' own controls: they
            // get the event just before the first behaviour at depth 1 or
            // more (or the last one, or the first one under a modal window).
            bool windowsBegun = false;
            const bool modal = !noModal();
            for (size_t i = 0; i < m_Entries.size(); ++i)
            {
                bool beginHere = false;
                // With depths -1, 0, 2 the windows begin before the third behaviour; with -1, 0
                // before the second, as it is the last.
                if (!windowsBegun && windows() != nullptr &&
                    (m_Entries[i].depth >= 1 || i + 1 == m_Entries.size() || modal))
                {
                    windows()->BeginWindows(GetGUIState(), true, noModal());
                    windowsBegun = beginHere = true;
                }
                const bool behaviourUsed = RunBehaviour(m_Entries[i].instanceID, 1);
                if (beginHere && windows() != nullptr)
                    windows()->EndWindows(GetGUIState(), noModal());
                // The windows can use the event even when the behaviour did not, so the type is
                // checked as well.
                if (behaviourUsed || GetGUIState().currentEvent->type == kEventUsed)
                    break;
            }
        }
        GUIGlobalState& s = GetGUIState();
        const bool eventUsed = s.currentEvent->type == kEventUsed;
        // Here event still has the type it arrived with, while the current event may have turned
        // to Used. A press that nothing took clears the keyboard focus.
        if (event.type == kEventMouseDown && !eventUsed)
            s.keyboardControl = 0;
        if ((event.type == kEventMouseDown || event.type == kEventMouseUp) && eventUsed)
            s.mouseUsed = true;
    }
    else
    {
        if (windows() != nullptr)
            windows()->BeginWindows(GetGUIState(), true, noModal());
        bool windowsDrawn = false;
        auto drawWindows = [&]()
        {
            if (windowsDrawn || windows() == nullptr)
                return;
            // Marked only when a list exists, so a call made before any window was declared does
            // not use up the single drawing.
            windowsDrawn = true;
            GUIGlobalState& s = GetGUIState();
            s.clipStack.Begin(*s.currentEvent);
            windows()->EndWindows(s, noModal());
            s.clipStack.End(*s.currentEvent);
        };
        for (size_t i = m_Entries.size(); i-- > 0;)
        {
            RunBehaviour(m_Entries[i].instanceID, 1);
            // The windows are painted once the next behaviour in line is below depth 1, or none is
            // left. Depths -1, 0, 2 give 2, windows, 0, -1, which is the input order reversed.
            if (i == 0 || m_Entries[i - 1].depth < 1)
                drawWindows();
        }
        if (windows() != nullptr && !noModal())
        {
            GUIGlobalState& s = GetGUIState();
            s.clipStack.Begin(*s.currentEvent);
            windows()->DrawModalWindow(s);
            s.clipStack.End(*s.currentEvent);
        }
    }

    if (direction != 0 && GetGUIState().currentEvent->type != kEventUsed && !m_Entries.empty())
    {
        std::vector<GUIControlIDCache*> caches;
        GUIWindow* focused =
            windows() != nullptr ? windows()->FindWindow(windows()->GetFocusedWindow()) : nullptr;
        // A focused window keeps the step among its own controls; otherwise the controls of the
        // entries take part in depth order.
        if (focused != nullptr)
            caches.push_back(&focused->controlIDs);
        else
        {
            for (const Entry& entry : m_Entries)
                caches.push_back(&GetControlIDCache(entry.instanceID));
        }
        GetGUIState().CycleKeyboardControl(caches, direction > 0);
    }
    // More caches than behaviours means at least one cache has lost its behaviour. Comparing
    // counts spares a lookup per cache on ordinary dispatches.
    if (m_Caches.size() > GetBehaviourCount())
        ForgetDeadCaches();
}
