// The steps the subsystems hand the player, through its real start-up and
// frame: each is in place once the player has started, and each does its
// part of the frame: the cursor follows the mouse and is let go when the
// player pauses, the glyph cache counts frames, shaders queued for release
// late in a frame are released by its end, the frame's GUI events are gone
// by the next one, and a GPU the device refuses stops the start-up.
#include "Platform/Foundation/NSLog.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/ProgramLibraries.h"
#include "Platform/Nabrix/Runtime.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <cstdlib>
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
Font* g_BuiltinArial = nullptr;

// Per frame, at the player's input step.
struct FrameSeen
{
    int frame = 0;
    int32_t fontFrame = 0;
    size_t queuedShaders = 0;
    size_t queuedEvents = 0;
    bool shaderReleased = false;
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
        g_DefaultFontAtLoad = g_BuiltinArial = nullptr;
        GetPlayerServices().loadFirstLevel = &ReadSlotsAndWatchFrames;
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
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
        const char* subsystem;
        void (*empty)();
        const char* message;
    };
    const Case cases[] = {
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
        SCOPED_TRACE(c.subsystem);
        EXPECT_EXIT(
            {
                LeaveEngineSubsystemOutForTesting(c.subsystem);
                c.empty();
                RunPlayerToTheEnd();
            },
            testing::ExitedWithCode(1), c.message);
    }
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
