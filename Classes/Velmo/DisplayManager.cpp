/*
 * Keeps one DisplayConnection for each known screen, with its window, view and rendering surface,
 * and drives their frames. The manager follows screens coming and going through notifications and
 * gives the engine the list of connections as plain pointers. The engine passes those pointers
 * back to the AppShell functions, which check them against the list before use and create the view
 * and surface on first need. A frame runs through prepareRendering(), the engine's drawing,
 * present() and teardownRendering(), skipping connections without a surface. The surface record's
 * api field decides between the Metal and OpenGL ES paths.
 */
#include "Classes/Velmo/DisplayManager.h"

#include "Classes/ShellFlags.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/Velmo/MetalHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include "Platform/Foundation/NSNotificationCenter.h"

#include <algorithm>
#include <cstdlib>

namespace
{
const char* const kAssertUnit = "Classes/Velmo/DisplayManager";
DisplayManager* g_Instance = nullptr;
} // namespace

DisplayConnection::DisplayConnection(UIScreen* screen) : _screen(screen)
{
    // A first value taken from the screen mode; once a view exists, updateScreenSize() replaces it
    // with the size of the view's layer.
    _screenSize = screen->currentMode().size;
}

// The surface goes before the view, because its layer belongs to the view. The two records are
// freed differently since initRendering() allocates them differently: the Metal one with new, the
// OpenGL ES one with calloc().
DisplayConnection::~DisplayConnection()
{
    if (_surface && _surface->api == apiMetal)
    {
        VelmoDisplaySurfaceMTL* surface = surfaceMTL();
        ReleaseDrawableBufferMTL(surface);
        ReleaseTargetBuffersMTL(surface);
        ReleaseDepthBufferMTL(surface);
        ReleaseSurfaceRecordsMTL(surface);
        delete surface;
        // Clearing the pointer also makes the OpenGL ES block below skip a surface that was Metal.
        _surface = nullptr;
    }
    if (_surface)
    {
        VelmoDisplaySurfaceGLES* surface = surfaceGLES();
        ReleaseDrawableBufferGLES(surface);
        ReleaseTargetBuffersGLES(surface);
        ReleaseDepthBufferGLES(surface);
        ReleaseSurfaceRecordsGLES(surface);
        surface->layer = nullptr;
        delete surface->context;
        surface->context = nullptr;
        std::free(surface);
        _surface = nullptr;
    }
    delete _view;
    delete _window;
}

// Does nothing but return the connection once a view exists, so it can be called freely. The main
// screen's view comes from the app controller; other screens get a rendering view or a plain one.
// Whichever it is, the connection deletes it in its destructor.
DisplayConnection* DisplayConnection::createView(bool rendering, bool showRightAway)
{
    if (_view)
        return this;
    _window = new UIWindow(_screen->bounds());
    _window->setScreen(_screen);
    if (_screen == UIScreen::mainScreen())
    {
        VelmoAppController* controller = GetAppController();
        UIView* view = controller ? controller->initVelmoView() : nullptr;
        // A missing controller fails here as well, because the cast of a null view gives null.
        NSAssert(dynamic_cast<VelmoView*>(view) != nullptr, "You MUST use VelmoView subclass as velmo view");
        _view = view;
    }
    else
        _view = rendering ? new VelmoRenderingView(_screen->bounds()) : new UIView(_screen->bounds());
    _view->setContentScaleFactor(_screen->nativeScale());
    // Needs _view to be set, as it measures the view's layer.
    updateScreenSize();
    if (showRightAway)
    {
        _window->addSubview(_view);
        _window->makeKeyAndVisible();
    }
    return this;
}

