#pragma once
// The vertex halos and flares are drawn with: position, colour and uv, in the
// dynamic chunk's layout for those channels.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

struct LightEffectVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(LightEffectVertex) == 24, "position, colour and uv in the chunk's layout");
