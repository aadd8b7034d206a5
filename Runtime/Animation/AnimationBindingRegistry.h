#pragma once
// The registry of custom animation bindings: handlers that animate
// properties without a fixed address (material slots and shader values of
// renderers, blend-shape weights, sprites, the enabled state of scripts),
// registered by custom binding type and looked up when a clip's binding
// names that type. Main thread only.
#include "Runtime/Animation/AnimationClip.h"

#include <cstdint>
#include <string>
#include <vector>

class IAnimationBinding;
class Transform;

// A resolved binding: what a sampled value is written to.
struct BoundProperty
{
    // Address of the value, or the handler's value word for custom kinds.
    uint64_t value = 0;
    // 0 unbound; 20-24 the custom binding type whose handler serves it.
    int32_t kind = 0;
    IAnimationBinding* handler = nullptr;
    Object* target = nullptr;
};

// Value classes a binding reports: boolean-like, float, or for object
// references the class ID of the referenced type; -1 when nothing was bound.
enum
{
    kBoundValueBool = 100001,
    kBoundValueFloat = 100002,
};

class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundProperty& bound) const = 0;
    virtual void SetFloatValue(const BoundProperty& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundProperty& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundProperty& bound) const = 0;
    // Accepts an attribute name of this handler's form (objectReference: the
    // curve holds object references) and stores its encoding in the binding.
    virtual bool GenerateBinding(const std::string& attribute, bool objectReference,
                                 GenericBinding& binding) const = 0;
    // -1 when it cannot be bound on target, else the value class; value is
    // what the other operations receive in BoundProperty::value.
    virtual int32_t BindValue(Object& target, const GenericBinding& binding, uint64_t& value) const = 0;
    virtual std::string SerializedPathToAttribute(Object&, const std::string&) const { return std::string(); }
    virtual std::string ValueToSerializedPath(uint32_t) const { return std::string(); }

protected:
    ~IAnimationBinding() = default;
};

class AnimationBindingRegistry
{
public:
    static constexpr int32_t kCustomTypeCount = 25;

    struct Registration
    {
        uint32_t classID;
        uint32_t customType;
    };

    // Stores the handler for the custom type (a later registration of the
    // same type replaces it); false, nothing stored, for a type outside
    // 0-24 or a null handler.
    bool RegisterCustomBinding(int32_t classID, int32_t customType, IAnimationBinding* handler);
    // Removes the handler when it is the one registered (class clean-up).
    void UnregisterCustomBinding(int32_t customType, IAnimationBinding* handler);
    IAnimationBinding* GetCustomBinding(int32_t customType) const;
    const std::vector<Registration>& GetRegistrations() const { return m_Registrations; }

    // A binding whose custom type is not 0, on the first component of its
    // class below target's game object: its handler binds it. -1 (out left
    // untouched) without a component, a handler or a bindable value.
    int32_t BindCustom(const GenericBinding& binding, Transform& target, BoundProperty& out) const;
    // The handler's value: float or object reference.
    static float GetBoundFloatValue(const BoundProperty& bound);
    static void SetBoundFloatValue(const BoundProperty& bound, float value);
    static int32_t GetBoundPPtrValue(const BoundProperty& bound);
    static void SetBoundPPtrValue(const BoundProperty& bound, int32_t instanceID);

private:
    std::vector<Registration> m_Registrations;
    IAnimationBinding* m_Handlers[kCustomTypeCount] = {};
};

// Never null.
AnimationBindingRegistry& GetAnimationBindingRegistry();

// The renderer's handlers (custom types 21: material slots, 22: shader
// values through the renderer's property block), registered by the
// animation module for class Renderer (25).
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
IAnimationBinding& GetRendererAnimationBinding();
IAnimationBinding& GetRendererMaterialAnimationBinding();
