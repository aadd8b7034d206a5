// The rendering part of the application controller: which graphics API the
// process renders with, the display link that drives frames, and the shell's
// side of the engine's graphics start, present and frame-rate change.
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellFlags.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/Velmo/HostInputBridge.h"
#include "Classes/Velmo/MetalHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Metal/Metal.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Platform/QuartzCore/CADisplayLink.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

namespace
{
const char* const kAssertUnit = "Classes/VelmoAppController+Rendering";

// The shell's own GL context. It stays null when Metal was chosen or no context could be created.
EAGLContext* g_ShellEAGLContext = nullptr;
NSBundle* g_MetalBundle = nullptr;
void* g_MetalDevice = nullptr;

// The framework exists only where a Metal stand-in was installed (tests);
// elsewhere the bundle is missing and the shell goes on to OpenGL ES.
bool TryOpenMetal()
{
    // Leaves either both globals set or both null: a framework that loads but yields no device is
    // unloaded again, and its bundle pointer is dropped.
    g_MetalBundle = NSBundle::bundleWithPath("/System/Library/Frameworks/Metal.framework");
    if (g_MetalBundle)
    {
        g_MetalBundle->load();
        g_MetalDevice = MTLCreateSystemDefaultDevice();
        if (g_MetalDevice)
            return true;
        g_MetalBundle->unload();
    }
    g_MetalBundle = nullptr;
    return false;
}

bool TryCreateEAGLContext(int api)
{
    // Overwrites the global without freeing it. That loses nothing during selection, because a
    // further API is tried only after this one returned null.
    g_ShellEAGLContext = EAGLContext::initWithAPI(static_cast<EAGLRenderingAPI>(api));
    return g_ShellEAGLContext != nullptr;
}
} // namespace

void VelmoAppController::selectRenderingAPI()
{
    // Catches a second call only after a successful one, since a failed selection leaves apiNone.
    if (g_ShellFlags.selectedRenderingAPI != apiNone)
        NSAssertionHandler::handleFailure(kAssertUnit, __LINE__,
                                          "[VelmoAppController selectRenderingApi] called twice");

    struct Candidate
    {
        int api;
        bool allowed;
        bool (*open)(int);
    };
    // In order of preference; the first entry that opens wins. On system 7 with both GL versions
    // supported by the engine, Metal is passed over, ES 3 is tried, and ES 2 is reached only if ES
    // 3 gives no context.
    const Candidate candidates[] = {
        {apiMetal, g_ShellFlags.systemAtLeast8_0, [](int) { return TryOpenMetal(); }},
        {apiOpenGLES3, g_ShellFlags.systemAtLeast7_0, TryCreateEAGLContext},
        {apiOpenGLES2, true, TryCreateEAGLContext},
    };
    for (const Candidate& c : candidates)
    {
        // The open call comes last because it has side effects: it loads a framework or creates a
        // context, which must not happen for an API that the system or the engine rules out.
        if (c.allowed && EngineSupportsRenderingAPI(c.api) && c.open(c.api))
        {
            g_ShellFlags.selectedRenderingAPI = c.api;
            return;
        }
    }
    // Nothing could be opened. The failure surfaces later, when renderingAPI is asked and reports
    // it.
    g_ShellFlags.selectedRenderingAPI = apiNone;
}

int VelmoAppController::renderingAPI() const
{
    if (g_ShellFlags.selectedRenderingAPI == apiNone)
    {
        try
        {
            NSAssertionHandler::handleFailure(
                kAssertUnit, __LINE__,
                "[VelmoAppController renderingAPI] called before [VelmoAppController selectRenderingApi]");
        }
        catch (const NSException&)
        {
            // Reported; the caller gets 0 and the engine's device creation fails.
        }
    }
    return g_ShellFlags.selectedRenderingAPI;
}

// Display refreshes per frame, counted at 60 a second and rounded down: 60 gives 1, 30 gives 2 and
// 25 gives 2. A rate above 60 gives 0, which the assertion in createDisplayLink rejects, so the
// rate must lie between 1 and 60.
int DisplayLinkIntervalAtStart(int displayLinkFrameRate)
{
    const int interval = static_cast<int>(60.0f / static_cast<float>(displayLinkFrameRate));
    return interval;
}

