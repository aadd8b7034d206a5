// The canvas update registry driven by the canvases' will-render event: the
// stage order, one rebuild a frame however often an element was queued,
// parents laid out before children, and the refusals while a queue is walked.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace CanvasUpdateRegistryTests
{

using namespace VelmoEngine::UI;

namespace
{
// A queued element that notes "<name>:<stage>" for every rebuild.
struct Element : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Element);
    // Shared by all elements, so the order of rebuilds between different elements shows in one
    // string.
    static std::string s_Log;
    // Lets a test act in the middle of a rebuild: queue another element, remove one, or throw.
    static std::function<void(Element*, CanvasUpdate)> s_OnRebuild;

    // The stage's number picks its name, so kStages has to stay in the order of CanvasUpdate.
    void Rebuild(CanvasUpdate stage)
    {
        static const char* const kStages[] = {"Prelayout", "Layout", "PostLayout", "PreRender",
                                              "LatePreRender"};
        s_Log += (s_Log.empty() ? "" : " ") + ScriptingStringToUtf8(get_name()) + ":" + kStages[int(stage)];
        // The hook runs after the entry is written, so a rebuild that throws from it still appears
        // in the log.
        if (s_OnRebuild)
            s_OnRebuild(this, stage);
    }
    // Forwards to the component's own getter, which gives the class definition below a member of
    // Element to register for the interface.
    VelmoEngine::Transform* get_transform() { return VelmoEngine::Component::get_transform(); }
    // Engine equality with null is also true for a destroyed object whose managed part still
    // exists. A plain pointer test would miss that case.
    bool IsDestroyed() { return VelmoEngine::Object::op_Equality(this, nullptr); }
    ICanvasElement* AsElement() { return AsCanvasElement(this); }
};
std::string Element::s_Log;
std::function<void(Element*, CanvasUpdate)> Element::s_OnRebuild;
} // namespace

NABRIX_DEFINE_CLASS(Element, VelmoEngine::ScriptBehaviour, "Game", "", "Element")
{
    // The registry sees elements only as ICanvasElement, so the three virtuals below are
    // registered under the names that interface uses.
    b.Implements<ICanvasElement>();
    b.Virtual<&Element::Rebuild>("Rebuild");
    b.Virtual<&Element::get_transform>("get_transform");
    b.Virtual<&Element::IsDestroyed>("IsDestroyed");
}

namespace
{
class CanvasUpdateRegistryTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        CanvasUpdateRegistry::get_instance(); // subscribed before any frame
        Element::s_Log.clear();
        Element::s_OnRebuild = nullptr;
    }
    void TearDown() override
    {
        // The hooks capture local variables of the test by reference, so they must not outlive it.
        Element::s_OnRebuild = nullptr;
        ScriptTestFixture::TearDown();
    }

    // The parent link is made on the native transforms and before the script is added, so the
    // element starts in its final place in the hierarchy.
    Element* MakeElement(const char* name, Element* parent = nullptr)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        if (parent != nullptr)
            go->QueryComponent<Transform>()->SetParent(GetNativeComponent<Transform>(parent->get_transform()),
                                                       false);
        return AddScript<Element>(*go);
    }

    // The cast is not checked: T must be the native type behind the wrapper that is passed in.
    template <class T> static T* GetNativeComponent(VelmoEngine::Object* wrapper)
    {
        return static_cast<T*>(wrapper->m_VelmoRuntimeReferenceData.cachedPtr);
    }

    // What the engine does once a frame before the canvases draw.
    static void WillRenderCanvases() { VelmoEngine::Canvas::SendWillRenderCanvases(); }
};
} // namespace

TEST_F(CanvasUpdateRegistryTest, AnElementQueuedThreeTimesRebuildsOnceInEachOfItsStages)
{
    Element* a = MakeElement("A");
    for (int i = 0; i < 3; ++i)
    {
        // The graphic queue is filled before the layout queue, yet the layout stages come first in
        // the log. The stage order does not depend on the order of queuing.
        CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a->AsElement());
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a->AsElement());
    }
    WillRenderCanvases();
    // The layout queue gives the first three stages and the graphic queue the last two. Three
    // registrations in each queue still give five entries, not fifteen.
    EXPECT_EQ(Element::s_Log, "A:Prelayout A:Layout A:PostLayout A:PreRender A:LatePreRender");
    Element::s_Log.clear();
    WillRenderCanvases();
    EXPECT_EQ(Element::s_Log, "") << "both queues are empty after a run";
}

TEST_F(CanvasUpdateRegistryTest, ParentsAreLaidOutBeforeTheirChildrenInEveryLayoutStage)
{
    Element* root = MakeElement("Root");
    Element* middle = MakeElement("Middle", root);
    Element* leaf = MakeElement("Leaf", middle);
    // The elements are queued in the reverse of the expected order, so only sorting by depth can
    // give Root, Middle, Leaf.
    for (Element* e : {leaf, middle, root})
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(e->AsElement());
    WillRenderCanvases();
    // Each stage walks the whole queue before the next stage starts, so Root's Layout comes after
    // Leaf's Prelayout.
    EXPECT_EQ(Element::s_Log, "Root:Prelayout Middle:Prelayout Leaf:Prelayout Root:Layout Middle:Layout "
                              "Leaf:Layout Root:PostLayout Middle:PostLayout Leaf:PostLayout");
    // Leaf has two ancestors, Middle and Root. A null transform counts as depth 0.
    EXPECT_EQ(CanvasUpdateRegistry::ParentCount(leaf->get_transform()), 2);
    EXPECT_EQ(CanvasUpdateRegistry::ParentCount(nullptr), 0);
}

