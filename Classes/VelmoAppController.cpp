/*
 * Carries the application through its life cycle. Launch starts the engine without graphics,
 * chooses the rendering API and builds the views; the first activation schedules startVelmo, which
 * starts graphics, loads the first scene and creates the display link. Later changes of activity
 * switch the engine's focus and pause and the resignedActive flag, which the rendering part reads
 * to hold back frames. Notifications and opened URLs are relayed to observers. The free functions
 * at the end let other code reach the controller, its view and its render delegate, and cope with
 * their absence.
 */
#include "Classes/VelmoAppController.h"
#include "Classes/UI/FullScreenMoviePlayer.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/Velmo/HostInputBridge.h"
#include "Classes/Velmo/Sensors.h"
#include "Runtime/Platform/iOS/TouchInput.h"

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellFlags.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/QuartzCore/CADisplayLink.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <cstdio>

const char* AppControllerClassName = "VelmoAppController";

const char* const kVelmoDidReceiveLocalNotification = "kVelmoDidReceiveLocalNotification";
const char* const kVelmoDidReceiveRemoteNotification = "kVelmoDidReceiveRemoteNotification";
const char* const kVelmoDidRegisterForRemoteNotificationsWithDeviceToken =
    "kVelmoDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kVelmoDidFailToRegisterForRemoteNotificationsWithError =
    "kVelmoDidFailToRegisterForRemoteNotificationsWithError";
const char* const kVelmoOnOpenURL = "kVelmoOnOpenURL";

namespace
{
const char* const kAssertUnit = "Classes/VelmoAppController";

// Flushed after each line, so the event shows at once even when the output goes to a pipe or file,
// and is not lost if the process then dies.
void PrintEvent(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}
} // namespace

void RegisterAppDelegate()
{
    // Registers a factory and not an object, so no controller is made here.
    UIApplicationRegisterDelegateClass("VelmoAppController", [] { return new VelmoAppController; });
}

VelmoAppController::VelmoAppController()
{
    // Reset here and in the destructor, so host input left over from one controller cannot reach
    // the next.
    ResetHostInputBridge();
}

VelmoAppController::~VelmoAppController()
{
    // The touch code is told to forget the main view before releaseViewHierarchy runs, so it is
    // not left with a pointer to a view that is gone.
    SetTouchMainView(nullptr);
    SensorsStop();
    ResetHostInputBridge();
    KeyboardDelegate::Destroy();
    releaseViewHierarchy();
    // The link's callback holds this controller, so it must go with it. If startVelmo never ran,
    // the pointer is null and the delete does nothing.
    delete _displayLink;
    delete _rootController;
}

bool VelmoAppController::applicationDidFinishLaunchingWithOptions(UIApplication*,
                                                                  const UIApplicationLaunchOptions& options)
{
    PrintEvent("-> applicationDidFinishLaunching()");
    // The notification that launched the application goes to the engine
    // only; observers are not told of it.
    if (options.localNotification != nullptr)
        EngineNotifyLocalNotification(static_cast<const UILocalNotification*>(options.localNotification));
    if (options.remoteNotification != nullptr)
        EngineNotifyRemoteNotification(options.remoteNotification);

    UIDevice* device = UIDevice::currentDevice();
    if (!device->isGeneratingDeviceOrientationNotifications())
        device->beginGeneratingDeviceOrientationNotifications();

    EngineStartWithoutGraphics(NSBundle::mainBundle()->bundlePath().c_str());
    // Headless sessions may be driven by a replay of recorded input; a bad
    // file was already refused with the other switches, before the start.
    std::string replayError;
    LoadHostInputReplayFromCommandLine(replayError);

    // The order matters: renderingAPI reports a failure unless the selection has been made, and
    // the view class is prepared for the chosen API before createView makes the first view.
    selectRenderingAPI();
    VelmoRenderingView::InitializeForAPI(renderingAPI());

    DisplayManager::Initialize();
    // The keyboard object may already exist by now; a second one is not made.
    if (!KeyboardDelegate::HasInstance())
        KeyboardDelegate::Initialize();
    // The window comes from the main display, so the display manager must be initialized and the
    // view created before createViewHierarchy can build on them.
    _mainDisplay = DisplayManager::Instance()->mainDisplay()->createView(true, false);
    _window = _mainDisplay->window();

    createViewHierarchy();
    preStartVelmo();
    return true;
}

