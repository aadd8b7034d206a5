// The character controller through the whole player: a walker's script
// moves its controller down onto a floor and then into a wall in the
// player's frames; each shape the move touches reaches the script's
// OnControllerColliderHit as a ControllerColliderHit, in the kit's order, and
// a handler that disables the controller ends the move's hits there and
// leaves its last flags as they were.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace CharacterControllerPlayerTests
{

namespace ControllerLoop
{
std::vector<std::string> g_Events;
Velmo::GameObject* g_Walker = nullptr;
bool g_DisableOnWall = false;

std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", std::round(v * 100) / 100 + 0.0f); // no "-0.00"
    return text;
}

struct Walker : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Walker);
    void Update();
    void OnControllerColliderHit(VelmoEngine::ControllerColliderHit* hit);
};

void Walker::Update()
{
    CharacterController* controller = g_Walker->QueryComponent<CharacterController>();
    const int frame = VelmoEngine::Time::get_frameCount();
    if (frame == 2)
        g_Events.push_back("fall flags " + std::to_string(controller->Move(Vector3f(0, -3, 0))));
    if (frame == 3)
    {
        const unsigned flags = controller->Move(Vector3f(3, -0.1f, 0));
        g_Events.push_back("walk flags " + std::to_string(flags) + ", kept flags " +
                           std::to_string(controller->GetCollisionFlags()));
    }
}

void Walker::OnControllerColliderHit(VelmoEngine::ControllerColliderHit* hit)
{
    const std::string name = ScriptingStringToUtf8(hit->get_collider()->get_gameObject()->get_name());
    g_Events.push_back(
        "hit " + name + " normal " + Num(hit->get_normal().x) + " " + Num(hit->get_normal().y) + " dir " +
        Num(hit->get_moveDirection().x) + " " + Num(hit->get_moveDirection().y) +
        (VelmoEngine::Object::op_Implicit(hit->get_controller()) ? " from its controller" : ""));
    if (g_DisableOnWall && name == "wall")
    {
        g_Walker->QueryComponent<CharacterController>()->SetEnabled(false);
        g_Events.push_back("disabled");
    }
}
} // namespace ControllerLoop

NABRIX_DEFINE_CLASS(ControllerLoop::Walker, VelmoEngine::ScriptBehaviour, "ControllerLoopGame", "", "Walker")
{
    b.Method<&ControllerLoop::Walker::Update>("Update");
    b.Method<&ControllerLoop::Walker::OnControllerColliderHit>("OnControllerColliderHit");
}

namespace
{
using namespace ControllerLoop;

void MakeBox(const char* name, const Vector3f& position, const Vector3f& size)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    std::string error;
    static_cast<BoxCollider*>(AddComponent(*go, BoxCollider::kClassID, nullptr, &error))->SetSize(size);
}

void LoadLevel()
{
    MakeBox("floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    MakeBox("wall", Vector3f(2, 1, 0), Vector3f(1, 2, 20));
    g_Walker = CreateGameObject("walker", "Transform", nullptr);
    g_Walker->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    std::string error;
    auto* controller = static_cast<CharacterController*>(
        AddComponent(*g_Walker, CharacterController::kClassID, nullptr, &error));
    controller->Reset();
    controller->Create(nullptr);
    AddComponent(*g_Walker, kClassIDScriptBehaviour, Walker::StaticClass(), &error);
}

double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

class CharacterControllerPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
        g_Events.clear();
        g_DisableOnWall = false;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(CharacterControllerPlayerTest, EachTouchedShapeReachesTheScriptInTheKitsOrder)
{
    Host().SetFrameLimit(5);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> expected = {
        "hit floor normal 0.00 1.00 dir 0.00 -1.00 from its controller",
        "fall flags 4",
        "hit wall normal -1.00 0.00 dir 1.00 0.00 from its controller",
        "hit floor normal 0.00 1.00 dir 0.00 -1.00 from its controller",
        "walk flags 5, kept flags 5",
    };
    EXPECT_EQ(g_Events, expected) << log.Text();
}

TEST_F(CharacterControllerPlayerTest, AHandlerThatDisablesTheControllerEndsTheMovesHits)
{
    g_DisableOnWall = true;
    Host().SetFrameLimit(5);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> expected = {
        "hit floor normal 0.00 1.00 dir 0.00 -1.00 from its controller",
        "fall flags 4",
        "hit wall normal -1.00 0.00 dir 1.00 0.00 from its controller",
        "disabled",
        "walk flags 5, kept flags 4",
    };
    EXPECT_EQ(g_Events, expected) << log.Text();
}
} // namespace
} // namespace CharacterControllerPlayerTests
