// libFuzzer target: replay files of host input through their reader. A text
// that reads must give only events within the documented bounds, frames in
// order, and fingers and mouse buttons that went down before they moved or
// lifted; a refused one must say which line and keep nothing.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz InputReplay.
#include "Platform/Host/HostInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace
{
// A small key table standing in for the engine's: two names and their codes.
int FuzzKeys(const std::string& nameOrCode)
{
    if (nameOrCode == "escape" || nameOrCode == "27")
        return 27;
    return nameOrCode == "y" || nameOrCode == "121" ? 121 : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ReplayEvent> events;
    std::string error;
    if (!ParseInputReplay(reinterpret_cast<const char*>(data), size, events, error, &FuzzKeys))
    {
        if (error.rfind("line ", 0) != 0 || !events.empty())
            std::abort();
        return 0;
    }
    long last = 1;
    std::set<int> down;
    std::set<int> buttonsDown;
    for (const ReplayEvent& r : events)
    {
        const HostInputEvent& e = r.event;
        if (r.frame < last || r.frame > 1000000000L)
            std::abort();
        last = r.frame;
        switch (e.kind)
        {
        case HostInputKind::PointerDown:
        case HostInputKind::PointerMove:
        case HostInputKind::PointerUp:
        case HostInputKind::PointerCancel:
            if (e.id < 0 || e.id > kReplayMaxFinger || !std::isfinite(e.x) || !std::isfinite(e.y))
                std::abort();
            if ((e.kind == HostInputKind::PointerDown) == (down.count(e.id) != 0))
                std::abort();
            if (e.kind == HostInputKind::PointerDown)
                down.insert(e.id);
            else if (e.kind != HostInputKind::PointerMove)
                down.erase(e.id);
            break;
        case HostInputKind::GamepadButton:
            if (e.id < 1 || e.id > kReplayMaxJoystick ||
                (e.index != kGamepadPauseButton &&
                 (e.index < kGamepadFirstButton || e.index > kGamepadLastButton)) ||
                !(e.value == 0.0f || e.value == 1.0f))
                std::abort();
            break;
        case HostInputKind::GamepadAxis:
            if (e.id < 1 || e.id > kReplayMaxJoystick || e.index < 0 || e.index >= kGamepadAxes ||
                !(e.value >= -1.0f && e.value <= 1.0f))
                std::abort();
            break;
        case HostInputKind::Text:
            if (e.text.empty() || e.text.size() > 1024 || e.text.find('\0') != std::string::npos)
                std::abort();
            break;
        case HostInputKind::Key:
            if (e.index != kHostKeyBackspace && e.index != kHostKeyReturn)
                std::abort();
            break;
        case HostInputKind::MouseButton:
            if (e.index < 0 || e.index >= kReplayMouseButtons || !(e.value == 0.0f || e.value == 1.0f) ||
                !std::isfinite(e.x) || !std::isfinite(e.y))
                std::abort();
            // A button goes down only while it is up, and up only while down.
            if ((e.value == 1.0f) == (buttonsDown.count(e.index) != 0))
                std::abort();
            if (e.value == 1.0f)
                buttonsDown.insert(e.index);
            else
                buttonsDown.erase(e.index);
            break;
        case HostInputKind::MouseWheel:
            if (!(std::fabs(e.x) <= 1.0e4) || !(std::fabs(e.y) <= 1.0e4))
                std::abort();
            break;
        case HostInputKind::MouseMove:
            if (!std::isfinite(e.x) || !std::isfinite(e.y))
                std::abort();
            break;
        case HostInputKind::HardwareKey:
            if (e.index <= 0 || !(e.value == 0.0f || e.value == 1.0f || e.value == 2.0f))
                std::abort();
            break;
        default: // the replay has no other events
            std::abort();
        }
    }
    return 0;
}
