// Mouse messages end to end: the player started headless as its main starts
// it, with "-replay" naming a file of recorded touches, which the mouse
// follows. The first level holds a camera and two scripted objects; the 3D
// kind of hit is answered by a test hit test registered as a physics module
// registers its own, which sees the camera's ray through the pointer. The
// scripts' OnMouse* messages arrive in the player's frames, in order.
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace MouseEventsGame
{
std::vector<std::string> g_Messages;

struct MouseLogger : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MouseLogger);
    void Log(const char* message)
    {
        g_Messages.push_back(std::to_string(VelmoEngine::Time::get_frameCount()) + ":" +
                             ScriptingStringToUtf8(get_gameObject()->get_name()) + "." + message);
    }
    void OnMouseEnter() { Log("Enter"); }
    void OnMouseOver() { Log("Over"); }
    void OnMouseExit() { Log("Exit"); }
    void OnMouseDown() { Log("Down"); }
    void OnMouseDrag() { Log("Drag"); }
    void OnMouseUp() { Log("Up"); }
    void OnMouseUpAsButton() { Log("UpAsButton"); }
};
} // namespace MouseEventsGame

using MouseEventsGame::MouseLogger;

NABRIX_DEFINE_CLASS(MouseLogger, VelmoEngine::ScriptBehaviour, "MouseEventsGame", "", "MouseLogger")
{
    b.Method<&MouseLogger::OnMouseEnter>("OnMouseEnter");
    b.Method<&MouseLogger::OnMouseOver>("OnMouseOver");
    b.Method<&MouseLogger::OnMouseExit>("OnMouseExit");
    b.Method<&MouseLogger::OnMouseDown>("OnMouseDown");
    b.Method<&MouseLogger::OnMouseDrag>("OnMouseDrag");
    b.Method<&MouseLogger::OnMouseUp>("OnMouseUp");
    b.Method<&MouseLogger::OnMouseUpAsButton>("OnMouseUpAsButton");
}

namespace
{
using VelmoEngine::IMouseHitTest;
using VelmoEngine::MouseHitQuery;
using VelmoEngine::SendMouseEvents;

std::string g_Error;
::Camera* g_Camera = nullptr;
Velmo::GameObject* g_Left = nullptr;
Velmo::GameObject* g_Right = nullptr;

// Stands in for a physics module: along the camera's ray, "Left" covers
// world x in [-2, 0) and "Right" [0, 2); the 2D kind is asked and finds
// nothing. Keeps what it was asked.
struct StripHitTest : IMouseHitTest
{
    bool answers = true;
    std::vector<MouseHitQuery> queries;
    bool HitTest(const MouseHitQuery& query, VelmoEngine::GameObject*& hit) override
    {
        queries.push_back(query);
        const float x = query.ray.m_Origin.x;
        Velmo::GameObject* found = x >= -2 && x < 0 ? g_Left : x >= 0 && x < 2 ? g_Right : nullptr;
        if (!answers || found == nullptr)
            return false;
        hit = reinterpret_cast<VelmoEngine::GameObject*>(GetOrCreateScriptingWrapper(found));
        return true;
    }
};
StripHitTest g_Hits3D, g_Hits2D;
// The hit tests the modules registered, put back after each test.
VelmoEngine::IMouseHitTest* g_Registered3D = nullptr;
VelmoEngine::IMouseHitTest* g_Registered2D = nullptr;

Velmo::GameObject* MakeTarget(const char* name)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, MouseLogger::StaticClass(), &error);
    g_Error += error;
    return go;
}

void LoadSceneWithTargets()
{
    Velmo::GameObject* eye = CreateGameObject("Eye", "Transform", nullptr);
    eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    std::string error;
    g_Camera = static_cast<::Camera*>(AddComponent(*eye, ::Camera::kClassID, nullptr, &error));
    g_Error += error;
    if (g_Camera == nullptr)
        return;
    g_Camera->SetOrthographic(true);
    g_Camera->SetOrthographicSize(5);
    g_Camera->SetCullingMask(0x0F);
    g_Camera->SetEventMask(0x0D);
    g_Left = MakeTarget("Left");
    g_Right = MakeTarget("Right");
}

class MouseEventsFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithTargets;
        g_Error.clear();
        MouseEventsGame::g_Messages.clear();
        g_Hits3D = StripHitTest();
        g_Hits2D = StripHitTest();
        g_Hits2D.answers = false;
        SendMouseEvents::ResetState();
        g_Registered3D = SendMouseEvents::GetMouseHitTest(SendMouseEvents::m_HitIndexPhysics3D);
        g_Registered2D = SendMouseEvents::GetMouseHitTest(SendMouseEvents::m_HitIndexPhysics2D);
        SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexPhysics3D, &g_Hits3D);
        SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexPhysics2D, &g_Hits2D);
    }
    void TearDown() override
    {
        SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexPhysics3D, g_Registered3D);
        SendMouseEvents::SetMouseHitTest(SendMouseEvents::m_HitIndexPhysics2D, g_Registered2D);
        SendMouseEvents::ResetState();
        g_Hits3D.queries.clear();
        g_Hits2D.queries.clear();
        WholePlayerTest::TearDown();
    }
};

TEST_F(MouseEventsFrameLoopTest, TouchesReachTheScriptsUnderThePointerThroughTheCamera)
{
    // The screen is 375 x 667 points on 750 x 1334 pixels; the camera shows
    // 5 units above and below its centre, so 133.4 pixels make a unit.
    // x = 150 points lies over Left, 230 over Right, 20 over nothing.
    UseReplay("# pressed on Left, dragged onto Right, released there\n"
              "2 down 0 150 333\n"
              "3 move 0 230 333\n"
              "4 up 0 230 333\n"
              "# a tap on Left\n"
              "6 down 0 150 333\n"
              "6 up 0 150 333\n"
              "# a tap beside both\n"
              "9 down 0 20 333\n"
              "9 up 0 20 333\n");
    Host().SetFrameLimit(10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");

    std::string all;
    for (const std::string& m : MouseEventsGame::g_Messages)
        if (std::stoi(m) <= 10)
            all += m + "\n";
    EXPECT_EQ(all, "2:Left.Down\n2:Left.Enter\n2:Left.Over\n"
                   "3:Left.Drag\n3:Left.Exit\n3:Right.Enter\n3:Right.Over\n"
                   "4:Left.Up\n4:Right.Over\n"
                   "5:Right.Over\n"
                   "6:Left.Down\n6:Right.Exit\n6:Left.Enter\n6:Left.Over\n"
                   "7:Left.UpAsButton\n7:Left.Up\n7:Left.Over\n"
                   "8:Left.Over\n"
                   "9:Left.Exit\n")
        << log.Text();

    // Each frame asked both physics kinds along the camera's forward ray,
    // through the culling and event masks without layer 2, the 3D kind one
    // unit further.
    ASSERT_FALSE(g_Hits3D.queries.empty());
    ASSERT_EQ(g_Hits2D.queries.size(), g_Hits3D.queries.size());
    const MouseHitQuery& q3 = g_Hits3D.queries.back();
    const MouseHitQuery& q2 = g_Hits2D.queries.back();
    EXPECT_EQ(q3.layerMask, 0x09);
    EXPECT_EQ(q2.layerMask, 0x09);
    EXPECT_EQ(q3.ray.m_Direction.z, 1.0f);
    EXPECT_FLOAT_EQ(q2.length, 1000.0f - 0.3f);
    EXPECT_FLOAT_EQ(q3.length, q2.length + 1.0f);
    EXPECT_NEAR(q3.ray.m_Origin.z, -10.0f + 0.3f, 1e-4f);
}

TEST_F(MouseEventsFrameLoopTest, ACameraWithoutAnEventMaskAsksNoPhysicsHitTest)
{
    GetPlayerServices().loadFirstLevel = []
    {
        LoadSceneWithTargets();
        if (g_Camera != nullptr)
            g_Camera->SetEventMask(0);
    };
    UseReplay("2 down 0 150 333\n"
              "2 up 0 150 333\n");
    Host().SetFrameLimit(4);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_TRUE(g_Hits3D.queries.empty());
    EXPECT_TRUE(MouseEventsGame::g_Messages.empty());
}
} // namespace
