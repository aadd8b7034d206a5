/*
 * Fits a rect to its own content in two passes, width before height, and asks for a new layout
 * whenever the result may be out of date. Enabling, a changed fit mode and changed dimensions all
 * lead to SetDirty, which only queues a rebuild. The sizes are written later, when the layout
 * calls the two SetLayout methods. Both passes share one tracker of driven properties, which the
 * horizontal pass empties, so the vertical pass has to come second.
 */
#include "Managed/VelmoEngine.UI/ContentSizeFitter.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine.UI/LayoutUtility.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/Attributes.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::RectTransform;
using VelmoEngine::UI::ContentSizeFitter;
using VelmoEngine::UI::ILayoutController;
using VelmoEngine::UI::ILayoutSelfController;
using VelmoEngine::UI::LayoutRebuilder;
using VelmoEngine::UI::LayoutUtility;
using FitMode = ContentSizeFitter::FitMode;

NABRIX_DEFINE_ENUM(VelmoEngine::UI::ContentSizeFitter::FitMode, "VelmoEngine.UI", "VelmoEngine.UI",
                   "ContentSizeFitter/FitMode")
{
    b.Value("Unconstrained", 0);
    b.Value("MinSize", 1);
    b.Value("PreferredSize", 2);
}

NABRIX_DEFINE_CLASS(ContentSizeFitter, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI",
                    "VelmoEngine.UI", "ContentSizeFitter")
{
    using F = ContentSizeFitter;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Implements<ILayoutController>();
    b.Implements<ILayoutSelfController>();
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Field<&F::m_HorizontalFit>("m_HorizontalFit", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&F::m_VerticalFit>("m_VerticalFit", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    // The cached rect and the tracker are run-time state and stay out of the saved data. Only the
    // two fit modes are serialized.
    b.Field<&F::m_Rect>("m_Rect", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&F::m_Tracker>("m_Tracker", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&F::Ctor>(kProtected);
    b.Method<&F::get_horizontalFit>("get_horizontalFit");
    b.Method<&F::set_horizontalFit>("set_horizontalFit");
    b.Method<&F::get_verticalFit>("get_verticalFit");
    b.Method<&F::set_verticalFit>("set_verticalFit");
    b.Method<&F::get_rectTransform>("get_rectTransform", nabrix::kMethodAttrPrivate);
    b.Override<&F::OnEnable>("OnEnable", kProtected);
    b.Override<&F::OnDisable>("OnDisable", kProtected);
    b.Override<&F::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtected);
    b.Virtual<&F::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Virtual<&F::SetLayoutVertical>("SetLayoutVertical");
    b.Method<&F::HandleSelfFittingAlongAxis>("HandleSelfFittingAlongAxis", nabrix::kMethodAttrPrivate);
    b.Method<&F::SetDirty>("SetDirty", kProtected);
}

// With both axes unconstrained, a new fitter leaves the rect alone until a mode is chosen.
void ContentSizeFitter::Ctor()
{
    m_HorizontalFit = FitMode::Unconstrained;
    m_VerticalFit = FitMode::Unconstrained;
    UIBehaviour::Ctor();
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    // The result of SetStruct decides whether a rebuild is requested, so an assignment it reports
    // as no change costs no layout work.
    if (SetPropertyUtility::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (SetPropertyUtility::SetStruct(m_VerticalFit, value))
        SetDirty();
}

nabrix::Ref<RectTransform> ContentSizeFitter::get_rectTransform()
{
    // This is the engine's equality and not a bare pointer test. The transform is looked up again
    // whenever the cached reference compares equal to null.
    if (VelmoEngine::Object::op_Equality(m_Rect.Get(), nullptr))
        m_Rect = nabrix::As<RectTransform>(get_transform());
    return m_Rect;
}

void ContentSizeFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

// The rebuild is requested directly, because SetDirty would drop the request if the behaviour no
// longer counts as active. Clearing the tracker first gives up the driven size properties, and the
// base class is shut down last.
void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    // This drops the entries of both axes from the previous layout. The vertical pass must not
    // clear, or it would lose the width entry just added.
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

// Axis 0 is the width and axis 1 the height. With a horizontal fit of PreferredSize and a
// preferred width of 120, axis 0 records SizeDeltaX as driven and sets the width to 120.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // Leaving before the tracker is touched keeps an unconstrained axis from being recorded as
    // driven.
    if (fit == FitMode::Unconstrained)
        return;
    RectTransform* rect = get_rectTransform();
    m_Tracker.Add(this, rect,
                  axis == 0 ? VelmoEngine::DrivenTransformProperties::SizeDeltaX
                            : VelmoEngine::DrivenTransformProperties::SizeDeltaY);
    // Unconstrained has already returned, so anything other than MinSize means PreferredSize here.
    // The size is read at this moment, not cached, so the height can depend on the new width.
    const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis)
                                               : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors((RectTransform::Axis)axis, size);
}

// An inactive fitter queues nothing. OnEnable calls this again, which picks up modes changed in
// the meantime.
void ContentSizeFitter::SetDirty()
{
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}
