/*
 * Turns the platform's touch objects into a per-frame table of finger slots that scripts read, and
 * derives mouse position, buttons and events from it. During a frame ProcessTouches updates the
 * working table; FinishTouchFrame then settles the phases, copies the table to the published one,
 * advances the frame counter and runs the mouse emulation. The query functions read the published
 * copy, so they see the last finished frame. InitTouches must run first, as it numbers the slots
 * and starts the counter. Host mouse input goes directly to the input manager and the event queue,
 * with its held buttons kept apart from the touches.
 */
#include "Runtime/Platform/iOS/TouchInput.h"

#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Platform/iOS/SensorInput.h"
#include "Runtime/Textures/ScreenManager.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <set>

namespace
{
struct TouchSlot
{
    TouchData data; // the part scripts see
    // Null marks a free slot. The pointer serves as the identity of the finger while the slot is
    // taken.
    UITouch* platformTouch;
    // The frame of the last update. Compared with the frame counter, it tells whether the slot was
    // already touched in this frame.
    uint32_t frameStamp;
    // Platform time of the last update in seconds, the base for the next timeDelta.
    float lastTimestamp;
    // An end that arrived in the same frame as the beginning, held back for a later frame; 0 when
    // there is none.
    int32_t pendingEndPhase;
};

struct TouchTable
{
    TouchSlot slots[kMaxTouchSlots];
    // One past the highest slot in use, not the number of touches: with slots 0 and 2 taken it is
    // 3, and slot 1 is a hole that readers must skip.
    uint32_t count;
};

// The first table is written while events arrive; the second is the copy made when a frame
// finishes, so readers do not see half a frame.
TouchTable g_Touches = {};
TouchTable g_Published = {};
// Also read by the accelerometer's thread, which groups samples by frame.
std::atomic<uint32_t> g_TouchFrameCounter{0};
// View pointers used purely as keys. A view must be dropped from both sets before it is destroyed,
// or a later view at the same address would inherit its mode.
std::set<UIView*> g_IgnoredViews;
std::set<UIView*> g_MainCoordinateViews;
UIView* g_MainView = nullptr;
void (*g_FramePollHook)() = nullptr;

// Mouse emulation state.
unsigned g_PreviousActiveCount = 0;
bool g_PreviousDown[2] = {false, false};
float g_PreviousMean[2] = {0, 0};
// The machine's mouse buttons, held apart from the touches.
bool g_HostMouseDown[3] = {false, false, false};

bool IsFinished(int32_t phase)
{
    return phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled;
}

// Starts a new frame's accumulation. Position, stamp, timestamp and platform touch stay as they
// are; UpdateSlot sets the first three afterwards.
void ResetSlot(TouchSlot& slot, int32_t phase)
{
    slot.data.positionDelta[0] = slot.data.positionDelta[1] = 0.0f;
    slot.data.timeDelta = 0.0f;
    slot.data.tapCount = 0;
    slot.data.phase = phase;
    slot.pendingEndPhase = 0;
}

// Frees slots whose end belongs to an earlier frame; an end from the current frame must stay until
// it has been published. Slots are not moved together, because the index is the finger's id: only
// free slots at the tail are cut off.
void ReleaseFinishedSlots(uint32_t frame)
{
    for (uint32_t i = 0; i < g_Touches.count; i++)
    {
        TouchSlot& slot = g_Touches.slots[i];
        if (slot.platformTouch != nullptr && slot.frameStamp < frame && IsFinished(slot.data.phase))
            slot.platformTouch = nullptr;
    }
    while (g_Touches.count > 0 && g_Touches.slots[g_Touches.count - 1].platformTouch == nullptr)
        g_Touches.count--;
}

// True once an end is recorded, in this frame or as pending. If the same platform touch object
// then turns up again, it is a new contact and must not overwrite that end.
bool IsClosed(const TouchSlot& slot, uint32_t frame)
{
    return (slot.frameStamp >= frame && IsFinished(slot.data.phase)) || IsFinished(slot.pendingEndPhase);
}

// The touch's slot, a newly taken one, or -1 when all are taken.
int FindSlot(UITouch* touch, uint32_t frame)
{
    for (uint32_t i = 0; i < g_Touches.count; i++)
    {
        const TouchSlot& slot = g_Touches.slots[i];
        if (slot.platformTouch == touch && !IsClosed(slot, frame))
            return (int)i;
    }
    // Takes the lowest free index, so ids are reused from 0 up. The search covers the whole table,
    // since free slots also lie beyond count.
    for (int i = 0; i < kMaxTouchSlots; i++)
    {
        if (g_Touches.slots[i].platformTouch == nullptr)
        {
            g_Touches.slots[i].platformTouch = touch;
            g_Touches.count = std::max(g_Touches.count, (uint32_t)i + 1);
            return i;
        }
    }
    return -1;
}

void UpdateSlot(TouchSlot& slot, UITouch* touch, uint32_t frame)
{
    const int32_t p = touch->phase();
    if (p == UITouchPhaseBegan)
    {
        // Set to the touch's own time, so that the difference computed below is about zero for a
        // new touch.
        slot.lastTimestamp = (float)touch->timestamp();
        ResetSlot(slot, p);
    }
    else if (slot.frameStamp < frame)
        ResetSlot(slot, p);
    else
    {
        if (IsFinished(p))
        {
            // Scripts must see Began for one frame. A tap that begins and ends within a frame
            // keeps Began now, and the end waits in pendingEndPhase for FinishTouchFrame.
            if (slot.data.phase == UITouchPhaseBegan)
                slot.pendingEndPhase = p;
            else
                slot.data.phase = p;
        }
        // Moved replaces only Stationary; a touch that began in this frame stays Began even if it
        // has moved since.
        if (p == UITouchPhaseMoved && slot.data.phase == UITouchPhaseStationary)
            slot.data.phase = UITouchPhaseMoved;
    }

    UIView* view = touch->view();
    // Touches on such views are measured in the main view, so that location and size used for
    // scaling come from the same view.
    if (g_MainCoordinateViews.count(view) != 0 && g_MainView != nullptr)
        view = g_MainView;
    const CGPoint l = touch->locationInView(view);
    const CGPoint q = touch->previousLocationInView(view);
    float px, py, qx, qy;
    ViewToScreenPoint(view, (float)l.x, (float)l.y, px, py);
    ViewToScreenPoint(view, (float)q.x, (float)q.y, qx, qy);
    slot.data.position[0] = px;
    slot.data.position[1] = py;
    slot.data.rawPosition[0] = (float)l.x;
    slot.data.rawPosition[1] = (float)l.y;
    // Adds up over several updates in one frame: moves of 3 and 2 pixels give 5. ResetSlot cleared
    // the sum at the frame's first update.
    slot.data.positionDelta[0] += px - qx;
    slot.data.positionDelta[1] += py - qy;
    slot.data.tapCount = touch->tapCount();

    const double d = touch->timestamp() - (double)slot.lastTimestamp;
    // The last time was stored as a float and may have been rounded up past the new one: near
    // 100000 s floats are about 0.008 s apart. Such a negative step counts as zero.
    slot.data.timeDelta += d < 0.0 ? 0.0f : (float)d;
    slot.frameStamp = frame;
    if (slot.data.timeDelta < 0.0f)
        slot.data.timeDelta = 0.0f;
    const float stamp = (float)touch->timestamp();
    slot.lastTimestamp = stamp < 0.0f ? 0.0f : stamp;
}

bool IsMember(const NSTouchSet& set, const UITouch* touch)
{
    return std::find(set.begin(), set.end(), touch) != set.end();
}

float ScreenHeight()
{
    ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? (float)screen->GetHeight() : 0.0f;
}

InputEvent FillMouseEvent()
{
    InputEvent event;
    if (InputManager* input = GetInputManager())
    {
        event.mousePosition[0] = input->GetMousePositionX();
        // The input manager's y runs up from the bottom, the event's down from the top: at screen
        // height 768, y 700 becomes 68.
        event.mousePosition[1] = ScreenHeight() - input->GetMousePositionY();
        event.delta[0] = input->GetMouseDeltaX();
        event.delta[1] = input->GetMouseDeltaY();
    }
    event.pressure = 1.0f;
    event.clickCount = 1;
    const unsigned active = GetActiveTouchCount();
    TouchData touch;
    // The click count is the largest tap count among the touches read, and at least 1.
    for (unsigned i = 0; i < active; i++)
        if (GetTouch(i, touch))
            event.clickCount = std::max(event.clickCount, touch.tapCount);
    return event;
}

void QueueMouseButtonEvent(int button, bool down)
{
    InputEvent event = FillMouseEvent();
    event.type = down ? kEventMouseDown : kEventMouseUp;
    event.button = button;
    GetInputEventQueue().QueueEvent(event);
    if (!down)
    {
        // A second release far outside the screen: GUI controls the finger
        // left must not stay hot.
        InputEvent away;
        away.type = kEventMouseUp;
        away.mousePosition[0] = away.mousePosition[1] = FLT_MAX;
        GetInputEventQueue().QueueEvent(away);
    }
}

void QueueMouseEvents(const bool down[3])
{
    InputManager* input = GetInputManager();
    const float dx = input != nullptr ? input->GetMouseDeltaX() : 0.0f;
    const float dy = input != nullptr ? input->GetMouseDeltaY() : 0.0f;
    // The squared length is compared, so movements up to 0.001 pixel queue nothing.
    if (dx * dx + dy * dy > 1e-6f)
    {
        InputEvent event = FillMouseEvent();
        event.type = kEventMouseMove;
        event.button = 0;
        // A drag needs the button down in this frame and in the last one. The movement is queued
        // before the button changes below, so the press frame gives a move followed by a down. If
        // both buttons are held, button 1 wins.
        if (down[0] && g_PreviousDown[0])
            event.type = kEventMouseDrag;
        if (down[1] && g_PreviousDown[1])
        {
            event.type = kEventMouseDrag;
            event.button = 1;
        }
        GetInputEventQueue().QueueEvent(event);
    }
    for (int b = 0; b < 2; b++)
    {
        if (down[b] != g_PreviousDown[b])
        {
            QueueMouseButtonEvent(b, down[b]);
            g_PreviousDown[b] = down[b];
        }
    }
}

void UpdateMouseFromTouches()
{
    InputManager* input = GetInputManager();
    const unsigned n = GetActiveTouchCount();
    bool down[3];
    for (unsigned b = 0; b < 3; b++)
    {
        // The number of fingers chooses the buttons: one finger holds button 0, two hold 0 and 1,
        // three or more hold all three.
        down[b] = b < n;
        if (g_HostMouseDown[b])
            continue; // the machine's mouse holds the button
        if (input != nullptr && input->GetMouseFromTouches())
        {
            if (b < n)
                input->SetKeyState(kMouseButton0Key + (int)b, true);
            else if (b < g_PreviousActiveCount)
                input->SetKeyState(kMouseButton0Key + (int)b, false);
        }
    }
    g_PreviousActiveCount = n;

    // Unlike the active count, this includes touches that ended in this frame, so the mouse still
    // reaches the point where the finger was lifted.
    const unsigned m = GetTouchCount();
    if (m > 0 && input != nullptr)
    {
        float sum[2] = {0, 0};
        TouchData touch;
        for (unsigned i = 0; i < m; i++)
        {
            if (GetTouch(i, touch))
            {
                sum[0] += touch.position[0];
                sum[1] += touch.position[1];
            }
        }
        // Fingers at (100, 200) and (300, 400) put the mouse at (200, 300).
        const float mean[2] = {sum[0] / (float)m, sum[1] / (float)m};
        input->SetMousePosition(mean[0], mean[1]);
        input->SetMouseDelta(mean[0] - g_PreviousMean[0], mean[1] - g_PreviousMean[1]);
        g_PreviousMean[0] = mean[0];
        g_PreviousMean[1] = mean[1];
    }
    // Comes last, because the queued events read the position and delta set above.
    QueueMouseEvents(down);
}
} // namespace

