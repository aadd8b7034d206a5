#pragma once
// Displays: a DisplayConnection binds a screen to a window, a view and that
// display's rendering surface and decides which buffers a new set of surface
// parameters rebuilds. The DisplayManager keeps one connection per screen and
// drives the per-frame prepare, present and teardown. Main thread only.
#include "Classes/Velmo/VelmoDisplaySurface.h"
#include "Platform/CoreGraphics/CGGeometry.h"

#include <utility>
#include <vector>

class EAGLContext;
class UIScreen;
class UIView;
class UIWindow;

class DisplayConnection
{
public:
    explicit DisplayConnection(UIScreen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    DisplayConnection* createView(bool rendering) { return createView(rendering, true); }
    DisplayConnection* createView(bool rendering, bool showRightAway);
    void initRendering();
    void updateScreenSize();
    void recreateSurface(RenderingSurfaceParams params);
    void present();
    void requestRenderingResolution(CGSize size);
    // After the contexts were lost: a new context in the shell context's
    // sharegroup and every buffer built again at its present size. False when
    // no context could be made.
    bool recreateLostContext();
    // Hides the window and takes it off the screen, or shows it on the screen.
    void shouldShowWindow(bool show);

    UIScreen* screen() const { return _screen; }
    UIWindow* window() const { return _window; }
    UIView* view() const { return _view; }
    CGSize screenSize() const { return _screenSize; }
    VelmoDisplaySurfaceBase* surface() const { return _surface; }
    VelmoDisplaySurfaceGLES* surfaceGLES() const;
    VelmoDisplaySurfaceMTL* surfaceMTL() const;

private:
    void recreateSurfaceMTL(RenderingSurfaceParams params);
    bool _needRecreateSurface = false;
    CGSize _requestedRenderingSize{-1, -1};
    UIScreen* _screen;
    UIWindow* _window = nullptr;
    UIView* _view = nullptr;
    CGSize _screenSize;
    VelmoDisplaySurfaceBase* _surface = nullptr;
};

class DisplayManager
{
public:
    // Creates the instance; a second call is a programming error.
    static void Initialize();
    // The instance, created on first use.
    static DisplayManager* Instance();

    int displayCount() const { return static_cast<int>(_displayConnection.size()); }
    DisplayConnection* display(UIScreen* screen) const;
    bool displayAvailable(UIScreen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* mainDisplay() const { return _mainDisplay; }
    // Whether the pointer is one of the registered connections.
    bool isRegistered(const void* connection) const;

    void prepareRendering();
    void teardownRendering();
    void present();
    void updateDisplayListInVelmo();
    // Every registered display that has a surface, in the registry's order.
    template <typename Block> void enumerateDisplaysWithBlock(Block&& block) const
    {
        for (auto& [screen, connection] : _displayConnection)
            if (connection->surface())
                block(connection);
    }

    // Tests start from no displays.
    static void DestroyForTesting();

private:
    DisplayManager();
    ~DisplayManager();
    void registerScreen(UIScreen* screen);
    void screenDidConnect(UIScreen* screen);
    void screenDidDisconnect(UIScreen* screen);

    // In the order screens registered: the main screen first, then external
    // screens as they connected (a map keyed by address would order them by
    // where they happen to live in memory).
    std::vector<std::pair<UIScreen*, DisplayConnection*>> _displayConnection;
    DisplayConnection* _mainDisplay = nullptr;
};

int AppShellDisplayCount();
bool AppShellDisplayAvailable(UIScreen* screen);
EAGLContext* AppShellGetMainDisplayContext();
// The same without making the display manager: null before it exists and
// when the main display has no GLES surface.
EAGLContext* AppShellFindMainDisplayContext();
// Whether video texture caches may be used: true on every supported system.
bool AppShellCanUseTextureCache();
// Tests of the upload path taken without caches turn them off (and on).
void AppShellSetTextureCacheUsableForTesting(bool usable);
// Makes sure a display has a view, a window and built buffers (external
// displays get theirs on the first engine request for them).
void AppShellEnsureDisplayRendering(DisplayConnection* connection);
