#pragma once
// UI graphics on the real OpenGL ES 3.0 device (Mesa): the device with its
// 32 x 32 colour target and depth-stencil surface, the shader system (so the
// built-in UI shaders are supported, stencil and colour-mask properties
// included), and the graphic fixture's canvas. DrawFrame runs what the
// player does for overlay canvases in one frame and reads the target back.
#include <cstdint>
#include <memory>
#include <vector>

#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

class GlesTarget;

class GlesGraphicTestFixture : public GraphicTestFixture
{
protected:
    enum
    {
        kSize = 32,
    };
    GlesGraphicTestFixture();
    ~GlesGraphicTestFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Fits the canvas to the 32 x 32 screen (for pixel tests).
    void UseTargetSizedScreen();
    // Rebuilds the graphics, batches and draws the overlay canvases over a
    // grey background; the pixels top row first.
    std::vector<uint8_t> DrawFrame();

private:
    std::unique_ptr<GlesTarget> m_Target;
};
