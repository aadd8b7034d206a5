/*
 * Turns layout, rotation and settings changes into a matching display surface and passes touches
 * on to the engine. A layout pass reports the pixel size and, if the size changed, only raises
 * _recreateView; didRotate or recreateGLESSurfaceIfNeeded later does the rebuild, so layout has to
 * come before them. The layer class is held in flags shared by all rendering views, which must be
 * set before a view makes its layer.
 */
#include "Classes/UI/VelmoView.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/GlesHelper.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/QuartzCore/CAEAGLLayer.h"
#include "Platform/QuartzCore/CAMetalLayer.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITouch.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

const char* const kVelmoViewWillRotate = "kVelmoViewWillRotate";
const char* const kVelmoViewDidRotate = "kVelmoViewDidRotate";

namespace
{
// At most one of the two is true. While both are false, makeLayer falls back to the plain UIView
// layer.
bool g_EAGLLayerClass = false;
bool g_MetalLayerClass = false;
} // namespace

// Both flags are written on each call, so the last call wins, but layers already made keep their
// class.
void VelmoRenderingView::InitializeForAPI(int api)
{
    g_EAGLLayerClass = api == apiOpenGLES2 || api == apiOpenGLES3;
    g_MetalLayerClass = api == apiMetal;
}

bool VelmoRenderingView::HasLayerClass()
{
    return g_EAGLLayerClass || g_MetalLayerClass;
}

CALayer* VelmoRenderingView::makeLayer()
{
    if (g_MetalLayerClass)
        return new CAMetalLayer;
    return g_EAGLLayerClass ? new CAEAGLLayer : UIView::makeLayer();
}

// The scale has to be set before the size is reported, because onUpdateSurfaceSize multiplies by
// it. Recording the size here also means that a first layout with the same bounds asks for no
// rebuild.
VelmoView::VelmoView(CGRect frame, double scale) : VelmoRenderingView(frame)
{
    setMultipleTouchEnabled(true);
    setExclusiveTouch(true);
    setContentScaleFactor(scale);
    onUpdateSurfaceSize(frame.size);
}

VelmoView* VelmoView::initFromMainScreen()
{
    UIScreen* screen = UIScreen::mainScreen();
    return new VelmoView(screen->bounds(), screen->nativeScale());
}

void VelmoView::layoutSubviews()
{
    const CGSize size = bounds().size;
    // Compared before onUpdateSurfaceSize overwrites _surfaceSize; the other way round no change
    // would ever be seen.
    if (!CGSizeEqualToSize(_surfaceSize, size))
        _recreateView = true;
    onUpdateSurfaceSize(size);
}

void VelmoView::onUpdateSurfaceSize(CGSize size)
{
    _surfaceSize = size;
    // Points times scale, cut to whole pixels: 375 at scale 2 gives 750, and 333.5 at 2.5 gives
    // 833. Going through float first rounds a product such as 1079.99999999 to 1080, where cutting
    // the double directly would lose a pixel.
    const unsigned width = static_cast<unsigned>(static_cast<float>(contentScaleFactor() * size.width));
    const unsigned height = static_cast<unsigned>(static_cast<float>(contentScaleFactor() * size.height));
    const int orientation = FromInterfaceOrientation(_curOrientation, nullptr);
    EngineUpdateSystemResolution(width, height, orientation);
}

// Records the orientation that checkOrientationRequest later compares with the request. The
// surface is not touched until didRotate.
void VelmoView::willRotateTo(int orientation)
{
    _curOrientation = orientation;
    AppShellRenderPluginMethodWithArg(&RenderPluginDelegate::onOrientationChange, orientation);
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoViewWillRotate, this);
}

void VelmoView::didRotate()
{
    if (_recreateView)
    {
        recreateGLESSurface();
        // The repaint inside recreateGLESSurface has its present suppressed, so a second one
        // follows here with presenting allowed.
        if (g_ShellFlags.engineStarted && !EngineIsPaused())
            AppShellRepaint();
    }
    // Posted after any rebuild, so observers run with the rotation's surface work done.
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoViewDidRotate, this);
}

