#pragma once
// Drawing a texture, or part of it, into a rectangle of the current GUI pixel
// space with a colour and a material, optionally as a nine-slice whose border
// strips keep their pixel size while the centre stretches. The caller sets up
// the projection and view of its pixel space; the geometry goes through the
// device's dynamic vertex buffer and is drawn with every pass of the material.
// Main thread only.
#include <cstdint>

struct Rectf;
struct ColorRGBA32;
class Texture;
class Material;

// screenRect in GUI pixels; sourceRect in normalised texture coordinates;
// borders in pixels. A null material draws with the GUI texture material
// (made on first use from the built-in "Internal-GUITexture.shader").
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
// The whole texture (source rectangle 0, 0, 1, 1).
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material);
// Binds the texture as the material's _MainTex with its texture-coordinate
// scale, corrected for non-power-of-two data the device keeps padded.
void GUITextureSetMainTexture(Material* material, Texture* texture);
// The process's GUI texture material; null when its shader is missing.
Material* GetGUITextureMaterial();
// Forgets it (the engine's clean-up: instance identifiers start again).
void CleanupGUITextureMaterial();
