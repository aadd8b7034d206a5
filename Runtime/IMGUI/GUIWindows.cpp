/*
 * Keeps the declared GUI windows and decides which of them receives each event. DoWindow records a
 * window's rectangle, look and callback; BeginWindows sends an input event to one target,
 * EndWindows runs layout and repaints the ordinary windows, and DrawModalWindow paints the modal
 * one after them. In a layout event the declarations must fall between BeginWindows and
 * EndWindows, because the first clears the used marks and the second erases windows still
 * unmarked. After sorting, index 0 of the list is the front window, while the modal window is held
 * apart from it. Callbacks run through CallWindow.
 */
#include "Runtime/IMGUI/GUIWindows.h"

#include <algorithm>

#include "Runtime/Core/Logging.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// a shared edge hits only one of two adjoining windows.
bool RectContains(const Rectf& rect, const Vector2f& point)
{
    return point.x >= rect.x && point.x < rect.GetXMax() && point.y >= rect.y && point.y < rect.GetYMax();
}

// The mouse in screen coordinates, whatever clips are open.
Vector2f AbsoluteMouse(const GUIGlobalState& state)
{
    if (!state.clipStack.IsEmpty())
        return state.clipStack.GetAbsoluteMousePosition();
    return Vector2f(state.currentEvent->mousePosition[0], state.currentEvent->mousePosition[1]);
}

// The mouse in the coordinates a window's rect was declared in.
Vector2f MouseForWindow(const GUIGlobalState& state, const GUIWindow& window)
{
    Matrix4x4f inverse;
    // A matrix without an inverse, such as one with a zero scale, leaves the mouse in screen
    // coordinates.
    if (!window.matrix.InvertGeneral(inverse))
        return AbsoluteMouse(state);
    return GUIMatrixTransformPoint(inverse, AbsoluteMouse(state));
}

bool MouseInWindow(const GUIGlobalState& state, const GUIWindow& window)
{
    return RectContains(window.rect, MouseForWindow(state, window));
}

void ReleaseHandle(ScriptingGCHandle& handle)
{
    if (handle != 0)
        ScriptingGCHandleFree(handle);
    // Zero stands for no handle throughout, so releasing a second time does nothing.
    handle = 0;
}

ScriptingGCHandle TakeHandle(ScriptingObjectPtr object)
{
    return object != nullptr ? ScriptingGCHandleNew(object) : 0;
}

