/*
 * Ties a render plug-in's delegate to the life-cycle notifications and fans calls out to a list of
 * delegates. mainDisplayInited has to come first, as it stores the surface and subscribes; the
 * destructor undoes the subscription. The array form relays each call at once, in list order,
 * skipping null entries.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Platform/Foundation/NSNotificationCenter.h"

RenderPluginDelegate::~RenderPluginDelegate()
{
    // Subscribed as a listener: the listener part's address, not the delegate's.
    NSNotificationCenter::defaultCenter().removeObserver(static_cast<LifeCycleListener*>(this));
}

void RenderPluginDelegate::mainDisplayInited(VelmoDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    RegisterLifeCycleListener(this);
}

void RenderPluginArrayDelegate::mainDisplayInited(VelmoDisplaySurfaceBase* surface)
{
    // The array delegate subscribes itself first, then each element does the same for itself. An
    // element added later gets neither the surface nor a subscription from here.
    RenderPluginDelegate::mainDisplayInited(surface);
    CallOnArray([surface](RenderPluginDelegate& d) { d.mainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    CallOnArray([params](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    CallOnArray([](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onOrientationChange(int orientation)
{
    CallOnArray([orientation](RenderPluginDelegate& d) { d.onOrientationChange(orientation); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    CallOnArray([](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

// The subscription does not lead here: the centre calls the didBecomeActive field, not this
// virtual method.
void RenderPluginArrayDelegate::onDidBecomeActive()
{
    CallOnArray([](RenderPluginDelegate& d) { d.onDidBecomeActive(); });
}

void RenderPluginArrayDelegate::onWillResignActive()
{
    CallOnArray([](RenderPluginDelegate& d) { d.onWillResignActive(); });
}

void RenderPluginArrayDelegate::onDidReceiveMemoryWarning()
{
    CallOnArray([](RenderPluginDelegate& d) { d.onDidReceiveMemoryWarning(); });
}

void RenderPluginArrayDelegate::onWillTerminate()
{
    CallOnArray([](RenderPluginDelegate& d) { d.onWillTerminate(); });
}
