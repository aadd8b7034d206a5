#include "Runtime/Input/InputEvent.h"

InputEventQueue& GetInputEventQueue()
{
    static InputEventQueue queue;
    return queue;
}

GUIEventState& GetGUIEventState()
{
    static GUIEventState state;
    return state;
}

InputEventType GetEventTypeForGUI(const GUIEventState& state, const InputEvent& event)
{
    const InputEventType type = event.type;
    if (!state.enabled)
        return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : kEventIgnore;
    const bool outsideOnly = type == kEventMouseDown || type == kEventMouseUp || type == kEventDragUpdated ||
                             type == kEventDragPerform;
    return outsideOnly && !state.mouseInsideClip ? kEventIgnore : type;
}

InputEventType GetEventTypeForControl(const GUIEventState& state, const InputEvent& event, int32_t controlID)
{
    if (state.hotControl == 0)
        return GetEventTypeForGUI(state, event);
    const InputEventType type = event.type;
    if (type >= kEventMouseDown && type <= kEventMouseDrag)
    {
        if (!state.enabled)
            return kEventIgnore;
        return state.mouseInsideClip || controlID == state.hotControl ? type : kEventIgnore;
    }
    if (type >= kEventKeyDown && type <= kEventScrollWheel)
    {
        if (!state.enabled)
            return kEventIgnore;
        return state.mouseInsideClip || controlID == state.hotControl || controlID == state.keyboardControl
                   ? type
                   : kEventIgnore;
    }
    return type;
}
