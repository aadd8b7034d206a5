// The managed canvas API: Canvas, CanvasGroup, CanvasRenderer (with the
// vertex limits), the will-render event, RectTransform and
// RectTransformUtility, each reaching the native canvas through its
// internal calls.
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/CanvasGroup.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/UI/UITestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace UITests
{
// Records the will-render calls it receives in the order they come.
struct WillRenderListener : System::Object
{
    NABRIX_CLASS_BODY(WillRenderListener);
    // Stays null until the first append. Concat takes null as an empty string, so the object can
    // be used straight after New without running a constructor.
    nabrix::Ref<System::String> log;
    // Each call appends instead of overwriting, so the log shows both the order and the number of
    // calls: two rounds of First then Second leave "1212".
    void First() { log = System::String::Concat(log, nabrix::StringNewUtf8("1")); }
    void Second() { log = System::String::Concat(log, nabrix::StringNewUtf8("2")); }
    // Throws before touching the log, so a call to it leaves no digit there; its message has to be
    // looked for in the captured log output.
    void Throw() { nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("boom")); }
    // Writes "R" for a call that got a rect transform and "-" for one that got null, so a log of
    // "RR" proves two calls, each with an object.
    void Reapply(VelmoEngine::RectTransform* driven)
    {
        log = System::String::Concat(log, nabrix::StringNewUtf8(driven != nullptr ? "R" : "-"));
    }
};
} // namespace UITests

// The tests build their delegates by looking methods up by name and parameter count, so these
// strings must match the ones passed to FindMethod: First, Second and Throw with 0 parameters,
// Reapply with 1.
NABRIX_DEFINE_CLASS(UITests::WillRenderListener, System::Object, "Game", "UITests", "WillRenderListener")
{
    b.Field<&UITests::WillRenderListener::log>("log");
    b.Method<&UITests::WillRenderListener::First>("First");
    b.Method<&UITests::WillRenderListener::Second>("Second");
    b.Method<&UITests::WillRenderListener::Throw>("Throw");
    b.Method<&UITests::WillRenderListener::Reapply>("Reapply");
}

namespace
{
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VertexList = System::Collections::Generic::List<UIVertex>;
using Edge = VelmoEngine::RectTransform::Edge;
using Axis = VelmoEngine::RectTransform::Axis;

// A null string comes back as an empty one, so a listener that was not called and an exception
// without a message both compare as "".
std::string Utf8(System::String* s)
{
    return s != nullptr ? ScriptingStringToUtf8(s) : std::string();
}

// "<exception class>|<message>", or "nothing".
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions are turned into text. Any other C++ exception passes through and
    // fails the running test.
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        // The name is read from the thrown object's own class, and the message through a virtual
        // call, so a derived exception reports itself and not its base. One without a message ends
        // at the bar, as in "NullReferenceException|".
        auto* exception = static_cast<System::Exception*>(e.Get());
        return std::string(exception->klass->name) + "|" +
               Utf8(nabrix::CallVirtual<&System::Exception::get_Message>(exception));
    }
    // Has no bar in it, so a call that returned normally can't be mistaken for an expected
    // exception text.
    return "nothing";
}

// Gets the managed wrapper of a native object, making it on first use. The cast is unchecked: the
// caller must name the managed class that belongs to the native object, or the pointer has the
// wrong type without any error.
template <class T> T* Managed(Object* object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(object));
}

class CanvasScriptingTest : public UITestFixture
{
protected:
    VelmoEngine::RectTransform* ManagedRect(Velmo::GameObject& go)
    {
        return Managed<VelmoEngine::RectTransform>(&Rect(go));
    }
};

