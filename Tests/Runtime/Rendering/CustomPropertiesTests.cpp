// A renderer's per-draw values without a device: the hash the render loops
// compare between draws, and the values a pass reads as state, which go
// into the material only while the renderer's pass is set up.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Meshes/CustomPropertiesOnMaterial.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Checks the values a renderer carries for its own draws. The hash tests fill a PropertyBlock,
// hand it to a fresh MeshIntermediateRenderer and compare the hash that comes back. The material
// tests build a two-pass shader and a material, open a CustomPropertiesOnMaterial scope on them,
// and read the material's property sheet and state key around it. Both groups address properties
// by the integer index that Name takes from a FastPropertyName, and the same index serves the
// block and the sheet lookups.
int Name(const char* name)
{
    return FastPropertyName::FromString(name).index;
}

struct HashCase
{
    // Printed when the check fails, because the generated test names carry just the index, as in
    // Case2.
    const char* what;
    std::function<void(PropertyBlock&)> fill;
    bool sameAsReference;
};

// The reference: "_Color" (1, 0, 0, 1) and "_Cutoff" 0.5.
void FillReference(PropertyBlock& block)
{
    const float red[4] = {1, 0, 0, 1};
    block.AddVector(Name("_Color"), red);
    block.AddFloat(Name("_Cutoff"), 0.5f);
}

uint32_t HashOf(const std::function<void(PropertyBlock&)>& fill)
{
    MeshIntermediateRenderer renderer;
    PropertyBlock block;
    fill(block);
    renderer.SetPropertyBlock(block);
    return renderer.GetCustomPropertiesHash();
}

class CustomPropertiesHash : public testing::TestWithParam<HashCase>
{
};

TEST_P(CustomPropertiesHash, DiffersExactlyWhenTheValuesDiffer)
{
    const HashCase& c = GetParam();
    const uint32_t reference = HashOf(&FillReference);
    EXPECT_NE(reference, 0u);
    // Comparing two booleans lets one line serve both kinds of row: it fails when equal values
    // hash apart and when different values collide.
    EXPECT_EQ(HashOf(c.fill) == reference, c.sameAsReference) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Blocks, CustomPropertiesHash,
                         testing::Values(HashCase{"the same values", &FillReference, true},
                                         HashCase{"another colour",
                                                  [](PropertyBlock& b)
                                                  {
                                                      const float green[4] = {0, 1, 0, 1};
                                                      b.AddVector(Name("_Color"), green);
                                                      b.AddFloat(Name("_Cutoff"), 0.5f);
                                                  },
                                                  false},
                                         HashCase{"the same values under other names",
                                                  [](PropertyBlock& b)
                                                  {
                                                      const float red[4] = {1, 0, 0, 1};
                                                      // The same four numbers under another index: a hash
                                                      // over the values without their names would wrongly
                                                      // match here.
                                                      b.AddVector(Name("_TintColor"), red);
                                                      b.AddFloat(Name("_Cutoff"), 0.5f);
                                                  },
                                                  false},
                                         HashCase{"one value less",
                                                  [](PropertyBlock& b)
                                                  {
                                                      const float red[4] = {1, 0, 0, 1};
                                                      // What remains is exactly the first entry of the
                                                      // reference, so the hash must also depend on how
                                                      // much the block holds.
                                                      b.AddVector(Name("_Color"), red);
                                                  },
                                                  false},
                                         HashCase{"another texture",
                                                  [](PropertyBlock& b)
                                                  {
                                                      FillReference(b);
                                                      b.AddTexture(Name("_MainTex"), 2, 7);
                                                  },
                                                  false}),
                         [](const testing::TestParamInfo<HashCase>& info)
                         { return "Case" + std::to_string(info.index); });

// Hash 0 covers two situations that GetCustomProperties keeps apart: null when no block was set,
// non-null when an empty one was. Code that needs to know whether a block exists has to look at
// the pointer, not at the hash.
TEST(CustomPropertiesHashEdges, NoBlockAndAnEmptyBlockHashToZero)
{
    MeshIntermediateRenderer without;
    EXPECT_EQ(without.GetCustomProperties(), nullptr);
    EXPECT_EQ(without.GetCustomPropertiesHash(), 0u);
    MeshIntermediateRenderer empty;
    empty.SetPropertyBlock(PropertyBlock());
    EXPECT_NE(empty.GetCustomProperties(), nullptr);
    EXPECT_EQ(empty.GetCustomPropertiesHash(), 0u);
}

class CustomPropertiesOnMaterialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        // Comes before the shader is produced and its script parsed; TearDown shuts it down after
        // the engine, in the reverse order.
        InitializeShaderSystem();
        m_Shader = Object::Produce<Shader>(kMemBaseObjectId);
        // _Color and _Tint are fixed-function colours, _Cull a render state
        // value; _Gloss only a property (what a program would read).
        ASSERT_TRUE(m_Shader->SetScript(R"(Shader "Test/State From Properties" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _Tint ("Tint", Color) = (0.5, 0.5, 0.5, 1)
    _Cull ("Cull", Float) = 2
    _Gloss ("Gloss", Float) = 0.25
    _MainTex ("Tex", 2D) = "white" {}
  }
  SubShader {
    Pass { Cull [_Cull] Color [_Color] }
    Pass { SetTexture [_MainTex] { constantColor [_Tint] combine texture * constant } }
  }
})"));
        // The script is parsed by now, so the material can take the defaults that the tests later
        // expect back: white, 0.5 grey, cull 2 and gloss 0.25.
        m_Material = Material::CreateWithShader(m_Shader, 0);
        // Vector and Float go straight through GetPropertySheet, so the sheet is built here,
        // before a test asks for it.
        m_Material->EnsurePropertySheet();
    }
    void TearDown() override
    {
        CleanupEngine();
        ShutdownShaderSystem();
    }

    const float* Vector(const char* name)
    {
        return m_Material->GetPropertySheet()->GetVector(FastPropertyName(Name(name)));
    }
    // Dereferences the lookup without a check, so it is for names the shader declares; the test
    // asks HasProperty about _Unknown instead.
    float Float(const char* name)
    {
        return *m_Material->GetPropertySheet()->GetFloat(FastPropertyName(Name(name)));
    }

    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(CustomPropertiesOnMaterialTest, ThePassesStateValuesGoIntoTheMaterialOnlyForTheScope)
{
    Vexil::SubShader& sub = m_Shader->GetParsedShader()->GetSubShader(0);
    EXPECT_TRUE(PassReadsPropertyAsState(*sub.GetPass(0), Name("_Color")));
    EXPECT_TRUE(PassReadsPropertyAsState(*sub.GetPass(0), Name("_Cull")));
    EXPECT_TRUE(PassReadsPropertyAsState(*sub.GetPass(1), Name("_Tint")));
    // The answer belongs to one pass: _Color is state in pass 0 but not in pass 1.
    EXPECT_FALSE(PassReadsPropertyAsState(*sub.GetPass(1), Name("_Color")));
    EXPECT_FALSE(PassReadsPropertyAsState(*sub.GetPass(0), Name("_Gloss")));

    MeshIntermediateRenderer renderer;
    PropertyBlock block;
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    block.AddVector(Name("_Color"), red);
    block.AddVector(Name("_Tint"), green);
    block.AddFloat(Name("_Cull"), 0);
    block.AddFloat(Name("_Gloss"), 0.75f);
    block.AddFloat(Name("_Unknown"), 3);
    block.AddTexture(Name("_MainTex"), 2, 42);
    renderer.SetPropertyBlock(block);
    const int keyBefore = m_Material->GetStateKey();
    {
        // The constructor writes and the destructor puts the old values back, so the braces mark
        // how long the material is changed.
        const CustomPropertiesOnMaterial scope(renderer, m_Material, m_Shader, 0);
        // Six entries go in and three are written: _Color and _Cull for pass 0, _Tint for pass 1.
        // The scope thus serves the passes of the subshader together, not one at a time.
        EXPECT_EQ(scope.GetWrittenCount(), 3);
        EXPECT_EQ(Vector("_Color")[0], 1.0f);
        // Green tells the write from the default: white has 1 there, the block's red has 0. The
        // red component is 1 in both.
        EXPECT_EQ(Vector("_Color")[1], 0.0f);
        EXPECT_EQ(Vector("_Tint")[1], 1.0f);
        EXPECT_EQ(Float("_Cull"), 0.0f);
        EXPECT_NE(m_Material->GetStateKey(), keyBefore) << "the cull value reaches the state objects";
        // A program's value and a texture come from the device at the draw;
        // a name the material lacks is not added to it.
        EXPECT_EQ(Float("_Gloss"), 0.25f);
        EXPECT_FALSE(m_Material->GetPropertySheet()->HasProperty(FastPropertyName(Name("_Unknown"))));
    }
    EXPECT_EQ(Vector("_Color")[1], 1.0f);
    EXPECT_EQ(Vector("_Tint")[1], 0.5f);
    EXPECT_EQ(Float("_Cull"), 2.0f);
    // Restoring the values has to bring the key back too, or the material would keep the state of
    // this renderer's cull value.
    EXPECT_EQ(m_Material->GetStateKey(), keyBefore);
    EXPECT_EQ(m_Material->GetColor(FastPropertyName(Name("_Color"))).g, 1.0f);
}

TEST_F(CustomPropertiesOnMaterialTest, NothingIsWrittenWithoutValuesOrForAnotherSubshader)
{
    MeshIntermediateRenderer without;
    // The unnamed scope lives to the end of the full expression, so the count is read before its
    // destructor runs.
    EXPECT_EQ(CustomPropertiesOnMaterial(without, m_Material, m_Shader, 0).GetWrittenCount(), 0);

    MeshIntermediateRenderer renderer;
    PropertyBlock block;
    const float red[4] = {1, 0, 0, 1};
    block.AddVector(Name("_Color"), red);
    renderer.SetPropertyBlock(block);
    // The shader has a single subshader, so index 5 is out of range and nothing may be written.
    EXPECT_EQ(CustomPropertiesOnMaterial(renderer, m_Material, m_Shader, 5).GetWrittenCount(), 0);
    EXPECT_EQ(CustomPropertiesOnMaterial(renderer, nullptr, m_Shader, 0).GetWrittenCount(), 0);
    // A value written twice under one name ends with the material's own.
    block.AddVector(Name("_Color"), red);
    renderer.SetPropertyBlock(block);
    {
        const CustomPropertiesOnMaterial scope(renderer, m_Material, m_Shader, 0);
        // Writes are counted per entry, not per name.
        EXPECT_EQ(scope.GetWrittenCount(), 2);
    }
    // White again means the undo ends with the oldest value. If each write saves what it replaces,
    // the first saves white (green 1) and the second saves red (green 0); undoing them first to
    // last would leave red and fail here.
    EXPECT_EQ(Vector("_Color")[1], 1.0f);
}
} // namespace
