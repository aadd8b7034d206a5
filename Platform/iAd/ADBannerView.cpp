/*
 * Plays an ad service for banners. A new banner joins a shared list and asks for an ad; answers
 * are queued on the main run loop, and when their turn comes they change the banner's state and
 * then tell the delegate. Taps are answered at once, and one that begins blocks further taps until
 * the finish has been delivered.
 */
#include "Platform/iAd/ADBannerView.h"

#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/iAd/ADLater.h"

#include <algorithm>

namespace
{
bool g_AdsAvailable = false;

std::vector<ADBannerView*>& Banners()
{
    static std::vector<ADBannerView*> banners;
    return banners;
}
} // namespace

ADBannerView::ADBannerView(ADAdType type) : m_Type(type)
{
    Banners().push_back(this);
    setFrame(CGRectMake(0, 0, type == ADAdTypeMediumRectangle ? 300 : 320,
                        type == ADAdTypeMediumRectangle ? 250 : 50));
    // No delegate is set yet here; the later turn gives the caller time to set one before the ad
    // arrives.
    requestAd();
}

ADBannerView::~ADBannerView()
{
    *m_Alive = false;
    std::vector<ADBannerView*>& banners = Banners();
    // std::remove keeps the order of the others, so the list stays oldest first.
    banners.erase(std::remove(banners.begin(), banners.end(), this), banners.end());
}

CGSize ADBannerView::sizeThatFits(CGSize size) const
{
    if (m_Type == ADAdTypeMediumRectangle)
        return CGSizeMake(300, 250);
    const bool pad = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    return CGSizeMake(size.width, pad ? 66 : 50);
}

const std::vector<ADBannerView*>& ADBannerView::allBanners()
{
    return Banners();
}

void ADBannerView::SetAdsAvailableForTesting(bool available)
{
    g_AdsAvailable = available;
}

bool ADBannerView::AdsAvailable()
{
    return g_AdsAvailable;
}

void ADBannerView::later(void (ADBannerView::*step)())
{
    PerformOnALaterTurnWhileAlive(this, m_Alive, step);
}

void ADBannerView::requestAd()
{
    if (g_AdsAvailable)
        later(&ADBannerView::deliverAd);
}

void ADBannerView::deliverAd()
{
    m_Loaded = true;
    if (m_Delegate)
        m_Delegate->bannerViewDidLoadAd(this);
}

void ADBannerView::failToReceiveAd(const NSError& error)
{
    // Kept in one member: two failures before the loop turns both report the second error.
    m_PendingError = error;
    // The lambda holds its own share of the flag, so the flag can still be read after the banner
    // is gone.
    std::shared_ptr<bool> alive = m_Alive;
    NSRunLoop::mainRunLoop()->performAfterDelay(
        [this, alive]
        {
            if (!*alive)
                return;
            m_Loaded = false;
            if (m_Delegate)
                m_Delegate->bannerViewDidFailToReceiveAdWithError(this, m_PendingError);
        },
        0);
}

bool ADBannerView::tapAd(bool leavesApplication)
{
    if (!m_Loaded || m_InAction)
        return false;
    const bool begins = m_Delegate == nullptr ||
                        m_Delegate->bannerViewActionShouldBeginWillLeaveApplication(this, leavesApplication);
    m_InAction = begins;
    return begins;
}

void ADBannerView::finishAction()
{
    if (m_InAction)
        later(&ADBannerView::deliverActionFinished);
}

void ADBannerView::deliverActionFinished()
{
    m_InAction = false;
    if (m_Delegate)
        m_Delegate->bannerViewActionDidFinish(this);
}