// Settings are written through one canvas of a root and nested pair and read through the other,
// which shows which values belong to the root and which each canvas keeps for itself.
TEST_F(CanvasScriptingTest, CanvasPropertiesReadTheRootCanvas)
{
    UI::Canvas* root = MakeCanvas("Root", UI::kRenderModeOverlay);
    UI::Canvas* nested = MakeCanvas("Nested", UI::kRenderModeWorldSpace, root->GetGameObjectPtr());
    auto* mRoot = Managed<VelmoEngine::Canvas>(root);
    auto* mNested = Managed<VelmoEngine::Canvas>(nested);
    // The nested canvas was made with the world-space mode, yet it reports the overlay mode of its
    // root.
    EXPECT_EQ(mNested->get_renderMode(), VelmoEngine::RenderMode::ScreenSpaceOverlay);
    EXPECT_TRUE(mRoot->get_isRootCanvas());
    EXPECT_FALSE(mNested->get_isRootCanvas());

    // The setter on the nested canvas forwards to the root, and 0 is raised to the lower bound of
    // 0.0001.
    mNested->set_scaleFactor(0);
    EXPECT_FLOAT_EQ(mRoot->get_scaleFactor(), 0.0001f);
    // NaN must not be stored, because it would spoil every size computed from the scale. The
    // 0.0001 set above is still read back.
    mRoot->set_scaleFactor(std::nanf(""));
    EXPECT_FLOAT_EQ(mNested->get_scaleFactor(), 0.0001f);
    mNested->set_referencePixelsPerUnit(-5);
    EXPECT_FLOAT_EQ(mRoot->get_referencePixelsPerUnit(), 0.0001f);

    // Until it overrides the setting, the nested canvas reads the root's true. Once it overrides,
    // its own value counts, and that is still false.
    root->SetPixelPerfectSetting(true);
    EXPECT_TRUE(mNested->get_pixelPerfect());
    nested->SetOverridePixelPerfect(true);
    EXPECT_FALSE(mNested->get_pixelPerfect());

    nested->SetSortingOrder(-1);
    EXPECT_EQ(mNested->get_sortingOrder(), -1);
    // A nested canvas that doesn't override sorting is not in the root list, so its render order
    // is the list's length, one past the last root. The root itself has index 0.
    EXPECT_EQ(mNested->get_renderOrder(), int32_t(GetCanvasManager()->GetRootCanvases().size()));
    EXPECT_EQ(mRoot->get_renderOrder(), 0);
    EXPECT_EQ(mRoot->get_worldCamera(), nullptr);

    VelmoEngine::Material* material = VelmoEngine::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(material, nullptr);
    // Both calls must give the same wrapper, not a new managed object for the same native material
    // each time.
    EXPECT_EQ(VelmoEngine::Canvas::GetDefaultCanvasMaterial(), material);
    EXPECT_EQ(Utf8(material->get_name()), "Default UI Material");
    EXPECT_EQ(Utf8(VelmoEngine::Canvas::GetDefaultCanvasTextMaterial()->get_name()), "Default Text Material");

    // The managed wrapper outlives its native canvas. Using it afterwards must raise a managed
    // exception with an empty message instead of reaching freed memory.
    DestroyObjectWithChecks(root);
    EXPECT_EQ(Raised([&] { mRoot->get_scaleFactor(); }), "NullReferenceException|");
}

