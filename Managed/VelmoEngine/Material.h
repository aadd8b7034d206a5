#pragma once
// VelmoEngine.Material, VelmoEngine.Texture and VelmoEngine.Texture2D: the
// managed faces of materials and textures, as far as the UI hands them to
// canvas renderers (Texture2D.whiteTexture is the default UI texture).
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct Material : Object
{
    NABRIX_CLASS_BODY(Material);
};

struct Texture : Object
{
    NABRIX_CLASS_BODY(Texture);
};

struct Texture2D : Texture
{
    NABRIX_CLASS_BODY(Texture2D);
    // The engine's 4 x 4 white texture.
    static Texture2D* get_whiteTexture();
};
} // namespace VelmoEngine
