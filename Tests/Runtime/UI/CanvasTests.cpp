// Canvases without drawing: fitting to the screen, the root list's order,
// nested canvases, canvas renderers' elements and mask materials, canvas
// group alphas, and the batching rules (depth, batches, meshes).
#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/UI/UITestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

Material* MakeMaterial(const char* name)
{
    Material* m = Material::Create();
    m->SetName(name);
    return m;
}

Texture2D* MakeTexture()
{
    Texture2D* t = Object::Produce<Texture2D>(kMemBaseObjectId);
    t->Reset();
    t->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return t;
}

class CanvasTest : public UITestFixture
{
protected:
    // A material whose shader declares the stencil properties a UI shader has.
    Material* MakeStencilMaterial(float stencil)
    {
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        shader->SetScript(R"(Shader "Test/Stencil" {
  Properties { _Stencil ("Stencil", Float) = 0 _StencilOp ("Op", Float) = 0
    _StencilReadMask ("Read", Float) = 255 _StencilWriteMask ("Write", Float) = 255 _ColorMask ("Mask", Float) = 15 }
  SubShader { Pass { } }
})");
        Material* m = Material::CreateWithShader(shader, 0);
        m->SetFloat(FastPropertyName::FromString("_Stencil"), stencil);
        return m;
    }
    static float Get(int32_t materialID, const char* property)
    {
        PPtr<Material> p;
        p.SetInstanceID(materialID);
        return p->GetFloat(FastPropertyName::FromString(property));
    }
};

TEST_F(CanvasTest, OverlayCanvasIsFittedToTheScreen)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    canvas->SetScaleFactor(2);
    GetCanvasManager()->UpdateRootCanvasRects();
    UI::RectTransform& r = Rect(*canvas->GetGameObjectPtr());
    EXPECT_EQ(r.GetSizeDelta(), Vector2f(512, 384));
    EXPECT_EQ(r.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(r.GetAnchoredPosition(), Vector2f(512, 384));

    // Values below the bound are raised; NaN is ignored; a nested canvas
    // forwards to its root.
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeOverlay, canvas->GetGameObjectPtr());
    nested->SetScaleFactor(0);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.0001f);
    nested->SetScaleFactor(std::nanf(""));
    EXPECT_FLOAT_EQ(nested->GetScaleFactor(), 0.0001f);

    // A world-space canvas keeps its size and scale.
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    UI::RectTransform& w = Rect(*world->GetGameObjectPtr());
    w.SetSizeDelta(Vector2f(3, 4));
    GetCanvasManager()->UpdateRootCanvasRects();
    EXPECT_EQ(w.GetSizeDelta(), Vector2f(3, 4));
    EXPECT_EQ(w.GetLocalScale(), Vector3f(1, 1, 1));
}

TEST_F(CanvasTest, RootCanvasesAreOrderedBySortingOrderAndNestedOnesJoinTheirParent)
{
    UI::Canvas* five = MakeCanvas("Five", UI::kRenderModeOverlay);
    five->SetEnabled(false);
    five->SetSortingOrder(5);
    five->SetEnabled(true);
    UI::Canvas* minusThree = MakeCanvas("MinusThree", UI::kRenderModeOverlay);
    minusThree->SetEnabled(false);
    minusThree->SetSortingOrder(-3);
    minusThree->SetEnabled(true);
    UI::Canvas* alsoFive = MakeCanvas("AlsoFive", UI::kRenderModeOverlay);
    alsoFive->SetEnabled(false);
    alsoFive->SetSortingOrder(5);
    alsoFive->SetEnabled(true);
    CanvasManager& m = *GetCanvasManager();
    EXPECT_EQ(m.GetRenderOrder(minusThree), 0);
    EXPECT_EQ(m.GetRenderOrder(five), 1);
    EXPECT_EQ(m.GetRenderOrder(alsoFive), 2);

    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeOverlay, five->GetGameObjectPtr());
    EXPECT_EQ(nested->GetParentCanvas(), five);
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(m.GetRenderOrder(nested), 3) << "not a root: the list's length";
    ASSERT_EQ(five->GetNestedCanvases().size(), 1u);

    nested->SetOverrideSorting(true);
    nested->CheckConsistency();
    EXPECT_TRUE(five->GetNestedCanvases().empty());
    EXPECT_LT(m.GetRenderOrder(nested), 4);
    nested->SetOverrideSorting(false);
    nested->CheckConsistency();
    EXPECT_EQ(five->GetNestedCanvases().size(), 1u);
    EXPECT_EQ(m.GetRenderOrder(nested), 3);

    // Disabling the parent makes the nested canvas a root.
    five->SetEnabled(false);
    EXPECT_EQ(nested->GetParentCanvas(), nullptr);
    EXPECT_LT(m.GetRenderOrder(nested), 3);
}

TEST_F(CanvasTest, CameraCanvasWithoutCameraCountsAsOverlay)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeCamera);
    EXPECT_EQ(canvas->GetRenderMode(), UI::kRenderModeOverlay);
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, canvas->GetGameObjectPtr());
    EXPECT_EQ(nested->GetRenderMode(), UI::kRenderModeOverlay) << "the root's mode";
}

TEST_F(CanvasTest, RenderersWriteTheirElementsOncePerUpdate)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    Material* material = MakeMaterial("M");
    UI::CanvasRenderer* r = AddQuad(*canvas->GetGameObjectPtr(), Rectf(0, 0, 10, 20), kWhite, material);
    EXPECT_EQ(r->GetAbsoluteDepth(), -1) << "not yet in the canvas's list";
    canvas->UpdateBatches();
    EXPECT_EQ(r->GetAbsoluteDepth(), 0);
    EXPECT_EQ(r->GetDirtyBits(), 0);
    ASSERT_EQ(canvas->GetElementList().elements.size(), 1u);
    const UI::RenderElement& e = canvas->GetElementList().elements[0];
    EXPECT_EQ(e.materialID, material->GetInstanceID());
    EXPECT_EQ(e.vertexCount, 4);
    EXPECT_EQ(e.localBounds.min, Vector3f(0, 0, 0));
    EXPECT_EQ(e.localBounds.max, Vector3f(10, 20, 0));
    EXPECT_EQ(canvas->GetBatchCount(), 1);

    // Several changes in one frame: one pending set, applied at once.
    r->SetColor(ColorRGBAf(1, 0, 0, 1));
    r->SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(r->GetDirtyBits(), UI::kDirtyColor);
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetElementList().elements[0].color.g, 0);
    EXPECT_EQ(r->GetDirtyBits(), 0);
    EXPECT_EQ(canvas->GetElementList().batchesDirty, 0);

    // The same colour again still refreshes the element.
    canvas->GetElementList().elements[0].color = ColorRGBAf(0, 0, 1, 1);
    r->SetColor(ColorRGBAf(1, 0, 0, 1));
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetElementList().elements[0].color.r, 1);

    // A renderer on an inactive game object waits, except after Clear.
    r->GetGameObject().SetActive(false);
    r->SetColor(ColorRGBAf(0, 1, 0, 1));
    canvas->UpdateBatches();
    EXPECT_NE(r->GetDirtyBits(), 0);
    r->Clear();
    canvas->UpdateBatches();
    EXPECT_EQ(r->GetDirtyBits(), 0);
    EXPECT_EQ(canvas->GetElementList().elements[0].vertexCount, 0);
}

// A renderer keeps its game object's transform from update to update; a
// transform that takes the place of that one (a rect transform replacing the
// plain one) is the one its element follows from then on.
TEST_F(CanvasTest, ARendererFollowsATransformThatReplacedItsGameObjectsOwn)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    Material* material = MakeMaterial("M");
    Velmo::GameObject* go = MakeTestGameObject("Plain", true);
    go->GetTransform()->SetParent(canvas->GetGameObjectPtr()->GetTransform(), kLocalPositionStays);
    UI::CanvasRenderer* r = AddRenderer(*go);
    UI::UIVertex v[4] = {};
    v[1].position = Vector3f(0, 20, 0);
    v[2].position = Vector3f(10, 20, 0);
    v[3].position = Vector3f(10, 0, 0);
    r->SetVertices(v, 4);
    r->SetMaterial(material, nullptr);
    go->GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
    canvas->UpdateBatches();
    ASSERT_EQ(canvas->GetElementList().elements.size(), 1u);
    EXPECT_EQ(canvas->GetElementList().elements[0].matrix.GetPosition().x, 5);

    Transform* replaced = go->GetTransform();
    std::string error;
    ASSERT_NE(AddComponent(*go, UI::RectTransform::kClassID, nullptr, &error), nullptr) << error;
    Transform* replacing = go->GetTransform();
    ASSERT_NE(replacing, replaced);
    ASSERT_EQ(replacing->GetParent(), canvas->GetGameObjectPtr()->GetTransform());
    replacing->SetLocalPosition(Vector3f(7, 0, 0));
    canvas->UpdateBatches();
    ASSERT_EQ(canvas->GetElementList().elements.size(), 1u);
    EXPECT_EQ(canvas->GetElementList().elements[0].matrix.GetPosition().x, 7);
}