// Creates the surface record with its layer and its device or context, but no buffers. The view
// has to exist already. Calling it again keeps the current record, so pointers to the surface stay
// valid across recreateSurface().
void DisplayConnection::initRendering()
{
    if (_surface)
        return;
    if (VelmoSelectedRenderingAPI() == apiMetal)
    {
        auto* surface = new VelmoDisplaySurfaceMTL();
        surface->layer = dynamic_cast<CAMetalLayer*>(_view->layer());
        // Without a Metal device the record is still made, but its device and command queue stay
        // empty.
        if (void* device = AppShellGetMetalDevice())
        {
            // Takes a share in the ownership of the device, so it lives at least as long as this
            // surface.
            surface->device = static_cast<MTLDevice*>(device)->shared_from_this();
            surface->commandQueue = surface->device->newCommandQueue();
        }
        surface->api = apiMetal;
        _surface = surface;
        return;
    }
    // Zero-filled, as the record's fields expect.
    auto* surface = static_cast<VelmoDisplaySurfaceGLES*>(std::calloc(1, sizeof(VelmoDisplaySurfaceGLES)));
    surface->layer = static_cast<CAEAGLLayer*>(_view->layer());
    surface->context = NewEAGLContext(AppShellGetEAGLContext());
    surface->api = VelmoSelectedRenderingAPI();
    _surface = surface;
}

void DisplayConnection::updateScreenSize()
{
    const CGRect bounds = _view->layer()->bounds();
    const double scale = _screen->nativeScale();
    // From points to pixels: a layer of 375x667 points at scale 2 gives 750x1334.
    _screenSize = CGSizeMake(bounds.size.width * scale, bounds.size.height * scale);
}

// The record type follows from the api field alone, so the assertion guards the static cast. There
// must be a surface, since the field is read from it; callers test surface() first.
VelmoDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    NSAssert(_surface->api == apiMetal, "_surface->api == apiMetal");
    return static_cast<VelmoDisplaySurfaceMTL*>(_surface);
}

VelmoDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    NSAssert(_surface->api != apiMetal, "_surface->api != apiMetal");
    return static_cast<VelmoDisplaySurfaceGLES*>(_surface);
}

// Brings the OpenGL ES surface in line with params and rebuilds only the buffers that the change
// touches; Metal goes its own way. It works in three steps whose order matters: compare the old
// record with the request, store the new values, then build from the stored values. The view must
// exist beforehand.
void DisplayConnection::recreateSurface(RenderingSurfaceParams params)
{
    initRendering();
    updateScreenSize();
    if (_surface->api == apiMetal)
    {
        recreateSurfaceMTL(params);
        return;
    }
    VelmoDisplaySurfaceGLES* s = surfaceGLES();

    // These comparisons need the old values, so they have to stay above the assignments to the
    // record. In a fresh record everything is zero, which counts as a changed drawable.
    const bool drawableChanged = s->systemWidth != _screenSize.width || s->systemHeight != _screenSize.height;
    const bool msaaChanged = g_GLESCapabilities.msaaSupported && s->msaaSampleCount != params.msaaSampleCount;
    // Zero or a negative size asks for the screen's own size.
    const uint32_t width =
        params.renderWidth > 0 ? params.renderWidth : static_cast<uint32_t>(_screenSize.width);
    const uint32_t height =
        params.renderHeight > 0 ? params.renderHeight : static_cast<uint32_t>(_screenSize.height);

    bool rebuildTarget, rebuildDepth;
    // The colour target and the depth buffer share one size, so a new size rebuilds both. At an
    // unchanged size, a new sample count still rebuilds both, the texture cache setting only the
    // target, and the depth format only the depth buffer.
    if (drawableChanged || width != s->targetWidth || height != s->targetHeight)
        rebuildTarget = rebuildDepth = true;
    else
    {
        rebuildTarget = msaaChanged || (s->useTextureCache != 0) != params.useTextureCache;
        rebuildDepth = msaaChanged || (s->depth24Bit != 0) != params.depth24Bit;
    }

    s->color32Bit = params.color32Bit;
    s->depth24Bit = params.depth24Bit;
    s->useTextureCache = params.useTextureCache;
    s->systemWidth = static_cast<uint32_t>(_screenSize.width);
    s->systemHeight = static_cast<uint32_t>(_screenSize.height);
    s->targetWidth = width;
    s->targetHeight = height;
    // Stored as 0 where multisampling is not supported, whatever was asked for.
    s->msaaSampleCount = g_GLESCapabilities.msaaSupported ? params.msaaSampleCount : 0;

    // The second test catches a record whose size already matches but whose framebuffer has not
    // been built.
    const bool rebuildDrawable = drawableChanged || s->drawableFramebuffer == 0;
    if (rebuildDrawable)
        BuildDrawableBufferGLES(s);
    if (rebuildTarget)
        BuildTargetBuffersGLES(s);
    if (rebuildDepth)
        BuildDepthBufferGLES(s);
    if (rebuildDrawable || rebuildTarget)
        WrapSurfaceBuffersGLES(s);
}