// The log grows through the whole test, so each expected string contains the rounds before it:
// "12", then "1212", then "12121".
TEST_F(CanvasScriptingTest, WillRenderHandlersRunInOrderOncePerFrame)
{
    auto* listener = nabrix::New<UITests::WillRenderListener>();
    using Handler = VelmoEngine::Canvas::WillRenderCanvases;
    // Binds a listener method without parameters to the event's delegate type. The name must be
    // one registered for the class above.
    auto make = [&](const char* method)
    {
        return static_cast<Handler*>(nabrix::DelegateCreate(
            Handler::StaticClass(), listener,
            nabrix::FindMethod(UITests::WillRenderListener::StaticClass(), method, 0)));
    };
    // The delegates are kept in variables because the same ones are handed to remove later on.
    Handler* first = make("First");
    Handler* second = make("Second");
    VelmoEngine::Canvas::add_willRenderCanvases(first);
    VelmoEngine::Canvas::add_willRenderCanvases(second);
    RunFrame();
    EXPECT_EQ(Utf8(listener->log), "12");
    // Raises the event at once, without a frame, so a second "12" is added.
    VelmoEngine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Utf8(listener->log), "1212");

    // A throwing handler ends that invocation; the frame goes on.
    VelmoEngine::Canvas::remove_willRenderCanvases(second);
    // Second was taken off and is put back after the thrower, which makes the order First, Throw,
    // Second. Left in its old place it would run before the exception and prove nothing.
    Handler* thrower = make("Throw");
    VelmoEngine::Canvas::add_willRenderCanvases(thrower);
    VelmoEngine::Canvas::add_willRenderCanvases(second);
    {
        // First adds its "1", Throw ends the invocation and Second is not reached, so "1212"
        // becomes "12121". The exception ends up in the log and does not leave RunFrame.
        LogCapture log;
        RunFrame();
        EXPECT_TRUE(log.Contains("boom")) << log.Text();
    }
    EXPECT_EQ(Utf8(listener->log), "12121");
    // The event belongs to the class and not to one canvas, so handlers left on it would still be
    // called in the frames of later tests.
    VelmoEngine::Canvas::remove_willRenderCanvases(first);
    VelmoEngine::Canvas::remove_willRenderCanvases(thrower);
    VelmoEngine::Canvas::remove_willRenderCanvases(second);
    // With no handler left, a frame must leave the log as it was.
    RunFrame();
    EXPECT_EQ(Utf8(listener->log), "12121");
}

// The flags are set on the native group and read through the managed one. As a raycast filter the
// group answers with its blocksRaycasts flag alone.
TEST_F(CanvasScriptingTest, CanvasGroupFlagsAndRaycastFilter)
{
    Velmo::GameObject* go = MakeUIObject("Group");
    UI::CanvasGroup* group = AddGroup(*go, 1);
    auto* managed = Managed<VelmoEngine::CanvasGroup>(group);
    EXPECT_TRUE(managed->get_interactable());
    EXPECT_FALSE(managed->get_ignoreParentGroups());
    for (bool blocks : {true, false})
    {
        group->SetBlocksRaycasts(blocks);
        EXPECT_EQ(managed->get_blocksRaycasts(), blocks);
        // The second point lies far outside any likely rectangle, and the answer is still the
        // flag: the position plays no part.
        for (Vector2 point : {Vector2{0, 0}, Vector2{-5000, 12}})
            EXPECT_EQ(nabrix::CallVirtual<&VelmoEngine::ICanvasRaycastFilter::IsRaycastLocationValid>(
                          reinterpret_cast<VelmoEngine::ICanvasRaycastFilter*>(managed), point, nullptr),
                      blocks);
    }
}

