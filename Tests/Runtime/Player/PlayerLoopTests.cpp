// The player loop's order of steps, its fixed-step loop, the re-entry guard
// and the lost-device paths, observed through recorders in every service and
// callback slot.
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Player/PlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{
// The name is pasted into the body as a literal, so the lambda captures nothing and also fits a
// slot that is a plain function pointer.
#define RECORD(name) [] { g_Trace.push_back(name); }

// Holds the step count seen at the last present; -1 means that no present has happened, which 0
// could not tell apart from a frame without fixed steps.
int g_FixedStepsPresented = -1;
// The device recorders read these two flags at each call, so a test can lose the device in the
// middle of a frame or decide whether the recovery succeeds.
bool g_DeviceValid = true;
bool g_DeviceRecovers = false;

// The user data is the step's name. It must point to text that outlives the schedule, which string
// literals do.
void RecordDelayedCall(Object*, void* userData)
{
    g_Trace.push_back(static_cast<const char*>(userData));
}

// Fills the service and callback slots with functions that append a name to the shared trace, then
// compares the trace of a frame with the list built by ExpectedFrame. The order of steps is
// therefore checked as a whole, and a step that is added, lost or moved shows up as a difference.
class PlayerLoopTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // These globals keep their values between tests, so they are reset before the recorders
        // that read them go in.
        g_FixedStepsPresented = -1;
        g_DeviceValid = true;
        g_DeviceRecovers = false;
        InstallRecorders();
        m_Behaviour = MakeBehaviour("b");
        // One call per frame point, repeating every pass that matches (a rate
        // of -1 puts it before every call still to visit in the pass).
        ScheduleDelayedCall(&RecordDelayedCall, m_Behaviour, (void*)"DelayedCalls4", nullptr,
                            kRunStartupFrame, 0, -1);
        ScheduleDelayedCall(&RecordDelayedCall, m_Behaviour, (void*)"DelayedCalls1", nullptr,
                            kRunFixedFrameRate, 0, -1);
        // The label ends in the mode's number. The mode-2 pass runs twice in a frame, after Update
        // and after LateUpdate, so this one call leaves two entries.
        ScheduleDelayedCall(&RecordDelayedCall, m_Behaviour, (void*)"DelayedCalls2", nullptr,
                            kRunDynamicFrameRate, 0, -1);
        ScheduleDelayedCall(&RecordDelayedCall, m_Behaviour, (void*)"DelayedCalls32", nullptr, kEndOfFrame, 0,
                            -1);
        // Throws away what the set-up recorded, so the first trace a test takes holds its own
        // steps only.
        TakeTrace();
    }

    static void InstallRecorders()
    {
        PlayerServices& s = GetPlayerServices();
        s.isGfxDeviceValid = [] { return g_DeviceValid; };
        // The result tells the loop whether the device came back. The valid flag is restored with
        // it, so the validity checks later in the frame agree with the answer.
        s.handleInvalidGfxDevice = []
        {
            g_Trace.push_back("HandleInvalidDevice");
            if (g_DeviceRecovers)
                g_DeviceValid = true;
            return g_DeviceRecovers;
        };
        s.isGfxDeviceInsideFrame = [] { return false; };
        s.beginGfxFrame = RECORD("BeginGfxFrame");
        s.endGfxFrame = RECORD("EndGfxFrame");
        // The loop zeroes its timings after the present, so the step count has to be copied at
        // this point.
        s.presentGfxFrame = []
        {
            g_FixedStepsPresented = GetPlayerFrameTimings().fixedStepCount;
            g_Trace.push_back("Present");
        };
        s.resetGfxFrameStats = RECORD("ResetGfxFrameStats");
        s.updateProceduralTextures = RECORD("ProceduralTextures");
        // The position lies on the edge on purpose: y is 20 on a screen 20 high, and the expected
        // frame still says the cursor is inside.
        s.getMousePosition = [](float& x, float& y)
        {
            x = 5.0f;
            y = 20.0f;
            return true;
        };
        s.getScreenSize = [](int& width, int& height)
        {
            width = 10;
            height = 20;
            return true;
        };
        s.setCursorInsideWindow = [](bool inside)
        { g_Trace.push_back(inside ? "CursorInside" : "CursorOutside"); };
        s.updateWebStreamProgress = []
        {
            // The time update ran just before.
            g_Trace.push_back("WebStreams@" + std::to_string(GetTimeManager()->GetFrameCount()));
        };
        s.integrateLoadedObjects = RECORD("IntegrateLoaded");
        s.applyRendererSceneChanges = RECORD("RendererSceneChanges");
        // The argument is recorded too, so the ages the loop passes are part of the check: 15
        // frames for render textures and 5 for text meshes.
        s.releaseTemporaryRenderTextures = [](int frames)
        { g_Trace.push_back("ReleaseRT:" + std::to_string(frames)); };
        s.purgeTextMeshCache = [](int frames)
        { g_Trace.push_back("PurgeTextMeshes:" + std::to_string(frames)); };
        s.updateInput = RECORD("Input");
        s.dispatchShellEvents = RECORD("ShellEvents");
        s.updateAudioFixed = RECORD("AudioFixed");
        s.dispatchGUIEvents = RECORD("GUIEvents");
        s.usesOnMouseEvents = [] { return true; };
        s.sendMouseEvents = RECORD("MouseEvents");
        s.beginParticleUpdate = RECORD("ParticlesBegin");
        s.updateAudio = RECORD("Audio");
        s.updateLegacyParticles = RECORD("LegacyParticles");
        s.endParticleUpdate = RECORD("ParticlesEnd");
        s.prepareRenderers = RECORD("PrepareRenderers");
        s.runSkinning = RECORD("Skinning");
        s.deliverPluginMessages = RECORD("PluginMessages");
        s.updateVideoTextures = RECORD("VideoTextures");
        s.renderCameras = RECORD("RenderCameras");
        s.repaintGUI = RECORD("RepaintGUI");
        s.resetRendererSceneFrameData = RECORD("ResetRendererScene");
        s.applyScreenRequests = RECORD("ScreenRequests");
        s.endInputFrame = RECORD("InputEndFrame");
        s.clearInputEvents = RECORD("ClearInputEvents");
        s.advanceGlyphCacheFrame = RECORD("GlyphCacheFrame");
        s.releaseQueuedShaders = RECORD("ReleaseShaders");
        s.processGameCenterQueue = RECORD("GameCenter");

        PlayerLoopCallbacks& c = GetPlayerLoopCallbacks();
        c.AnimatorFixedUpdate1 = RECORD("AnimatorFixedUpdate1");
        c.AnimatorFixedUpdate2 = RECORD("AnimatorFixedUpdate2");
        c.AnimatorUpdate1 = RECORD("AnimatorUpdate1");
        c.AnimatorUpdate2 = RECORD("AnimatorUpdate2");
        // The same callback runs in the fixed step and in the frame's own update. The suffix shows
        // which clock was active, so a wrong switch between them changes the trace.
        c.LegacyAnimationUpdate = []
        {
            g_Trace.push_back(GetTimeManager()->IsUsingFixedTimeStep() ? "LegacyAnimation(fixed)"
                                                                       : "LegacyAnimation");
        };
        c.PhysicsResetInterpolatedPoses = RECORD("PhysicsResetInterpolatedPoses");
        c.PhysicsFixedUpdate = RECORD("PhysicsFixedUpdate");
        c.PhysicsInterpolate = RECORD("PhysicsInterpolate");
        c.PhysicsZeroTimeScaleUpdate = RECORD("PhysicsZeroTimeScaleUpdate");
        c.ClothUpdate = RECORD("ClothUpdate");
        c.Physics2DFixedUpdate = RECORD("Physics2DFixedUpdate");
        c.Physics2DInterpolate = RECORD("Physics2DInterpolate");
        c.NavMeshUpdate = RECORD("NavMeshUpdate");
        c.CanvasBeginFrame = RECORD("CanvasBeginFrame");
        c.CanvasPrepareCameraCanvases = RECORD("CanvasPrepareCameraCanvases");
        c.CanvasSendWillRender = RECORD("CanvasSendWillRender");
        c.CanvasUpdateWorldCanvases = RECORD("CanvasUpdateWorldCanvases");
        c.CanvasUpdateCameraCanvases = RECORD("CanvasUpdateCameraCanvases");
        c.CanvasRenderOverlays = RECORD("CanvasRenderOverlays");
    }

    // The whole trace of one frame with the given number of fixed steps.
    static std::vector<std::string> ExpectedFrame(int frameCount, int fixedSteps, bool zeroTimeScale = false,
                                                  bool mouseEvents = true)
    {
        // The frame count is part of the web stream entry because the time update runs before that
        // step: in the first frame it already reads 1.
        std::vector<std::string> t = {
            "ProceduralTextures", "CursorInside",         "WebStreams@" + std::to_string(frameCount),
            "IntegrateLoaded",    "RendererSceneChanges", "ReleaseRT:15",
            "PurgeTextMeshes:5",  "CanvasBeginFrame",     "Input",
            "DelayedCalls4"};
        // At time scale 0 this step joins the frame between the startup delayed calls and the
        // shell events. It is separate from the fixed steps, which may still run in the first
        // frame.
        if (zeroTimeScale)
            t.push_back("PhysicsZeroTimeScaleUpdate");
        t.push_back("ShellEvents");
        // With 3 fixed steps the eight entries appear three times in a row, while the pose reset
        // stands in front of the first step alone.
        for (int i = 0; i < fixedSteps; i++)
        {
            if (i == 0)
                t.push_back("PhysicsResetInterpolatedPoses");
            t.insert(t.end(),
                     {"AudioFixed", "FixedUpdate:b", "AnimatorFixedUpdate1", "LegacyAnimation(fixed)",
                      "PhysicsFixedUpdate", "Physics2DFixedUpdate", "AnimatorFixedUpdate2", "DelayedCalls1"});
        }
        // Interpolation runs in each frame, also when there was no fixed step. That is when it
        // matters most, as the physics poses have not moved since the last step.
        t.insert(t.end(), {"PhysicsInterpolate", "Physics2DInterpolate", "GUIEvents"});
        if (mouseEvents)
            t.push_back("MouseEvents");
        // The canvases are prepared before the device frame begins. The end-of-frame calls run
        // after the GUI repaint but before the device frame ends, and the input state is cleared
        // after the present, so scripts see this frame's input up to that point.
        t.insert(t.end(), {"NavMeshUpdate",
                           "Update:b",
                           "DelayedCalls2",
                           "AnimatorUpdate1",
                           "LegacyAnimation",
                           "AnimatorUpdate2",
                           "ParticlesBegin",
                           "LateUpdate:b",
                           "DelayedCalls2",
                           "Audio",
                           "LegacyParticles",
                           "ClothUpdate",
                           "ParticlesEnd",
                           "PrepareRenderers",
                           "Skinning",
                           "PluginMessages",
                           "VideoTextures",
                           "CanvasPrepareCameraCanvases",
                           "CanvasSendWillRender",
                           "CanvasUpdateWorldCanvases",
                           "CanvasUpdateCameraCanvases",
                           "BeginGfxFrame",
                           "RenderCameras",
                           "CanvasRenderOverlays",
                           "RepaintGUI",
                           "DelayedCalls32",
                           "EndGfxFrame",
                           "Present",
                           "ResetRendererScene",
                           "ScreenRequests",
                           "InputEndFrame",
                           "ClearInputEvents",
                           "GlyphCacheFrame",
                           "ReleaseShaders",
                           "GameCenter",
                           "ResetGfxFrameStats"});
        return t;
    }

    // The behaviour "b" made in SetUp. It owns the four repeating delayed calls, and tests hang
    // their own code on its callbacks.
    TraceBehaviour* m_Behaviour = nullptr;
};

