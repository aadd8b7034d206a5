// Line renderers: the point list and its errors, scene membership, bounds in
// world and local space, the strip built for a camera, and the stored form.
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Gives the line renderer tests a shared way to get a line on a live game object. Tests that need
// the object, scene membership or drawing go through NewLine; those that need a line with no owner
// produce one directly and delete it themselves, and the strip test needs no renderer at all,
// since BuildStrip is static.
class LineRendererTest : public MeshTestFixture
{
protected:
    // Adds the component to a new object, so the line arrives with the two points of a reset
    // rather than empty. Pass owner to get the object too, for tests that move its transform.
    LineRenderer* NewLine(Velmo::GameObject** owner = nullptr)
    {
        Velmo::GameObject* go = MakeTestGameObject("line", true);
        if (owner != nullptr)
            *owner = go;
        return static_cast<LineRenderer*>(AddComponent(*go, LineRenderer::kClassID, nullptr, nullptr));
    }
};

TEST_F(LineRendererTest, ConstructedEmptyAndResetToAWhiteTwoPointLine)
{
    // Produced without a game object and without a reset, so this shows the bare constructor
    // state: no points and clear colours. Nothing else owns it, hence the Delete below.
    auto* bare = static_cast<LineRenderer*>(
        Object::Produce(LineRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    EXPECT_EQ(bare->GetVertexCount(), 0);
    EXPECT_FALSE(bare->IsRenderable());
    EXPECT_EQ(bare->GetParameters().startWidth, 1.0f);
    EXPECT_EQ(bare->GetParameters().startColor, ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(bare->GetRendererType(), kRendererLine);
    Object::Delete(bare);

    LineRenderer* line = NewLine();
    // Widths other than the default 1 are needed here, or the check after Reset could not tell
    // kept widths from restored ones.
    line->SetWidth(3, 4);
    line->Reset();
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_EQ(line->GetPositions(), (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}));
    EXPECT_EQ(line->GetParameters().startColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(line->GetParameters().endColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(line->GetParameters().startWidth, 3.0f) << "widths survive a reset";
    EXPECT_TRUE(line->IsRenderable());
}

TEST_F(LineRendererTest, PointListChangesAndTheirErrors)
{
    LineRenderer* line = NewLine();
    // A renderer enters the scene only when the queue is updated. Without this call the handle
    // would still be -1 and the removal below would prove nothing.
    Renderer::UpdateQueuedRenderers();
    ASSERT_NE(line->GetSceneHandle(), -1);

    LogCapture log;
    // Dropping below two points leaves the scene at once, while growing again waits for the
    // update. The cut also discards the reset point (0, 0, 1), so after growing to 3 the points at
    // 1 and 2 are both zero.
    line->SetVertexCount(1);
    EXPECT_EQ(line->GetSceneHandle(), -1) << "one point is no line";
    line->SetVertexCount(3);
    EXPECT_EQ(line->GetSceneHandle(), -1) << "back only at the next update";
    Renderer::UpdateQueuedRenderers();
    EXPECT_NE(line->GetSceneHandle(), -1);
    EXPECT_EQ(line->GetPositions()[2], Vector3f(0, 0, 0));

    line->SetPosition(2, Vector3f(1, 2, 3));
    EXPECT_EQ(line->GetPositions()[2], Vector3f(1, 2, 3));
    // Must stay ahead of the bad indices: it shows that valid edits, even down to one point, log
    // nothing.
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    // With 3 points the valid indices are 0 to 2, so these are the first value past each end. Both
    // must leave the list untouched.
    for (int index : {3, -1})
    {
        line->SetPosition(index, Vector3f(9, 9, 9));
        EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
    }
    EXPECT_EQ(line->GetPositions(),
              (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 2, 3)}));

    // A negative count is reported and also empties the line; the old three points are not kept.
    line->SetVertexCount(-3);
    EXPECT_TRUE(log.Contains("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    EXPECT_EQ(line->GetVertexCount(), 0);
    EXPECT_FALSE(line->IsRenderable());

    // Channels are clamped to 0..1 and then rounded to bytes: 2 gives 255, -1 gives 0, 0.5 gives
    // 127.5 and so 128, 0.25 gives 63.75 and so 64.
    line->SetColors(ColorRGBAf(2, 0.5f, -1, 1), ColorRGBAf(0, 0, 0, 0.25f));
    EXPECT_EQ(line->GetParameters().startColor, ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(line->GetParameters().endColor, ColorRGBA32(0, 0, 0, 64));
}

TEST_F(LineRendererTest, BoundsInWorldOrLocalSpace)
{
    Velmo::GameObject* go = nullptr;
    LineRenderer* line = NewLine(&go);
    line->SetVertexCount(2);
    line->SetPosition(0, Vector3f(0, 0, 0));
    line->SetPosition(1, Vector3f(4, 2, 0));
    go->GetTransform()->SetLocalPosition(Vector3f(10, 0, 0));
    // The same points read both ways with the object at x = 10. Their box has centre (2, 1, 0). In
    // world space that is the world centre and the local one is 2 - 10 = -8; in local space it is
    // the local centre and the world one is 2 + 10 = 12.
    struct Case
    {
        bool worldSpace;
        Vector3f worldCentre, localCentre;
    };
    const Case cases[] = {{true, Vector3f(2, 1, 0), Vector3f(-8, 1, 0)},
                          {false, Vector3f(12, 1, 0), Vector3f(2, 1, 0)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.worldSpace);
        line->SetUseWorldSpace(c.worldSpace);
        EXPECT_EQ(line->GetWorldAABB().m_Center, c.worldCentre);
        // Extents are half sizes, (4, 2, 0) / 2, and the line width adds nothing to them.
        EXPECT_EQ(line->GetWorldAABB().m_Extent, Vector3f(2, 1, 0));
        EXPECT_EQ(line->GetTransformInfo().localAABB.m_Center, c.localCentre);
    }
    // Moving the object moves a local-space line, not a world-space one.
    go->GetTransform()->SetLocalPosition(Vector3f(20, 0, 0));
    // The loop ended on the local-space case, so the line still follows the object here: 20 + 2 =
    // 22. Reordering the cases would break this check.
    EXPECT_EQ(line->GetWorldAABB().m_Center, Vector3f(22, 1, 0));
    line->SetUseWorldSpace(true);
    EXPECT_EQ(line->GetWorldAABB().m_Center, Vector3f(2, 1, 0));
    EXPECT_EQ(line->GetTransformInfo().localAABB.m_Center, Vector3f(-18, 1, 0));
}

TEST_F(LineRendererTest, StripFacesTheCameraWithInterpolatedWidthColourAndU)
{
    LineParameters parameters;
    parameters.startWidth = 2;
    parameters.endWidth = 6;
    parameters.startColor = ColorRGBA32(255, 0, 0, 255);
    parameters.endColor = ColorRGBA32(0, 0, 255, 55);
    parameters.cameraMatrix.SetIdentity();
    // Three points along x, 5 units in front of the camera.
    const Vector3f points[3] = {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}};
    // Two vertices per point; the caller supplies the storage.
    LineStripVertex strip[6];
    LineRenderer::BuildStrip(parameters, points, 3, strip);
    struct Expected
    {
        float u, halfWidth;
        ColorRGBA32 color;
    };
    // U is the point's index over the last index, and blends the end values. At the middle, width
    // (2 + 6) / 2 = 4 gives a half width of 2, red 127.5 rounds to 128, and alpha is (255 + 55) /
    // 2 = 155.
    const Expected expected[3] = {{0, 1, ColorRGBA32(255, 0, 0, 255)},
                                  {0.5f, 2, ColorRGBA32(128, 0, 128, 155)},
                                  {1, 3, ColorRGBA32(0, 0, 255, 55)}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const LineStripVertex& a = strip[2 * i];
        const LineStripVertex& b = strip[2 * i + 1];
        // The side vector of a segment along -x at z = 5 is -y: the first
        // vertex of a pair lies above the point, the second below.
        EXPECT_EQ(a.position, points[i] + Vector3f(0, expected[i].halfWidth, 0));
        EXPECT_EQ(b.position, points[i] - Vector3f(0, expected[i].halfWidth, 0));
        EXPECT_EQ(a.uv[0], expected[i].u);
        EXPECT_EQ(b.uv[0], expected[i].u);
        EXPECT_EQ(a.uv[1], 1.0f);
        EXPECT_EQ(b.uv[1], 0.0f);
        EXPECT_EQ(ColorRGBA32::FromUInt32(a.color), expected[i].color);
        EXPECT_EQ(a.color, b.color);
    }

    // The camera matrix takes the points into camera space first.
    parameters.cameraMatrix.SetTranslate(Vector3f(0, 0, -5));
    const Vector3f far[2] = {{0, 0, 10}, {1, 0, 10}};
    LineStripVertex moved[4];
    LineRenderer::BuildStrip(parameters, far, 2, moved);
    // Positions come out in camera space, so z is 10 - 5 = 5. Index 3 is the lower vertex of the
    // last point, offset by half of the end width 6.
    EXPECT_EQ(moved[0].position, Vector3f(0, 1, 5));
    EXPECT_EQ(moved[3].position, Vector3f(1, -3, 5));

    // A line straight into the screen has no side: both vertices on the point.
    const Vector3f along[2] = {{0, 0, 1}, {0, 0, 2}};
    parameters.cameraMatrix.SetIdentity();
    LineRenderer::BuildStrip(parameters, along, 2, moved);
    // The width is still 2 here, so a side vector that was not zero would move these vertices off
    // the point. A NaN from normalising a zero vector would fail the comparison too.
    EXPECT_EQ(moved[0].position, Vector3f(0, 0, 1));
    EXPECT_EQ(moved[1].position, Vector3f(0, 0, 1));
}

TEST_F(LineRendererTest, WithoutACurrentCameraNothingIsDrawn)
{
    // The line has its two reset points, so an empty draw list is not just the result of an empty
    // line.
    LineRenderer* line = NewLine();
    VertexChannelBindings channels;
    channels.Bind(kVertexChannelVertex, 1);
    line->Render(0, channels);
    EXPECT_TRUE(Device().dynamicVBO.draws.empty());
}

TEST_F(LineRendererTest, StoredFormKeepsPointsParametersAndSpace)
{
    LineRenderer* line = NewLine();
    line->SetVertexCount(3);
    line->SetPosition(1, Vector3f(1, 2, 3));
    // Widths and colours differ from those of a freshly produced object, so the checks on the copy
    // cannot pass on defaults.
    line->SetWidth(0.5f, 2);
    line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 0.5f));
    line->SetUseWorldSpace(false);
    const StreamBytes bytes = WriteObjectToBytes(*line);
    auto* copy = static_cast<LineRenderer*>(
        Object::Produce(LineRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    // The read must use up exactly what was written; a field missing on one side would shift the
    // count.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetPositions(), line->GetPositions());
    EXPECT_EQ(copy->GetParameters().startWidth, 0.5f);
    EXPECT_EQ(copy->GetParameters().endWidth, 2.0f);
    EXPECT_EQ(copy->GetParameters().startColor, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(copy->GetParameters().endColor, ColorRGBA32(0, 255, 0, 128));
    EXPECT_FALSE(copy->GetUseWorldSpace());
    // The record ends with the one byte of the space flag, after 3 points
    // (count and 36 bytes), two widths and two colours.
    const StreamBytes none = WriteObjectToBytes(*NewLine());
    // Only the point list varies in size: 3 points take 36 bytes and the reset line's 2 take 24,
    // which leaves 12.
    EXPECT_EQ(bytes.size() - none.size(), 12u) << "one more point than the reset line";
    Object::Delete(copy);
}
} // namespace
