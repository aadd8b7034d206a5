// Graphics on a canvas: dirty marking that rebuilds at most once a frame,
// the material a graphic renders with, the registry of graphics by canvas,
// enabling and disabling, and colour fades through the player's frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

using UITest::ActionOf;
using UITest::VertexSpy;
using VelmoEngine::Color;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::GraphicRegistry;
using VelmoEngine::UI::Image;

namespace
{
// Counts the moments of marking, where VertexSpy counts the rebuilds that follow. It is a managed
// object because the dirty callbacks are delegates and need a managed target.
struct DirtyCounter : System::Object
{
    NABRIX_CLASS_BODY(DirtyCounter);
    int32_t layout, vertices, material;
    void OnLayout() { ++layout; }
    void OnVertices() { ++vertices; }
    void OnMaterial() { ++material; }
};
} // namespace

NABRIX_DEFINE_CLASS(DirtyCounter, System::Object, "Game", "UITest", "DirtyCounter")
{
    b.Field<&DirtyCounter::layout>("layout");
    b.Field<&DirtyCounter::vertices>("vertices");
    b.Field<&DirtyCounter::material>("material");
    b.Method<&DirtyCounter::OnLayout>("OnLayout");
    b.Method<&DirtyCounter::OnVertices>("OnVertices");
    b.Method<&DirtyCounter::OnMaterial>("OnMaterial");
}

namespace
{
using GraphicTest = GraphicTestFixture;

// Needs a set that is not null. A canvas without graphics still gets an empty one, as the end of
// the registry test checks.
bool Contains(GraphicRegistry::GraphicSet* set, Graphic* graphic)
{
    return set->Contains(graphic);
}
} // namespace

TEST_F(GraphicTest, AGraphicRebuildsAtMostOnceAFrameHoweverOftenItIsMarked)
{
    Image* image = MakeImage("Image", 0, 0, 10, 10);
    VertexSpy* spy = SpyOn(image);
    WillRenderCanvases(); // the enable's full marking
    // Dropped to zero so that the rebuild from enabling does not count towards the checks below.
    spy->geometryRebuilds = spy->materialRebuilds = 0;

    auto* counter = nabrix::New<DirtyCounter>();
    image->RegisterDirtyVerticesCallback(ActionOf<&DirtyCounter::OnVertices>(counter));
    image->RegisterDirtyMaterialCallback(ActionOf<&DirtyCounter::OnMaterial>(counter));
    image->RegisterDirtyLayoutCallback(ActionOf<&DirtyCounter::OnLayout>(counter));
    // The callbacks run at once for each marking, while the rebuild waits for the pass: three
    // markings give three calls to each listener but one rebuild.
    for (int i = 0; i < 3; ++i)
        image->SetAllDirty();
    EXPECT_EQ(counter->vertices, 3);
    EXPECT_EQ(counter->material, 3);
    EXPECT_EQ(counter->layout, 3);
    WillRenderCanvases();
    EXPECT_EQ(spy->geometryRebuilds, 1);
    EXPECT_EQ(spy->materialRebuilds, 1);
    WillRenderCanvases();
    EXPECT_EQ(spy->geometryRebuilds, 1) << "nothing marked, nothing rebuilt";

    // One change to the image and the number of geometry and material rebuilds the next pass
    // should then make.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        int geometry, material;
    };
    // The cases run in order on one image and build on each other, so reordering them can change
    // what counts as a change. Setting a value equal to the current one must cost nothing: null is
    // the same material because none was ever set. Geometry and material are tracked apart, so a
    // colour or size change leaves the material alone.
    const Case cases[] = {
        {"the same colour", [&] { image->set_color(image->get_color()); }, 0, 0},
        {"only the alpha",
         [&] {
             image->set_color(Color{1, 1, 1, 0.5f});
         },
         1, 0},
        {"the same material", [&] { image->set_material(nullptr); }, 0, 0},
        {"a size",
         [&] {
             image->get_rectTransform()->set_sizeDelta(VelmoEngine::Vector2{20, 10});
         },
         1, 0},
        {"the vertices only", [&] { image->SetVerticesDirty(); }, 1, 0},
        {"the material only", [&] { image->SetMaterialDirty(); }, 0, 1},
    };
    for (const Case& c : cases)
    {
        // Reset for each case, so the expected numbers are those of one change and not running
        // totals.
        spy->geometryRebuilds = spy->materialRebuilds = 0;
        c.change();
        WillRenderCanvases();
        EXPECT_EQ(spy->geometryRebuilds, c.geometry) << c.name;
        EXPECT_EQ(spy->materialRebuilds, c.material) << c.name;
    }

    // This is a new delegate object, not the one registered above. Removal works because delegates
    // compare by target and method.
    image->UnregisterDirtyVerticesCallback(ActionOf<&DirtyCounter::OnVertices>(counter));
    const int before = counter->vertices;
    image->SetVerticesDirty();
    EXPECT_EQ(counter->vertices, before);
}

TEST_F(GraphicTest, AnEmptyMaterialRendersWithTheDefaultUIMaterial)
{
    Image* image = MakeImage("Image", 0, 0, 10, 10);
    // Fetched once and compared by pointer below: the image and the canvas must share one default
    // material, not hold equal copies.
    VelmoEngine::Material* defaultMaterial = Graphic::get_defaultGraphicMaterial();
    ASSERT_NE(defaultMaterial, nullptr);
    EXPECT_EQ(image->get_material(), defaultMaterial);
    EXPECT_EQ(VelmoEngine::Canvas::GetDefaultCanvasMaterial(), defaultMaterial);
    // With no sprite the texture falls back to plain white, which leaves the vertex colour as the
    // visible colour.
    EXPECT_EQ(image->get_mainTexture(),
              static_cast<VelmoEngine::Texture*>(VelmoEngine::Texture2D::get_whiteTexture()));
}