TEST_F(PlayerLoopTest, FramesWithOneNoneAndSeveralFixedSteps)
{
    struct Case
    {
        double clockBefore; // fake host clock before the frame
        int fixedSteps;
    };
    // Frame 1: no time passes, yet one fixed step runs at 0. Frame 2: time
    // advances by 0.02 (the startup delta): one step at 0.02. Frame 3: 5 ms
    // more, below the next fixed time 0.04: none. Frame 4: 60 ms more (time
    // 0.085): steps at 0.04, 0.06, 0.08.
    const Case cases[] = {{0.0, 1}, {0.5, 1}, {0.505, 0}, {0.565, 3}};
    int frame = 0;
    for (const Case& c : cases)
    {
        frame++;
        // The fake clock is set before the loop runs. In the second frame it jumps by 0.5, yet
        // game time moves by the startup delta of 0.02, so the jump does not cause a burst of
        // fixed steps.
        s_Now = c.clockBefore;
        EXPECT_TRUE(PlayerLoop());
        EXPECT_EQ(TakeTrace(), ExpectedFrame(frame, c.fixedSteps)) << "frame " << frame;
        // The count is compared as it stood at the present, apart from the trace, because the loop
        // reports it through its timings.
        EXPECT_EQ(g_FixedStepsPresented, c.fixedSteps) << "frame " << frame;
        // Zeroed after the present.
        EXPECT_EQ(GetPlayerFrameTimings().fixedStepCount, 0);
        EXPECT_FALSE(IsInPlayerLoop());
        EXPECT_FALSE(IsFramePendingPresent());
    }
    // The sum of the frames is 0 + 0.02 + 0.005 + 0.06 = 0.085. The fixed clock stops at 0.08,
    // since the next step at 0.10 is still ahead.
    EXPECT_NEAR(m_Time->GetCurTime(), 0.085, 1e-9);
    EXPECT_NEAR(m_Time->GetFixedTime(), 0.08, 1e-6);
}

