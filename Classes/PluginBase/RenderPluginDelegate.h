#pragma once
// A render plug-in's delegate: the controller calls it at fixed points of
// surface set-up, surface recreation, rotation and frame resolve. Every
// method but mainDisplayInited is optional: the default does nothing. The
// delegate is also a life-cycle listener: from mainDisplayInited on it hears
// whichever life-cycle methods it sets.
#include "Classes/PluginBase/LifeCycleListener.h"

#include <vector>

struct VelmoDisplaySurfaceBase;
struct RenderingSurfaceParams;

class RenderPluginDelegate : public LifeCycleListener
{
public:
    RenderPluginDelegate() = default;
    RenderPluginDelegate(const RenderPluginDelegate&) = delete;
    RenderPluginDelegate& operator=(const RenderPluginDelegate&) = delete;
    // Leaves the notification centre, so a delegate that goes is never called.
    virtual ~RenderPluginDelegate();

    // Keeps the surface and subscribes the delegate to the life cycle.
    virtual void mainDisplayInited(VelmoDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onOrientationChange(int) {}
    virtual void onFrameResolved() {}
    // Answered by plug-ins that want them forwarded from an array delegate;
    // the shell itself never calls these.
    virtual void onDidBecomeActive() {}
    virtual void onWillResignActive() {}
    virtual void onDidReceiveMemoryWarning() {}
    virtual void onWillTerminate() {}

    VelmoDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

// Forwards every call to several render delegates, in the array's order.
// The array does not own them.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    void mainDisplayInited(VelmoDisplaySurfaceBase* surface) override;
    // Every element gets the same record, so a later one sees the changes of
    // an earlier one.
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onOrientationChange(int orientation) override;
    void onFrameResolved() override;
    void onDidBecomeActive() override;
    void onWillResignActive() override;
    void onDidReceiveMemoryWarning() override;
    void onWillTerminate() override;

    std::vector<RenderPluginDelegate*> delegateArray;

private:
    template <typename Call> void CallOnArray(Call&& call)
    {
        for (RenderPluginDelegate* element : delegateArray)
            if (element != nullptr)
                call(*element);
    }
};
