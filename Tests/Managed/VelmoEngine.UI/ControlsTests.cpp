// The UI's controls on a canvas of the real script fixture: the records'
// defaults, the selectable's edge points, navigation search and visual
// states, buttons' pointer buttons, the slider's and the scrollbar's values,
// the scroll view's rubber band and wheel, and the toggle group's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/ScrollRect.h"
#include "Managed/VelmoEngine.UI/Scrollbar.h"
#include "Managed/VelmoEngine.UI/Slider.h"
#include "Managed/VelmoEngine.UI/Toggle.h"
#include "Managed/VelmoEngine/CanvasGroup.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

namespace ControlsTests
{

using namespace VelmoEngine::UI;
using namespace VelmoEngine::EventSystems;
using VelmoEngine::Color;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;

namespace
{
// Counts the events it receives.
struct ControlSpy : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ControlSpy);
    static std::vector<std::string> s_Seen;
    void Clicked() { s_Seen.push_back("click"); }
    void Changed(float value) { s_Seen.push_back(std::to_string(value)); }
    void Toggled(bool on)
    {
        s_Seen.push_back(ScriptingStringToUtf8(get_gameObject()->get_name()) + (on ? "=on" : "=off"));
    }
};
std::vector<std::string> ControlSpy::s_Seen;
} // namespace

NABRIX_DEFINE_CLASS(ControlSpy, VelmoEngine::ScriptBehaviour, "Game", "UITest", "ControlSpy")
{
    b.Method<&ControlSpy::Clicked>("Clicked");
    b.Method<&ControlSpy::Changed>("Changed");
    b.Method<&ControlSpy::Toggled>("Toggled");
}

namespace
{
class ControlsTest : public GraphicTestFixture
{
protected:
    void SetUp() override
    {
        GraphicTestFixture::SetUp();
        ControlSpy::s_Seen.clear();
    }

    template <class T> T* MakeControl(const char* name, float x, float y, float w, float h)
    {
        Velmo::GameObject* go = MakeElement(name, x, y, w, h);
        return AddScript<T>(*go);
    }

    template <class Action, auto Method> Action* Listen(VelmoEngine::Component* on)
    {
        ControlSpy* spy = on->get_gameObject()->GetComponent<ControlSpy>();
        if (spy == nullptr)
            spy = AddScript<ControlSpy>(*static_cast<Velmo::GameObject*>(
                on->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr));
        return static_cast<Action*>(
            nabrix::DelegateCreate(Action::StaticClass(), spy, nabrix::MethodOf<Method>::method));
    }

