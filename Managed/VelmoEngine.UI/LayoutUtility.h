#pragma once
// VelmoEngine.UI.LayoutUtility: the minimum, preferred and flexible sizes of
// a rect transform, combined from all its enabled layout elements: the
// highest layout priority that specifies a value wins, among equal
// priorities the largest value; unspecified (negative) values never count.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct RectTransform;
}

namespace VelmoEngine::UI
{
struct ILayoutElement;

struct LayoutUtility : System::Object
{
    NABRIX_CLASS_BODY(LayoutUtility);
    // One of ILayoutElement's size getters.
    using Property = float (*)(ILayoutElement* element);

    static float GetMinSize(VelmoEngine::RectTransform* rect, int32_t axis);
    static float GetPreferredSize(VelmoEngine::RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(VelmoEngine::RectTransform* rect, int32_t axis);
    static float GetMinWidth(VelmoEngine::RectTransform* rect);
    static float GetPreferredWidth(VelmoEngine::RectTransform* rect);
    static float GetFlexibleWidth(VelmoEngine::RectTransform* rect);
    static float GetMinHeight(VelmoEngine::RectTransform* rect);
    static float GetPreferredHeight(VelmoEngine::RectTransform* rect);
    static float GetFlexibleHeight(VelmoEngine::RectTransform* rect);
    // 0 for a missing rect transform whatever the default; source is the
    // element whose value won (null when none did).
    static float GetLayoutProperty(VelmoEngine::RectTransform* rect, Property property, float defaultValue);
    static float GetLayoutProperty(VelmoEngine::RectTransform* rect, Property property, float defaultValue,
                                   ILayoutElement*& source);
};
} // namespace VelmoEngine::UI
