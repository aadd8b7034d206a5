#pragma once
// VelmoEngine.UI.MaskableGraphic: a graphic that masks can clip. It counts
// the enabled masks above it (its mask depth) and, under any mask, draws
// with the shared stencil copy of its material that passes only where every
// one of those masks wrote the stencil. The state is recomputed lazily, at
// the next material query after an enable, a parent change or a mask's
// notification.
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

    bool get_maskable() { return m_Maskable; }
    void set_maskable(bool value);
    nabrix::Ref<VelmoEngine::Material> get_material();
    void set_material(VelmoEngine::Material* value) { Graphic::set_material(value); }

    // ---- overrides
    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged();
    void SetMaterialDirty();
    // ---- IMaskable
    void ParentMaskStateChanged();

    void ClearMaskMaterial();
    void UpdateInternalState();
    // The number of enabled masks on the ancestors (one per ancestor), 0 to 8.
    int32_t GetStencilForGraphic();
};
} // namespace VelmoEngine::UI