TEST_F(PlayerLoopTest, ZeroTimeScaleRunsZeroTimePhysicsAndNoFixedStepOnceCaughtUp)
{
    m_Time->SetTimeScale(0.0f);
    s_Now = 0.0;
    PlayerLoop(); // the first frame's single fixed step
    TakeTrace();
    // The host clock moves on by 0.05 per frame, but scaled by 0 the game time stays at 0 and does
    // not reach the next fixed time of 0.02. The frame count still rises, and the zero-time
    // physics step takes the place of the fixed steps.
    for (int frame = 2; frame <= 4; frame++)
    {
        s_Now += 0.05;
        PlayerLoop();
        EXPECT_EQ(TakeTrace(), ExpectedFrame(frame, 0, true)) << "frame " << frame;
    }
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
}

TEST_F(PlayerLoopTest, MouseEventsRunOnlyWhenTheBuildUsesThem)
{
    GetPlayerServices().usesOnMouseEvents = [] { return false; };
    PlayerLoop();
    // The mouse events are the one entry missing; the GUI events just before them do not depend on
    // this service.
    EXPECT_EQ(TakeTrace(), ExpectedFrame(1, 1, false, false));
}

TEST_F(PlayerLoopTest, CursorOutsideTheScreen)
{
    GetPlayerServices().getMousePosition = [](float& x, float& y)
    {
        // One coordinate out of range is enough: x lies left of the screen while y is well inside
        // it.
        x = -0.5f;
        y = 3.0f;
        return true;
    };
    // Called directly and not through a frame, so the trace holds this single entry.
    UpdateCursorInsideWindow();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"CursorOutside"}));
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedAndTheOuterFrameCompletes)
{
    bool innerResult = false;
    // The inner call comes from a script's Update, in the middle of the outer frame. The result
    // starts as false, so reading true later also proves that the call was made.
    m_Behaviour->onUpdate = [&](TraceBehaviour&) { innerResult = PlayerLoop(); };
    LogCapture log;
    EXPECT_TRUE(PlayerLoop());
    // A refused call still reports true. The unchanged trace below, not the result, shows that it
    // ran no steps.
    EXPECT_TRUE(innerResult);
    EXPECT_TRUE(log.Contains("PlayerLoop called recursively!"));
    EXPECT_EQ(TakeTrace(), ExpectedFrame(1, 1));
    EXPECT_FALSE(IsInPlayerLoop());
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameUnlessItRecovers)
{
    g_DeviceValid = false;
    {
        // The capture has its own block so that it ends before the second part of the test, where
        // the device recovers.
        LogCapture log;
        EXPECT_FALSE(PlayerLoop());
        EXPECT_TRUE(log.Contains("Skipped frame because GfxDevice is in invalid state (device lost)"));
    }
    // The check comes before every recorded step: after a failed recovery the frame does nothing
    // else, not even the procedural textures that normally come first.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"HandleInvalidDevice"}));
    EXPECT_EQ(m_Time->GetFrameCount(), 0); // no time update
    // The early return has to release the re-entry guard as well, or the next call would be
    // refused as recursive.
    EXPECT_FALSE(IsInPlayerLoop());

    g_DeviceRecovers = true;
    EXPECT_TRUE(PlayerLoop());
    // The skipped frame did not count, so the recovered one is still frame 1 with the single fixed
    // step of a first frame. The recovery attempt stands in front of it.
    std::vector<std::string> expected = ExpectedFrame(1, 1);
    expected.insert(expected.begin(), "HandleInvalidDevice");
    EXPECT_EQ(TakeTrace(), expected);
}

