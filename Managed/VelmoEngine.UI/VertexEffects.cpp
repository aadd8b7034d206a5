/*
 * Post-processes a graphic's vertex list through one overridable step, ModifyVertices, whose three
 * concrete overrides leave the list untouched while the effect is inactive. Changing a Shadow
 * property marks the graphic's vertices dirty through DirtyGraphic, as do enabling and disabling
 * the component. Shadow and Outline both build on ApplyShadow, which recolours a range in place
 * and re-appends the source vertices, so the untouched geometry ends up last in the list.
 * PositionAsUV1 rewrites the vertices without changing their number.
 */
#include "Managed/VelmoEngine.UI/VertexEffects.h"

#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/Attributes.h"

using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Mathf;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::UI::BaseVertexEffect;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::IVertexModifier;
using VelmoEngine::UI::Outline;
using VelmoEngine::UI::PositionAsUV1;
using VelmoEngine::UI::Shadow;
using EngineObject = VelmoEngine::Object;

namespace
{
bool ActiveEffect(VelmoEngine::EventSystems::UIBehaviour* behaviour)
{
    return VelmoEngine::EventSystems::UIBehaviour::IsActiveVirtual(behaviour);
}
} // namespace

NABRIX_DEFINE_CLASS(BaseVertexEffect, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI",
                    "VelmoEngine.UI", "BaseVertexEffect")
{
    using E = BaseVertexEffect;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Implements<IVertexModifier>();
    b.Field<&E::m_Graphic>("m_Graphic", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Override<&E::OnEnable>("OnEnable", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Override<&E::OnDisable>("OnDisable", nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig);
    b.Abstract<&E::ModifyVertices>("ModifyVertices");
    b.Method<&E::get_graphic>("get_graphic", nabrix::kMethodAttrFamily);
}

// The lookup runs on first use and its result is kept in m_Graphic. When no Graphic is found the
// cache stays null, so the next call searches again and callers must handle a null result.
nabrix::Ref<Graphic> BaseVertexEffect::get_graphic()
{
    if (EngineObject::op_Equality(m_Graphic, nullptr))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseVertexEffect::DirtyGraphic()
{
    Graphic* graphic = get_graphic();
    if (EngineObject::op_Inequality(graphic, nullptr))
        nabrix::CallVirtual<&Graphic::SetVerticesDirty>(graphic);
}

void BaseVertexEffect::OnEnable()
{
    UIBehaviour::OnEnable();
    DirtyGraphic();
}

void BaseVertexEffect::OnDisable()
{
    // Mirror image of OnEnable: the graphic is marked dirty before the base class shuts down,
    // while OnEnable starts the base class first.
    DirtyGraphic();
    UIBehaviour::OnDisable();
}

void BaseVertexEffect::ModifyVertices(VertexList* verts)
{
    // The slot is registered as abstract, so this body only forwards to the override of the
    // object's actual class.
    nabrix::CallVirtual<&BaseVertexEffect::ModifyVertices>(this, verts);
}

// ---------------------------------------------------------------- Shadow

NABRIX_DEFINE_CLASS(Shadow, VelmoEngine::UI::BaseVertexEffect, "VelmoEngine.UI", "VelmoEngine.UI", "Shadow")
{
    using S = Shadow;
    b.Field<&S::m_EffectColor>("m_EffectColor", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_EffectDistance>("m_EffectDistance", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_UseGraphicAlpha>("m_UseGraphicAlpha", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&S::Ctor>();
    b.Method<&S::get_effectColor>("get_effectColor");
    b.Method<&S::set_effectColor>("set_effectColor");
    b.Method<&S::get_effectDistance>("get_effectDistance");
    b.Method<&S::set_effectDistance>("set_effectDistance");
    b.Method<&S::get_useGraphicAlpha>("get_useGraphicAlpha");
    b.Method<&S::set_useGraphicAlpha>("set_useGraphicAlpha");
    b.Override<&S::ModifyVertices>("ModifyVertices");
    b.Method<&S::ApplyShadow>("ApplyShadow", nabrix::kMethodAttrFamily);
}

void Shadow::Ctor()
{
    m_EffectColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
    UIBehaviour::Ctor();
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    DirtyGraphic();
}

void Shadow::set_effectDistance(Vector2 value)
{
    // Clamping comes before the comparison: with 600 already stored, a request for 700 becomes 600
    // and returns early without dirtying the graphic.
    value.x = Mathf::Clamp(value.x, -600.0f, 600.0f);
    value.y = Mathf::Clamp(value.y, -600.0f, 600.0f);
    if (Vector2::op_Equality(m_EffectDistance, value))
        return;
    m_EffectDistance = value;
    DirtyGraphic();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    DirtyGraphic();
}

void Shadow::ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y)
{
    nabrix::Checked(verts);
    // Room for a full-range call, where each vertex is kept and copied once: 6 vertices need 12
    // slots. Reserving up front avoids repeated growth inside the loop.
    const int32_t needed = verts->get_Count() * 2;
    if (verts->get_Capacity() < needed)
        verts->set_Capacity(needed);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex vt = verts->get_Item(i);
        // The source vertex is appended before vt is altered, so the tail receives it unchanged
        // while slot i becomes the shadow. The bound end is fixed by the caller, so the loop does
        // not reach the vertices it appends.
        verts->Add(vt);
        vt.position.x += x;
        vt.position.y += y;
        // Starts afresh from the effect colour for each vertex. Slot i still holds the source
        // vertex here, so its own alpha can scale the shadow's: 128 * 128 / 255 gives 64, rounded
        // down.
        Color32 shadowColor = color;
        if (m_UseGraphicAlpha)
            shadowColor.a = uint8_t(int32_t(shadowColor.a) * int32_t(verts->get_Item(i).color.a) / 255);
        vt.color = shadowColor;
        verts->set_Item(i, vt);
    }
}

void Shadow::ModifyVertices(VertexList* verts)
{
    if (!ActiveEffect(this))
        return;
    ApplyShadow(verts, Color32::op_Implicit(get_effectColor()), 0, nabrix::Checked(verts)->get_Count(),
                get_effectDistance().x, get_effectDistance().y);
}

// ---------------------------------------------------------------- Outline

NABRIX_DEFINE_CLASS(Outline, VelmoEngine::UI::Shadow, "VelmoEngine.UI", "VelmoEngine.UI", "Outline")
{
    b.Constructor<&Outline::Ctor>();
    b.Override<&Outline::ModifyVertices>("ModifyVertices");
}

// Each pass must start where the previous one ended, because that is where the source vertices
// were re-appended. With 4 vertices the ranges are [0,4), [4,8), [8,12) and [12,16), leaving 20 in
// total: 16 outline vertices followed by the 4 originals. Restarting at 0 would shift copies that
// are already finished.
void Outline::ModifyVertices(VertexList* verts)
{
    if (!ActiveEffect(this))
        return;
    nabrix::Checked(verts);
    const float dx = get_effectDistance().x, dy = get_effectDistance().y;
    int32_t start = 0;
    int32_t end = verts->get_Count();
    ApplyShadow(verts, Color32::op_Implicit(get_effectColor()), start, end, dx, dy);
    start = end;
    end = verts->get_Count();
    ApplyShadow(verts, Color32::op_Implicit(get_effectColor()), start, end, dx, -dy);
    start = end;
    end = verts->get_Count();
    ApplyShadow(verts, Color32::op_Implicit(get_effectColor()), start, end, -dx, dy);
    start = end;
    end = verts->get_Count();
    ApplyShadow(verts, Color32::op_Implicit(get_effectColor()), start, end, -dx, -dy);
}

// ---------------------------------------------------------------- PositionAsUV1

NABRIX_DEFINE_CLASS(PositionAsUV1, VelmoEngine::UI::BaseVertexEffect, "VelmoEngine.UI", "VelmoEngine.UI",
                    "PositionAsUV1")
{
    b.Override<&PositionAsUV1::ModifyVertices>("ModifyVertices");
}

void PositionAsUV1::ModifyVertices(VertexList* verts)
{
    if (!ActiveEffect(this))
        return;
    nabrix::Checked(verts);
    for (int32_t i = 0; i < verts->get_Count(); ++i)
    {
        UIVertex vert = verts->get_Item(i);
        // Only x and y fit the two-component coordinate; z is dropped. The position itself is not
        // changed.
        vert.uv1 = Vector2{vert.position.x, vert.position.y};
        verts->set_Item(i, vert);
    }
}
