// The GUI event queue end to end: the player started headless with
// "-replay" naming recorded touches; the shell's touch-to-mouse emulation
// queues mouse events, and a script drains them in its Update with
// Event.PopEvent, as the UI's input field drains key events. The player
// empties the queue at the end of each frame.
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <string>
#include <vector>

namespace GUIEventGame
{
std::string g_Log;

// Pops every queued GUI event of the frame into its own event object.
struct EventDrain : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EventDrain);
    nabrix::Ref<VelmoEngine::Event> processing;

    void Update()
    {
        if (processing.Get() == nullptr)
            processing = nabrix::New<VelmoEngine::Event>();
        VelmoEngine::Event* e = processing;
        while (VelmoEngine::Event::PopEvent(e))
        {
            if (!g_Log.empty())
                g_Log += " ";
            const VelmoEngine::Vector2 p = e->get_mousePosition();
            const bool away = p.x > 1e30f; // far outside the screen
            g_Log += std::to_string(VelmoEngine::Time::get_frameCount()) + ":" +
                     std::to_string(int(e->get_rawType())) + "@" +
                     (away ? std::string("away") : std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        }
    }
};
} // namespace GUIEventGame

NABRIX_DEFINE_CLASS(GUIEventGame::EventDrain, VelmoEngine::ScriptBehaviour, "GUIEventGame", "", "EventDrain")
{
    b.Field<&GUIEventGame::EventDrain::processing>("processing");
    b.Method<&GUIEventGame::EventDrain::Update>("Update", nabrix::kMethodAttrPrivate);
}

namespace GUIEventGame
{

void LoadLevel()
{
    Velmo::GameObject* go = CreateGameObject("Drain", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, EventDrain::StaticClass(), &error);
    g_Log += error;
}

class GUIEventQueueFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Log.clear();
    }
};

TEST_F(GUIEventQueueFrameLoopTest, ScriptsPopTheFramesMouseEventsFromTouches)
{
    // Points on the 375 x 667 screen at scale 2; GUI positions are pixels
    // from the top left.
    UseReplay("3 down 0 100 200\n"
              "4 move 0 110 200\n"
              "5 up 0 110 200\n");
    Host().SetFrameLimit(7);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    // Moves (2) before the press (0), a drag (3), the release (1) and a
    // second release far away; each frame's events once, in order.
    EXPECT_EQ(g_Log, "3:2@200,400 3:0@200,400 4:3@220,400 5:1@220,400 5:1@away") << log.Text();
}
} // namespace GUIEventGame
