#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Player/BehaviourManager.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>
#include <time.h>

namespace
{
bool g_IsInPlayerLoop = false;
bool g_FramePendingPresent = false;
PlayerFrameTimings g_FrameTimings = {};
PlayerLoopCallbacks g_Callbacks;
PlayerServices g_Services;
int (*g_FinalizerStep)() = nullptr;
PlayerLoopCallback g_FailedShaderStep = nullptr;

// Free temporary render textures and text meshes older than this many frames
// are released.
constexpr int kTemporaryRenderTextureFrames = 15;
constexpr int kTextMeshCacheFrames = 5;

uint64_t ReadTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000ull + (uint64_t)now.tv_nsec;
}

// The frame's stage clock. A frame has some twenty timed stages and a clock
// reading costs about as much as an empty stage: stages that follow each
// other share the reading at their boundary (one reading ends a stage and
// begins the next), and a stage with nothing to run is not timed. Whatever
// untimed work runs between two stages breaks the chain first, so its time
// is never counted in the next stage.
class StageClock
{
public:
    void Begin()
    {
        if (m_Chained)
            return;
        m_Last = ReadTicks();
        m_Chained = true;
    }
    // Ends the stage begun last, adding its ticks to one timing field.
    void End(uint64_t& field)
    {
        const uint64_t now = ReadTicks();
        field += now - m_Last;
        m_Last = now;
    }
    void Break() { m_Chained = false; }

private:
    uint64_t m_Last = 0;
    bool m_Chained = false;
};

void Call(PlayerLoopCallback callback)
{
    if (callback != nullptr)
        callback();
}

bool IsGfxDeviceValid()
{
    return g_Services.isGfxDeviceValid == nullptr || g_Services.isGfxDeviceValid();
}

bool HandleInvalidGfxDevice()
{
    return g_Services.handleInvalidGfxDevice != nullptr && g_Services.handleInvalidGfxDevice();
}

// An untimed step between two timed stages.
void CallUntimed(StageClock& clock, PlayerLoopCallback callback)
{
    if (callback == nullptr)
        return;
    clock.Break();
    callback();
}

// A stage of callbacks, timed when any of them is installed.
template <class... Callbacks> void CallTimed(StageClock& clock, uint64_t& field, Callbacks... callbacks)
{
    if (((callbacks == nullptr) && ...))
        return;
    clock.Begin();
    (Call(callbacks), ...);
    clock.End(field);
}

void RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->Update(modeMask);
}

void RunBehaviourManager(BaseBehaviourManager* manager)
{
    if (manager != nullptr)
        manager->Update();
}

// A delayed-call pass; one with no calls at its point only counts the pass
// and is not timed.
void TimedDelayedCalls(StageClock& clock, int modeMask)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    if (!manager->HasCallsFor(modeMask))
    {
        manager->Update(modeMask);
        return;
    }
    clock.Begin();
    manager->Update(modeMask);
    clock.End(g_FrameTimings.delayedCallTime);
}

void TimedBehaviourManager(StageClock& clock, BaseBehaviourManager* manager, uint64_t& field)
{
    if (manager == nullptr)
        return;
    clock.Begin();
    manager->Update();
    clock.End(field);
}

void RunFixedStep(StageClock& clock, bool firstStep)
{
    clock.Break();
    if (firstStep)
        Call(g_Callbacks.PhysicsResetInterpolatedPoses);
    Call(g_Services.updateAudioFixed);
    TimedBehaviourManager(clock, GetFixedBehaviourManager(), g_FrameTimings.fixedBehaviourUpdateTime);
    CallTimed(clock, g_FrameTimings.animationTime, g_Callbacks.AnimatorFixedUpdate1,
              g_Callbacks.LegacyAnimationUpdate);
    CallTimed(clock, g_FrameTimings.physicsTime, g_Callbacks.PhysicsFixedUpdate,
              g_Callbacks.Physics2DFixedUpdate);
    CallUntimed(clock, g_Callbacks.AnimatorFixedUpdate2);
    TimedDelayedCalls(clock, kRunFixedFrameRate);
    clock.Break();
}

