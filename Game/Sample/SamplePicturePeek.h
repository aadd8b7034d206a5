#pragma once
// Sample.SamplePicturePeek: a raw image of the UI sample that a button turns
// into a peek at one part of a texture: the image takes the texture, shows
// only the part given (texture coordinates, from the bottom left) and sizes
// itself to that part's pixels.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Texture2D;
namespace UI
{
struct RawImage;
} // namespace UI
} // namespace VelmoEngine

namespace Sample
{
struct SamplePicturePeek : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SamplePicturePeek);

    nabrix::Ref<VelmoEngine::UI::RawImage> picture;
    nabrix::Ref<VelmoEngine::Texture2D> texture;
    VelmoEngine::Rect part;

    void Peek();
};
} // namespace Sample