TEST_F(CanvasScriptingTest, VerticesCrossInOneBlockWithinTheLimit)
{
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    Velmo::GameObject* go = MakeUIObject("Graphic", canvas->GetGameObjectPtr());
    UI::CanvasRenderer* native = AddRenderer(*go);
    auto* renderer = Managed<VelmoEngine::CanvasRenderer>(native);

    auto* list = nabrix::New<VertexList>();
    // Room for 8 but only 3 vertices added, so an upload that took the whole backing array would
    // show as a count of 8.
    list->Ctor(8);
    // The normal (0, 0, -1) and the tangent's w of -1 checked below come from this template; only
    // the position is changed in the loop.
    UIVertex v = UIVertex::simpleVert;
    for (int i = 0; i < 3; ++i)
    {
        // The x coordinate is the index, so the vertex at index 2 must arrive as (2, 2, 0) if
        // order and layout are kept.
        v.position = Vector3{float(i), 2, 0};
        list->Add(v);
    }
    renderer->SetVertices(list);
    ASSERT_EQ(native->GetVertexCount(), 3) << "Count, not capacity";
    EXPECT_EQ(native->GetVertices()[2].position, Vector3f(2, 2, 0));
    EXPECT_EQ(native->GetVertices()[0].normal, Vector3f(0, 0, -1));
    EXPECT_EQ(native->GetVertices()[0].tangent.w, -1);

    // The size is cut to the array's length (10 of 4 uploads 4) and a negative one counts as 0.
    // The 65535 limit is tested on the size asked for, before that cut: 70000 on an array of 4
    // warns and uploads nothing, where cutting first would give 4. A null array uploads nothing
    // and doesn't warn.
    struct ArrayCase
    {
        int length;
        int size;
        int uploaded;
        bool warns;
    } cases[] = {
        {4, 10, 4, false}, {4, 2, 2, false}, {4, -3, 0, false}, {4, 70000, 0, true}, {-1, 5, 0, false}};
    for (const ArrayCase& c : cases)
    {
        // A length of -1 in the table means a null array.
        auto* array = c.length >= 0 ? nabrix::ArrayOf<UIVertex>::New(c.length) : nullptr;
        // A new capture for each case, so the warning of the 70000 case can't be counted for the
        // one after it.
        LogCapture log;
        renderer->SetVertices(array, c.size);
        EXPECT_EQ(native->GetVertexCount(), c.uploaded) << c.length << " / " << c.size;
        EXPECT_EQ(
            log.Contains("Number of vertices set exceeds 65535, rendering of this element will be skipped"),
            c.warns)
            << log.Text();
    }

    // Checks both sides of the limit with one list: 65535 vertices are accepted, and one more
    // makes the upload fail with a warning, empties the list and leaves the renderer with 0
    // vertices instead of the earlier 65535.
    auto* full = nabrix::New<VertexList>();
    full->Ctor(65536);
    for (int i = 0; i < 65535; ++i)
        full->Add(v);
    renderer->SetVertices(full);
    EXPECT_EQ(native->GetVertexCount(), 65535);
    full->Add(v);
    {
        LogCapture log;
        renderer->SetVertices(full);
        EXPECT_TRUE(log.Contains("Number of vertices set exceeds 65535")) << log.Text();
    }
    EXPECT_EQ(full->get_Count(), 0) << "the caller's list is emptied";
    EXPECT_EQ(native->GetVertexCount(), 0);

    // A null list raises, unlike the null array above. The first 23 characters are the class name
    // and the bar, so the message is left out of the comparison.
    EXPECT_EQ(Raised([&] { renderer->SetVertices(static_cast<VertexList*>(nullptr)); }).substr(0, 23),
              "NullReferenceException|");
}

// Follows one renderer through colour, material, texture and mask, with each managed call checked
// on the native side, until the native object is destroyed.
TEST_F(CanvasScriptingTest, RendererColourMaterialMaskAndDepth)
{
    Velmo::GameObject* loose = MakeUIObject("Loose");
    auto* renderer = Managed<VelmoEngine::CanvasRenderer>(AddRenderer(*loose));
    EXPECT_EQ(renderer->get_absoluteDepth(), -1) << "under no canvas";

    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeOverlay);
    Velmo::GameObject* go = MakeUIObject("Graphic", canvas->GetGameObjectPtr());
    UI::CanvasRenderer* native = AddRenderer(*go);
    auto* managed = Managed<VelmoEngine::CanvasRenderer>(native);
    // The depth is given out when the canvas builds its element list. Before this update the
    // renderer has no place in it; as the first element it then gets 0. The update also clears the
    // pending change bits, which the exact comparison below relies on.
    canvas->UpdateBatches();
    EXPECT_EQ(managed->get_absoluteDepth(), 0);

    managed->SetColor(VelmoEngine::Color{1, 1, 1, 1});
    EXPECT_EQ(native->GetDirtyBits(), UI::kDirtyColor) << "the same colour still marks it";
    managed->SetColor(VelmoEngine::Color{0.5f, 0, 0, 1});
    const VelmoEngine::Color c = managed->GetColor();
    EXPECT_EQ(c.r, 0.5f);

    VelmoEngine::Material* material = VelmoEngine::Canvas::GetDefaultCanvasMaterial();
    // Only the texture's instance ID is compared, so it is given no size or pixels.
    Texture2D* texture = Object::Produce<Texture2D>(kMemBaseObjectId);
    texture->Reset();
    auto* white = Managed<VelmoEngine::Texture2D>(texture);
    managed->SetMaterial(material, white);
    // The native renderer holds the material and texture as instance IDs, and the managed default
    // material must lead back to the native default one.
    EXPECT_EQ(native->GetMaterialID(), UI::GetDefaultCanvasMaterial()->GetInstanceID());
    EXPECT_NE(native->GetTextureID(), 0);
    // Null for either is stored as ID 0, so nothing of the earlier pair stays behind.
    managed->SetMaterial(nullptr, nullptr);
    EXPECT_EQ(native->GetMaterialID(), 0);
    EXPECT_EQ(native->GetTextureID(), 0);

    managed->set_isMask(true);
    EXPECT_TRUE(native->IsMask());
    // Clear puts the colour back to white: red goes from the 0.5 set above to 1.
    managed->Clear();
    EXPECT_EQ(native->GetColor().r, 1);

    DestroyObjectWithChecks(native);
    EXPECT_EQ(Raised([&] { managed->Clear(); }), "NullReferenceException|");
}

