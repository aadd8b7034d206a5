/*
 * Hands out control IDs, moves the keyboard focus and decides which event type a control sees, all
 * on one lazily made state. BeginOnGUI attaches an ID cache and clears its notes, GetControlID
 * then walks that cache in call order, and EndOnGUI detaches it. While a KeyDown passes,
 * GetControlID also notes the neighbours of the focused control in the cache. CycleKeyboardControl
 * only reads those notes, so it has to run after the controls have asked for their IDs and before
 * the next BeginOnGUI on the same caches.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"

namespace
{
const Rectf kNoRect(-1.0f, -1.0f, -1.0f, -1.0f);

// Both outlive the process's static destructors on purpose: the engine's
// shutdown resets the GUI state from an exit handler that can run after a
// function-local static made later has already been destroyed.
GUISharedControlState& Shared()
{
    static GUISharedControlState* shared = new GUISharedControlState();
    return *shared;
}

std::unique_ptr<GUIGlobalState>& StateSlot()
{
    static std::unique_ptr<GUIGlobalState>* state = new std::unique_ptr<GUIGlobalState>();
    return *state;
}

// An empty clip stack counts as inside, so controls drawn without a clip still get the mouse.
bool MouseInsideClip(const GUIGlobalState& state)
{
    return state.clipStack.IsEmpty() || state.clipStack.IsMouseInsideClip();
}
} // namespace

// ---------------------------------------------------------------- control-ID cache

void GUIControlIDCache::BeginEvent()
{
    m_Cursor = 0;
    // SIZE_MAX fails the bounds check in SetLastRect, so a rect set before the first GetID of an
    // event is dropped.
    m_LastReturned = SIZE_MAX;
    navigationState = kLookingForFocused;
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardControl = false;
}

int32_t GUIControlIDCache::GetID(int32_t hint, bool keyboardFocusable)
{
    // Entries passed over stay behind the cursor until the next BeginEvent. With hints 7, 9, 7
    // stored, asking for 9 gives the second entry, and asking for 7 after that gives the third,
    // not the first.
    for (size_t i = m_Cursor; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].hint == hint)
        {
            m_Cursor = i + 1;
            m_LastReturned = i;
            return m_Entries[i].controlID;
        }
    }
    // One counter serves all caches, so two behaviours do not share an ID. It starts at 1, which
    // leaves 0 free to mean that no control is hot or focused.
    const int32_t id = Shared().nextControlID++;
    m_Entries.push_back(Entry{hint, id, keyboardFocusable, kNoRect});
    m_Cursor = m_Entries.size();
    m_LastReturned = m_Entries.size() - 1;
    return id;
}

void GUIControlIDCache::SetLastRect(const Rectf& rect)
{
    if (m_LastReturned < m_Entries.size())
        m_Entries[m_LastReturned].rect = rect;
}

// ---------------------------------------------------------------- global state

GUIGlobalState::GUIGlobalState() : shared(&Shared()), currentEvent(&m_OwnEvent) {}

// Defined here because the header only forward-declares GUIWindowList, and the unique_ptr needs
// the complete type to delete it.
GUIGlobalState::~GUIGlobalState() = default;

GUIGlobalState& GetGUIState()
{
    std::unique_ptr<GUIGlobalState>& slot = StateSlot();
    if (!slot)
        slot.reset(new GUIGlobalState());
    return *slot;
}

// References from an earlier GetGUIState dangle after this call. The shared record is assigned in
// place instead, so pointers to it stay valid.
void ResetGUIState()
{
    StateSlot().reset(new GUIGlobalState());
    Shared() = GUISharedControlState();
}

int32_t GUIGlobalState::GetControlID(int32_t hint, GUIFocusType focus, const Rectf* rect)
{
    // Without a cache each call takes a new number, so the ID does not repeat from one event to
    // the next.
    if (currentIDCache == nullptr)
        return shared->nextControlID++;
    GUIControlIDCache& cache = *currentIDCache;
    // A used event returns before the cache is touched: the cursor stays put and a pending name
    // keeps waiting.
    if (currentEvent->type == kEventUsed)
        return -1;
    // Native (0) and passive (2) controls are not focusable; keyboard (1) and values above 2 are.
    const bool focusable = focus == kGUIFocusKeyboard || focus > kGUIFocusPassive;
    const int32_t id = cache.GetID(hint, focusable);

    // Records what Tab needs in a single pass. With IDs 4, 5, 6 and 5 focused: 4 becomes first and
    // previous, 5 switches to kFocusedFound, 6 becomes next, and last ends as 6. Disabled controls
    // are left out, so Tab skips them.
    if (currentEvent->type == kEventKeyDown && enabled && focusable)
    {
        if (cache.navigationState == GUIControlIDCache::kFocusedFound)
        {
            cache.nextKeyboardControl = id;
            cache.navigationState = GUIControlIDCache::kNextFound;
        }
        else if (cache.navigationState == GUIControlIDCache::kLookingForFocused)
        {
            if (cache.firstKeyboardControl == -1)
                cache.firstKeyboardControl = id;
            if (id == keyboardControl)
            {
                cache.navigationState = GUIControlIDCache::kFocusedFound;
                cache.hasKeyboardControl = true;
            }
            else
                cache.previousKeyboardControl = id;
        }
        cache.lastKeyboardControl = id;
    }
    // SetLastRect writes to the entry GetID returned last, so no other lookup may come between. A
    // Layout event leaves the rect recorded earlier as it was.
    if (rect != nullptr && focusable && currentEvent->type != kEventLayout &&
        currentEvent->type != kEventUsed)
        cache.SetLastRect(*rect);
    // The name goes to the first control that is not passive and is then consumed, so it labels
    // one control. A repeated name overwrites the older registration, and -1 records a control
    // outside windows.
    if (focus != kGUIFocusPassive && pendingControlName)
    {
        if (!namedControls)
            namedControls.reset(new GUINamedControlMap());
        const GUIWindow* window = windows ? windows->GetCurrentWindow() : nullptr;
        (*namedControls)[*pendingControlName] = GUINamedControl{id, window != nullptr ? window->id : -1};
        pendingControlName.reset();
    }
    return id;
}

void GUIGlobalState::FocusControl(const std::string& name)
{
    if (namedControls)
    {
        GUINamedControlMap::const_iterator it = namedControls->find(name);
        if (it != namedControls->end())
        {
            // The stored window is focused together with the control; for a control outside
            // windows that passes -1, as the unknown-name path does.
            keyboardControl = it->second.controlID;
            if (windows)
                windows->FocusWindow(it->second.windowID);
            return;
        }
    }
    keyboardControl = 0;
    if (windows)
        windows->FocusWindow(-1);
}

void GUIGlobalState::BeginOnGUI(GUIControlIDCache& cache)
{
    currentIDCache = &cache;
    color = backgroundColor = contentColor = ColorRGBAf(1, 1, 1, 1);
    enabled = true;
    changed = false;
    depth = 1;
    cache.BeginEvent();
    ++guiDepth;
}

void GUIGlobalState::EndOnGUI()
{
    // A name that no control claimed is dropped here, or it would stick to the first control of
    // the next OnGUI. Tooltips go too, so they must be read before this call.
    pendingControlName.reset();
    mouseTooltip.reset();
    keyboardTooltip.reset();
    currentIDCache = nullptr;
    --guiDepth;
}

void GUIGlobalState::CycleKeyboardControl(const std::vector<GUIControlIDCache*>& caches, bool forward)
{
    const int count = int(caches.size());
    if (count == 0)
    {
        keyboardControl = 0;
        return;
    }
    int current = -1;
    for (int i = 0; i < count; ++i)
    {
        if (caches[i]->hasKeyboardControl)
        {
            current = i;
            break;
        }
    }
    if (forward)
    {
        // The neighbour within the same cache comes first; other caches matter only when the
        // focused control is the last of its own.
        if (current >= 0 && caches[current]->nextKeyboardControl != -1)
        {
            keyboardControl = caches[current]->nextKeyboardControl;
            return;
        }
        // If cache A holds 4 to 6 and B holds 8 to 9, Tab from 6 lands on 8 and from 9 wraps to 4.
        // The loop reaches the current cache last, so a lone cache wraps onto its own first
        // control. With nothing focused the search starts at the first cache.
        const int start = current >= 0 ? (current + 1) % count : 0;
        for (int step = 0; step < count; ++step)
        {
            const GUIControlIDCache* cache = caches[(start + step) % count];
            if (cache->firstKeyboardControl != -1)
            {
                keyboardControl = cache->firstKeyboardControl;
                return;
            }
        }
        keyboardControl = 0;
        return;
    }
    if (current >= 0 && caches[current]->previousKeyboardControl != -1)
    {
        keyboardControl = caches[current]->previousKeyboardControl;
        return;
    }
    // Adding count keeps the remainder from going negative: from cache 0 of 3 the search starts at
    // 2. With nothing focused it starts at the last cache.
    const int start = current >= 0 ? (current - 1 + count) % count : count - 1;
    for (int step = 0; step < count; ++step)
    {
        const GUIControlIDCache* cache = caches[(start - step + count) % count];
        if (cache->lastKeyboardControl != -1)
        {
            keyboardControl = cache->lastKeyboardControl;
            return;
        }
    }
    keyboardControl = 0;
}

// ---------------------------------------------------------------- event types

InputEventType GetEventTypeForGUI(const GUIGlobalState& state, const InputEvent& event)
{
    const InputEventType type = event.type;
    if (!state.enabled)
        return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : kEventIgnore;
    const bool pointerOnly = type == kEventMouseDown || type == kEventMouseUp || type == kEventDragUpdated ||
                             type == kEventDragPerform;
    return pointerOnly && !MouseInsideClip(state) ? kEventIgnore : type;
}

InputEventType GetEventTypeForControl(const GUIGlobalState& state, const InputEvent& event, int32_t controlID)
{
    const int32_t hot = state.shared->hotControl;
    // With no hot control the ID plays no part and the rule for the whole GUI applies.
    if (hot == 0)
        return GetEventTypeForGUI(state, event);
    const InputEventType type = event.type;
    const bool inside = MouseInsideClip(state);
    // Both range tests depend on the order of the event enum, so a type inserted there can change
    // which rule it falls under.
    if (type >= kEventMouseDown && type <= kEventMouseDrag)
    {
        if (!state.enabled)
            return kEventIgnore;
        // The hot control still gets a release outside the clip, which lets it give up the mouse.
        return inside || controlID == hot ? type : kEventIgnore;
    }
    if (type >= kEventKeyDown && type <= kEventScrollWheel)
    {
        if (!state.enabled)
            return kEventIgnore;
        return inside || controlID == hot || controlID == state.keyboardControl ? type : kEventIgnore;
    }
    // Types outside both ranges pass unchanged, even when the GUI is disabled.
    return type;
}
