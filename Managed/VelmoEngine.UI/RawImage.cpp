#include "Managed/VelmoEngine.UI/RawImage.h"

#include <cmath>

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"

using VelmoEngine::Color32;
using VelmoEngine::Rect;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::MaskableGraphic;
using VelmoEngine::UI::RawImage;

namespace
{
void FormerlyTex(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8("m_Tex");
}

void RawImageMenu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(nabrix::StringNewUtf8("UI/Raw Image"), 12);
}

// The texture's pixels in the rectangle's share, halves away from zero.
int32_t SharePixels(int32_t pixels, float share)
{
    return int32_t(std::lround(float(pixels) * share));
}
} // namespace

NABRIX_DEFINE_CLASS(RawImage, VelmoEngine::UI::MaskableGraphic, "VelmoEngine.UI", "VelmoEngine.UI",
                    "RawImage")
{
    using R = RawImage;
    b.Attribute<VelmoEngine::AddComponentMenu>(&RawImageMenu);
    b.Field<&R::m_Texture>("m_Texture", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::Serialization::FormerlySerializedAsAttribute>(&FormerlyTex)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&R::m_UVRect>("m_UVRect", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&R::Ctor>();
    b.Override<&R::get_mainTexture>("get_mainTexture");
    b.Override<&R::OnFillVBO>("OnFillVBO", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&R::SetNativeSize>("SetNativeSize");
    b.Method<&R::get_texture>("get_texture");
    b.Method<&R::set_texture>("set_texture");
    b.Method<&R::get_uvRect>("get_uvRect");
    b.Method<&R::set_uvRect>("set_uvRect");
}

void RawImage::Ctor()
{
    m_UVRect = Rect{0.0f, 0.0f, 1.0f, 1.0f};
    MaskableGraphic::Ctor();
}

nabrix::Ref<VelmoEngine::Texture> RawImage::get_mainTexture()
{
    VelmoEngine::Texture* texture = m_Texture;
    return texture == nullptr ? s_WhiteTexture : texture;
}

void RawImage::set_texture(VelmoEngine::Texture* value)
{
    if (m_Texture.Get() == value)
        return;
    m_Texture = value;
    nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
    nabrix::CallVirtual<&Graphic::SetMaterialDirty>(this);
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect.m_XMin == value.m_XMin && m_UVRect.m_YMin == value.m_YMin &&
        m_UVRect.m_Width == value.m_Width && m_UVRect.m_Height == value.m_Height)
        return;
    m_UVRect = value;
    nabrix::CallVirtual<&Graphic::SetVerticesDirty>(this);
}

void RawImage::SetNativeSize()
{
    VelmoEngine::Texture* texture = nabrix::CallVirtual<&Graphic::get_mainTexture>(this);
    if (texture == nullptr)
        return;
    const int32_t w = SharePixels(texture->get_width(), m_UVRect.get_width());
    const int32_t h = SharePixels(texture->get_height(), m_UVRect.get_height());
    VelmoEngine::RectTransform* rectTransform = nabrix::Checked(get_rectTransform());
    rectTransform->set_anchorMax(rectTransform->get_anchorMin());
    rectTransform->set_sizeDelta(Vector2{float(w), float(h)});
}

void RawImage::OnFillVBO(VertexList* vbo)
{
    VelmoEngine::Texture* texture = nabrix::CallVirtual<&Graphic::get_mainTexture>(this);
    if (texture == nullptr)
        return;
    const int32_t w = SharePixels(texture->get_width(), m_UVRect.get_width());
    const int32_t h = SharePixels(texture->get_height(), m_UVRect.get_height());
    const int32_t paddedW = (w & 1) == 0 ? w : w + 1;
    const int32_t paddedH = (h & 1) == 0 ? h : h + 1;
    // A share that rounds to no pixels draws nothing wide (or high) rather
    // than dividing zero by zero.
    const float right = paddedW != 0 ? float(w) / float(paddedW) : 0.0f;
    const float top = paddedH != 0 ? float(h) / float(paddedH) : 0.0f;

    VelmoEngine::RectTransform* rectTransform = nabrix::Checked(get_rectTransform());
    const Vector2 pivot = rectTransform->get_pivot();
    Rect rect = rectTransform->get_rect();
    const float x0 = (0.0f - pivot.x) * rect.get_width();
    const float y0 = (0.0f - pivot.y) * rect.get_height();
    const float x1 = (right - pivot.x) * rect.get_width();
    const float y1 = (top - pivot.y) * rect.get_height();

    Rect uv = m_UVRect;
    vbo->Clear();
    UIVertex vert = UIVertex::simpleVert;
    vert.color = Color32::op_Implicit(m_Color);
    const Vector3 positions[] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    const Vector2 uvs[] = {{uv.get_xMin(), uv.get_yMin()},
                           {uv.get_xMin(), uv.get_yMax()},
                           {uv.get_xMax(), uv.get_yMax()},
                           {uv.get_xMax(), uv.get_yMin()}};
    for (int i = 0; i < 4; ++i)
    {
        vert.position = positions[i];
        vert.uv0 = uvs[i];
        vbo->Add(vert);
    }
}
