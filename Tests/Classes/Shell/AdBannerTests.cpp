// Ad banners: layout by code, type and state, the script position, the ad
// service's answers on later run-loop turns, the engine paused only for ad
// actions that stay in the application, rotation, release, the null handle;
// and VelmoEngine.ADBannerView from a script, with its two events.
#include "Classes/ShellFlags.h"
#include "Classes/UI/AdBanner.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Managed/VelmoEngine/ADBannerView.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ScriptMessageQueue.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A run loop without host (a turn runs the due calls only), no ads unless a
// case makes them available, the engine running.
class AdBannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousHost = NSRunLoop::mainRunLoop()->host();
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(nullptr);
        EngineSetPaused(false);
        m_Flags = g_ShellFlags;
    }
    void TearDown() override
    {
        ADBannerView::SetAdsAvailableForTesting(false);
        EngineSetPaused(false);
        g_ShellFlags = m_Flags;
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(m_PreviousHost);
    }
    static void Turn() { NSRunLoop::mainRunLoop()->runOnce(); }

    UIView m_Parent{CGRectMake(0, 0, 320, 480)};

private:
    NSRunLoopHost* m_PreviousHost = nullptr;
    ShellFlags m_Flags;
};

TEST_F(AdBannerTest, LayoutByCodeTypeAndState)
{
    struct Case
    {
        int type;
        int layout;
        bool shown;
        double x, y;
    } const cases[] = {
        // A plain banner is always centred and only top or bottom.
        {0, 0, true, 160, 25},    // Top
        {0, 1, true, 160, 455},   // Bottom
        {0, 4, true, 160, 25},    // TopRight
        {0, 5, true, 160, 455},   // BottomRight
        {0, 10, true, 160, 25},   // Center: its vertical bits masked with 1
        {0, 2, true, 160, 25},    // CenterLeft
        {0, 1, false, 160, 530},  // not shown: below the bottom edge
        {1, 0, true, 150, 125},   // MediumRect TopLeft
        {1, 4, true, 170, 125},   // TopRight
        {1, 8, true, 160, 125},   // TopCenter
        {1, 1, true, 150, 355},   // BottomLeft
        {1, 5, true, 170, 355},   // BottomRight
        {1, 9, true, 160, 355},   // BottomCenter
        {1, 2, true, 150, 240},   // CenterLeft
        {1, 6, true, 170, 240},   // CenterRight
        {1, 10, true, 160, 240},  // Center
        {1, 10, false, 160, 730}, // not shown
    };
    for (const Case& c : cases)
    {
        VelmoADBanner banner(&m_Parent, c.layout, c.type);
        EXPECT_EQ(banner.view()->superview(), &m_Parent);
        EXPECT_FALSE(banner.adVisible());
        banner.showBanner(c.shown);
        banner.showBanner(c.shown); // the second layout places by the fitted size
        const CGPoint centre = banner.view()->center();
        EXPECT_EQ(centre.x, c.x) << "type " << c.type << " layout " << c.layout << " shown " << c.shown;
        EXPECT_EQ(centre.y, c.y) << "type " << c.type << " layout " << c.layout << " shown " << c.shown;
        EXPECT_FALSE(banner.view()->isHidden());
    }
}

TEST_F(AdBannerTest, MovePlacesTheTopEdgeByTheParentsHeight)
{
    struct Case
    {
        int type;
        float x, y;
        double centreX, centreY;
    } const cases[] = {
        {0, 0.0f, 0.5f, 160, 265}, // centre half the banner below the middle
        {0, 0.9f, 0.0f, 160, 25},  // x is not used
        {1, 0.1f, 0.5f, 160, 365}, // a medium rectangle is centred as well
        {0, 0.0f, 1.0f, 160, 505}, // past the bottom edge
    };
    for (const Case& c : cases)
    {
        VelmoADBanner banner(&m_Parent, 0, c.type);
        banner.showBanner(true);
        banner.showBanner(true);
        VelmoMoveAdBanner(&banner, c.x, c.y);
        EXPECT_EQ(banner.layout(), -1);
        EXPECT_EQ(banner.view()->center().x, c.centreX) << c.type << " " << c.y;
        EXPECT_EQ(banner.view()->center().y, c.centreY) << c.type << " " << c.y;
    }
    // Not shown: it stays below the bottom edge until shown.
    VelmoADBanner hidden(&m_Parent, 0, 0);
    hidden.showBanner(false);
    VelmoMoveAdBanner(&hidden, 0, 0);
    EXPECT_EQ(hidden.view()->center().y, 530);
    VelmoShowAdBanner(&hidden, true);
    EXPECT_EQ(hidden.view()->center().y, 25);
}

TEST_F(AdBannerTest, AdsArriveOnALaterTurnOnlyWhenAvailable)
{
    VelmoADBanner none(&m_Parent, 0, 0);
    Turn();
    Turn();
    EXPECT_FALSE(VelmoAdBannerLoaded(&none));

    ADBannerView::SetAdsAvailableForTesting(true);
    VelmoADBanner banner(&m_Parent, 0, 0);
    EXPECT_FALSE(VelmoAdBannerLoaded(&banner));
    Turn();
    EXPECT_TRUE(VelmoAdBannerLoaded(&banner));
    EXPECT_FALSE(VelmoAdBannerLoaded(&none));
}