// Values are written and read back through the managed properties. Plain copies must come back bit
// for bit, which is why fractions such as 0.2f are compared exactly.
TEST_F(CanvasScriptingTest, RectTransformPropertiesCrossByReference)
{
    Velmo::GameObject* go = MakeUIObject("Panel");
    VelmoEngine::RectTransform* r = ManagedRect(*go);
    // With the pivot still in the middle, a size of 100 by 50 reaches from -50 to 50 across, so
    // the rect starts at -0.5 * 100 = -50.
    r->set_sizeDelta(Vector2{100, 50});
    const VelmoEngine::Rect rect = r->get_rect();
    EXPECT_EQ(rect.m_XMin, -50);
    EXPECT_EQ(rect.m_Height, 50);
    r->set_pivot(Vector2{0, 1});
    EXPECT_EQ(Rect(*go).GetPivot(), Vector2f(0, 1));
    r->set_anchorMin(Vector2{0.1f, 0.2f});
    r->set_anchorMax(Vector2{0.3f, 0.4f});
    r->set_anchoredPosition(Vector2{7, 8});
    EXPECT_EQ(r->get_anchorMin().y, 0.2f);
    EXPECT_EQ(r->get_anchorMax().x, 0.3f);
    EXPECT_EQ(r->get_anchoredPosition().x, 7);

    // Corners of the rect (-50, -25, 100, 50).
    r->set_pivot(Vector2{0.5f, 0.5f});
    // Two elements longer than needed, with a 9 in the fifth, so a write past the four corners
    // would be noticed.
    auto* corners = nabrix::ArrayOf<Vector3>::New(6);
    (*corners)[4] = Vector3{9, 9, 9};
    r->GetLocalCorners(corners);
    // The corners go clockwise from the bottom left: bottom left, top left, top right, bottom
    // right.
    const Vector3 expected[4] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*corners)[i].x, expected[i].x) << i;
        EXPECT_EQ((*corners)[i].y, expected[i].y) << i;
    }
    EXPECT_EQ((*corners)[4].x, 9) << "elements past the fourth are not touched";
    // The panel has no parent, so its local position is its world position and the left edge lies
    // at 1000 - 50 = 950.
    go->GetTransform()->SetLocalPosition(Vector3f(1000, 0, 0));
    r->GetWorldCorners(corners);
    EXPECT_EQ((*corners)[0].x, 950);

    // An array of three and a null one are refused with a logged message that names the method
    // called. Nothing is raised, and the short array is left unwritten instead of being filled
    // with the corners that fit.
    auto* short3 = nabrix::ArrayOf<Vector3>::New(3);
    {
        LogCapture log;
        r->GetLocalCorners(short3);
        r->GetWorldCorners(nullptr);
        EXPECT_TRUE(
            log.Contains("Calling GetLocalCorners with an array that is null or has less than 4 elements."));
        EXPECT_TRUE(
            log.Contains("Calling GetWorldCorners with an array that is null or has less than 4 elements."));
    }
    EXPECT_EQ((*short3)[0].x, 0);

    // Destroying the game object takes its rect transform along, so the wrapper raises from then
    // on, even when the array passed is a good one.
    DestroyObjectWithChecks(go);
    EXPECT_EQ(Raised([&] { r->get_rect(); }), "NullReferenceException|");
    EXPECT_EQ(Raised([&] { r->GetLocalCorners(corners); }), "NullReferenceException|");
}

