// Automatic layout: group sizing on hand-built trees (spacing, collapsed
// margins, distribution between minimum, maximum and stretch, rounding,
// options, empty groups), and the layout through real GUI passes of a
// behaviour that uses it (the root cut to the screen, areas, spaces,
// flexible space, mismatched calls).
#include <functional>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUIStateObjects.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace LayoutGame
{
// The body of the running test, called for each OnGUI the panel receives. It is a global because
// the panel is created by the runtime from its registered class and has no constructor to pass a
// closure to.
std::function<void()> g_OnGUI;

// Forwards OnGUI to whatever body is installed and does nothing when there is none, so a test can
// swap its GUI code between events without making a new object.
struct LayoutPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LayoutPanel);
    void OnGUI()
    {
        if (g_OnGUI)
            g_OnGUI();
    }
};

// Describes the class to the scripting runtime, which is what lets AddScript attach it to a game
// object like any game script.
NABRIX_DEFINE_CLASS(LayoutPanel, VelmoEngine::ScriptBehaviour, "Game", "", "LayoutPanel")
{
    b.Method<&LayoutPanel::OnGUI>("OnGUI");
}
} // namespace LayoutGame

namespace
{
using VelmoEngine::Event;
using VelmoEngine::GUI;
using VelmoEngine::GUILayout;
using VelmoEngine::GUILayoutEntry;
using VelmoEngine::GUILayoutGroup;
using VelmoEngine::GUILayoutOption;
using VelmoEngine::GUILayoutOptions;
using VelmoEngine::GUILayoutUtility;
using VelmoEngine::GUIStyle;
using VelmoEngine::Rect;

// Builds a Rect from position and size, the order in which the expected values below are written;
// the fields of Rect itself are named by minimum and size.
Rect LayoutRect(float x, float y, float w, float h)
{
    Rect r{};
    r.Set(x, y, w, h);
    return r;
}

// The setters work on the RectOffset that get_margin returns, so the style has the new margins
// without being assigned a new offset.
GUIStyle* StyleWithMargins(int32_t left, int32_t right, int32_t top = 0, int32_t bottom = 0)
{
    GUIStyle* s = nabrix::New<GUIStyle>();
    nabrix::Ref<VelmoEngine::RectOffset> m = s->get_margin();
    m->set_left(left);
    m->set_right(right);
    m->set_top(top);
    m->set_bottom(bottom);
    return s;
}

// An entry with a width range and a fixed height of 10. The arguments go to the constructor as
// minimum and maximum width, then minimum and maximum height; stretch is a field set afterwards.
GUILayoutEntry* Entry(float minW, float maxW, GUIStyle* style = nullptr, int32_t stretch = 0)
{
    GUILayoutEntry* e = nabrix::New<GUILayoutEntry>(minW, maxW, 10.0f, 10.0f, style);
    e->stretchWidth = stretch;
    return e;
}

// A horizontal group on its own, with no parent and no GUI event, so a test can call the sizing
// steps by hand. The children are laid out left to right in list order.
GUILayoutGroup* Row(std::initializer_list<GUILayoutEntry*> children, float spacing = 0)
{
    GUILayoutGroup* g = nabrix::New<GUILayoutGroup>();
    // A new group is vertical; the column in the rounding test relies on that default.
    g->isVertical = false;
    g->spacing = spacing;
    for (GUILayoutEntry* e : children)
        g->Add(e);
    return g;
}

// Copies the list into a managed array of exactly its length, the form that the layout calls take.
GUILayoutOptions* Options(std::initializer_list<GUILayoutOption*> list)
{
    GUILayoutOptions* options = GUILayoutOptions::New(int32_t(list.size()));
    int32_t i = 0;
    for (GUILayoutOption* o : list)
        options->Items()[i++] = o;
    return options;
}

// The buffer is read back as a C string, so this relies on StringToUtf8 ending it with a zero, and
// text after an embedded zero would be lost.
std::string LayoutUtf8(System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    return std::string(out.data());
}

class GUILayoutSizingTest : public ScriptTestFixture
{
protected:
    // The layout cache is static and outlives a test, so each test starts by dropping it.
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        GUILayoutUtility::Reset();
    }
};