TEST_F(AdBannerTest, PausedOnlyForActionsThatStayInTheApplication)
{
    ADBannerView::SetAdsAvailableForTesting(true);
    VelmoADBanner banner(&m_Parent, 0, 0);
    Turn();
    for (const bool leaves : {false, true})
    {
        EXPECT_TRUE(banner.view()->tapAd(leaves));
        EXPECT_EQ(EngineIsPaused(), !leaves) << leaves;
        banner.view()->finishAction();
        EXPECT_EQ(EngineIsPaused(), !leaves); // the answer comes on a later turn
        Turn();
        EXPECT_FALSE(EngineIsPaused()) << leaves;
    }
}

TEST_F(AdBannerTest, AFailedAdTakesTheBannerOffScreen)
{
    VelmoADBanner banner(&m_Parent, 1, 0);
    banner.showBanner(true);
    banner.showBanner(true);
    EXPECT_EQ(banner.view()->center().y, 455);
    banner.view()->failToReceiveAd(NSError{"ADErrorDomain", 3, "No ad inventory"});
    testing::internal::CaptureStdout();
    Turn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: No ad inventory\n");
    EXPECT_FALSE(banner.adVisible());
    EXPECT_EQ(banner.view()->center().y, 530);
}

TEST_F(AdBannerTest, HiddenWhileTheViewRotates)
{
    VelmoADBanner shown(&m_Parent, 0, 0);
    shown.showBanner(true);
    VelmoADBanner notShown(&m_Parent, 0, 0);
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoViewWillRotate, nullptr);
    EXPECT_TRUE(shown.view()->isHidden());
    EXPECT_TRUE(notShown.view()->isHidden());
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoViewDidRotate, nullptr);
    EXPECT_FALSE(shown.view()->isHidden());
    EXPECT_TRUE(notShown.view()->isHidden());
}

TEST_F(AdBannerTest, ReleasingTakesTheViewAwayAndAPendingAdFindsItGone)
{
    ADBannerView::SetAdsAvailableForTesting(true);
    auto banner = std::make_unique<VelmoADBanner>(&m_Parent, 0, 0);
    EXPECT_EQ(ADBannerView::allBanners().size(), 1u);
    banner.reset();
    EXPECT_TRUE(m_Parent.subviews().empty());
    EXPECT_TRUE(ADBannerView::allBanners().empty());
    Turn(); // the ad asked for at creation has nowhere to go
    NSNotificationCenter::defaultCenter().postNotificationName(kVelmoViewWillRotate, nullptr);
}

TEST_F(AdBannerTest, TypesAvailableAndTheNullHandle)
{
    struct Case
    {
        int type;
        bool system6, available;
    } const cases[] = {{0, false, true},  {0, true, true},  {1, true, true},
                       {1, false, false}, {2, true, false}, {-1, true, false}};
    for (const Case& c : cases)
    {
        g_ShellFlags.systemAtLeast6_0 = c.system6;
        EXPECT_EQ(VelmoAdBannerTypeAvailable(c.type), c.available) << c.type << " " << c.system6;
    }
    // Without an application controller there is no main view: no banner.
    EXPECT_EQ(VelmoCreateAdBanner(0, 0), nullptr);
    EXPECT_FALSE(VelmoAdBannerLoaded(nullptr));
    VelmoShowAdBanner(nullptr, true);
    VelmoMoveAdBanner(nullptr, 0, 0.5f);
    VelmoDestroyAdBanner(nullptr);
}

// ---- from a script ----

// The application delegate with a main view of its own.
class BannerAppController : public VelmoAppController
{
public:
    BannerAppController() { _velmoView = &view; }
    ~BannerAppController() override { _velmoView = nullptr; }
    VelmoView view{CGRectMake(0, 0, 320, 480), 1};
};

struct BannerScript : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BannerScript);
    void Start()
    {
        using VelmoEngine::ADBannerView;
        available = ADBannerView::IsAvailable(VelmoEngine::ADBannerViewType::Banner);
        unknownAvailable = ADBannerView::IsAvailable(static_cast<VelmoEngine::ADBannerViewType>(2));
        banner = nabrix::New<ADBannerView>(VelmoEngine::ADBannerViewType::Banner,
                                           VelmoEngine::ADBannerViewLayout::Bottom);
        ADBannerView::add_onBannerWasLoaded(
            nabrix::MakeDelegate<ADBannerView::BannerWasLoadedDelegate, &BannerScript::Loaded>(this));
        ADBannerView::add_onBannerWasClicked(
            nabrix::MakeDelegate<ADBannerView::BannerWasClickedDelegate, &BannerScript::Clicked>(this));
    }
    void Loaded() { loadedEvents++; }
    void Clicked() { clickedEvents++; }
    nabrix::Ref<VelmoEngine::ADBannerView> banner;
    bool available = false;
    bool unknownAvailable = true;
    int32_t loadedEvents = 0;
    int32_t clickedEvents = 0;
};
} // namespace

