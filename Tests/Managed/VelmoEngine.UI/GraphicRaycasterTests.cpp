// The graphic raycaster on real canvases and images: which graphics a
// pointer hits and in what order, what hides a graphic from it (not drawn
// yet, a canvas group that lets rays through, facing away, a collider in
// front), and the event camera and priorities for each kind of canvas.
#include <string>
#include <vector>

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/PhysicsRaycasters.h"
#include "Managed/VelmoEngine.UI/GraphicRaycaster.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

namespace GraphicRaycasterTests
{

using namespace VelmoEngine::EventSystems;
using VelmoEngine::UI::GraphicRaycaster;
using Blocking = GraphicRaycaster::BlockingObjects;

namespace
{
std::vector<RaycasterPhysicsHit> g_Hits3D;
std::vector<RaycasterPhysicsHit> g_Hits2D;

void StandIn3D(const VelmoEngine::Ray&, float, int32_t, std::vector<RaycasterPhysicsHit>& hits)
{
    hits = g_Hits3D;
}

void StandIn2D(VelmoEngine::Vector2, VelmoEngine::Vector2, float, int32_t,
               std::vector<RaycasterPhysicsHit>& hits)
{
    hits = g_Hits2D;
}

class GraphicRaycasterTest : public GraphicTestFixture
{
protected:
    void SetUp() override
    {
        GraphicTestFixture::SetUp();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 320, 240));
        m_Raycaster = AddScript<GraphicRaycaster>(*m_CanvasObject);
        m_Results = nabrix::New<BaseRaycaster::ResultList>();
        m_Pointer = nabrix::New<PointerEventData>(nullptr);
        m_Handles.push_back(nabrix::GCHandleNew(m_Results, false));
        m_Handles.push_back(nabrix::GCHandleNew(m_Pointer, false));
        g_Hits3D.clear();
        g_Hits2D.clear();
    }
    void TearDown() override
    {
        SetRaycasterPhysics(RaycasterPhysics{});
        GraphicTestFixture::TearDown();
    }

    // What the frame does before anything is hit: rebuild the graphics, fit
    // the canvas to the screen and let it assign its drawing depths.
    void Draw()
    {
        WillRenderCanvases();
        GetCanvasManager()->UpdateRootCanvasRects();
        m_Canvas->UpdateBatches();
    }

    // The names of the objects hit at (x, y), in the order appended.
    std::string HitsAt(float x, float y)
    {
        m_Results->Clear();
        m_Pointer->position = VelmoEngine::Vector2{x, y};
        m_Raycaster->Raycast(m_Pointer, m_Results);
        std::string names;
        for (int32_t i = 0; i < m_Results->get_Count(); ++i)
        {
            RaycastResult r = m_Results->get_Item(i);
            names += (i ? " " : "") + ScriptingStringToUtf8(r.m_GameObject->get_name());
        }
        return names;
    }

    ::Camera* MakeCamera(Velmo::GameObject** object = nullptr)
    {
        Velmo::GameObject* go = MakeGameObject("Camera");
        auto* camera = static_cast<::Camera*>(AddComponent(*go, ::Camera::kClassID, nullptr, nullptr));
        if (object != nullptr)
            *object = go;
        return camera;
    }

    // A world canvas seen by a camera at the origin looking along +z, with
    // 2 x 2 images centred on the camera's axis at the distances given.
    void MakeWorldScene(const std::vector<std::pair<const char*, float>>& images)
    {
        m_Canvas->SetEnabled(false);
        m_Canvas->SetRenderMode(UI::kRenderModeWorldSpace);
        m_Canvas->SetCamera(MakeCamera());
        m_Canvas->SetEnabled(true);
        for (const auto& [name, distance] : images)
        {
            Velmo::GameObject* go = MakeElement(name, 0, 0, 2, 2);
            AddScript<VelmoEngine::UI::Image>(*go);
            UI::RectTransform* rect = UI::ToRectTransform(go->GetTransform());
            rect->SetPivot(Vector2f(0.5f, 0.5f));
            rect->SetPosition(Vector3f(0, 0, distance));
        }
        Draw();
    }

    GraphicRaycaster* m_Raycaster = nullptr;
    BaseRaycaster::ResultList* m_Results = nullptr;
    PointerEventData* m_Pointer = nullptr;
};

