// A render plug-in attached the way a controller subclass attaches one, in
// the player as it starts: the order of the delegate's calls through start-up,
// frames and shutdown.
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Velmo/DisplayManager.h"
#include "Classes/Velmo/VelmoDisplaySurface.h"
#include "Classes/VelmoAppController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Calls;
VelmoDisplaySurfaceBase* g_InitedSurface = nullptr;

class OrderDelegate : public RenderPluginDelegate
{
public:
    OrderDelegate()
    {
        didBecomeActive = [](const NSNotification&) { g_Calls.push_back("didBecomeActive"); };
        willTerminate = [](const NSNotification&) { g_Calls.push_back("willTerminate"); };
    }
    void mainDisplayInited(VelmoDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::mainDisplayInited(surface);
        g_InitedSurface = surface;
        g_Calls.push_back("mainDisplayInited");
    }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) override { g_Calls.push_back("before"); }
    void onAfterMainDisplaySurfaceRecreate() override { g_Calls.push_back("after"); }
    void onFrameResolved() override { g_Calls.push_back("resolved"); }
};

class PluginController : public VelmoAppController
{
public:
    ~PluginController() override { delete m_Delegate; }
    void shouldAttachRenderDelegate() override
    {
        m_Delegate = new OrderDelegate;
        setRenderDelegate(m_Delegate);
    }

private:
    OrderDelegate* m_Delegate = nullptr;
};

const bool g_Registered = []
{
    UIApplicationRegisterDelegateClass("PluginController", [] { return new PluginController; });
    return true;
}();

class RenderPluginStartupTest : public HeadlessShellTest
{
};

TEST_F(RenderPluginStartupTest, TheDelegateIsInitedOnceBeforeTheSurfaceAndResolvesEveryPresentedFrame)
{
    ASSERT_TRUE(g_Registered);
    g_Calls.clear();
    Host().SetFrameLimit(3);
    const char* const previous = AppControllerClassName;
    AppControllerClassName = "PluginController";
    const int result = RunPlayer();
    AppControllerClassName = previous;
    ASSERT_EQ(result, 0);

    ASSERT_GE(g_Calls.size(), 4u);
    // Inited first, with the main display's surface, then the main view's
    // surface is built around the delegate's two calls.
    EXPECT_EQ(g_Calls[0], "mainDisplayInited");
    EXPECT_EQ(g_InitedSurface, DisplayManager::Instance()->mainDisplay()->surface());
    EXPECT_EQ(g_Calls[1], "before");
    EXPECT_EQ(g_Calls[2], "after");
    int inited = 0, resolved = 0, active = 0, terminate = 0;
    for (const std::string& call : g_Calls)
    {
        inited += call == "mainDisplayInited";
        resolved += call == "resolved";
        active += call == "didBecomeActive";
        terminate += call == "willTerminate";
    }
    EXPECT_EQ(inited, 1);
    // Every frame resolves before it is presented (the final frame, rendered
    // while the application resigns, is past the frame limit and not shown).
    EXPECT_GE(resolved, Host().PresentedFrames());
    EXPECT_LE(resolved, Host().PresentedFrames() + 1);
    EXPECT_EQ(active, 0) << "the application became active before graphics started";
    EXPECT_EQ(terminate, 1) << "the life cycle reaches the delegate once it is inited";
    EXPECT_EQ(g_Calls.back(), "willTerminate");
}
} // namespace
