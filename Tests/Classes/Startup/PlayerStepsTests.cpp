// The steps the subsystems hand the player, through its real start-up and
// frame: each is in place once the player has started, and each does its
// part of the frame: the cursor follows the mouse and is let go when the
// player pauses, the glyph cache counts frames, shaders queued for release
// late in a frame are released by its end and those whose programs failed
// after its cameras, the frame's GUI events are gone by the next one, the
// game controllers are polled as each touch frame closes, and a GPU the
// device refuses stops the start-up.
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/GameController/GCController.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/ProgramLibraries.h"
#include "Platform/Nabrix/Runtime.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSlotsCheck.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// What the screen manager heard about the cursor, in order.
std::vector<std::string> g_Cursor;

class RecordingScreenManager : public ScreenManagerIPhone
{
public:
    void SetCursorInsideWindow(bool inside) override { g_Cursor.push_back(inside ? "inside" : "outside"); }
    void SetLockCursor(bool lock) override { g_Cursor.push_back(lock ? "lock" : "unlock"); }
};

// The slots as the player's start-up left them, read once the first level
// loads (everything is installed by then).
struct Slot
{
    const char* name;
    bool filled;
};
std::vector<Slot> g_Slots;
std::vector<std::string> g_EmptyHooks;
// The classes of each library the first level found by name.
std::vector<std::string> g_FoundByName;
Font* g_DefaultFontAtLoad = nullptr;
// The colour space the engine answers while the first level loads, and the
// one the player settings hold.
int g_ColorSpaceAtLoad = -2;
int g_SettingsColorSpaceAtLoad = -2;
Font* g_BuiltinArial = nullptr;

// Per frame, at the player's input step.
struct FrameSeen
{
    int frame = 0;
    int32_t fontFrame = 0;
    size_t queuedShaders = 0;
    size_t queuedEvents = 0;
    bool shaderReleased = false;
    // The first game controller's A button, as the frame's input reads it.
    bool controllerButton = false;
};
std::vector<FrameSeen> g_Frames;
int32_t g_ShaderID = 0;

void (*g_PlayerInput)() = nullptr;
void (*g_PlayerScreenRequests)() = nullptr;

void WatchInputStep()
{
    g_PlayerInput();
    FrameSeen seen;
    seen.frame = GetTimeManager()->GetFrameCount();
    seen.fontFrame = GetFontFrameCounter();
    seen.queuedShaders = Shader::GetQueuedRuntimeReleaseCount();
    seen.queuedEvents = GetInputEventQueue().GetCount();
    seen.controllerButton = GetInputManager()->GetKey(StringToKey("joystick 1 button 14"));
    if (Shader* shader = dynamic_cast<Shader*>(Object::FindLoadedObject(g_ShaderID)))
        seen.shaderReleased = shader->GetParsedShader() == Shader::GetDefaultParsedShader();
    g_Frames.push_back(seen);
}

// After the frame was presented: frame 2 queues a shader for release, as a
// draw after the cameras whose programs failed would.
void QueueShaderAfterPresent()
{
    g_PlayerScreenRequests();
    if (GetTimeManager()->GetFrameCount() != 2)
        return;
    if (Shader* shader = dynamic_cast<Shader*>(Object::FindLoadedObject(g_ShaderID)))
        Shader::QueueRuntimeRelease(shader);
}

// Frame 3's draws leave a shader whose programs failed: it is queued after
// the cameras, and by the GUI's repaint (the frame's next step but the
// canvas overlays) it went to the default shader.
bool g_FailAShaderInFrameThree = false;
bool g_ConnectControllerAtLoad = false;
void (*g_PlayerRenderCameras)() = nullptr;
void (*g_PlayerRepaintGUI)() = nullptr;
struct FailedShaderSeen
{
    bool queued = false;
    size_t queuedAtRepaint = 0;
    bool releasedAtRepaint = false;
} g_FailedShader;

