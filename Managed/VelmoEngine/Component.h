#pragma once
// VelmoEngine.Component, the managed face of a component, and
// VelmoEngine.Behaviour, a component that can be enabled and disabled.
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct Component : Object
{
    NABRIX_CLASS_BODY(Component);
    void Ctor() {}
};

struct Behaviour : Component
{
    NABRIX_CLASS_BODY(Behaviour);
    void Ctor() {}
    bool get_enabled();
    // A change adds the behaviour to its managers when it is now enabled on an
    // active game object, and removes it otherwise.
    void set_enabled(bool value);
    // Enabled and its game object active in the hierarchy.
    bool get_isActiveAndEnabled();
};
} // namespace VelmoEngine
