#pragma once
// Layout on the real script fixture: groups, children with layout elements
// or with a scripted element of fixed sizes, and where each child ended up
// inside its parent (insets from the parent's left and top edges).
#include <string>

#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

namespace VelmoEngine::UI
{
struct LayoutElement;
}

namespace UITest
{
// A layout element of fixed sizes and priority (0 unless set) that logs its
// calculation and control calls; with heightPerWidth > 0 its preferred
// height is heightPerWidth / its current width (like wrapped text).
struct SizeElement : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SizeElement);
    float minWidth, preferredWidth, flexibleWidth;
    float minHeight, preferredHeight, flexibleHeight;
    float heightPerWidth;
    int32_t priority;

    void Awake();
    void CalculateLayoutInputHorizontal();
    void CalculateLayoutInputVertical();
    float get_minWidth() { return minWidth; }
    float get_preferredWidth() { return preferredWidth; }
    float get_flexibleWidth() { return flexibleWidth; }
    float get_minHeight() { return minHeight; }
    float get_preferredHeight() { return preferredHeight; }
    float get_flexibleHeight() { return flexibleHeight; }
    int32_t get_layoutPriority() { return priority; }
    static std::string s_Log;
};

// A layout group controller that only logs.
struct LoggingController : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LoggingController);
    void SetLayoutHorizontal();
    void SetLayoutVertical();
};

// A self controller that only logs.
struct LoggingSelfController : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LoggingSelfController);
    void SetLayoutHorizontal();
    void SetLayoutVertical();
};

// Where a rect sits in its parent: insets from the parent's left and top
// edges, and its size.
struct Placement
{
    float left, top, width, height;
};
std::string Describe(const Placement& p);
} // namespace UITest

class LayoutTestFixture : public GraphicTestFixture
{
protected:
    // An object under parent (the canvas when null) at (0, 0) of w x h,
    // anchored and pivoted at its parent's lower left corner.
    Velmo::GameObject* MakeRect(const char* name, float w, float h, Velmo::GameObject* parent = nullptr);
    // A child with a layout element of these sizes (negative: unspecified).
    VelmoEngine::UI::LayoutElement* AddElementChild(Velmo::GameObject* parent, const char* name, float minW,
                                                    float prefW, float flexW, float minH = -1,
                                                    float prefH = -1, float flexH = -1);
    static UITest::Placement PlacementOf(Velmo::GameObject* child);
    static VelmoEngine::RectTransform* RectOf(Velmo::GameObject* go);
    static std::string Placements(Velmo::GameObject* parent);
};
