#pragma once
// A full-screen interstitial ad presented from a view controller: loaded in
// the background (the engine hears when one loaded), shown on request, the
// engine paused while it covers the main view, and after use loaded again
// (auto-reload) or dropped. A failed load asks for a new ad at once. Main
// thread only.
#include "Classes/PluginBase/LifeCycleListener.h"
#include "Platform/iAd/ADInterstitialAd.h"

class UIViewController;

class VelmoInterstitialAd : public ADInterstitialAdDelegate
{
public:
    VelmoInterstitialAd(UIViewController* controller, bool autoReload);
    ~VelmoInterstitialAd() override;
    VelmoInterstitialAd(const VelmoInterstitialAd&) = delete;
    VelmoInterstitialAd& operator=(const VelmoInterstitialAd&) = delete;

    // The ad, or null after unloadAD.
    ADInterstitialAd* view() const { return _view; }
    // Presents the ad from the controller (the process-wide state becomes
    // "presentation requested"); false when there is no ad to present.
    bool show();
    void unloadAD();
    void reloadAD();

    // 0 idle, 1 presentation requested, 2 the main view covered (engine
    // paused by the ad).
    static int State();

    bool interstitialAdActionShouldBegin(ADInterstitialAd*, bool willLeave) override;
    void interstitialAdDidFailWithError(ADInterstitialAd*, const NSError& error) override;
    void interstitialAdDidUnload(ADInterstitialAd*) override;
    void interstitialAdActionDidFinish(ADInterstitialAd*) override;
    void interstitialAdDidLoad(ADInterstitialAd*) override;

private:
    void afterUse();

    ADInterstitialAd* _view = nullptr;
    UIViewController* _presentController = nullptr;
    bool _autoReload = false;
    MainViewControllerListener _listener;
};
