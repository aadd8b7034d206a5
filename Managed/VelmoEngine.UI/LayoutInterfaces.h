#pragma once
// The layout interfaces: elements report minimum, preferred and flexible
// sizes; controllers size and place rect transforms (groups their
// children, self controllers their own); an ignorer leaves layout out.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine::UI
{
struct ILayoutElement : System::Object
{
    NABRIX_CLASS_BODY(ILayoutElement);
    void CalculateLayoutInputHorizontal();
    void CalculateLayoutInputVertical();
    float get_minWidth();
    float get_preferredWidth();
    float get_flexibleWidth();
    float get_minHeight();
    float get_preferredHeight();
    float get_flexibleHeight();
    int32_t get_layoutPriority();
};

struct ILayoutController : System::Object
{
    NABRIX_CLASS_BODY(ILayoutController);
    void SetLayoutHorizontal();
    void SetLayoutVertical();
};

struct ILayoutGroup : ILayoutController
{
    NABRIX_CLASS_BODY(ILayoutGroup);
};

struct ILayoutSelfController : ILayoutController
{
    NABRIX_CLASS_BODY(ILayoutSelfController);
};

struct ILayoutIgnorer : System::Object
{
    NABRIX_CLASS_BODY(ILayoutIgnorer);
    bool get_ignoreLayout();
};
} // namespace VelmoEngine::UI