void VelmoAppController::applicationDidBecomeActive(UIApplication* application)
{
    PrintEvent("-> applicationDidBecomeActive()");
    if (g_ShellFlags.engineStarted)
    {
        // Reads the flag that is cleared at the end of this method. An activation that follows no
        // resignation leaves the pause state alone, so a pause set elsewhere is kept.
        if (g_ShellFlags.resignedActive)
            EngineSetPaused(false);
        EngineSetFocus(true);
    }
    else
    {
        // Starting on a later turn lets this delegate call return first.
        NSRunLoop::currentRunLoop()->performAfterDelay([this, application] { startVelmo(application); }, 0);
    }
    // The flag is changed while the graphics context is held, for the reason given in
    // applicationWillResignActive.
    EngineAcquireGfxContext();
    g_ShellFlags.resignedActive = false;
    EngineReleaseGfxContext();
}

void VelmoAppController::applicationWillResignActive(UIApplication*)
{
    PrintEvent("-> applicationWillResignActive()");
    StopFullScreenMovie();
    if (g_ShellFlags.engineStarted)
    {
        // The engine is paused before its last frame is drawn. AppShellRenderFinalFrame does not
        // go through repaint, so the pause does not stop it.
        EngineSetFocus(false);
        EngineSetPaused(true);
        AppShellRenderFinalFrame();
    }
    // The render thread reads the flag when it presents: it is changed with
    // the device's context here, after what was rendered has been presented.
    EngineAcquireGfxContext();
    g_ShellFlags.resignedActive = true;
    EngineReleaseGfxContext();
}

void VelmoAppController::applicationDidEnterBackground(UIApplication*)
{
    PrintEvent("-> applicationDidEnterBackground()");
}

void VelmoAppController::applicationWillEnterForeground(UIApplication*)
{
    PrintEvent("-> applicationWillEnterForeground()");
    if (VelmoView* view = AppShellGetVelmoView())
        view->recreateGLESSurfaceIfNeeded();
}

void VelmoAppController::applicationDidReceiveMemoryWarning(UIApplication*)
{
    PrintEvent("WARNING -> applicationDidReceiveMemoryWarning()");
}

void VelmoAppController::applicationWillTerminate(UIApplication*)
{
    PrintEvent("-> applicationWillTerminate()");
    EngineShutdown();
}

void VelmoAppController::startVelmo(UIApplication*)
{
    if (g_ShellFlags.engineStarted)
        NSAssertionHandler::handleFailure(
            kAssertUnit, __LINE__,
            "[VelmoAppController startVelmo:] called after Velmo has been initialized");
    // Graphics must run before the display list, the first scene and the display link, each of
    // which builds on it.
    EngineStartGraphics();
    DisplayManager::Instance()->updateDisplayListInVelmo();
    // The splash screen's controller reports the orientation while it is
    // shown; without a splash screen the root controller does.
    updateOrientationFromController(_rootController);
    EngineLoadFirstScene();
    showGameUI();
    // Created after the first scene is loaded, so no tick can ask for a frame before there is
    // something to draw.
    createDisplayLink();
    // applicationDidBecomeActive gave no focus on this first activation, because the engine had
    // not started then.
    EngineSetFocus(true);
}

// Each relay reaches the observers first, then the engine, which keeps a
// copy for scripts.
void VelmoAppController::applicationDidReceiveLocalNotification(UIApplication* application,
                                                                const void* notification)
{
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoDidReceiveLocalNotification,
                                                               application->delegate(), notification);
    EngineNotifyLocalNotification(static_cast<const UILocalNotification*>(notification));
}

void VelmoAppController::applicationDidReceiveRemoteNotification(UIApplication* application,
                                                                 const void* userInfo)
{
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoDidReceiveRemoteNotification,
                                                               application->delegate(), userInfo);
    EngineNotifyRemoteNotification(userInfo);
}

