// The skinned mesh renderer's custom animation binding (custom type 20):
// float curves "blendShape.<channel>" drive the renderer's blend shape
// weights. Meshes sit below animation, so the animation module registers it;
// the attribute and channel rules are the mesh side's (BlendShapes.h).
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Meshes/BlendShapes.h"

namespace
{
constexpr int32_t kClassIDSkinnedMeshRendererClass = 137;

class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    // The value word holds the bound channel.
    float GetFloatValue(const BoundProperty& bound) const override
    {
        return BlendShapeBinding::ReadFloat(bound.target, (int)bound.value);
    }
    void SetFloatValue(const BoundProperty& bound, float value) const override
    {
        BlendShapeBinding::WriteFloat(bound.target, (int)bound.value, value);
    }
    void SetPPtrValue(const BoundProperty&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string& attribute, bool objectReference,
                         GenericBinding& binding) const override
    {
        uint32_t hash = 0;
        if (!BlendShapeBinding::ParseAttribute(attribute.c_str(), objectReference ? 1 : 0, hash))
            return false;
        binding.attribute = hash;
        return true;
    }
    int32_t BindValue(Object& target, const GenericBinding& binding, uint64_t& value) const override
    {
        if (binding.isPPtrCurve != 0)
            return -1;
        int channel = -1;
        const int result = BlendShapeBinding::Bind(&target, binding.attribute, channel);
        if (result == -1)
            return -1;
        value = (uint64_t)channel;
        return result;
    }
    std::string SerializedPathToAttribute(Object& target, const std::string& path) const override
    {
        return BlendShapeBinding::AttributeFromPropertyPath(&target, path.c_str());
    }
    std::string ValueToSerializedPath(uint32_t value) const override
    {
        return BlendShapeBinding::PropertyPathFromBinding((int)value);
    }
};

BlendshapePropertyBinding g_BlendShapeBinding;
} // namespace

IAnimationBinding& GetBlendShapeAnimationBinding()
{
    return g_BlendShapeBinding;
}

void RegisterBlendShapeAnimationBinding()
{
    GetAnimationBindingRegistry().RegisterCustomBinding(
        kClassIDSkinnedMeshRendererClass, BlendShapeBinding::kCustomBindingType, &g_BlendShapeBinding);
}

void UnregisterBlendShapeAnimationBinding()
{
    GetAnimationBindingRegistry().UnregisterCustomBinding(BlendShapeBinding::kCustomBindingType,
                                                          &g_BlendShapeBinding);
}
