// The OpenGL ES 2.0 device's own pixel cases (the cases both devices share
// are in GfxDeviceGLES30PixelTests.cpp, run on each).
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The ES 2.0 device on an ES 2.0 context.
class Gles2Pixels : public GlesDeviceFixture
{
protected:
    Gles2Pixels() : GlesDeviceFixture(2) {}
};

// Two quads in the batch layout of position and colour, and each one's
// triangles (the second's indices count from its own first vertex).
struct BatchVertex
{
    float x, y, z;
    uint8_t rgba[4];
};
const BatchVertex kTwoQuads[8] = {
    {-0.8f, -0.8f, 0, {255, 0, 0, 255}},   {-0.2f, -0.8f, 0, {255, 0, 0, 255}},
    {-0.2f, -0.2f, 0, {255, 255, 0, 255}}, {-0.8f, -0.2f, 0, {255, 0, 0, 255}},
    {0.2f, 0.2f, 0, {0, 0, 255, 255}},     {0.8f, 0.2f, 0, {0, 255, 255, 255}},
    {0.8f, 0.8f, 0, {0, 0, 255, 255}},     {0.2f, 0.8f, 0, {0, 0, 255, 255}},
};
const uint16_t kQuadTriangles[2][6] = {{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}};

TEST_F(Gles2Pixels, AKeptDynamicBatchDrawsThePixelsOfOneWrittenAfresh)
{
    GfxDevice& d = Api();
    d.SetBlendState(Blend(1, 0), 0);
    d.SetDepthState(Depth(false, 8));
    d.SetRasterState(Raster(0));
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
    ASSERT_EQ(GetDefaultVertexStride(mask), int(sizeof(BatchVertex)));
    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    bindings.Bind(kVertexChannelColor, 2);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(kTwoQuads);
    float moved[16];
    std::memcpy(moved, kIdentity, sizeof(moved));
    moved[12] = 0.5f; // the first quad moved right
    // The caller's signature: here just which matrix the first quad has.
    struct Frame
    {
        bool kept;
        std::vector<uint8_t> pixels;
    };
    auto draw = [&](const float* matrix)
    {
        d.Clear(kGfxClearColor, kGrey, 1, 0);
        std::vector<uint8_t> signature(reinterpret_cast<const uint8_t*>(matrix),
                                       reinterpret_cast<const uint8_t*>(matrix + 16));
        Frame frame;
        frame.kept = d.BeginKeptDynamicBatching(1, signature, signature.size(), bindings, mask, 8, 12,
                                                kPrimitiveTriangles);
        if (!frame.kept)
        {
            d.DynamicBatchMesh(source, matrix, 0, 4, kQuadTriangles[0], 0, 6);
            d.DynamicBatchMesh(source, kIdentity, 4, 4, kQuadTriangles[1], 0, 6);
        }
        d.EndDynamicBatching(0);
        frame.pixels = ReadTarget();
        return frame;
    };
    const Frame first = draw(kIdentity);
    EXPECT_FALSE(first.kept);
    // Rows run top down: the first quad is at the lower left.
    EXPECT_EQ(first.pixels[size_t((24 * kSize + 8) * 4)], 255) << "the first quad is drawn";
    EXPECT_FALSE(draw(kIdentity).kept);
    const Frame third = draw(kIdentity);
    EXPECT_TRUE(third.kept);
    EXPECT_EQ(third.pixels, first.pixels);

    // Moved: written anew, then kept again; each the same as afresh.
    const Frame moving = draw(moved);
    EXPECT_FALSE(moving.kept);
    EXPECT_NE(moving.pixels, first.pixels);
    draw(moved);
    const Frame movedKept = draw(moved);
    EXPECT_TRUE(movedKept.kept);
    EXPECT_EQ(movedKept.pixels, moving.pixels);
    d.ForgetKeptDynamicBatches();
    EXPECT_EQ(draw(moved).pixels, moving.pixels);

    // The device's buffers lost and made again: nothing kept survives.
    draw(kIdentity);
    draw(kIdentity);
    d.UnloadAllVBOs();
    d.RecreateAllVBOs();
    const Frame afterLoss = draw(kIdentity);
    EXPECT_FALSE(afterLoss.kept);
    EXPECT_EQ(afterLoss.pixels, first.pixels);
}
} // namespace
