#pragma once
// The windows of the immediate-mode GUI: rectangles with a title whose
// contents come from a script function called later with the window's own
// clip and control IDs. The list remembers the declared windows from event
// to event, keeps them in front-to-back order (a click brings one to the
// front and gives it the keyboard), lets at most one be modal (it takes all
// the mouse), routes each event to its window and calls the window functions
// at the right moments of a dispatch. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

struct NativeGUIContent;

struct GUIWindow
{
    GUIWindow();
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    int32_t id = 0;
    GUIControlIDCache controlIDs;
    Rectf rect{0, 0, 0, 0};
    int32_t order = -1; // -1: to the front at the next sort
    std::u16string title;
    std::u16string tooltip;
    int32_t image = 0;
    bool used = false;  // declared in the current layout pass
    bool moved = false; // the next declaration keeps the moved rect
    bool forceRect = false;
    // Collector handles of the managed function, skin and style; 0 when released.
    ScriptingGCHandle function = 0;
    ScriptingGCHandle skin = 0;
    ScriptingGCHandle style = 0;
    // The GUI state when the window was declared.
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    Matrix4x4f matrix;
    bool enabled = true;

    void ReleaseHandles();
};

class GUIWindowList
{
public:
    GUIWindowList() = default;
    ~GUIWindowList();
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;

    // Declares (or updates) the window; its rect after the update.
    Rectf DoWindow(GUIGlobalState& state, int32_t id, const Rectf& clientRect, ScriptingObjectPtr function,
                   const NativeGUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                   bool forceRect, bool modal);
    // Sends the current event to the window it targets.
    void BeginWindows(GUIGlobalState& state, bool beginClip, bool noModal);
    // Repaints or lays out every window.
    void EndWindows(GUIGlobalState& state, bool noModal);
    void DrawModalWindow(GUIGlobalState& state);
    void MoveWindow(int32_t id, const Rectf& rect);
    Rectf GetWindowRect(int32_t id) const;
    void FocusWindow(int32_t id);
    void ReleaseHandles();

    GUIWindow* FindWindow(int32_t id) const;
    GUIWindow* GetModalWindow() const { return m_Modal.get(); }
    GUIWindow* GetCurrentWindow() const { return m_Current; }
    int32_t GetFocusedWindow() const { return m_FocusedWindow; }
    // Front-most first.
    const std::vector<std::unique_ptr<GUIWindow>>& GetWindows() const { return m_Windows; }

private:
    void SortIfNeeded();
    GUIWindow* WindowUnderMouse(const GUIGlobalState& state) const;
    void CallWindow(GUIGlobalState& state, GUIWindow& window);

    std::vector<std::unique_ptr<GUIWindow>> m_Windows;
    int32_t m_FocusedWindow = -1;
    bool m_NeedsSort = false;
    GUIWindow* m_Current = nullptr;
    std::unique_ptr<GUIWindow> m_Modal;
};
