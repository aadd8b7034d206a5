// Input end to end: the player started headless as its main starts it, with
// "-replay" naming a file of recorded taps, drags and gamepad input; a script
// records what VelmoEngine.Input reports in every frame of the real frame
// loop.
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/VelmoException.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace InputReplayGame
{
std::vector<std::string> g_Frames;
std::string g_KeyChecks;
// The screen as the script first sees it: pixel size and orientation.
std::string g_Screen;

std::string Format(const char* format, double a, double b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Records, per frame: the touches (finger, phase, position in pixels), the
// mouse button 0 state changes and the mouse position.
struct InputRecorder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(InputRecorder);
    void Start()
    {
        using VelmoEngine::Input;
        using VelmoEngine::KeyCode;
        using VelmoEngine::Screen;
        g_Screen = Format("%gx%g", Screen::get_width(), Screen::get_height()) + " orientation " +
                   std::to_string(static_cast<int>(Screen::get_orientation()));
        g_KeyChecks = Input::GetKey(KeyCode::None) ? "None held" : "None free";
        for (int32_t code : {570, -1})
        {
            try
            {
                Input::GetKeyInt(code);
                g_KeyChecks += " no throw";
            }
            catch (const nabrix::ManagedException& e)
            {
                g_KeyChecks += " " + ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(
                                         static_cast<System::Exception*>(e.Get())->get_Message()));
            }
        }
        try
        {
            Input::GetTouch(Input::get_touchCount());
        }
        catch (const nabrix::ManagedException& e)
        {
            g_KeyChecks += " " + ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(
                                     static_cast<System::Exception*>(e.Get())->get_Message()));
        }
    }
    void Update()
    {
        using VelmoEngine::Input;
        using VelmoEngine::KeyCode;
        std::string line = std::to_string(VelmoEngine::Time::get_frameCount()) + ":";
        auto touches = Input::get_touches();
        for (int32_t i = 0; i < touches->Length(); i++)
        {
            const VelmoEngine::Touch& t = touches->Items()[i];
            line += " t" + std::to_string(t.m_FingerId) + "BMSEC"[(int)t.m_Phase] +
                    Format("(%g,%g)", t.m_Position.x, t.m_Position.y);
        }
        if (Input::GetMouseButtonDown(0))
            line += " down";
        if (Input::GetMouseButton(0))
            line += " held";
        if (Input::GetMouseButtonUp(0))
            line += " up";
        const VelmoEngine::Vector3 mouse = Input::get_mousePosition();
        line += Format(" mouse(%g,%g)", mouse.x, mouse.y);
        if (Input::GetButtonDown(nabrix::StringNewUtf8("Fire1")))
            line += " Fire1";
        // The first gamepad: the stick's axes, A, and the pause button on
        // joystick 1 and on the any-joystick key.
        const float h = Input::GetAxisRaw(nabrix::StringNewUtf8("Horizontal"));
        const float v = Input::GetAxisRaw(nabrix::StringNewUtf8("Vertical"));
        if (h != 0.0f || v != 0.0f)
            line += Format(" axes(%g,%g)", h, v);
        if (Input::GetKey(KeyCode::Joystick1Button14))
            line += " A";
        if (Input::GetKeyDown(KeyCode::Joystick1Button0))
            line += " pause1";
        if (Input::GetKey(KeyCode::JoystickButton0))
            line += " pause";
        g_Frames.push_back(line);
    }
};

NABRIX_DEFINE_CLASS(InputRecorder, VelmoEngine::ScriptBehaviour, "InputReplayGame", "", "InputRecorder")
{
    b.Method<&InputRecorder::Start>("Start");
    b.Method<&InputRecorder::Update>("Update");
}
} // namespace InputReplayGame

namespace
{

void LoadSceneWithRecorder()
{
    Velmo::GameObject* go = CreateGameObject("Recorder", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, InputReplayGame::InputRecorder::StaticClass(), &error);
    EXPECT_EQ(error, "");
}

class InputReplayFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithRecorder;
        InputReplayGame::g_Frames.clear();
        InputReplayGame::g_Screen.clear();
    }

    std::string AllFrames() const
    {
        std::string all;
        for (const std::string& frame : InputReplayGame::g_Frames)
            all += frame + "\n";
        return all;
    }
};

// The game's own settings: landscape left, never portrait.
class LandscapeInputReplayTest : public InputReplayFrameLoopTest
{
protected:
    void AdjustManager(Object& manager) override
    {
        if (auto* settings = dynamic_cast<PlayerSettings*>(&manager))
        {
            settings->defaultScreenOrientation = 3;
            settings->allowedAutorotateToPortrait = false;
            settings->allowedAutorotateToPortraitUpsideDown = false;
        }
    }
};

