/*
 * Reports the minimum, preferred and flexible size that the components of a rect transform ask for
 * on either axis. The size getters pass a small reader function to GetLayoutProperty, which lets
 * the enabled layout elements compete by priority and then by value. Nothing is calculated here:
 * the elements are asked for the sizes they currently report, so groups need their calculation
 * pass to have run first.
 */
#include "Managed/VelmoEngine.UI/LayoutUtility.h"

#include <climits>

#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/RectTransform.h"

using VelmoEngine::RectTransform;
using VelmoEngine::UI::ComponentListPool;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::LayoutUtility;

NABRIX_DEFINE_CLASS(LayoutUtility, System::Object, "VelmoEngine.UI", "VelmoEngine.UI", "LayoutUtility")
{
    using L = LayoutUtility;
    // Abstract and sealed together is how .NET metadata marks a static class, which can be neither
    // created nor derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&L::GetMinSize>("GetMinSize");
    b.Method<&L::GetPreferredSize>("GetPreferredSize");
    b.Method<&L::GetFlexibleSize>("GetFlexibleSize");
    b.Method<&L::GetMinWidth>("GetMinWidth");
    b.Method<&L::GetPreferredWidth>("GetPreferredWidth");
    b.Method<&L::GetFlexibleWidth>("GetFlexibleWidth");
    b.Method<&L::GetMinHeight>("GetMinHeight");
    b.Method<&L::GetPreferredHeight>("GetPreferredHeight");
    b.Method<&L::GetFlexibleHeight>("GetFlexibleHeight");
}

namespace
{
// These readers share one signature so that GetLayoutProperty can hold the selection rules once
// for all six sizes.
float MinWidth(ILayoutElement* e)
{
    return e->get_minWidth();
}
float PreferredWidth(ILayoutElement* e)
{
    return e->get_preferredWidth();
}
float FlexibleWidth(ILayoutElement* e)
{
    return e->get_flexibleWidth();
}
float MinHeight(ILayoutElement* e)
{
    return e->get_minHeight();
}
float PreferredHeight(ILayoutElement* e)
{
    return e->get_preferredHeight();
}
float FlexibleHeight(ILayoutElement* e)
{
    return e->get_flexibleHeight();
}
} // namespace

// Axis 0 means width and any other value means height, here and in the two methods below.
float LayoutUtility::GetMinSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutUtility::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutUtility::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutUtility::GetMinWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &MinWidth, 0.0f);
}

// The preferred size is never reported below the minimum: a minimum of 80 and a preferred size of
// 50 give 80. The two lookups are separate, so the values may come from different components.
float LayoutUtility::GetPreferredWidth(RectTransform* rect)
{
    return VelmoEngine::Mathf::Max(GetLayoutProperty(rect, &MinWidth, 0.0f),
                                   GetLayoutProperty(rect, &PreferredWidth, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(RectTransform* rect)
{
    return GetLayoutProperty(rect, &FlexibleWidth, 0.0f);
}

float LayoutUtility::GetMinHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &MinHeight, 0.0f);
}

float LayoutUtility::GetPreferredHeight(RectTransform* rect)
{
    return VelmoEngine::Mathf::Max(GetLayoutProperty(rect, &MinHeight, 0.0f),
                                   GetLayoutProperty(rect, &PreferredHeight, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(RectTransform* rect)
{
    return GetLayoutProperty(rect, &FlexibleHeight, 0.0f);
}

float LayoutUtility::GetLayoutProperty(RectTransform* rect, Property property, float defaultValue)
{
    ILayoutElement* source = nullptr;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

// The highest priority with a specified value wins, even if that value is smaller. If a
// LayoutElement of priority 1 says 50 and a group of priority 0 says 120, the result is 50; if the
// LayoutElement says -1, it is 120. Among equal priorities the larger value wins, so 30 and 40
// give 40.
float LayoutUtility::GetLayoutProperty(RectTransform* rect, Property property, float defaultValue,
                                       ILayoutElement*& source)
{
    source = nullptr;
    // A missing rect gives 0 and not the caller's default, which is kept for a rect where no
    // element specifies the size.
    if (!VelmoEngine::Object::op_Implicit(rect))
        return 0.0f;
    float value = defaultValue;
    // Starting at the lowest integer lets the first specified value replace the default even when
    // it is smaller or its priority is negative.
    int32_t bestPriority = INT_MIN;
    auto* components = ComponentListPool::Get();
    rect->GetComponents(VelmoEngine::TypeOf<ILayoutElement>(), components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        VelmoEngine::Component* component = components->get_Item(i);
        auto* behaviour = nabrix::As<VelmoEngine::Behaviour>(component);
        if (behaviour != nullptr && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled()))
            continue;
        auto* element = VelmoEngine::UI::AsInterface<ILayoutElement>(component);
        const int32_t priority = element->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float p = property(element);
        // A negative value means not specified. It is skipped before bestPriority is raised, so an
        // element of lower priority can still supply the size.
        if (p < 0.0f)
            continue;
        if (priority > bestPriority)
        {
            value = p;
            bestPriority = priority;
            source = element;
        }
        else if (p > value)
        {
            // The comparison is strict, so between equal values the element found first remains
            // the source.
            value = p;
            source = element;
        }
    }
    // The source refers to the element itself and not to a slot in the list, so it does not depend
    // on the list being released here.
    ComponentListPool::Release(components);
    return value;
}