TEST_F(GraphicTest, ANegativeRectangleGivesNoVertices)
{
    Image* image = MakeImage("Image", 0, 0, 10, 10);
    VertexSpy* spy = SpyOn(image);
    image->get_rectTransform()->set_sizeDelta(VelmoEngine::Vector2{-5, 10});
    WillRenderCanvases();
    // Needed beside the check below, since a spy that was never called also reports an empty list.
    // The rebuild has to run and hand over nothing. The count may include marking from the enable,
    // hence at least one.
    EXPECT_GE(spy->geometryRebuilds, 1);
    EXPECT_TRUE(spy->Last().empty());
}

TEST_F(GraphicTest, TheRegistryKeepsEnabledGraphicsUnderTheirNearestCanvas)
{
    VelmoEngine::Canvas* outer = Wrapper<VelmoEngine::Canvas>(m_Canvas);
    // The nested object sits under the outer canvas, so a graphic below it has two canvases above
    // and must choose the nearer one.
    Velmo::GameObject* nestedObject = MakeElement("Nested", 0, 0, 50, 50);
    std::string error;
    ASSERT_NE(AddComponentByName(*nestedObject, "Canvas", &error), nullptr) << error;
    VelmoEngine::Canvas* nested = Wrapper<VelmoEngine::Canvas>(nestedObject->QueryComponent<UI::Canvas>());

    Image* a = MakeImage("A", 0, 0, 10, 10);
    Image* b = MakeImage("B", 0, 0, 10, 10, nestedObject);
    EXPECT_TRUE(Contains(GraphicRegistry::GetGraphicsForCanvas(outer), a));
    EXPECT_FALSE(Contains(GraphicRegistry::GetGraphicsForCanvas(outer), b));
    EXPECT_TRUE(Contains(GraphicRegistry::GetGraphicsForCanvas(nested), b));
    EXPECT_EQ(b->get_canvas(), nested);

    // Moved under the other canvas: out of the old set, into the new one.
    b->get_transform()->set_parent(outer->get_transform());
    // Checked right after the move with no will-render pass between: changing the parent updates
    // the registry immediately.
    EXPECT_FALSE(Contains(GraphicRegistry::GetGraphicsForCanvas(nested), b));
    EXPECT_TRUE(Contains(GraphicRegistry::GetGraphicsForCanvas(outer), b));

    // Moved where no canvas is above: the previous canvas stays cached.
    b->get_transform()->set_parent(nullptr);
    // Compares with outer because that was the canvas before this move; the nested one was left a
    // step earlier.
    EXPECT_EQ(b->get_canvas(), outer);

    // Disabled: out of the set, and its canvas renderer drawn no more.
    a->set_enabled(false);
    EXPECT_FALSE(Contains(GraphicRegistry::GetGraphicsForCanvas(outer), a));
    a->set_enabled(true);
    EXPECT_TRUE(Contains(GraphicRegistry::GetGraphicsForCanvas(outer), a));

    // A canvas that never had a graphic: the lookup gives an empty set that can be counted, so
    // callers need no null check.
    Velmo::GameObject* lone = CreateGameObject("Lone", "RectTransform", "Canvas", nullptr);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(
                  Wrapper<VelmoEngine::Canvas>(lone->QueryComponent<UI::Canvas>()))
                  ->get_Count(),
              0);
}

TEST_F(GraphicTest, CrossFadesMoveTheCanvasRenderersColourFrameByFrame)
{
    Image* image = MakeImage("Image", 0, 0, 10, 10);
    image->set_color(Color{0.2f, 0.4f, 0.6f, 1.0f});
    VelmoEngine::CanvasRenderer* renderer = image->get_canvasRenderer();
    // Lets frames pass first, so that the delta time read below belongs to a running frame.
    RunFrames(2, 0.25);
    ASSERT_EQ(renderer->GetColor().r, 1.0f);

    // The fade takes its first step inside the call, using the current frame's delta time. No
    // frame runs before the check: with a delta of 0.25 and a duration of 1, red goes from 1 to
    // 0.75.
    const float first = VelmoEngine::Time::get_deltaTime();
    image->CrossFadeColor(Color{0, 0, 0, 0}, 1.0f, false, true);
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f - first);
    // Eight frames of 0.25 are 2 seconds, well past the 1 second fade. The exact comparisons with
    // 0 hold because a finished fade lands on its target and does not stop just short of it.
    RunFrames(8, 0.25);
    Color end = renderer->GetColor();
    EXPECT_EQ(end.r, 0.0f);
    EXPECT_EQ(end.a, 0.0f);
    EXPECT_EQ(image->get_color().r, 0.2f) << "the graphic's own colour is not touched";

    // Alpha only: red, green and blue stay where they are.
    renderer->SetColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    image->CrossFadeAlpha(0.0f, 0.5f, false);
    // Twice the fade's half second, so it has surely ended.
    RunFrames(4, 0.25);
    end = renderer->GetColor();
    EXPECT_EQ(end.r, 0.5f);
    EXPECT_EQ(end.g, 0.5f);
    EXPECT_EQ(end.a, 0.0f);

    // Neither channel, or the colour already there: nothing starts.
    image->CrossFadeColor(Color{1, 1, 1, 1}, 1.0f, false, false, false);
    // The target is the renderer's present colour, read into end after the alpha fade.
    image->CrossFadeColor(end, 1.0f, false, true);
    RunFrames(2, 0.25);
    // The first of the two calls aimed at alpha 1, so an alpha still at 0 two frames later shows
    // that no fade towards it ran.
    EXPECT_EQ(renderer->GetColor().a, 0.0f);
}
