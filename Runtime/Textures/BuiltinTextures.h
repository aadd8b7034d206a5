#pragma once
// The small textures the engine makes at graphics start-up for shaders and
// subsystems to rely on (white, black, red, grey, ramps, lookups, sampler
// defaults). None is saved; the module keeps only their identifiers.
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class Texture2D;

// Makes every built-in texture once; later calls do nothing.
void CreateBuiltinTextures();
// Forgets the identifiers so that a restarted engine makes them again.
void ResetBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloFalloffTexture();
TextureID GetBlackTextureID();
TextureID GetDefaultTextureIDForDimension(int dimension);

// A run-time texture of hide flags HideAndDontSave, filled texel by texel in
// row order through fill(texture, texel, x, y, width, height), then uploaded.
typedef void (*BuiltinTexelFill)(Texture2D* texture, uint8_t* texel, int x, int y, int width, int height);
Texture2D* CreateBuiltinTexture2D(int width, int height, TextureFormat format, BuiltinTexelFill fill,
                                  bool mipmaps);

// The xorshift seed and the normalised squared-distance falloff the lookups
// are made from.
float LightAttenuationFalloff(float x);