void RenderCamerasThenFailAShader()
{
    g_PlayerRenderCameras();
    if (!g_FailAShaderInFrameThree || GetTimeManager()->GetFrameCount() != 3)
        return;
    if (Shader* shader = dynamic_cast<Shader*>(Object::FindLoadedObject(g_ShaderID)))
    {
        Shader::QueueRuntimeRelease(shader);
        g_FailedShader.queued = true;
    }
}

void WatchRepaint()
{
    if (g_FailedShader.queued && GetTimeManager()->GetFrameCount() == 3)
    {
        g_FailedShader.queuedAtRepaint = Shader::GetQueuedRuntimeReleaseCount();
        if (Shader* shader = dynamic_cast<Shader*>(Object::FindLoadedObject(g_ShaderID)))
            g_FailedShader.releasedAtRepaint = shader->GetParsedShader() == Shader::GetDefaultParsedShader();
    }
    g_PlayerRepaintGUI();
}

// What start-up's hook check names while one hook is taken away after the
// player has started, and the hook put back.
struct HookCase
{
    const char* hook;
    void (*take)();
    void (*restore)();
};
const HookCase* g_HookCases = nullptr;
size_t g_HookCaseCount = 0;
std::vector<std::vector<std::string>> g_NamedWhenTaken;

void ReadSlotsAndWatchFrames()
{
    const PlayerServices& s = GetPlayerServices();
    g_Slots = {
        {"updateInput", s.updateInput != nullptr},
        {"dispatchShellEvents", s.dispatchShellEvents != nullptr},
        {"endInputFrame", s.endInputFrame != nullptr},
        {"clearInputEvents", s.clearInputEvents != nullptr},
        {"advanceGlyphCacheFrame", s.advanceGlyphCacheFrame != nullptr},
        {"releaseQueuedShaders", s.releaseQueuedShaders != nullptr},
        {"setCursorInsideWindow", s.setCursorInsideWindow != nullptr},
        {"releaseCursor", s.releaseCursor != nullptr},
        {"gpuUnsupportedReason", s.gpuUnsupportedReason != nullptr},
        {"setDefaultGUIFont", s.setDefaultGUIFont != nullptr},
        {"purgeTextMeshCache", s.purgeTextMeshCache != nullptr},
        {"dispatchGUIEvents", s.dispatchGUIEvents != nullptr},
        {"repaintGUI", s.repaintGUI != nullptr},
    };
    // The hooks of the layers below, which the same registrations install.
    g_EmptyHooks = FindEmptyEngineHooks();
    for (size_t i = 0; i < g_HookCaseCount; ++i)
    {
        g_HookCases[i].take();
        g_NamedWhenTaken.push_back(FindEmptyEngineHooks());
        g_HookCases[i].restore();
    }
    g_FoundByName.clear();
    struct Named
    {
        const char* assembly;
        const char* nameSpace;
        const char* name;
    };
    const Named names[] = {{"Facebook", "", "FB"},
                           {"mscorlib", "System.Collections", "Hashtable"},
                           {"VelmoEngine", "VelmoEngine", "ScriptBehaviour"},
                           {"VelmoEngine.UI", "VelmoEngine.UI", "GraphicRaycaster"},
                           {"Game", "", "CameraMoveLimitCheck"}};
    for (const Named& n : names)
        if (nabrix::ClassFromName(nabrix::FindImage(n.assembly), n.nameSpace, n.name) != nullptr)
            g_FoundByName.push_back(*n.nameSpace != '\0' ? std::string(n.nameSpace) + "." + n.name
                                                         : std::string(n.name));
    g_DefaultFontAtLoad = GetDefaultGUIFont();
    g_ColorSpaceAtLoad = GetActiveColorSpace();
    if (const PlayerSettings* settings = GetPlayerSettingsPointer())
        g_SettingsColorSpaceAtLoad = settings->GetActiveColorSpace();
    if (g_ConnectControllerAtLoad)
        GCController::connect(true)->extendedGamepad()->buttonA().setValue(1);
    g_BuiltinArial = static_cast<Font*>(GetBuiltinResourceOfType(Font::kClassID, "Arial.ttf"));
    // Any shader of the built-in resources but the error shader, whose
    // programs the released ones fall back to.
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(Shader::kClassID, &shaders);
    for (Object* object : shaders)
        if (object != Shader::GetErrorShader() &&
            static_cast<Shader*>(object)->GetParsedShader() != Shader::GetDefaultParsedShader())
            g_ShaderID = object->GetInstanceID();

    PlayerServices& services = GetPlayerServices();
    g_PlayerInput = services.updateInput;
    services.updateInput = g_PlayerInput != nullptr ? &WatchInputStep : nullptr;
    g_PlayerScreenRequests = services.applyScreenRequests;
    services.applyScreenRequests = g_PlayerScreenRequests != nullptr ? &QueueShaderAfterPresent : nullptr;
    g_PlayerRenderCameras = services.renderCameras;
    services.renderCameras = g_PlayerRenderCameras != nullptr ? &RenderCamerasThenFailAShader : nullptr;
    g_PlayerRepaintGUI = services.repaintGUI;
    services.repaintGUI = g_PlayerRepaintGUI != nullptr ? &WatchRepaint : nullptr;
}

class PlayerStepsTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        g_Cursor.clear();
        g_Slots.clear();
        g_EmptyHooks = {"not read"};
        g_Frames.clear();
        g_ShaderID = 0;
        g_FailedShader = FailedShaderSeen();
        g_FailAShaderInFrameThree = false;
        g_ConnectControllerAtLoad = false;
        g_HookCases = nullptr;
        g_HookCaseCount = 0;
        g_NamedWhenTaken.clear();
        g_DefaultFontAtLoad = g_BuiltinArial = nullptr;
        g_ColorSpaceAtLoad = g_SettingsColorSpaceAtLoad = -2;
        GetPlayerServices().loadFirstLevel = &ReadSlotsAndWatchFrames;
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        GCController::disconnectAll();
        WholePlayerTest::TearDown();
    }
};

TEST_F(PlayerStepsTest, EveryStepIsInPlaceOnceThePlayerHasStarted)
{
    Host().SetFrameLimit(1);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_FALSE(g_Slots.empty()) << "the first level was never loaded";
    for (const Slot& slot : g_Slots)
    {
        SCOPED_TRACE(slot.name);
        EXPECT_TRUE(slot.filled);
    }
    EXPECT_EQ(g_EmptyHooks, std::vector<std::string>());
    ASSERT_NE(g_BuiltinArial, nullptr);
    EXPECT_EQ(g_DefaultFontAtLoad, g_BuiltinArial) << "the font the player names at start-up";
    // The engine's colour space is the player settings' (-1 would be no
    // settings at all).
    EXPECT_NE(g_SettingsColorSpaceAtLoad, -2) << "no player settings at load";
    EXPECT_EQ(g_ColorSpaceAtLoad, g_SettingsColorSpaceAtLoad);
}

TEST_F(PlayerStepsTest, TheFrameEndStepsRunInEveryFrame)
{
    // A tap in frame 2 queues the GUI's mouse events before that frame.
    UseReplay("2 down 0 100 300\n"
              "2 up 0 100 300\n");
    SetScreenManager(new RecordingScreenManager);
    Host().SetFrameLimit(4);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_NE(g_ShaderID, 0) << "the built-in resources hold no shader to release";
    std::string frames;
    for (const FrameSeen& seen : g_Frames)
        frames += std::to_string(seen.frame) + ": glyph frame " + std::to_string(seen.fontFrame) + ", " +
                  std::to_string(seen.queuedShaders) + " shaders queued" +
                  (seen.shaderReleased ? " (released)" : "") + ", " + std::to_string(seen.queuedEvents) +
                  " GUI events\n";
    // The frame limit's frames, one more before the application leaves, and
    // the finishing frame drawn as it resigns.
    ASSERT_EQ(g_Frames.size(), 6u) << frames;

    struct Expected
    {
        size_t events;
        bool shaderReleased;
    };
    // The tap goes down in frame 2 and up in frame 3 (a lift in the frame of
    // its touch shows a frame later); the shader is queued after frame 2 was
    // presented.
    const Expected expected[] = {{0, false}, {2, false}, {2, true}, {0, true}, {0, true}, {0, true}};
    for (size_t i = 0; i < g_Frames.size(); ++i)
    {
        const FrameSeen& seen = g_Frames[i];
        SCOPED_TRACE(frames);
        SCOPED_TRACE("frame " + std::to_string(seen.frame));
        EXPECT_EQ(seen.frame, int(i) + 1);
        // The glyph cache's frame moves on by one at the end of each frame.
        EXPECT_EQ(seen.fontFrame - g_Frames[0].fontFrame, int32_t(i));
        // Released by the end of the frame that queued it, not after the next
        // frame's cameras.
        EXPECT_EQ(seen.queuedShaders, 0u);
        EXPECT_EQ(seen.shaderReleased, expected[i].shaderReleased);
        // A frame's GUI events are gone by the next one.
        EXPECT_EQ(seen.queuedEvents, expected[i].events);
    }

    // The mouse (the tap, or where it was left) lies inside the screen in
    // every frame; the pause as the application resigns and the quit as it
    // ends each take the cursor out of the window and no longer allow it.
    const std::vector<std::string> cursor = {"inside",  "inside", "inside", "inside",  "inside",
                                             "outside", "unlock", "inside", "outside", "unlock"};
    EXPECT_EQ(g_Cursor, cursor);
}