// Each child adds its width and the spacing, and one spacing is taken off at the end: 10 + 5 + 20
// + 5 - 5 = 35. A space entry adds no spacing but the final subtraction still happens, hence 7 - 5
// = 2. Touching margins count once, by the larger: 10 + 6 + 10 = 26.
TEST_F(GUILayoutSizingTest, RowWidthsAddSpacingAndCollapseTouchingMargins)
{
    struct Case
    {
        const char* name;
        GUILayoutGroup* row;
        float childMin;
    };
    const Case cases[] = {
        {"spacing 5 between widths 10 and 20", Row({Entry(10, 10), Entry(20, 20)}, 5), 35},
        {"a lone space loses the spacing once", Row({Entry(7, 7, GUILayoutUtility::get_spaceStyle())}, 5), 2},
        {"margins 4 and 6 collapse to 6",
         Row({Entry(10, 10, StyleWithMargins(0, 4)), Entry(10, 10, StyleWithMargins(6, 0))}), 26},
    };
    for (const Case& c : cases)
    {
        // childMinWidth is a result of CalcWidth and means nothing before it.
        c.row->CalcWidth();
        EXPECT_EQ(c.row->childMinWidth, c.childMin) << c.name;
    }
}

// The children's minima add up to 40 and their maxima to 120. A width of 80 lies (80 - 40) / (120
// - 40) = 0.5 of the way, giving 20 + 0.5 * 20 = 30 and 20 + 0.5 * 60 = 50. At 150 each child gets
// its maximum plus its share of the rest: 40 + 10 and 80 + 20.
TEST_F(GUILayoutSizingTest, RowSpaceIsSharedByRangeThenByStretchWeightAndNeverBelowMinimum)
{
    struct Case
    {
        float width;
        int32_t stretchA, stretchB;
        float expectA, expectB;
    };
    const Case cases[] = {
        {80, 0, 0, 30, 50},   // t = 0.5 of each child's own range
        {150, 1, 2, 50, 100}, // 30 beyond the maxima: 10 and 20 by weight
        {30, 0, 0, 20, 20},   // below the minima: both keep 20, the row overflows
    };
    for (const Case& c : cases)
    {
        GUILayoutEntry* a = Entry(20, 40, nullptr, c.stretchA);
        GUILayoutEntry* b = Entry(20, 80, nullptr, c.stretchB);
        GUILayoutGroup* row = Row({a, b});
        // SetHorizontal shares out space using the totals that CalcWidth gathers, so the two must
        // run in this order.
        row->CalcWidth();
        row->SetHorizontal(0, c.width);
        EXPECT_EQ(a->rect.m_Width, c.expectA) << c.width;
        EXPECT_EQ(b->rect.m_Width, c.expectB) << c.width;
        // With no spacing and no margins the second child starts exactly where the first ends,
        // also when the row overflows.
        EXPECT_EQ(b->rect.m_XMin, a->rect.m_Width) << c.width;
    }
}

// Halves tell the rounding rules apart: rounding to even would turn 10.5 into 10 and 20.5 into 20,
// where the row must give 11 and 21.
TEST_F(GUILayoutSizingTest, RowPositionsAndWidthsRoundHalvesAwayFromZeroButColumnsDoNot)
{
    GUILayoutEntry* a = Entry(20.5f, 20.5f);
    GUILayoutEntry* b = Entry(10, 10);
    GUILayoutGroup* row = Row({a, b});
    row->CalcWidth();
    row->SetHorizontal(10.5f, 30.5f);
    EXPECT_EQ(a->rect.m_XMin, 11);
    EXPECT_EQ(a->rect.m_Width, 21);
    // The running position is 10.5 + 20.5 = 31. Had the rounded values been carried on, the second
    // child would start at 11 + 21 = 32, and the error would grow along the row.
    EXPECT_EQ(b->rect.m_XMin, 31) << "from the unrounded 31 before its own rounding";

    GUILayoutEntry* c = Entry(0, 100, nullptr, 1);
    GUILayoutGroup* column = nabrix::New<GUILayoutGroup>();
    column->Add(c);
    column->CalcWidth();
    // Across its axis a column hands its own position and width to a stretching child as they are,
    // fractions included.
    column->SetHorizontal(0.25f, 40.5f);
    EXPECT_EQ(c->rect.m_Width, 40.5f);
    EXPECT_EQ(c->rect.m_XMin, 0.25f);
}

