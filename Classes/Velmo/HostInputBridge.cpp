#include "Classes/Velmo/HostInputBridge.h"

#include "Classes/UI/Keyboard.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/GameController/GCController.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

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
// A finger pressed in this frame has its moves and its lift held to the
// next frame: the touch then shows began at the press and ended at the
// lift, in two frames, however quickly the finger came and went between
// frames (a slow frame in a window).
std::set<int> g_PressedThisFrame;
std::vector<HostInputEvent> g_Held;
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

// The controllers this bridge plugged in, by position: the engine hears of
// them only when it polls the controllers at the end of the touch frame.
GCController* ControllerFor(int joystick)
{
    if (joystick < 1 || joystick > kReplayMaxJoystick)
        return nullptr;
    while (GCController::controllers().size() < static_cast<size_t>(joystick))
        GCController::connect(true);
    return GCController::controllers()[joystick - 1];
}

// A direction pad driven by its four buttons: a press moves the axis to its
// side, a release centres it unless the other side has since been pressed.
void PressDirection(GCControllerDirectionPad& pad, int button, bool pressed)
{
    const bool vertical = button == 4 || button == 6;
    const float side = button == 4 || button == 5 ? 1.0f : -1.0f;
    const float now = vertical ? pad.yAxis().value() : pad.xAxis().value();
    const float value = pressed ? side : (now == side ? 0.0f : now);
    if (vertical)
        pad.setYValue(value);
    else
        pad.setXValue(value);
}

void DeliverGamepad(const HostInputEvent& e)
{
    if (e.kind == HostInputKind::GamepadConnected)
    {
        GCController::connect(true);
        return;
    }
    if (e.kind == HostInputKind::GamepadDisconnected)
    {
        if (e.id >= 1 && static_cast<size_t>(e.id) <= GCController::controllers().size())
            GCController::disconnect(GCController::controllers()[e.id - 1]);
        return;
    }
    GCController* controller = ControllerFor(e.id);
    if (controller == nullptr)
        return;
    GCGamepad& pad = *controller->gamepad();
    // Sticks and triggers exist on the extended profile only.
    GCExtendedGamepad* extended = controller->extendedGamepad();
    if (e.kind == HostInputKind::GamepadAxis)
    {
        if (extended == nullptr)
            return;
        // The engine's y axes grow downwards, the sticks' upwards.
        switch (e.index)
        {
        case 0:
            extended->leftThumbstick().setXValue(e.value);
            break;
        case 1:
            extended->leftThumbstick().setYValue(-e.value);
            break;
        case 2:
            extended->rightThumbstick().setXValue(e.value);
            break;
        case 3:
            extended->rightThumbstick().setYValue(-e.value);
            break;
        default:
            break;
        }
        return;
    }
    GCControllerButtonInput* button = nullptr;
    switch (e.index)
    {
    case kGamepadPauseButton:
        if (e.value >= 0.5f)
            controller->pressPause();
        return;
    case 4:
    case 5:
    case 6:
    case 7:
        PressDirection(pad.dpad(), e.index, e.value >= 0.5f);
        return;
    case 8:
        button = &pad.leftShoulder();
        break;
    case 9:
        button = &pad.rightShoulder();
        break;
    case 10:
        button = extended != nullptr ? &extended->leftTrigger() : nullptr;
        break;
    case 11:
        button = extended != nullptr ? &extended->rightTrigger() : nullptr;
        break;
    case 12:
        button = &pad.buttonY();
        break;
    case 13:
        button = &pad.buttonB();
        break;
    case 14:
        button = &pad.buttonA();
        break;
    case 15:
        button = &pad.buttonX();
        break;
    default:
        return;
    }
    if (button != nullptr)
        button->setValue(e.value);
}

