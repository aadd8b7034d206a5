#pragma once
// Sample.SampleTextureLab: textures a script makes at run time, each shown
// on a tile of the textures sample. When it starts it draws a small
// picture pixel by pixel (SetPixel, Apply) and reads it back (GetPixels,
// GetPixelBilinear), encodes it to PNG and decodes those bytes into a second
// texture, and decodes a PNG and a JPEG file the content holds as text
// assets (LoadImage). It exports a float texture of the content to PNG and
// shows what came back, draws a mip-mapped RGB565 picture and reads its
// smaller levels, shows what a download cut short decodes to (the error
// image), fills a volume texture where the device has them, and has the
// meadows' camera draw into an anti-aliased render texture shown on a
// tile. It also clears a render texture of each format the device takes
// and reads back those a texture can hold. At frame
// readFrame, once the frame is drawn, it copies the top left quarter of the
// screen into a texture (ReadPixels), and a small square of it into an
// Alpha8 texture (the screen's alpha alone), and reads the meadows' view
// back from its render texture. Each step logs what it made, with its
// frame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Camera;
struct Renderer;
struct TextAsset;
struct Texture2D;
} // namespace VelmoEngine

namespace Sample
{
struct SampleTextureLab : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTextureLab);

    nabrix::Ref<VelmoEngine::Renderer> drawnTile;
    nabrix::Ref<VelmoEngine::Renderer> roundTripTile;
    nabrix::Ref<VelmoEngine::Renderer> badgeTile;
    nabrix::Ref<VelmoEngine::Renderer> photoTile;
    nabrix::Ref<VelmoEngine::Renderer> screenTile;
    nabrix::Ref<VelmoEngine::Renderer> hdrTile;
    nabrix::Ref<VelmoEngine::Renderer> mipsTile;
    nabrix::Ref<VelmoEngine::Renderer> cutTile;
    nabrix::Ref<VelmoEngine::Texture2D> hdrTexture;
    nabrix::Ref<VelmoEngine::Camera> meadowCamera;
    nabrix::Ref<VelmoEngine::Renderer> meadowTile;
    nabrix::Ref<VelmoEngine::TextAsset> badgeBytes;
    nabrix::Ref<VelmoEngine::TextAsset> photoBytes;
    nabrix::Ref<VelmoEngine::TextAsset> skyBytes;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Texture2D*>> chainTextures;
    int32_t readFrame;

    nabrix::Enumerator Start();
};
} // namespace Sample
