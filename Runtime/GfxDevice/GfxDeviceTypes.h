#pragma once
// Records passed through the device interface.
#include <cstdint>

enum GfxRendererID
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES20Alt = 10,
    kGfxRendererOpenGLES30 = 11,
    kGfxRendererMetal = 16,
};

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

struct GfxFogParams
{
    int mode; // 0 none, 1 linear, 2 exp, 3 exp2
    float color[4];
    float start;
    float end;
    float density;
};

struct RenderSurfaceBase
{
    int64_t textureID;
    int width;
    int height;
    int samples;
    int flags;
    uint8_t colorSurface;
    uint8_t backBuffer;
};

// Descriptions are matched bytewise: callers zero-fill them before setting
// fields (value-initialise with {}).
struct GfxBlendState
{
    int srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    int blendOp, blendOpAlpha;
    int renderTargetWriteMask;
    int alphaTest;
    bool alphaToMask;
    uint8_t padding[3];
};

struct GfxDepthState
{
    bool depthWrite;
    uint8_t padding[3];
    int depthFunc;
};

struct GfxStencilState
{
    bool stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t padding;
    int stencilFuncFront, stencilPassOpFront, stencilFailOpFront, stencilZFailOpFront;
    int stencilFuncBack, stencilPassOpBack, stencilFailOpBack, stencilZFailOpBack;
};

struct GfxRasterState
{
    int cullMode;
    int depthBias;
    float slopeScaledDepthBias;
};

// Device-owned, immutable; back ends keep derived values after the copy.
struct BlendStateObject
{
    GfxBlendState sourceState;
};
struct DepthStateObject
{
    GfxDepthState sourceState;
};
struct StencilStateObject
{
    GfxStencilState sourceState;
};
struct RasterStateObject
{
    GfxRasterState sourceState;
};

// Fixed-function value: a literal, or a property (id != -1).
struct ShaderFloatValue
{
    float literal;
    int propertyID;
};

struct ShaderColorValue
{
    ShaderFloatValue components[4];
    int vectorPropertyID;
};
