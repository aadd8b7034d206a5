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
// Called at the end of FinishTouchFrame (game controllers are polled there).
void SetTouchFramePollHook(void (*hook)());