void ProcessTouches(const NSTouchSet& touches, const NSTouchSet& allTouches)
{
    const uint32_t c = g_TouchFrameCounter;
    // Runs before the new touches are placed, so that slots of fingers reported as ended in the
    // last frame can be taken again.
    ReleaseFinishedSlots(c);
    for (UITouch* touch : touches)
    {
        if (touch == nullptr || g_IgnoredViews.count(touch->view()) != 0)
            continue;
        const int index = FindSlot(touch, c);
        if (index < 0)
            continue; // more than 128 fingers: the rest are not tracked
        UpdateSlot(g_Touches.slots[index], touch, c);
    }
    for (uint32_t i = 0; i < g_Touches.count; i++)
    {
        TouchSlot& slot = g_Touches.slots[i];
        if (slot.platformTouch == nullptr || IsFinished(slot.data.phase) || IsFinished(slot.pendingEndPhase))
            continue;
        // A touch missing from the full set will report no end of its own and would hold its slot
        // for good. Cancelling it lets ReleaseFinishedSlots free the slot in a later frame.
        // Callers must therefore pass every current touch in allTouches, not just the changed
        // ones.
        if (!IsMember(allTouches, slot.platformTouch))
        {
            slot.data.phase = UITouchPhaseCancelled;
            LogMessage("Stale touch detected!", 0, "", 345, kLogModeError, 0, 0);
        }
    }
}