TEST_F(GUILayoutSizingTest, OptionsAndEmptyGroups)
{
    // A minimum above the current maximum pushes the maximum up with it, so the range stays
    // ordered: 0 to 40 becomes 80 to 80.
    GUILayoutEntry* e = nabrix::New<GUILayoutEntry>(0.0f, 40.0f, 0.0f, 0.0f, GUIStyle::get_none(),
                                                    Options({GUILayout::MinWidth(80)}));
    EXPECT_EQ(e->maxWidth, 80);
    // The mirror case: a maximum of 30 below the minimum of 40 pulls the minimum down to 30.
    GUILayoutEntry* f = nabrix::New<GUILayoutEntry>(40.0f, 100.0f, 0.0f, 0.0f, GUIStyle::get_none(),
                                                    Options({GUILayout::MaxWidth(30)}));
    EXPECT_EQ(f->minWidth, 30);
    EXPECT_EQ(f->stretchWidth, 0);

    // One style serves both groups below, so the only difference between a width of 7 and one of
    // 50 is whether the group has a child.
    GUIStyle* padded = nabrix::New<GUIStyle>();
    padded->get_padding()->set_left(3);
    padded->get_padding()->set_right(4);
    padded->set_fixedWidth(50);
    GUILayoutGroup* empty = nabrix::New<GUILayoutGroup>();
    empty->set_style(padded);
    empty->CalcWidth();
    EXPECT_EQ(empty->minWidth, 7) << "an empty group is its padding, even with a fixed width";
    EXPECT_EQ(empty->maxWidth, 7);

    // With a child present the fixed width decides both ends of the range, whatever the child
    // needs.
    GUILayoutGroup* fixed = Row({Entry(10, 10)});
    fixed->set_style(padded);
    fixed->CalcWidth();
    EXPECT_EQ(fixed->minWidth, 50);
    EXPECT_EQ(fixed->maxWidth, 50);

    // The child's stretch of 1 would otherwise pass up to the row. A maximum set on the group
    // switches that off, and CalcWidth must not bring it back.
    GUILayoutGroup* limited = Row({Entry(10, 10, nullptr, 1)});
    limited->ApplyOptions(Options({GUILayout::MaxWidth(300)}));
    limited->CalcWidth();
    EXPECT_EQ(limited->stretchWidth, 0);

    // A boxed int where a float belongs is an invalid cast.
    GUILayoutOption* wrong = GUILayout::ExpandWidth(true);
    // Only the type tag changes; the value stays the boxed int that ExpandWidth stored. The
    // entry's constructor applies its options, so the unboxing fails there.
    wrong->type = GUILayoutOption::Type::fixedWidth;
    EXPECT_THROW(nabrix::New<GUILayoutEntry>(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none(), Options({wrong})),
                 nabrix::ManagedException);
}

// The first GetNext uses up the only entry, so the second asks for index 1 in a group of 1, which
// are the two numbers in the message.
TEST_F(GUILayoutSizingTest, GetNextPastTheEndNamesBothNumbers)
{
    GUILayoutGroup* row = Row({Entry(1, 1)});
    row->GetNext();
    Event* e = nabrix::New<Event>();
    // The error text ends with the type of the current event, so there must be one before the
    // failing call.
    Event::s_Current = e;
    try
    {
        row->GetNext();
        FAIL() << "no error";
    }
    catch (const nabrix::ManagedException& ex)
    {
        const std::string message = LayoutUtf8(static_cast<System::Exception*>(ex.Get())->get_Message());
        // The match stops before the event name, which depends on the type a new Event starts
        // with.
        EXPECT_NE(message.find("Getting control 1's position in a group with only 1 controls when doing "),
                  std::string::npos)
            << message;
    }
    // The event is cleaned up while it is still at hand, then the static is cleared so that no
    // later test finds it as the current event.
    e->Cleanup();
    Event::s_Current = nullptr;
}

// ---------------------------------------------------------------- through GUI passes

class GUILayoutPassTest : public ScriptTestFixture
{
protected:
    // Puts the GUI's global state back to a known start: no manager, no queued input, no cached
    // layouts or control states. The screen size is fixed at 1024 by 768 because the root group is
    // cut to it, and the panel comes last, once all this is in place.
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        DestroyGUIManager();
        GetInputEventQueue().Clear();
        ResetGUIState();
        GUILayoutUtility::Reset();
        VelmoEngine::GUIStateObjects::Clear();
        SetScreenManager(new ScreenManager());
        GetScreenManager()->SetCurrentResolution(1024, 768);
        Velmo::GameObject* go = MakeGameObject("Panel");
        AddScript<LayoutGame::LayoutPanel>(*go);
    }
    // The installed body goes first, since it refers to locals of a test that has already
    // returned. The master event is cleaned up before both pointers to it are dropped, and the
    // base fixture is torn down last.
    void TearDown() override
    {
        LayoutGame::g_OnGUI = nullptr;
        if (Event::s_MasterEvent != nullptr)
            Event::s_MasterEvent->Cleanup();
        Event::s_MasterEvent = Event::s_Current = nullptr;
        DestroyGUIManager();
        GUILayoutUtility::Reset();
        ScriptTestFixture::TearDown();
    }
    // Sends one event through the GUI manager. A repaint makes the panel's OnGUI run twice, first
    // for Layout and then for Repaint, so a body must expect both.
    void Send(InputEventType type)
    {
        InputEvent e;
        e.type = type;
        // Below the bottom of the 768 high screen, so the pointer is over no control and cannot
        // affect the result.
        e.mousePosition[0] = e.mousePosition[1] = 5000;
        GetGUIManager().DoGUIEvent(e, type != kEventRepaint);
    }
    // Only stores the body; nothing runs until the next Send. Bodies capture by reference, so a
    // test can change a local and send again.
    static void Run(std::function<void()> body) { LayoutGame::g_OnGUI = std::move(body); }
};

