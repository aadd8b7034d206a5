#pragma once
// VelmoEngine.InternalDrawTextureArguments: what Graphics.DrawTexture hands
// to the engine by reference (screen rectangle in GUI pixels, source
// rectangle in normalised texture coordinates, borders in pixels).
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"

namespace VelmoEngine
{
struct Texture;
struct Material;

struct InternalDrawTextureArguments
{
    NABRIX_CLASS_BODY(InternalDrawTextureArguments);
    Rect screenRect;
    Texture* texture;
    Rect sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    Color32 color;
    Material* mat;
};
} // namespace VelmoEngine