TEST_F(PlayerLoopTest, DeviceLostDuringTheFrameSkipsDeviceWorkAndRendering)
{
    // LateUpdate is late enough for the check at the start of the frame to have passed, and early
    // enough for the steps that need the device to still lie ahead.
    m_Behaviour->onLateUpdate = [](TraceBehaviour&) { g_DeviceValid = false; };
    LogCapture log;
    // The loop reports true because the frame was started, even though it is not rendered.
    EXPECT_TRUE(PlayerLoop());
    EXPECT_TRUE(log.Contains("Skipped rendering frame because GfxDevice is in invalid state (device lost)"));
    std::vector<std::string> expected = ExpectedFrame(1, 1);
    // Erases the first match, which is enough because the steps removed here occur once in a
    // frame. The name must be in the list, as erasing at the end position is undefined.
    auto remove = [&](const std::string& step)
    { expected.erase(std::find(expected.begin(), expected.end(), step)); };
    // The steps taken out are those that need the device. Renderer preparation, the canvas stages
    // and the begin, end and present of the device frame stay, so the frame is still closed
    // properly.
    remove("ClothUpdate");
    remove("Skinning");
    remove("VideoTextures");
    remove("RenderCameras");
    remove("CanvasRenderOverlays");
    remove("RepaintGUI");
    // Rendering tries to recover once after beginning the device frame.
    expected.insert(std::find(expected.begin(), expected.end(), "BeginGfxFrame") + 1, "HandleInvalidDevice");
    EXPECT_EQ(TakeTrace(), expected);
}