// The heights add up to 20 + 10 + 30 = 60, and the second control starts at 20 + 10 = 30. The root
// is only as wide as its widest child, 300, until that exceeds the screen.
TEST_F(GUILayoutPassTest, ControlsGetTheirRecordedRectsAndTheRootIsCutToTheScreen)
{
    std::vector<Rect> seen;
    float width = 300;
    Run(
        [&]
        {
            // Drops the rects of the Layout pass, so what is left after Send comes from the
            // repaint.
            seen.clear();
            seen.push_back(GUILayoutUtility::GetRect(width, 20));
            GUILayout::Space(10);
            seen.push_back(GUILayoutUtility::GetRect(50, 30));
            // topLevel is the innermost open group; with none opened here, it is the root.
            seen.push_back(GUILayoutUtility::current->topLevel->rect);
        });
    Send(kEventRepaint);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], LayoutRect(0, 0, 300, 20));
    EXPECT_EQ(seen[1], LayoutRect(0, 30, 300, 30))
        << "after a space of 10, stretched across as its style says";
    EXPECT_EQ(seen[2], LayoutRect(0, 0, 300, 60));

    width = 2000;
    Send(kEventRepaint);
    EXPECT_EQ(seen[2].m_Width, 1024) << "the root is cut to the screen";
}

// Positions are not known until the whole tree has been recorded, so a Layout pass can only hand
// out a placeholder. A used event gets the same one and leaves the recorded tree alone.
TEST_F(GUILayoutPassTest, LayoutAndUsedEventsHandOutTheDummyRect)
{
    std::vector<Rect> seen;
    // Unlike most bodies here, this one does not clear the list, so that the rect from the Layout
    // pass stays at index 0.
    Run([&] { seen.push_back(GUILayoutUtility::GetRect(300, 20)); });
    Send(kEventRepaint); // a Layout pass, then the repaint
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], LayoutRect(0, 0, 1, 1));
    seen.clear();
    Send(kEventUsed);
    EXPECT_EQ(seen.back(), LayoutRect(0, 0, 1, 1));
}

// The 500 by 500 content is larger than the area in both directions, so a group that grew with its
// content would show up in the rect.
TEST_F(GUILayoutPassTest, AnAreaKeepsItsRectWhateverItsContentNeeds)
{
    Rect area{}, inner{};
    Run(
        [&]
        {
            GUILayout::BeginArea(LayoutRect(10, 20, 200, 100));
            inner = GUILayoutUtility::GetRect(500, 500);
            // Read before EndArea, while the area's own group is still the innermost one.
            area = GUILayoutUtility::current->topLevel->rect;
            GUILayout::EndArea();
        });
    Send(kEventRepaint);
    EXPECT_EQ(area, LayoutRect(10, 20, 200, 100));
    EXPECT_EQ(inner.m_XMin, 0) << "children start at the area's corner";
    EXPECT_EQ(inner.m_YMin, 0);
}

