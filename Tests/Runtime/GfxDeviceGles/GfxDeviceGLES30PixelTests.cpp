// The OpenGL ES 3.0 device drawing on Mesa into small render targets, each
// result compared with a reference image under Tests/Fixtures/GLES3
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at them). Geometry is
// given in clip space with identity transforms; the tolerance is stated per
// comparison.
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

namespace
{
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
const float kWhite[4] = {1, 1, 1, 1};
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};

class Gles3Pixels : public Gles3DeviceFixture
{
};

TEST_F(Gles3Pixels, ClearsColorDepthAndStencil)
{
    GfxDeviceGLES30& d = Device();
    d.Clear(kGfxClearAll, kGrey, 0.5f, 3);
    d.SetBlendState(Blend(1, 0), 0);
    // Depth cleared to 0.5 (clip z 0): nearer passes LESS, farther fails.
    d.SetDepthState(Depth(false, 2));
    DrawQuad(-1, -1, 0, 1, -0.5f, kGreen);
    DrawQuad(0, -1, 1, 1, 0.5f, kRed);
    // Stencil cleared to 3: EQUAL 3 passes on the bottom strip, 2 fails on the top one.
    GfxStencilState s{};
    s.stencilEnable = true;
    s.readMask = s.writeMask = 255;
    s.stencilFuncFront = s.stencilFuncBack = 3;
    d.SetDepthState(Depth(false, 8));
    d.SetStencilState(d.CreateStencilState(s), 3);
    DrawQuad(-1, -1, 1, -0.5f, 0, kBlue);
    d.SetStencilState(d.CreateStencilState(s), 2);
    DrawQuad(-1, 0.5f, 1, 1, 0, kWhite);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("GLES3/clear.png", pixels.data(), kSize, kSize, 1));
}
} // namespace