TEST_F(CanvasUpdateRegistryTest, AnElementQueuedDuringPrelayoutJoinsTheRestOfTheLayoutStages)
{
    Element* a = MakeElement("A");
    Element* late = MakeElement("Late");
    Element::s_OnRebuild = [&](Element* e, CanvasUpdate stage)
    {
        // Tied to one element and one stage, so Late is queued exactly once, while the layout
        // queue is being walked.
        if (e == a && stage == CanvasUpdate::Prelayout)
            CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(late->AsElement());
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a->AsElement());
    WillRenderCanvases();
    // Late joins the stage that is already running and gets its own Prelayout, so it misses none
    // of the layout stages.
    EXPECT_EQ(Element::s_Log, "A:Prelayout Late:Prelayout A:Layout Late:Layout A:PostLayout Late:PostLayout");
    Element::s_Log.clear();
    Element::s_OnRebuild = nullptr;
    // The hook is off and nothing is queued. An empty log shows that Late did not stay in the
    // queue for another run.
    WillRenderCanvases();
    EXPECT_EQ(Element::s_Log, "");
}

// Unlike the layout queue in the test before, the graphic queue takes no additions during its
// walk: B is refused with a logged message.
TEST_F(CanvasUpdateRegistryTest, QueuingAGraphicWhileGraphicsRebuildIsRefused)
{
    Element* a = MakeElement("A");
    Element* b = MakeElement("B");
    Element::s_OnRebuild = [&](Element* e, CanvasUpdate stage)
    {
        if (e == a && stage == CanvasUpdate::PreRender)
        {
            // The two flags tell the phases apart. During PreRender only the graphic one is set.
            EXPECT_TRUE(CanvasUpdateRegistry::IsRebuildingGraphics());
            EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingLayout());
            CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(b->AsElement());
        }
    };
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(a->AsElement());
    LogCapture log;
    WillRenderCanvases();
    // B appears in neither stage, so the refusal holds for LatePreRender too.
    EXPECT_EQ(Element::s_Log, "A:PreRender A:LatePreRender");
    EXPECT_TRUE(
        log.Contains("Trying to add B (Element) for graphic rebuild while we are already inside a graphic "
                     "rebuild loop. This is not supported."))
        << log.Text();
    Element::s_Log.clear();
    // The refusal does not postpone B to the next run, because nothing remembers it.
    WillRenderCanvases();
    EXPECT_EQ(Element::s_Log, "") << "the refused element must mark itself again";
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
}

// B waits in both queues when A's Prelayout asks for its removal. The layout queue is being walked
// and refuses with a message; the graphic queue is idle and lets B go. B therefore keeps its three
// layout stages but gets no PreRender or LatePreRender.
TEST_F(CanvasUpdateRegistryTest, UnregisteringDuringLayoutKeepsTheLayoutQueueButLeavesTheGraphicQueue)
{
    Element* a = MakeElement("A");
    Element* b = MakeElement("B");
    Element::s_OnRebuild = [&](Element* e, CanvasUpdate stage)
    {
        if (e == a && stage == CanvasUpdate::Prelayout)
        {
            EXPECT_TRUE(CanvasUpdateRegistry::IsRebuildingLayout());
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(b->AsElement());
        }
    };
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(a->AsElement());
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(b->AsElement());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(b->AsElement());
    LogCapture log;
    WillRenderCanvases();
    EXPECT_TRUE(
        log.Contains("Trying to remove B (Element) from rebuild list while we are already inside a rebuild "
                     "loop. This is not supported."))
        << log.Text();
    EXPECT_EQ(Element::s_Log, "A:Prelayout B:Prelayout A:Layout B:Layout A:PostLayout B:PostLayout")
        << "still laid out, no longer drawn";
}

TEST_F(CanvasUpdateRegistryTest, DestroyedElementsAreDroppedBeforeTheStages)
{
    Element* gone = MakeElement("Gone");
    Element* kept = MakeElement("Kept");
    // Gone is put in both queues, so both have to drop it. Kept shows that the rest of the queue
    // still runs.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(gone->AsElement());
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(gone->AsElement());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(kept->AsElement());
    VelmoEngine::Object::DestroyImmediate(gone);
    // The managed object can still be passed around after the destruction, but it no longer counts
    // as valid. Null is not valid either.
    EXPECT_FALSE(CanvasUpdateRegistry::get_instance()->ObjectValidForUpdate(gone->AsElement()));
    EXPECT_FALSE(CanvasUpdateRegistry::get_instance()->ObjectValidForUpdate(nullptr));
    WillRenderCanvases();
    EXPECT_EQ(Element::s_Log, "Kept:PreRender Kept:LatePreRender");
}

// Bad throws in PreRender after its entry is logged. Good still gets its PreRender, and Bad is
// called again for LatePreRender, so an exception costs neither the other elements nor the later
// stage.
TEST_F(CanvasUpdateRegistryTest, AnExceptionEndsOnlyThatElementsStep)
{
    Element* bad = MakeElement("Bad");
    Element* good = MakeElement("Good");
    Element::s_OnRebuild = [&](Element* e, CanvasUpdate stage)
    {
        if (e == bad && stage == CanvasUpdate::PreRender)
            nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("rebuild failed"));
    };
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(bad->AsElement());
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(good->AsElement());
    LogCapture log;
    WillRenderCanvases();
    EXPECT_EQ(Element::s_Log, "Bad:PreRender Good:PreRender Bad:LatePreRender Good:LatePreRender");
    EXPECT_TRUE(log.Contains("rebuild failed")) << log.Text();
    // The flag has to be cleared despite the exception; if it stayed set, later graphic
    // registrations would be refused.
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
}
} // namespace CanvasUpdateRegistryTests