void FinishTouchFrame()
{
    const uint32_t c = g_TouchFrameCounter;
    // Delivers held-back ends. A tap begun and ended in frame 5 is published as Began in 5 and as
    // Ended in 6, and its slot is freed in 7. This pass must come before the next: the stationary
    // pass would otherwise stamp the slot first in each frame, and the end would never be
    // delivered.
    for (uint32_t i = 0; i < g_Touches.count; i++)
    {
        TouchSlot& slot = g_Touches.slots[i];
        if (slot.frameStamp < c && slot.platformTouch != nullptr && !IsFinished(slot.data.phase) &&
            IsFinished(slot.pendingEndPhase))
        {
            slot.data.phase = slot.pendingEndPhase;
            slot.pendingEndPhase = 0;
            slot.data.positionDelta[0] = slot.data.positionDelta[1] = 0.0f;
            slot.frameStamp = c;
        }
    }
    for (uint32_t i = 0; i < g_Touches.count; i++)
    {
        TouchSlot& slot = g_Touches.slots[i];
        // An open touch without an update in this frame is resting. Stamping it keeps it among the
        // touches that GetTouchCount and GetTouch report.
        if (slot.frameStamp < c && slot.platformTouch != nullptr && !IsFinished(slot.data.phase))
        {
            slot.data.phase = UITouchPhaseStationary;
            slot.data.positionDelta[0] = slot.data.positionDelta[1] = 0.0f;
            slot.frameStamp = c;
        }
    }
    g_Published.count = g_Touches.count;
    std::copy(g_Touches.slots, g_Touches.slots + g_Touches.count, g_Published.slots);
    // Advanced after the copy and before the mouse update, because the query functions look for
    // slots stamped with the counter minus one.
    g_TouchFrameCounter = c + 1;
    UpdateMouseFromTouches();
    if (g_FramePollHook != nullptr)
        g_FramePollHook();
}

