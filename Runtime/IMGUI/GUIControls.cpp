/*
 * Runs label, button and toggle against the GUI state's current event. A repaint only draws; for
 * other events button and toggle share Press, which claims the hot control on mouse down and
 * reports the click on release. Handled events become kEventUsed, so that later controls pass over
 * them.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
bool MouseIn(const Rectf& r, const InputEvent& event)
{
    const float x = event.mousePosition[0];
    const float y = event.mousePosition[1];
    // Right and bottom edges are excluded, so two controls that touch never both claim the mouse.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The pressable control's answer to the current event: whether it clicked.
bool Press(const Rectf& position, int32_t id)
{
    GUIGlobalState& gui = GetGUIState();
    InputEvent& event = *gui.currentEvent;
    int32_t& hot = gui.shared->hotControl;
    switch (GetEventTypeForControl(gui, event, id))
    {
    case kEventMouseDown:
        if (MouseIn(position, event))
        {
            // Claiming the hot control ties the coming release to this control; the click itself
            // is not reported yet.
            hot = id;
            event.type = kEventUsed;
        }
        return false;
    case kEventMouseUp:
        if (hot != id)
            return false;
        // Released before the position test, so letting go outside cancels the click without
        // leaving the control hot.
        hot = 0;
        event.type = kEventUsed;
        if (!MouseIn(position, event))
            return false;
        gui.changed = true;
        return true;
    case kEventMouseDrag:
        if (hot == id)
            event.type = kEventUsed;
        return false;
    case kEventKeyDown:
        // Character 32 is space.
        if (event.character == 32 && gui.keyboardControl == id)
        {
            event.type = kEventUsed;
            gui.changed = true;
            return true;
        }
        return false;
    default:
        return false;
    }
}
} // namespace

void DoGUILabel(const Rectf& position, const NativeGUIContent& content, const GUIStyleRecord& style)
{
    GUIGlobalState& gui = GetGUIState();
    if (gui.currentEvent->type != kEventRepaint)
        return;
    style.Draw(position, content, false, false, false, false);
    if (content.tooltip.empty() || !MouseIn(position, *gui.currentEvent))
        return;
    // Mouse and visible rectangle are both in the top clip's coordinates, so a label scrolled out
    // of view sets no tooltip.
    const Rectf visible = gui.clipStack.IsEmpty() ? position : gui.clipStack.GetVisibleRect();
    if (MouseIn(visible, *gui.currentEvent))
        gui.mouseTooltip.reset(new std::u16string(content.tooltip));
}

bool DoGUIButton(const Rectf& position, const NativeGUIContent& content, const GUIStyleRecord& style)
{
    GUIGlobalState& gui = GetGUIState();
    // The ID is requested before the branch, so repaint and input events ask for it alike.
    const int32_t id = gui.GetControlID(kGUIButtonHint, kGUIFocusNative, &position);
    if (gui.currentEvent->type == kEventRepaint)
    {
        style.DrawWithControlID(position, content, id, false);
        return false;
    }
    return Press(position, id);
}

bool DoGUIToggle(const Rectf& position, int32_t id, bool value, const NativeGUIContent& content,
                 const GUIStyleRecord& style)
{
    GUIGlobalState& gui = GetGUIState();
    if (gui.currentEvent->type == kEventRepaint)
    {
        style.DrawWithControlID(position, content, id, value);
        return value;
    }
    return Press(position, id) ? !value : value;
}