// The parent measures 400 by 300, and the expected numbers for sizes relative to the anchors are
// worked out from that.
TEST_F(CanvasScriptingTest, EdgesAndSizesFromTheParent)
{
    Velmo::GameObject* father = MakeUIObject("Father");
    Rect(*father).SetSizeDelta(Vector2f(400, 300));
    Velmo::GameObject* go = MakeUIObject("Panel", father);
    VelmoEngine::RectTransform* r = ManagedRect(*go);

    // Both anchors go to the chosen edge, 0 for left and bottom, 1 for right and top. From the low
    // edge the position is inset + size * pivot: left gives 10 + 100 * 0.5 = 60. From the high
    // edge it is -(inset + size * (1 - pivot)): top with pivot 0 gives -(5 + 20) = -25. An edge
    // value outside the enum, here 9, acts like Left.
    struct EdgeCase
    {
        Edge edge;
        float inset, size;
        Vector2 pivot;
        int axis;
        float anchor, position;
    } cases[] = {
        {Edge::Left, 10, 100, {0.5f, 0.5f}, 0, 0, 60}, {Edge::Right, 10, 100, {0.5f, 0.5f}, 0, 1, -60},
        {Edge::Top, 5, 20, {0.5f, 0}, 1, 1, -25},      {Edge::Bottom, 5, 20, {0.5f, 0}, 1, 0, 5},
        {Edge(9), 10, 100, {0.5f, 0.5f}, 0, 0, 60},
    };
    for (const EdgeCase& c : cases)
    {
        // Every case starts from the same values, so results of the case before can't pass for
        // this one's, and the untouched axis has known numbers to keep.
        r->set_anchorMin(Vector2{0.5f, 0.5f});
        r->set_anchorMax(Vector2{0.5f, 0.5f});
        r->set_anchoredPosition(Vector2{3, 4});
        r->set_sizeDelta(Vector2{30, 40});
        r->set_pivot(c.pivot);
        r->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
        // The axis across from the edge must keep its anchor of 0.5 and its position, 3 for x or 4
        // for y.
        const int other = 1 - c.axis;
        EXPECT_EQ(r->get_anchorMin().get_Item(c.axis), c.anchor) << int(c.edge);
        EXPECT_EQ(r->get_anchorMax().get_Item(c.axis), c.anchor) << int(c.edge);
        EXPECT_EQ(r->get_sizeDelta().get_Item(c.axis), c.size) << int(c.edge);
        EXPECT_EQ(r->get_anchoredPosition().get_Item(c.axis), c.position) << int(c.edge);
        EXPECT_EQ(r->get_anchorMin().get_Item(other), 0.5f) << int(c.edge);
        EXPECT_EQ(r->get_anchoredPosition().get_Item(other), other == 0 ? 3 : 4) << int(c.edge);
    }

    // The size delta is the wanted size less what the anchors span. Across they span half of 400,
    // so 200 - 200 = 0; upwards they span all of 300, so 200 - 300 = -100.
    r->set_anchorMin(Vector2{0.25f, 0});
    r->set_anchorMax(Vector2{0.75f, 1});
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 200);
    EXPECT_EQ(r->get_sizeDelta().x, 0);
    r->SetSizeWithCurrentAnchors(Axis::Vertical, 200);
    EXPECT_EQ(r->get_sizeDelta().y, -100);
    // An axis other than 0 or 1 raises. The 27 characters compared take in the first two letters
    // of the message, so an empty one would fail.
    EXPECT_EQ(Raised([&] { r->SetSizeWithCurrentAnchors(Axis(2), 5); }).substr(0, 27),
              "IndexOutOfRangeException|In");

    // Under a plain transform the size is the size delta.
    Velmo::GameObject* plain = MakeGameObject("Plain");
    go->GetTransform()->SetParent(plain->GetTransform(), kLocalPositionStays);
    // A plain transform has no rectangle for the anchors to span, so nothing is subtracted
    // although they still stand at 0.25 and 0.75.
    r->SetSizeWithCurrentAnchors(Axis::Horizontal, 200);
    EXPECT_EQ(r->get_sizeDelta().x, 200);
}

