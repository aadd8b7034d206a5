// 2D physics through the whole player: the world is created at start-up, a
// box falls through a trigger tile onto a static floor in the player's own
// fixed steps, and its script hears the trigger and collision messages in
// order, with the collision record, and can ask the world by ray.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace Physics2DLoop
{
// The one log both scripts append to and both tests compare whole, so a message that is missing,
// repeated or out of order fails the test. SetUp empties it, as it outlives each test.
std::vector<std::string> g_Events;

int Frame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : -1;
}

// Names a component by the object it sits on; the component must not be null, as it is
// dereferenced at once.
std::string NameOf(VelmoEngine::Component* component)
{
    return ScriptingStringToUtf8(component->get_gameObject()->get_name());
}

struct Lander : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Lander);
    void OnTriggerEnter2D(VelmoEngine::Collider2D* other)
    {
        g_Events.push_back("TriggerEnter " + NameOf(other));
    }
    void OnTriggerExit2D(VelmoEngine::Collider2D* other)
    {
        g_Events.push_back("TriggerExit " + NameOf(other));
    }
    void OnCollisionEnter2D(VelmoEngine::Collision2D* collision)
    {
        // Builds one line for the whole record, such as "CollisionEnter floor contacts 2 normal.y
        // 1".
        std::string text = "CollisionEnter " + NameOf(collision->get_collider());
        auto contacts = collision->get_contacts();
        text += " contacts " + std::to_string(contacts->Length());
        // Guards the first item when there are no contacts. The cast cuts towards zero, so a
        // normal of 0.99 would read 0.
        if (contacts->Length() > 0)
            text += " normal.y " + std::to_string((int)contacts->Items()[0].m_Normal.y);
        g_Events.push_back(text);
        // The world answers queries from a script.
        VelmoEngine::RaycastHit2D hit =
            VelmoEngine::Physics2D::Raycast(VelmoEngine::Vector2{0, 10}, VelmoEngine::Vector2{0, -1},
                                            std::numeric_limits<float>::infinity(), -1);
        // The ray goes down x 0 from y 10 and meets the tile's top at 2.25 before the landed box
        // (top about 0.5) or the floor (0), so it names the tile although that is a trigger. A
        // miss adds no line, and the expected list then fails.
        if (VelmoEngine::Object::op_Inequality(hit.m_Collider, nullptr))
            g_Events.push_back("Ray " + NameOf(hit.m_Collider));
    }
};

// Hears the mouse messages that reach a tapped 2D object.
struct Tapped : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Tapped);
    void OnMouseDown() { g_Events.push_back(NameOf(this) + ".Down"); }
    void OnMouseUpAsButton() { g_Events.push_back(NameOf(this) + ".UpAsButton"); }
};

// A new handler needs its line here as well as its method in the struct.
NABRIX_DEFINE_CLASS(Tapped, VelmoEngine::ScriptBehaviour, "Physics2DLoopGame", "", "Tapped")
{
    b.Method<&Tapped::OnMouseDown>("OnMouseDown");
    b.Method<&Tapped::OnMouseUpAsButton>("OnMouseUpAsButton");
}

NABRIX_DEFINE_CLASS(Lander, VelmoEngine::ScriptBehaviour, "Physics2DLoopGame", "", "Lander")
{
    b.Method<&Lander::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&Lander::OnTriggerExit2D>("OnTriggerExit2D");
    b.Method<&Lander::OnCollisionEnter2D>("OnCollisionEnter2D");
}
} // namespace Physics2DLoop

namespace
{
// Set by LoadLevel alone, so it stays null in the tap test.
Velmo::GameObject* g_Box = nullptr;
// Carries the box's height out of the level, for the test to read once RunPlayer has returned.
float g_RestingY = 0;

// Adds a collider but no Rigidbody2D, so what it makes stays where it is put. The size is the full
// width and height about the position.
Velmo::GameObject* MakeObject(const char* name, const Vector3f& position, const Vector2f& size, bool trigger)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    std::string error;
    auto* box = static_cast<BoxCollider2D*>(AddComponent(*go, BoxCollider2D::kClassID, nullptr, &error));
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
}