    PointerEventData* Pointer(InputButton button)
    {
        auto* data = nabrix::New<PointerEventData>(static_cast<EventSystem*>(nullptr));
        data->button = button;
        return data;
    }
};

TEST_F(ControlsTest, RecordsStartWithTheirDocumentedDefaults)
{
    ColorBlock block = ColorBlock::get_defaultColorBlock();
    struct
    {
        Color actual;
        float expectedRGB, expectedAlpha;
    } const colors[] = {
        {block.get_normalColor(), 1.0f, 1.0f},
        {block.get_highlightedColor(), 245.0f / 255.0f, 1.0f},
        {block.get_pressedColor(), 200.0f / 255.0f, 1.0f},
        {block.get_disabledColor(), 200.0f / 255.0f, 128.0f / 255.0f},
    };
    for (const auto& c : colors)
    {
        EXPECT_EQ(c.actual.r, c.expectedRGB);
        EXPECT_EQ(c.actual.b, c.expectedRGB);
        EXPECT_EQ(c.actual.a, c.expectedAlpha);
    }
    EXPECT_EQ(block.get_colorMultiplier(), 1.0f);
    EXPECT_EQ(block.get_fadeDuration(), 0.1f);

    auto* triggers = nabrix::New<AnimationTriggers>();
    EXPECT_EQ(ScriptingStringToUtf8(triggers->get_normalTrigger()), "Normal");
    EXPECT_EQ(ScriptingStringToUtf8(triggers->get_highlightedTrigger()), "Highlighted");
    EXPECT_EQ(ScriptingStringToUtf8(triggers->get_pressedTrigger()), "Pressed");
    EXPECT_EQ(ScriptingStringToUtf8(triggers->get_disabledTrigger()), "Disabled");
    EXPECT_EQ(Navigation::get_defaultNavigation().get_mode(), Navigation::Mode::Automatic);
}

TEST_F(ControlsTest, PointsOnTheRectangleEdgeInADirection)
{
    // A 100 x 40 rectangle from (0, 0): centre (50, 20).
    Selectable* s = MakeControl<Selectable>("S", 0, 0, 100, 40);
    auto* rect = nabrix::Cast<VelmoEngine::RectTransform>(s->get_transform());
    struct
    {
        Vector2 dir;
        Vector3 expected;
    } const cases[] = {
        {{0, 0}, {50, 20, 0}},     // the centre
        {{1, 0.5f}, {100, 30, 0}}, // the right edge, a quarter of the height above the centre
        {{0.2f, -1}, {60, 0, 0}},  // the bottom edge, a tenth of the width right of the centre
        {{-3, 0}, {0, 20, 0}},     // any length: only the direction counts
    };
    for (const auto& c : cases)
    {
        Vector3 p = Selectable::GetPointOnRectEdge(rect, c.dir);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.dir.x << "," << c.dir.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.dir.x << "," << c.dir.y;
        EXPECT_EQ(p.z, 0.0f);
    }
    EXPECT_EQ(Selectable::GetPointOnRectEdge(nullptr, Vector2{1, 0}).x, 0.0f);
}

TEST_F(ControlsTest, TheNavigationSearchPicksTheNearestBestAlignedNeighbour)
{
    // Centre row: Self at (0..20, 0..20); candidates around it.
    Selectable* self = MakeControl<Selectable>("Self", 0, 0, 20, 20);
    Selectable* rightNear = MakeControl<Selectable>("RightNear", 40, 0, 20, 20);
    Selectable* rightFar = MakeControl<Selectable>("RightFar", 100, 0, 20, 20);
    // Exactly above (dot product with "right" is 0): never to the right.
    Selectable* above = MakeControl<Selectable>("Above", 0, 40, 20, 20);
    // Two to the left at the same distance: the one enabled first wins.
    Selectable* leftFirst = MakeControl<Selectable>("LeftFirst", -40, 20, 20, 20);
    Selectable* leftSecond = MakeControl<Selectable>("LeftSecond", -40, -20, 20, 20);
    EXPECT_EQ(self->FindSelectableOnRight(), rightNear);
    EXPECT_EQ(self->FindSelectableOnUp(), above);
    EXPECT_EQ(self->FindSelectableOnLeft(), leftFirst);
    EXPECT_EQ(self->FindSelectableOnDown(), leftSecond);

    // Not interactable, or navigation None: never a candidate.
    rightNear->set_interactable(false);
    EXPECT_EQ(self->FindSelectableOnRight(), rightFar);
    Navigation none = Navigation::get_defaultNavigation();
    none.set_mode(Navigation::Mode::None);
    rightFar->set_navigation(none);
    EXPECT_EQ(self->FindSelectableOnRight(), nullptr);

    // Single-axis modes search only along their axis.
    Navigation horizontal = Navigation::get_defaultNavigation();
    horizontal.set_mode(Navigation::Mode::Horizontal);
    self->set_navigation(horizontal);
    EXPECT_EQ(self->FindSelectableOnUp(), nullptr);
    EXPECT_EQ(self->FindSelectableOnLeft(), leftFirst);

    // Explicit links are returned as stored, interactable or not.
    Navigation links = Navigation::get_defaultNavigation();
    links.set_mode(Navigation::Mode::Explicit);
    links.set_selectOnRight(rightNear);
    self->set_navigation(links);
    EXPECT_EQ(self->FindSelectableOnRight(), rightNear);
    EXPECT_EQ(self->FindSelectableOnLeft(), nullptr);
    (void)above;
}

TEST_F(ControlsTest, ANonInteractableControlShowsItsDisabledTintThroughItsCanvasGroups)
{
    Image* image = MakeImage("Button", 0, 0, 50, 20);
    Velmo::GameObject* go =
        static_cast<Velmo::GameObject*>(image->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    Button* button = AddScript<Button>(*go);
    ColorBlock instant = button->get_colors();
    instant.set_fadeDuration(0.0f);
    button->set_colors(instant);
    auto tint = [&] { return image->get_canvasRenderer()->GetColor().a; };
    EXPECT_EQ(tint(), 1.0f);
    button->set_interactable(false);
    EXPECT_FLOAT_EQ(tint(), 128.0f / 255.0f);
    button->set_interactable(true);
    EXPECT_EQ(tint(), 1.0f);

    // A canvas group on the canvas that is not interactable disables the
    // button; one on the button that ignores its parents lets it work.
    std::string error;
    auto* group = static_cast<UI::CanvasGroup*>(
        AddComponent(*m_CanvasObject, UI::CanvasGroup::kClassID, nullptr, &error));
    ASSERT_NE(group, nullptr) << error;
    group->SetInteractable(false);
    group->NotifyGroupChanged();
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_FLOAT_EQ(tint(), 128.0f / 255.0f);
    auto* own = static_cast<UI::CanvasGroup*>(AddComponent(*go, UI::CanvasGroup::kClassID, nullptr, &error));
    ASSERT_NE(own, nullptr) << error;
    own->SetIgnoreParentGroups(true);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(tint(), 1.0f);
}

TEST_F(ControlsTest, ButtonsTakeLeftClicksOnlyAndNoneWhileNotInteractable)
{
    Button* button = MakeControl<Button>("Button", 0, 0, 50, 20);
    button->get_onClick()->AddListener(
        Listen<VelmoEngine::Events::VelmoAction, &ControlSpy::Clicked>(button));
    for (InputButton pressed : {InputButton::Right, InputButton::Middle, InputButton::Left})
        button->OnPointerClick(Pointer(pressed));
    EXPECT_EQ(ControlSpy::s_Seen, std::vector<std::string>{"click"});
    button->set_interactable(false);
    button->OnPointerClick(Pointer(InputButton::Left));
    button->OnSubmit(Pointer(InputButton::Left));
    EXPECT_EQ(ControlSpy::s_Seen.size(), 1u);
}

TEST_F(ControlsTest, SliderValuesAreClampedRoundedAndReportedOnlyWhenTheyChange)
{
    Slider* slider = MakeControl<Slider>("Slider", 0, 0, 100, 20);
    slider->get_onValueChanged()->AddListener(
        Listen<VelmoEngine::Events::VelmoActionOf<float>, &ControlSpy::Changed>(slider));
    slider->set_minValue(-5.0f);
    slider->set_maxValue(5.0f);
    slider->set_wholeNumbers(true);
    ControlSpy::s_Seen.clear();
    struct
    {
        float input, value, normalized;
        bool reported;
    } const cases[] = {
        {2.5f, 3.0f, 0.8f, true},    // halves away from zero
        {-2.5f, -3.0f, 0.2f, true},  // on both sides
        {-3.4f, -3.0f, 0.2f, false}, // rounds to the same value: nothing
        {9.0f, 5.0f, 1.0f, true},    // clamped
        {-9.0f, -5.0f, 0.0f, true},
    };
    for (const auto& c : cases)
    {
        const size_t before = ControlSpy::s_Seen.size();
        slider->set_value(c.input);
        EXPECT_EQ(slider->get_value(), c.value) << c.input;
        EXPECT_FLOAT_EQ(slider->get_normalizedValue(), c.normalized) << c.input;
        EXPECT_EQ(ControlSpy::s_Seen.size() - before, c.reported ? 1u : 0u) << c.input;
    }
    // Raising the minimum above the value moves the value, with a report.
    slider->set_minValue(-1.0f);
    EXPECT_EQ(slider->get_value(), -1.0f);
    EXPECT_EQ(ControlSpy::s_Seen.back(), std::to_string(-1.0f));
    // Equal ends: the normalized value is 0.
    slider->set_maxValue(-1.0f);
    EXPECT_EQ(slider->get_normalizedValue(), 0.0f);
    // A right-button press changes nothing.
    slider->OnPointerDown(Pointer(InputButton::Right));
    EXPECT_FALSE(slider->get_isPointerDown());
}

TEST_F(ControlsTest, SteppedScrollbarsReportSteppedValues)
{
    Scrollbar* bar = MakeControl<Scrollbar>("Bar", 0, 0, 20, 100);
    bar->get_onValueChanged()->AddListener(
        Listen<VelmoEngine::Events::VelmoActionOf<float>, &ControlSpy::Changed>(bar));
    EXPECT_EQ(bar->get_value(), 1.0f);
    EXPECT_EQ(bar->get_size(), 0.2f);
    struct
    {
        int32_t steps;
        float input, value, stepSize;
    } const cases[] = {
        {11, 0.33f, 0.3f, 0.1f}, {11, 0.36f, 0.4f, 0.1f}, {3, 0.6f, 0.5f, 0.5f},
        {3, 0.8f, 1.0f, 0.5f},   {0, 0.37f, 0.37f, 0.1f}, {1, 0.5f, 0.5f, 0.1f},
    };
    for (const auto& c : cases)
    {
        bar->set_numberOfSteps(c.steps);
        bar->set_value(c.input);
        EXPECT_FLOAT_EQ(bar->get_value(), c.value) << c.steps << " " << c.input;
        EXPECT_FLOAT_EQ(bar->get_stepSize(), c.stepSize) << c.steps;
    }
    // Within a step: stored, not reported.
    bar->set_numberOfSteps(3);
    bar->set_value(0.5f);
    ControlSpy::s_Seen.clear();
    bar->set_value(0.6f);
    EXPECT_TRUE(ControlSpy::s_Seen.empty());
    EXPECT_EQ(bar->m_Value, 0.6f);
    // Sizes are clamped.
    bar->set_size(1.5f);
    EXPECT_EQ(bar->get_size(), 1.0f);
    bar->set_size(-1.0f);
    EXPECT_EQ(bar->get_size(), 0.0f);
}

TEST_F(ControlsTest, ScrollViewsStretchWithARubberBandAndScrollWithTheWheel)
{
    struct
    {
        float over, view, expected;
    } const bands[] = {
        {100, 200, 200 * (1 - 1 / (100 * 0.55f / 200 + 1))}, // about 43.1
        {-100, 200, -200 * (1 - 1 / (100 * 0.55f / 200 + 1))},
        {1, 1000, 1000 * (1 - 1 / (0.55f / 1000 + 1))}, // about 0.55 for small stretches
    };
    for (const auto& b : bands)
        EXPECT_FLOAT_EQ(ScrollRect::RubberDelta(b.over, b.view), b.expected) << b.over;

    // A 100 x 100 view over a 300 x 300 content from its lower left corner.
    ScrollRect* view = MakeControl<ScrollRect>("View", 0, 0, 100, 100);
    Velmo::GameObject* content = MakeElement(
        "Content", 0, 0, 300, 300,
        static_cast<Velmo::GameObject*>(view->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr));
    auto* contentRect = Wrapper<VelmoEngine::RectTransform>(content->GetTransform());
    view->set_content(contentRect);
    view->set_movementType(ScrollRect::MovementType::Unrestricted);
    WillRenderCanvases();
    struct
    {
        bool horizontal, vertical;
        Vector2 delta, moved;
    } const wheels[] = {
        {true, true, {0, 1}, {0, -1}},  // y is negated: wheel down is positive
        {false, true, {2, 1}, {0, 2}},  // vertical only: the larger x goes to y
        {true, false, {0, 1}, {-1, 0}}, // horizontal only: y goes to x
        {true, false, {2, 1}, {2, 0}},
    };
    for (const auto& w : wheels)
    {
        view->set_horizontal(w.horizontal);
        view->set_vertical(w.vertical);
        view->set_scrollSensitivity(10.0f);
        Vector2 before = contentRect->get_anchoredPosition();
        PointerEventData* data = Pointer(InputButton::Left);
        data->scrollDelta = w.delta;
        view->OnScroll(data);
        Vector2 after = contentRect->get_anchoredPosition();
        EXPECT_FLOAT_EQ(after.x - before.x, w.moved.x * 10.0f) << w.delta.x << "," << w.delta.y;
        EXPECT_FLOAT_EQ(after.y - before.y, w.moved.y * 10.0f) << w.delta.x << "," << w.delta.y;
    }
    // Clamped: the wheel never shows the content past an edge (here its
    // bottom edge, which a wheel turned up would lift above the view's).
    view->set_movementType(ScrollRect::MovementType::Clamped);
    contentRect->set_anchoredPosition(Vector2{0, 0});
    view->set_horizontal(true);
    view->set_vertical(true);
    PointerEventData* data = Pointer(InputButton::Left);
    data->scrollDelta = Vector2{0, -5};
    view->OnScroll(data);
    EXPECT_EQ(contentRect->get_anchoredPosition().y, 0.0f);
    EXPECT_EQ(view->get_verticalNormalizedPosition(), 0.0f);
    view->set_verticalNormalizedPosition(1.0f);
    EXPECT_FLOAT_EQ(contentRect->get_anchoredPosition().y, -200.0f);
}

TEST_F(ControlsTest, ToggleGroupsRefuseStrangersAndCanTurnEverythingOff)
{
    ToggleGroup* group = MakeControl<ToggleGroup>("Group", 0, 0, 10, 10);
    Toggle* a = MakeControl<Toggle>("A", 0, 0, 10, 10);
    Toggle* b = MakeControl<Toggle>("B", 20, 0, 10, 10);
    Toggle* stranger = MakeControl<Toggle>("Stranger", 40, 0, 10, 10);
    for (Toggle* t : {a, b})
    {
        t->set_group(group);
        t->onValueChanged->AddListener(
            Listen<VelmoEngine::Events::VelmoActionOf<bool>, &ControlSpy::Toggled>(t));
    }
    a->set_isOn(true);
    b->set_isOn(true);
    EXPECT_EQ(ControlSpy::s_Seen, (std::vector<std::string>{"A=on", "A=off", "B=on"}));
    // The last toggle on stays on, and says so.
    b->set_isOn(false);
    EXPECT_TRUE(b->get_isOn());
    EXPECT_EQ(ControlSpy::s_Seen.back(), "B=on");

    EXPECT_THROW(
        {
            try
            {
                group->NotifyToggleOn(stranger);
            }
            catch (const nabrix::ManagedException& e)
            {
                EXPECT_NE(ScriptingStringToUtf8(nabrix::CallVirtual<&System::Object::ToString>(e.Get()))
                              .find("is not part of ToggleGroup"),
                          std::string::npos);
                throw;
            }
        },
        nabrix::ManagedException);
    EXPECT_TRUE(b->get_isOn());

    group->SetAllTogglesOff();
    EXPECT_FALSE(a->get_isOn());
    EXPECT_FALSE(b->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff());
    EXPECT_EQ(group->ActiveToggles()->get_Count(), 0);
}

TEST_F(ControlsTest, ADisabledToggleLeavesItsGroupAndKeepsItsState)
{
    ToggleGroup* group = MakeControl<ToggleGroup>("Group", 0, 0, 10, 10);
    Toggle* a = MakeControl<Toggle>("A", 0, 0, 10, 10);
    Toggle* b = MakeControl<Toggle>("B", 20, 0, 10, 10);
    a->set_group(group);
    b->set_group(group);
    a->set_isOn(true);
    a->set_enabled(false);
    EXPECT_EQ(group->m_Toggles->get_Count(), 1);
    EXPECT_EQ(a->get_group(), group);
    // B turning on no longer turns the disabled A off.
    b->set_isOn(true);
    EXPECT_TRUE(a->get_isOn());
    // Enabled again (and on), A rejoins and turns B off.
    a->set_enabled(true);
    EXPECT_EQ(group->m_Toggles->get_Count(), 2);
    EXPECT_FALSE(b->get_isOn());
}

TEST_F(ControlsTest, ASliderFillThatIsAFilledImageShowsTheValueAsItsFillAmount)
{
    Slider* slider = MakeControl<Slider>("Slider", 0, 0, 100, 20);
    Velmo::GameObject* sliderObject =
        static_cast<Velmo::GameObject*>(slider->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    Velmo::GameObject* area = MakeElement("Fill Area", 0, 0, 100, 20, sliderObject);
    Image* filled = MakeImage("Filled", 0, 0, 100, 20, area);
    filled->set_type(Image::Type::Filled);
    Image* cut = MakeImage("Cut", 0, 0, 100, 20, area);
    struct
    {
        Image* fill;
        float fillAmount;
        Vector2 anchorMax;
    } const cases[] = {
        {filled, 0.25f, {1, 1}}, // anchors stay full
        {cut, 1.0f, {0.25f, 1}}, // cut along the axis
    };
    for (const auto& c : cases)
    {
        slider->set_fillRect(c.fill->get_rectTransform());
        slider->set_value(0.5f);
        slider->set_value(0.25f);
        EXPECT_EQ(c.fill->get_fillAmount(), c.fillAmount);
        Vector2 anchorMax = c.fill->get_rectTransform()->get_anchorMax();
        EXPECT_EQ(anchorMax.x, c.anchorMax.x);
        EXPECT_EQ(anchorMax.y, c.anchorMax.y);
    }
}

TEST_F(ControlsTest, ASliderWhoseFillAndHandleAreItsOwnRectangleSettles)
{
    Slider* slider = MakeControl<Slider>("Slider", 0, 0, 100, 20);
    auto own = slider->get_gameObject()->GetComponent<VelmoEngine::RectTransform>();
    slider->set_fillRect(own);
    slider->set_handleRect(own);
    // Each anchor move changes the slider's own rectangle, which updates the
    // visuals again; the handle, set last, keeps the anchors.
    slider->set_value(0.25f);
    EXPECT_EQ(own->get_anchorMin().x, 0.25f);
    EXPECT_EQ(own->get_anchorMax().x, 0.25f);
    own->set_sizeDelta(Vector2{40, 10});
    slider->set_value(0.75f);
    EXPECT_EQ(own->get_anchorMin().x, 0.75f);
    EXPECT_EQ(own->get_anchorMax().x, 0.75f);
}

TEST_F(ControlsTest, AScrollViewAndItsScrollbarFollowEachOther)
{
    // A 100 x 100 view over a 100 x 300 content from its lower left corner,
    // with a vertical scrollbar.
    ScrollRect* view = MakeControl<ScrollRect>("View", 0, 0, 100, 100);
    Velmo::GameObject* viewObject =
        static_cast<Velmo::GameObject*>(view->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    auto* contentRect = Wrapper<VelmoEngine::RectTransform>(
        MakeElement("Content", 0, 0, 100, 300, viewObject)->GetTransform());
    Scrollbar* bar = MakeControl<Scrollbar>("Bar", 120, 0, 20, 100);
    bar->set_direction(Scrollbar::Direction::BottomToTop);
    view->set_content(contentRect);
    view->set_verticalScrollbar(bar);
    RunFrame(); // the layout pass sizes the bar
    EXPECT_FLOAT_EQ(bar->get_size(), 1.0f / 3.0f);
    EXPECT_EQ(bar->get_value(), 0.0f);
    // The bar moves the content: the top of the content at the view's top.
    bar->set_value(1.0f);
    EXPECT_FLOAT_EQ(contentRect->get_anchoredPosition().y, -200.0f);
    // The content moves the bar (reported in the view's late update).
    contentRect->set_anchoredPosition(Vector2{0, -100});
    RunFrame();
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
    // A content smaller than the view: the handle fills the track.
    contentRect->set_sizeDelta(Vector2{100, 50});
    contentRect->set_anchoredPosition(Vector2{0, 0});
    RunFrame();
    EXPECT_EQ(bar->get_size(), 1.0f);
}

TEST_F(ControlsTest, AFrameWithoutTimeDuringADragKeepsTheMeasuredVelocity)
{
    ScrollRect* view = MakeControl<ScrollRect>("View", 0, 0, 100, 100);
    Velmo::GameObject* viewObject =
        static_cast<Velmo::GameObject*>(view->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr);
    auto* contentRect = Wrapper<VelmoEngine::RectTransform>(
        MakeElement("Content", 0, -200, 100, 300, viewObject)->GetTransform());
    view->set_content(contentRect);
    RunFrames(2);
    PointerEventData* drag = Pointer(InputButton::Left);
    drag->position = Vector2{50, 50};
    view->OnBeginDrag(drag);
    drag->position = Vector2{50, 60};
    view->OnDrag(drag);
    RunFrame(0.02);
    const Vector2 measured = view->get_velocity();
    EXPECT_GT(measured.y, 0.0f);
    drag->position = Vector2{50, 70};
    view->OnDrag(drag);
    RunFrame(0.0); // no time passes: nothing to measure
    EXPECT_EQ(view->get_velocity().y, measured.y);
    view->OnEndDrag(drag);
    const float released = contentRect->get_anchoredPosition().y;
    RunFrame(0.02);
    // The content coasts on from where it was let go.
    EXPECT_TRUE(std::isfinite(contentRect->get_anchoredPosition().y));
    EXPECT_GT(contentRect->get_anchoredPosition().y, released);
}
} // namespace

namespace
{
// A new direction flips the control's own layout when asked: a change of
// reversal mirrors the pivot on the axis, a change of axis swaps its axes.
template <class Control> void CheckDirectionFlipsLayout(Control* control)
{
    using Direction = typename Control::Direction;
    auto* rect = nabrix::As<VelmoEngine::RectTransform>(control->get_transform());
    rect->set_pivot(Vector2{0.2f, 0.7f});
    control->SetDirection(Direction::RightToLeft, true);
    EXPECT_FLOAT_EQ(rect->get_pivot().x, 0.8f);
    EXPECT_FLOAT_EQ(rect->get_pivot().y, 0.7f);
    control->SetDirection(Direction::TopToBottom, true);
    EXPECT_FLOAT_EQ(rect->get_pivot().x, 0.7f);
    EXPECT_FLOAT_EQ(rect->get_pivot().y, 0.8f);
    control->SetDirection(Direction::BottomToTop, false);
    EXPECT_EQ(control->get_direction(), Direction::BottomToTop);
    EXPECT_FLOAT_EQ(rect->get_pivot().x, 0.7f);
    EXPECT_FLOAT_EQ(rect->get_pivot().y, 0.8f);
}

TEST_F(ControlsTest, ANewDirectionFlipsTheControlsLayoutWhenAsked)
{
    CheckDirectionFlipsLayout(MakeControl<Slider>("Slider", 0, 0, 100, 20));
    CheckDirectionFlipsLayout(MakeControl<Scrollbar>("Bar", 0, 0, 20, 100));
}
} // namespace
} // namespace ControlsTests
