#pragma once
// A fixed-function texture stage of a shader pass, which the device turns
// into texture combiners, and the pass values it is made of: each a literal
// or a material property, resolved per draw.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

namespace Vexil
{
typedef ShaderFloatValue ShaderValue;
typedef ::ShaderColorValue ShaderColorValue;

inline ShaderValue LiteralValue(float v)
{
    return ShaderValue{v, -1};
}

inline ShaderColorValue LiteralColor(float r, float g, float b, float a)
{
    ShaderColorValue c;
    c.components[0] = LiteralValue(r);
    c.components[1] = LiteralValue(g);
    c.components[2] = LiteralValue(b);
    c.components[3] = LiteralValue(a);
    c.vectorPropertyID = -1;
    return c;
}

// One fixed-function texture stage.
struct TextureStage
{
    int textureName = -1;
    int matrixName = -1;
    uint32_t colorCombiner = 0;
    uint32_t alphaCombiner = 0;
    ShaderColorValue constantColor = LiteralColor(0, 0, 0, 0);
    bool hasConstantColor = false;
};
} // namespace Vexil