TEST_F(PlayerStepsTest, AShaderWhoseProgramsFailedGoesToTheDefaultShaderAfterTheFramesCameras)
{
    g_FailAShaderInFrameThree = true;
    Host().SetFrameLimit(4);
    Host().KeepDrawnFrame(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_NE(g_ShaderID, 0) << "the built-in resources hold no shader to release";
    ASSERT_TRUE(g_FailedShader.queued) << "frame 3's cameras never rendered";
    // The loop's failed-shader step, between the cameras and the GUI.
    EXPECT_EQ(g_FailedShader.queuedAtRepaint, 0u);
    EXPECT_TRUE(g_FailedShader.releasedAtRepaint);
}

TEST_F(PlayerStepsTest, TheGameControllersArePolledAsEachTouchFrameCloses)
{
    // A controller with its A button (button 14) held, connected as the
    // first level loads: the poll at the end of each touch frame hands it to
    // the next frame's input.
    g_ConnectControllerAtLoad = true;
    Host().SetFrameLimit(3);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Frames.size(), 3u);
    for (size_t i = 1; i < g_Frames.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(g_Frames[i].frame));
        EXPECT_TRUE(g_Frames[i].controllerButton);
    }
}

// The hooks that follow their owner's lifetime rather than a registration
// (a module's interface while the module exists, the files' hooks while a
// persistent manager exists) are in start-up's check too: each taken away
// once the player has started is named, and only it.
TEST_F(PlayerStepsTest, AModuleInterfaceOrTheFilesHooksMissingAtStartUpIsNamed)
{
    static IPhysics* s_Physics;
    static IRaycast* s_Raycast;
    static ITerrainManager* s_Terrain;
    static IAudio* s_Audio;
    static IAnimation* s_Animation;
    static IAnimationStateNetworkProvider* s_Provider;
    static IPhysics2D* s_Physics2D;
    static PersistentObjectHooks s_Files;
    static const HookCase cases[] = {
        {"iPhysics", [] { s_Physics = GetIPhysics(), SetIPhysics(nullptr); }, [] { SetIPhysics(s_Physics); }},
        {"iRaycast", [] { s_Raycast = GetIRaycast(), SetIRaycast(nullptr); }, [] { SetIRaycast(s_Raycast); }},
        {"iTerrainManager", [] { s_Terrain = GetITerrainManager(), SetITerrainManager(nullptr); },
         [] { SetITerrainManager(s_Terrain); }},
        {"iAudio", [] { s_Audio = GetIAudio(), SetIAudio(nullptr); }, [] { SetIAudio(s_Audio); }},
        {"iAnimation", [] { s_Animation = GetIAnimation(), SetIAnimation(nullptr); },
         [] { SetIAnimation(s_Animation); }},
        {"iAnimationStateNetworkProvider",
         [] { s_Provider = GetIAnimationStateNetworkProvider(), SetIAnimationStateNetworkProvider(nullptr); },
         [] { SetIAnimationStateNetworkProvider(s_Provider); }},
        {"iPhysics2D", [] { s_Physics2D = GetIPhysics2D(), SetIPhysics2D(nullptr); },
         [] { SetIPhysics2D(s_Physics2D); }},
        {"persistentObjectHooks",
         [] { s_Files = GetPersistentObjectHooks(), SetPersistentObjectHooks(PersistentObjectHooks()); },
         [] { SetPersistentObjectHooks(s_Files); }},
    };
    g_HookCases = cases;
    g_HookCaseCount = std::size(cases);
    Host().SetFrameLimit(1);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_EQ(g_NamedWhenTaken.size(), std::size(cases)) << "the first level was never loaded";
    EXPECT_EQ(g_EmptyHooks, std::vector<std::string>());
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].hook);
        EXPECT_EQ(g_NamedWhenTaken[i], std::vector<std::string>({cases[i].hook}));
    }
}

