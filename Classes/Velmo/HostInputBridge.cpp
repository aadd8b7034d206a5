#include "Classes/Velmo/HostInputBridge.h"

#include "Platform/Foundation/NSLog.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace
{
// Successive taps within this time and distance count as one multi-tap, as
// the platform counts them.
constexpr double kMultiTapSeconds = 0.35;
constexpr double kMultiTapPoints = 30.0;

long g_Frame = 0;
std::map<int, std::unique_ptr<UITouch>> g_Live;
// Touches that ended are kept two more frames: the engine's table still
// names them until it released their slots (an end in the frame of the
// start is reported a frame later).
std::vector<std::unique_ptr<UITouch>> g_Retired;
std::vector<std::unique_ptr<UITouch>> g_RetiredEarlier;
struct LastTap
{
    double time = -1.0;
    CGPoint where{};
    int count = 0;
} g_LastTap;

NSTouchSet LiveTouches()
{
    NSTouchSet all;
    for (auto& entry : g_Live)
        all.push_back(entry.second.get());
    return all;
}

int TapCountAt(CGPoint where, double now)
{
    const bool again =
        g_LastTap.time >= 0.0 && now - g_LastTap.time <= kMultiTapSeconds &&
        std::hypot(where.x - g_LastTap.where.x, where.y - g_LastTap.where.y) <= kMultiTapPoints;
    return again ? g_LastTap.count + 1 : 1;
}

void DeliverPointer(UIView* view, const HostInputEvent& e, double now)
{
    const CGPoint where{e.x, e.y};
    auto it = g_Live.find(e.id);
    UIEvent event;
    if (e.kind == HostInputKind::PointerDown)
    {
        if (it != g_Live.end())
            return; // the host reported the finger twice
        auto touch = std::make_unique<UITouch>(view, where, now, TapCountAt(where, now));
        UITouch* raw = touch.get();
        g_Live[e.id] = std::move(touch);
        event.setAllTouches(LiveTouches());
        view->touchesBegan({raw}, &event);
        return;
    }
    if (it == g_Live.end())
        return;
    UITouch* touch = it->second.get();
    if (e.kind == HostInputKind::PointerMove)
    {
        touch->moveTo(where, now, UITouchPhaseMoved);
        event.setAllTouches(LiveTouches());
        view->touchesMoved({touch}, &event);
        return;
    }
    const bool ended = e.kind == HostInputKind::PointerUp;
    touch->moveTo(where, now, ended ? UITouchPhaseEnded : UITouchPhaseCancelled);
    event.setAllTouches(LiveTouches());
    if (ended)
    {
        g_LastTap = LastTap{now, where, touch->tapCount()};
        view->touchesEnded({touch}, &event);
    }
    else
        view->touchesCancelled({touch}, &event);
    g_Retired.push_back(std::move(it->second));
    g_Live.erase(it);
}

void DeliverGamepad(const HostInputEvent& e)
{
    if (e.kind == HostInputKind::GamepadAxis)
    {
        InputSetJoystickPosition(e.id, e.index, e.value);
        return;
    }
    // Every button also drives the any-joystick key of its number.
    const bool pressed = e.value != 0.0f;
    char name[48];
    std::snprintf(name, sizeof name, "joystick %d button %d", e.id, e.index);
    InputSetKeyState(name, pressed);
    std::snprintf(name, sizeof name, "joystick button %d", e.index);
    InputSetKeyState(name, pressed);
}
} // namespace

void AppShellDeliverHostInput(UIView* view)
{
    g_Frame++;
    g_RetiredEarlier = std::move(g_Retired);
    g_Retired.clear();
    PlatformHost* host = PlatformHost::Current();
    if (host == nullptr)
        return;
    const double now = host->Now();
    for (const HostInputEvent& e : host->TakeInput(g_Frame))
    {
        switch (e.kind)
        {
        case HostInputKind::GamepadButton:
        case HostInputKind::GamepadAxis:
            DeliverGamepad(e);
            break;
        default:
            if (view != nullptr)
                DeliverPointer(view, e, now);
            break;
        }
    }
}

void ResetHostInputBridge()
{
    g_Frame = 0;
    g_Live.clear();
    g_Retired.clear();
    g_RetiredEarlier.clear();
    g_LastTap = LastTap{};
}

bool LoadHostInputReplayFromCommandLine(std::string& error)
{
    if (!HasCommandLineArgument("replay"))
        return true;
    std::vector<ReplayEvent> events;
    if (!LoadInputReplay(GetCommandLineValue("replay"), events, error))
    {
        NSLog("-replay: %s\n", error.c_str());
        return false;
    }
    if (PlatformHost* host = PlatformHost::Current())
        host->SetReplay(std::move(events));
    return true;
}
