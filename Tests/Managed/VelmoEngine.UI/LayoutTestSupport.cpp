/*
 * Builds the rects that the layout tests arrange and turns the result into text they can compare.
 * Objects are created through the native side, anchored at their parent's lower left corner, while
 * layout elements are set through their managed wrappers. After a layout pass, each child's rect
 * is converted to insets from the parent's upper left corner and printed in sibling order. The
 * scripted components here append their calls to one shared log, so the order of the layout passes
 * can be compared as a single string.
 */
#include "Tests/Managed/VelmoEngine.UI/LayoutTestSupport.h"

#include <cstdio>

#include "Managed/VelmoEngine.UI/LayoutElement.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/RectTransform.h"

using UITest::LoggingController;
using UITest::LoggingSelfController;
using UITest::Placement;
using UITest::SizeElement;

// Shared by all three scripted components. Each entry ends in a space, so an expected string needs
// one at its end too.
std::string SizeElement::s_Log;

// Describes the class to the script runtime by name. The getters and calculations are bound as
// virtuals because the layout code reaches them through the ILayoutElement interface.
NABRIX_DEFINE_CLASS(SizeElement, VelmoEngine::ScriptBehaviour, "Game", "UITest", "SizeElement")
{
    using S = SizeElement;
    b.Implements<VelmoEngine::UI::ILayoutElement>();
    b.Field<&S::minWidth>("minWidth");
    b.Field<&S::preferredWidth>("preferredWidth");
    b.Field<&S::flexibleWidth>("flexibleWidth");
    b.Field<&S::minHeight>("minHeight");
    b.Field<&S::preferredHeight>("preferredHeight");
    b.Field<&S::flexibleHeight>("flexibleHeight");
    b.Field<&S::heightPerWidth>("heightPerWidth");
    b.Field<&S::priority>("priority");
    b.Method<&S::Awake>("Awake");
    b.Virtual<&S::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Virtual<&S::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Virtual<&S::get_minWidth>("get_minWidth");
    b.Virtual<&S::get_preferredWidth>("get_preferredWidth");
    b.Virtual<&S::get_flexibleWidth>("get_flexibleWidth");
    b.Virtual<&S::get_minHeight>("get_minHeight");
    b.Virtual<&S::get_preferredHeight>("get_preferredHeight");
    b.Virtual<&S::get_flexibleHeight>("get_flexibleHeight");
    b.Virtual<&S::get_layoutPriority>("get_layoutPriority");
}

void SizeElement::Awake()
{
    // -1 means unspecified, so a new element has no influence until a test sets a size. A zero
    // would count as a real value.
    minWidth = preferredWidth = flexibleWidth = -1;
    minHeight = preferredHeight = flexibleHeight = -1;
}

void SizeElement::CalculateLayoutInputHorizontal()
{
    s_Log += "calcH:" + std::string(ScriptingStringToUtf8(get_name())) + " ";
}

void SizeElement::CalculateLayoutInputVertical()
{
    s_Log += "calcV:" + std::string(ScriptingStringToUtf8(get_name())) + " ";
    // The horizontal control pass has already run by now, so the width read here is the one layout
    // gave this rect. With heightPerWidth 1000 and a width of 50 the preferred height becomes 20.
    // At 0 the height set by the test is kept.
    if (heightPerWidth > 0)
        preferredHeight =
            heightPerWidth / nabrix::As<VelmoEngine::RectTransform>(get_transform())->get_rect().get_width();
}

NABRIX_DEFINE_CLASS(LoggingController, VelmoEngine::ScriptBehaviour, "Game", "UITest", "LoggingController")
{
    // Implementing the group interface as well is what tells this controller apart from the self
    // controller below.
    b.Implements<VelmoEngine::UI::ILayoutController>();
    b.Implements<VelmoEngine::UI::ILayoutGroup>();
    b.Virtual<&LoggingController::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Virtual<&LoggingController::SetLayoutVertical>("SetLayoutVertical");
}

void LoggingController::SetLayoutHorizontal()
{
    // The prefix "set" marks a group controller's entry, "self" that of a self controller.
    SizeElement::s_Log += "setH:" + std::string(ScriptingStringToUtf8(get_name())) + " ";
}

void LoggingController::SetLayoutVertical()
{
    SizeElement::s_Log += "setV:" + std::string(ScriptingStringToUtf8(get_name())) + " ";
}