// Typing reaches the on-screen keyboard only while it is up, as keys on it.
void DeliverTyping(const HostInputEvent& e)
{
    if (!KeyboardDelegate::HasInstance() || !KeyboardDelegate::Instance()->active())
        return;
    KeyboardDelegate* keyboard = KeyboardDelegate::Instance();
    std::string text = keyboard->getText();
    if (e.kind == HostInputKind::Text)
        keyboard->typeText(text + e.text);
    else if (e.index == kHostKeyBackspace)
    {
        // The last character, with all the bytes of its UTF-8 sequence.
        size_t end = text.size();
        while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
            end--;
        text.resize(end > 0 ? end - 1 : 0);
        keyboard->typeText(text);
    }
    else if (e.index == kHostKeyReturn)
    {
        if (keyboard->multiline())
            keyboard->typeText(text + "\n");
        else
            keyboard->textFieldShouldReturn();
    }
}
// A key of the keyboard sets the engine's key state; a press and release in
// one frame still reads as pressed down in that frame.
void DeliverHardwareKey(const HostInputEvent& e)
{
    const std::string& name = e.index > 0 ? KeyToString(e.index) : e.text;
    if (name.empty() || StringToKey(name) == 0)
        return;
    if (e.value != 0.0f)
        InputSetKeyState(name.c_str(), true);
    if (e.value != 1.0f)
        InputSetKeyState(name.c_str(), false);
}
} // namespace

int ResolveReplayKey(const std::string& nameOrCode)
{
    if (nameOrCode.empty())
        return 0;
    if (nameOrCode.find_first_not_of("0123456789") == std::string::npos)
    {
        if (nameOrCode.size() > 4)
            return 0;
        const int code = std::stoi(nameOrCode);
        return KeyToString(code).empty() ? 0 : code;
    }
    return StringToKey(nameOrCode);
}

void AppShellDeliverHostInput(UIView* view)
{
    g_Frame++;
    g_RetiredEarlier = std::move(g_Retired);
    g_Retired.clear();
    PlatformHost* host = PlatformHost::Current();
    if (host == nullptr)
        return;
    const double now = host->Now();
    std::vector<HostInputEvent> events = std::move(g_Held);
    g_Held.clear();
    g_PressedThisFrame.clear();
    for (HostInputEvent& e : host->TakeInput(g_Frame))
        events.push_back(std::move(e));
    for (const HostInputEvent& e : events)
    {
        const bool pointer = e.kind == HostInputKind::PointerDown || e.kind == HostInputKind::PointerMove ||
                             e.kind == HostInputKind::PointerUp || e.kind == HostInputKind::PointerCancel;
        if (pointer && g_PressedThisFrame.count(e.id) != 0)
        {
            g_Held.push_back(e);
            continue;
        }
        if (e.kind == HostInputKind::PointerDown)
            g_PressedThisFrame.insert(e.id);
        switch (e.kind)
        {
        case HostInputKind::GamepadButton:
        case HostInputKind::GamepadAxis:
        case HostInputKind::GamepadConnected:
        case HostInputKind::GamepadDisconnected:
            DeliverGamepad(e);
            break;
        case HostInputKind::Text:
        case HostInputKind::Key:
            DeliverTyping(e);
            break;
        case HostInputKind::HardwareKey:
            DeliverHardwareKey(e);
            break;
        case HostInputKind::MouseButton:
            ProcessHostMouseButton(view, e.index, e.value != 0.0f, (float)e.x, (float)e.y);
            break;
        case HostInputKind::MouseWheel:
            ProcessHostMouseWheel((float)e.x, (float)e.y);
            break;
        case HostInputKind::MouseMove:
            ProcessHostMouseMove(view, (float)e.x, (float)e.y);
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
    g_PressedThisFrame.clear();
    g_Held.clear();
    GCController::disconnectAll();
}

bool LoadHostInputReplayFromCommandLine(std::string& error)
{
    if (!HasCommandLineArgument("replay"))
        return true;
    std::vector<ReplayEvent> events;
    if (!LoadInputReplay(GetCommandLineValue("replay"), events, error, &ResolveReplayKey))
    {
        NSLog("-replay: %s\n", error.c_str());
        return false;
    }
    if (PlatformHost* host = PlatformHost::Current())
        host->SetReplay(std::move(events));
    return true;
}
