#pragma once
// Functions the app shell provides to the engine's platform layer. They are
// declared weak: a program without the shell (the engine's own tests) links
// without them, and the engine skips a call whose function is absent. The
// player starts only through the shell, and its start-up refuses to go on
// naming any of them missing (ShellFunctionsCheck.h).

struct VelmoFrameStats;

#define VELMO_SHELL_FUNCTION __attribute__((weak))

// The rendering API the shell selected: 0 none, 2 OpenGL ES 2.0, 3 OpenGL ES 3.0, 4 Metal.
VELMO_SHELL_FUNCTION int VelmoSelectedRenderingAPI();
// The engine's graphics device exists: the shell completes its surfaces.
VELMO_SHELL_FUNCTION void AppShellGfxInited();
// The engine's frame is ready: the shell presents every display.
VELMO_SHELL_FUNCTION void AppShellPresent(const VelmoFrameStats* stats);
// Scripts changed the target frame rate.
VELMO_SHELL_FUNCTION void AppShellFramerateChanged(int framesPerSecond);
// Called by the GLES devices before they are made: the shell creates the
// main display's surface and makes its context current.
VELMO_SHELL_FUNCTION bool SetupGLESMainDisplay(int api);
// False while the GLES context is lost (until it is made anew).
VELMO_SHELL_FUNCTION bool AppShellIsGLESContextValid();
// False when a lost GLES context could not be restored; recreated tells
// whether it had to be made anew (then GPU objects must be rebuilt).
VELMO_SHELL_FUNCTION bool AppShellRecreateGLESContextIfLost(bool* recreated);
// The device's screen density in dots per inch; -1 when unknown.
VELMO_SHELL_FUNCTION float AppShellGetDeviceDPI();
// The screen manager's allowed orientations changed: the shell asks the
// platform to look at the interface orientation again.
VELMO_SHELL_FUNCTION void AttemptRotationToDeviceOrientation();
// The device (each computed once): vendor identifier (null when the system
// has none), system name and version, hardware model identifier, and the
// generation derived from it (0 unknown).
VELMO_SHELL_FUNCTION const char* AppShellGetVendorIdentifier();
VELMO_SHELL_FUNCTION const char* AppShellGetSystemName();
VELMO_SHELL_FUNCTION const char* AppShellGetSystemVersion();
VELMO_SHELL_FUNCTION const char* AppShellGetDeviceModel();
VELMO_SHELL_FUNCTION int AppShellGetDeviceGeneration();
// Scripts asked to quit (Application.Quit): the shell ends its application
// loop as it does on its own (window closed, frame limit reached), so the
// engine is shut down by the shell and the shell keeps the last frame. False
// when the shell has no loop to end; the engine then ends the process.
VELMO_SHELL_FUNCTION bool AppShellQuit();
// Opens a URL (UTF-8) with the system.
VELMO_SHELL_FUNCTION void AppShellOpenURL(const char* url);
// A display of the shell (the pointer the shell handed to EngineUpdateDisplayList):
// its rendering size, its drawable size, its surface's engine colour and depth
// buffers, and a request for another rendering resolution. A pointer that is
// not one of the shell's displays gives zeros and changes nothing.
VELMO_SHELL_FUNCTION void AppShellGetDisplayRenderingSize(void* display, int* width, int* height);
VELMO_SHELL_FUNCTION void AppShellGetDisplaySystemSize(void* display, int* width, int* height);
VELMO_SHELL_FUNCTION void AppShellGetDisplayBuffers(void* display, void** color, void** depth);
VELMO_SHELL_FUNCTION void AppShellSetDisplayRenderingResolution(void* display, int width, int height);
// The on-screen keyboard: shown with a keyboard type (0-7), autocorrection,
// multi-line, secure and alert flags, the initial text (null: empty) and a
// placeholder; hidden; its text; whether it is up, done or cancelled; and
// whether the text input line above it is hidden.
VELMO_SHELL_FUNCTION void KeyboardShow(int type, bool autocorrection, bool multiline, bool secure, bool alert,
                                       const char* text, const char* placeholder);
VELMO_SHELL_FUNCTION void KeyboardHide();
VELMO_SHELL_FUNCTION void KeyboardSetText(const char* text);
VELMO_SHELL_FUNCTION const char* KeyboardGetText();
VELMO_SHELL_FUNCTION bool KeyboardIsActive();
VELMO_SHELL_FUNCTION bool KeyboardIsDone();
VELMO_SHELL_FUNCTION bool KeyboardWasCanceled();
VELMO_SHELL_FUNCTION void KeyboardSetInputHidden(bool hidden);
// Plays a movie full screen (a text containing "://" is a URL, anything else
// a path in the bundle); colour as r, g, b, a bytes; the scripting API's
// control and scaling modes. Nothing happens while a movie plays or for an
// empty path; true always.
VELMO_SHELL_FUNCTION bool PlayMovieFromPathOrURL(const char* pathOrURL, const unsigned char* color,
                                                 int controlMode, int scalingMode);

// The shell's motion sensors: started by the engine's graphics start-up (a
// second call only adds what is missing), read once per tick that is not
// paused, before the frame's touches are closed.
VELMO_SHELL_FUNCTION void SensorsStart();
VELMO_SHELL_FUNCTION void ReadMotionSensors();

// Ad banners over the main view (handles the shell made; the engine owns
// each from create to destroy): whether a banner type is available, create
// with a type and layout code (null without a main view), destroy, show or
// hide, place by the top edge's fraction of the view's height, and whether
// an ad is loaded.
VELMO_SHELL_FUNCTION bool VelmoAdBannerTypeAvailable(int type);
VELMO_SHELL_FUNCTION void* VelmoCreateAdBanner(int type, int layout);
VELMO_SHELL_FUNCTION void VelmoDestroyAdBanner(void* banner);
VELMO_SHELL_FUNCTION void VelmoShowAdBanner(void* banner, bool show);
VELMO_SHELL_FUNCTION void VelmoMoveAdBanner(void* banner, float x, float y);
VELMO_SHELL_FUNCTION bool VelmoAdBannerLoaded(void* banner);

// Metal, when the shell selected it: the framework bundle it loaded (an
// NSBundle), the system device (an MTLDevice), the main display's command
// queue (an MTLCommandQueue), the main screen's size in pixels, and whether
// the system is 8.1 or later.
VELMO_SHELL_FUNCTION void* AppShellGetMetalBundle();
VELMO_SHELL_FUNCTION void* AppShellGetMetalDevice();
VELMO_SHELL_FUNCTION void* AppShellGetMetalCommandQueue();
VELMO_SHELL_FUNCTION void AppShellGetScreenSize(int* width, int* height);
VELMO_SHELL_FUNCTION bool AppShellIsOS81OrLater();