TEST_F(PlayerLoopTest, RenderFrameWithPresentEndsAndPresentsAtOnce)
{
    // The end-of-frame delayed calls are absent from this trace: in a full frame they run between
    // the GUI repaint and the end of the device frame, but this path goes straight from one to the
    // other.
    PlayerRenderFrame(true);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"BeginGfxFrame", "RenderCameras", "CanvasRenderOverlays",
                                                     "RepaintGUI", "EndGfxFrame", "Present"}));
    EXPECT_FALSE(IsFramePendingPresent());
    // Without the present the frame stays pending, and a separate PlayerPresentFrame call
    // completes it. This is the split that lets a full frame run its delayed calls in between.
    PlayerRenderFrame(false);
    EXPECT_TRUE(IsFramePendingPresent());
    PlayerPresentFrame();
    EXPECT_FALSE(IsFramePendingPresent());
}

TEST_F(PlayerLoopTest, FixedUpdateSeesTheFixedClockAndUpdateTheFrameClock)
{
    // Pairs of current time and delta time, as a script would read them inside the two callbacks.
    std::vector<std::pair<double, float>> fixedSeen, updateSeen;
    m_Behaviour->onFixedUpdate = [&](TraceBehaviour&) {
        fixedSeen.push_back({GetTimeManager()->GetCurTime(), GetTimeManager()->GetDeltaTime()});
    };
    m_Behaviour->onUpdate = [&](TraceBehaviour&) {
        updateSeen.push_back({GetTimeManager()->GetCurTime(), GetTimeManager()->GetDeltaTime()});
    };
    s_Now = 0.0;
    PlayerLoop();
    PlayerLoop();
    s_Now = 0.045; // frame time 0.065: fixed steps at 0.04 and 0.06
    PlayerLoop();
    // One step in the first frame, one in the second and two in the third. The host clock stands
    // still before the second frame, whose time still advances by the startup delta of 0.02.
    ASSERT_EQ(fixedSeen.size(), 4u);
    const double fixedTimes[] = {0.0, 0.02, 0.04, 0.06};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_NEAR(fixedSeen[i].first, fixedTimes[i], 1e-6) << i;
        // Compared exactly: inside a fixed step the delta is the configured step itself and not a
        // difference of two times, however long the frame took.
        EXPECT_EQ(fixedSeen[i].second, 0.02f) << i;
    }
    ASSERT_EQ(updateSeen.size(), 3u);
    EXPECT_EQ(updateSeen[0].first, 0.0);
    EXPECT_NEAR(updateSeen[2].first, 0.065, 1e-9);
    // The third frame's delta is the host clock's advance from 0 to 0.045, which takes the frame
    // time from 0.02 to 0.065.
    EXPECT_NEAR(updateSeen[2].second, 0.045f, 1e-6);
    // The loop has to return to the frame clock after its fixed steps, or code running between
    // frames would read fixed times.
    EXPECT_FALSE(GetTimeManager()->IsUsingFixedTimeStep());
}