// A move below a map reaches its renderers in the change walk. Whether the
// renderer or its father was inactive, had other changes waiting or was
// taken off its list meanwhile, the element the update leaves is where the
// quad now lies.
TEST_F(CanvasTest, MovedRenderersEndWhereTheirQuadsLie)
{
    enum Step
    {
        kMove,
        kDeactivate,
        kActivate,
        kDeactivateFather,
        kActivateFather,
        kColor,
        kUpdate,
    };
    struct MoveCase
    {
        const char* name;
        std::vector<Step> steps;
        bool fatherStartsInactive = false;
    } cases[] = {
        {"moved", {kMove, kUpdate}},
        {"moved twice in a frame", {kMove, kMove, kUpdate}},
        {"moved with its colour waiting", {kColor, kMove, kUpdate}},
        {"coloured after the move", {kMove, kColor, kUpdate}},
        {"moved while inactive, active in the same frame", {kDeactivate, kMove, kActivate, kUpdate}},
        {"moved while inactive, active a frame later", {kDeactivate, kMove, kUpdate, kActivate, kUpdate}},
        {"moved, then inactive for a frame", {kMove, kDeactivate, kUpdate, kActivate, kUpdate}},
        {"moved while its father is inactive, active in the same frame",
         {kDeactivateFather, kMove, kActivateFather, kUpdate}},
        {"moved while its father is inactive, active a frame later",
         {kDeactivateFather, kMove, kUpdate, kActivateFather, kUpdate}},
        {"its father inactive for a frame between moves",
         {kMove, kUpdate, kDeactivateFather, kUpdate, kMove, kActivateFather, kMove, kUpdate}},
        {"coloured while its father is inactive, then active and moved",
         {kDeactivateFather, kColor, kUpdate, kActivateFather, kMove, kUpdate}},
        {"drawn first under an inactive father, which wakes and moves",
         {kActivateFather, kMove, kUpdate},
         true},
        {"itself and its father inactive, itself active first",
         {kDeactivate, kDeactivateFather, kActivate, kMove, kUpdate, kActivateFather, kMove, kUpdate}},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
        Material* material = MakeMaterial("M");
        Velmo::GameObject* map = MakeUIObject("Map", canvas->GetGameObjectPtr());
        Velmo::GameObject* father = MakeUIObject("Father", map);
        UI::CanvasRenderer* quad = AddQuad(*father, Rectf(0, 0, 10, 10), kWhite, material);
        Transform* quadTransform = quad->GetGameObjectPtr()->GetTransform();
        quadTransform->SetLocalPosition(Vector3f(2, 3, 0));
        if (c.fatherStartsInactive)
            father->SetActive(false);
        canvas->UpdateBatches();
        float x = 0;
        for (Step step : c.steps)
        {
            switch (step)
            {
            case kMove:
                x += 10;
                map->GetTransform()->SetLocalPosition(Vector3f(x, 0, 0));
                break;
            case kDeactivate:
                quad->GetGameObjectPtr()->SetActive(false);
                break;
            case kActivate:
                quad->GetGameObjectPtr()->SetActive(true);
                break;
            case kDeactivateFather:
                father->SetActive(false);
                break;
            case kActivateFather:
                father->SetActive(true);
                break;
            case kColor:
                quad->SetColor(ColorRGBAf(1, 0, 0, 1));
                break;
            case kUpdate:
                canvas->UpdateBatches();
                break;
            }
        }
        ASSERT_EQ(canvas->GetElementList().elements.size(), 1u);
        const UI::RenderElement& e = canvas->GetElementList().elements[0];
        Matrix4x4f world;
        quadTransform->GetCachedMatrixAndScaleClass(world);
        Matrix4x4f want;
        MultiplyAffineMatrices(canvas->GetElementList().rootWorldToLocal, world, want);
        EXPECT_EQ(std::memcmp(&e.matrix, &want, sizeof(want)), 0)
            << e.matrix.GetPosition().x << " against " << want.GetPosition().x;
        EXPECT_EQ(e.canvasRect.x, want.GetPosition().x);
        EXPECT_EQ(quad->GetDirtyBits(), 0);
        DestroyObjectWithChecks(canvas->GetGameObjectPtr());
    }
}

TEST_F(CanvasTest, MaskMaterialsClaimTheStencilBitOfTheirReference)
{
    struct StencilCase
    {
        float stencil;
        float pushRead, pushWrite, pushRef;
        float popRead, popWrite, popRef;
    } cases[] = {
        {0, 0, 1, 1, 1, 1, 1},
        {1, 1, 2, 3, 3, 2, 3},
        // s = 2^d - 1 has d bits set, and the mask's own bit is the next one,
        // bit d: 4 for s = 3 (1 << s would give 8, which the graphics below
        // it, testing for 7, never match), 8 for s = 7.
        {3, 3, 4, 7, 7, 4, 7},
        {7, 7, 8, 15, 15, 8, 15},
    };
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    for (const StencilCase& c : cases)
    {
        UI::CanvasRenderer* r =
            AddQuad(*canvas->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, MakeStencilMaterial(c.stencil));
        r->SetIsMask(true);
        ASSERT_NE(r->GetMaskPushMaterialID(), 0);
        ASSERT_NE(r->GetMaskPopMaterialID(), 0);
        EXPECT_EQ(Get(r->GetMaskPushMaterialID(), "_StencilOp"), 2) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPushMaterialID(), "_StencilReadMask"), c.pushRead) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPushMaterialID(), "_StencilWriteMask"), c.pushWrite) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPushMaterialID(), "_Stencil"), c.pushRef) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPopMaterialID(), "_StencilOp"), 1) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPopMaterialID(), "_ColorMask"), 0) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPopMaterialID(), "_StencilReadMask"), c.popRead) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPopMaterialID(), "_StencilWriteMask"), c.popWrite) << c.stencil;
        EXPECT_EQ(Get(r->GetMaskPopMaterialID(), "_Stencil"), c.popRef) << c.stencil;
        r->SetIsMask(false);
        EXPECT_EQ(r->GetMaskPushMaterialID(), 0);
    }
}

TEST_F(CanvasTest, MaskElementsWrapTheRenderersBelowTheMask)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    Material* material = MakeStencilMaterial(0);
    Velmo::GameObject* root = canvas->GetGameObjectPtr();
    UI::CanvasRenderer* mask = AddQuad(*root, Rectf(0, 0, 10, 10), kWhite, material);
    mask->SetIsMask(true);
    AddQuad(mask->GetGameObject(), Rectf(0, 0, 5, 5), kWhite, material);
    AddQuad(*root, Rectf(20, 0, 5, 5), kWhite, material);
    canvas->UpdateBatches();
    const std::vector<UI::RenderElement>& elements = canvas->GetElementList().elements;
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].maskKind, UI::kMaskKindPush);
    EXPECT_EQ(elements[1].maskKind, UI::kMaskKindNormal);
    EXPECT_EQ(elements[2].maskKind, UI::kMaskKindPop) << "popped before the unrelated sibling";
    EXPECT_EQ(elements[2].orderIndex, 0);
    EXPECT_EQ(elements[3].maskKind, UI::kMaskKindNormal);
}

