// Finding the layout root, the order of the four layout passes, and the
// sizes LayoutUtility combines from a rect transform's layout elements.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/ContentSizeFitter.h"
#include "Managed/VelmoEngine.UI/HorizontalOrVerticalLayoutGroup.h"
#include "Managed/VelmoEngine.UI/LayoutElement.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine.UI/LayoutUtility.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Managed/VelmoEngine.UI/LayoutTestSupport.h"

using UITest::LoggingController;
using UITest::LoggingSelfController;
using UITest::SizeElement;
using VelmoEngine::UI::CanvasUpdateRegistry;
using VelmoEngine::UI::ContentSizeFitter;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::LayoutElement;
using VelmoEngine::UI::LayoutRebuilder;
using VelmoEngine::UI::LayoutUtility;
using VelmoEngine::UI::VerticalLayoutGroup;

namespace
{
// Works on the registry's layout queue: a test marks a rect, reads which roots are waiting, and
// lets WillRenderCanvases run and empty the queue.
class LayoutRebuilderTest : public LayoutTestFixture
{
protected:
    void SetUp() override
    {
        LayoutTestFixture::SetUp();
        // The log is static and outlives a test, so entries of an earlier one would otherwise leak
        // into the comparison.
        SizeElement::s_Log.clear();
        WillRenderCanvases(); // start from empty queues
    }
    // The roots queued for a layout rebuild, by name.
    static std::string QueuedRoots()
    {
        // Reads the queue without running it, so a test can look, mark more and look again. Names
        // are joined by single spaces in queue order, and an empty queue gives an empty string.
        std::string names;
        auto* queue = CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue.Get();
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            VelmoEngine::Transform* root = queue->get_Item(i)->get_transform();
            names += (names.empty() ? "" : " ") + std::string(ScriptingStringToUtf8(root->get_name()));
        }
        return names;
    }
    SizeElement* AddSizes(Velmo::GameObject* go) { return AddScript<SizeElement>(*go); }
};

TEST_F(LayoutRebuilderTest, TheRootIsTheHighestAncestorReachedThroughEnabledGroups)
{
    Velmo::GameObject* outer = MakeRect("Outer", 100, 100);
    auto* outerGroup = AddScript<VerticalLayoutGroup>(*outer);
    Velmo::GameObject* inner = MakeRect("Inner", 100, 100, outer);
    AddScript<VerticalLayoutGroup>(*inner);
    Velmo::GameObject* leaf = MakeRect("Leaf", 10, 10, inner);
    // Adding the groups may queue rebuilds of its own. They are run here so that the check below
    // sees only the two marks.
    WillRenderCanvases();

    // Leaf climbs through Inner to Outer, and Inner climbs to Outer as well. Both marks name the
    // same root, which is queued once.
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(leaf));
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(inner));
    EXPECT_EQ(QueuedRoots(), "Outer");
    WillRenderCanvases();

    // A disabled outer group breaks the chain.
    outerGroup->set_enabled(false);
    // Clears whatever the disabling queued, so Inner can only come from the mark that follows.
    WillRenderCanvases();
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(leaf));
    EXPECT_EQ(QueuedRoots(), "Inner");
}

TEST_F(LayoutRebuilderTest, AnElementOutsideGroupsQueuesNothingUnlessItIsAControllerItself)
{
    Velmo::GameObject* plain = MakeRect("Plain", 10, 10);
    // A layout element only reports sizes. With no group above it and no controller on it, nothing
    // would use them, so the mark is dropped.
    AddSizes(plain);
    Velmo::GameObject* fitted = MakeRect("Fitted", 10, 10);
    AddScript<ContentSizeFitter>(*fitted);
    WillRenderCanvases();

    LayoutRebuilder::MarkLayoutForRebuild(RectOf(plain));
    EXPECT_EQ(QueuedRoots(), "");
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(fitted));
    // The repeated mark must not queue the same root twice.
    LayoutRebuilder::MarkLayoutForRebuild(RectOf(fitted));
    EXPECT_EQ(QueuedRoots(), "Fitted");
    // A null rect is accepted and leaves the queue as it is.
    LayoutRebuilder::MarkLayoutForRebuild(nullptr);
    EXPECT_EQ(QueuedRoots(), "Fitted");
}

