// The scripts' 3D physics API through the whole player: a script casts rays
// with Physics.Raycast, RaycastAll and Collider.Raycast, drives a body with
// velocity and AddForce, resizes a box collider and hands a terrain collider
// its terrain data, in the player's own
// frames; a read of a destroyed collider raises NullReferenceException,
// which is logged while the player runs on.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Terrain.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace PhysicsScriptFrameLoopTests
{

namespace PhysicsScriptLoop
{
using VelmoEngine::Vector3;
std::vector<std::string> g_Events;
Velmo::GameObject* g_Target = nullptr;
Velmo::GameObject* g_Blocker = nullptr;
Velmo::GameObject* g_Kinematic = nullptr;
Velmo::GameObject* g_Doomed = nullptr;
Velmo::GameObject* g_Mover = nullptr;
Velmo::GameObject* g_Ground = nullptr;
TerrainData* g_GroundData = nullptr;

std::string NameOf(VelmoEngine::Component* component)
{
    if (!VelmoEngine::Object::op_Implicit(component))
        return "null";
    return ScriptingStringToUtf8(component->get_gameObject()->get_name());
}

template <class T> T* Wrapper(Velmo::GameObject* go, int classID)
{
    return reinterpret_cast<T*>(GetOrCreateScriptingWrapper(go->QueryComponentByClassID(classID)));
}

std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", v);
    return text;
}

struct Prober : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Prober);
    void Update();
};

void Prober::Update()
{
    using VelmoEngine::Physics;
    using VelmoEngine::RaycastHit;
    const float inf = std::numeric_limits<float>::infinity();
    if (VelmoEngine::Time::get_frameCount() != 3)
        return;
    VelmoEngine::Ray ray{};
    ray.Ctor(Vector3{0, 0, 0}, Vector3{0, 0, 1});
    auto* target = Wrapper<VelmoEngine::BoxCollider>(g_Target, BoxCollider::kClassID);
    RaycastHit hit{};
    g_Events.push_back(std::string("default mask passes the layer-2 blocker: ") +
                       (Physics::Raycast(ray, hit, inf, Physics::kDefaultRaycastLayers)
                            ? NameOf(hit.get_collider())
                            : "miss"));
    g_Events.push_back(std::string("all layers: ") +
                       (Physics::Raycast(Vector3{0, 0, 0}, Vector3{0, 0, 2}, hit, inf, -1)
                            ? NameOf(hit.get_collider()) + " at " + Num(hit.get_distance())
                            : "miss"));
    g_Events.push_back(std::string("Raycast(ray): ") + (Physics::Raycast(ray) ? "true" : "false"));
    hit.m_Collider = target;
    const bool zero = Physics::Raycast(Vector3{0, 0, 0}, Vector3{0, 0, 0}, hit, inf, -1);
    g_Events.push_back(std::string("zero direction: ") + (zero ? "true" : "false") + ", collider " +
                       (hit.m_Collider == nullptr ? "null" : "kept"));
    auto* tiny = Physics::RaycastAll(Vector3{0, 0, 0}, Vector3{0, 0, 0.000001f}, inf, -1);
    g_Events.push_back("tiny direction: " +
                       (tiny == nullptr ? std::string("null") : std::to_string(tiny->Length())));
    auto* all = Physics::RaycastAll(ray, inf, -1);
    g_Events.push_back("all hits: " + std::to_string(all->Length()));
    g_Events.push_back(std::string("Collider.Raycast through the blocker: ") +
                       (target->Raycast(ray, hit, inf) ? NameOf(hit.get_collider()) : "miss"));
    target->set_size(Vector3{1, 1, 3});
    g_Events.push_back("size " + Num(target->get_size().z) + ", hit at " +
                       (target->Raycast(ray, hit, inf) ? Num(hit.get_distance()) : "miss"));

    auto* body = Wrapper<VelmoEngine::Rigidbody>(g_Kinematic, Rigidbody::kClassID);
    RaycastHit onBody{};
    Physics::Raycast(Vector3{0, 5, 0}, Vector3{0, 0, 1}, onBody, inf, -1);
    g_Events.push_back("a body's hit: collider " + NameOf(onBody.get_collider()) + ", body " +
                       NameOf(onBody.get_rigidbody()));
    body->AddForce(Vector3{100, 0, 0});
    body->AddForce(Vector3{0, 100, 0}, VelmoEngine::ForceMode::VelocityChange);
    g_Events.push_back("kinematic after AddForce: " + Num(body->get_velocity().x) + " " +
                       Num(body->get_velocity().y));
    auto* mover = Wrapper<VelmoEngine::Rigidbody>(g_Mover, Rigidbody::kClassID);
    mover->set_velocity(Vector3{1, 2, 3});
    const Vector3 velocity = mover->get_velocity();
    g_Events.push_back("velocity " + Num(velocity.x) + " " + Num(velocity.y) + " " + Num(velocity.z));
    Vector3 push{1, 0, 0};
    VelmoEngine::Rigidbody::INTERNAL_CALL_AddForce(mover, push, (VelmoEngine::ForceMode)7);

    auto* ground = Wrapper<VelmoEngine::TerrainCollider>(g_Ground, TerrainCollider::kClassID);
    auto groundHit = [&]
    {
        RaycastHit down{};
        return Physics::Raycast(Vector3{50, 50, 10}, Vector3{0, -1, 0}, down, inf, -1)
                   ? NameOf(down.get_collider()) + " at " + Num(50 - down.get_point().y)
                   : std::string("miss");
    };
    g_Events.push_back("terrain without data: " + groundHit());
    ground->set_terrainData(
        reinterpret_cast<VelmoEngine::TerrainData*>(GetOrCreateScriptingWrapper(g_GroundData)));
    g_Events.push_back("terrain with data: " + groundHit());
    ground->set_terrainData(nullptr);
    g_Events.push_back("terrain data set to null: " + groundHit());

    auto* doomed = Wrapper<VelmoEngine::BoxCollider>(g_Doomed, BoxCollider::kClassID);
    RaycastHit doomedHit{};
    Physics::Raycast(Vector3{0, -5, 0}, Vector3{0, 0, 1}, doomedHit, inf, -1);
    g_Events.push_back("the doomed collider's body: " + NameOf(doomedHit.get_rigidbody()));
    VelmoEngine::Object::DestroyImmediate(doomed);
    g_Events.push_back(std::string("the rigidbody of a destroyed collider's hit: ") +
                       (doomedHit.get_rigidbody() == nullptr ? "null" : "kept"));
    g_Events.push_back("reading a destroyed collider");
    doomed->get_size();
    g_Events.push_back("not reached");
}
} // namespace PhysicsScriptLoop