void ResetTouches()
{
    for (TouchTable* table : {&g_Touches, &g_Published})
    {
        table->count = 0;
        for (int i = 0; i < kMaxTouchSlots; i++)
        {
            TouchSlot& slot = table->slots[i];
            // The id is the slot's index and is assigned nowhere else, so the table must be reset
            // before its first use.
            slot.data.fingerId = i;
            slot.platformTouch = nullptr;
            slot.frameStamp = 0;
            slot.data.phase = UITouchPhaseCancelled;
            slot.pendingEndPhase = 0;
        }
    }
}

void InitTouches()
{
    // Starts at 1, so that the reset slots' stamp 0 is older than the first frame. The main view,
    // the hook and the view sets are kept.
    g_TouchFrameCounter = 1;
    ResetTouches();
    g_PreviousActiveCount = 0;
    g_PreviousDown[0] = g_PreviousDown[1] = false;
    g_PreviousMean[0] = g_PreviousMean[1] = 0.0f;
    g_HostMouseDown[0] = g_HostMouseDown[1] = g_HostMouseDown[2] = false;
    ClearAccelerationEvents();
}

void ShutdownTouches()
{
    ResetTouches();
    ClearAccelerationEvents();
    StopDeviceOrientationNotifications();
}

unsigned GetTouchCount()
{
    unsigned n = 0;
    for (uint32_t i = 0; i < g_Published.count; i++)
    {
        const TouchSlot& slot = g_Published.slots[i];
        if (slot.platformTouch != nullptr && slot.frameStamp == g_TouchFrameCounter - 1)
            n++;
    }
    return n;
}

// The index counts the reported touches, not the slots: with slots 0 and 2 in use, index 1 gives
// slot 2. Past the end it returns false and leaves out unchanged.
bool GetTouch(unsigned index, TouchData& out)
{
    unsigned n = 0;
    for (uint32_t i = 0; i < g_Published.count; i++)
    {
        const TouchSlot& slot = g_Published.slots[i];
        if (slot.platformTouch == nullptr || slot.frameStamp != g_TouchFrameCounter - 1)
            continue;
        if (n == index)
        {
            out = slot.data;
            return true;
        }
        n++;
    }
    return false;
}

// Leaves out touches that have ended: with one finger resting and one just lifted, GetTouchCount
// gives 2 and this gives 1.
unsigned GetActiveTouchCount()
{
    unsigned n = 0;
    for (uint32_t i = 0; i < g_Published.count; i++)
    {
        const TouchSlot& slot = g_Published.slots[i];
        if (slot.platformTouch != nullptr && !IsFinished(slot.data.phase))
            n++;
    }
    return n;
}