TEST_F(CanvasTest, GroupAlphasMultiplyUpToTheCanvas)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    Material* material = MakeMaterial("M");
    Velmo::GameObject* root = canvas->GetGameObjectPtr();
    Velmo::GameObject* outer = MakeUIObject("Outer", root);
    AddGroup(*outer, 0.5f);
    Velmo::GameObject* inner = MakeUIObject("Inner", outer);
    AddGroup(*inner, 0.5f);
    UI::CanvasRenderer* deep = AddQuad(*inner, Rectf(0, 0, 1, 1), kWhite, material);
    EXPECT_FLOAT_EQ(UI::GetCanvasGroupAlpha(deep->GetGameObject().GetTransform(), root->GetTransform(), 1),
                    0.25f);

    // A disabled group counts for nothing, also when it ignores its parents.
    Velmo::GameObject* off = MakeUIObject("Off", inner);
    UI::CanvasGroup* offGroup = AddGroup(*off, 0);
    offGroup->SetIgnoreParentGroups(true);
    offGroup->SetEnabled(false);
    UI::CanvasRenderer* underOff = AddQuad(*off, Rectf(0, 0, 1, 1), kWhite, material);
    EXPECT_FLOAT_EQ(
        UI::GetCanvasGroupAlpha(underOff->GetGameObject().GetTransform(), root->GetTransform(), 1), 0.25f);

    // Ignoring parents cuts off the groups above, up to the canvas.
    Velmo::GameObject* hidden = MakeUIObject("Hidden", root);
    AddGroup(*hidden, 0);
    Velmo::GameObject* shown = MakeUIObject("Shown", hidden);
    AddGroup(*shown, 1)->SetIgnoreParentGroups(true);
    UI::CanvasRenderer* visible = AddQuad(*shown, Rectf(0, 0, 1, 1), kWhite, material);
    UI::CanvasRenderer* invisible = AddQuad(*hidden, Rectf(0, 0, 1, 1), kWhite, material);
    canvas->UpdateBatches();
    const UI::CanvasElementList& list = canvas->GetElementList();
    auto alphaOf = [&](UI::CanvasRenderer* r)
    {
        for (const UI::RenderElement& e : list.elements)
        {
            if (e.vertices == r->GetVertices())
                return e.groupAlpha;
        }
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(alphaOf(visible), 1);
    EXPECT_FLOAT_EQ(alphaOf(invisible), 0);
    EXPECT_FLOAT_EQ(alphaOf(deep), 0.25f);

    // A group on the canvas's own game object is the canvas's alpha.
    AddGroup(*root, 0.5f);
    EXPECT_FLOAT_EQ(canvas->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(alphaOf(visible), 1);

    // Stored alphas are kept in range.
    UI::CanvasGroup* loaded = AddGroup(*MakeUIObject("Loaded", root), 1);
    loaded->SetAlpha(1);
    loaded->CheckConsistency();
    EXPECT_FLOAT_EQ(loaded->GetAlpha(), 1);
}

TEST_F(CanvasTest, TransparentCanvasBuildsNoBatches)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    AddQuad(*canvas->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, MakeMaterial("M"));
    AddGroup(*canvas->GetGameObjectPtr(), 0);
    EXPECT_FALSE(canvas->UpdateBatches());
    EXPECT_EQ(canvas->GetBatchCount(), 0);
}

// Batching: which elements end up together.
class BatchingTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
        a = MakeMaterial("A");
        b = MakeMaterial("B");
    }
    UI::Canvas* canvas = nullptr;
    Material* a = nullptr;
    Material* b = nullptr;
};

TEST_F(BatchingTest, OverlapsDecideDepthAndSameMaterialsJoin)
{
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    // Two non-overlapping quads of A around a quad of B that overlaps
    // neither: one batch of A, one of B.
    AddQuad(root, Rectf(0, 0, 10, 10), kWhite, a);
    AddQuad(root, Rectf(100, 100, 10, 10), kWhite, b);
    AddQuad(root, Rectf(20, 0, 10, 10), kWhite, a);
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetBatchCount(), 2);

    // Run-time identifiers fall (-12, -14, ...): B sorts before A. A quad of
    // B over the first quad of A goes one deeper, after the A batch: a third
    // batch.
    AddQuad(root, Rectf(5, 5, 10, 10), kWhite, b);
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetBatchCount(), 3);
    // A quad of A over the second quad of A only (same material and
    // texture) keeps its depth and joins that batch.
    AddQuad(root, Rectf(22, 2, 2, 2), kWhite, a);
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetBatchCount(), 3);
    const UI::BatchedMeshState& state = canvas->GetBatchedMeshes().at(0);
    ASSERT_EQ(state.materialIDs.size(), 3u);
    EXPECT_EQ(state.materialIDs[0], b->GetInstanceID());
    EXPECT_EQ(state.materialIDs[1], a->GetInstanceID());
    EXPECT_EQ(state.materialIDs[2], b->GetInstanceID());
    EXPECT_EQ(state.mesh->GetSubMesh(1).indexCount, 18u) << "three quads of A";
}

TEST_F(BatchingTest, AThousandQuadsWithTwoTexturesMakeTheBatchesTheRulesPredict)
{
    Texture2D* t1 = MakeTexture();
    Texture2D* t2 = MakeTexture();
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    // Rows of 25 quads that do not overlap; textures alternate per row, so
    // every quad sits at depth 0 and the sort gathers each texture in one
    // batch.
    for (int i = 0; i < 1000; ++i)
        AddQuad(root, Rectf(float(i % 25) * 20, float(i / 25) * 20, 10, 10), kWhite, a,
                (i / 25) % 2 ? t2 : t1);
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetBatchCount(), 2);

    // The same quads stacked on one spot alternate textures: each overlaps
    // all before it, so every change of texture goes one deeper.
    UI::Canvas* stacked = MakeCanvas("Stacked", UI::kRenderModeOverlay);
    for (int i = 0; i < 1000; ++i)
        AddQuad(*stacked->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, a, (i / 100) % 2 ? t2 : t1);
    stacked->UpdateBatches();
    EXPECT_EQ(stacked->GetBatchCount(), 10);
}

// The batches the depth rules give when every element is checked against
// every earlier one: each overlapping earlier element raises an element's
// depth to its own (one more for another material or texture); the sort is
// by depth, material, texture and order; runs of one material make a batch.
void ExpectTheBatchesOfThePairwiseRule(UI::Canvas& canvas)
{
    const std::vector<UI::RenderElement>& elements = canvas.GetElementList().elements;

    // The rules, pair by pair.
    auto overlap = [](const Rectf& p, const Rectf& q)
    { return !(p.x + p.width < q.x || q.x + q.width < p.x || p.y + p.height < q.y || q.y + q.height < p.y); };
    struct Key
    {
        int depth, material, texture, order;
    };
    std::vector<int> depths(elements.size());
    std::vector<Key> keys;
    for (size_t i = 0; i < elements.size(); ++i)
    {
        int depth = 0;
        for (size_t k = 0; k < i; ++k)
        {
            if (!overlap(elements[k].canvasRect, elements[i].canvasRect))
                continue;
            const bool same = elements[k].materialID == elements[i].materialID &&
                              elements[k].textureID == elements[i].textureID;
            depth = std::max(depth, same ? depths[k] : depths[k] + 1);
        }
        depths[i] = depth;
        keys.push_back({depth, elements[i].materialID, elements[i].textureID, elements[i].orderIndex});
    }
    std::sort(keys.begin(), keys.end(),
              [](const Key& p, const Key& q)
              {
                  return std::tie(p.depth, p.material, p.texture, p.order) <
                         std::tie(q.depth, q.material, q.texture, q.order);
              });
    struct Expected
    {
        int material, texture, quads;
    };
    std::vector<Expected> expected;
    for (const Key& key : keys)
    {
        if (!expected.empty() && expected.back().material == key.material &&
            expected.back().texture == key.texture)
            ++expected.back().quads;
        else
            expected.push_back({key.material, key.texture, 1});
    }

    const UI::BatchedMeshState& state = canvas.GetBatchedMeshes().at(0);
    ASSERT_EQ(state.materialIDs.size(), expected.size());
    for (size_t batch = 0; batch < expected.size(); ++batch)
    {
        SCOPED_TRACE(batch);
        EXPECT_EQ(state.materialIDs[batch], expected[batch].material);
        EXPECT_EQ(state.propertyBlocks[batch] != nullptr, expected[batch].texture != 0);
        EXPECT_EQ(state.mesh->GetSubMesh(int(batch)).indexCount, uint32_t(expected[batch].quads) * 6);
    }
}

