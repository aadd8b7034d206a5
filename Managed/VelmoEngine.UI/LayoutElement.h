#pragma once
// VelmoEngine.UI.LayoutElement: overrides the minimum, preferred and
// flexible sizes the other components of its game object report (its
// priority is higher), for every size it specifies (negative = not
// specified), or takes the object out of its parent group's layout.
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"

namespace VelmoEngine::UI
{
struct LayoutElement : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(LayoutElement);

    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;

    void Ctor();

    void OnEnable();
    void OnDisable();
    void OnBeforeTransformParentChanged() { SetDirty(); }
    void OnTransformParentChanged() { SetDirty(); }
    void OnDidApplyAnimationProperties() { SetDirty(); }

    bool get_ignoreLayout() { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value) { Set(m_IgnoreLayout, value); }
    void CalculateLayoutInputHorizontal() {}
    void CalculateLayoutInputVertical() {}
    float get_minWidth() { return m_MinWidth; }
    void set_minWidth(float value) { Set(m_MinWidth, value); }
    float get_minHeight() { return m_MinHeight; }
    void set_minHeight(float value) { Set(m_MinHeight, value); }
    float get_preferredWidth() { return m_PreferredWidth; }
    void set_preferredWidth(float value) { Set(m_PreferredWidth, value); }
    float get_preferredHeight() { return m_PreferredHeight; }
    void set_preferredHeight(float value) { Set(m_PreferredHeight, value); }
    float get_flexibleWidth() { return m_FlexibleWidth; }
    void set_flexibleWidth(float value) { Set(m_FlexibleWidth, value); }
    float get_flexibleHeight() { return m_FlexibleHeight; }
    void set_flexibleHeight(float value) { Set(m_FlexibleHeight, value); }
    int32_t get_layoutPriority() { return 1; }

    void SetDirty();

private:
    template <class T> void Set(T& field, T value);
};
} // namespace VelmoEngine::UI