// A start-up the process does not survive: each case runs in a child
// process of its own (the whole test program started again for the one
// case), whose bundle folder goes at exit.
class PlayerStepsDeathTest : public PlayerStepsTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        PlayerStepsTest::SetUp();
    }
    // The application loop as the player's main runs it, with the console
    // text and the platform's log on standard error where the death test
    // reads it; ends with the
    // loop's failure, or 3 when it ran to its end.
    void RunPlayerToTheEnd()
    {
        dup2(2, 1);
        NSLogSetSink(nullptr);
        static std::string s_Bundle;
        s_Bundle = m_BundleFolder;
        std::atexit([] { DeleteFileOrDirectory(s_Bundle); });
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        const int result = UIApplicationMain(1, argv, nullptr, AppControllerClassName);
        std::fflush(stdout);
        std::_Exit(result != 0 ? result : 3);
    }
};

TEST_F(PlayerStepsDeathTest, AGpuTheDeviceRefusesStopsTheStartUpWithItsReason)
{
    // The device's own check accepts every GPU that makes a device: a check
    // installed beforehand stands for one it would refuse.
    Host().SetFrameLimit(3);
    GetPlayerServices().gpuUnsupportedReason = [] { return std::string("no depth textures"); };
    EXPECT_EXIT(
        RunPlayerToTheEnd(), testing::ExitedWithCode(1),
        "PlayerInitEngineGraphics: GPU not supported; no depth textures\n   gfx intialization failed");
}