// Sizes bottom-up, then placement top-down (self controllers before the
// other controllers of the same object), horizontally and then vertically;
// a child without layout elements ends the calculation's descent and one
// without controllers ends the control pass's descent.
TEST_F(LayoutRebuilderTest, PassesRunBottomUpForSizesAndTopDownForPlacement)
{
    Velmo::GameObject* root = MakeRect("Root", 100, 100);
    AddSizes(root);
    AddScript<LoggingController>(*root);
    // Added after the plain controller on purpose of the check: its entries still come first in
    // the log, so the kind of controller decides the order and not the order of the components.
    AddScript<LoggingSelfController>(*root);
    Velmo::GameObject* child = MakeRect("Child", 10, 10, root);
    AddSizes(child);
    AddScript<LoggingController>(*child);
    // Bare has neither a layout element nor a controller, so both kinds of pass stop there and
    // Hidden never appears in the log, although it has both.
    Velmo::GameObject* bare = MakeRect("Bare", 10, 10, root);
    Velmo::GameObject* hidden = MakeRect("Hidden", 10, 10, bare);
    AddSizes(hidden);
    AddScript<LoggingController>(*hidden);
    WillRenderCanvases();
    // The first layout of the new objects has logged its calls already; only the rebuild marked
    // next is compared.
    SizeElement::s_Log.clear();

    LayoutRebuilder::MarkLayoutForRebuild(RectOf(root));
    WillRenderCanvases();
    // The horizontal passes are complete before the vertical calculation starts, so a height may
    // depend on the width just set.
    EXPECT_EQ(SizeElement::s_Log, "calcH:Child calcH:Root selfH:Root setH:Root setH:Child "
                                  "calcV:Child calcV:Root selfV:Root setV:Root setV:Child ");
}

TEST_F(LayoutRebuilderTest, ARebuilderNamesItsRootAndEqualsAnotherOfTheSameRoot)
{
    Velmo::GameObject* a = MakeRect("A", 10, 10);
    Velmo::GameObject* b = MakeRect("B", 10, 10);
    // The rebuilders are made directly, outside the registry, and Ctor has to run before they are
    // used, as it gives them their root.
    LayoutRebuilder first{};
    first.Ctor(RectOf(a));
    LayoutRebuilder second{};
    second.Ctor(RectOf(a));
    LayoutRebuilder other{};
    other.Ctor(RectOf(b));
    // Equality goes by the root and not by the object, which is what lets two marks of one root
    // count as the same queue entry.
    EXPECT_TRUE(first.Equals(second));
    EXPECT_FALSE(first.Equals(other));
    EXPECT_EQ(ScriptingStringToUtf8(first.ToString()),
              "(Layout Rebuilder for) " + ScriptingStringToUtf8(RectOf(a)->ToString()));
    EXPECT_FALSE(first.IsDestroyed());
    // The rebuilder outlives its root here and has to notice that the root is gone.
    VelmoEngine::Object::DestroyImmediate(RectOf(a)->get_gameObject(), false);
    EXPECT_TRUE(first.IsDestroyed());
}

// A rect transform the engine reapplies driven properties to (after loading
// or on deactivation) is marked for a rebuild of what drives it.
TEST_F(LayoutRebuilderTest, ReapplyingDrivenPropertiesMarksTheLayout)
{
    Velmo::GameObject* group = MakeRect("Group", 100, 100);
    AddScript<VerticalLayoutGroup>(*group);
    Velmo::GameObject* child = MakeRect("Child", 10, 10, group);
    WillRenderCanvases();
    // Sends the notification directly instead of loading or deactivating anything. The child is
    // driven by its parent, so the mark climbs to Group.
    VelmoEngine::RectTransform::SendReapplyDrivenProperties(RectOf(child));
    EXPECT_EQ(QueuedRoots(), "Group");
}

// Up to two sources of a preferred width on one object, and the width that should win.
struct PropertyCase
{
    const char* name;
    float elementPreferred; // priority 0 element
    int32_t elementPriority;
    float layoutPreferred; // the LayoutElement (priority 1); -2: none
    bool layoutEnabled;
    float expected;
};