// Called by recreateSurface() after the record and the screen size are up to date. Unlike the
// OpenGL ES path it compares nothing with the previous settings.
void DisplayConnection::recreateSurfaceMTL(RenderingSurfaceParams params)
{
    VelmoDisplaySurfaceMTL* s = surfaceMTL();
    const uint32_t width =
        params.renderWidth > 0 ? params.renderWidth : static_cast<uint32_t>(_screenSize.width);
    const uint32_t height =
        params.renderHeight > 0 ? params.renderHeight : static_cast<uint32_t>(_screenSize.height);
    s->color32Bit = params.color32Bit;
    s->depth24Bit = params.depth24Bit;
    s->useTextureCache = params.useTextureCache;
    s->systemWidth = static_cast<uint32_t>(_screenSize.width);
    s->systemHeight = static_cast<uint32_t>(_screenSize.height);
    s->targetWidth = width;
    s->targetHeight = height;
    s->msaaSampleCount = g_GLESCapabilities.msaaSupported ? params.msaaSampleCount : 0;
    // Between frames nothing holds the drawable: every buffer is rebuilt.
    BuildDrawableBufferMTL(s);
    BuildTargetBuffersMTL(s);
    BuildDepthBufferMTL(s);
    WrapSurfaceBuffersMTL(s);
}

// Shows the finished frame and, on OpenGL ES, then applies a waiting size request. The order lets
// the frame just drawn reach the screen from the buffers it was drawn into before those are
// replaced.
void DisplayConnection::present()
{
    if (_surface->api == apiMetal)
    {
        VelmoDisplaySurfaceMTL* s = surfaceMTL();
        PreparePresentMTL(s);
        PresentDrawableMTL(s);
        return;
    }
    VelmoDisplaySurfaceGLES* s = surfaceGLES();
    PreparePresentGLES(s);
    PresentDrawableGLES(s);
    if (_needRecreateSurface)
    {
        // Carries the surface's current settings over, so that the requested size is what changes.
        RenderingSurfaceParams params{s->msaaSampleCount,
                                      static_cast<int32_t>(_requestedRenderingSize.width),
                                      static_cast<int32_t>(_requestedRenderingSize.height),
                                      s->color32Bit != 0,
                                      s->depth24Bit != 0,
                                      s->textureCache != nullptr};
        recreateSurface(params);
        _needRecreateSurface = false;
        // The request is replaced by the size really in use. Asking for 0x0 on a 1920x1080 screen,
        // for example, leaves 1920x1080 here.
        _requestedRenderingSize = CGSizeMake(s->targetWidth, s->targetHeight);
    }
}

// Gives an OpenGL ES surface a new context and builds all its buffers again at the stored sizes.
// Returns true when there is nothing to do, with no surface or under Metal, and false only when no
// new context could be made.
bool DisplayConnection::recreateLostContext()
{
    if (!_surface || _surface->api == apiMetal)
        return true;
    VelmoDisplaySurfaceGLES* s = surfaceGLES();
    EAGLContext* context = NewEAGLContext(AppShellGetEAGLContext());
    if (!context)
        return false;
    // The old context is deleted only after the new one exists, so a failure above leaves the
    // surface with the context it had.
    delete s->context;
    s->context = context;
    // The buffers went with the old context; their names mean nothing now.
    s->drawableFramebuffer = s->drawableColorBuffer = 0;
    s->targetFramebuffer = s->targetColorTexture = 0;
    s->msaaFramebuffer = s->msaaColorBuffer = 0;
    s->depthBuffer = 0;
    BuildDrawableBufferGLES(s);
    BuildTargetBuffersGLES(s);
    BuildDepthBufferGLES(s);
    WrapSurfaceBuffersGLES(s);
    return true;
}