uint32_t GetTouchFrameCounter()
{
    return g_TouchFrameCounter;
}

void SetViewTouchProcessing(UIView* view, int mode)
{
    // Removing first keeps a view in at most one set. Modes other than 0 and 1 thus restore the
    // default treatment.
    DropViewTouchProcessing(view);
    if (mode == 0)
        g_IgnoredViews.insert(view);
    else if (mode == 1)
        g_MainCoordinateViews.insert(view);
}

void DropViewTouchProcessing(UIView* view)
{
    g_IgnoredViews.erase(view);
    g_MainCoordinateViews.erase(view);
}

void ProcessHostMouseButton(UIView* view, int button, bool down, float x, float y)
{
    if (button < 0 || button > 2)
        return;
    float sx = 0.0f, sy = 0.0f;
    ViewToScreenPoint(view != nullptr ? view : g_MainView, x, y, sx, sy);
    if (InputManager* input = GetInputManager())
    {
        // Adds the step from the old position to what the frame has gathered so far. It must
        // precede SetMousePosition, which replaces the old position read here.
        input->SetMouseDelta(input->GetMouseDeltaX() + sx - input->GetMousePositionX(),
                             input->GetMouseDeltaY() + sy - input->GetMousePositionY());
        input->SetMousePosition(sx, sy);
        input->SetKeyState(kMouseButton0Key + button, down);
    }
    // Makes UpdateMouseFromTouches leave this button's key state alone while the host mouse holds
    // it.
    g_HostMouseDown[button] = down;
    InputEvent event = FillMouseEvent();
    event.type = down ? kEventMouseDown : kEventMouseUp;
    event.button = button;
    event.clickCount = 1;
    GetInputEventQueue().QueueEvent(event);
}

void ProcessHostMouseMove(UIView* view, float x, float y)
{
    float sx = 0.0f, sy = 0.0f;
    ViewToScreenPoint(view != nullptr ? view : g_MainView, x, y, sx, sy);
    if (InputManager* input = GetInputManager())
    {
        input->SetMouseDelta(input->GetMouseDeltaX() + sx - input->GetMousePositionX(),
                             input->GetMouseDeltaY() + sy - input->GetMousePositionY());
        input->SetMousePosition(sx, sy);
    }
    InputEvent event = FillMouseEvent();
    event.type = kEventMouseMove;
    GetInputEventQueue().QueueEvent(event);
}

void ProcessHostMouseWheel(float dx, float dy)
{
    if (InputManager* input = GetInputManager())
        input->SetScrollDelta(input->GetScrollDeltaX() + dx, input->GetScrollDeltaY() + dy);
    InputEvent event = FillMouseEvent();
    event.type = kEventScrollWheel;
    event.delta[0] = dx;
    // The event's vertical axis is opposite to the input manager's: a dy of 2 adds 2 to the scroll
    // delta but goes out as -2.
    event.delta[1] = -dy;
    GetInputEventQueue().QueueEvent(event);
}

// Scales from view points to screen pixels and flips y, which the view counts from the top: in a
// 320 by 480 view on a 640 by 960 screen, (80, 120) becomes (160, 720). A missing view or screen
// manager counts as size 0 and gives 0.
void ViewToScreenPoint(const UIView* view, float x, float y, float& outX, float& outY)
{
    const float w = view != nullptr ? (float)view->bounds().size.width : 0.0f;
    const float h = view != nullptr ? (float)view->bounds().size.height : 0.0f;
    ScreenManager* screen = GetScreenManager();
    const float W = screen != nullptr ? (float)screen->GetWidth() : 0.0f;
    const float H = screen != nullptr ? (float)screen->GetHeight() : 0.0f;
    // A view without size has no place on the screen to map to.
    outX = w > 0.0f ? W * x / w : 0.0f;
    outY = h > 0.0f ? H * (1.0f - y / h) : 0.0f;
}

bool IsMultiTouchEnabled()
{
    return g_MainView != nullptr && g_MainView->isMultipleTouchEnabled();
}

void StopDeviceOrientationNotifications()
{
    UIDevice* device = UIDevice::currentDevice();
    if (device->isGeneratingDeviceOrientationNotifications())
        device->endGeneratingDeviceOrientationNotifications();
}

void SetTouchMainView(UIView* view)
{
    g_MainView = view;
}

void SetTouchFramePollHook(void (*hook)())
{
    g_FramePollHook = hook;
}

bool HasTouchFramePollHook()
{
    return g_FramePollHook != nullptr;
}
