#pragma once
// VelmoEngine.UI.RawImage: a UI graphic that shows any texture, or a
// rectangle of it in texture coordinates, as one quad (no slicing, tiling or
// filling). Without a texture it draws the white texture.
#include "Managed/VelmoEngine.UI/MaskableGraphic.h"

namespace VelmoEngine::UI
{
struct RawImage : MaskableGraphic
{
    NABRIX_CLASS_BODY(RawImage);

    nabrix::Ref<VelmoEngine::Texture> m_Texture;
    Rect m_UVRect;

    void Ctor();

    nabrix::Ref<VelmoEngine::Texture> get_mainTexture();
    nabrix::Ref<VelmoEngine::Texture> get_texture() { return m_Texture; }
    void set_texture(VelmoEngine::Texture* value);
    Rect get_uvRect() { return m_UVRect; }
    void set_uvRect(Rect value);
    // Sizes the rect transform to the texture's pixels in uvRect.
    void SetNativeSize();
    void OnFillVBO(VertexList* vbo);
};
} // namespace VelmoEngine::UI
