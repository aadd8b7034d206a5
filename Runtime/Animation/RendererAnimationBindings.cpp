// The renderer's custom animation bindings: object-reference curves
// "m_Materials.Array.data[N]" put a material into slot N, float curves
// "material.<property>[.<component>]" write shader values into the
// renderer's own property block, so shared materials stay untouched.
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Shaders/Material.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int32_t kClassIDRenderer = 25;
constexpr int32_t kClassIDMaterial = 21;
// The custom type numbers under which the two bindings are registered; unregistering uses the same
// numbers.
constexpr int32_t kCustomMaterialSlot = 21;
constexpr int32_t kCustomMaterialValue = 22;

// Stored in the top two bits of the binding word. The remaining value 3 has no meaning: reads give
// 0 and writes are dropped.
enum MaterialValueKind : uint32_t
{
    kVectorComponent = 0,
    kColorComponent = 1,
    kWholeFloat = 2,
};

// The cast is unchecked and relies on these bindings being registered for the renderer class.
Renderer& RendererOf(const BoundProperty& bound)
{
    return *static_cast<Renderer*>(bound.target);
}

// Handles object-reference curves on material slots. The slot number travels unchanged from the
// attribute text through binding.attribute to bound.value; the float methods do nothing.
class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundProperty&) const override { return 0; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty& bound, int32_t instanceID) const override
    {
        // The slot list is never grown; slots from a file are checked both
        // ways, so a negative one never reaches the renderer.
        const int64_t slot = int64_t(int32_t(uint32_t(bound.value)));
        Renderer& renderer = RendererOf(bound);
        if (slot >= 0 && slot < renderer.GetMaterialCount())
            renderer.SetMaterial(int(slot), instanceID);
    }
    int32_t GetPPtrValue(const BoundProperty& bound) const override
    {
        // The low 32 bits are read back as signed, so 0xFFFFFFFE becomes slot -2 and yields 0, as
        // does a slot past the end.
        const int64_t slot = int64_t(int32_t(uint32_t(bound.value)));
        Renderer& renderer = RendererOf(bound);
        return slot >= 0 && slot < renderer.GetMaterialCount() ? renderer.GetMaterial(int(slot)) : 0;
    }
    bool GenerateBinding(const std::string& attribute, bool objectReference,
                         GenericBinding& binding) const override
    {
        const char* prefix = "m_Materials.Array.data[";
        if (!objectReference || attribute.compare(0, std::strlen(prefix), prefix) != 0 ||
            attribute.find(']') == std::string::npos)
            return false;
        // strtol stops at the bracket, so "m_Materials.Array.data[2]" gives 2, and text without
        // digits gives slot 0.
        const long slot = std::strtol(attribute.c_str() + std::strlen(prefix), nullptr, 10);
        // Only -1 is refused at this point. Other negative slots are stored and then ignored by
        // the range checks on access.
        if (slot == -1)
            return false;
        binding.attribute = uint32_t(int32_t(slot));
        return true;
    }
    // The returned class ID tells the caller which type of object the curve refers to.
    int32_t BindValue(Object&, const GenericBinding& binding, uint64_t& value) const override
    {
        value = binding.attribute;
        return kClassIDMaterial;
    }
};