void LoadLevel()
{
    // Its top is at -0.5 + 0.5 = 0, so the box, 0.5 high, rests with its centre at 0.25.
    MakeObject("floor", Vector3f(0, -0.5f, 0), Vector2f(10, 1), false);
    // Spans y 1.75 to 2.25. The box starts clear of it with its underside at 3.75, and has left it
    // once its centre is below 1.5, well before it lands: the exit comes before the collision.
    MakeObject("tile", Vector3f(0, 2, 0), Vector2f(1, 0.5f), true);
    g_Box = CreateGameObject("box", "Transform", nullptr);
    g_Box->GetTransform()->SetLocalPosition(Vector3f(0, 4, 0));
    std::string error;
    AddComponent(*g_Box, Rigidbody2D::kClassID, nullptr, &error);
    auto* box = static_cast<BoxCollider2D*>(AddComponent(*g_Box, BoxCollider2D::kClassID, nullptr, &error));
    box->SetSize(Vector2f(0.5f, 0.5f));
    AddComponent(*g_Box, kClassIDScriptBehaviour, Physics2DLoop::Lander::StaticClass(), &error);
}

void UnloadLevel()
{
    // The height must be read before CleanupEngine takes the level down; the null check serves the
    // tap test, which unloads through here too.
    if (g_Box != nullptr)
        g_RestingY = g_Box->GetTransform()->GetPosition().y;
    g_Box = nullptr;
    CleanupEngine();
}

double SteppedClock()
{
    return PlatformHost::Current()->Now();
}

class Physics2DFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        // Set before RunPlayer, which loads and unloads through these services; a test may still
        // put its own level in.
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        GetPlayerServices().unloadScene = &UnloadLevel;
        TimeManager::SetClockOverrideForTesting(&SteppedClock);
        Physics2DLoop::g_Events.clear();
    }

    void TearDown() override
    {
        // The override is static and would outlast this test, still asking for the current host.
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(Physics2DFrameLoopTest, ABoxFallsThroughATriggerOntoTheFloorInThePlayersFixedSteps)
{
    // Falling 3.75 units at 9.81 takes about 0.87 s, some 52 frames even at 60 a second, which
    // leaves the rest for settling.
    Host().SetFrameLimit(150);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0);
    const std::vector<std::string> expected = {"TriggerEnter tile", "TriggerExit tile",
                                               "CollisionEnter floor contacts 2 normal.y 1", "Ray tile"};
    EXPECT_EQ(Physics2DLoop::g_Events, expected) << log.Text();
    EXPECT_NEAR(g_RestingY, 0.25f, 0.03f) << "the box rests on the floor";
    // Only levels numbered above the warning level pass, so a single warning fails the test.
    for (const CapturedConsoleText& entry : log.Entries())
        EXPECT_GT(entry.level, kConsoleLevelWarning) << entry.text;
}

// Two tappable 2D tiles under an orthographic camera, as the game's stage
// shows them: the screen is 375 x 667 points on 750 x 1334 pixels and the
// camera shows 5 units above and below its centre, so x = 150 points lies
// over the left tile and 230 over the right one.
void LoadTappableTiles()
{
    Velmo::GameObject* eye = CreateGameObject("Eye", "Transform", nullptr);
    eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    std::string error;
    auto* camera = static_cast<::Camera*>(AddComponent(*eye, ::Camera::kClassID, nullptr, &error));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5);
    // Bit 0 alone: layer 0, where new objects are.
    camera->SetEventMask(1);
    // 667 points over 10 units is 66.7 a unit, so the left tile covers about x 87 to 154 and the
    // right one 221 to 287.
    for (auto [name, x] : {std::pair<const char*, float>{"left", -1.0f}, {"right", 1.0f}})
    {
        Velmo::GameObject* tile = MakeObject(name, Vector3f(x, 0, 0), Vector2f(1, 1), false);
        AddComponent(*tile, kClassIDScriptBehaviour, Physics2DLoop::Tapped::StaticClass(), &error);
    }
}

TEST_F(Physics2DFrameLoopTest, TapsReachTheScriptsOfThe2DCollidersUnderThePointer)
{
    GetPlayerServices().loadFirstLevel = &LoadTappableTiles;
    // This state is static, so it is reset before the run and again after it, to keep presses from
    // passing between tests.
    VelmoEngine::SendMouseEvents::ResetState();
    // Each press is released a frame later on the same spot. The last, at x 20, is about 2.5 units
    // left of the centre, beside both tiles, and must add no event.
    UseReplay("2 down 0 150 333\n"
              "3 up 0 150 333\n"
              "5 down 0 230 333\n"
              "6 up 0 230 333\n"
              "8 down 0 20 333\n"
              "9 up 0 20 333\n");
    Host().SetFrameLimit(11);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const std::vector<std::string> expected = {"left.Down", "left.UpAsButton", "right.Down",
                                               "right.UpAsButton"};
    EXPECT_EQ(Physics2DLoop::g_Events, expected) << log.Text();
    VelmoEngine::SendMouseEvents::ResetState();
}
} // namespace