// The native record behind a managed style; null for none.
const GUIStyleRecord* StyleRecord(ScriptingGCHandle handle)
{
    ScriptingObjectPtr style = handle != 0 ? ScriptingGCHandleGetTarget(handle) : nullptr;
    if (style == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(style), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<GUIStyleRecord**>(reinterpret_cast<char*>(style) +
                                               ScriptingFieldGetOffset(field));
}

// The GUI state a window pass puts back when it ends.
struct SavedGUIState
{
    explicit SavedGUIState(GUIGlobalState& s)
        : state(s), matrix(s.clipStack.GetMatrix()), color(s.color), backgroundColor(s.backgroundColor),
          contentColor(s.contentColor), enabled(s.enabled)
    {
    }
    // Restoring in the destructor covers every way out of the scope. Keyboard focus permission and
    // the current window are not part of it; CallWindow puts those back itself.
    ~SavedGUIState()
    {
        state.clipStack.SetMatrix(*state.currentEvent, matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    GUIGlobalState& state;
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled;
};
} // namespace

GUIWindow::GUIWindow()
{
    matrix.SetIdentity();
}

GUIWindow::~GUIWindow()
{
    ReleaseHandles();
}

void GUIWindow::ReleaseHandles()
{
    ReleaseHandle(function);
    ReleaseHandle(skin);
    ReleaseHandle(style);
}

GUIWindowList::~GUIWindowList() = default;

GUIWindow* GUIWindowList::FindWindow(int32_t id) const
{
    // The list and the modal window share one range of identifiers. The result stays owned by the
    // list and is valid until that window is erased; sorting moves only the owning pointers, not
    // the windows.
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
    {
        if (window->id == id)
            return window.get();
    }
    if (m_Modal && m_Modal->id == id)
        return m_Modal.get();
    return nullptr;
}

Rectf GUIWindowList::DoWindow(GUIGlobalState& state, int32_t id, const Rectf& clientRect,
                              ScriptingObjectPtr function, const NativeGUIContent& title,
                              ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool modal)
{
    GUIWindow* window = FindWindow(id);
    if (window == nullptr)
    {
        // A second new modal window is refused: nothing is recorded, and the caller gets its own
        // rectangle back.
        if (modal && m_Modal)
        {
            ErrorString("You cannot show two modal windows at once");
            return clientRect;
        }
        std::unique_ptr<GUIWindow> created(new GUIWindow());
        created->id = id;
        window = created.get();
        if (modal)
            m_Modal = std::move(created);
        else
        {
            m_Windows.push_back(std::move(created));
            m_NeedsSort = true;
        }
    }
    else if (modal && window != m_Modal.get())
    {
        if (!m_Modal)
        {
            for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it)
            {
                if (it->get() == window)
                {
                    // Ownership moves from the list to the modal slot, so window still points at
                    // the same object. The emptied entry is erased, and the loop must stop there
                    // because the erase invalidates the iterator.
                    m_Modal = std::move(*it);
                    m_Windows.erase(it);
                    break;
                }
            }
            m_NeedsSort = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }

    // A rectangle set by MoveWindow wins over the caller's once. If a window declared at x = 10
    // was moved to 40, this call returns 40, which the caller can pass in next time.
    if (window->moved)
        window->moved = false;
    else
        window->rect = clientRect;
    window->title = title.text;
    window->tooltip = title.tooltip;
    window->image = title.image;
    // The old handles are freed before new ones are taken, otherwise each declaration would leave
    // three of them behind.
    window->ReleaseHandles();
    window->style = TakeHandle(style);
    window->function = TakeHandle(function);
    window->skin = TakeHandle(skin);
    window->used = true;
    // The window's function runs later, when these values may have changed, so they are captured
    // now and put back by CallWindow.
    window->enabled = state.enabled;
    window->color = state.color;
    window->backgroundColor = state.backgroundColor;
    window->contentColor = state.contentColor;
    window->matrix = state.clipStack.GetMatrix();
    // The modal window has this set whatever the caller passed. A window that is already modal
    // also stays so when it is declared again without the modal flag.
    window->forceRect = forceRect || window == m_Modal.get();
    return window->rect;
}

void GUIWindowList::SortIfNeeded()
{
    if (!m_NeedsSort)
        return;
    // Lower order means nearer the front, and equal orders keep their places. If the last of 0, 1,
    // 2 is clicked it becomes -1, sorts first, and the loop below numbers the list 0, 1, 2 again.
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b)
                     { return a->order < b->order; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->order = int32_t(i);
    m_NeedsSort = false;
}

GUIWindow* GUIWindowList::WindowUnderMouse(const GUIGlobalState& state) const
{
    // The modal window is tested first, then the list from front to back, so the first hit is the
    // topmost. With the mouse outside the modal window an ordinary one can still be returned, so
    // callers that must respect it check m_Modal themselves.
    if (m_Modal && MouseInWindow(state, *m_Modal))
        return m_Modal.get();
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
    {
        if (MouseInWindow(state, *window))
            return window.get();
    }
    return nullptr;
}

void GUIWindowList::BeginWindows(GUIGlobalState& state, bool beginClip, bool noModal)
{
    (void)noModal;
    InputEvent& event = *state.currentEvent;
    if (event.type == kEventRepaint)
    {
        // A repaint calls no window here. It only settles whether controls outside the windows may
        // show hover, which needs the mouse to be over no window and no modal one to exist.
        state.shared->hoverAllowed = !m_Modal && WindowUnderMouse(state) == nullptr;
        return;
    }
    // Declared before the clip is opened, so it restores the matrix only after the matching End
    // below.
    SavedGUIState saved(state);
    if (beginClip)
        state.clipStack.Begin(event);
    SortIfNeeded();

    GUIWindow* target = nullptr;
    const bool controlHot = state.shared->hotControl != 0;
    switch (event.type)
    {
    case kEventMouseDown:
        // Focus is dropped first, so a click outside every window leaves none focused.
        m_FocusedWindow = -1;
        target = m_Modal ? m_Modal.get() : WindowUnderMouse(state);
        if (target != nullptr)
        {
            // An order of -1 is below any number the sort hands out, which brings the clicked
            // window to the front. The target pointer survives the sort that follows.
            target->order = -1;
            m_FocusedWindow = target->id;
            m_NeedsSort = true;
            SortIfNeeded();
        }
        break;
    case kEventMouseUp:
    case kEventMouseMove:
    case kEventMouseDrag:
        // While a control is hot, the focused window keeps receiving the pointer events even when
        // the mouse has left it, so a drag is not lost at the window's edge.
        if (m_Modal)
            target = m_Modal.get();
        else if (controlHot)
            target = FindWindow(m_FocusedWindow);
        else
            target = WindowUnderMouse(state);
        break;
    case kEventScrollWheel:
    case kEventDragUpdated:
    case kEventDragPerform:
    case kEventDragExited:
        target = m_Modal ? m_Modal.get() : WindowUnderMouse(state);
        break;
    case kEventLayout:
        // DoWindow sets the mark again for each window declared during this layout; EndWindows
        // erases the rest.
        for (const std::unique_ptr<GUIWindow>& window : m_Windows)
            window->used = false;
        if (m_Modal)
            m_Modal->used = false;
        break;
    default:
        // The remaining events, such as key presses, have no position to go by and follow the
        // focus.
        target = m_Modal ? m_Modal.get() : FindWindow(m_FocusedWindow);
        break;
    }
    // The function handle is zero once ReleaseHandles has run and no declaration has followed;
    // such a window is skipped.
    if (target != nullptr && target->function != 0)
        CallWindow(state, *target);

    if (m_Modal)
    {
        // The type is read again because the window's function may have changed it. What is left
        // of a press or scroll is then ignored, so controls behind the modal window do not react.
        // Releases, moves and drags are ignored only without a hot control, so one that is being
        // held still gets them.
        const InputEventType type = state.currentEvent->type;
        const bool pointer = type == kEventMouseUp || type == kEventMouseMove || type == kEventMouseDrag;
        if (type == kEventMouseDown || type == kEventScrollWheel ||
            (pointer && state.shared->hotControl == 0))
            state.currentEvent->type = kEventIgnore;
    }
    if (beginClip)
        state.clipStack.End(*state.currentEvent);
}

void GUIWindowList::EndWindows(GUIGlobalState& state, bool noModal)
{
    (void)noModal;
    InputEvent& event = *state.currentEvent;
    {
        SavedGUIState saved(state);
        if (event.type == kEventRepaint)
        {
            // The modal window is not painted in this loop, and while it exists no ordinary window
            // gets hover.
            GUIWindow* target = m_Modal ? m_Modal.get() : WindowUnderMouse(state);
            // Walking from the back of the list paints the front window, index 0, last and so on
            // top.
            for (size_t i = m_Windows.size(); i-- > 0;)
            {
                GUIWindow& window = *m_Windows[i];
                state.shared->hoverAllowed = !m_Modal && &window == target;
                if (window.function != 0)
                    CallWindow(state, window);
            }
            state.shared->hoverAllowed = !m_Modal;
        }
        else if (event.type == kEventLayout)
        {
            // Going backwards keeps the indices still to be visited valid after an erase.
            for (size_t i = m_Windows.size(); i-- > 0;)
            {
                if (!m_Windows[i]->used)
                {
                    m_Windows.erase(m_Windows.begin() + std::ptrdiff_t(i));
                    m_NeedsSort = true;
                }
            }
            bool focusDeclared = false;
            for (const std::unique_ptr<GUIWindow>& window : m_Windows)
                focusDeclared = focusDeclared || window->id == m_FocusedWindow;
            // An undeclared modal window is removed before the focus check, so that focus cannot
            // stay on it.
            if (m_Modal && !m_Modal->used)
                m_Modal.reset();
            if (m_Modal && m_Modal->id == m_FocusedWindow)
                focusDeclared = true;
            // Focus on a window that was not declared in this layout is cleared, so key events
            // find no target.
            if (!focusDeclared)
                m_FocusedWindow = -1;
            // Erased or newly declared windows may have left gaps in the order; it is renumbered
            // before the layout calls.
            SortIfNeeded();
            if (m_Modal && m_Modal->function != 0)
                CallWindow(state, *m_Modal);
            // A window function may not add or remove windows while the
            // list is walked: the walk goes by index over what is there.
            for (size_t i = 0; i < m_Windows.size(); ++i)
            {
                if (m_Windows[i]->function != 0)
                    CallWindow(state, *m_Windows[i]);
            }
        }
    }
    // Handles taken during layout must survive it, because BeginWindows of the following event
    // calls functions before they are declared again. With a modal window the release waits for
    // DrawModalWindow, which still needs its handles.
    if (state.currentEvent->type != kEventLayout && !m_Modal)
        ReleaseHandles();
}

void GUIWindowList::DrawModalWindow(GUIGlobalState& state)
{
    if (!m_Modal)
        return;
    if (state.currentEvent->type == kEventRepaint)
    {
        state.shared->hoverAllowed = true;
        if (m_Modal->function != 0)
            CallWindow(state, *m_Modal);
    }
    if (state.currentEvent->type != kEventLayout)
        ReleaseHandles();
}

void GUIWindowList::CallWindow(GUIGlobalState& state, GUIWindow& window)
{
    InputEvent& event = *state.currentEvent;
    // The colours, enabled flag and matrix stay changed on return; BeginWindows and EndWindows
    // hold a SavedGUIState around their calls for that reason.
    state.color = window.color;
    state.backgroundColor = window.backgroundColor;
    state.contentColor = window.contentColor;
    state.enabled = window.enabled;
    state.clipStack.SetMatrix(event, window.matrix);
    GUIWindow* previousCurrent = m_Current;
    m_Current = &window;

    const bool mouseInside = MouseInWindow(state, window);
    if (event.type == kEventRepaint && mouseInside)
        state.mouseUsed = true;
    const bool focusAllowedBefore = state.keyboardFocusAllowed;
    const bool focused = m_FocusedWindow == window.id;
    // For the frame, focus needs both the permission from before and this window being the focused
    // one.
    state.keyboardFocusAllowed = focusAllowedBefore && focused;

    if (event.type == kEventRepaint)
    {
        // The frame is drawn before the clip is pushed, so window.rect still applies in the
        // coordinates it was declared in.
        if (const GUIStyleRecord* style = StyleRecord(window.style))
        {
            NativeGUIContent title;
            title.text = window.title;
            title.tooltip = window.tooltip;
            title.image = window.image;
            style->Draw(window.rect, title, mouseInside, false, focused, false);
        }
    }

    // BeginOnGUI works with the window's own control identifiers, so the surrounding cache is
    // remembered and put back after EndOnGUI.
    GUIControlIDCache* previousCache = state.currentIDCache;
    state.clipStack.Push(event, window.rect, Vector2f(0, 0), Vector2f(0, 0), false);
    state.BeginOnGUI(window.controlIDs);
    // Inside the function only the window's own focus counts, not the permission from before.
    state.keyboardFocusAllowed = focused;

    const CoreManagedTypes* core = GetCoreManagedTypes();
    ScriptingMethodPtr method = core != nullptr ? core->gui_CallWindowDelegate : nullptr;
    if (method != nullptr)
    {
        ScriptingInvocation invocation(method);
        // Arguments are added in the order the managed method takes them: function, identifier,
        // skin, forced flag, width, height, style. Only the size is passed, not the position.
        invocation.AddObject(ScriptingGCHandleGetTarget(window.function));
        invocation.AddInt(window.id);
        invocation.AddObject(window.skin != 0 ? ScriptingGCHandleGetTarget(window.skin) : nullptr);
        invocation.AddInt(window.forceRect ? 1 : 0);
        invocation.AddFloat(window.rect.width);
        invocation.AddFloat(window.rect.height);
        invocation.AddObject(window.style != 0 ? ScriptingGCHandleGetTarget(window.style) : nullptr);
        invocation.Invoke();
    }

    state.EndOnGUI();
    state.currentIDCache = previousCache;
    if (!state.clipStack.IsEmpty())
        state.clipStack.Pop(*state.currentEvent);
    m_Current = previousCurrent;
    state.keyboardFocusAllowed = focusAllowedBefore;
}

void GUIWindowList::MoveWindow(int32_t id, const Rectf& rect)
{
    GUIWindow* window = FindWindow(id);
    // An equal rectangle does not set the moved mark, so the next DoWindow still takes the
    // caller's rectangle.
    if (window != nullptr && window->rect != rect)
    {
        window->rect = rect;
        window->moved = true;
    }
}

Rectf GUIWindowList::GetWindowRect(int32_t id) const
{
    const GUIWindow* window = FindWindow(id);
    return window != nullptr ? window->rect : Rectf(0, 0, 0, 0);
}

void GUIWindowList::FocusWindow(int32_t id)
{
    // While a modal window exists, focus cannot go to another one. The identifier is not checked
    // here; one that matches no window is cleared at the next layout.
    if (m_Modal && m_Modal->id != id)
        return;
    m_FocusedWindow = id;
}

void GUIWindowList::ReleaseHandles()
{
    // Only the handles go. The windows keep their rectangle, order and identifier, but are not
    // called again until DoWindow supplies a function.
    for (const std::unique_ptr<GUIWindow>& window : m_Windows)
        window->ReleaseHandles();
    if (m_Modal)
        m_Modal->ReleaseHandles();
}