TEST_F(PlayerLoopTest, BehaviourEnabledDuringLateUpdateStartsInTheNextFrame)
{
    TraceBehaviour* later = MakeBehaviour("later");
    // Disabled before the first frame, so it takes no part until "b" enables it during LateUpdate.
    later->SetEnabled(false);
    m_Behaviour->onLateUpdate = [&](TraceBehaviour&) { later->SetEnabled(true); };
    PlayerLoop();
    std::vector<std::string> trace = TakeTrace();
    // Neither pass of the current frame may pick it up: Update is already over, and the LateUpdate
    // pass in progress must not grow by the behaviour that joins while it runs.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Update:later"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "LateUpdate:later"), 0);
    s_Now = 0.5;
    PlayerLoop();
    trace = TakeTrace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Update:later"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "LateUpdate:later"), 1);
    // The second frame advances by 0.02 whatever the clock says, so it has exactly one fixed step,
    // and the new behaviour takes part in that as well.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "FixedUpdate:later"), 1);
}

TEST_F(PlayerLoopTest, DelayedCallsScheduledDuringUpdateRunAtTheirPoints)
{
    // Mode 10 (2 and "not this frame") scheduled in Update: the next frame's
    // first mode-2 pass, after its Update.
    m_Behaviour->onUpdate = [](TraceBehaviour& self)
    {
        // Update runs in both frames of this test. Without the check the second frame would
        // schedule the call again.
        if (GetTimeManager()->GetFrameCount() != 1)
            return;
        ScheduleDelayedCall(&RecordDelayedCall, &self, (void*)"Mode10", nullptr,
                            kRunDynamicFrameRate | kWaitForNextFrame, 0, 0);
    };
    PlayerLoop();
    std::vector<std::string> trace = TakeTrace();
    // Two mode-2 passes follow Update in the first frame, and the wait flag keeps the call out of
    // both.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Mode10"), 0);
    s_Now = 0.5;
    PlayerLoop();
    trace = TakeTrace();
    auto updateAt = std::find(trace.begin(), trace.end(), "Update:b");
    auto mode10At = std::find(trace.begin(), trace.end(), "Mode10");
    auto lateAt = std::find(trace.begin(), trace.end(), "LateUpdate:b");
    ASSERT_NE(mode10At, trace.end());
    // The positions place the call between Update and LateUpdate, so it ran in the first mode-2
    // pass of the frame and did not wait for the second.
    EXPECT_LT(updateAt, mode10At);
    EXPECT_LT(mode10At, lateAt);
}

