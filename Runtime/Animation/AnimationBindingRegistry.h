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
    // Address of the value (kinds 5, 6, 9), the handler's value word
    // (custom kinds), 0 (kind 7).
    uint64_t value = 0;
    // See BoundPropertyKind.
    int32_t kind = 0;
    IAnimationBinding* handler = nullptr;
    Object* target = nullptr;
};

enum BoundPropertyKind : int32_t
{
    kBoundPropertyUnbound = 0,
    kBoundPropertyLocalPosition = 1,
    kBoundPropertyLocalRotation = 2,
    kBoundPropertyLocalScale = 3,
    kBoundPropertyFloat = 5,
    kBoundPropertyBool = 6,
    kBoundPropertyGameObjectActive = 7,
    kBoundPropertyScriptReference = 9,
    // 20-24: the custom binding type whose handler serves it.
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

    // A float curve's binding on the game object of target (the transform
    // its path names): custom handlers, script fields, the game object's
    // active state (never the root's, path 0), or a float/bool field of a
    // component. Returns the value class or -1; out stays unbound (kind 0)
    // when nothing could be bound.
    int32_t BindFloatCurve(const GenericBinding& binding, Transform& target, BoundProperty& out);
    // Object-reference curves: custom handlers and script reference fields.
    int32_t BindPPtrCurve(const GenericBinding& binding, Transform& target, BoundProperty& out);
    // A binding whose custom type is not 0, on the first component of its
    // class (for scripts: the one running the binding's script) below
    // target's game object: its handler binds it. -1 (out left untouched)
    // without a component, a handler or a bindable value.
    int32_t BindCustom(const GenericBinding& binding, Transform& target, BoundProperty& out) const;

    static float GetBoundFloatValue(const BoundProperty& bound);
    // True when a field's stored value changed (kinds 5, 6 and 9); writes
    // through handlers and to game objects report false.
    static bool SetBoundFloatValue(const BoundProperty& bound, float value);
    static int32_t GetBoundPPtrValue(const BoundProperty& bound);
    static bool SetBoundPPtrValue(const BoundProperty& bound, int32_t instanceID);

    // Animatable fields found so far: per native class and per script class.
    size_t GetClassTableCount() const;
    size_t GetScriptTableCount() const;
    // Frees the tables (class clean-up); they are built again on demand.
    void ClearTables();

    struct PropertyTable;
    ~AnimationBindingRegistry();

private:
    std::vector<Registration> m_Registrations;
    IAnimationBinding* m_Handlers[kCustomTypeCount] = {};
    // Keyed by the bound component's own class, so a table built from a
    // derived class never serves its base class with the wrong offsets.
    std::vector<PropertyTable*> m_ClassTables;
    std::vector<PropertyTable*> m_ScriptTables;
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

// The sprite renderer's handler (custom type 23: object-reference curve
// "m_Sprite") and the scripts' (custom type 24: float curve "m_Enabled"),
// registered by the animation module for classes 212 and 114.
void RegisterSpriteAndScriptAnimationBindings();
void UnregisterSpriteAndScriptAnimationBindings();
IAnimationBinding& GetSpriteRendererAnimationBinding();
IAnimationBinding& GetScriptBehaviourPropertyBinding();

// The skinned mesh renderer's handler (custom type 20: float curves
// "blendShape.<channel>", the channel's weight), registered by the animation
// module for class SkinnedMeshRenderer (137).
void RegisterBlendShapeAnimationBinding();
void UnregisterBlendShapeAnimationBinding();
IAnimationBinding& GetBlendShapeAnimationBinding();