// The two controls have a stretch of 1 each and the flexible space one of 10000. Of the width of
// 10102, 100 goes to the controls' own sizes and 10002 is left, one pixel for each unit of
// stretch. The controls become 51 wide, and the second starts at 51 + 10000 = 10051.
TEST_F(GUILayoutPassTest, FlexibleSpaceTakesAlmostAllTheRoomBeyondTheMaxima)
{
    std::vector<Rect> seen;
    Run(
        [&]
        {
            seen.clear();
            GUILayout::BeginHorizontal(Options({GUILayout::Width(10102)}));
            seen.push_back(GUILayoutUtility::GetRect(50, 20, GUIStyle::get_none(),
                                                     Options({GUILayout::ExpandWidth(true)})));
            GUILayout::FlexibleSpace();
            seen.push_back(GUILayoutUtility::GetRect(50, 20, GUIStyle::get_none(),
                                                     Options({GUILayout::ExpandWidth(true)})));
            GUILayout::EndHorizontal();
        });
    // The row is wider than the usual 1024 screen; without this the root would be cut and the
    // shares would no longer be whole pixels.
    GetScreenManager()->SetCurrentResolution(20000, 768);
    Send(kEventRepaint);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].m_Width, 51);
    EXPECT_EQ(seen[1].m_XMin, 10051);
    EXPECT_EQ(seen[1].m_Width, 51);
}

// Each Layout event reuses the entries and groups of the owner's last tree;
// a reused one must come out as a fresh one would, whatever options, styles,
// margins and sizes it had in the frame before.
TEST_F(GUILayoutPassTest, ATreeRebuiltFromTheLastFramesEntriesLaysOutAsAFreshOne)
{
    std::vector<Rect> seen;
    int shape = 0;
    // Margins on the left and top only, which would shift the plain entries of the first shape if
    // a reused entry kept them.
    GUIStyle* margins = nabrix::New<GUIStyle>();
    margins->get_margin()->set_left(7);
    margins->get_margin()->set_top(5);
    Run(
        [&]
        {
            // The second shape adds nothing to the list, so comparing it with the first frame is
            // only valid after a frame of shape 0.
            seen.clear();
            if (shape == 0)
            {
                GUILayout::BeginHorizontal(nullptr);
                seen.push_back(GUILayoutUtility::GetRect(40, 20));
                seen.push_back(GUILayoutUtility::GetRect(60, 10));
                seen.push_back(GUILayoutUtility::current->topLevel->rect);
                GUILayout::EndHorizontal();
                // Outside the row, so it goes below it at y = 20 and stretches from 30 to the
                // row's width of 100.
                seen.push_back(GUILayoutUtility::GetRect(30, 30));
                return;
            }
            // More groups and entries than the first shape, with fixed sizes,
            // stretch, margins and an area.
            GUILayout::BeginVertical(margins,
                                     Options({GUILayout::Width(300), GUILayout::ExpandHeight(true)}));
            for (int i = 0; i < 4; ++i)
                GUILayoutUtility::GetRect(10, 10, margins, Options({GUILayout::ExpandWidth(true)}));
            GUILayout::BeginHorizontal(margins, Options({GUILayout::MinWidth(500)}));
            GUILayoutUtility::GetRect(90, 90, margins, Options({GUILayout::Height(45)}));
            GUILayout::EndHorizontal();
            GUILayout::EndVertical();
            GUILayout::BeginArea(LayoutRect(10, 10, 100, 100));
            GUILayoutUtility::GetRect(5, 5);
            GUILayout::EndArea();
        });
    Send(kEventRepaint);
    // The fixture has reset the cache, so this first frame had no earlier tree to draw on and
    // serves as the reference.
    const std::vector<Rect> fresh = seen;
    ASSERT_EQ(fresh.size(), 4u);
    EXPECT_EQ(fresh[0], LayoutRect(0, 0, 40, 20));
    EXPECT_EQ(fresh[1], LayoutRect(40, 0, 60, 10));
    EXPECT_EQ(fresh[2], LayoutRect(0, 0, 100, 20)) << "the row is as wide as its two entries";
    EXPECT_EQ(fresh[3], LayoutRect(0, 20, 100, 30));

    // Leaves a tree of the other shape behind as the one to reuse.
    shape = 1;
    Send(kEventRepaint);
    shape = 0;
    // The first round rebuilds from the other shape's tree, the next two from trees of the same
    // shape, so both kinds of reuse are compared with the reference.
    for (int frame = 0; frame < 3; ++frame)
    {
        Send(kEventRepaint);
        EXPECT_EQ(seen, fresh) << "frame " << frame << " after a differently shaped one";
    }
}

