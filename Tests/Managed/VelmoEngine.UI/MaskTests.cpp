// Masks and the graphics they clip: the mask depth of a graphic and the
// shared stencil copy of its material, the counted copies of
// StencilMaterial, the mask's own colour-mask copy, its renderer's mask
// flag and its raycast filter.
#include <gtest/gtest.h>

#include <string>

#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Mask.h"
#include "Managed/VelmoEngine.UI/StencilMaterial.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tests/Managed/VelmoEngine.UI/GlesGraphicTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

using VelmoEngine::UI::Image;
using VelmoEngine::UI::Mask;
using VelmoEngine::UI::StencilMaterial;
using ManagedMaterial = VelmoEngine::Material;

namespace
{
class MaskTest : public GlesGraphicTestFixture
{
protected:
    static Velmo::GameObject* GO(VelmoEngine::Component* c)
    {
        return static_cast<Velmo::GameObject*>(c->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    }
    static ::Material* Native(ManagedMaterial* m)
    {
        return m == nullptr ? nullptr : static_cast<::Material*>(m->m_VelmoRuntimeReferenceData.cachedPtr);
    }
    static float Property(ManagedMaterial* m, const char* name)
    {
        return Native(m)->GetFloat(FastPropertyName::FromString(name));
    }
    static std::string Name(ManagedMaterial* m) { return Native(m)->GetName(); }
    static UI::CanvasRenderer* RendererOf(VelmoEngine::UI::Graphic* g)
    {
        return static_cast<UI::CanvasRenderer*>(
            g->get_canvasRenderer()->m_VelmoRuntimeReferenceData.cachedPtr);
    }
    // An image carrying a mask, under parent (the canvas when null).
    Mask* MakeMask(const char* name, Velmo::GameObject* parent = nullptr)
    {
        Image* image = MakeImage(name, 0, 0, 100, 100, parent);
        return AddScript<Mask>(*GO(image));
    }
    // A chain of n masks, each inside the one before; returns the innermost.
    Velmo::GameObject* NestedMasks(int n)
    {
        Velmo::GameObject* parent = nullptr;
        for (int i = 0; i < n; ++i)
            parent = GO(MakeMask("Mask", parent));
        return parent;
    }
    static ManagedMaterial* DefaultMaterial() { return VelmoEngine::Canvas::GetDefaultCanvasMaterial(); }
    static int EntryCount() { return StencilMaterial::m_List->get_Count(); }
};

TEST_F(MaskTest, GraphicsUnderNestedMasksGetOneStencilBitPerEnabledMask)
{
    struct Case
    {
        int masks;
        float stencil;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, "Stencil 1 (Default UI Material)"},
        {2, 3, "Stencil 3 (Default UI Material)"},
        {3, 7, "Stencil 7 (Default UI Material)"},
        {8, 255, "Stencil 255 (Default UI Material)"},
        // More than eight masks keep the depth at eight.
        {9, 255, "Stencil 255 (Default UI Material)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.masks);
        Image* image = MakeImage("Clipped", 0, 0, 10, 10, NestedMasks(c.masks));
        ManagedMaterial* material = image->get_material();
        ASSERT_NE(Native(material), nullptr);
        EXPECT_NE(Native(material), Native(DefaultMaterial()));
        EXPECT_EQ(Property(material, "_Stencil"), c.stencil);
        EXPECT_EQ(Property(material, "_StencilComp"), 3.0f) << "equal";
        EXPECT_EQ(Name(material), c.name);
        EXPECT_EQ(Native(material)->GetHideFlags(), 13);
    }
}

TEST_F(MaskTest, OwnMaskDisabledMasksAndUnmaskableGraphicsDoNotCount)
{
    // The mask on the graphic's own object does not clip the graphic itself.
    Mask* own = MakeMask("Own");
    EXPECT_EQ(Native(own->get_graphic()->get_material()), Native(DefaultMaterial()));

    // A disabled mask still makes the graphic take part, at depth 0: the
    // base material is used.
    Mask* disabled = MakeMask("Disabled");
    disabled->set_enabled(false);
    Image* underDisabled = MakeImage("Child", 0, 0, 10, 10, GO(disabled));
    EXPECT_EQ(Native(underDisabled->get_material()), Native(DefaultMaterial()));
    EXPECT_TRUE(underDisabled->m_IncludeForMasking);
    EXPECT_EQ(underDisabled->m_StencilValue, 0);

    // Outside every mask nothing changes.
    Image* free = MakeImage("Free", 0, 0, 10, 10);
    EXPECT_EQ(Native(free->get_material()), Native(DefaultMaterial()));
    EXPECT_FALSE(free->m_IncludeForMasking);
}

TEST_F(MaskTest, SwitchingAMaskTellsTheGraphicsBelowIt)
{
    Mask* mask = MakeMask("Mask");
    Image* child = MakeImage("Child", 0, 0, 10, 10, GO(mask));
    EXPECT_EQ(Property(child->get_material(), "_Stencil"), 1.0f);
    EXPECT_TRUE(RendererOf(mask->get_graphic())->IsMask());

    mask->set_enabled(false);
    EXPECT_FALSE(RendererOf(mask->get_graphic())->IsMask());
    EXPECT_EQ(Native(child->get_material()), Native(DefaultMaterial()));
    EXPECT_EQ(EntryCount(), 0) << "the child gave its copy back";

    mask->set_enabled(true);
    EXPECT_TRUE(RendererOf(mask->get_graphic())->IsMask());
    EXPECT_EQ(Property(child->get_material(), "_Stencil"), 1.0f);
}

TEST_F(MaskTest, MaskableTakesEffectAtTheNextRecalculation)
{
    Mask* mask = MakeMask("Mask");
    Image* child = MakeImage("Child", 0, 0, 10, 10, GO(mask));
    ManagedMaterial* clipped = child->get_material();
    child->set_maskable(false);
    EXPECT_EQ(Property(child->get_material(), "_Stencil"), 1.0f) << "not recalculated yet";
    EXPECT_EQ(Property(clipped, "_Stencil"), 1.0f);
    child->ParentMaskStateChanged();
    EXPECT_EQ(Native(child->get_material()), Native(DefaultMaterial()));
}

TEST_F(MaskTest, StencilCopiesAreSharedAndCounted)
{
    Mask* mask = MakeMask("Mask");
    Image* a = MakeImage("A", 0, 0, 10, 10, GO(mask));
    Image* b = MakeImage("B", 20, 0, 10, 10, GO(mask));
    ManagedMaterial* copy = a->get_material();
    EXPECT_EQ(Native(b->get_material()), Native(copy));
    ASSERT_EQ(EntryCount(), 1);
    EXPECT_EQ(StencilMaterial::m_List->get_Item(0)->count, 2);

    StencilMaterial::Remove(nullptr);
    StencilMaterial::Remove(DefaultMaterial()); // not a copy: ignored
    EXPECT_EQ(StencilMaterial::m_List->get_Item(0)->count, 2);

    a->ClearMaskMaterial();
    ASSERT_EQ(EntryCount(), 1);
    EXPECT_EQ(StencilMaterial::m_List->get_Item(0)->count, 1);
    b->ClearMaskMaterial();
    EXPECT_EQ(EntryCount(), 0);
    // The copy goes at the end of the frame.
    RunFrame();
    EXPECT_EQ(Native(copy), nullptr);
    EXPECT_FALSE(VelmoEngine::Object::op_Implicit(copy));
}

TEST_F(MaskTest, AddRefusesMissingValuesAndMaterialsWithoutStencil)
{
    EXPECT_EQ(StencilMaterial::Add(DefaultMaterial(), 0), nullptr);
    EXPECT_EQ(StencilMaterial::Add(nullptr, 1), nullptr);
    EXPECT_EQ(EntryCount(), 0);

    ::Material* plain = ::Material::CreateWithShader(::FindShaderByName("Diffuse"), 0);
    plain->SetName("Plain");
    auto* managed = Wrapper<ManagedMaterial>(plain);
    LogCapture log;
    EXPECT_EQ(StencilMaterial::Add(managed, 1), nullptr);
    EXPECT_TRUE(log.Contains("Material Plain doesn't have stencil properties")) << log.Text();
    EXPECT_EQ(EntryCount(), 0);

    // A graphic with such a material under a mask draws with it unclipped.
    Mask* mask = MakeMask("Mask");
    Image* child = MakeImage("Child", 0, 0, 10, 10, GO(mask));
    child->set_material(managed);
    EXPECT_EQ(Native(child->get_material()), plain);
}

TEST_F(MaskTest, MaskGraphicDrawsWithAColourMaskCopyRebuiltEachTime)
{
    Mask* mask = MakeMask("Mask");
    ManagedMaterial* shown = mask->GetModifiedMaterial(DefaultMaterial());
    EXPECT_EQ(Property(shown, "_ColorMask"), 15.0f);
    EXPECT_EQ(Name(shown), "Mask  (Default UI Material)");
    EXPECT_EQ(Native(shown)->GetHideFlags(), 13);

    mask->set_showMaskGraphic(false);
    ManagedMaterial* hidden = mask->GetModifiedMaterial(DefaultMaterial());
    EXPECT_EQ(Property(hidden, "_ColorMask"), 0.0f);
    RunFrame();
    EXPECT_EQ(Native(shown), nullptr) << "each call replaces the previous copy";
    EXPECT_NE(Native(hidden), nullptr);

    // What the mask's graphic hands to its renderer goes through the mask.
    EXPECT_EQ(Property(mask->get_graphic()->get_materialForRendering(), "_ColorMask"), 0.0f);

    // Disabled, the mask leaves the material alone.
    mask->set_enabled(false);
    EXPECT_EQ(Native(mask->GetModifiedMaterial(DefaultMaterial())), Native(DefaultMaterial()));

    // A material without a colour mask: a warning, the copy draws in colour.
    mask->set_enabled(true);
    ::Material* plain = ::Material::CreateWithShader(::FindShaderByName("Diffuse"), 0);
    plain->SetName("Plain");
    LogCapture log;
    ManagedMaterial* copy = mask->GetModifiedMaterial(Wrapper<ManagedMaterial>(plain));
    EXPECT_NE(Native(copy), nullptr);
    EXPECT_TRUE(log.Contains("Material Plain (VelmoEngine.Material) doesn't have color mask")) << log.Text();
}

TEST_F(MaskTest, RaycastsPassOnlyInsideTheMaskRectangle)
{
    // The canvas is the 320 x 240 overlay; the mask covers (0, 0)-(100, 100).
    Mask* mask = MakeMask("Mask");
    EXPECT_TRUE(mask->IsRaycastLocationValid(VelmoEngine::Vector2{50, 50}, nullptr));
    EXPECT_FALSE(mask->IsRaycastLocationValid(VelmoEngine::Vector2{150, 50}, nullptr));
}

// Pixels: references under Tests/Fixtures/Masks (VELMO_UPDATE_REFERENCES=1
// regenerates them; look at them). The 32 x 32 screen is grey; images are
// placed from their parent's bottom left corner.
class MaskPixels : public MaskTest
{
protected:
    void SetUp() override
    {
        MaskTest::SetUp();
        UseTargetSizedScreen();
    }
    Image* Colored(const char* name, float x, float y, float w, float h, VelmoEngine::Color color,
                   Velmo::GameObject* parent = nullptr)
    {
        Image* image = MakeImage(name, x, y, w, h, parent);
        image->set_color(color);
        return image;
    }
    // A blue mask image at (4, 4) of 16 x 16 with a red child reaching out
    // of it to the top right, and a green image beside it on the canvas.
    Mask* MaskWithChild()
    {
        Image* maskImage = Colored("Mask", 4, 4, 16, 16, kBlue);
        Mask* mask = AddScript<Mask>(*GO(maskImage));
        Colored("Child", 8, 8, 20, 20, kRed, GO(maskImage));
        Colored("Beside", 24, 2, 6, 6, kGreen);
        return mask;
    }
    static constexpr VelmoEngine::Color kRed{1, 0, 0, 1};
    static constexpr VelmoEngine::Color kGreen{0, 1, 0, 1};
    static constexpr VelmoEngine::Color kBlue{0, 0, 1, 1};
    static constexpr VelmoEngine::Color kWhite{1, 1, 1, 1};
};

TEST_F(MaskPixels, MaskClipsItsChildrenToItsGraphic)
{
    MaskWithChild();
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("Masks/mask_clips_child.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(MaskPixels, HiddenMaskGraphicStillClips)
{
    Mask* mask = MaskWithChild();
    mask->set_showMaskGraphic(false);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("Masks/mask_graphic_hidden.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(MaskPixels, DisabledMaskLetsChildrenDrawWhole)
{
    Mask* mask = MaskWithChild();
    DrawFrame();
    mask->set_enabled(false);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("Masks/mask_disabled.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(MaskPixels, NestedMasksClipToTheirIntersection)
{
    // Two hidden masks overlapping in (12, 12)-(24, 24); a white image over
    // the whole screen inside the inner one, a red one inside the outer one
    // only, and a green image after both, unclipped.
    Image* outerImage = Colored("Outer", 4, 4, 20, 20, kBlue);
    AddScript<Mask>(*GO(outerImage))->set_showMaskGraphic(false);
    Image* innerImage = Colored("Inner", 8, 8, 20, 20, kBlue, GO(outerImage));
    AddScript<Mask>(*GO(innerImage))->set_showMaskGraphic(false);
    Colored("InOuter", -4, -4, 10, 10, kRed, GO(outerImage));
    Colored("InBoth", -12, -12, 32, 32, kWhite, GO(innerImage));
    Colored("After", 26, 26, 6, 6, kGreen);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("Masks/nested_masks.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(MaskPixels, ThreeNestedMasksClipToTheirIntersection)
{
    // Each hidden mask sits 4 pixels up and right of the one before it; the
    // white image covers the screen inside the innermost: it shows only in
    // (12, 12)-(20, 20). The stencil bit of each mask level must follow the
    // one below it, or the third level draws nothing.
    Velmo::GameObject* parent = nullptr;
    for (int level = 0; level < 3; ++level)
    {
        Image* maskImage = Colored("Mask", 4, 4, 16, 16, kBlue, parent);
        AddScript<Mask>(*GO(maskImage))->set_showMaskGraphic(false);
        parent = GO(maskImage);
    }
    Colored("Inside", -12, -12, 32, 32, kWhite, parent);
    std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_TRUE(MatchesReferenceImage("Masks/three_nested_masks.png", pixels.data(), kSize, kSize, 2));
}
} // namespace