void VelmoView::recreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
    // Without a main surface there is nothing to compare, so only a pending size change leads to a
    // rebuild.
    if (!main || !main->surface())
    {
        if (_recreateView)
            recreateGLESSurface();
        return;
    }
    int requestedWidth = 0, requestedHeight = 0, systemWidth = 0, systemHeight = 0;
    EngineGetRenderingResolution(&requestedWidth, &requestedHeight);
    EngineGetSystemResolution(&systemWidth, &systemHeight);
    const int samples = EngineGetAntiAliasing(0);
    const VelmoDisplaySurfaceBase* s = main->surface();
    // One difference is enough: a surface with a target of 750 x 1334 is rebuilt when the engine
    // asks for 1125 x 2001. The sample count is compared only where multisampling is supported, so
    // a request the device cannot meet does not count as a change.
    const bool unchanged = (s->color32Bit != 0) == EngineUse32BitDisplayBuffer() &&
                           (s->depth24Bit != 0) == EngineUse24BitDepthBuffer() &&
                           static_cast<int>(s->targetWidth) == requestedWidth &&
                           static_cast<int>(s->targetHeight) == requestedHeight &&
                           static_cast<int>(s->systemWidth) == systemWidth &&
                           static_cast<int>(s->systemHeight) == systemHeight &&
                           (!g_GLESCapabilities.msaaSupported || s->msaaSampleCount == samples) &&
                           !_recreateView;
    if (!unchanged)
        recreateGLESSurface();
}

// Does no surface work until shellRenderingReady is set, but clears _recreateView either way.
void VelmoView::recreateGLESSurface()
{
    if (g_ShellFlags.shellRenderingReady)
    {
        RenderingSurfaceParams params{};
        params.msaaSampleCount = EngineGetAntiAliasing(0);
        EngineGetRenderingResolution(&params.renderWidth, &params.renderHeight);
        params.color32Bit = EngineUse32BitDisplayBuffer();
        params.depth24Bit = EngineUse24BitDepthBuffer();
        params.useTextureCache = false;
        // The plug-in gets a pointer to the parameters before they are used, so whatever it
        // changes in them goes into the new surface.
        AppShellRenderPluginMethodWithArg(&RenderPluginDelegate::onBeforeMainDisplaySurfaceRecreate, &params);

        DisplayConnection* main = DisplayManager::Instance()->mainDisplay();
        // The surfaces are GL work: the device's context comes here first,
        // and stays for the repaint whose present is suppressed right here.
        EngineAcquireGfxContext();
        main->recreateSurface(params);
        // The engine has to be given the new buffers before the repaint below draws into them.
        EngineSetBackBufferSurfaces(main->surface()->engineColorBuffer, main->surface()->engineDepthBuffer);
        AppShellRenderPluginMethod(&RenderPluginDelegate::onAfterMainDisplaySurfaceRecreate);

        if (g_ShellFlags.engineStarted)
        {
            g_ShellFlags.suppressPresent = true;
            if (!EngineIsPaused())
                AppShellRepaint();
            g_ShellFlags.suppressPresent = false;
        }
        EngineReleaseGfxContext();
    }
    _recreateView = false;
}

namespace
{
// Without an event, the touches passed in also serve as the full set.
const NSTouchSet& AllTouches(const UIEvent* event, const NSTouchSet& touches)
{
    return event != nullptr ? event->allTouches() : touches;
}
} // namespace

void VelmoView::touchesBegan(const std::vector<UITouch*>& touches, const UIEvent* event)
{
    EngineTouchesBegan(touches, AllTouches(event, touches));
}

void VelmoView::touchesMoved(const std::vector<UITouch*>& touches, const UIEvent* event)
{
    EngineTouchesMoved(touches, AllTouches(event, touches));
}

void VelmoView::touchesEnded(const std::vector<UITouch*>& touches, const UIEvent* event)
{
    EngineTouchesEnded(touches, AllTouches(event, touches));
}

void VelmoView::touchesCancelled(const std::vector<UITouch*>& touches, const UIEvent* event)
{
    EngineTouchesCancelled(touches, AllTouches(event, touches));
}
