#pragma once
// The platform's ad banner view. This machine has no ad network: a banner
// asks for an ad when it is made, and gets one only while a test has ads
// available (SetAdsAvailableForTesting); the answer, like every answer of
// the ad service, reaches the delegate on a later turn of the main run
// loop. Tests also play what a user does with an ad (a tap, closing it) and
// a failure of the service.
#include "Platform/Foundation/NSError.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <vector>

enum ADAdType
{
    ADAdTypeBanner = 0,
    ADAdTypeMediumRectangle = 1,
};

class ADBannerView;

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() = default;
    virtual void bannerViewDidLoadAd(ADBannerView*) {}
    virtual void bannerViewDidFailToReceiveAdWithError(ADBannerView*, const NSError&) {}
    // True lets the ad's action (its full-screen page) begin.
    virtual bool bannerViewActionShouldBeginWillLeaveApplication(ADBannerView*, bool) { return true; }
    virtual void bannerViewActionDidFinish(ADBannerView*) {}
};

class ADBannerView : public UIView
{
public:
    explicit ADBannerView(ADAdType type = ADAdTypeBanner);
    ~ADBannerView() override;

    ADAdType adType() const { return m_Type; }
    bool isBannerLoaded() const { return m_Loaded; }
    ADBannerViewDelegate* delegate() const { return m_Delegate; }
    void setDelegate(ADBannerViewDelegate* delegate) { m_Delegate = delegate; }
    // A banner is as wide as the given size and 50 points high (66 on a
    // tablet); a medium rectangle is 300 by 250 points.
    CGSize sizeThatFits(CGSize size) const override;

    // Every banner alive, oldest first.
    static const std::vector<ADBannerView*>& allBanners();

    // ---- test side ----
    // While on, banners made afterwards get an ad (and an ad asked for with
    // requestAd arrives).
    static void SetAdsAvailableForTesting(bool available);
    // Whether the service has ads (interstitials ask the same).
    static bool AdsAvailable();
    // Asks the service for an ad: with ads available it loads on a later turn.
    void requestAd();
    // The service fails to deliver: on a later turn, no ad and the delegate told.
    void failToReceiveAd(const NSError& error);
    // A user taps the loaded ad: the delegate decides at once whether its
    // action begins; false when there is no ad or the delegate refused.
    bool tapAd(bool leavesApplication);
    // The user closes the ad's page: the delegate hears on a later turn.
    void finishAction();

private:
    void later(void (ADBannerView::*step)());
    void deliverAd();
    void deliverActionFinished();

    ADAdType m_Type;
    bool m_Loaded = false;
    bool m_InAction = false;
    NSError m_PendingError;
    ADBannerViewDelegate* m_Delegate = nullptr;
    // Cleared when the banner goes, so a pending answer finds it gone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