// Only notes the size. Rebuilding at once could pull the buffers away in the middle of a frame, so
// the work is left to present().
void DisplayConnection::requestRenderingResolution(CGSize size)
{
    _requestedRenderingSize = size;
    _needRecreateSurface = true;
}

// Hiding also detaches the window from its screen, and showing puts it back on the connection's
// own screen. Before createView() there is no window and the call has no effect.
void DisplayConnection::shouldShowWindow(bool show)
{
    if (_window == nullptr)
        return;
    _window->setHidden(!show);
    _window->setScreen(show ? _screen : nullptr);
}

// Has to run before the first Instance(), which would create the manager by itself; a call after
// that is reported as an assertion failure.
void DisplayManager::Initialize()
{
    if (g_Instance)
        NSAssertionHandler::handleFailure(kAssertUnit, __LINE__,
                                          "[DisplayManager Initialize] called after creating handler");
    g_Instance = new DisplayManager;
}

DisplayManager* DisplayManager::Instance()
{
    if (!g_Instance)
        g_Instance = new DisplayManager;
    return g_Instance;
}

void DisplayManager::DestroyForTesting()
{
    delete g_Instance;
    // With the pointer cleared, KnownDisplay() turns every pointer away and the next Instance()
    // starts with a new manager.
    g_Instance = nullptr;
}

DisplayManager::DisplayManager()
{
    // The handlers capture this, and the manager is also the observer key under which the
    // destructor removes them.
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(
        this,
        [this](const NSNotification& n)
        { screenDidConnect(static_cast<UIScreen*>(const_cast<void*>(n.object))); },
        UIScreenDidConnectNotification, nullptr);
    center.addObserver(
        this,
        [this](const NSNotification& n)
        { screenDidDisconnect(static_cast<UIScreen*>(const_cast<void*>(n.object))); },
        UIScreenDidDisconnectNotification, nullptr);
    for (UIScreen* screen : UIScreen::screens())
        registerScreen(screen);
    // Makes sure there is at least one connection even when the system lists no screens.
    if (_displayConnection.empty())
        registerScreen(UIScreen::mainScreen());
    // Looked up only now, since the main screen's connection has to be in the list first.
    _mainDisplay = display(UIScreen::mainScreen());
}

DisplayManager::~DisplayManager()
{
    // Done first, so that no screen notification can reach a manager whose connections are being
    // deleted.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    for (auto& [screen, connection] : _displayConnection)
        delete connection;
}

void DisplayManager::registerScreen(UIScreen* screen)
{
    // A screen registered again gets a fresh connection; the old one (window,
    // view and surface) goes with its entry rather than living on unreachable.
    for (auto& [known, connection] : _displayConnection)
        if (known == screen)
        {
            if (connection == _mainDisplay)
                return; // the main display's view is the application's own
            delete connection;
            // connection is a reference into the list, so the new object takes the old one's place
            // and the order of displays does not change. Pointers to the old connection are no
            // longer registered.
            connection = new DisplayConnection(screen);
            return;
        }
    _displayConnection.emplace_back(screen, new DisplayConnection(screen));
}

DisplayConnection* DisplayManager::display(UIScreen* screen) const
{
    for (auto& [known, connection] : _displayConnection)
        if (known == screen)
            return connection;
    return nullptr;
}

// Compares addresses only and never follows the pointer, so it can be asked about a connection
// that has been deleted.
bool DisplayManager::isRegistered(const void* connection) const
{
    if (connection == nullptr)
        return false;
    for (auto& [screen, known] : _displayConnection)
        if (known == connection)
            return true;
    return false;
}

void DisplayManager::screenDidConnect(UIScreen* screen)
{
    if (screen == nullptr)
        return;
    registerScreen(screen);
    updateDisplayListInVelmo();
}

