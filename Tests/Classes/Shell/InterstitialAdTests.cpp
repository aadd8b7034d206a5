// Interstitial ads: the ad arrives on a later run-loop turn only while the
// service has ads, shown it covers the main view and pauses the engine until
// it is closed, then it is loaded again or dropped; a failed load prints the
// reason and asks again, a withdrawn ad is treated as used, and an ad
// released with an answer pending finds it gone.
#include "Classes/UI/InterstitialAd.h"
#include "Classes/UI/VelmoViewController.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/iAd/ADBannerView.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class InterstitialAdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousHost = NSRunLoop::mainRunLoop()->host();
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(nullptr);
        EngineSetPaused(false);
    }
    void TearDown() override
    {
        ADBannerView::SetAdsAvailableForTesting(false);
        EngineSetPaused(false);
        NSRunLoop::mainRunLoop()->reset();
        NSRunLoop::mainRunLoop()->setHost(m_PreviousHost);
    }
    static void Turn() { NSRunLoop::mainRunLoop()->runOnce(); }

    // The main view's controller: its appearance reaches the listeners.
    VelmoDefaultViewController m_Main;

private:
    NSRunLoopHost* m_PreviousHost = nullptr;
};
} // namespace

TEST_F(InterstitialAdTest, AdsArriveOnALaterTurnOnlyWhenAvailable)
{
    VelmoInterstitialAd none(&m_Main, true);
    Turn();
    EXPECT_FALSE(none.view()->isLoaded());
    EXPECT_FALSE(none.show()) << "nothing to present";
    EXPECT_EQ(VelmoInterstitialAd::State(), 0);

    ADBannerView::SetAdsAvailableForTesting(true);
    VelmoInterstitialAd ad(&m_Main, true);
    EXPECT_FALSE(ad.view()->isLoaded());
    Turn();
    EXPECT_TRUE(ad.view()->isLoaded());
}

TEST_F(InterstitialAdTest, ShownItPausesTheEngineUntilClosedThenReloadsOrDrops)
{
    ADBannerView::SetAdsAvailableForTesting(true);
    for (bool autoReload : {true, false})
    {
        SCOPED_TRACE(autoReload ? "auto-reload" : "once");
        VelmoInterstitialAd ad(&m_Main, autoReload);
        Turn();
        ADInterstitialAd* first = ad.view();
        ASSERT_TRUE(ad.show());
        EXPECT_TRUE(first->isPresented());
        EXPECT_EQ(VelmoInterstitialAd::State(), 2) << "the main view is covered";
        EXPECT_TRUE(EngineIsPaused());
        EXPECT_TRUE(first->tapAd(false)) << "its action may begin";

        first->closeAd();
        EXPECT_EQ(VelmoInterstitialAd::State(), 0);
        EXPECT_FALSE(EngineIsPaused());
        EXPECT_EQ(ad.view(), first) << "the finish arrives on a later turn";
        Turn();
        if (autoReload)
        {
            ASSERT_NE(ad.view(), nullptr);
            EXPECT_FALSE(ad.view()->isLoaded());
            Turn();
            EXPECT_TRUE(ad.view()->isLoaded()) << "a new ad";
        }
        else
        {
            EXPECT_EQ(ad.view(), nullptr) << "dropped after use";
            EXPECT_FALSE(ad.show());
        }
    }
}

TEST_F(InterstitialAdTest, AFailedLoadPrintsTheReasonAndAsksAgainAndAWithdrawnAdCountsAsUsed)
{
    VelmoInterstitialAd ad(&m_Main, false);
    ad.view()->failToReceiveAd(NSError{"ADErrorDomain", 3, "No ad inventory"});
    ADBannerView::SetAdsAvailableForTesting(true);
    testing::internal::CaptureStdout();
    Turn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADInterstitialAd error: No ad inventory\n");
    ASSERT_NE(ad.view(), nullptr);
    Turn();
    EXPECT_TRUE(ad.view()->isLoaded()) << "asked again at once";

    ad.view()->withdrawAd();
    Turn();
    EXPECT_EQ(ad.view(), nullptr) << "without auto-reload, dropped";
}

TEST_F(InterstitialAdTest, AnAdReleasedWithAnAnswerPendingFindsItGone)
{
    ADBannerView::SetAdsAvailableForTesting(true);
    auto ad = std::make_unique<VelmoInterstitialAd>(&m_Main, true);
    EXPECT_EQ(ADInterstitialAd::allAds().size(), 1u);
    ad.reset();
    EXPECT_TRUE(ADInterstitialAd::allAds().empty());
    Turn();
    // The main view's appearance no longer reaches it.
    m_Main.viewDidDisappear(false);
    m_Main.viewWillAppear(false);
    EXPECT_FALSE(EngineIsPaused());
}
