// The binding registry's registration and lookup, and the renderer's
// handlers: attribute names they accept, slots they write, shader values in
// the renderer's own property block.
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// The tests follow an animation binding from an attribute name to a value on a renderer. A handler
// is registered under a custom type, its GenerateBinding packs the attribute name into a number,
// and BindCustom resolves that number to a BoundProperty through which values are read and
// written. NoBinding is an inert handler for the registry's own test, where just its address
// matters. The last test needs a started engine with the renderer classes, so its fixture
// registers them before the base set-up runs.
struct NoBinding final : IAnimationBinding
{
    float GetFloatValue(const BoundProperty&) const override { return 0; }
    void SetFloatValue(const BoundProperty&, float) const override {}
    void SetPPtrValue(const BoundProperty&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundProperty&) const override { return 0; }
    bool GenerateBinding(const std::string&, bool, GenericBinding&) const override { return false; }
    int32_t BindValue(Object&, const GenericBinding&, uint64_t&) const override { return -1; }
};
} // namespace

TEST(AnimationBindingRegistry, CustomTypesOutsideTheTableAreRefused)
{
    // A registry of its own, so these registrations do not reach the shared one that
    // GetAnimationBindingRegistry returns.
    AnimationBindingRegistry registry;
    NoBinding handler;
    // The second argument is the custom type, which indexes the table: 25 and -1 fall outside it,
    // 8 inside. The first is the class ID, for which 25 is fine.
    EXPECT_FALSE(registry.RegisterCustomBinding(25, 25, &handler));
    EXPECT_FALSE(registry.RegisterCustomBinding(25, -1, &handler));
    EXPECT_TRUE(registry.RegisterCustomBinding(25, 8, &handler));
    EXPECT_EQ(registry.GetCustomBinding(8), &handler);
    // A lookup gives null both for a free entry, 9, and for an index outside the table, 40.
    EXPECT_EQ(registry.GetCustomBinding(9), nullptr);
    EXPECT_EQ(registry.GetCustomBinding(40), nullptr);
    // The two refused calls left nothing in the list.
    ASSERT_EQ(registry.GetRegistrations().size(), 1u);
    EXPECT_EQ(registry.GetRegistrations()[0].classID, 25u);
}

TEST(RendererAnimationBindings, AttributeNamesAndTheirEncodings)
{
    struct Case
    {
        int customType;
        const char* attribute;
        bool objectReference;
        bool accepted;
        uint32_t component;
        uint32_t kind;
    };
    // The rejected rows each break one rule: a negative index, a missing bracket, the wrong kind
    // of reference, a suffix that is no component, an empty suffix, or no "material." prefix.
    const Case cases[] = {
        {21, "m_Materials.Array.data[2]", true, true, 0, 0},
        {21, "m_Materials.Array.data[2]", false, false, 0, 0},
        {21, "m_Materials.Array.data[-1]", true, false, 0, 0},
        {21, "m_Materials.Array.data[2", true, false, 0, 0},
        {22, "material._Color.a", false, true, 3, 1},
        {22, "material._Offset.z", false, true, 2, 0},
        {22, "material._Glossiness", false, true, 0, 2},
        {22, "material._Color.alpha", false, false, 0, 0},
        {22, "material._Color.", false, false, 0, 0},
        {22, "material._Color.a", true, false, 0, 0},
        {22, "_Color.a", false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        IAnimationBinding& handler =
            c.customType == 21 ? GetRendererAnimationBinding() : GetRendererMaterialAnimationBinding();
        GenericBinding binding;
        EXPECT_EQ(handler.GenerateBinding(c.attribute, c.objectReference, binding), c.accepted)
            << c.attribute;
        // A refused name has no encoding to check, and type 21 stores a plain slot number instead
        // of the packed fields.
        if (!c.accepted || c.customType != 22)
            continue;
        // Bits 28 and 29 hold the component and bits 30 and 31 the kind. For "material._Color.a"
        // that is component 3 and kind 1, so the top four bits are 0111; a name without a suffix
        // has component 0 and kind 2, giving 1000.
        EXPECT_EQ((binding.attribute >> 28) & 3u, c.component) << c.attribute;
        EXPECT_EQ(binding.attribute >> 30, c.kind) << c.attribute;
    }
    GenericBinding slot;
    ASSERT_TRUE(GetRendererAnimationBinding().GenerateBinding("m_Materials.Array.data[2]", true, slot));
    EXPECT_EQ(slot.attribute, 2u);
}

namespace
{
void PreRegisterWithRenderers()
{
    PreRegisterAnimationClassesForTests();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_MeshRenderer();
}
} // namespace

class RendererBindingTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp so that the extra classes are known when the engine starts.
        m_PreRegisterMoreClasses = &PreRegisterWithRenderers;
        ScriptTestFixture::SetUp();
    }
};

TEST_F(RendererBindingTest, SlotsAreCheckedBothWaysAndValuesGoToThePropertyBlock)
{
    Velmo::GameObject* go = MakeGameObject("Lamp");
    auto* renderer = static_cast<Renderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(1, 4242);
    // Kept to show at the end that the writes to wrong slots did not land in slot 0.
    const int32_t first = renderer->GetMaterial(0);

    GenericBinding binding;
    binding.classID = 25;
    binding.customType = 21;
    binding.isPPtrCurve = 1;
    // With two materials, 1 is the last slot, 2 is one past the end, and -2 becomes a huge
    // unsigned attribute that must still be seen as out of range.
    for (int32_t slot : {1, -2, 2})
    {
        binding.attribute = uint32_t(slot);
        BoundProperty bound;
        // Binding succeeds for all three slots. The range is checked on access: a wrong slot reads
        // as 0 and its write is dropped.
        EXPECT_EQ(GetAnimationBindingRegistry().BindCustom(binding, *go->GetTransform(), bound), 21);
        EXPECT_EQ(bound.kind, 21);
        EXPECT_EQ(bound.target, renderer);
        EXPECT_EQ(AnimationBindingRegistry::GetBoundPPtrValue(bound), slot == 1 ? 4242 : 0) << slot;
        AnimationBindingRegistry::SetBoundPPtrValue(bound, 78);
    }
    EXPECT_EQ(renderer->GetMaterialCount(), 2) << "never grown";
    EXPECT_EQ(renderer->GetMaterial(1), 78);
    EXPECT_EQ(renderer->GetMaterial(0), first);

    FastPropertyName::FromString("_Glow");
    GenericBinding value;
    value.classID = 25;
    value.customType = 22;
    ASSERT_TRUE(GetRendererMaterialAnimationBinding().GenerateBinding("material._Glow", false, value));
    BoundProperty bound;
    EXPECT_EQ(GetAnimationBindingRegistry().BindCustom(value, *go->GetTransform(), bound), kBoundValueFloat);
    // Binding alone creates no property block; the first write does.
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr);
    const uint32_t hashBefore = renderer->GetCustomPropertiesHash();
    AnimationBindingRegistry::SetBoundFloatValue(bound, 0.75f);
    ASSERT_NE(renderer->GetPropertyBlock(), nullptr) << "the write made the renderer's own block";
    EXPECT_NE(renderer->GetCustomPropertiesHash(), hashBefore);
    EXPECT_EQ(AnimationBindingRegistry::GetBoundFloatValue(bound), 0.75f);
}
