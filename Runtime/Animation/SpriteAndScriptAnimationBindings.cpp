// Two custom animation bindings: the sprite renderer's object-reference
// curve "m_Sprite" (custom type 23) swaps its sprite, and a script's float
// curve "m_Enabled" (custom type 24) turns the behaviour on and off. Both
// are registered by the animation module: scripting and rendering sit below
// animation.
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
constexpr int32_t kClassIDSpriteRendererClass = 212;
constexpr int32_t kClassIDSpriteClass = 213;
constexpr int32_t kCustomSprite = 23;
constexpr int32_t kCustomScriptEnabled = 24;

// Computed on the first call and then kept. GenerateBinding and BindValue share it, so the
// identifier one writes is the one the other accepts.
uint32_t SpriteAttribute()
{
    static const uint32_t id = kinetra::ComputeNameID("m_Sprite");
    return id;
}

uint32_t EnabledAttribute()
{
    static const uint32_t id = kinetra::ComputeNameID("m_Enabled");
    return id;
}

// Swaps the sprite through object-reference curves. The bound value is unused, because the target
// and the binding together already say what to change.
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundProperty&) const override { return 0; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty& bound, int32_t instanceID) const override
    {
        // The cast has no check of its own; it relies on BindValue having refused targets that are
        // not sprite renderers.
        static_cast<SpriteRenderer*>(bound.target)->SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
    }
    int32_t GetPPtrValue(const BoundProperty& bound) const override
    {
        return static_cast<SpriteRenderer*>(bound.target)->GetSprite().GetInstanceID();
    }
    bool GenerateBinding(const std::string& attribute, bool objectReference,
                         GenericBinding& binding) const override
    {
        if (!objectReference || attribute != "m_Sprite")
            return false;
        binding.attribute = SpriteAttribute();
        return true;
    }
    // Returns -1 for a wrong target class, a float curve or another attribute. On success it
    // returns the class ID of the object the curve refers to.
    int32_t BindValue(Object& target, const GenericBinding& binding, uint64_t& value) const override
    {
        if (!target.IsDerivedFrom(kClassIDSpriteRendererClass) || binding.isPPtrCurve == 0 ||
            binding.attribute != SpriteAttribute())
            return -1;
        value = 0;
        return kClassIDSpriteClass;
    }
};

// Maps a float curve to the enabled state of a script component, with the same division into
// generating, binding and access as the sprite binding.
class ScriptBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    // Reading gives exactly 1 or 0, so a curve value of 0.5 that was written comes back as 1.
    float GetFloatValue(const BoundProperty& bound) const override
    {
        return static_cast<Behaviour*>(bound.target)->GetEnabled() ? 1.0f : 0.0f;
    }
    // Values within 0.001 of zero disable the behaviour: 0.0005 turns it off, while 0.5 and -1
    // turn it on.
    void SetFloatValue(const BoundProperty& bound, float value) const override
    {
        // NaN compares false both ways: it disables.
        static_cast<Behaviour*>(bound.target)->SetEnabled(value > 0.001f || value < -0.001f);
    }
    void SetPPtrValue(const BoundProperty&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool objectReference,
                         GenericBinding& binding) const override
    {
        if (objectReference || attribute != "m_Enabled")
            return false;
        binding.attribute = EnabledAttribute();
        return true;
    }
    int32_t BindValue(Object& target, const GenericBinding& binding, uint64_t& value) const override
    {
        // This class test is what the unchecked casts to Behaviour above depend on.
        // Object-reference curves are refused because the state is a number.
        if (!target.IsDerivedFrom(kClassIDScriptBehaviour) || binding.isPPtrCurve != 0 ||
            binding.attribute != EnabledAttribute())
            return -1;
        value = 0;
        return kBoundValueBool;
    }
};

// Both objects are without fields, so a single instance of each can serve all targets.
SpriteRendererAnimationBinding g_SpriteBinding;
ScriptBehaviourPropertyBinding g_ScriptEnabledBinding;
} // namespace

IAnimationBinding& GetSpriteRendererAnimationBinding()
{
    return g_SpriteBinding;
}

IAnimationBinding& GetScriptBehaviourPropertyBinding()
{
    return g_ScriptEnabledBinding;
}

// Each binding is registered under its target class and custom type number. The registry gets the
// addresses of static objects and so does not have to own them.
void RegisterSpriteAndScriptAnimationBindings()
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.RegisterCustomBinding(kClassIDSpriteRendererClass, kCustomSprite, &g_SpriteBinding);
    registry.RegisterCustomBinding(kClassIDScriptBehaviour, kCustomScriptEnabled, &g_ScriptEnabledBinding);
}

// Passes the same number and object pairs as the registration, without the class IDs; keep the two
// functions in step when adding a binding.
void UnregisterSpriteAndScriptAnimationBindings()
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.UnregisterCustomBinding(kCustomSprite, &g_SpriteBinding);
    registry.UnregisterCustomBinding(kCustomScriptEnabled, &g_ScriptEnabledBinding);
}
