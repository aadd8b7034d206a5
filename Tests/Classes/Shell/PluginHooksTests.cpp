// What plug-ins hook into: listener registration by the methods a listener
// answers, and the array render delegate's forwarding.
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/VelmoViewController.h"
#include "Classes/Velmo/VelmoDisplaySurface.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The centre is shared by the whole process and may hold other observers, so the tests compare
// counts with one taken at their start and not with fixed numbers.
NSNotificationCenter& Center()
{
    return NSNotificationCenter::defaultCenter();
}

TEST(AppDelegateListenerRegistration, EachAnsweredMethodHearsItsNotificationAndNothingElse)
{
    using Method = AppDelegateListener::Method AppDelegateListener::*;
    // Pairs a listener's member with the notification it should be subscribed to. The member
    // pointer lets one loop set a different method in each row.
    const struct
    {
        Method method;
        const char* name;
    } cases[] = {
        {&AppDelegateListener::didRegisterForRemoteNotificationsWithDeviceToken,
         "kVelmoDidRegisterForRemoteNotificationsWithDeviceToken"},
        {&AppDelegateListener::didFailToRegisterForRemoteNotificationsWithError,
         "kVelmoDidFailToRegisterForRemoteNotificationsWithError"},
        {&AppDelegateListener::didReceiveRemoteNotification, "kVelmoDidReceiveRemoteNotification"},
        {&AppDelegateListener::didReceiveLocalNotification, "kVelmoDidReceiveLocalNotification"},
        {&AppDelegateListener::onOpenURL, "kVelmoOnOpenURL"},
        {&AppDelegateListener::applicationDidReceiveMemoryWarning,
         UIApplicationDidReceiveMemoryWarningNotification},
        {&AppDelegateListener::applicationSignificantTimeChange,
         UIApplicationSignificantTimeChangeNotification},
        {&AppDelegateListener::applicationWillChangeStatusBarFrame,
         UIApplicationWillChangeStatusBarFrameNotification},
        {&AppDelegateListener::applicationWillChangeStatusBarOrientation,
         UIApplicationWillChangeStatusBarOrientationNotification},
        // Through the life-cycle registration it makes first.
        {&AppDelegateListener::didBecomeActive, UIApplicationDidBecomeActiveNotification},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = Center().observerCount();
        AppDelegateListener listener;
        std::vector<std::string> heard;
        // The member access in c.method binds before the .* operator, so this assigns the member
        // named by the row. It must happen before registration, which subscribes the methods that
        // are set at that time.
        listener.*c.method = [&](const NSNotification& n) { heard.push_back(n.name); };
        RegisterAppDelegateListener(&listener);
        EXPECT_EQ(Center().observerCount(), before + 1) << "only the answered method is subscribed";
        // Posts the names of all ten rows, so nine of them must pass unheard. A listener
        // subscribed under a wrong name, or twice, would fail the comparison below.
        for (const auto& other : cases)
            Center().postNotificationName(other.name, nullptr);
        EXPECT_EQ(heard, std::vector<std::string>{c.name});
        // The listener and the vector its handler writes to end with this pass of the loop, so the
        // subscription must go first. It also keeps the next row's starting count right.
        Center().removeObserver(&listener);
    }

    const size_t before = Center().observerCount();
    // A listener that answers nothing gets no subscription at all, so it needs no removal either.
    AppDelegateListener none;
    RegisterAppDelegateListener(&none);
    EXPECT_EQ(Center().observerCount(), before);
}

TEST(MainViewControllerListenerRegistration, SubscribesTheAnsweredAppearancesAndUnregistersFromAllFour)
{
    const size_t before = Center().observerCount();
    MainViewControllerListener listener;
    std::vector<std::string> heard;
    // Two of the four appearance methods are set, which is why the count rises by two.
    listener.viewDidAppear = [&](const NSNotification& n) { heard.push_back(n.name); };
    listener.viewWillDisappear = [&](const NSNotification& n) { heard.push_back(n.name); };
    RegisterMainViewControllerListener(&listener);
    EXPECT_EQ(Center().observerCount(), before + 2);
    // All four are posted in the order of a real appearance and disappearance; the two that are
    // heard must keep that order.
    for (const char* name : {kVelmoMainViewWillAppear, kVelmoMainViewDidAppear, kVelmoMainViewWillDisappear,
                             kVelmoMainViewDidDisappear})
        Center().postNotificationName(name, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"kVelmoMainViewDidAppear", "kVelmoMainViewWillDisappear"}));

    // Unregistering must cope with the two names that were not subscribed, and bring the count
    // back to where it began.
    UnregisterMainViewControllerListener(&listener);
    EXPECT_EQ(Center().observerCount(), before);
    Center().postNotificationName(kVelmoMainViewDidAppear, nullptr);
    EXPECT_EQ(heard.size(), 2u);
}