TEST_F(PlayerLoopTest, DelayedCallOfModeTwoScheduledInThePassAfterUpdateRunsAfterLateUpdate)
{
    bool scheduled = false;
    ScheduleDelayedCall(
        [](Object* object, void*)
        {
            g_Trace.push_back("Scheduler");
            // Scheduled while the pass after Update is running. A call added now is not picked up
            // by that same pass but by the next mode-2 pass, which in the same frame comes after
            // LateUpdate.
            ScheduleDelayedCall(&RecordDelayedCall, object, (void*)"Mode2", nullptr, kRunDynamicFrameRate, 0,
                                0);
        },
        m_Behaviour, &scheduled, nullptr, kRunDynamicFrameRate, 0, 0);
    PlayerLoop();
    std::vector<std::string> trace = TakeTrace();
    auto schedulerAt = std::find(trace.begin(), trace.end(), "Scheduler");
    auto lateAt = std::find(trace.begin(), trace.end(), "LateUpdate:b");
    auto mode2At = std::find(trace.begin(), trace.end(), "Mode2");
    ASSERT_NE(schedulerAt, trace.end());
    ASSERT_NE(mode2At, trace.end());
    EXPECT_LT(schedulerAt, lateAt);
    EXPECT_LT(lateAt, mode2At);
    // With a repeat rate of 0 the call runs once and is gone.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Mode2"), 1);
}

// Timed stages that follow each other share the clock reading at their
// boundary: a step between two of them that runs untimed must not be counted
// in either, and each stage's time lies within the frame's.
PlayerFrameTimings g_TimingsPresented;
// Long enough to stand out from the recorders, which only append a string. The time also serves as
// the limit that the other stages must stay under.
constexpr auto kSpin = std::chrono::milliseconds(20);

void Spin()
{
    // Waits in a busy loop on a steady clock and does not return before the time is up, so a stage
    // that contains it must measure at least this much.
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (std::chrono::steady_clock::now() < until)
    {
    }
}

