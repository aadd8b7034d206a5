#pragma once
// Ad banners over the main engine view: laid out from a layout code or a
// script-given position, hidden during rotations, off screen below the
// view while not to be shown or without an ad; the engine is paused while
// the user is in an ad's page that stays inside the application, and hears
// when an ad loaded or an ad's action finished. Main thread only.
#include "Platform/iAd/ADBannerView.h"

class UIView;

class VelmoADBanner : public ADBannerViewDelegate
{
public:
    VelmoADBanner(UIView* parent, int layout, int type);
    VelmoADBanner(UIView* parent, int layout) : VelmoADBanner(parent, layout, 0) {}
    ~VelmoADBanner() override;

    ADBannerView* view() const { return _view; }
    bool adVisible() const { return _showingBanner; }
    int layout() const { return _bannerLayout; }

    void layoutBanner(int layout);
    void positionForUserLayout(CGPoint center);
    void showBanner(bool show);
    void orientationWillChange();
    void orientationDidChange(int contentOrientation);

    bool bannerViewActionShouldBeginWillLeaveApplication(ADBannerView*, bool willLeave) override;
    void bannerViewActionDidFinish(ADBannerView*) override;
    void bannerViewDidLoadAd(ADBannerView*) override;
    void bannerViewDidFailToReceiveAdWithError(ADBannerView*, const NSError& error) override;

private:
    float layoutXImpl(UIView* parent) const;
    float layoutYImpl(UIView* parent) const;
    void layoutBannerImpl();
    void orientBannerImpl(int) {}

    ADBannerView* _view = nullptr;
    CGPoint _userLayoutCenter{0, 0};
    int _bannerLayout = 0;
    bool _showingBanner = false;
};

// The engine's six banner operations (declared for it in
// AppShellInterface.h); a banner is the opaque handle VelmoCreateAdBanner
// made. A null handle answers false and changes nothing.
bool VelmoAdBannerTypeAvailable(int type);
void* VelmoCreateAdBanner(int type, int layout);
void VelmoDestroyAdBanner(void* banner);
void VelmoShowAdBanner(void* banner, bool show);
void VelmoMoveAdBanner(void* banner, float x, float y);
bool VelmoAdBannerLoaded(void* banner);