TEST_F(CanvasScriptingTest, LayoutsFlipOnAnAxisAndSwapAxes)
{
    Velmo::GameObject* go = MakeUIObject("Panel");
    Velmo::GameObject* child = MakeUIObject("Child", go);
    VelmoEngine::RectTransform* r = ManagedRect(*go);
    VelmoEngine::RectTransform* c = ManagedRect(*child);
    r->set_anchorMin(Vector2{0.1f, 0.2f});
    r->set_anchorMax(Vector2{0.3f, 0.6f});
    r->set_pivot(Vector2{0.25f, 0.5f});
    r->set_anchoredPosition(Vector2{5, 6});
    c->set_pivot(Vector2{0, 0});

    // Keeping the positioning mirrors the pivot only, from 0.25 to 0.75; anchors and position
    // stay. The child is left alone because the call is not recursive.
    VelmoEngine::RectTransformUtility::FlipLayoutOnAxis(r, 0, true, false);
    EXPECT_EQ(r->get_pivot().x, 0.75f);
    EXPECT_EQ(r->get_anchorMin().x, 0.1f);
    EXPECT_EQ(r->get_anchoredPosition().x, 5);
    // Without keeping it, the anchors are mirrored and change places: the new minimum is 1 - 0.3 =
    // 0.7 and the new maximum 1 - 0.1 = 0.9, so the minimum stays the smaller. The position
    // changes sign and the pivot returns to 0.25.
    VelmoEngine::RectTransformUtility::FlipLayoutOnAxis(r, 0, false, true);
    EXPECT_EQ(r->get_pivot().x, 0.25f);
    EXPECT_FLOAT_EQ(r->get_anchorMin().x, 0.7f);
    EXPECT_FLOAT_EQ(r->get_anchorMax().x, 0.9f);
    EXPECT_EQ(r->get_anchoredPosition().x, -5);
    EXPECT_EQ(c->get_pivot().x, 1) << "children flip first, with their positioning";

    const Vector2 before[] = {r->get_pivot(), r->get_sizeDelta(), r->get_anchoredPosition(),
                              r->get_anchorMin(), r->get_anchorMax()};
    // Swaps x and y of each value, so the minimum anchor's x becomes its former y.
    VelmoEngine::RectTransformUtility::FlipLayoutAxes(r, false, true);
    EXPECT_EQ(r->get_anchorMin().x, before[3].y);
    // A second swap must restore all five values exactly. Swapping does no arithmetic, so they are
    // compared with == and no tolerance.
    VelmoEngine::RectTransformUtility::FlipLayoutAxes(r, false, true);
    const Vector2 after[] = {r->get_pivot(), r->get_sizeDelta(), r->get_anchoredPosition(),
                             r->get_anchorMin(), r->get_anchorMax()};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(before[i].x == after[i].x && before[i].y == after[i].y) << i;

    // A bad axis raises on the first rect transform that reaches its own
    // flip (the child, depth first), before anything is written.
    const Vector2 childPivot = c->get_pivot();
    EXPECT_EQ(
        Raised([&] { VelmoEngine::RectTransformUtility::FlipLayoutOnAxis(r, 2, false, true); }).substr(0, 25),
        "IndexOutOfRangeException|");
    EXPECT_EQ(c->get_pivot().x, childPivot.x);
    // A null rect transform is accepted and nothing is raised; the test passes if the call
    // returns.
    VelmoEngine::RectTransformUtility::FlipLayoutOnAxis(nullptr, 0, false, true);
}