TEST_F(PlayerLoopTest, EachStageTimesItsOwnWorkAndNoUntimedStepBetweenStages)
{
    // Names the stage whose time should contain the wait. kNone stands for a step that belongs to
    // no timed stage.
    enum Field
    {
        kNone,
        kAnimation,
        kPhysics,
        kSkinning,
        kFixedBehaviour
    };
    struct Case
    {
        // The text is printed with a failed check and tells where the step sits in the frame.
        const char* step;
        void (*install)();
        Field counted;
    };
    const Case cases[] = {
        {"AnimatorUpdate1 (timed, between Update's delayed calls and LateUpdate)",
         [] { GetPlayerLoopCallbacks().AnimatorUpdate1 = &Spin; }, kAnimation},
        {"particles begin (untimed, between animation and LateUpdate)",
         [] { GetPlayerServices().beginParticleUpdate = &Spin; }, kNone},
        {"NavMeshUpdate (untimed, just before Update)",
         [] { GetPlayerLoopCallbacks().NavMeshUpdate = &Spin; }, kNone},
        {"PhysicsFixedUpdate (timed, between animation and AnimatorFixedUpdate2)",
         [] { GetPlayerLoopCallbacks().PhysicsFixedUpdate = &Spin; }, kPhysics},
        {"AnimatorFixedUpdate2 (untimed, between physics and the fixed delayed calls)",
         [] { GetPlayerLoopCallbacks().AnimatorFixedUpdate2 = &Spin; }, kNone},
        {"audio of the fixed step (untimed, just before FixedUpdate)",
         [] { GetPlayerServices().updateAudioFixed = &Spin; }, kNone},
        {"skinning (timed, alone)", [] { GetPlayerServices().runSkinning = &Spin; }, kSkinning},
    };
    // The stage times are compared as nanoseconds, so the 20 ms wait becomes 20,000,000.
    const auto spin = std::chrono::duration_cast<std::chrono::nanoseconds>(kSpin).count();
    double now = 0.0;
    for (const Case& c : cases)
    {
        // Puts the recorders back first, which removes the wait the previous case installed.
        // Without this the waits would add up from case to case.
        InstallRecorders();
        GetPlayerServices().presentGfxFrame = [] { g_TimingsPresented = GetPlayerFrameTimings(); };
        c.install();
        // One fixed step each frame.
        now += 0.02;
        s_Now = now;
        // Cleared before the frame, so if no present happened the check for at least one fixed
        // step would fail instead of passing on the previous case's numbers.
        g_TimingsPresented = PlayerFrameTimings{};
        // The frame is measured from outside with the same kind of clock, which gives an upper
        // limit for the stage times together.
        const auto start = std::chrono::steady_clock::now();
        PlayerLoop();
        const auto frame =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        // The trace is not compared here; taking it keeps the entries from piling up over the
        // cases.
        TakeTrace();
        const PlayerFrameTimings& t = g_TimingsPresented;
        ASSERT_GE(t.fixedStepCount, 1) << c.step;
        struct Stage
        {
            const char* name;
            Field field;
            uint64_t ticks;
        };
        // No case waits inside Update, LateUpdate or a delayed call, so those two stages carry
        // kNone and have to stay short in every case. That is how a neighbouring untimed step
        // counted in them would be noticed.
        const Stage stages[] = {{"animation", kAnimation, t.animationTime},
                                {"physics", kPhysics, t.physicsTime},
                                {"skinning", kSkinning, t.skinningTime},
                                {"FixedUpdate", kFixedBehaviour, t.fixedBehaviourUpdateTime},
                                {"Update and LateUpdate", kNone, t.behaviourUpdateTime},
                                {"delayed calls", kNone, t.delayedCallTime}};
        uint64_t sum = 0;
        for (const Stage& stage : stages)
        {
            sum += stage.ticks;
            // The second condition is needed for the untimed cases: there the counted field is
            // kNone too, and the stages marked kNone would otherwise be expected to contain the
            // wait.
            if (stage.field == c.counted && stage.field != kNone)
                EXPECT_GE(stage.ticks, (uint64_t)spin) << c.step;
            else
                EXPECT_LT(stage.ticks, (uint64_t)spin) << c.step << ": counted in " << stage.name;
        }
        // Stages that overlapped would count the same time twice. If the 20 ms of skinning also
        // went into another stage, the sum would be about 40 ms and exceed a frame of little more
        // than 20 ms.
        EXPECT_LE(sum + t.renderTime, (uint64_t)frame) << c.step;
    }
}
} // namespace