// Takes a display away in a fixed order: the engine lets go of its buffers, the entry leaves the
// list, the engine receives the shorter list, and only then is the connection deleted. The main
// display is left alone, as is a screen that was never registered.
void DisplayManager::screenDidDisconnect(UIScreen* screen)
{
    auto it = std::find_if(_displayConnection.begin(), _displayConnection.end(),
                           [screen](const auto& entry) { return entry.first == screen; });
    if (it == _displayConnection.end() || it->second == _mainDisplay)
        return;
    // Copied out because erase() below invalidates the iterator.
    DisplayConnection* connection = it->second;
    // Cameras stop rendering into the display's buffers before they go.
    if (VelmoDisplaySurfaceBase* surface = connection->surface())
        EngineDisplayDisconnected(surface->engineColorBuffer, surface->engineDepthBuffer);
    _displayConnection.erase(it);
    updateDisplayListInVelmo();
    delete connection;
}

// Opens the frame on each connection that has a surface; teardownRendering() is its counterpart
// and has to follow. Connections without a surface are skipped, because surfaceMTL() and
// surfaceGLES() read the record they return.
void DisplayManager::prepareRendering()
{
    if (VelmoSelectedRenderingAPI() == apiMetal)
    {
        // With -render-thread the device encodes and presents on its own
        // thread, reading the frame's drawable and command buffer: the
        // shell changes them only while it holds the device, once the
        // render thread has run what came before.
        EngineAcquireGfxContext();
        for (auto& [screen, connection] : _displayConnection)
            if (connection->surface())
                BeginFrameMTL(connection->surfaceMTL());
        BeginEngineFrameMTL();
        EngineReleaseGfxContext();
        return;
    }
    for (auto& [screen, connection] : _displayConnection)
        if (connection->surface())
            BeginFrameGLES(connection->surfaceGLES());
    SetMainBackBufferGLES();
}

void DisplayManager::teardownRendering()
{
    if (VelmoSelectedRenderingAPI() == apiMetal)
    {
        // The frame's present has run on the render thread by the time the
        // device is held here.
        EngineAcquireGfxContext();
        for (auto& [screen, connection] : _displayConnection)
            if (connection->surface())
                EndFrameMTL(connection->surfaceMTL());
        // One commit for the whole frame, after each surface has ended its part.
        CommitFrameMTL();
        EngineReleaseGfxContext();
        return;
    }
    for (auto& [screen, connection] : _displayConnection)
        if (connection->surface())
            EndFrameGLES(connection->surfaceGLES());
}

void DisplayManager::present()
{
    for (auto& [screen, connection] : _displayConnection)
        if (connection->surface())
            connection->present();
}

void DisplayManager::updateDisplayListInVelmo()
{
    // The main display first, then the others.
    std::vector<void*> displays;
    // The engine gets the connections' own addresses, which come back as the display argument of
    // the functions below. With two extra screens the list has three entries, the main display at
    // index 0.
    displays.push_back(_mainDisplay);
    for (auto& [screen, connection] : _displayConnection)
        if (connection != _mainDisplay)
            displays.push_back(connection);
    EngineUpdateDisplayList(displays.data(), (int)displays.size());
}

namespace
{
// The connection behind a pointer the engine passes back; null for anything
// that is not one of ours (scripts hold these pointers).
DisplayConnection* KnownDisplay(void* display)
{
    // Reads g_Instance directly, so that checking a pointer does not create a manager as
    // Instance() would.
    if (g_Instance == nullptr || !g_Instance->isRegistered(display))
        return nullptr;
    return static_cast<DisplayConnection*>(display);
}
} // namespace

// Gives a connection a view and built buffers if it has none; later calls return early. It needs a
// valid connection and an existing manager, which callers have established through KnownDisplay().
void AppShellEnsureDisplayRendering(DisplayConnection* connection)
{
    if (connection->view() == nullptr)
        connection->createView(true);
    if (VelmoDisplaySurfaceBase* surface = connection->surface())
    {
        // A surface record alone is not enough, since initRendering() makes one without buffers.
        // The engine's depth buffer under Metal and the drawable framebuffer under OpenGL ES show
        // that building has taken place.
        if (surface->api == apiMetal && surface->engineDepthBuffer != nullptr)
            return;
        if (surface->api != apiMetal &&
            static_cast<VelmoDisplaySurfaceGLES*>(surface)->drawableFramebuffer != 0)
            return;
    }
    // No multisampling, and -1 for both sides, which recreateSurface() turns into the screen's own
    // size.
    connection->recreateSurface(
        RenderingSurfaceParams{0, -1, -1, EngineUse32BitDisplayBuffer(), EngineUse24BitDepthBuffer(), false});
    if (connection->surface()->api == apiMetal)
        return;
    // Building another display's buffers may leave that display's context current, so the main one
    // is put back and its frame begun again before the engine goes on drawing.
    MakeMainDisplayContextCurrent();
    DisplayConnection* main = g_Instance->mainDisplay();
    if (main != nullptr && main->surface() != nullptr)
        BeginFrameGLES(main->surfaceGLES());
}