// Large canvases find overlaps through a grid: the batches must be the ones
// the rules give when every element is checked against every earlier one,
// for quads that touch only at an edge or a corner, sit on cell borders,
// cover the whole canvas, or have no size.
TEST_F(BatchingTest, LargeCanvasesDepthSortAsIfEveryPairWereChecked)
{
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    uint32_t seed = 12345;
    auto next = [&seed](int range)
    {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 400; ++i)
    {
        Rectf r;
        if (i % 10 == 0) // on the lattice: edges and corners touch
            r = Rectf(float(next(20)) * 10, float(next(20)) * 10, 10, 10);
        else if (i % 20 == 1) // over everything
            r = Rectf(-500, -500, 1000, 1000);
        else if (i % 10 == 1) // over most
            r = Rectf(0, 0, 200, 200);
        else if (i % 10 == 2) // no size
            r = Rectf(float(next(200)), float(next(200)), 0, 0);
        else if (i == 7) // a long thin strip
            r = Rectf(-500, -500, 1000, 3);
        else
            r = Rectf(float(next(190)), float(next(190)), float(1 + next(15)), float(1 + next(15)));
        AddQuad(root, r, kWhite, next(3) == 0 ? b : a);
    }
    canvas->UpdateBatches();
    ASSERT_EQ(canvas->GetElementList().elements.size(), 400u);
    ExpectTheBatchesOfThePairwiseRule(*canvas);
}

// The same on runs of elements with one rect (a button's picture, label
// and stars), of mixed materials and textures, the same rect coming back
// after others, and rects the grid keeps aside among them.
TEST_F(BatchingTest, RunsOfEqualRectsDepthSortAsIfEveryPairWereChecked)
{
    Texture2D* t = MakeTexture();
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    uint32_t seed = 777;
    auto next = [&seed](int range)
    {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int spot = 0; spot < 90; ++spot)
    {
        Rectf r(float(spot % 12) * 15, float(spot / 12) * 18, 20, 20);
        if (spot % 17 == 5)
            r = Rectf(-50, -50, 400, 400); // over everything: aside
        else if (spot % 23 == 7)
            r = Rectf(std::nanf(""), 0, 10, 10);
        else if (spot % 11 == 3)
            r = Rectf(float((spot - 3) % 12) * 15, float((spot - 3) / 12) * 18, 20, 20); // an earlier one's
        const int run = 1 + next(6);
        for (int k = 0; k < run; ++k)
            AddQuad(root, r, kWhite, next(2) ? a : b, next(3) == 0 ? t : nullptr);
    }
    canvas->UpdateBatches();
    ASSERT_GT(canvas->GetElementList().elements.size(), 64u);
    ExpectTheBatchesOfThePairwiseRule(*canvas);
}

TEST_F(BatchingTest, OversizedBatchIsRefusedAndSplitMaterialsFillTwoMeshes)
{
    // 20,000 quads of one material, one batch of 80,000 vertices: refused.
    std::vector<UI::UIVertex> vertices(80000);
    Velmo::GameObject* go = MakeUIObject("Big", canvas->GetGameObjectPtr());
    UI::CanvasRenderer* big = AddRenderer(*go);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].position = Vector3f(float(i % 4 == 2 || i % 4 == 3), float(i % 4 == 1 || i % 4 == 2), 0);
    {
        LogCapture log;
        big->SetVertices(vertices.data(), 80000);
        big->SetMaterial(a, nullptr);
        canvas->UpdateBatches();
        EXPECT_TRUE(log.Contains("Canvas element contains more than 65535 vertices. This is not supported"));
    }
    EXPECT_EQ(canvas->GetBatchCount(), 0);

    // The same count split between two materials that do not overlap: two
    // batches of 40,000 in two meshes.
    big->SetVertices(vertices.data(), 40000);
    Velmo::GameObject* go2 = MakeUIObject("Big2", canvas->GetGameObjectPtr());
    UI::CanvasRenderer* other = AddRenderer(*go2);
    for (size_t i = 0; i < 40000; ++i)
        vertices[i].position.x += 10;
    other->SetVertices(vertices.data(), 40000);
    other->SetMaterial(b, nullptr);
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetBatchCount(), 2);
    EXPECT_EQ(canvas->GetBatchedMeshes().size(), 2u);
    for (const auto& entry : canvas->GetBatchedMeshes())
    {
        ASSERT_NE(entry.second.mesh, nullptr);
        EXPECT_EQ(entry.second.mesh->GetVertexCount(), 40000u);
        EXPECT_STREQ(entry.second.mesh->GetName(), "BatchedMesh");
    }
}

// A canvas that keeps what did not change between builds must give what a
// canvas built once from the same state gives, byte for byte: a map of
// overlapping quads of two materials under one moved parent, changed step
// by step through the components, against a new canvas built from each
// step's state alone.
struct MapState
{
    Vector3f mapPosition = Vector3f(0, 0, 0);
    float mapScale = 1;
    Vector3f partPosition = Vector3f(0, 0, 0); // of the row holding quads 6 to 8
    Vector3f quad4Position = Vector3f(1.5f, -0.8f, 0.5f);
    ColorRGBAf tint = ColorRGBAf(1, 1, 1, 1); // of quad 2
    float uvShift = 0;                        // of quad 3
    float turn = 0;                           // of quad 9, radians about z
    bool quad5UsesB = false;
    float mapAlpha = 1; // a canvas group on the map when below 1
};

struct MapScene
{
    Velmo::GameObject* map = nullptr;
    Velmo::GameObject* part = nullptr;
    std::vector<UI::CanvasRenderer*> quads;
};

// Where the canvas itself stands (an overlay canvas is fitted to the
// screen; a world canvas may be turned and scaled), and how far the map is
// turned in it: both about a slanted axis, so the matrices mix every
// coordinate into every other.
struct CanvasPose
{
    const char* what;
    int renderMode;
    float turn; // radians about the axis (0.36, 0.48, 0.8)
    float scale;
    Vector3f position;
    float mapTurn;
};

Quaternionf SlantedTurn(float radians)
{
    const float s = std::sin(radians / 2);
    return Quaternionf(0.36f * s, 0.48f * s, 0.8f * s, std::cos(radians / 2));
}

class KeptBatchesTest : public BatchingTest
{
protected:
    UI::Canvas* MakePosedCanvas(const char* name, const CanvasPose& pose)
    {
        UI::Canvas* c = MakeCanvas(name, pose.renderMode);
        if (pose.renderMode == UI::kRenderModeWorldSpace)
        {
            Transform* t = c->GetGameObjectPtr()->GetTransform();
            t->SetLocalPosition(pose.position);
            t->SetLocalRotation(SlantedTurn(pose.turn));
            t->SetLocalScale(Vector3f(pose.scale, pose.scale, pose.scale));
        }
        return c;
    }

    MapScene Build(UI::Canvas& on, const MapState& state, float mapTurn)
    {
        MapScene scene;
        scene.map = MakeUIObject("Map", on.GetGameObjectPtr());
        scene.map->GetTransform()->SetLocalRotation(SlantedTurn(mapTurn));
        scene.part = MakeUIObject("Part", scene.map);
        // Twelve quads in a row, each overlapping the next; quad 9 on its
        // own, quads 6 to 8 in a row of their own inside the map, and one
        // quad outside the map that never moves. Each quad's object stands a
        // little off its father's origin in all three coordinates, so every
        // term of a translation's sum counts.
        for (int i = 0; i < 12; ++i)
        {
            const Rectf r = i == 9 ? Rectf(400, 300, 20, 20) : Rectf(float(i) * 15.25f, 7.5f, 20, 20);
            Velmo::GameObject& parent = i >= 6 && i <= 8 ? *scene.part : *scene.map;
            UI::CanvasRenderer* quad = AddQuad(parent, r, kWhite, i % 4 == 1 ? b : a);
            // Corners in depth too, so each of a position's products counts.
            std::vector<UI::UIVertex> v(quad->GetVertices(), quad->GetVertices() + 4);
            for (int k = 0; k < 4; ++k)
                v[size_t(k)].position.z = 0.35f * float(k + 1);
            quad->SetVertices(v.data(), 4);
            scene.quads.push_back(quad);
            scene.quads.back()->GetGameObjectPtr()->GetTransform()->SetLocalPosition(
                Vector3f(float(i) * 0.37f, float(i) * -0.21f, float(i) * 0.13f + 0.3f));
        }
        AddQuad(*on.GetGameObjectPtr(), Rectf(-300, -200, 30, 30), kWhite, a);
        Apply(scene, state);
        return scene;
    }