void RunFrame()
{
    if (g_Services.updateProceduralTextures != nullptr)
        g_Services.updateProceduralTextures();
    UpdateCursorInsideWindow();

    TimeManager* time = GetTimeManager();
    if (time != nullptr)
        time->Update();
    Call(g_Services.updateWebStreamProgress);
    Call(g_Services.integrateLoadedObjects);
    Call(g_Services.applyRendererSceneChanges);
    if (g_Services.releaseTemporaryRenderTextures != nullptr)
        g_Services.releaseTemporaryRenderTextures(kTemporaryRenderTextureFrames);
    if (g_Services.purgeTextMeshCache != nullptr)
        g_Services.purgeTextMeshCache(kTextMeshCacheFrames);
    Call(g_Callbacks.CanvasBeginFrame);
    // Input: the shell wrote this frame's keys, mouse and sticks before the
    // frame; the axes follow them once per frame.
    Call(g_Services.updateInput);
    StageClock clock;
    TimedDelayedCalls(clock, kRunStartupFrame);
    clock.Break();
    // The time manager may have been replaced by what ran so far.
    time = GetTimeManager();
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
        Call(g_Callbacks.PhysicsZeroTimeScaleUpdate);
    Call(g_Services.dispatchShellEvents);

    int fixedSteps = 0;
    while ((time = GetTimeManager()) != nullptr && time->AdvanceFixedStep())
    {
        RunFixedStep(clock, fixedSteps == 0);
        fixedSteps++;
    }
    g_FrameTimings.fixedStepCount = fixedSteps;

    Call(g_Callbacks.PhysicsInterpolate);
    Call(g_Callbacks.Physics2DInterpolate);
    Call(g_Services.dispatchGUIEvents);
    if (g_Services.usesOnMouseEvents != nullptr && g_Services.usesOnMouseEvents())
        Call(g_Services.sendMouseEvents);
    Call(g_Callbacks.NavMeshUpdate);
    clock.Break();
    // Update, its delayed calls, animation, LateUpdate and its delayed calls
    // follow each other: one reading at each boundary.
    TimedBehaviourManager(clock, GetBehaviourManager(), g_FrameTimings.behaviourUpdateTime);
    TimedDelayedCalls(clock, kRunDynamicFrameRate);
    CallTimed(clock, g_FrameTimings.animationTime, g_Callbacks.AnimatorUpdate1,
              g_Callbacks.LegacyAnimationUpdate, g_Callbacks.AnimatorUpdate2);
    CallUntimed(clock, g_Services.beginParticleUpdate);
    TimedBehaviourManager(clock, GetLateBehaviourManager(), g_FrameTimings.behaviourUpdateTime);
    TimedDelayedCalls(clock, kRunDynamicFrameRate);
    clock.Break();
    Call(g_Services.updateAudio);
    Call(g_Services.updateLegacyParticles);
    if (IsGfxDeviceValid())
        Call(g_Callbacks.ClothUpdate);
    Call(g_Services.endParticleUpdate);
    Call(g_Services.prepareRenderers);
    if (IsGfxDeviceValid())
        CallTimed(clock, g_FrameTimings.skinningTime, g_Services.runSkinning);
    Call(g_Services.deliverPluginMessages);
    RunBehaviourManager(GetUpdateManager());
    if (IsGfxDeviceValid())
        Call(g_Services.updateVideoTextures);
    Call(g_Callbacks.CanvasPrepareCameraCanvases);
    Call(g_Callbacks.CanvasSendWillRender);
    Call(g_Callbacks.CanvasUpdateWorldCanvases);
    Call(g_Callbacks.CanvasUpdateCameraCanvases);

    {
        // The render time must be in the timings the present hands on.
        const uint64_t renderStart = ReadTicks();
        PlayerRenderFrame(false);
        RunDelayedCalls(kEndOfFrame);
        Call(g_Services.endGfxFrame);
        g_FrameTimings.renderTime += ReadTicks() - renderStart;
        PlayerPresentFrame();
    }

    Call(g_Services.resetRendererSceneFrameData);
    Call(g_Services.applyScreenRequests);
    Call(g_Services.endInputFrame);
    Call(g_Services.clearInputEvents);
    Call(g_Services.advanceGlyphCacheFrame);
    Call(g_Services.releaseQueuedShaders);
    // Managed objects dropped since the last collection are finalized here,
    // on the main thread, where their finalizers may touch the engine.
    if (g_FinalizerStep != nullptr)
        g_FinalizerStep();
    GetAllocationRouter().PerFrameUpkeep(false);
    Call(g_Services.processGameCenterQueue);
    Call(g_Services.resetGfxFrameStats);
}

