/*
 * Sizes a RectTransform so that its width divided by its height matches a ratio, either from one
 * of its own sides or from its parent's size. Enabling the component or changing a property goes
 * through SetDirty, which recomputes the rect at once in UpdateRect instead of queuing a layout
 * pass. UpdateRect also records in m_Tracker which properties it drives, and that record is
 * cleared and rebuilt each time so it matches the current mode. The parent modes rely on the two
 * size helpers, which read the anchors UpdateRect has just set.
 */
#include "Managed/VelmoEngine.UI/AspectRatioFitter.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/Attributes.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::DrivenTransformProperties;
using VelmoEngine::RectTransform;
using VelmoEngine::Vector2;
using VelmoEngine::UI::AspectRatioFitter;
using VelmoEngine::UI::ILayoutController;
using VelmoEngine::UI::ILayoutSelfController;
using VelmoEngine::UI::LayoutRebuilder;
using VelmoEngine::UI::SetPropertyUtility;
using AspectMode = AspectRatioFitter::AspectMode;

NABRIX_DEFINE_ENUM(VelmoEngine::UI::AspectRatioFitter::AspectMode, "VelmoEngine.UI", "VelmoEngine.UI",
                   "AspectRatioFitter/AspectMode")
{
    b.Value("None", 0);
    b.Value("WidthControlsHeight", 1);
    b.Value("HeightControlsWidth", 2);
    b.Value("FitInParent", 3);
    b.Value("EnvelopeParent", 4);
}

NABRIX_DEFINE_CLASS(AspectRatioFitter, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI",
                    "VelmoEngine.UI", "AspectRatioFitter")
{
    using F = AspectRatioFitter;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Implements<ILayoutController>();
    b.Implements<ILayoutSelfController>();
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Field<&F::m_AspectMode>("m_AspectMode", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&F::m_AspectRatio>("m_AspectRatio", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&F::m_Rect>("m_Rect", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&F::m_Tracker>("m_Tracker", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&F::Ctor>(kProtected);
    b.Method<&F::get_aspectMode>("get_aspectMode");
    b.Method<&F::set_aspectMode>("set_aspectMode");
    b.Method<&F::get_aspectRatio>("get_aspectRatio");
    b.Method<&F::set_aspectRatio>("set_aspectRatio");
    b.Method<&F::get_rectTransform>("get_rectTransform", nabrix::kMethodAttrPrivate);
    b.Override<&F::OnEnable>("OnEnable", kProtected);
    b.Override<&F::OnDisable>("OnDisable", kProtected);
    b.Override<&F::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtected);
    b.Virtual<&F::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Virtual<&F::SetLayoutVertical>("SetLayoutVertical");
    b.Method<&F::UpdateRect>("UpdateRect", nabrix::kMethodAttrPrivate);
    b.Method<&F::GetSizeDeltaToProduceSize>("GetSizeDeltaToProduceSize", nabrix::kMethodAttrPrivate);
    b.Method<&F::GetParentSize>("GetParentSize", nabrix::kMethodAttrPrivate);
    b.Method<&F::SetDirty>("SetDirty", kProtected);
}

// The fields are set before the base constructor runs, the order C# gives to field initialisers.
void AspectRatioFitter::Ctor()
{
    m_AspectMode = AspectMode::None;
    m_AspectRatio = 1.0f;
    UIBehaviour::Ctor();
}

// The rect is recomputed only when SetStruct reports a change, so assigning the same value costs
// no layout work.
void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (SetPropertyUtility::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetPropertyUtility::SetStruct(m_AspectRatio, value))
        SetDirty();
}

// The transform is looked up on first use and kept in m_Rect, which is not serialized and so has
// to be found again after loading.
nabrix::Ref<RectTransform> AspectRatioFitter::get_rectTransform()
{
    if (VelmoEngine::Object::op_Equality(m_Rect.Get(), nullptr))
        m_Rect = nabrix::As<RectTransform>(get_transform());
    return m_Rect;
}

void AspectRatioFitter::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    // The driven properties are released first, then the layout is marked for rebuild so that it
    // can settle without this component's influence.
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    // Cleared before the switch so that a change of mode, including a change to None, leaves no
    // property of the old mode marked as driven.
    m_Tracker.Clear();
    RectTransform* rect = get_rectTransform();
    // A ratio of 0 has no height for a width: the sizes that would divide
    // by it are left as they are rather than made infinite.
    const bool canDivide = m_AspectRatio != 0.0f;
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        // The height is claimed even when the ratio is 0 and the size is left alone. Otherwise a
        // width of 320 at a ratio of 1.6 gives a height of 200.
        m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaY);
        if (canDivide)
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                            rect->get_rect().get_width() / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, DrivenTransformProperties::SizeDeltaX);
        // Multiplying needs no guard: a ratio of 0 simply gives a width of 0.
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                        rect->get_rect().get_height() * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect,
                      (DrivenTransformProperties)((int32_t)DrivenTransformProperties::Anchors |
                                                  (int32_t)DrivenTransformProperties::AnchoredPosition |
                                                  (int32_t)DrivenTransformProperties::SizeDelta));
        // The anchors are stretched over the whole parent before any size is computed, because
        // GetSizeDeltaToProduceSize reads them back. With this stretch a sizeDelta of 0 means
        // exactly the parent's size on that axis.
        rect->set_anchorMin(Vector2{0.0f, 0.0f});
        rect->set_anchorMax(Vector2{1.0f, 1.0f});
        rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
        Vector2 sizeDelta{0.0f, 0.0f};
        const Vector2 parentSize = GetParentSize();
        // True when the parent is wider than the ratio asks for, compared by multiplication so
        // that a ratio of 0 is harmless.
        const bool wider = parentSize.y * m_AspectRatio < parentSize.x;
        // One axis keeps the parent's size and the other is derived. With a 1000 by 500 parent and
        // a ratio of 1, wider is true: FitInParent takes the else branch, x = 500 - 1000 = -500,
        // giving 500 by 500 inside the parent; EnvelopeParent takes this branch, y = 1000 - 500 =
        // 500, giving 1000 by 1000 around it.
        if (wider != (m_AspectMode == AspectMode::FitInParent))
        {
            if (canDivide)
                sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
        }
        else
        {
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
        }
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

// sizeDelta is measured against the part of the parent the anchors span, so that span is
// subtracted from the wanted size. For a parent of 1000 with anchors at 0.25 and 0.75, a size of
// 700 needs 700 - 500 = 200. Axis 0 is x and axis 1 is y.
float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    return size - GetParentSize().get_Item(axis) *
                      (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

VelmoEngine::Vector2 AspectRatioFitter::GetParentSize()
{
    auto* parent = nabrix::As<RectTransform>(get_rectTransform()->get_parent());
    // Without a RectTransform as parent the size counts as zero, so the parent modes produce a
    // zero sizeDelta.
    if (VelmoEngine::Object::op_Equality(parent, nullptr))
        return Vector2{0.0f, 0.0f};
    return parent->get_rect().get_size();
}

void AspectRatioFitter::SetDirty()
{
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    UpdateRect();
}