// The surface's rendering size, or the screen's size before a surface exists.
void AppShellGetDisplayRenderingSize(void* display, int* width, int* height)
{
    *width = *height = 0;
    // An unknown pointer leaves the size at 0x0. A known one is answered without creating a view
    // or surface, unlike the system size below.
    DisplayConnection* connection = KnownDisplay(display);
    if (connection == nullptr)
        return;
    if (VelmoDisplaySurfaceBase* surface = connection->surface())
    {
        *width = (int)surface->targetWidth;
        *height = (int)surface->targetHeight;
        return;
    }
    *width = (int)connection->screenSize().width;
    *height = (int)connection->screenSize().height;
}

void AppShellGetDisplaySystemSize(void* display, int* width, int* height)
{
    *width = *height = 0;
    DisplayConnection* connection = KnownDisplay(display);
    if (connection == nullptr)
        return;
    // The system size is read from the surface record, so the surface has to be built first; this
    // can create the window and view as a side effect.
    AppShellEnsureDisplayRendering(connection);
    *width = (int)connection->surface()->systemWidth;
    *height = (int)connection->surface()->systemHeight;
}

void AppShellGetDisplayBuffers(void* display, void** color, void** depth)
{
    // Either output may be null if the caller does not want it. Both are cleared up front, so an
    // unknown display yields null buffers and not stale values.
    if (color)
        *color = nullptr;
    if (depth)
        *depth = nullptr;
    DisplayConnection* connection = KnownDisplay(display);
    if (connection == nullptr)
        return;
    AppShellEnsureDisplayRendering(connection);
    if (color)
        *color = connection->surface()->engineColorBuffer;
    if (depth)
        *depth = connection->surface()->engineDepthBuffer;
}

// The main display's size is the engine's to manage, so that request is passed on with negative
// sides raised to 0: -1 x 720 becomes 0 x 720. For another display the size is noted on its
// connection.
void AppShellSetDisplayRenderingResolution(void* display, int width, int height)
{
    DisplayConnection* connection = KnownDisplay(display);
    if (connection == nullptr)
        return;
    AppShellEnsureDisplayRendering(connection);
    if (connection == g_Instance->mainDisplay())
        EngineRequestResolution(static_cast<unsigned>(std::max(width, 0)),
                                static_cast<unsigned>(std::max(height, 0)));
    else
        connection->requestRenderingResolution(CGSizeMake(width, height));
}

int AppShellDisplayCount()
{
    return DisplayManager::Instance()->displayCount();
}

bool AppShellDisplayAvailable(UIScreen* screen)
{
    return DisplayManager::Instance()->displayAvailable(screen);
}

// Null under Metal and before the main display has a surface. It goes through Instance(), so the
// call can create the manager.
EAGLContext* AppShellGetMainDisplayContext()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    return main && main->surface() && main->surface()->api != apiMetal ? main->surfaceGLES()->context
                                                                       : nullptr;
}

// The same answer without side effects: when there is no manager it returns null and does not
// create one.
EAGLContext* AppShellFindMainDisplayContext()
{
    DisplayConnection* main = g_Instance ? g_Instance->mainDisplay() : nullptr;
    return main && main->surface() && main->surface()->api != apiMetal ? main->surfaceGLES()->context
                                                                       : nullptr;
}

namespace
{
// One switch for the whole program; the texture cache functions consult it before they create or
// flush anything.
bool g_TextureCacheUsable = true;
}

bool AppShellCanUseTextureCache()
{
    return g_TextureCacheUsable;
}

void AppShellSetTextureCacheUsableForTesting(bool usable)
{
    g_TextureCacheUsable = usable;
}
