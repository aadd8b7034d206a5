#pragma once
// The engine side of the seam between the app shell and the engine: plain
// functions the shell calls to start, run, pause and stop the engine, hand it
// rendering surfaces and read the settings it needs. Main thread only.
#include <string>
#include <vector>

struct PlayerServices;
struct RenderSurfaceBase; // an engine surface record: one colour or depth buffer
class UITouch;
class UIView;
struct UILocalNotification;
struct NSError;

// Filled for each presented frame; the shell passes it on unread.
struct VelmoFrameStats
{
    // The player's frame timings (PlayerFrameTimings): host clock ticks
    // (nanoseconds) per stage of the frame being presented.
    unsigned long long fixedBehaviourUpdateTime;
    unsigned long long physicsTime;
    unsigned long long behaviourUpdateTime;
    unsigned long long delayedCallTime;
    unsigned long long skinningTime;
    unsigned long long animationTime;
    unsigned long long renderTime;
    int fixedStepCount;
    // The device's frame counters until the graphics device keeps its own:
    // presented frames so far and seconds since the previous present.
    unsigned long frameNumber;
    double frameTime;
};

// Where the audio mix goes, before the engine starts: an SDL2 device for a
// window, else nothing; with a WAV path, that file, mixed each frame by the
// time the player's clock stepped since the last (on a replay's stepped
// clock, the frame's refreshes: 1/30 s a frame at the 30 frames a second
// target), so the file lasts as long as the game time played.
void EngineSetAudioOutput(bool window, const std::string& wavPath);

// Life cycle. The start expects the engine's subsystems registered
// (InstallEngineStartupServices, from the player's main); the graphics
// start refuses to go on, naming what is missing, when a library's
// registration, a player slot, a hook of the layers below or a function of
// the shell is absent.
int EngineSetCommandLine(int argc, char** argv);
void EngineStartWithoutGraphics(const char* bundlePath);
void EngineStartGraphics();
void EngineLoadFirstScene();
void EngineRunFrame();
void EngineRunFinalFrame();
void EngineSetFocus(bool focus);
void EngineSetPaused(bool paused);
bool EngineIsPaused();
// Before each frame: closes the frame's touches (unless paused).
void EngineProcessInput();
void EngineShutdown();

// Notifications the application controller relays: a copy of each is kept
// for scripts. A null argument is ignored.
void EngineNotifyLocalNotification(const UILocalNotification* notification);
void EngineNotifyRemoteNotification(const void* userInfo); // an NSDictionary
void EngineNotifyRemoteDeviceToken(const void* token);     // NSData
void EngineNotifyRemoteRegistrationFailed(const NSError* error);
// Ads: the next frame tells scripts (ADBannerView.FireBannerWasLoaded,
// FireBannerWasClicked, ADInterstitialAd.FireInterstitialWasLoaded); two
// notices within one frame give one call.
void EngineNotifyBannerLoaded();
void EngineNotifyBannerActionFinished();
void EngineNotifyInterstitialLoaded();
// How touches on a view of the shell reach the engine: mode 0 ignored, 1 in
// main-view coordinates; dropping forgets the view.
void EngineSetViewTouchProcessing(UIView* view, int mode);
void EngineDropViewTouchProcessing(UIView* view);

// Settings and state read by the shell.
bool EngineSupportsRenderingAPI(int api);
int EngineGetRenderingAPI();
bool EngineUse32BitDisplayBuffer();
bool EngineUse24BitDepthBuffer();
bool EngineUseOSAutorotation();
int EngineGetTargetResolution();
int EngineGetAntiAliasing(int fallbackSampleCount);
int EngineGetDisplayLinkFrameRate();
int EngineGetRequestedOrientation();
bool EngineIsOrientationAllowed(int maskBit);
void EngineGetRenderingResolution(int* width, int* height);
void EngineGetSystemResolution(int* width, int* height);
// The bundle's launch storyboard name, null when it names none.
const char* EngineGetLaunchStoryboardName();
bool EngineIsScreenshotRequested();
// The test switch that draws only the frames a check reads (PlatformHost's
// SetDrawOnlyKeptFrames): called by the shell before the engine runs a
// frame, it clips the frame when nobody keeps it, so the device rasterizes
// none of it, and draws again once the switch is off.
void EngineClipFrameNobodyReads();
// A frame a test's script asks for while it runs is drawn after all.
void EngineSetClipAllDrawing(bool clip);