NABRIX_DEFINE_CLASS(PhysicsScriptLoop::Prober, VelmoEngine::ScriptBehaviour, "PhysicsScriptLoopGame", "",
                    "Prober")
{
    b.Method<&PhysicsScriptLoop::Prober::Update>("Update");
}

namespace
{
using namespace PhysicsScriptLoop;

Velmo::GameObject* MakeBox(const char* name, const Vector3f& position, int layer)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    go->SetLayer(layer);
    std::string error;
    AddComponent(*go, BoxCollider::kClassID, nullptr, &error);
    return go;
}

void LoadLevel()
{
    g_Target = MakeBox("target", Vector3f(0, 0, 5), 0);
    g_Blocker = MakeBox("blocker", Vector3f(0, 0, 3), 2);
    g_Kinematic = MakeBox("kinematic", Vector3f(0, 5, 5), 0);
    std::string error;
    auto* body = static_cast<Rigidbody*>(AddComponent(*g_Kinematic, Rigidbody::kClassID, nullptr, &error));
    body->SetIsKinematic(true);
    g_Doomed = MakeBox("doomed", Vector3f(0, -5, 5), 0);
    // On a body, so only its own destruction can make its hit's body null.
    static_cast<Rigidbody*>(AddComponent(*g_Doomed, Rigidbody::kClassID, nullptr, &error))
        ->SetIsKinematic(true);
    g_Mover = MakeBox("mover", Vector3f(20, 0, 0), 0);
    AddComponent(*g_Mover, Rigidbody::kClassID, nullptr, &error);
    // A flat terrain 32 x 32 wide at x 40, its samples a tenth of the way up
    // its height of 10; the script hands it its data.
    g_Ground = CreateGameObject("ground", "Transform", nullptr);
    g_Ground->GetTransform()->SetLocalPosition(Vector3f(40, 0, 0));
    AddComponent(*g_Ground, TerrainCollider::kClassID, nullptr, &error);
    g_GroundData = Object::Produce<TerrainData>(kMemBaseObject);
    g_GroundData->GetHeightmap().SetSamples(0, std::vector<int16_t>(17 * 17, 3277), Vector3f(2, 10, 2));
    Velmo::GameObject* prober = CreateGameObject("prober", "Transform", nullptr);
    AddComponent(*prober, kClassIDScriptBehaviour, Prober::StaticClass(), &error);
}

double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

class PhysicsScriptFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
        g_Events.clear();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(PhysicsScriptFrameLoopTest, AScriptCastsRaysAndDrivesBodiesAndCollidersInThePlayersFrames)
{
    Host().SetFrameLimit(6);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> expected = {
        "default mask passes the layer-2 blocker: target",
        "all layers: blocker at 2.50",
        "Raycast(ray): true",
        "zero direction: false, collider null",
        "tiny direction: 0",
        "all hits: 2",
        "Collider.Raycast through the blocker: target",
        "size 3.00, hit at 3.50",
        "a body's hit: collider kinematic, body kinematic",
        "kinematic after AddForce: 0.00 0.00",
        "velocity 1.00 2.00 3.00",
        "terrain without data: miss",
        "terrain with data: ground at 49.00",
        "terrain data set to null: miss",
        "the doomed collider's body: doomed",
        "the rigidbody of a destroyed collider's hit: null",
        "reading a destroyed collider",
    };
    EXPECT_EQ(g_Events, expected) << log.Text();
    int nullReferences = 0, forceModes = 0;
    for (const CapturedConsoleText& entry : log.Entries())
    {
        nullReferences += entry.text.find("NullReferenceException") != std::string::npos;
        forceModes += entry.text.find("unknown force mode") != std::string::npos;
    }
    EXPECT_EQ(nullReferences, 1) << log.Text();
    EXPECT_EQ(forceModes, 1) << "a force mode outside the enumeration is refused by the kit\n" << log.Text();
}
} // namespace
} // namespace PhysicsScriptFrameLoopTests