    void Apply(MapScene& scene, const MapState& state)
    {
        scene.map->GetTransform()->SetLocalPosition(state.mapPosition);
        scene.map->GetTransform()->SetLocalScale(Vector3f(state.mapScale, state.mapScale, 1));
        scene.part->GetTransform()->SetLocalPosition(state.partPosition);
        scene.quads[4]->GetGameObjectPtr()->GetTransform()->SetLocalPosition(state.quad4Position);
        scene.quads[2]->SetColor(state.tint);
        if (state.uvShift != 0)
        {
            std::vector<UI::UIVertex> v(scene.quads[3]->GetVertices(), scene.quads[3]->GetVertices() + 4);
            for (int i = 0; i < 4; ++i)
                v[size_t(i)].uv0 = Vector2f(float(i & 1), float(i >> 1)) + Vector2f(state.uvShift, 0);
            scene.quads[3]->SetVertices(v.data(), 4);
        }
        scene.quads[9]->GetGameObjectPtr()->GetTransform()->SetLocalRotation(
            Quaternionf(0, 0, std::sin(state.turn / 2), std::cos(state.turn / 2)));
        scene.quads[5]->SetMaterial(state.quad5UsesB ? b : a, nullptr);
        if (state.mapAlpha < 1)
        {
            Velmo::GameObject& go = *scene.map;
            auto* group =
                static_cast<UI::CanvasGroup*>(go.QueryComponentByExactClassID(UI::CanvasGroup::kClassID));
            if (group == nullptr)
                AddGroup(go, state.mapAlpha);
            else
                group->SetAlpha(state.mapAlpha);
        }
    }

    static void ExpectSameBatches(UI::Canvas& kept, UI::Canvas& fresh)
    {
        // Every element's matrix and canvas rectangle, bit for bit (the
        // depth order is decided by the rectangles).
        const std::vector<UI::RenderElement>& keptElements = kept.GetElementList().elements;
        const std::vector<UI::RenderElement>& freshElements = fresh.GetElementList().elements;
        ASSERT_EQ(keptElements.size(), freshElements.size());
        for (size_t i = 0; i < freshElements.size(); ++i)
        {
            EXPECT_EQ(std::memcmp(&keptElements[i].matrix, &freshElements[i].matrix, sizeof(Matrix4x4f)), 0)
                << "matrix of element " << i;
            EXPECT_EQ(std::memcmp(&keptElements[i].canvasRect, &freshElements[i].canvasRect, sizeof(Rectf)),
                      0)
                << "rectangle of element " << i;
        }
        ASSERT_EQ(kept.GetBatchCount(), fresh.GetBatchCount());
        // The kept mesh's positions are each vertex through its element's
        // full matrix (compared as bit patterns, in any order).
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> want, got;
        auto bits = [](const Vector3f& p)
        {
            uint32_t x, y, z;
            std::memcpy(&x, &p.x, 4);
            std::memcpy(&y, &p.y, 4);
            std::memcpy(&z, &p.z, 4);
            return std::make_tuple(x, y, z);
        };
        for (const UI::RenderElement& e : keptElements)
        {
            if (e.materialID == 0 || e.placeholder)
                continue;
            for (int i = 0; i < e.vertexCount; ++i)
                want.push_back(bits(e.matrix.MultiplyPoint3(e.vertices[i].position)));
        }
        for (const auto& entry : kept.GetBatchedMeshes())
        {
            if (entry.second.mesh == nullptr)
                continue;
            const VertexData& vd = entry.second.mesh->GetVertexData();
            StrideIterator<Vector3f> p = vd.GetChannelIterator<Vector3f>(kVertexChannelVertex);
            for (uint32_t v = 0; v < entry.second.mesh->GetVertexCount(); ++v)
                got.push_back(bits(p[v]));
        }
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_TRUE(got == want) << "positions are not those of the full transform";
        for (const auto& [index, state] : fresh.GetBatchedMeshes())
        {
            SCOPED_TRACE(index);
            if (state.mesh == nullptr)
                continue;
            const UI::BatchedMeshState& other = kept.GetBatchedMeshes().at(index);
            ASSERT_NE(other.mesh, nullptr);
            EXPECT_EQ(other.materialIDs, state.materialIDs);
            EXPECT_EQ(other.placeholders, state.placeholders);
            const VertexData& want = state.mesh->GetVertexData();
            const VertexData& got = other.mesh->GetVertexData();
            ASSERT_EQ(got.GetDataSize(), want.GetDataSize());
            EXPECT_EQ(std::memcmp(got.GetDataPointer(), want.GetDataPointer(), want.GetDataSize()), 0)
                << "vertex bytes differ";
            EXPECT_EQ(other.mesh->GetIndexBuffer(), state.mesh->GetIndexBuffer());
            ASSERT_EQ(other.mesh->GetSubMeshCount(), state.mesh->GetSubMeshCount());
            for (int sub = 0; sub < state.mesh->GetSubMeshCount(); ++sub)
            {
                EXPECT_EQ(other.mesh->GetSubMesh(sub).indexCount, state.mesh->GetSubMesh(sub).indexCount);
                EXPECT_EQ(other.mesh->GetSubMesh(sub).firstVertex, state.mesh->GetSubMesh(sub).firstVertex);
                EXPECT_EQ(other.mesh->GetSubMesh(sub).vertexCount, state.mesh->GetSubMesh(sub).vertexCount);
                EXPECT_EQ(other.bounds[size_t(sub)].min, state.bounds[size_t(sub)].min);
                EXPECT_EQ(other.bounds[size_t(sub)].max, state.bounds[size_t(sub)].max);
            }
            EXPECT_EQ(other.mesh->GetBounds().m_Center, state.mesh->GetBounds().m_Center);
            EXPECT_EQ(other.mesh->GetBounds().m_Extent, state.mesh->GetBounds().m_Extent);
        }
    }
};

// The steps run in order, each from the state the one before left; scrolls
// that move the map alone are where an element's axes, and its positions
// through them, are kept and only the translation is added again; a scale,
// a turn or a move inside the map among them must be noticed.
TEST_F(KeptBatchesTest, ChangedCanvasGivesTheBytesOfOneBuiltAfresh)
{
    struct Step
    {
        const char* what;
        void (*change)(MapState&);
        bool keepsMesh; // the layout stays, so only changes are written
    };
    const Step steps[] = {
        {"map scrolled", [](MapState& s) { s.mapPosition = Vector3f(0, 37.3f, 0); }, true},
        {"map scrolled by a fraction", [](MapState& s) { s.mapPosition.y += 0.1f; }, true},
        {"map scrolled sideways and back in depth",
         [](MapState& s) { s.mapPosition += Vector3f(-3.7f, 0, 2); }, true},
        {"one quad tinted", [](MapState& s) { s.tint = ColorRGBAf(1, 0.5f, 0.25f, 0.75f); }, true},
        {"one quad's vertices set again", [](MapState& s) { s.uvShift = 0.125f; }, true},
        {"one quad turned", [](MapState& s) { s.turn = 0.3f; }, true},
        {"map faded by a group", [](MapState& s) { s.mapAlpha = 0.5f; }, true},
        {"map scrolled while faded", [](MapState& s) { s.mapPosition.y -= 81.0f; }, true},
        {"one quad's material changed", [](MapState& s) { s.quad5UsesB = true; }, false},
        {"map scrolled after the change", [](MapState& s) { s.mapPosition.y += 12.0f; }, true},
        {"part of the map scrolled inside it", [](MapState& s) { s.partPosition = Vector3f(0.3f, -1.7f, 0); },
         true},
        {"map scrolled and one quad tinted",
         [](MapState& s)
         {
             s.mapPosition.y += 13.7f;
             s.tint = ColorRGBAf(0.2f, 0.9f, 0.6f, 1);
         },
         true},
        {"map scrolled and one quad moved inside it",
         [](MapState& s)
         {
             s.mapPosition.y -= 7.9f;
             s.quad4Position += Vector3f(0.45f, 0.3f, 0.05f);
         },
         true},
        {"map scrolled and one quad turned",
         [](MapState& s)
         {
             s.mapPosition.x += 2.2f;
             s.turn = 0.7f;
         },
         true},
        {"map scaled", [](MapState& s) { s.mapScale = 1.25f; }, true},
        {"map scrolled while scaled", [](MapState& s) { s.mapPosition.y += 101.3f; }, true},
        {"map and part scrolled apart",
         [](MapState& s)
         {
             s.mapPosition.y -= 3.3f;
             s.partPosition.y += 0.9f;
         },
         true},
    };
    const CanvasPose poses[] = {
        {"overlay canvas", UI::kRenderModeOverlay, 0, 1, Vector3f(0, 0, 0), 0},
        {"overlay canvas, map turned", UI::kRenderModeOverlay, 0, 1, Vector3f(0, 0, 0), 0.35f},
        {"turned world canvas, map turned", UI::kRenderModeWorldSpace, 0.4f, 0.75f,
         Vector3f(3.3f, -120.7f, 5), -0.6f},
    };
    for (const CanvasPose& pose : poses)
    {
        SCOPED_TRACE(pose.what);
        MapState state;
        UI::Canvas* live = MakePosedCanvas("Live", pose);
        MapScene scene = Build(*live, state, pose.mapTurn);
        GetCanvasManager()->UpdateRootCanvasRects();
        live->UpdateBatches();
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.what);
            const int before = live->GetBatchedMeshes().at(0).mesh->GetInstanceID();
            step.change(state);
            Apply(scene, state);
            live->UpdateBatches();
            EXPECT_EQ(live->GetBatchedMeshes().at(0).mesh->GetInstanceID() == before, step.keepsMesh);

            UI::Canvas* fresh = MakePosedCanvas("Fresh", pose);
            Build(*fresh, state, pose.mapTurn);
            GetCanvasManager()->UpdateRootCanvasRects();
            fresh->UpdateBatches();
            ExpectSameBatches(*live, *fresh);
            DestroyObjectWithChecks(fresh->GetGameObjectPtr());
        }
        DestroyObjectWithChecks(live->GetGameObjectPtr());
    }
}

