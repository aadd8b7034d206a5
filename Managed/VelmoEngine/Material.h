#pragma once
// VelmoEngine.Material, VelmoEngine.Texture and VelmoEngine.Texture2D: the
// managed faces of materials and textures, as far as the UI hands them to
// canvas renderers (Texture2D.whiteTexture is the default UI texture) and
// images read (sizes, and texels for the alpha hit test).
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct Texture;
struct Material : Object
{
    NABRIX_CLASS_BODY(Material);
    // new Material(source): the source's shader and a copy of its values.
    void Ctor(Material* source);
    static void Internal_CreateWithMaterial(Material* mono, Material* source);
    // Whether the shader declares the named property.
    bool HasProperty(System::String* propertyName);
    void SetFloat(System::String* propertyName, float value);
    // Integers are kept as the float of the value.
    void SetInt(System::String* propertyName, int32_t value) { SetFloat(propertyName, float(value)); }
    // The material's "_MainTex" (a font's glyph texture on its material).
    Texture* get_mainTexture();
};

struct Texture : Object
{
    NABRIX_CLASS_BODY(Texture);
    // The engine texture's data size in pixels.
    int32_t get_width() { return Internal_GetWidth(this); }
    int32_t get_height() { return Internal_GetHeight(this); }
    static int32_t Internal_GetWidth(Texture* texture);
    static int32_t Internal_GetHeight(Texture* texture);
};

struct Texture2D : Texture
{
    NABRIX_CLASS_BODY(Texture2D);
    // The engine's 4 x 4 white texture.
    static Texture2D* get_whiteTexture();
    // The bilinear sample of image 0, mip 0 at normalized coordinates;
    // VelmoException for a texture whose pixels scripts cannot read.
    Color GetPixelBilinear(float u, float v);
};
} // namespace VelmoEngine