TEST_F(PlayerStepsDeathTest, AStartUpWithASubsystemLeftOutNamesEveryStepAndHookItWouldHaveFilled)
{
    // One subsystem's registration left out of the player's start-up (the
    // fixture's engine start-up services made it already, so what it filled
    // is emptied first): the check names its player steps, loop steps and
    // the hooks of the layers below that it installs. Only the child leaves
    // it out: the hooks outlive the test in this process.
    struct Case
    {
        // Null for a registration that is not the engine's (the shell's).
        const char* subsystem;
        void (*empty)();
        const char* message;
    };
    const Case cases[] = {
        {"Scripting",
         []
         {
             SetObjectScriptingHooks(ObjectScriptingHooks());
             SetPlayerLoopFinalizerStep(nullptr);
             SetShutdownFinalPass(nullptr);
             SetComponentScriptingHooks(ComponentScriptingHooks());
         },
         "   the player's start-up left 4 steps empty, which its subsystem's registration fills: "
         "objectScriptingHooks, playerLoopFinalizerStep, shutdownFinalPass, scriptBehaviourComponentHooks\n"},
        // The shell's registration (its library's, run before this test's
        // player starts): the game controllers' poll.
        {nullptr, [] { SetTouchFramePollHook(nullptr); },
         "   the player's start-up left 1 step empty, which its subsystem's registration fills: "
         "touchFramePollHook\n"},
        {"IMGUI",
         []
         {
             PlayerServices& services = GetPlayerServices();
             services.purgeTextMeshCache = nullptr;
             services.dispatchGUIEvents = nullptr;
             services.advanceGlyphCacheFrame = nullptr;
             services.repaintGUI = nullptr;
             services.setDefaultGUIFont = nullptr;
             SetScriptGUIHook(nullptr);
             GUIClipStack::SetRepaintHook(nullptr);
             SetCameraGUILayerHook(nullptr);
             SetScriptGUIStyleTransfers(nullptr);
             SetFlushTextMeshCacheFunction(nullptr);
         },
         "   the player's start-up left 10 steps empty, which its subsystem's registration fills: "
         "purgeTextMeshCache, dispatchGUIEvents, repaintGUI, advanceGlyphCacheFrame, setDefaultGUIFont, "
         "scriptGUIHook, guiRepaintHook, cameraGUILayerHook, scriptGUIStyleTransfers, flushTextMeshCache\n"},
        {"UI",
         []
         {
             PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
             callbacks.CanvasBeginFrame = nullptr;
             callbacks.CanvasPrepareCameraCanvases = nullptr;
             callbacks.CanvasSendWillRender = nullptr;
             callbacks.CanvasUpdateWorldCanvases = nullptr;
             callbacks.CanvasUpdateCameraCanvases = nullptr;
             callbacks.CanvasRenderOverlays = nullptr;
             callbacks.CanvasRenderForCamera = nullptr;
         },
         "   the player's start-up left 7 steps empty, which its subsystem's registration fills: "
         "CanvasBeginFrame, CanvasPrepareCameraCanvases, CanvasSendWillRender, CanvasUpdateWorldCanvases, "
         "CanvasUpdateCameraCanvases, CanvasRenderOverlays, CanvasRenderForCamera\n"},
    };
    Host().SetFrameLimit(3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                if (c.subsystem != nullptr)
                    LeaveEngineSubsystemOutForTesting(c.subsystem);
                c.empty();
                RunPlayerToTheEnd();
            },
            testing::ExitedWithCode(1), c.message);
    }
}

// Each registration left out of every registration in the process, the
// engine's start-up before the player's included: the check names exactly
// the slots and hooks declared as that registration's, though no test
// emptied them. So each is written by that registration alone: one written twice
// would still be filled, and a declared owner that is wrong would name
// another list. A built-in runtime module is named by its subsystem, not
// found through a weak reference that would silently be null.
std::string ExpectedWhenLeftOut(const std::string& registration)
{
    std::vector<std::string> names;
    for (const PlayerSlotOwner& owner : GetPlayerSlotOwners())
        // The fixture loads its level with a step of its own.
        if (owner.registration == registration && std::string(owner.slot) != "loadFirstLevel")
            names.push_back(owner.slot);
    for (const EngineHookOwner& owner : GetEngineHookOwners())
        if (owner.registration == registration)
            names.push_back(owner.hook);
    return "   " + DescribeEmptyPlayerSlots(names) + "\n";
}

class SubsystemLeftOutDeathTest : public PlayerStepsDeathTest, public testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (testing::internal::InDeathTestChild())
            LeaveEngineSubsystemOutForTesting(GetParam().c_str());
        PlayerStepsDeathTest::SetUp();
    }
};

TEST_P(SubsystemLeftOutDeathTest, StopsTheStartUpNamingWhatItInstalls)
{
    const std::string expected = ExpectedWhenLeftOut(GetParam());
    Host().SetFrameLimit(3);
    if (GetParam() == "Scripting")
    {
        // Its hooks come from the scripting runtime's start-up as well (the
        // player's main makes it): the player runs its frames to the end.
        ASSERT_EQ(expected, "   \n");
        EXPECT_EXIT(RunPlayerToTheEnd(), testing::ExitedWithCode(3), "");
        return;
    }
    ASSERT_NE(expected, "   \n") << "every registration fills something the check looks for";
    EXPECT_EXIT(RunPlayerToTheEnd(), testing::ExitedWithCode(1), testing::HasSubstr(expected));
}