// A canvas's update reads ahead along its list of waiting renderers: a list
// much longer than that distance, with gaps where renderers were destroyed
// while listed (several in a row, and the last two), a renderer of an
// inactive object that waits, and every renderer's object moved with the
// map and recoloured, gives the elements and batches of a canvas built
// afresh in the same state, frame after frame.
TEST_F(KeptBatchesTest, LongWaitingListWithGapsGivesTheElementsOfOneBuiltAfresh)
{
    constexpr int kQuads = 60;
    const std::vector<int> destroyed = {4, 5, 6, 33, 58, 59};
    constexpr int kInactive = 40;
    const ColorRGBAf tint(0.5f, 0.25f, 1, 1);
    auto build = [&](UI::Canvas& on, bool withDestroyed, std::vector<UI::CanvasRenderer*>& quads)
    {
        Velmo::GameObject* map = MakeUIObject("Map", on.GetGameObjectPtr());
        for (int i = 0; i < kQuads; ++i)
        {
            const bool gone = std::find(destroyed.begin(), destroyed.end(), i) != destroyed.end();
            if (gone && !withDestroyed)
            {
                quads.push_back(nullptr);
                continue;
            }
            UI::CanvasRenderer* quad = AddQuad(*map, Rectf(float(i) * 7.5f, float(i % 5) * 3.25f, 10, 10),
                                               kWhite, i % 3 == 0 ? b : a);
            quad->GetGameObjectPtr()->GetTransform()->SetLocalPosition(
                Vector3f(float(i) * 0.37f, float(i) * -0.21f, 0.3f));
            quads.push_back(quad);
        }
        return map;
    };
    std::vector<UI::CanvasRenderer*> quads;
    Velmo::GameObject* map = build(*canvas, true, quads);
    GetCanvasManager()->UpdateRootCanvasRects();
    canvas->UpdateBatches();

    const Vector3f mapPositions[] = {Vector3f(3.5f, -12.25f, 0), Vector3f(3.5f, 40.75f, 0),
                                     Vector3f(-0.3f, 41.1f, 0)};
    for (size_t frame = 0; frame < std::size(mapPositions); ++frame)
    {
        SCOPED_TRACE(frame);
        if (frame == 0)
        {
            // Listed in the order of the quads, then the gaps are made.
            for (UI::CanvasRenderer* quad : quads)
                quad->SetColor(tint);
            for (int i : destroyed)
            {
                DestroyObjectWithChecks(quads[size_t(i)]->GetGameObjectPtr());
                quads[size_t(i)] = nullptr;
            }
            quads[kInactive]->GetGameObjectPtr()->SetActive(false);
        }
        map->GetTransform()->SetLocalPosition(mapPositions[frame]);
        canvas->UpdateBatches();
        EXPECT_NE(quads[kInactive]->GetDirtyBits(), 0) << "an inactive object's renderer waits";

        UI::Canvas* fresh = MakeCanvas("Fresh", UI::kRenderModeOverlay);
        std::vector<UI::CanvasRenderer*> freshQuads;
        Velmo::GameObject* freshMap = build(*fresh, false, freshQuads);
        for (UI::CanvasRenderer* quad : freshQuads)
        {
            if (quad != nullptr)
                quad->SetColor(tint);
        }
        freshQuads[kInactive]->GetGameObjectPtr()->SetActive(false);
        freshMap->GetTransform()->SetLocalPosition(mapPositions[frame]);
        GetCanvasManager()->UpdateRootCanvasRects();
        fresh->UpdateBatches();
        ExpectSameBatches(*canvas, *fresh);
        const std::vector<UI::RenderElement>& got = canvas->GetElementList().elements;
        const std::vector<UI::RenderElement>& want = fresh->GetElementList().elements;
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(std::memcmp(&got[i].color, &want[i].color, sizeof(ColorRGBAf)), 0) << "colour of " << i;
        DestroyObjectWithChecks(fresh->GetGameObjectPtr());
    }
}

// The same, step by step where it is decided: a quad of the map meeting a
// quad that stays exactly (touching counts as overlapping, with no edge
// passing another), leaving it again, and passing it, when the quads over
// the moved one must go deeper with it although nothing near them moved.
TEST_F(KeptBatchesTest, DepthsFollowTouchesAndWhatLiesOverTheMovedQuad)
{
    auto build = [&](UI::Canvas& on, float mapX)
    {
        Velmo::GameObject& root = *on.GetGameObjectPtr();
        AddQuad(root, Rectf(0, 0, 10, 10), kWhite, b); // stays, under the map
        // Far away, one deep: the moved quad's depth decides whether it is
        // drawn before or after the second of these.
        AddQuad(root, Rectf(-200, 0, 10, 10), kWhite, a);
        AddQuad(root, Rectf(-195, 0, 10, 10), kWhite, b);
        Velmo::GameObject* map = MakeUIObject("Map", &root);
        map->GetTransform()->SetLocalPosition(Vector3f(mapX, 0, 0));
        AddQuad(*map, Rectf(20, 0, 10, 10), kWhite, a);     // meets the first
        AddQuad(*map, Rectf(28, 2, 10, 6), kWhite, b);      // over it, never near the first
        AddQuad(*map, Rectf(34, 0, 8, 10), kWhite, a);      // over that one
        AddQuad(root, Rectf(31.5f, -20, 6, 60), kWhite, b); // stays, over the map
        return map;
    };
    struct Step
    {
        const char* what;
        float mapX;
    };
    // Each touch made or broken is followed by a frame held still, so the
    // next step starts from depths that were kept (after failures in a row
    // the kept depths are not tried for a while).
    const Step steps[] = {
        {"apart", -9.5f},
        {"meeting exactly", -10},
        {"held", -10},
        {"apart again", -9.75f},
        {"held", -9.75f},
        {"passed over", -11},
        {"meeting from over", -10},
        {"held", -10},
        {"apart by a whole unit", -9},
        {"held", -9},
        {"far over", -30},
        {"back", 0},
    };
    UI::Canvas* live = MakeCanvas("Live", UI::kRenderModeOverlay);
    Velmo::GameObject* map = build(*live, 0);
    GetCanvasManager()->UpdateRootCanvasRects();
    live->UpdateBatches();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        map->GetTransform()->SetLocalPosition(Vector3f(step.mapX, 0, 0));
        live->UpdateBatches();
        UI::Canvas* fresh = MakeCanvas("Fresh", UI::kRenderModeOverlay);
        build(*fresh, step.mapX);
        GetCanvasManager()->UpdateRootCanvasRects();
        fresh->UpdateBatches();
        ExpectSameBatches(*live, *fresh);
        DestroyObjectWithChecks(fresh->GetGameObjectPtr());
    }
}

