#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct Rectf;
struct Vector4f;

struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;
};

struct SpritePixelBounds
{
    int x0, y0, x1, y1;
    bool outside;
};

SpritePixelBounds GetSpritePixelBounds(int textureWidth, int textureHeight, const Rectf& rect);

// What the outline generator reads: mip 0 of a texture as 32-bit RGBA, rows from the lowest.
struct SpriteOutlinePixels
{
    const uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
};

// Traces the outlines of the pixels whose alpha is above alphaTolerance inside
// rect, simplifies them and hands back whichever outputs are asked for (null:
// not wanted). holeFlags bit 0 keeps holes; extrude is the dilation in pixels;
// simplifyMode 1 removes vertices by cost, others refine by farthest points;
// detail 0..1 is the fraction of points kept, below 0 automatic.
void GenerateSpriteOutlineMeshFromPixels(const SpriteOutlinePixels& pixels, const Rectf& rect,
                                         const Vector2f& pivotOffset, uint8_t alphaTolerance,
                                         uint32_t holeFlags, int extrude, int simplifyMode,
                                         std::vector<std::vector<Vector2f>>* outlines, float pixelsToUnits,
                                         float detail, std::vector<SpriteVertex>* meshVertices,
                                         std::vector<uint16_t>* meshIndices, Rectf* bounds,
                                         Vector4f* uvTransform);
