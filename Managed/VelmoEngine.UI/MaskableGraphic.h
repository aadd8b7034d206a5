#pragma once
// VelmoEngine.UI.MaskableGraphic: a graphic that masks can clip. It keeps
// the masking state; the stencil materials come with masks.
#include "Managed/VelmoEngine.UI/Graphic.h"

namespace VelmoEngine::UI
{
struct MaskableGraphic : Graphic
{
    NABRIX_CLASS_BODY(MaskableGraphic);
    bool m_Maskable;
    nabrix::Ref<VelmoEngine::Material> m_MaskMaterial;
    bool m_IncludeForMasking;
    int32_t m_StencilValue;
    bool m_ShouldRecalculate;

    void Ctor();
};
} // namespace VelmoEngine::UI