INSTANTIATE_TEST_SUITE_P(EachRegistration, SubsystemLeftOutDeathTest,
                         testing::ValuesIn(GetEngineSubsystemNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Every slot and hook is declared as one registration's, and every name
// used is one of the registrations the start-up runs (a misspelt one would
// leave its rows out of the table above).
TEST(PlayerSlotOwnersTest, EveryDeclaredRegistrationIsOneTheStartUpRuns)
{
    const std::vector<std::string> registrations = GetEngineSubsystemNames();
    const auto known = [&](const std::string& name)
    { return std::find(registrations.begin(), registrations.end(), name) != registrations.end(); };
    for (const PlayerSlotOwner& owner : GetPlayerSlotOwners())
        EXPECT_TRUE(known(owner.registration)) << owner.slot << ": " << owner.registration;
    for (const EngineHookOwner& owner : GetEngineHookOwners())
        EXPECT_TRUE(known(owner.registration) || std::string(owner.registration) == "None")
            << owner.hook << ": " << owner.registration;
}

// What each library registers is found by name once the player has started:
// nothing registers it before main, and the program links each library's
// registered parts only through its registration.
TEST_F(PlayerStepsTest, WhatTheLibrariesRegisterIsFoundByNameAfterStartUp)
{
    Host().SetFrameLimit(1);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(GetLibrariesLeftOut(), std::vector<std::string>());
    // As the first level's scripts are looked up: FB and Hashtable are
    // frameworks', ScriptBehaviour and GraphicRaycaster the managed API's,
    // CameraMoveLimitCheck a game script that nothing in this program names.
    EXPECT_EQ(g_FoundByName,
              std::vector<std::string>({"FB", "System.Collections.Hashtable", "VelmoEngine.ScriptBehaviour",
                                        "VelmoEngine.UI.GraphicRaycaster", "CameraMoveLimitCheck"}));
    EXPECT_TRUE(UIApplicationHasDelegateClass(AppControllerClassName)) << "application delegate";
}

// A start-up that lacks one library's registration stops before the first
// frame naming it (the application delegate's, as the platform looks the
// delegate up). Only the child process leaves it out, before the fixture's
// engine start-up registers anything: registered classes outlive the test.
class LibraryLeftOutDeathTest : public PlayerStepsDeathTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (testing::internal::InDeathTestChild())
            LeaveLibraryOutForTesting(GetParam());
        PlayerStepsDeathTest::SetUp();
    }
};

TEST_P(LibraryLeftOutDeathTest, StopsTheStartUpNamingIt)
{
    Host().SetFrameLimit(3);
    const std::string message =
        std::string("the player's start-up left 1 registration out, which registers what "
                    "is found by name: ") +
        GetParam() + "\n";
    EXPECT_EXIT(RunPlayerToTheEnd(), testing::ExitedWithCode(1), message);
}

// The managed API's hooks come with its library's registration and from
// nowhere else: a start-up that left it out has no mouse hit test for the GUI
// layer, nor for either physics, by the time the player would start.
class ManagedLibraryLeftOutDeathTest : public PlayerStepsDeathTest
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (testing::internal::InDeathTestChild())
            LeaveLibraryOutForTesting("managed classes");
        PlayerStepsDeathTest::SetUp();
    }
};

TEST_F(ManagedLibraryLeftOutDeathTest, InstallsNoneOfItsMouseHitTests)
{
    using VelmoEngine::SendMouseEvents;
    EXPECT_EXIT(
        {
            const bool none =
                SendMouseEvents::GetMouseHitTest(SendMouseEvents::m_HitIndexGUI) == nullptr &&
                SendMouseEvents::GetMouseHitTest(SendMouseEvents::m_HitIndexPhysics3D) == nullptr &&
                SendMouseEvents::GetMouseHitTest(SendMouseEvents::m_HitIndexPhysics2D) == nullptr;
            std::fprintf(stderr, none ? "no hit tests\n" : "hit tests installed\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "no hit tests");
}

INSTANTIATE_TEST_SUITE_P(EachLibrary, LibraryLeftOutDeathTest,
                         testing::Values("frameworks", "managed classes", "game scripts",
                                         "application delegate"),
                         [](const testing::TestParamInfo<const char*>& info)
                         {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (*c != ' ')
                                     name += *c;
                             return name;
                         });
} // namespace