TEST_F(InputReplayFrameLoopTest, AReplayedTapAndDragReachTheScriptFrameByFrame)
{
    // The screen is 375 x 667 points on 750 x 1334 pixels. A tap of finger 0
    // within one frame, then finger 1 dragged over three frames and lifted.
    UseReplay("# tap\n"
              "2 down 0 100 667\n"
              "2 up 0 100 667\n"
              "# drag\n"
              "4 down 1 50 0\n"
              "5 move 1 60 0\n"
              "5 move 1 70 0\n"
              "7 up 1 70 0\n");
    Host().SetFrameLimit(10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(InputReplayGame::g_KeyChecks,
              "None free Invalid KeyCode enum. Invalid KeyCode enum. Index out of bounds.");

    std::string all;
    for (const std::string& frame : InputReplayGame::g_Frames)
        all += frame + "\n";
    RecordProperty("frames", all);
    const std::vector<std::string> expected = {
        "1: mouse(0,0)",
        "2: t0B(200,0) down held mouse(200,0) Fire1",
        "3: t0E(200,0) up mouse(200,0)",
        "4: t0B(100,1334) down held mouse(100,1334) Fire1",
        "5: t0M(140,1334) held mouse(140,1334)",
        "6: t0S(140,1334) held mouse(140,1334)",
        "7: t0E(140,1334) up mouse(140,1334)",
        "8: mouse(140,1334)",
    };
    ASSERT_GE(InputReplayGame::g_Frames.size(), expected.size()) << all << log.Text();
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(InputReplayGame::g_Frames[i], expected[i]) << all;
}

TEST_F(InputReplayFrameLoopTest, AReplayedGamepadReachesTheScriptThroughTheControllers)
{
    // The left stick pushed up and left (the replay's axis 1 grows
    // downwards, as the engine's does; "Vertical" is inverted), A pressed for
    // a frame, then the pause button: joystick button 0 for exactly the frame
    // of the press, whatever the release.
    UseReplay("2 axis 1 1 -1\n"
              "2 axis 1 0 -1\n"
              "3 button 1 14 down\n"
              "4 button 1 14 up\n"
              "4 axis 1 0 0\n"
              "4 axis 1 1 0\n"
              "5 button 1 0 down\n"
              "7 button 1 0 up\n");
    Host().SetFrameLimit(9);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    std::string all;
    for (const std::string& frame : InputReplayGame::g_Frames)
        all += frame + "\n";
    const std::vector<std::string> expected = {
        "1: mouse(0,0)",                    // no controller yet
        "2: mouse(0,0) axes(-1,1)",         // plugged in with its stick set
        "3: mouse(0,0) axes(-1,1) A",       //
        "4: mouse(0,0)",                    // all let go
        "5: mouse(0,0) Fire1 pause1 pause", // the pause press
        "6: mouse(0,0)",                    // still down on the controller
        "7: mouse(0,0)",                    //
    };
    ASSERT_GE(InputReplayGame::g_Frames.size(), expected.size()) << all << log.Text();
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(InputReplayGame::g_Frames[i], expected[i]) << all;
}
// Started in landscape, the player draws 1334 x 750 pixels and the replay's
// points are those of the turned screen (667 x 375, origin top left): the
// script sees them in landscape pixels, origin bottom left.
TEST_F(LandscapeInputReplayTest, TouchesOfATurnedScreenReachTheScriptInLandscapePixels)
{
    UseReplay("2 down 0 100 375\n"
              "2 up 0 100 375\n"
              "4 down 1 667 0\n"
              "5 move 1 600 100\n"
              "6 up 1 600 100\n");
    Host().SetFrameLimit(8);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(InputReplayGame::g_Screen, "1334x750 orientation 3");
    EXPECT_EQ(Host().LastFrameWidth(), 1334);
    EXPECT_EQ(Host().LastFrameHeight(), 750);
    const std::string all = AllFrames();
    const std::vector<std::string> expected = {
        "1: mouse(0,0)",
        "2: t0B(200,0) down held mouse(200,0) Fire1",
        "3: t0E(200,0) up mouse(200,0)",
        "4: t0B(1334,750) down held mouse(1334,750) Fire1",
        "5: t0M(1200,550) held mouse(1200,550)",
        "6: t0E(1200,550) up mouse(1200,550)",
    };
    ASSERT_GE(InputReplayGame::g_Frames.size(), expected.size()) << all << log.Text();
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(InputReplayGame::g_Frames[i], expected[i]) << all;
}
} // namespace