NABRIX_DEFINE_CLASS(LoggingSelfController, VelmoEngine::ScriptBehaviour, "Game", "UITest",
                    "LoggingSelfController")
{
    b.Implements<VelmoEngine::UI::ILayoutController>();
    // A self controller is run before the other controllers of its object, which the separate log
    // prefix makes visible.
    b.Implements<VelmoEngine::UI::ILayoutSelfController>();
    b.Virtual<&LoggingSelfController::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Virtual<&LoggingSelfController::SetLayoutVertical>("SetLayoutVertical");
}

void LoggingSelfController::SetLayoutHorizontal()
{
    SizeElement::s_Log += "selfH:" + std::string(ScriptingStringToUtf8(get_name())) + " ";
}

void LoggingSelfController::SetLayoutVertical()
{
    SizeElement::s_Log += "selfV:" + std::string(ScriptingStringToUtf8(get_name())) + " ";
}

std::string UITest::Describe(const Placement& p)
{
    char text[96];
    // %g drops trailing zeros, so 100 prints as "100" and 47.5 as "47.5", and it rounds to six
    // significant digits, which hides tiny float errors.
    std::snprintf(text, sizeof text, "(%g,%g %gx%g)", p.left, p.top, p.width, p.height);
    return text;
}

Velmo::GameObject* LayoutTestFixture::MakeRect(const char* name, float w, float h, Velmo::GameObject* parent)
{
    Velmo::GameObject* go = MakeGameObject(name);
    std::string error;
    EXPECT_NE(AddComponent(*go, UI::RectTransform::kClassID, nullptr, &error), nullptr) << error;
    // The transform is fetched after the component was added, because the calls below need it to
    // be a rect transform.
    go->GetTransform()->SetParent((parent != nullptr ? parent : m_CanvasObject)->GetTransform(),
                                  kLocalPositionStays);
    UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
    // With both anchors on one point the size delta is the size itself, whatever the parent's
    // size, and with the pivot at (0, 0) the anchored position is the rect's lower left corner.
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(0, 0));
    rect->SetSizeDelta(Vector2f(w, h));
    return go;
}

VelmoEngine::UI::LayoutElement* LayoutTestFixture::AddElementChild(Velmo::GameObject* parent,
                                                                   const char* name, float minW, float prefW,
                                                                   float flexW, float minH, float prefH,
                                                                   float flexH)
{
    // Starts at 10 x 10, a size that stands out in the placements when layout leaves the child
    // alone.
    Velmo::GameObject* child = MakeRect(name, 10, 10, parent);
    auto* element = AddScript<VelmoEngine::UI::LayoutElement>(*child);
    element->set_minWidth(minW);
    element->set_preferredWidth(prefW);
    element->set_flexibleWidth(flexW);
    element->set_minHeight(minH);
    element->set_preferredHeight(prefH);
    element->set_flexibleHeight(flexH);
    // Returned so that a test can change a size later and watch the rebuild.
    return element;
}

Placement LayoutTestFixture::PlacementOf(Velmo::GameObject* child)
{
    UI::RectTransform* rect = UI::ToRectTransform(child->GetTransform());
    UI::RectTransform* parent = UI::ToRectTransform(child->GetTransform()->GetParent());
    const Rectf own = rect->GetRect();
    const Rectf outer = parent->GetRect();
    // The local position is that of the child's pivot relative to the parent's pivot, and both
    // rects are relative to their own pivots, so the sums hold for any pivot.
    const Vector3f position = rect->GetLocalPosition();
    // Y points up here, so the top inset is the parent's upper edge minus the child's. A 10 x 10
    // child at (0, 0) in a parent 40 high, both with their pivot at the lower left, gives 0 + 40 -
    // (0 + 0 + 10) = 30.
    return Placement{position.x + own.x - outer.x, outer.y + outer.height - (position.y + own.y + own.height),
                     own.width, own.height};
}

VelmoEngine::RectTransform* LayoutTestFixture::RectOf(Velmo::GameObject* go)
{
    // Leads from the native transform to the managed object that the layout classes take.
    return Wrapper<VelmoEngine::RectTransform>(go->GetTransform());
}

std::string LayoutTestFixture::Placements(Velmo::GameObject* parent)
{
    std::string text;
    Transform* transform = parent->GetTransform();
    // Goes through all children, inactive ones included, so the position in the text matches the
    // sibling index. A parent without children gives an empty string.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (!text.empty())
            text += " ";
        text += UITest::Describe(PlacementOf(transform->GetChild(i)->GetGameObjectPtr()));
    }
    return text;
}