// All calls here pass no camera. A screen point then becomes a ray that starts at the point's x
// and y with z = -100 and runs along +z.
TEST_F(CanvasScriptingTest, ScreenPointsMeetTheRectanglesPlane)
{
    const VelmoEngine::Ray ray =
        VelmoEngine::RectTransformUtility::ScreenPointToRay(nullptr, Vector2{100, 50});
    EXPECT_EQ(ray.m_Origin.x, 100);
    EXPECT_EQ(ray.m_Origin.y, 50);
    EXPECT_EQ(ray.m_Origin.z, -100);
    EXPECT_EQ(ray.m_Direction.z, 1);

    Velmo::GameObject* go = MakeUIObject("Panel");
    VelmoEngine::RectTransform* r = ManagedRect(*go);
    // The panel's plane lies at z = 5, so the ray from (30, 40) meets it at (30, 40, 5). Seen from
    // the panel at (10, 20) that is (20, 20).
    go->GetTransform()->SetLocalPosition(Vector3f(10, 20, 5));
    Vector3 world{};
    ASSERT_TRUE(VelmoEngine::RectTransformUtility::ScreenPointToWorldPointInRectangle(r, Vector2{30, 40},
                                                                                      nullptr, world));
    EXPECT_FLOAT_EQ(world.z, 5);
    Vector2 local{};
    ASSERT_TRUE(VelmoEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, Vector2{30, 40},
                                                                                      nullptr, local));
    EXPECT_FLOAT_EQ(local.x, 20);
    EXPECT_FLOAT_EQ(local.y, 20);

    // Two ways to miss: a plane at z = -100 holds the ray's origin, and a distance of zero is not
    // a hit; a plane at z = -150 lies behind the origin.
    struct MissCase
    {
        Vector3f position;
        Vector3f euler;
    } misses[] = {{{0, 0, -100}, {0, 0, 0}}, {{0, 0, -150}, {0, 0, 0}}};
    for (const MissCase& m : misses)
    {
        go->GetTransform()->SetLocalPosition(m.position);
        go->GetTransform()->SetLocalEulerAngles(m.euler);
        // Set to ones first, so the zeros read afterwards must have been written by the failing
        // call.
        world = Vector3{1, 1, 1};
        local = Vector2{1, 1};
        EXPECT_FALSE(VelmoEngine::RectTransformUtility::ScreenPointToWorldPointInRectangle(r, Vector2{30, 40},
                                                                                           nullptr, world));
        EXPECT_EQ(world.x, 0);
        EXPECT_FALSE(VelmoEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, Vector2{30, 40},
                                                                                           nullptr, local));
        EXPECT_EQ(local.x, 0);
    }
    // With no rectangle given, the point counts as contained.
    EXPECT_TRUE(
        VelmoEngine::RectTransformUtility::RectangleContainsScreenPoint(nullptr, Vector2{1, 2}, nullptr));
    // With no transform and no canvas there is no pixel grid to fit to, so 1.3 comes back
    // unrounded.
    EXPECT_EQ(VelmoEngine::RectTransformUtility::PixelAdjustPoint(Vector2{1.3f, 2}, nullptr, nullptr).x,
              1.3f);
}

TEST_F(CanvasScriptingTest, DrivenPropertiesEventRunsWhenRectTransformsWakeOrLeave)
{
    auto* listener = nabrix::New<UITests::WillRenderListener>();
    using Handler = VelmoEngine::RectTransform::ReapplyDrivenProperties;
    // The 1 is the parameter count: Reapply takes the rect transform, while the will-render
    // handlers are looked up with 0.
    auto* handler = static_cast<Handler*>(
        nabrix::DelegateCreate(Handler::StaticClass(), listener,
                               nabrix::FindMethod(UITests::WillRenderListener::StaticClass(), "Reapply", 1)));
    // The panel is made before the handler is added, so waking at its creation leaves no letter in
    // the log.
    Velmo::GameObject* go = MakeUIObject("Panel");
    VelmoEngine::RectTransform::add_reapplyDrivenProperties(handler);
    // Waking as if loaded from disk raises the event once, and switching the object off raises it
    // a second time.
    Rect(*go).AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(Utf8(listener->log), "R");
    go->SetActive(false);
    EXPECT_EQ(Utf8(listener->log), "RR");
    // After removal, neither switching the object on nor waking it again may add a letter. The
    // event is shared by the whole class, so the handler must not stay on it after this test.
    VelmoEngine::RectTransform::remove_reapplyDrivenProperties(handler);
    go->SetActive(true);
    Rect(*go).AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(Utf8(listener->log), "RR");
}
} // namespace
