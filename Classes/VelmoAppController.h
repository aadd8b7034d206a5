#pragma once
// The application delegate: turns the platform's life-cycle events into the
// engine's start-up, pause, focus and shutdown, owns the main window, root
// view and controller, the main display connection and the frame display
// link. Its rendering part (API selection, frame loop) and view handling
// part live in their own source files. Main thread only.
#include "Platform/UIKit/UIApplication.h"

#include <string>

class CADisplayLink;
class DisplayConnection;
class EAGLContext;
class RenderPluginDelegate;
class UIView;
class UIWindow;
class VelmoView;
struct VelmoFrameStats;

extern const char* const kVelmoDidReceiveLocalNotification;
extern const char* const kVelmoDidReceiveRemoteNotification;
extern const char* const kVelmoDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kVelmoDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kVelmoOnOpenURL;

// The one place that names the delegate class; a build may name a subclass.
extern const char* AppControllerClassName;

class VelmoAppController : public UIApplicationDelegate
{
public:
    VelmoAppController();
    ~VelmoAppController() override;

    // Life cycle.
    bool applicationDidFinishLaunchingWithOptions(UIApplication* application,
                                                  const UIApplicationLaunchOptions& options) override;
    void applicationDidBecomeActive(UIApplication* application) override;
    void applicationWillResignActive(UIApplication* application) override;
    void applicationDidEnterBackground(UIApplication* application) override;
    void applicationWillEnterForeground(UIApplication* application) override;
    void applicationDidReceiveMemoryWarning(UIApplication* application) override;
    void applicationWillTerminate(UIApplication* application) override;
    unsigned supportedInterfaceOrientationsForWindow(UIApplication*, UIWindow*) override { return 30; }
    // Relays: posted to observers with the application delegate as object.
    void applicationDidReceiveLocalNotification(UIApplication* application,
                                                const void* notification) override;
    void applicationDidReceiveRemoteNotification(UIApplication* application, const void* userInfo) override;
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                                     const void* token) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication* application,
                                                                     const void* error) override;
    // Posts "kVelmoOnOpenURL" with an NSDictionary of the given values; true.
    bool applicationOpenURL(UIApplication* application, const std::string& url,
                            const std::string* sourceApplication, const void* annotation) override;
    void startVelmo(UIApplication* application);
    // Hooks for subclasses.
    virtual void preStartVelmo() {}
    virtual void shouldAttachRenderDelegate() {}

    UIWindow* window() const override { return _window; }
    void setWindow(UIWindow*) override {} // the window comes from the main display
    VelmoView* velmoView() const { return _velmoView; }
    UIView* rootView() const { return _rootView; }
    UIViewController* rootViewController() const { return _rootController; }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    RenderPluginDelegate* renderDelegate() const { return _renderDelegate; }
    void setRenderDelegate(RenderPluginDelegate* delegate) { _renderDelegate = delegate; }
    CADisplayLink* velmoDisplayLink() const { return _displayLink; }
    bool paused() const;
    void setPaused(bool paused);

    // Rendering.
    void selectRenderingAPI();
    int renderingAPI() const;
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    // Virtual so a subclass may look at the engine's frame statistics.
    virtual void callbackPresent(const VelmoFrameStats* stats);
    void callbackFramerateChange(int framesPerSecond);

    // View handling.
    VelmoView* initVelmoView();
    virtual VelmoView* initVelmoViewImpl();
    virtual void createViewHierarchyImpl();
    void createViewHierarchy();
    void releaseViewHierarchy();
    UIViewController* createRootViewController();
    UIViewController* createAutorotatingVelmoViewController();
    UIViewController* createVelmoViewControllerForOrientation(int orientation);
    void transitionToViewController(UIViewController* controller);
    void checkOrientationRequest();
    void onForcedOrientation(int orientation);
    void orientVelmo(int orientation);
    void updateOrientationFromController(UIViewController* controller);
    void showGameUI();

protected:
    VelmoView* _velmoView = nullptr;
    CADisplayLink* _displayLink = nullptr;
    UIWindow* _window = nullptr;
    UIView* _rootView = nullptr;
    UIViewController* _rootController = nullptr;
    DisplayConnection* _mainDisplay = nullptr;
    RenderPluginDelegate* _renderDelegate = nullptr;
};

// The application delegate as a VelmoAppController (null when it is not one).
VelmoAppController* GetAppController();

// The shell's registration: the platform finds the delegate class by its
// name ("VelmoAppController"). Run by the program's library registrations.
void RegisterAppDelegate();

UIViewController* AppShellGetRootViewController();
VelmoView* AppShellGetVelmoView();
int VelmoCurrentOrientation();
// Calls the render delegate's method when there is a delegate.
void AppShellRenderPluginMethod(void (RenderPluginDelegate::*method)());
void AppShellRenderPluginMethodWithArg(void (RenderPluginDelegate::*method)(int), int argument);
struct RenderingSurfaceParams;
void AppShellRenderPluginMethodWithArg(void (RenderPluginDelegate::*method)(RenderingSurfaceParams*),
                                       RenderingSurfaceParams* argument);

// Rendering functions of the shell (the engine calls the first ones).
int VelmoSelectedRenderingAPI();
EAGLContext* AppShellGetEAGLContext();
// The GLES contexts were lost (a sharegroup goes as a whole): a new shell
// context of the same API, then each display's context and buffers anew.
// False when a context cannot be made.
bool AppShellRecreateLostEAGLContexts();
void* AppShellGetMetalBundle();
void* AppShellGetMetalDevice();
void* AppShellGetMetalCommandQueue();
void AppShellGetScreenSize(int* width, int* height);
bool AppShellIsOS81OrLater();
void AppShellInitMainDisplayRendering(int* width, int* height);
void AppShellGfxInited();
void AppShellPresent(const VelmoFrameStats* stats);
void AppShellFramerateChanged(int framesPerSecond);
void AppShellRunFrame(bool finalFrame);
void AppShellRepaint();
void AppShellRenderFinalFrame();
bool AppShellQuit();

// Display-link frame interval when the link is made, from the display-link
// frame rate (already clamped to 1..60 by the engine).
int DisplayLinkIntervalAtStart(int displayLinkFrameRate);
// Frame interval after scripts changed the target frame rate.
int DisplayLinkIntervalForChange(int framesPerSecond);

// Tests reset the shell's process-wide rendering state between cases.
void ResetShellRenderingStateForTesting();