TEST_F(LayoutRebuilderTest, TheHighestPriorityThatSpecifiesAValueWinsAndTheLargestAmongEquals)
{
    // A negative value counts as unspecified, so -1 at priority 1 gives way to 80 at priority 0.
    // At equal priority the larger value wins, whichever component holds it; at priority 2, 20
    // beats the 80 at priority 1.
    const PropertyCase cases[] = {
        {"layout element overrides", 80, 0, 30, true, 30},
        {"unspecified leaves it to the others", 80, 0, -1, true, 80},
        {"a disabled layout element is ignored", 80, 0, 30, false, 80},
        {"equal priorities: the largest", 80, 1, 50, true, 80},
        {"equal priorities: the largest (other way)", 50, 1, 80, true, 80},
        {"a higher priority wins even when smaller", 20, 2, 80, true, 20},
        {"nothing specified: the default 0", -1, 0, -2, true, 0},
    };
    for (const PropertyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = MakeRect("Element", 10, 10);
        SizeElement* sizes = AddSizes(go);
        // Plain field writes are enough, because the query reads the components when it is called
        // and needs no layout pass.
        sizes->preferredWidth = c.elementPreferred;
        sizes->priority = c.elementPriority;
        // In the last case the object has just the scripted element, whose -1 leaves the default.
        if (c.layoutPreferred != -2)
        {
            auto* element = AddScript<LayoutElement>(*go);
            element->set_preferredWidth(c.layoutPreferred);
            element->set_enabled(c.layoutEnabled);
        }
        EXPECT_EQ(LayoutUtility::GetPreferredWidth(RectOf(go)), c.expected);
        VelmoEngine::Object::DestroyImmediate(RectOf(go)->get_gameObject(), false);
    }
}

TEST_F(LayoutRebuilderTest, SizeQueriesPerAxisAndTheirEdgeCases)
{
    Velmo::GameObject* go = MakeRect("Element", 10, 10);
    SizeElement* sizes = AddSizes(go);
    sizes->minWidth = 60;
    sizes->preferredWidth = 40; // below the minimum: the minimum is preferred
    sizes->flexibleWidth = 2;
    sizes->minHeight = 5;
    sizes->preferredHeight = 15;
    sizes->flexibleHeight = 3;
    VelmoEngine::RectTransform* rect = RectOf(go);
    EXPECT_EQ(LayoutUtility::GetMinSize(rect, 0), 60.0f);
    // The preferred size is never below the minimum: max(60, 40) = 60.
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rect, 0), 60.0f);
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(rect, 0), 2.0f);
    EXPECT_EQ(LayoutUtility::GetMinSize(rect, 1), 5.0f);
    EXPECT_EQ(LayoutUtility::GetPreferredSize(rect, 1), 15.0f);
    EXPECT_EQ(LayoutUtility::GetFlexibleSize(rect, 1), 3.0f);

    ILayoutElement* source = nullptr;
    const auto preferred = [](ILayoutElement* e) { return e->get_preferredWidth(); };
    // The general query returns the raw 40, as the minimum is applied only by the preferred size
    // query. It also hands back the component that supplied the value.
    EXPECT_EQ(LayoutUtility::GetLayoutProperty(rect, preferred, 5.0f, source), 40.0f);
    // An interface pointer and a class pointer have different types, so both are cast to the
    // common object type to compare identity.
    EXPECT_EQ(static_cast<System::Object*>(source), static_cast<System::Object*>(sizes));
    // Without a rect the result is 0 and not the default of 5, and the source left from the call
    // before is reset to null.
    EXPECT_EQ(LayoutUtility::GetLayoutProperty(nullptr, preferred, 5.0f, source), 0.0f);
    EXPECT_EQ(source, nullptr);
    // The only element no longer specifies a width, so now the caller's default of 5 applies.
    sizes->preferredWidth = -1;
    EXPECT_EQ(LayoutUtility::GetLayoutProperty(rect, preferred, 5.0f), 5.0f);
}
} // namespace
