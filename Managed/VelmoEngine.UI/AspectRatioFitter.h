#pragma once
// VelmoEngine.UI.AspectRatioFitter: keeps its rect transform at a width to
// height ratio, deriving one side from the other, or as the largest rect of
// that ratio inside the parent (fit) or the smallest that covers it
// (envelope). It acts at once, whenever it is enabled, a property changes
// or its own rect changes size, not in the layout rebuild.
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/RectTransform.h"

namespace VelmoEngine::UI
{
struct AspectRatioFitter : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(AspectRatioFitter);

    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode m_AspectMode;
    float m_AspectRatio;
    nabrix::Ref<VelmoEngine::RectTransform> m_Rect;
    VelmoEngine::DrivenRectTransformTracker m_Tracker;

    void Ctor();

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);
    nabrix::Ref<VelmoEngine::RectTransform> get_rectTransform();

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange() { UpdateRect(); }
    void SetLayoutHorizontal() {}
    void SetLayoutVertical() {}
    void UpdateRect();
    float GetSizeDeltaToProduceSize(float size, int32_t axis);
    Vector2 GetParentSize();
    void SetDirty();
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::AspectRatioFitter::AspectMode);
