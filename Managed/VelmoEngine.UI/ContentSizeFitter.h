#pragma once
// VelmoEngine.UI.ContentSizeFitter: makes its rect transform as wide and/or
// as high as its own minimum or preferred size (a label that grows with its
// text, a group that grows with its children). It is a self controller, so
// the layout rebuilder sizes the rect before a group on the same object
// places children inside it, and a vertical fit sees the width just set.
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/RectTransform.h"

namespace VelmoEngine::UI
{
struct ContentSizeFitter : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(ContentSizeFitter);

    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;
    nabrix::Ref<VelmoEngine::RectTransform> m_Rect;
    VelmoEngine::DrivenRectTransformTracker m_Tracker;

    void Ctor();

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);
    nabrix::Ref<VelmoEngine::RectTransform> get_rectTransform();

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange() { SetDirty(); }
    void SetLayoutHorizontal();
    void SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }
    void HandleSelfFittingAlongAxis(int32_t axis);
    void SetDirty();
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::ContentSizeFitter::FitMode);