void VelmoAppController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication* application, const void* token)
{
    NSNotificationCenter::defaultCenter().postNotificationName(
        kVelmoDidRegisterForRemoteNotificationsWithDeviceToken, application->delegate(), token);
    EngineNotifyRemoteDeviceToken(token);
}

void VelmoAppController::applicationDidFailToRegisterForRemoteNotificationsWithError(
    UIApplication* application, const void* error)
{
    NSNotificationCenter::defaultCenter().postNotificationName(
        kVelmoDidFailToRegisterForRemoteNotificationsWithError, application->delegate(), error);
    EngineNotifyRemoteRegistrationFailed(static_cast<const NSError*>(error));
}

bool VelmoAppController::applicationOpenURL(UIApplication* application, const std::string& url,
                                            const std::string* sourceApplication, const void* annotation)
{
    // Lives on this stack frame and is passed by address, so an observer that needs the values
    // later must copy them during the call.
    NSDictionary info;
    info["url"] = url;
    // Optional entries are left out when absent, so an observer has to test for the key. The
    // method returns true whether or not anyone was listening.
    if (sourceApplication)
        info["sourceApplication"] = *sourceApplication;
    if (annotation)
        info["annotation"] = annotation;
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoOnOpenURL, application->delegate(),
                                                               &info);
    return true;
}

bool VelmoAppController::paused() const
{
    return EngineIsPaused();
}

void VelmoAppController::setPaused(bool paused)
{
    EngineSetPaused(paused);
}

VelmoAppController* GetAppController()
{
    // Gives null when the delegate is of another class, so callers must check the result. The cast
    // also accepts subclasses of the controller.
    return dynamic_cast<VelmoAppController*>(UIApplication::sharedApplication()->delegate());
}

UIViewController* AppShellGetRootViewController()
{
    VelmoAppController* controller = GetAppController();
    return controller ? controller->rootViewController() : nullptr;
}

VelmoView* AppShellGetVelmoView()
{
    VelmoAppController* controller = GetAppController();
    return controller ? controller->velmoView() : nullptr;
}

bool AppShellQuit()
{
    // Ends the application loop the way the frame limit does: the shell then
    // resigns (rendering its final frame), terminates and shuts the engine
    // down, and the player's main writes the frame the host kept.
    PlatformHost* host = PlatformHost::Current();
    // Without a host there is no loop to end, and false tells the caller that nothing was
    // requested.
    if (host == nullptr)
        return false;
    // Only asks for the end: the call returns, and the application resigns and terminates
    // afterwards.
    host->RequestQuit();
    return true;
}

int VelmoCurrentOrientation()
{
    VelmoView* view = AppShellGetVelmoView();
    // With no view yet, the answer is 1 and not an error.
    return view ? view->contentOrientation() : 1;
}

// Calls the given member function on the render delegate. With no controller or no delegate the
// call is silently dropped, so callers need no check of their own. A virtual method reaches the
// override of the plugin's class.
void AppShellRenderPluginMethod(void (RenderPluginDelegate::*method)())
{
    VelmoAppController* controller = GetAppController();
    if (RenderPluginDelegate* delegate = controller ? controller->renderDelegate() : nullptr)
        (delegate->*method)();
}

// Same rule as above with a number passed on. The overload below takes surface parameters instead,
// and the type of the member pointer selects between the two.
void AppShellRenderPluginMethodWithArg(void (RenderPluginDelegate::*method)(int), int argument)
{
    VelmoAppController* controller = GetAppController();
    if (RenderPluginDelegate* delegate = controller ? controller->renderDelegate() : nullptr)
        (delegate->*method)(argument);
}

void AppShellRenderPluginMethodWithArg(void (RenderPluginDelegate::*method)(RenderingSurfaceParams*),
                                       RenderingSurfaceParams* argument)
{
    VelmoAppController* controller = GetAppController();
    // The surface parameters are passed on by pointer and not checked, so a null argument reaches
    // the delegate as null.
    if (RenderPluginDelegate* delegate = controller ? controller->renderDelegate() : nullptr)
        (delegate->*method)(argument);
}
