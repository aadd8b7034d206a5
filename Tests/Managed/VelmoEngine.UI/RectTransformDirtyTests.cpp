// Rect-transform changes and the graphics on them: a change that alters a
// rectangle marks the graphic's layout and vertices dirty once, one that
// leaves it as it was marks nothing, and however many changes come in one
// frame the geometry is rebuilt once in that frame's will-render pass.
#include <gtest/gtest.h>

#include <functional>

#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

using UITest::ActionOf;
using UITest::VertexSpy;
using VelmoEngine::UI::Image;

namespace
{
struct RectDirtyCounter : System::Object
{
    NABRIX_CLASS_BODY(RectDirtyCounter);
    int32_t layout, vertices;
    void OnLayout() { ++layout; }
    void OnVertices() { ++vertices; }
};
} // namespace

NABRIX_DEFINE_CLASS(RectDirtyCounter, System::Object, "Game", "UITest", "RectDirtyCounter")
{
    b.Field<&RectDirtyCounter::layout>("layout");
    b.Field<&RectDirtyCounter::vertices>("vertices");
    b.Method<&RectDirtyCounter::OnLayout>("OnLayout");
    b.Method<&RectDirtyCounter::OnVertices>("OnVertices");
}

namespace
{
// An image watched: its dirty callbacks counted and its rebuilds spied on.
struct Watched
{
    Image* image;
    VertexSpy* spy;
    RectDirtyCounter* counter;
    UI::RectTransform* rect;
};

class RectTransformDirtyTest : public GraphicTestFixture
{
protected:
    Watched Watch(Image* image)
    {
        Watched w{image, SpyOn(image), nabrix::New<RectDirtyCounter>(), nullptr};
        image->RegisterDirtyLayoutCallback(ActionOf<&RectDirtyCounter::OnLayout>(w.counter));
        image->RegisterDirtyVerticesCallback(ActionOf<&RectDirtyCounter::OnVertices>(w.counter));
        w.rect = static_cast<UI::RectTransform*>(
            image->get_rectTransform()->m_VelmoRuntimeReferenceData.cachedPtr);
        return w;
    }
    static void Reset(Watched& w)
    {
        w.counter->layout = w.counter->vertices = 0;
        w.spy->geometryRebuilds = 0;
    }
};

TEST_F(RectTransformDirtyTest, RectangleChangesMarkTheGraphicsOnThemOncePerFrame)
{
    // A 100 x 100 panel with one image stretched over it (10 in from each
    // edge) and one pinned at its centre.
    Velmo::GameObject* panel = MakeElement("Panel", 0, 0, 100, 100);
    Watched stretched = Watch(MakeImage("Stretched", 0, 0, 0, 0, panel));
    UI::RectTransform& s = *stretched.rect;
    s.SetAnchorMin(Vector2f(0, 0));
    s.SetAnchorMax(Vector2f(1, 1));
    s.SetSizeDelta(Vector2f(-20, -20));
    Watched pinned = Watch(MakeImage("Pinned", 0, 0, 10, 10, panel));
    pinned.rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
    pinned.rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
    UI::RectTransform& panelRect = *UI::ToRectTransform(panel->GetTransform());
    WillRenderCanvases(); // the first build

    struct Case
    {
        const char* name;
        std::function<void()> change;
        int stretchedMarks, pinnedMarks; // layout and vertices marks each
    };
    const Case cases[] = {
        {"size delta", [&] { s.SetSizeDelta(Vector2f(-30, -20)); }, 1, 0},
        {"anchor min", [&] { s.SetAnchorMin(Vector2f(0.1f, 0)); }, 1, 0},
        {"anchor max", [&] { s.SetAnchorMax(Vector2f(0.9f, 1)); }, 1, 0},
        {"pivot: the rectangle moves about its position", [&] { s.SetPivot(Vector2f(0.5f, 0.5f)); }, 1, 0},
        {"anchored position: only the position moves", [&] { s.SetAnchoredPosition(Vector2f(5, 5)); }, 0, 0},
        {"a size within the tolerance", [&] { s.SetSizeDelta(Vector2f(-30.00001f, -20)); }, 0, 0},
        {"the father's size: the stretched child follows, the pinned keeps its size",
         [&] { panelRect.SetSizeDelta(Vector2f(200, 100)); }, 1, 0},
        {"the pinned image's own size", [&] { pinned.rect->SetSizeDelta(Vector2f(20, 10)); }, 0, 1},
        {"three changes in one frame",
         [&]
         {
             s.SetSizeDelta(Vector2f(-40, -20));
             s.SetAnchorMin(Vector2f(0.2f, 0));
             s.SetPivot(Vector2f(1, 1));
         },
         3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Reset(stretched);
        Reset(pinned);
        c.change();
        const std::pair<Watched*, int> expected[] = {{&stretched, c.stretchedMarks},
                                                     {&pinned, c.pinnedMarks}};
        for (const auto& [w, marks] : expected)
        {
            EXPECT_EQ(w->counter->layout, marks);
            EXPECT_EQ(w->counter->vertices, marks);
        }
        WillRenderCanvases();
        for (const auto& [w, marks] : expected)
            EXPECT_EQ(w->spy->geometryRebuilds, marks > 0 ? 1 : 0) << "rebuilt once in the frame";
        WillRenderCanvases();
        for (const auto& [w, marks] : expected)
            EXPECT_EQ(w->spy->geometryRebuilds, marks > 0 ? 1 : 0) << "and not again in the next";
    }
}
} // namespace
