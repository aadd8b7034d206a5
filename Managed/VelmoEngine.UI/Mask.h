#pragma once
// VelmoEngine.UI.Mask: clips the graphics below it to the shape of the
// graphic on its own game object. It flags that graphic's canvas renderer
// as a mask (the canvas then writes the stencil with it), draws the graphic
// with a private copy of its material whose colour mask shows it or only
// feeds the stencil, limits raycasts to its rectangle, and tells the
// maskable graphics below it when it is switched on or off.
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/Geometry.h"

namespace VelmoEngine
{
struct Camera;
struct Material;
struct RectTransform;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
struct Graphic;

struct Mask : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(Mask);
    bool m_ShowMaskGraphic;
    nabrix::Ref<VelmoEngine::Material> m_RenderMaterial;
    nabrix::Ref<Graphic> m_Graphic;
    nabrix::Ref<VelmoEngine::RectTransform> m_RectTransform;

    void Ctor();

    nabrix::Ref<Graphic> get_graphic();
    nabrix::Ref<VelmoEngine::RectTransform> get_rectTransform();
    bool get_showMaskGraphic() { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    // ---- overrides of UIBehaviour
    void OnEnable();
    void OnDisable();
    // ---- IMask, IGraphicEnabledDisabled, ICanvasRaycastFilter, IMaterialModifier
    bool MaskEnabled();
    void OnSiblingGraphicEnabledDisabled();
    bool IsRaycastLocationValid(Vector2 sp, VelmoEngine::Camera* eventCamera);
    nabrix::Ref<VelmoEngine::Material> GetModifiedMaterial(VelmoEngine::Material* baseMaterial);

    void NotifyMaskStateChanged();
    void ClearCachedMaterial();
};
} // namespace VelmoEngine::UI
