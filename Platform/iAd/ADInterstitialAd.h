#pragma once
// The platform's full-screen interstitial ad. Like the banner it asks for an
// ad when it is made and gets one only while a test has ads available
// (ADBannerView::SetAdsAvailableForTesting); every answer reaches the
// delegate on a later turn of the main run loop. Presented, it covers the
// controller's view (the view disappears) until the user closes it (the
// view appears again). Tests play what a user does with the ad and what
// the service does: a failure, an ad withdrawn.
#include "Platform/Foundation/NSError.h"

#include <memory>
#include <vector>

class ADInterstitialAd;
class UIViewController;

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual void interstitialAdDidLoad(ADInterstitialAd*) {}
    virtual void interstitialAdDidFailWithError(ADInterstitialAd*, const NSError&) {}
    virtual void interstitialAdDidUnload(ADInterstitialAd*) {}
    // True lets the ad's action begin.
    virtual bool interstitialAdActionShouldBegin(ADInterstitialAd*, bool) { return true; }
    virtual void interstitialAdActionDidFinish(ADInterstitialAd*) {}
};

class ADInterstitialAd
{
public:
    ADInterstitialAd();
    ~ADInterstitialAd();
    ADInterstitialAd(const ADInterstitialAd&) = delete;
    ADInterstitialAd& operator=(const ADInterstitialAd&) = delete;

    bool isLoaded() const { return m_Loaded; }
    ADInterstitialAdDelegate* delegate() const { return m_Delegate; }
    void setDelegate(ADInterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    // Covers the controller's view with the loaded ad (the view's will- and
    // did-disappear run now); false without an ad or a controller.
    bool presentFromViewController(UIViewController* controller);
    bool isPresented() const { return m_Presenter != nullptr; }

    // Every interstitial alive, oldest first.
    static const std::vector<ADInterstitialAd*>& allAds();

    // ---- test side ----
    // The service fails to deliver: on a later turn, no ad and the delegate told.
    void failToReceiveAd(const NSError& error);
    // A user taps the presented ad: the delegate decides at once whether its
    // action begins.
    bool tapAd(bool leavesApplication);
    // The user closes the ad: the controller's view appears again now and
    // the delegate hears on a later turn that the action finished.
    void closeAd();
    // The service withdraws the loaded ad: on a later turn it is gone and
    // the delegate told.
    void withdrawAd();

private:
    void later(void (ADInterstitialAd::*step)());
    void deliverAd();
    void deliverFailure();
    void deliverFinished();
    void deliverUnload();

    bool m_Loaded = false;
    UIViewController* m_Presenter = nullptr;
    NSError m_PendingError;
    ADInterstitialAdDelegate* m_Delegate = nullptr;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