TEST_F(GraphicRaycasterTest, OverlayHitsComeFrontMostFirstAndOnlyInsideTheScreen)
{
    // "Button" at the lower left, "Front" drawn over its right part, "Alone" apart.
    MakeImage("Button", 0, 0, 100, 50);
    MakeImage("Front", 60, 0, 100, 50);
    MakeImage("Alone", 200, 100, 50, 50);
    Draw();
    struct Case
    {
        float x, y;
        const char* hits;
    } cases[] = {
        {10, 10, "Button"}, {80, 10, "Front Button"},
        {150, 10, "Front"}, {220, 120, "Alone"},
        {-1, 10, ""},       {10, -1, ""},
        {321, 10, ""},      {180, 80, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitsAt(c.x, c.y), c.hits) << c.x << ", " << c.y;

    HitsAt(80, 10);
    ASSERT_EQ(m_Results->get_Count(), 2);
    RaycastResult front = m_Results->get_Item(0), back = m_Results->get_Item(1);
    EXPECT_GT(front.depth, back.depth);
    EXPECT_EQ(front.distance, 0.0f);
    EXPECT_EQ(front.module.Get(), m_Raycaster);
    EXPECT_EQ(front.index, 0.0f);
    EXPECT_EQ(back.index, 1.0f);
}

TEST_F(GraphicRaycasterTest, GraphicsTheCanvasHasNotDrawnOrThatLetRaysThroughAreNotHit)
{
    MakeImage("Drawn", 0, 0, 100, 50);
    Draw();
    MakeImage("New", 0, 0, 100, 50);
    WillRenderCanvases(); // rebuilt, but the canvas has not drawn it: depth -1
    EXPECT_EQ(HitsAt(10, 10), "Drawn");
    m_Canvas->UpdateBatches();
    EXPECT_EQ(HitsAt(10, 10), "New Drawn");

    // A canvas group that does not block raycasts hides the graphics under it.
    Velmo::GameObject* group = MakeElement("Group", 0, 100, 100, 50);
    auto* canvasGroup =
        static_cast<UI::CanvasGroup*>(AddComponent(*group, UI::CanvasGroup::kClassID, nullptr, nullptr));
    MakeImage("Inside", 0, 0, 100, 50, group);
    Draw();
    EXPECT_EQ(HitsAt(10, 110), "Inside");
    canvasGroup->SetBlocksRaycasts(false);
    EXPECT_EQ(HitsAt(10, 110), "");
}

TEST_F(GraphicRaycasterTest, ReversedGraphicsAreSkippedOnlyWhileIgnored)
{
    // Turned about its centre, which sits at the screen's lower left corner.
    VelmoEngine::UI::Image* image = MakeImage("Turned", 0, 0, 100, 50);
    UI::ToRectTransform(
        static_cast<Velmo::GameObject*>(image->get_gameObject()->m_VelmoRuntimeReferenceData.cachedPtr)
            ->GetTransform())
        ->SetPivot(Vector2f(0.5f, 0.5f));
    Draw();
    struct Case
    {
        float yRotation;
        bool ignoreReversed;
        const char* hits;
    } cases[] = {
        {0, true, "Turned"}, {180, true, ""}, {180, false, "Turned"}, {95, true, ""}, {85, true, "Turned"},
    };
    for (const Case& c : cases)
    {
        image->get_transform()->set_eulerAngles(VelmoEngine::Vector3{0, c.yRotation, 0});
        m_Raycaster->set_ignoreReversedGraphics(c.ignoreReversed);
        // Turned near edge-on the rectangle still covers the point next to its centre.
        EXPECT_EQ(HitsAt(1, 10), c.hits) << c.yRotation << " ignore " << c.ignoreReversed;
    }
}

TEST_F(GraphicRaycasterTest, CollidersInFrontOfAWorldCanvasBlockItsGraphics)
{
    MakeWorldScene({{"Near", 1.5f}, {"Far", 5.0f}});
    RaycasterPhysics physics;
    physics.raycastAll3D = &StandIn3D;
    physics.raycastAll2D = &StandIn2D;
    SetRaycasterPhysics(physics);
    RaycasterPhysicsHit wall{};
    wall.distance = 2.0f;
    wall.fraction = 0.5f; // of the camera's 0.3 .. 1000 clip range: about 500
    RaycasterPhysicsHit farWall = wall;
    farWall.distance = 8.0f;
    g_Hits3D = {farWall, wall};
    g_Hits2D = {wall};
    struct Case
    {
        Blocking blocking;
        const char* hits;
    } cases[] = {
        {Blocking::None, "Near Far"},
        {Blocking::ThreeD, "Near"},
        // The 2D hit's distance is the length times its fraction: nothing blocks.
        {Blocking::TwoD, "Near Far"},
        // With both, the 2D distance replaces the nearer 3D one.
        {Blocking::All, "Near Far"},
    };
    for (const Case& c : cases)
    {
        m_Raycaster->set_blockingObjects(c.blocking);
        std::string hits = HitsAt(160, 120);
        // Equal depths: compare as a set of names.
        if (hits == "Far Near")
            hits = "Near Far";
        EXPECT_EQ(hits, c.hits) << (int)c.blocking;
    }
    // Distances run along the camera ray, which starts on the near plane.
    m_Raycaster->set_blockingObjects(Blocking::None);
    const float near = m_Raycaster->get_eventCamera()->get_nearClipPlane();
    HitsAt(160, 120);
    for (int32_t i = 0; i < m_Results->get_Count(); ++i)
    {
        RaycastResult r = m_Results->get_Item(i);
        const float expected =
            ScriptingStringToUtf8(r.m_GameObject->get_name()) == "Near" ? 1.5f - near : 5.0f - near;
        EXPECT_NEAR(r.distance, expected, 1e-4f);
    }
    // Off the camera's viewport nothing is hit.
    EXPECT_EQ(HitsAt(400, 120), "");
}

TEST_F(GraphicRaycasterTest, GraphicsBehindTheCameraAreNotHit)
{
    MakeWorldScene({{"Behind", -3.0f}, {"Ahead", 3.0f}});
    EXPECT_EQ(HitsAt(160, 120), "Ahead");
}

TEST_F(GraphicRaycasterTest, EventCameraAndPrioritiesFollowTheRenderMode)
{
    m_Canvas->SetSortingOrder(7);
    const int32_t renderOrder = m_Raycaster->get_canvas()->get_renderOrder();
    EXPECT_EQ(m_Raycaster->get_eventCamera(), nullptr);
    EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), 7);
    EXPECT_EQ(m_Raycaster->get_renderOrderPriority(), renderOrder);

    // A camera canvas without a camera draws as an overlay: no event camera,
    // even with a main camera, and the overlay's priorities.
    Velmo::GameObject* mainObject = nullptr;
    MakeCamera(&mainObject);
    mainObject->SetTag(kMainCameraTag);
    m_Canvas->SetEnabled(false);
    m_Canvas->SetRenderMode(UI::kRenderModeCamera);
    m_Canvas->SetEnabled(true);
    EXPECT_EQ(m_Raycaster->get_eventCamera(), nullptr);
    EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), 7);

    // With its camera it sees through it and leaves the priorities at the minimum.
    ::Camera* own = MakeCamera();
    m_Canvas->SetCamera(own);
    EXPECT_EQ(m_Raycaster->get_eventCamera(), Wrapper<VelmoEngine::Camera>(own));
    EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), INT32_MIN);
    EXPECT_EQ(m_Raycaster->get_renderOrderPriority(), INT32_MIN);

    // A world canvas without a camera sees through the main one; with one, through it.
    m_Canvas->SetCamera(nullptr);
    m_Canvas->SetEnabled(false);
    m_Canvas->SetRenderMode(UI::kRenderModeWorldSpace);
    m_Canvas->SetEnabled(true);
    VelmoEngine::Camera* main = VelmoEngine::Camera::get_main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(m_Raycaster->get_eventCamera(), main);
    m_Canvas->SetCamera(own);
    EXPECT_EQ(m_Raycaster->get_eventCamera(), Wrapper<VelmoEngine::Camera>(own));
    EXPECT_EQ(m_Raycaster->get_sortOrderPriority(), INT32_MIN);
    EXPECT_EQ(m_Raycaster->get_renderOrderPriority(), INT32_MIN);
}
} // namespace
} // namespace GraphicRaycasterTests