// A touch broken while the moved edge also passes another edge: the map's
// quad touches a later quad that stays (its right edge on the other's left
// one) and moves off it past the left edge of a third, so the edge next to
// the staying one in the new order is not the one it was tied with; the
// staying quad must come up from over the map's quad, as a canvas built
// afresh gives it, in the draw order among the quads of its material. The
// first step moves the map's quad over the staying one at once, right after
// the depths were worked out in full; the scene also lies at negative places
// and with the shared edge on zero.
TEST_F(KeptBatchesTest, DepthsFollowATouchBrokenWhileTheEdgePassesAnother)
{
    auto build = [&](UI::Canvas& on, const Vector2f& at, float mapX)
    {
        Velmo::GameObject& root = *on.GetGameObjectPtr();
        Velmo::GameObject* map = MakeUIObject("Map", &root);
        map->GetTransform()->SetLocalPosition(Vector3f(mapX, 0, 0));
        AddQuad(*map, Rectf(at.x, at.y, 10, 10), kWhite, a);
        AddQuad(root, Rectf(at.x + 9.75f, at.y + 40, 3, 3), kWhite,
                a);                                               // its left edge between the two places
        AddQuad(root, Rectf(at.x + 10, at.y, 10, 10), kWhite, b); // touched, then not
        AddQuad(root, Rectf(at.x + 60, at.y, 10, 10), kWhite, b); // alone, of the touched one's material
        return map;
    };
    const struct
    {
        const char* what;
        float mapX;
    } steps[] = {
        {"over it at once", 1},
        {"held", 1},
        {"touching", 0},
        {"held", 0},
        {"off and past the other edge", -0.5f},
        {"held", -0.5f},
        {"touching again", 0},
        {"held", 0},
        {"past it the other way", 0.5f},
        {"back off", -0.5f},
    };
    const struct
    {
        const char* what;
        Vector2f at;
    } places[] = {
        {"positive", Vector2f(0, 0)},
        {"negative", Vector2f(-130.5f, -70)},
        {"shared edge on zero", Vector2f(-10, -5)},
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.what);
        UI::Canvas* live = MakeCanvas("Live", UI::kRenderModeOverlay);
        Velmo::GameObject* map = build(*live, place.at, -1);
        GetCanvasManager()->UpdateRootCanvasRects();
        live->UpdateBatches();
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.what);
            map->GetTransform()->SetLocalPosition(Vector3f(step.mapX, 0, 0));
            live->UpdateBatches();
            UI::Canvas* fresh = MakeCanvas("Fresh", UI::kRenderModeOverlay);
            build(*fresh, place.at, step.mapX);
            GetCanvasManager()->UpdateRootCanvasRects();
            fresh->UpdateBatches();
            ExpectSameBatches(*live, *fresh);
            DestroyObjectWithChecks(fresh->GetGameObjectPtr());
        }
        DestroyObjectWithChecks(live->GetGameObjectPtr());
    }
}

// Depths kept from one build to the next must be those of a sort done
// afresh: a map of 150 quads on whole-unit places (so moves by whole units
// make edges meet exactly, and part ones pull them apart), under and over
// quads that stay, with a marker moving on its own inside the map, stepped
// by a seeded walk through moves that make and break overlaps and ties, a
// quad's material changing now and then.
struct WalkState
{
    Vector3f mapPosition = Vector3f(0, 0, 0);
    Vector3f markerPosition = Vector3f(0, 0, 0);
    bool quad7UsesB = false;
};

TEST_F(KeptBatchesTest, DepthsFollowMovesAsAFreshSortWould)
{
    auto build = [&](UI::Canvas& on, const WalkState& state)
    {
        Velmo::GameObject& root = *on.GetGameObjectPtr();
        // Quads that stay, drawn under the map, across its middle: the map's
        // quads over them go deeper, and so do those over these.
        for (int i = 0; i < 6; ++i)
            AddQuad(root, Rectf(float(i * 47 + 10), float(i % 3) * 50 + 20, 30, 30), kWhite, i % 3 ? b : a);
        Velmo::GameObject* map = MakeUIObject("Map", &root);
        map->GetTransform()->SetLocalPosition(state.mapPosition);
        std::vector<UI::CanvasRenderer*> quads;
        for (int i = 0; i < 150; ++i)
        {
            // Rows of 15, each quad touching or overlapping its neighbours;
            // every seventh one twice (a run of equal rects).
            const Rectf r(float(i % 15) * 20, float(i / 15) * 18, i % 4 == 0 ? 20.0f : 22.0f, 18);
            Material* m = i == 7 ? (state.quad7UsesB ? b : a) : (i % 5 == 2 ? b : a);
            quads.push_back(AddQuad(*map, r, kWhite, m));
            if (i % 7 == 0)
                AddQuad(*map, r, kWhite, i % 2 ? a : b);
        }
        Velmo::GameObject* marker = MakeUIObject("Marker", map);
        marker->GetTransform()->SetLocalPosition(state.markerPosition);
        AddQuad(*marker, Rectf(0, 0, 30, 30), kWhite, b);
        // Quads that stay, drawn over the map.
        for (int i = 0; i < 3; ++i)
            AddQuad(root, Rectf(float(i * 90), 60, 40, 10), kWhite, i % 2 ? a : b);
        return std::make_pair(map, marker);
    };

    WalkState state;
    UI::Canvas* live = MakeCanvas("Live", UI::kRenderModeOverlay);
    auto [map, marker] = build(*live, state);
    Velmo::GameObject* seven = map->GetTransform()->GetChild(8)->GetGameObjectPtr();
    GetCanvasManager()->UpdateRootCanvasRects();
    live->UpdateBatches();
    uint32_t seed = 12345;
    auto next = [&](int range)
    {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(range));
    };
    for (int step = 0; step < 80; ++step)
    {
        SCOPED_TRACE(step);
        switch (next(9))
        {
        case 0: // whole units: edges meet the staying quads' exactly
            state.mapPosition += Vector3f(float(next(5) - 2), float(next(5) - 2), 0);
            break;
        case 1: // part units
            state.mapPosition += Vector3f(float(next(9) - 4) * 0.37f, float(next(9) - 4) * 0.29f, 0);
            break;
        case 2: // the marker alone
        case 3:
            state.markerPosition += Vector3f(float(next(11) - 5) * 2.5f, float(next(11) - 5) * 1.5f, 0);
            break;
        case 4: // both, in opposite directions
            state.mapPosition.y += 1;
            state.markerPosition.y -= 1;
            break;
        case 5:
            state.quad7UsesB = !state.quad7UsesB;
            break;
        case 6: // far
            state.mapPosition += Vector3f(float(next(21) - 10), float(next(21) - 10), 0);
            break;
        default: // nothing moves
            break;
        }
        map->GetTransform()->SetLocalPosition(state.mapPosition);
        marker->GetTransform()->SetLocalPosition(state.markerPosition);
        auto* renderer = static_cast<UI::CanvasRenderer*>(
            seven->QueryComponentByExactClassID(UI::CanvasRenderer::kClassID));
        renderer->SetMaterial(state.quad7UsesB ? b : a, nullptr);
        live->UpdateBatches();

        UI::Canvas* fresh = MakeCanvas("Fresh", UI::kRenderModeOverlay);
        build(*fresh, state);
        GetCanvasManager()->UpdateRootCanvasRects();
        fresh->UpdateBatches();
        ExpectSameBatches(*live, *fresh);
        DestroyObjectWithChecks(fresh->GetGameObjectPtr());
    }
}

// A renderer waiting for its elements is listed once, with its canvas; when
// the canvas leaves the manager the list goes, and the renderer must be
// listed again by its next change.
TEST_F(BatchingTest, RendererIsListedAgainAfterItsCanvasLeftTheManager)
{
    UI::CanvasRenderer* quad = AddQuad(*canvas->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, a);
    canvas->UpdateBatches();
    const ColorRGBAf colors[] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1)};
    quad->SetColor(colors[0]);
    quad->SetColor(colors[0]); // listed once however often it changes
    canvas->SetEnabled(false);
    canvas->SetEnabled(true);
    quad->SetColor(colors[1]);
    canvas->UpdateBatches();
    const UI::RenderElement& element = canvas->GetElementList().elements.at(0);
    EXPECT_EQ(element.color.g, 1.0f);

    // Destroyed while listed: taken out, nothing applied to it.
    UI::CanvasRenderer* other = AddQuad(*canvas->GetGameObjectPtr(), Rectf(20, 0, 10, 10), kWhite, a);
    canvas->UpdateBatches();
    other->SetColor(colors[2]);
    quad->SetColor(colors[2]);
    DestroyObjectWithChecks(other->GetGameObjectPtr());
    canvas->UpdateBatches();
    EXPECT_EQ(canvas->GetElementList().elements.at(0).color.b, 1.0f);
    EXPECT_EQ(canvas->GetBatchCount(), 1);
}