// The display-link rate for a target frame rate: 0 or less gives 30, above 60 gives 60.
int DisplayLinkFrameRateForTarget(int targetFrameRate);
// A quality level's sample count clamped to 0..4.
int ClampAntiAliasing(int sampleCount);

// Screen and surfaces.
void EngineRequestResolution(unsigned width, unsigned height);
void EngineUpdateSystemResolution(unsigned width, unsigned height, int orientation);
void EngineSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* CreateExternalColorSurface(int api, RenderSurfaceBase* existing, unsigned textureName,
                                              unsigned renderbufferName, int width, int height,
                                              bool color32Bit, int sampleCount, bool backBuffer);
RenderSurfaceBase* CreateExternalDepthSurface(int api, RenderSurfaceBase* existing, unsigned textureName,
                                              unsigned renderbufferName, int width, int height,
                                              bool depth24Bit, int sampleCount, bool backBuffer);
void DestroyExternalColorSurface(int api, RenderSurfaceBase* surface);
void DestroyExternalDepthSurface(int api, RenderSurfaceBase* surface);
void RegisterExternalFramebuffer(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                 unsigned framebuffer);
void SetBackBufferActive(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth);
bool EngineHasGLExtension(const char* name);
void EngineBlitTargetToScreenGLES(unsigned textureName, int targetWidth, int targetHeight, int screenWidth,
                                  int screenHeight);
void EngineCaptureRequestedScreenshot();
void EngineFinishRendering();
void PresentFrameThroughShell();
// The devices present and find the back buffer through the shell from here
// on (a hook already filled stays); part of the entry points' registration
// (RegisterEngineSubsystems).
void InstallGfxDevicePlatformHooks();
// The entry points' registrations (RegisterEngineSubsystems): the device's
// player slots (validity, frames, the present, the GPU check) with the
// devices' platform hooks ("EntryPoints"), and the slots the shell's side
// of the engine fills ("Shell": mouse position and screen size, the
// screen's requests, the shell's and plug-ins' messages, Game Center, the
// hardware report, the preferences' sync, the touches' shutdown, the quit
// flag).
void RegisterGfxDeviceEntryPoints(PlayerServices& services);
void RegisterShellEntryPoints(PlayerServices& services);
// The shell's own GL work on the main thread (its surfaces) goes between
// these: while the device runs on a render thread they hand its context
// over and back. Calls nest.
void EngineAcquireGfxContext();
void EngineReleaseGfxContext();
// Keeps the timings of the frame about to be presented for the present.
void SnapshotFrameTimingsForPresent();
// Engine shutdown: the next start's first presented frame is number 1 again.
void ResetPresentedFrameCount();

// The shell's displays, the main screen first: scripts see them as
// Display.displays. Nothing without the engine's managed classes.
void EngineUpdateDisplayList(void* const* displays, int count);
// A display goes away: every camera (enabled or not) that renders into its
// colour or depth buffer renders to the main screen again.
void EngineDisplayDisconnected(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Width and height of an engine surface record (0 for null).
int EngineSurfaceWidth(const RenderSurfaceBase* surface);
int EngineSurfaceHeight(const RenderSurfaceBase* surface);

// Input. The main view's touch callbacks: the touches that changed and every
// touch of the event.
void EngineTouchesBegan(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches);
void EngineTouchesMoved(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches);
void EngineTouchesEnded(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches);
void EngineTouchesCancelled(const std::vector<UITouch*>& touches, const std::vector<UITouch*>& allTouches);
// Game controllers: joystick 1..11, axis 0..19 (others ignored); keys by
// name ("joystick 1 button 3"; an unknown name is key 0, which is ignored).
void InputSetJoystickPosition(int joystick, int axis, float value);
void InputSetKeyState(const char* keyName, bool pressed);
// Motion sensors. The acceleration sample comes from the motion manager's
// thread (the queue it feeds is locked); the rest run on the main thread.
void EngineQueueAcceleration(float x, float y, float z, double timestamp);
void EngineSetGyroRate(float x, float y, float z);
void EngineSetDeviceRotationRate(float x, float y, float z);
void EngineSetGravity(float x, float y, float z);
void EngineSetUserAcceleration(float x, float y, float z);
void EngineSetAttitude(float x, float y, float z, float w);
// Location and heading from the location delegate.
void EngineSetLastLocation(double timestamp, float latitude, float longitude, float altitude,
                           float horizontalAccuracy, float verticalAccuracy);
void EngineSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                          double timestamp);
// The player settings' accelerometer samples per second (0: off); their
// default (60) while no settings are loaded.
int EngineGetAccelerometerFrequency();
