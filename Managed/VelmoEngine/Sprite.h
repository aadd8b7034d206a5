#pragma once
// VelmoEngine.Sprite, the read-only geometry of a sprite asset as scripts and
// UI images see it, VelmoEngine.SpriteRenderer, and VelmoEngine.Sprites.DataUtility, the texture
// coordinates, padding and minimum size that sliced and tiled images use.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Texture2D;

struct Sprite : Object
{
    NABRIX_CLASS_BODY(Sprite);
    Rect get_rect();
    void INTERNAL_get_rect(Rect& value);
    float get_pixelsPerUnit();
    nabrix::Ref<Texture2D> get_texture();
    // VelmoException for a sprite packed without rectangle packing.
    Rect get_textureRect();
    void INTERNAL_get_textureRect(Rect& value);
    // (left, bottom, right, top) in pixels.
    Vector4 get_border();
    void INTERNAL_get_border(Vector4& value);
};

// Which sprite a renderer draws, and in which colour.
struct SpriteRenderer : Renderer
{
    NABRIX_CLASS_BODY(SpriteRenderer);
    void set_sprite(Sprite* value);
    void SetSprite_INTERNAL(Sprite* sprite);
    Color get_color();
    void set_color(Color value);
    void INTERNAL_get_color(Color& value);
    void INTERNAL_set_color(Color& value);
};

namespace Sprites
{
struct DataUtility : System::Object
{
    NABRIX_CLASS_BODY(DataUtility);
    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    static Vector2 GetMinSize(Sprite* sprite);
    static void Internal_GetMinSize(Sprite* sprite, Vector2& output);
};
} // namespace Sprites
} // namespace VelmoEngine