TEST_F(BatchingTest, NestedCanvasTakesAPlaceholderInItsParent)
{
    Velmo::GameObject& root = *canvas->GetGameObjectPtr();
    AddQuad(root, Rectf(0, 0, 10, 10), kWhite, a);
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeOverlay, &root);
    AddQuad(*nested->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, b);
    AddQuad(root, Rectf(0, 0, 10, 10), kWhite, a);
    canvas->UpdateBatches();
    const UI::BatchedMeshState& state = canvas->GetBatchedMeshes().at(0);
    // A below the nested canvas, the placeholder, then A above it.
    ASSERT_EQ(state.placeholders.size(), 3u);
    EXPECT_EQ(state.placeholders[0], 0);
    EXPECT_EQ(state.placeholders[1], 1);
    EXPECT_EQ(state.placeholders[2], 0);
    EXPECT_EQ(nested->GetPlaceholderOrder(), 0.0f);
}

// Camera and world canvases hand each batch to the render loop as a
// one-frame renderer: for every camera (world) or for their camera alone.
class SubmissionTest : public BatchingTest
{
protected:
    void TearDown() override
    {
        GetSceneIntermediateRenderers().Clear(0);
        BatchingTest::TearDown();
    }
    static std::vector<MeshIntermediateRendererWithDistanceSortingOrder*>
    Submitted(const IntermediateRendererList& list)
    {
        std::vector<MeshIntermediateRendererWithDistanceSortingOrder*> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(
                dynamic_cast<MeshIntermediateRendererWithDistanceSortingOrder*>(list.GetNodes()[i].renderer));
        return out;
    }
    static int16_t SortingOrderOf(BaseRenderer& r) { return int16_t(r.GetSortKey() >> 16); }
};

TEST_F(SubmissionTest, WorldCanvasBatchesBecomeOneFrameRenderersInBatchOrder)
{
    Texture2D* t1 = MakeTexture();
    Texture2D* t2 = MakeTexture();
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    world->SetSortingOrder(2);
    Velmo::GameObject& root = *world->GetGameObjectPtr();
    root.SetLayer(5);
    Rect(root).SetLocalPosition(Vector3f(1, 2, 3));
    Rect(root).SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));
    // Two textures overlapping: two batches, t2 one deeper.
    AddQuad(root, Rectf(0, 0, 10, 10), kWhite, a, t1);
    AddQuad(root, Rectf(5, 5, 10, 10), kWhite, a, t2);
    // A nested canvas that overrides sorting is a root of its own for
    // ordering: submitted after its parent with its own order, placed by the
    // root's matrix.
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, &root);
    nested->SetEnabled(false);
    nested->SetOverrideSorting(true);
    nested->SetEnabled(true);
    nested->SetSortingOrder(7);
    AddQuad(*nested->GetGameObjectPtr(), Rectf(-20, -20, 5, 5), kWhite, b);

    GetCanvasManager()->RenderWorldSpaceCanvases();
    std::vector<MeshIntermediateRendererWithDistanceSortingOrder*> r =
        Submitted(GetSceneIntermediateRenderers());
    ASSERT_EQ(r.size(), 3u);
    const UI::BatchedMeshState& state = world->GetBatchedMeshes().at(0);
    const UI::BatchedMeshState& nestedState = nested->GetBatchedMeshes().at(0);
    nested->GetGameObjectPtr()->SetLayer(6);
    struct Expected
    {
        const UI::BatchedMeshState* state;
        int subMesh;
        int16_t distanceOrder, sortingOrder;
        int layer;
    } expected[] = {{&state, 0, 1, 2, 5}, {&state, 1, 2, 2, 5}, {&nestedState, 0, 3, 7, 6}};
    GetSceneIntermediateRenderers().Clear(0);
    GetCanvasManager()->RenderWorldSpaceCanvases();
    r = Submitted(GetSceneIntermediateRenderers());
    ASSERT_EQ(r.size(), 3u);
    const UI::UIBounds rootBounds = world->GetBounds();
    for (size_t i = 0; i < r.size(); ++i)
    {
        const Expected& e = expected[i];
        ASSERT_NE(r[i], nullptr);
        EXPECT_EQ(r[i]->GetMesh(), e.state->mesh) << i;
        EXPECT_EQ(r[i]->GetSubMeshIndex(), e.subMesh) << i;
        EXPECT_EQ(r[i]->GetMaterialForScene(0), e.state->materialIDs[size_t(e.subMesh)]) << i;
        EXPECT_EQ(r[i]->GetDistanceSortingOrder(), e.distanceOrder) << i;
        EXPECT_EQ(SortingOrderOf(*r[i]), e.sortingOrder) << i;
        EXPECT_EQ(r[i]->GetLayerForScene(), e.layer) << "the layer of the submitting canvas, " << i;
        EXPECT_FALSE(r[i]->GetCastShadows());
        EXPECT_FALSE(r[i]->GetReceiveShadows());
        const TransformInfo& info = r[i]->GetTransformInfo();
        const Matrix4x4f rootMatrix = world->GetRootLocalToWorldMatrix();
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(info.worldMatrix.GetPtr()[k], rootMatrix.GetPtr()[k]) << i << " " << k;
        // Culled by bounds that hold the root's batches and its own.
        const UI::UIBounds& own = e.state->bounds[size_t(e.subMesh)];
        const Vector3f boxMin = info.localAABB.m_Center - info.localAABB.m_Extent;
        const Vector3f boxMax = info.localAABB.m_Center + info.localAABB.m_Extent;
        for (const UI::UIBounds* b : {&rootBounds, &own})
        {
            EXPECT_LE(boxMin.x, b->min.x) << i;
            EXPECT_LE(boxMin.y, b->min.y) << i;
            EXPECT_GE(boxMax.x, b->max.x) << i;
            EXPECT_GE(boxMax.y, b->max.y) << i;
        }
        // The batch's texture as the renderer's own copy.
        const PropertyBlock* block = r[i]->GetPropertyBlock();
        const PropertyBlock* batch = e.state->propertyBlocks[size_t(e.subMesh)];
        ASSERT_EQ(block != nullptr, batch != nullptr) << i;
        if (batch != nullptr)
        {
            EXPECT_NE(block, batch);
            ASSERT_EQ(block->ValueCount(), batch->ValueCount());
            for (int k = 0; k < block->ValueCount(); ++k)
                EXPECT_EQ(block->Values()[k], batch->Values()[k]) << i;
        }
    }
    EXPECT_NE(state.propertyBlocks[0], nullptr);
    EXPECT_EQ(nestedState.propertyBlocks[0], nullptr) << "no texture, no block";
    // The root's own batches only: the nested canvas that overrides sorting
    // is not among its nested canvases.
    EXPECT_EQ(rootBounds.min.x, 0);
    EXPECT_EQ(rootBounds.max.x, 15);

    // Overlay canvases are drawn, not submitted.
    UI::Canvas* overlay = MakeCanvas("Overlay", UI::kRenderModeOverlay);
    AddQuad(*overlay->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, a);
    GetSceneIntermediateRenderers().Clear(0);
    GetCanvasManager()->RenderWorldSpaceCanvases();
    GetCanvasManager()->RenderScreenSpaceCameraCanvases();
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 3);
}

TEST_F(SubmissionTest, CameraCanvasGoesToItsCameraAlone)
{
    Velmo::GameObject* cameraObject = MakeTestGameObject("Camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    ASSERT_NE(camera, nullptr);
    UI::Canvas* canvas = MakeCanvas("CameraCanvas", UI::kRenderModeCamera);
    canvas->SetCamera(camera);
    canvas->SetEnabled(false);
    canvas->SetEnabled(true);
    AddQuad(*canvas->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, a);
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    AddQuad(*world->GetGameObjectPtr(), Rectf(0, 0, 10, 10), kWhite, b);

    GetCanvasManager()->RenderScreenSpaceCameraCanvases();
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 0);
    std::vector<MeshIntermediateRendererWithDistanceSortingOrder*> own =
        Submitted(GetCameraIntermediateRenderers(*camera));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]->GetMaterialForScene(0), a->GetInstanceID());
    EXPECT_EQ(own[0]->GetDistanceSortingOrder(), 1);

    // A render for this camera alone takes the world canvas and its own.
    GetCameraIntermediateRenderers(*camera).Clear(0);
    GetCanvasManager()->RenderCanvasesForCamera(camera);
    own = Submitted(GetCameraIntermediateRenderers(*camera));
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->GetMaterialForScene(0), a->GetInstanceID()) << "in root-list order";
    EXPECT_EQ(own[1]->GetMaterialForScene(0), b->GetInstanceID());
    EXPECT_EQ(own[1]->GetDistanceSortingOrder(), 2) << "one counter for the whole call";
    EXPECT_EQ(GetSceneIntermediateRenderers().GetCount(), 0);
}
} // namespace