// Each body records one thing in the Layout pass and asks for another in the Repaint pass. The
// error does not come out of Send as an exception; it ends up in the log, which is where the test
// looks.
TEST_F(GUILayoutPassTest, CallsThatDifferFromTheLayoutEventAreManagedErrors)
{
    struct Case
    {
        const char* name;
        std::function<void(bool layout)> body;
        const char* message;
    };
    // In the first case Repaint finds a plain entry where BeginVertical needs a group. In the
    // second, one entry was recorded and the second GetRect runs past it. Both messages end with
    // the event being processed.
    const Case cases[] = {
        {"a group where a control was recorded",
         [](bool layout)
         {
             if (layout)
                 GUILayoutUtility::GetRect(10, 10);
             else
             {
                 GUILayout::BeginVertical(nullptr);
                 GUILayout::EndVertical();
             }
         },
         "GUILayout: Mismatched LayoutGroup.Repaint"},
        {"more controls than recorded",
         [](bool layout)
         {
             GUILayoutUtility::GetRect(10, 10);
             if (!layout)
                 GUILayoutUtility::GetRect(10, 10);
         },
         "Getting control 1's position in a group with only 1 controls when doing Repaint"},
    };
    for (const Case& c : cases)
    {
        Run([&] { c.body(Event::get_current()->get_type() == VelmoEngine::EventType::Layout); });
        // A new capture for each case, so a message from the case before cannot satisfy this one.
        LogCapture log;
        Send(kEventRepaint);
        EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Text();
    }
}
} // namespace

