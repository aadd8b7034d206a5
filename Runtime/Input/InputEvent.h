#pragma once
// The GUI's input events and the one queue of them. The shell's touch-to-
// mouse emulation appends mouse events; the GUI and scripts take them; the
// player loop empties the queue at the end of every frame. Main thread only.
#include <cstdint>
#include <deque>
#include <string>

enum InputEventType : int64_t
{
    kEventMouseDown = 0,
    kEventMouseUp = 1,
    kEventMouseMove = 2,
    kEventMouseDrag = 3,
    kEventKeyDown = 4,
    kEventKeyUp = 5,
    kEventScrollWheel = 6,
    kEventRepaint = 7,
    kEventLayout = 8,
    kEventDragUpdated = 9,
    kEventDragPerform = 10,
    kEventIgnore = 11,
    kEventUsed = 12,
    kEventValidateCommand = 13,
    kEventExecuteCommand = 14,
    kEventDragExited = 15,
    kEventContextClick = 16,
};

struct InputEvent
{
    InputEventType type = kEventIgnore;
    float mousePosition[2] = {0, 0}; // GUI coordinates: origin top left, y down
    float delta[2] = {0, 0};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    std::string commandName;
};

class InputEventQueue
{
public:
    // Events of type Ignore are dropped.
    void QueueEvent(const InputEvent& event)
    {
        if (event.type != kEventIgnore)
            m_Events.push_back(event);
    }
    // False when empty; else the oldest event, removed.
    bool PopEvent(InputEvent& out)
    {
        if (m_Events.empty())
            return false;
        out = m_Events.front();
        m_Events.pop_front();
        return true;
    }
    void Remove(size_t index)
    {
        if (index < m_Events.size())
            m_Events.erase(m_Events.begin() + (std::ptrdiff_t)index);
    }
    void Clear() { m_Events.clear(); }
    size_t GetCount() const { return m_Events.size(); }
    const InputEvent& operator[](size_t index) const { return m_Events[index]; }

private:
    std::deque<InputEvent> m_Events;
};

InputEventQueue& GetInputEventQueue();
