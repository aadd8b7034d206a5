#pragma once
// Vertex effects: components beside a UI graphic that rewrite its vertex
// list after the graphic filled it and before it reaches the canvas
// renderer. Shadow puts a tinted, offset copy of the geometry under it,
// Outline four such copies at the diagonal offsets, and PositionAsUV1 copies
// each vertex position into its second texture coordinate.
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"

namespace VelmoEngine::UI
{
struct Graphic;

struct BaseVertexEffect : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(BaseVertexEffect);
    using VertexList = System::Collections::Generic::List<VelmoEngine::UIVertex>;

    nabrix::Ref<Graphic> m_Graphic;

    nabrix::Ref<Graphic> get_graphic();
    void OnEnable();
    void OnDisable();
    void ModifyVertices(VertexList* verts);
    // Marks the sibling graphic's vertices dirty when there is one.
    void DirtyGraphic();
};

struct Shadow : BaseVertexEffect
{
    NABRIX_CLASS_BODY(Shadow);

    Color m_EffectColor;
    Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;

    void Ctor();
    Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return m_EffectDistance; }
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);
    void ModifyVertices(VertexList* verts);
    // Turns [start, end) into the shadow copy and appends the source
    // vertices after the list's end.
    void ApplyShadow(VertexList* verts, Color32 color, int32_t start, int32_t end, float x, float y);
};

struct Outline : Shadow
{
    NABRIX_CLASS_BODY(Outline);
    void Ctor() { Shadow::Ctor(); }
    void ModifyVertices(VertexList* verts);
};

struct PositionAsUV1 : BaseVertexEffect
{
    NABRIX_CLASS_BODY(PositionAsUV1);
    void ModifyVertices(VertexList* verts);
};
} // namespace VelmoEngine::UI