// Takes any rate, unlike the function used at the start. Zero and negative rates give 1 before the
// division, and 120, which rounds down to 0, is raised to 1.
int DisplayLinkIntervalForChange(int framesPerSecond)
{
    if (framesPerSecond < 1)
        return 1;
    const int interval = static_cast<int>(60.0f / static_cast<float>(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

void VelmoAppController::createDisplayLink()
{
    const int interval = DisplayLinkIntervalAtStart(EngineGetDisplayLinkFrameRate());
    NSAssert(interval >= 1, "animationFrameInterval >= 1");
    // The callback captures this controller, so the link must not outlive it; the destructor
    // deletes the link.
    _displayLink = CADisplayLink::displayLinkWithTarget([this](CADisplayLink*) { repaintDisplayLink(); });
    _displayLink->setFrameInterval(interval);
    // The common modes include the tracking mode, so frames keep coming while the user drags a
    // scroll view. The link ticks on the run loop of the calling thread.
    _displayLink->addToRunLoop(NSRunLoop::currentRunLoop(), NSRunLoopCommonModes);
}

void VelmoAppController::repaintDisplayLink()
{
    // The link keeps ticking after the application resigns; its ticks are dropped here.
    if (g_ShellFlags.resignedActive)
        return;
    repaint();
}

void VelmoAppController::repaint()
{
    // Orientation and surface are brought up to date even while the engine is paused, and before
    // the frame, so that the frame draws to a surface of the right size.
    checkOrientationRequest();
    if (_velmoView)
        _velmoView->recreateGLESSurfaceIfNeeded();
    if (!EngineIsPaused())
        AppShellRunFrame(false);
}

void VelmoAppController::callbackGfxInited()
{
    if (g_ShellFlags.selectedRenderingAPI == apiMetal)
        InitRenderingMTL();
    else
        InitRenderingGLES();
    // Set once the API's own setup is done and before the render delegate and the surface are
    // dealt with.
    g_ShellFlags.shellRenderingReady = true;
    shouldAttachRenderDelegate();
    if (_renderDelegate)
        _renderDelegate->mainDisplayInited(_mainDisplay->surface());
    // The render delegate has been told of the main display by now, so it is already in place when
    // the surface is built again.
    _velmoView->recreateGLESSurface();
    _mainDisplay->surface()->allowScreenCapture = 1;
}

void VelmoAppController::callbackPresent(const VelmoFrameStats*)
{
    // This flag is why applicationWillResignActive sets it only after the final frame: set
    // earlier, that frame would not be shown.
    if (g_ShellFlags.suppressPresent || g_ShellFlags.resignedActive)
        return;
    DisplayManager::Instance()->present();
}

void VelmoAppController::callbackFramerateChange(int framesPerSecond)
{
    // Before startVelmo there is no link to change. createDisplayLink asks the engine for the rate
    // itself, so nothing is lost.
    if (_displayLink)
        _displayLink->setFrameInterval(DisplayLinkIntervalForChange(framesPerSecond));
}

// Gives apiNone back without the report that renderingAPI makes, so it can be asked before the
// selection.
int VelmoSelectedRenderingAPI()
{
    return g_ShellFlags.selectedRenderingAPI;
}

EAGLContext* AppShellGetEAGLContext()
{
    return g_ShellEAGLContext;
}

bool AppShellRecreateLostEAGLContexts()
{
    if (!g_ShellEAGLContext)
        return false;
    // No context may be current while the old one is replaced and deleted.
    MakeContextCurrent(nullptr);
    EAGLContext* context = EAGLContext::initWithAPI(g_ShellEAGLContext->API());
    // The new context is made before the old one is deleted, so on failure the global still points
    // to a living object.
    if (!context)
        return false;
    delete g_ShellEAGLContext;
    g_ShellEAGLContext = context;
    bool made = true;
    // The call stands before "&& made" so that every display is given its new context even after
    // one has failed. The other way round, the first failure would skip the rest.
    DisplayManager::Instance()->enumerateDisplaysWithBlock(
        [&](DisplayConnection* connection) { made = connection->recreateLostContext() && made; });
    return made;
}

void* AppShellGetMetalBundle()
{
    return g_MetalBundle;
}

void* AppShellGetMetalDevice()
{
    return g_MetalDevice;
}

void* AppShellGetMetalCommandQueue()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    // The API is checked before surfaceMTL is used, because a GL surface has no command queue. The
    // queue returned still belongs to the surface.
    if (!main || !main->surface() || main->surface()->api != apiMetal)
        return nullptr;
    return main->surfaceMTL()->commandQueue.get();
}

void AppShellGetScreenSize(int* width, int* height)
{
    const CGRect bounds = UIScreen::mainScreen()->bounds();
    const double scale = UIScreen::mainScreen()->nativeScale();
    // Points times the native scale, cut to whole pixels: 414 points at a scale of 2.5 give 1035.
    // Either pointer may be null.
    if (width)
        *width = int(bounds.size.width * scale);
    if (height)
        *height = int(bounds.size.height * scale);
}

bool AppShellIsOS81OrLater()
{
    return g_ShellFlags.systemAtLeast8_1;
}

void AppShellInitMainDisplayRendering(int* width, int* height)
{
    // The target rendering size of the main display, from the
    // targetResolution setting and the device model.
    int targetWidth = 0, targetHeight = 0;
    AppShellGetTargetRenderingSize(&targetWidth, &targetHeight);
    const unsigned w = static_cast<unsigned>(targetWidth);
    const unsigned h = static_cast<unsigned>(targetHeight);
    EngineRequestResolution(w, h);
    VelmoAppController* controller = GetAppController();
    // The controller's display is preferred; the display manager's serves when there is no
    // controller or it has no display yet.
    DisplayConnection* main = controller && controller->mainDisplay()
                                  ? controller->mainDisplay()
                                  : DisplayManager::Instance()->mainDisplay();
    main->initRendering();
    // Reports the size that was requested, not one read back from the surface.
    if (width)
        *width = static_cast<int>(w);
    if (height)
        *height = static_cast<int>(h);
    if (g_ShellFlags.selectedRenderingAPI != apiMetal)
        MakeContextCurrent(g_ShellEAGLContext);
}

// This and the next two functions pass engine calls to the controller and drop them when the
// application's delegate is not one.
void AppShellGfxInited()
{
    if (VelmoAppController* controller = GetAppController())
        controller->callbackGfxInited();
}

void AppShellPresent(const VelmoFrameStats* stats)
{
    if (VelmoAppController* controller = GetAppController())
        controller->callbackPresent(stats);
}

void AppShellFramerateChanged(int framesPerSecond)
{
    if (VelmoAppController* controller = GetAppController())
        controller->callbackFramerateChange(framesPerSecond);
}

void AppShellRunFrame(bool finalFrame)
{
    // The platform delivers its touch events between ticks; the host's come
    // in here, just before the engine closes the frame's input.
    VelmoAppController* controller = GetAppController();
    AppShellDeliverHostInput(controller != nullptr ? controller->velmoView() : nullptr);
    EngineProcessInput();
    // Under the test switch that draws only the frames a check reads, a frame
    // nobody keeps runs whole but rasterizes nothing.
    EngineClipFrameNobodyReads();
    // Prepare and teardown enclose the engine's frame and must stay paired, for the final frame as
    // well.
    DisplayManager::Instance()->prepareRendering();
    if (finalFrame)
        EngineRunFinalFrame();
    else
        EngineRunFrame();
    DisplayManager::Instance()->teardownRendering();
}

// Runs a frame at once, without the orientation, surface and pause checks of the controller's
// repaint.
void AppShellRepaint()
{
    AppShellRunFrame(false);
}

void AppShellRenderFinalFrame()
{
    AppShellRunFrame(true);
}

void ResetShellRenderingStateForTesting()
{
    delete g_ShellEAGLContext;
    g_ShellEAGLContext = nullptr;
    g_MetalBundle = nullptr;
    g_MetalDevice = nullptr;
    ResetMetalFrameCounterForTesting();
    // Clears the selected API along with the other flags, so a test can run selectRenderingAPI
    // again without the "called twice" failure.
    g_ShellFlags = ShellFlags{};
    g_GLESCapabilities = GLESCapabilities{};
}