// Clears the re-entry flag on every way out of the frame.
struct InPlayerLoopScope
{
    InPlayerLoopScope() { g_IsInPlayerLoop = true; }
    ~InPlayerLoopScope() { g_IsInPlayerLoop = false; }
};
} // namespace

void SetPlayerLoopFinalizerStep(int (*step)())
{
    g_FinalizerStep = step;
}

void SetPlayerLoopFailedShaderStep(PlayerLoopCallback step)
{
    g_FailedShaderStep = step;
}

bool HasPlayerLoopFinalizerStep()
{
    return g_FinalizerStep != nullptr;
}

bool HasPlayerLoopFailedShaderStep()
{
    return g_FailedShaderStep != nullptr;
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return g_Callbacks;
}

PlayerServices& GetPlayerServices()
{
    return g_Services;
}

bool IsInPlayerLoop()
{
    return g_IsInPlayerLoop;
}

bool IsFramePendingPresent()
{
    return g_FramePendingPresent;
}

const PlayerFrameTimings& GetPlayerFrameTimings()
{
    return g_FrameTimings;
}

bool PlayerLoop()
{
    // A frame started from inside a frame (a callback running the loop again)
    // would run every subsystem's update twice over half-updated state.
    if (g_IsInPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    InPlayerLoopScope scope;

    if (!IsGfxDeviceValid())
    {
        g_FramePendingPresent = false;
        if (!HandleInvalidGfxDevice())
        {
            LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
    }
    RunFrame();
    return true;
}

void PlayerRenderFrame(bool present)
{
    for (;;)
    {
        if (g_Services.isGfxDeviceInsideFrame != nullptr && !g_Services.isGfxDeviceInsideFrame())
            Call(g_Services.beginGfxFrame);
        if (IsGfxDeviceValid())
            break;
        if (!HandleInvalidGfxDevice())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    Call(g_Services.renderCameras);
    // Shaders whose programs failed in this frame's draws go to the default
    // shader now that nothing draws with them.
    Call(g_FailedShaderStep);
    Call(g_Callbacks.CanvasRenderOverlays);
    Call(g_Services.repaintGUI);
    g_FramePendingPresent = true;
    if (present)
    {
        Call(g_Services.endGfxFrame);
        PlayerPresentFrame();
    }
}

void PlayerPresentFrame()
{
    Call(g_Services.presentGfxFrame);
    g_FramePendingPresent = false;
    g_FrameTimings = PlayerFrameTimings{};
}

void UpdateCursorInsideWindow()
{
    if (g_Services.getMousePosition == nullptr || g_Services.getScreenSize == nullptr ||
        g_Services.setCursorInsideWindow == nullptr)
        return;
    float x = 0.0f, y = 0.0f;
    int width = 0, height = 0;
    if (!g_Services.getMousePosition(x, y) || !g_Services.getScreenSize(width, height))
        return;
    const bool inside = x >= 0.0f && x <= (float)width && y >= 0.0f && y <= (float)height;
    g_Services.setCursorInsideWindow(inside);
}
