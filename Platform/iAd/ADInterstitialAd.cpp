/*
 * Plays an ad service for full-screen ads. Creation registers the ad and may queue its delivery;
 * once loaded it can be presented, which records the controller and runs its disappear callbacks.
 * Closing reverses this at once, and the delegate hears on a later turn. An ad destroyed in
 * between has cleared its flag, so the queued step does nothing.
 */
#include "Platform/iAd/ADInterstitialAd.h"

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/iAd/ADBannerView.h"
#include "Platform/iAd/ADLater.h"

#include <algorithm>

namespace
{
std::vector<ADInterstitialAd*>& Ads()
{
    static std::vector<ADInterstitialAd*> ads;
    return ads;
}
} // namespace

ADInterstitialAd::ADInterstitialAd()
{
    Ads().push_back(this);
    if (ADBannerView::AdsAvailable())
        later(&ADInterstitialAd::deliverAd);
}

ADInterstitialAd::~ADInterstitialAd()
{
    *m_Alive = false;
    std::vector<ADInterstitialAd*>& ads = Ads();
    ads.erase(std::remove(ads.begin(), ads.end(), this), ads.end());
}

const std::vector<ADInterstitialAd*>& ADInterstitialAd::allAds()
{
    return Ads();
}

void ADInterstitialAd::later(void (ADInterstitialAd::*step)())
{
    PerformOnALaterTurnWhileAlive(this, m_Alive, step);
}

void ADInterstitialAd::deliverAd()
{
    m_Loaded = true;
    if (m_Delegate)
        m_Delegate->interstitialAdDidLoad(this);
}

bool ADInterstitialAd::presentFromViewController(UIViewController* controller)
{
    // A second presentation is refused while a presenter is recorded.
    if (!m_Loaded || controller == nullptr || m_Presenter != nullptr)
        return false;
    m_Presenter = controller;
    controller->viewWillDisappear(true);
    controller->viewDidDisappear(true);
    return true;
}

void ADInterstitialAd::failToReceiveAd(const NSError& error)
{
    m_PendingError = error;
    later(&ADInterstitialAd::deliverFailure);
}

void ADInterstitialAd::deliverFailure()
{
    // Leaves m_Presenter alone, so an ad already on screen stays presented until closeAd.
    m_Loaded = false;
    if (m_Delegate)
        m_Delegate->interstitialAdDidFailWithError(this, m_PendingError);
}

bool ADInterstitialAd::tapAd(bool leavesApplication)
{
    // Depends on being presented, not on m_Loaded; nothing is stored, so repeated taps each ask
    // the delegate.
    if (m_Presenter == nullptr)
        return false;
    return m_Delegate == nullptr || m_Delegate->interstitialAdActionShouldBegin(this, leavesApplication);
}

void ADInterstitialAd::closeAd()
{
    UIViewController* presenter = m_Presenter;
    if (presenter == nullptr)
        return;
    // Cleared before the view callbacks, so inside them isPresented is already false and a nested
    // closeAd returns at once.
    m_Presenter = nullptr;
    m_Loaded = false; // an interstitial is shown once
    presenter->viewWillAppear(true);
    presenter->viewDidAppear(true);
    later(&ADInterstitialAd::deliverFinished);
}

void ADInterstitialAd::deliverFinished()
{
    if (m_Delegate)
        m_Delegate->interstitialAdActionDidFinish(this);
}

void ADInterstitialAd::withdrawAd()
{
    later(&ADInterstitialAd::deliverUnload);
}

void ADInterstitialAd::deliverUnload()
{
    m_Loaded = false;
    if (m_Delegate)
        m_Delegate->interstitialAdDidUnload(this);
}