// Records its calls under a name; changes the shared parameter record.
class RecordingDelegate : public RenderPluginDelegate
{
public:
    // The call list is held by reference and shared between delegates, so it records the order
    // across them and not just within one. It must outlive every delegate that uses it.
    RecordingDelegate(std::string name, std::vector<std::string>& calls, int widthToAdd = 0)
        : m_Name(std::move(name)), m_Calls(calls), m_WidthToAdd(widthToAdd)
    {
    }
    void mainDisplayInited(VelmoDisplaySurfaceBase* surface) override
    {
        // The base version stores the surface and subscribes the delegate to the life cycle. An
        // override that left this call out would keep mainDisplaySurface unset.
        RenderPluginDelegate::mainDisplayInited(surface);
        m_Calls.push_back(m_Name + ".inited");
    }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // The width is noted before it is changed, so the entry shows what the delegates ahead of
        // this one left behind.
        m_Calls.push_back(m_Name + ".before " + std::to_string(params->renderWidth));
        params->renderWidth += m_WidthToAdd;
    }
    void onOrientationChange(int orientation) override
    {
        m_Calls.push_back(m_Name + ".orientation " + std::to_string(orientation));
    }
    void onFrameResolved() override { m_Calls.push_back(m_Name + ".resolved"); }
    void onWillTerminate() override { m_Calls.push_back(m_Name + ".terminate"); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Calls;
    int m_WidthToAdd;
};

// Answers nothing but what every delegate must.
class SilentDelegate : public RenderPluginDelegate
{
};

TEST(RenderPluginArrayDelegate, ForwardsInOrderToTheElementsThatAnswerSharingOneParameterRecord)
{
    std::vector<std::string> calls;
    RecordingDelegate first("first", calls, 10);
    SilentDelegate silent;
    RecordingDelegate second("second", calls);
    RenderPluginArrayDelegate array;
    // The silent delegate stands in the middle to show that an element without an answer does not
    // stop the forwarding to those after it.
    array.delegateArray = {&first, &silent, &second};

    VelmoDisplaySurfaceBase surface{};
    // The array keeps the surface for itself and also hands it to each element, including the
    // silent one.
    array.mainDisplayInited(&surface);
    EXPECT_EQ(array.mainDisplaySurface, &surface);
    EXPECT_EQ(first.mainDisplaySurface, &surface);
    EXPECT_EQ(silent.mainDisplaySurface, &surface);

    RenderingSurfaceParams params{};
    params.renderWidth = 100;
    // One record goes down the line: the first delegate sees 100 and adds 10, the second sees 110
    // and adds 0, so 110 remains.
    array.onBeforeMainDisplaySurfaceRecreate(&params);
    // RecordingDelegate does not override this method or onDidBecomeActive, so both calls must
    // pass through without adding an entry.
    array.onAfterMainDisplaySurfaceRecreate();
    array.onOrientationChange(3);
    array.onFrameResolved();
    array.onWillTerminate();
    array.onDidBecomeActive();
    EXPECT_EQ(params.renderWidth, 110);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.inited", "second.inited", "first.before 100",
                                               "second.before 110", "first.orientation 3",
                                               "second.orientation 3", "first.resolved", "second.resolved",
                                               "first.terminate", "second.terminate"}));

    RenderPluginArrayDelegate empty;
    empty.onFrameResolved(); // forwards nothing
}

TEST(RenderPluginDelegate, HearsTheLifeCycleFromMainDisplayInitedUntilItGoes)
{
    const size_t before = Center().observerCount();
    // Declared outside the inner block because it is read after the delegate that counts into it
    // is gone.
    int active = 0;
    {
        SilentDelegate delegate;
        delegate.didBecomeActive = [&](const NSNotification&) { ++active; };
        Center().postNotificationName(UIApplicationDidBecomeActiveNotification, nullptr);
        EXPECT_EQ(active, 0) << "not subscribed before the main display exists";
        // This call makes the subscription; setting the handler alone did not. A null surface is
        // enough, as the subscription does not depend on it.
        delegate.mainDisplayInited(nullptr);
        Center().postNotificationName(UIApplicationDidBecomeActiveNotification, nullptr);
        EXPECT_EQ(active, 1);
    }
    EXPECT_EQ(Center().observerCount(), before) << "a delegate that goes leaves the centre";
    // A subscription left behind would now call into a destroyed object. The unchanged count of 1
    // shows that the destructor removed it.
    Center().postNotificationName(UIApplicationDidBecomeActiveNotification, nullptr);
    EXPECT_EQ(active, 1);
}
} // namespace