namespace
{
using VelmoEngine::GUIScrollGroup;

// A scroll group with a single child, whose width may range from contentMinWidth to 100 more and
// whose height is fixed.
GUIScrollGroup* ScrollGroupWith(float contentMinWidth, float contentHeight)
{
    GUIScrollGroup* g = nabrix::New<GUIScrollGroup>();
    g->isVertical = true;
    g->resetCoords = true;
    // One style stands for both bars: its fixed width is the thickness of the vertical bar, its
    // fixed height that of the horizontal one.
    GUIStyle* bars = nabrix::New<GUIStyle>();
    bars->set_fixedWidth(15);
    bars->set_fixedHeight(15);
    g->horizontalScrollbar = bars;
    g->verticalScrollbar = bars;
    GUILayoutEntry* content = nabrix::New<GUILayoutEntry>(contentMinWidth, contentMinWidth + 100,
                                                          contentHeight, contentHeight, GUIStyle::get_none());
    g->Add(content);
    return g;
}

// The content's need is kept in calcMinWidth while the group asks its parent for only 32. In 200,
// content of 300 needs a horizontal bar, which leaves 300 - 15 = 285 of the height. Content 500
// high in 300 needs a vertical bar, which leaves 400 - 15 = 385 of the width, still above the
// minimum of 100, so no horizontal bar follows.
TEST_F(GUILayoutSizingTest, AScrollGroupAsksLittleOfItsParentAndReportsItsContentSize)
{
    struct Case
    {
        const char* name;
        float contentWidth, contentHeight, width, height;
        bool needsH;
        float clientWidth, clientHeight;
    };
    const Case cases[] = {
        {"300 wide content in 200: a horizontal bar, laid out 300 wide", 300, 50, 200, 300, true, 300, 285},
        {"the same in 400: no bar, the view's width", 300, 50, 400, 300, false, 400, 300},
        {"500 high content in 300: the vertical bar narrows the content first", 100, 500, 400, 300, false,
         385, 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sizing steps depend on each other: widths are settled before heights are calculated,
        // and whether the content is too high shows only after that.
        GUIScrollGroup* g = ScrollGroupWith(c.contentWidth, c.contentHeight);
        g->CalcWidth();
        EXPECT_EQ(g->minWidth, 32);
        EXPECT_EQ(g->calcMinWidth, c.contentWidth);
        g->SetHorizontal(0, c.width);
        g->CalcHeight();
        g->SetVertical(0, c.height);
        EXPECT_EQ(g->needsHorizontalScrollbar, c.needsH);
        EXPECT_EQ(g->rect.m_Width, c.width) << "the view keeps the width it was given";
        EXPECT_EQ(g->clientWidth, c.clientWidth);
        EXPECT_EQ(g->clientHeight, c.clientHeight);
    }

    // Explicit limits replace the small default, and they hold even though the content needs 300.
    GUIScrollGroup* limited = ScrollGroupWith(300, 50);
    limited->ApplyOptions(Options({GUILayout::MinWidth(150), GUILayout::MaxWidth(250)}));
    limited->CalcWidth();
    EXPECT_EQ(limited->minWidth, 150);
    EXPECT_EQ(limited->maxWidth, 250);
    EXPECT_EQ(limited->stretchWidth, 0);
}

// Ten rows of 30 make 300 of content in a view of 100, so the offset can go up to 200. The wheel's
// 3 units move it by 20 each, to 60, which is well inside that range.
TEST_F(GUILayoutPassTest, ALayoutScrollViewShowsItsContentAndScrollsItWithTheWheel)
{
    VelmoEngine::Vector2 scroll{0, 0};
    Rect area{}, row{};
    Run(
        [&]
        {
            GUILayout::BeginArea(LayoutRect(0, 0, 200, 100));
            // The offset is passed in and taken back on each pass; a body that ignored the return
            // value would never scroll.
            scroll = GUILayout::BeginScrollView(scroll, false, false, GUIStyle::get_none(),
                                                GUIStyle::get_none(), GUIStyle::get_none(), nullptr);
            for (int i = 0; i < 10; ++i)
                row = GUILayoutUtility::GetRect(150, 30);
            area = GUILayoutUtility::current->topLevel->rect;
            GUILayout::EndScrollView();
            GUILayout::EndArea();
        });
    Send(kEventRepaint);
    EXPECT_EQ(area.m_Height, 100) << "the view fills the area";
    EXPECT_EQ(row.m_YMin, 270) << "the last of ten rows in content coordinates";

    InputEvent wheel;
    wheel.type = kEventScrollWheel;
    // Over the view, unlike the far-off position that Send uses, because the wheel scrolls the
    // view under the pointer.
    wheel.mousePosition[0] = 50;
    wheel.mousePosition[1] = 50;
    wheel.delta[1] = 3;
    GetGUIManager().DoGUIEvent(wheel, true);
    // Another frame runs after the wheel event, so the check sees the offset that BeginScrollView
    // returns then.
    Send(kEventRepaint);
    EXPECT_EQ(scroll.y, 60);
}
} // namespace

namespace
{
// Text 8 pixels a character and 10 a line, wrapped greedily at spaces.
class WrappingMeasure : public GUIStyleRenderer
{
public:
    // Counts the calls to MeasureText, so a test can show that a size was found without asking for
    // the text.
    int measured = 0;
    bool TextureExists(int32_t) override { return false; }
    Vector2f GetTextureSize(int32_t) override { return Vector2f(0, 0); }
    // For "aaaa bb cccccc" at 60: 32, then 32 + 8 + 16 = 56 fits, then 56 + 8 + 48 = 112 does not,
    // so a second line starts and the result is 56 by 20. A wrapWidth of 0 turns wrapping off and
    // gives 112 by 10.
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float wrapWidth) override
    {
        ++measured;
        float widest = 0, line = 0;
        int lines = 1;
        size_t start = 0;
        // Runs one step past the last character so that the end of the text closes the last word
        // just as a space would.
        for (size_t i = 0; i <= text.size(); ++i)
        {
            if (i < text.size() && text[i] != u' ')
                continue;
            const float word = float(i - start) * 8.0f;
            const float joined = line == 0 ? word : line + 8.0f + word;
            // The test for a non-empty line keeps a word wider than wrapWidth on the line it
            // starts; it overflows instead of leaving an empty line before it.
            if (wrapWidth > 0 && line > 0 && joined > wrapWidth)
            {
                ++lines;
                line = word;
            }
            else
                line = joined;
            widest = std::max(widest, line);
            start = i + 1;
        }
        return Vector2f(widest, 10.0f * float(lines));
    }
    // The same height per line as MeasureText uses, so the two agree on one-line text.
    float GetLineHeight(const GUIStyleRecord&) override { return 10.0f; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf&, int32_t, const RectOffset&, const ColorRGBAf&) override {}
    void DrawText(const GUIStyleRecord&, const Rectf&, const std::u16string&, float,
                  const ColorRGBAf&) override
    {
    }
};

// Adds a text measure with known numbers to the sizing fixture, so that the expected label sizes
// can be worked out by hand.
class GUIWordWrapSizerTest : public GUILayoutSizingTest
{
protected:
    // The renderer is installed globally as a plain pointer to a member of this fixture, which is
    // why TearDown has to take it out again before the fixture is destroyed.
    void SetUp() override
    {
        GUILayoutSizingTest::SetUp();
        SetGUIStyleRenderer(&m_Measure);
        m_Style = nabrix::New<GUIStyle>();
        m_Style->set_wordWrap(true);
    }
    void TearDown() override
    {
        SetGUIStyleRenderer(nullptr);
        GUILayoutSizingTest::TearDown();
    }
    VelmoEngine::GUIWordWrapSizer* Sizer(GUILayoutOptions* options)
    {
        // "aaaa bb cccccc": 14 characters, its widest word 6.
        return nabrix::New<VelmoEngine::GUIWordWrapSizer>(
            m_Style, nabrix::New<VelmoEngine::GUIContent>(nabrix::StringNewUtf8("aaaa bb cccccc")), options);
    }
    WrappingMeasure m_Measure;
    GUIStyle* m_Style = nullptr;
};

// The range runs from the widest word, 6 * 8 = 48, to the whole text on one line, 14 * 8 = 112.
// The height is then measured at the width actually given: at 48 even "aaaa bb", 56 wide, has to
// break, so there are three lines.
TEST_F(GUIWordWrapSizerTest, AWrappingLabelTakesItsWidthRangeFromTheTextAndItsHeightFromItsWidth)
{
    struct Case
    {
        const char* name;
        std::vector<GUILayoutOption*> options;
        float width;
        float minWidth, maxWidth, height;
    };
    const std::vector<Case> cases = {
        {"no options: widest word to the whole line", {}, 112, 48, 112, 10},
        {"no options, given 60: two lines", {}, 60, 48, 112, 20},
        {"no options, given 48: a line a word", {}, 48, 48, 112, 30},
        {"a fixed width of 100 keeps it and wraps at it", {GUILayout::Width(100)}, 100, 100, 100, 20},
        {"a fixed height of 40 as well: 40, whatever the text",
         {GUILayout::Width(100), GUILayout::Height(40)},
         100,
         100,
         100,
         40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With no options this is an array of length zero, not a null.
        GUILayoutOptions* options = GUILayoutOptions::New(int32_t(c.options.size()));
        for (size_t i = 0; i < c.options.size(); ++i)
            options->Items()[i] = c.options[i];
        VelmoEngine::GUIWordWrapSizer* sizer = Sizer(options);
        sizer->CalcWidth();
        EXPECT_EQ(sizer->minWidth, c.minWidth);
        EXPECT_EQ(sizer->maxWidth, c.maxWidth);
        // Must come before CalcHeight, which wraps the text at the width set here.
        sizer->SetHorizontal(0, c.width);
        // CalcWidth may have measured the text already; the count should cover CalcHeight alone.
        m_Measure.measured = 0;
        sizer->CalcHeight();
        EXPECT_EQ(sizer->minHeight, c.height);
        EXPECT_EQ(sizer->maxHeight, c.height);
        // Only the last case has two options, and it is the one whose height is fixed as well.
        if (c.options.size() == 2)
        {
            EXPECT_EQ(m_Measure.measured, 0) << "both heights fixed: the style is not asked";
        }
    }
}

// The same text and the same width of 60 go through GetRect with two styles, so the difference in
// height, 20 against 10, comes from word wrap alone.
TEST_F(GUILayoutPassTest, AWrappingStyleIsLaidOutAtItsWidthAndOthersAtTheirSize)
{
    WrappingMeasure measure;
    SetGUIStyleRenderer(&measure);
    GUIStyle* wrapping = nabrix::New<GUIStyle>();
    wrapping->set_wordWrap(true);
    GUIStyle* plain = nabrix::New<GUIStyle>();
    std::vector<Rect> seen;
    bool sizerRecorded = false;
    Run(
        [&]
        {
            VelmoEngine::GUIContent* text =
                nabrix::New<VelmoEngine::GUIContent>(nabrix::StringNewUtf8("aaaa bb cccccc"));
            seen.clear();
            seen.push_back(GUILayoutUtility::GetRect(text, wrapping, Options({GUILayout::Width(60)})));
            seen.push_back(GUILayoutUtility::GetRect(text, plain, Options({GUILayout::Width(60)})));
            // The tree is looked at in the Layout pass, right after the two calls have recorded
            // their entries in the root.
            if (Event::get_current()->get_type() == VelmoEngine::EventType::Layout)
            {
                auto* entries = GUILayoutUtility::current->topLevel->entries.Get();
                sizerRecorded =
                    entries->_size == 2 &&
                    nabrix::As<VelmoEngine::GUIWordWrapSizer>(entries->_items->Items()[0]) != nullptr &&
                    nabrix::As<VelmoEngine::GUIWordWrapSizer>(entries->_items->Items()[1]) == nullptr;
            }
        });
    Send(kEventRepaint);
    // The measure is a local, so the global pointer to it is cleared before the ASSERT below,
    // which could leave the function early.
    SetGUIStyleRenderer(nullptr);
    EXPECT_TRUE(sizerRecorded) << "a sizer for the wrapping style, a plain entry for the other";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].m_Height, 20) << "wrapped at 60: two lines";
    EXPECT_EQ(seen[1].m_Height, 10) << "its unwrapped size";
}
} // namespace