// Handles float curves on shader values. One 32-bit word carries everything: bits 0 to 27 identify
// the property, bits 28 and 29 the component, bits 30 and 31 the kind. The low bits are a name
// hash in the generated binding and become a property index once BindValue has run.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    static uint32_t Id(const BoundProperty& b) { return uint32_t(b.value) & 0x0FFFFFFFu; }
    static uint32_t Component(const BoundProperty& b) { return (uint32_t(b.value) >> 28) & 3u; }
    static uint32_t Kind(const BoundProperty& b) { return (uint32_t(b.value) >> 30) & 3u; }
    // The identifier bits hold -1 (all ones) for an unknown name.
    static int PropertyID(const BoundProperty& b)
    {
        const uint32_t id = Id(b);
        return id == 0x0FFFFFFFu ? -1 : int(id);
    }

    float GetFloatValue(const BoundProperty& bound) const override
    {
        Renderer& renderer = RendererOf(bound);
        const int id = PropertyID(bound);
        // An override in the property block wins over the materials. Reading uses the block only
        // if it exists, whereas SetFloatValue creates one.
        if (const PropertyBlock* block = renderer.GetPropertyBlock())
        {
            if (Kind(bound) == kWholeFloat)
            {
                if (const float* value = block->FindFloat(id))
                    return *value;
            }
            else if (Kind(bound) == kVectorComponent)
            {
                if (const float* value = block->FindVector(id))
                    return value[Component(bound)];
            }
            else if (Kind(bound) == kColorComponent)
            {
                float color[4];
                if (block->GetColor(id, color))
                    return color[Component(bound)];
            }
        }
        // Kind 3 has to leave here, since the loop below would treat it as a colour.
        if (Kind(bound) > kWholeFloat)
            return 0;
        // Without an override, the first slot whose material has the property supplies the value;
        // empty slots are passed over.
        for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        {
            Material* material = PPtr<Material>::FromInstanceID(renderer.GetMaterial(slot));
            if (material == nullptr || !material->HasProperty(FastPropertyName(id)))
                continue;
            if (Kind(bound) == kWholeFloat)
                return material->GetFloat(FastPropertyName(id));
            // Vectors are read as colours as well, so x, y, z and w come from r, g, b and a.
            const ColorRGBAf color = material->GetColor(FastPropertyName(id));
            const float components[4] = {color.r, color.g, color.b, color.a};
            return components[Component(bound)];
        }
        return 0;
    }
    void SetFloatValue(const BoundProperty& bound, float value) const override
    {
        Renderer& renderer = RendererOf(bound);
        PropertyBlock& block = renderer.GetOrCreatePropertyBlock();
        const int id = PropertyID(bound);
        switch (Kind(bound))
        {
        case kVectorComponent:
            block.SetOrReplaceComponent(id, 4, int(Component(bound)), value);
            break;
        case kColorComponent:
            block.SetOrReplaceColorComponent(id, 4, int(Component(bound)), value);
            break;
        case kWholeFloat:
            block.SetOrReplaceFloat(id, value);
            break;
        default:
            return;
        }
        // Has to follow a change to the block so that the hash matches its contents. The default
        // case returns earlier because it wrote nothing.
        renderer.ComputeCustomPropertiesHash();
    }
    void SetPPtrValue(const BoundProperty&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundProperty&) const override { return 0; }
    // Packs the name hash, component and kind into the attribute. "material._Color.g" gets
    // component 1 and the colour kind, so its top four bits are 0x5; "material._Glossiness" is a
    // whole float and gets 0x8.
    bool GenerateBinding(const std::string& attribute, bool objectReference,
                         GenericBinding& binding) const override
    {
        const char* prefix = "material.";
        if (objectReference || attribute.compare(0, std::strlen(prefix), prefix) != 0)
            return false;
        const std::string rest = attribute.substr(std::strlen(prefix));
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
        {
            binding.attribute = (ComputePropertyNameHash(rest.c_str()) & 0x0FFFFFFFu) | (kWholeFloat << 30);
            return true;
        }
        // Exactly one character may follow the first dot, so "material._MainTex.scale" and a
        // trailing dot are both refused.
        if (rest.size() != dot + 2)
            return false;
        const char c = rest[dot + 1];
        uint32_t component = 0;
        uint32_t kind = kVectorComponent;
        // Both letter sets map to components 0 to 3. The colour letters set the kind and then fall
        // through to share the component of x, y, z or w.
        switch (c)
        {
        case 'r':
            kind = kColorComponent;
            [[fallthrough]];
        case 'x':
            component = 0;
            break;
        case 'g':
            kind = kColorComponent;
            [[fallthrough]];
        case 'y':
            component = 1;
            break;
        case 'b':
            kind = kColorComponent;
            [[fallthrough]];
        case 'z':
            component = 2;
            break;
        case 'a':
            kind = kColorComponent;
            [[fallthrough]];
        case 'w':
            component = 3;
            break;
        default:
            return false;
        }
        const std::string name = rest.substr(0, dot);
        binding.attribute =
            (ComputePropertyNameHash(name.c_str()) & 0x0FFFFFFFu) | (component << 28) | (kind << 30);
        return true;
    }
    // Swaps the name hash for the property index once, so that sampling needs no lookup by name.
    // The top four bits are carried over: attribute 0x5 in those bits and index 7 give 0x50000007.
    int32_t BindValue(Object&, const GenericBinding& binding, uint64_t& value) const override
    {
        const FastPropertyName name = FastPropertyName::FindByNameHash(binding.attribute & 0x0FFFFFFFu);
        // An unknown name does not fail the binding; it is stored as all ones, which PropertyID
        // turns back into -1.
        const uint32_t id = name.IsValid() ? (uint32_t(name.index) & 0x0FFFFFFFu) : 0x0FFFFFFFu;
        value = id | (binding.attribute & 0xF0000000u);
        return kBoundValueFloat;
    }
};

// Neither object has fields of its own: what they need comes from the BoundProperty, so one
// instance serves every renderer.
RendererAnimationBinding g_MaterialSlots;
RendererMaterialAnimationBinding g_MaterialValues;
} // namespace

IAnimationBinding& GetRendererAnimationBinding()
{
    return g_MaterialSlots;
}

IAnimationBinding& GetRendererMaterialAnimationBinding()
{
    return g_MaterialValues;
}

// The registry receives plain pointers to the two static objects;
// UnregisterRendererAnimationBindings is the counterpart that takes them out.
void RegisterRendererAnimationBindings()
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.RegisterCustomBinding(kClassIDRenderer, kCustomMaterialSlot, &g_MaterialSlots);
    registry.RegisterCustomBinding(kClassIDRenderer, kCustomMaterialValue, &g_MaterialValues);
}

void UnregisterRendererAnimationBindings()
{
    AnimationBindingRegistry& registry = GetAnimationBindingRegistry();
    registry.UnregisterCustomBinding(kCustomMaterialSlot, &g_MaterialSlots);
    registry.UnregisterCustomBinding(kCustomMaterialValue, &g_MaterialValues);
}