NABRIX_DEFINE_CLASS(BannerScript, VelmoEngine::ScriptBehaviour, "Game", "", "BannerScript")
{
    b.Field<&BannerScript::banner>("banner");
    b.Field<&BannerScript::available>("available");
    b.Field<&BannerScript::unknownAvailable>("unknownAvailable");
    b.Field<&BannerScript::loadedEvents>("loadedEvents");
    b.Field<&BannerScript::clickedEvents>("clickedEvents");
    b.Method<&BannerScript::Start>("Start");
    b.Method<&BannerScript::Loaded>("Loaded");
    b.Method<&BannerScript::Clicked>("Clicked");
}

namespace
{
class ManagedBannerTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        m_PreviousHost = NSRunLoop::mainRunLoop()->host();
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(nullptr);
        EngineSetPaused(false);
        // Events an earlier case raised without scripts go now, unheard.
        DeliverDeferredScriptEvents();
    }
    void TearDown() override
    {
        VelmoEngine::ADBannerView::onBannerWasLoaded = nullptr;
        VelmoEngine::ADBannerView::onBannerWasClicked = nullptr;
        ADBannerView::SetAdsAvailableForTesting(false);
        UIApplication::sharedApplication()->setDelegate(nullptr);
        EngineSetPaused(false);
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(m_PreviousHost);
        ScriptTestFixture::TearDown();
    }
    // The frame's shell events step (the player's loop runs it after input).
    void Frame()
    {
        RunFrame();
        DeliverDeferredScriptEvents();
    }
    NSRunLoopHost* m_PreviousHost = nullptr;
};

TEST_F(ManagedBannerTest, AScriptShowsMovesAndHearsItsBanner)
{
    BannerAppController app;
    UIApplication::sharedApplication()->setDelegate(&app);
    ADBannerView::SetAdsAvailableForTesting(true);
    BannerScript* script = AddScript<BannerScript>(*MakeGameObject("Ads"));
    Frame();
    EXPECT_TRUE(script->available);
    EXPECT_FALSE(script->unknownAvailable);
    ASSERT_EQ(ADBannerView::allBanners().size(), 1u);
    ADBannerView* view = ADBannerView::allBanners()[0];
    EXPECT_EQ(view->superview(), &app.view);
    EXPECT_FALSE(script->banner->get_loaded());

    // A second banner loads in the same turn: one event.
    auto* second = nabrix::New<VelmoEngine::ADBannerView>(VelmoEngine::ADBannerViewType::Banner,
                                                          VelmoEngine::ADBannerViewLayout::Top);
    NSRunLoop::mainRunLoop()->runOnce();
    EXPECT_TRUE(script->banner->get_loaded());
    Frame();
    EXPECT_EQ(script->loadedEvents, 1);
    Frame();
    EXPECT_EQ(script->loadedEvents, 1);

    script->banner->set_visible(true);
    script->banner->set_visible(true);
    EXPECT_EQ(view->center().y, 455);
    // Screen.position divides by the screen's size, which this fixture
    // lacks; the normalised top edge goes to the shell as position would.
    VelmoEngine::Vector2 top{};
    VelmoEngine::ADBannerView::Native_MoveBanner(script->banner->_bannerView, top);
    EXPECT_EQ(view->center().x, 160);
    EXPECT_EQ(view->center().y, 25);

    // A tap that stays in the application pauses until the action finishes.
    EXPECT_TRUE(view->tapAd(false));
    EXPECT_TRUE(EngineIsPaused());
    view->finishAction();
    NSRunLoop::mainRunLoop()->runOnce();
    EXPECT_FALSE(EngineIsPaused());
    Frame();
    EXPECT_EQ(script->clickedEvents, 1);

    // The finalizer releases the shell's banner.
    second->Finalize();
    script->banner->Finalize();
    EXPECT_TRUE(ADBannerView::allBanners().empty());
    EXPECT_TRUE(app.view.subviews().empty());
}

TEST_F(ManagedBannerTest, WithoutAMainViewTheBannerHasNoHandleAndDoesNothing)
{
    auto* banner = nabrix::New<VelmoEngine::ADBannerView>(VelmoEngine::ADBannerViewType::MediumRect,
                                                          VelmoEngine::ADBannerViewLayout::Center);
    EXPECT_EQ(banner->_bannerView, nullptr);
    EXPECT_FALSE(banner->get_loaded());
    banner->set_visible(true);
    VelmoEngine::ADBannerView::Native_MoveBanner(banner->_bannerView, VelmoEngine::Vector2{});
    banner->Finalize();
    // No handler: a loaded ad fires nothing and raises nothing.
    VelmoEngine::ADBannerView::FireBannerWasLoaded();
    VelmoEngine::ADBannerView::FireBannerWasClicked();
}
} // namespace
