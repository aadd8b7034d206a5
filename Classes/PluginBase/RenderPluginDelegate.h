#pragma once
// A render plug-in's delegate: the controller calls it at fixed points of
// surface set-up, surface recreation, rotation and frame resolve. Every
// method but mainDisplayInited is optional: the default does nothing.
struct VelmoDisplaySurfaceBase;
struct RenderingSurfaceParams;

class RenderPluginDelegate
{
public:
    virtual ~RenderPluginDelegate() = default;
    virtual void mainDisplayInited(VelmoDisplaySurfaceBase* surface) { mainDisplaySurface = surface; }
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onOrientationChange(int) {}
    virtual void onFrameResolved() {}

    VelmoDisplaySurfaceBase* mainDisplaySurface = nullptr;
};
