#pragma once
// The engine's table of the fingers on the screen. The main view hands every
// touch callback to ProcessTouches; once per tick, before the frame,
// FinishTouchFrame settles each touch's phase, publishes the table for the
// frame's readers (Input.touchCount / GetTouch) and derives the mouse from
// the touches (buttons, position, delta, GUI mouse events). Finger ids are
// slot indexes 0..127. Main thread only.
#include "Platform/UIKit/UITouch.h"

#include <cstdint>

class UIView;

enum
{
    kMaxTouchSlots = 128,
};

// Laid out like the scripts' Touch value, and copied to it as one block.
struct TouchData
{
    int32_t fingerId;
    float position[2];
    float rawPosition[2];
    float positionDelta[2];
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
};

void ProcessTouches(const NSTouchSet& touches, const NSTouchSet& allTouches);
void FinishTouchFrame();
void InitTouches();
void ShutdownTouches();
void ResetTouches();

// Touches of the last closed frame.
unsigned GetTouchCount();
bool GetTouch(unsigned index, TouchData& out);
// Published touches that are neither ended nor cancelled.
unsigned GetActiveTouchCount();
uint32_t GetTouchFrameCounter();

// The machine's mouse beside the touches (a desktop's buttons and wheel,
// or a replay's mouse lines): a button 0..2 pressed or released at a point
// of the view moves the mouse there, sets the button's key and queues the
// GUI's mouse event at once, so a press and release in one frame both
// count. The touches' mouse emulation leaves these buttons alone.
void ProcessHostMouseButton(UIView* view, int button, bool down, float x, float y);
// The wheel turned by dx, dy steps (y up): added to the frame's scroll
// delta, and a GUI scroll event whose delta grows downwards.
void ProcessHostMouseWheel(float dx, float dy);
// The mouse moved to a point of the view with no button held: the mouse
// position follows and the GUI gets a mouse-move event.
void ProcessHostMouseMove(UIView* view, float x, float y);

// 0: the view's touches are ignored; 1: they are measured in the main view;
// anything else: default processing.
void SetViewTouchProcessing(UIView* view, int mode);
void DropViewTouchProcessing(UIView* view);
// Points of the view (origin top left) to screen pixels (origin bottom left).
void ViewToScreenPoint(const UIView* view, float x, float y, float& outX, float& outY);
bool IsMultiTouchEnabled();
void StopDeviceOrientationNotifications();

// The main engine view the touch table measures against (the shell sets it).
void SetTouchMainView(UIView* view);
// Called at the end of FinishTouchFrame: the shell's registration installs
// its game controllers' poll; start-up names it when nothing did.
void SetTouchFramePollHook(void (*hook)());
bool HasTouchFramePollHook();
