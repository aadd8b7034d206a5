#pragma once
// VelmoEngine.UI.LayoutGroup: the base of the components that size and place
// the child rect transforms of their own rect transform. A group is both a
// layout element (its totals, computed from its children, make groups nest)
// and a layout group controller (it places the children when the layout
// rebuilder runs). It keeps the padding, the alignment of children that do
// not fill it, and the children that take part (active, not ignoring layout).
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine::UI
{
struct LayoutGroup : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(LayoutGroup);
    using RectList = System::Collections::Generic::List<VelmoEngine::RectTransform*>;

    nabrix::Ref<VelmoEngine::RectOffset> m_Padding;
    VelmoEngine::TextAnchor m_ChildAlignment;
    nabrix::Ref<VelmoEngine::RectTransform> m_Rect;
    VelmoEngine::DrivenRectTransformTracker m_Tracker;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    nabrix::Ref<RectList> m_RectChildren;

    void Ctor();

    nabrix::Ref<VelmoEngine::RectOffset> get_padding() { return m_Padding; }
    void set_padding(VelmoEngine::RectOffset* value);
    VelmoEngine::TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(VelmoEngine::TextAnchor value);
    nabrix::Ref<VelmoEngine::RectTransform> get_rectTransform();
    RectList* get_rectChildren() { return m_RectChildren; }
    bool get_isRootLayoutGroup();

    // ---- layout element: the totals of the last calculation
    void CalculateLayoutInputHorizontal(); // collects the children
    void CalculateLayoutInputVertical();   // abstract
    float get_minWidth() { return GetTotalMinSize(0); }
    float get_preferredWidth() { return GetTotalPreferredSize(0); }
    float get_flexibleWidth() { return GetTotalFlexibleSize(0); }
    float get_minHeight() { return GetTotalMinSize(1); }
    float get_preferredHeight() { return GetTotalPreferredSize(1); }
    float get_flexibleHeight() { return GetTotalFlexibleSize(1); }
    int32_t get_layoutPriority() { return 0; }

    // ---- layout controller (abstract)
    void SetLayoutHorizontal();
    void SetLayoutVertical();

    // ---- hooks
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    void OnDidApplyAnimationProperties();
    void OnTransformChildrenChanged();

    float GetTotalMinSize(int32_t axis) { return m_TotalMinSize.get_Item(axis); }
    float GetTotalPreferredSize(int32_t axis) { return m_TotalPreferredSize.get_Item(axis); }
    float GetTotalFlexibleSize(int32_t axis) { return m_TotalFlexibleSize.get_Item(axis); }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // Measured from the left (axis 0) or top (axis 1) edge: the padding plus
    // the alignment's share of the space left over.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void SetChildAlongAxis(VelmoEngine::RectTransform* rect, int32_t axis, float pos, float size);
    void SetDirty();

    // Stores a changed value and marks the layout dirty; an equal value
    // (by value, or the same offset object) changes nothing.
    template <class T> void SetProperty(T& currentValue, T newValue)
    {
        if (currentValue == newValue)
            return;
        currentValue = newValue;
        SetDirty();
    }
    void SetProperty(Vector2& currentValue, Vector2 newValue)
    {
        if (currentValue.x == newValue.x && currentValue.y == newValue.y)
            return;
        currentValue = newValue;
        SetDirty();
    }
    void SetProperty(nabrix::Ref<VelmoEngine::RectOffset>& currentValue, VelmoEngine::RectOffset* newValue)
    {
        if (currentValue.Get() == newValue)
            return;
        currentValue = newValue;
        SetDirty();
    }
};
} // namespace VelmoEngine::UI
