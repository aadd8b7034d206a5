/*
 * Keeps the list of connected controllers and turns the values a host sets into clamped element
 * readings. A controller lives from `connect` to its `disconnect` or to process exit, and the list
 * is its sole owner. The registered class object reads that same list, while a separate flag
 * decides whether it claims to answer for it.
 */
#include "Platform/GameController/GCController.h"

#include "Platform/Foundation/NSBundle.h"

#include <algorithm>
#include <cmath>

const char* const kGameControllerFrameworkPath = "/System/Library/Frameworks/GameController.framework";

namespace
{
// The framework owns the controllers it connected: those still connected
// when the process ends go with the list.
struct ControllerList : std::vector<GCController*>
{
    // Runs while the vector base is still alive, so `disconnectAll` can walk and clear the list.
    ~ControllerList() { GCController::disconnectAll(); }
};
ControllerList g_Controllers;
bool g_AnswersControllers = true;
const GCControllerClass g_Class;

float Clamp(float value, float low, float high)
{
    // Comparisons with NaN are false, so `max` and `min` would pass it through; it reads as rest
    // instead.
    if (std::isnan(value))
        return 0.0f;
    return std::min(std::max(value, low), high);
}
} // namespace

void GCControllerButtonInput::setValue(float value)
{
    m_Value = Clamp(value, 0.0f, 1.0f);
}

void GCControllerAxisInput::setValue(float value)
{
    m_Value = Clamp(value, -1.0f, 1.0f);
}

void GCControllerDirectionPad::setValue(float x, float y)
{
    m_X.setValue(x);
    m_Y.setValue(y);
    // The buttons derive from the clamped axes, and the negative side clamps to 0: x = -0.7 gives
    // left 0.7 and right 0.
    m_Right.setValue(m_X.value());
    m_Left.setValue(-m_X.value());
    m_Up.setValue(m_Y.value());
    m_Down.setValue(-m_Y.value());
}

const std::vector<GCController*>& GCController::controllers()
{
    return g_Controllers;
}

GCController* GCController::connect(bool extended)
{
    g_Controllers.push_back(new GCController(extended));
    return g_Controllers.back();
}

void GCController::disconnect(GCController* controller)
{
    const auto it = std::find(g_Controllers.begin(), g_Controllers.end(), controller);
    // A pointer that is not in the list, such as one already disconnected, is ignored and not
    // deleted twice.
    if (it == g_Controllers.end())
        return;
    g_Controllers.erase(it);
    delete controller;
}

void GCController::disconnectAll()
{
    for (GCController* controller : g_Controllers)
        delete controller;
    g_Controllers.clear();
}

void GCController::pressPause()
{
    if (m_PausedHandler)
        m_PausedHandler(this);
}

bool GCControllerClass::respondsToSelector(const std::string& selector) const
{
    return selector == "controllers" && g_AnswersControllers;
}

void GCSetFrameworkPresent(bool present)
{
    NSBundle::setFrameworkPresent(kGameControllerFrameworkPath, present);
}

void GCSetClassAnswersControllers(bool answers)
{
    g_AnswersControllers = answers;
}

// The framework is found at run time through its bundle, as on a device.
void RegisterGameControllerFramework()
{
    NSBundle::registerFrameworkClass(kGameControllerFrameworkPath, "GCController", &g_Class);
}
