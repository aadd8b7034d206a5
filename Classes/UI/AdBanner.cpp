/*
 * Places an ad banner over the engine's view and moves it as it is shown, rotated or fails to
 * load. Requests, rotation notifications and ad callbacks change the layout code, the stored
 * centre or the showing flag, and layoutBannerImpl then works out the place afresh from those
 * three. A banner not to be shown is parked below the parent rather than hidden; the hidden flag
 * serves rotations. The free functions at the end wrap this for the engine behind an opaque
 * handle.
 */
#include "Classes/UI/AdBanner.h"

#include "Classes/ShellFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <cstdio>

namespace
{
// As a layout code, -1 has every bit set, so it is tested before the position bits are read.
constexpr int kLayoutManual = -1;
constexpr int kTypeMediumRect = 1;
} // namespace

VelmoADBanner::VelmoADBanner(UIView* parent, int layout, int type)
{
    _view = new ADBannerView(type == kTypeMediumRect ? ADAdTypeMediumRectangle : ADAdTypeBanner);
    _view->setContentScaleFactor(UIScreen::mainScreen()->scale());
    _view->setBounds(parent->bounds());
    _view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    _view->setDelegate(this);
    _bannerLayout = layout;
    _showingBanner = false;

    // The view needs its parent before the layout below, which returns early without one. As the
    // banner is not showing yet, that first layout parks it off screen.
    parent->addSubview(_view);
    orientBannerImpl(UIApplication::sharedApplication()->statusBarOrientation());
    layoutBannerImpl();

    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    // Both handlers capture this, so they must be removed before the banner goes.
    center.addObserver(
        this, [this](const NSNotification&) { orientationWillChange(); }, kVelmoViewWillRotate, nullptr);
    center.addObserver(
        this,
        [this](const NSNotification& notification)
        {
            const auto* view = static_cast<const VelmoView*>(notification.object);
            orientationDidChange(view != nullptr ? view->contentOrientation() : 1);
        },
        kVelmoViewDidRotate, nullptr);
    EngineSetViewTouchProcessing(_view, 1);
}

VelmoADBanner::~VelmoADBanner()
{
    // Observers and the delegate link are cut before the view is deleted, so neither a rotation
    // nor an ad callback can reach a half-destroyed banner.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EngineDropViewTouchProcessing(_view);
    _view->setDelegate(nullptr);
    _view->removeFromSuperview();
    delete _view;
}

float VelmoADBanner::layoutXImpl(UIView* parent) const
{
    const bool medium = _view->adType() == ADAdTypeMediumRectangle;
    const double W = parent->bounds().size.width;
    const double w = _view->bounds().size.width;
    if (_bannerLayout == kLayoutManual)
        return static_cast<float>(medium ? _userLayoutCenter.x : W / 2);
    // A plain banner is centred across whatever its code; only the medium rectangle uses the
    // horizontal bits.
    if (!medium)
        return static_cast<float>(W / 2);
    // Bits 2 and 3 pick the column. Code 5 gives (5 >> 2) & 3 = 1, the right edge: with W 320 and
    // w 300 the centre is 320 - 150 = 170.
    switch ((_bannerLayout >> 2) & 3)
    {
    case 0:
        return static_cast<float>(w / 2);
    case 1:
        return static_cast<float>(W - w / 2);
    case 2:
        return static_cast<float>(W / 2);
    default:
        return static_cast<float>(_userLayoutCenter.x);
    }
}

float VelmoADBanner::layoutYImpl(UIView* parent) const
{
    const bool medium = _view->adType() == ADAdTypeMediumRectangle;
    const double H = parent->bounds().size.height;
    const double h = _view->bounds().size.height;
    // With its centre at H + h the banner's top edge lies at H + h / 2, below the parent's bottom
    // edge. This comes before the layout code, so even a manual position waits until the banner is
    // shown.
    if (!_showingBanner)
        return static_cast<float>(H + h);
    if (_bannerLayout == kLayoutManual)
        return static_cast<float>(_userLayoutCenter.y);
    // The medium rectangle has two vertical bits, a plain banner one. Code 2 therefore centres a
    // medium rectangle but puts a plain banner at the top, since 2 & 1 is 0.
    switch (_bannerLayout & (medium ? 3 : 1))
    {
    case 0:
        return static_cast<float>(h / 2);
    case 1:
        return static_cast<float>(H - h / 2);
    case 2:
        return static_cast<float>(H / 2);
    default:
        return static_cast<float>(_userLayoutCenter.y);
    }
}

void VelmoADBanner::layoutBannerImpl()
{
    UIView* parent = _view->superview();
    if (parent == nullptr)
        return;
    // The place comes from the banner's size before this layout.
    const float x = layoutXImpl(parent);
    const float y = layoutYImpl(parent);
    const CGSize size = _view->sizeThatFits(parent->bounds().size);
    const CGRect old = _view->bounds();
    _view->setCenter(CGPoint{x, y});
    _view->setBounds(CGRect{old.origin, size});
    parent->layoutSubviews();
}

void VelmoADBanner::layoutBanner(int layout)
{
    _bannerLayout = layout;
    layoutBannerImpl();
}

void VelmoADBanner::positionForUserLayout(CGPoint center)
{
    // The centre is only stored: it counts once the layout code is manual or selects the default
    // cases above.
    _userLayoutCenter = center;
    layoutBannerImpl();
}

void VelmoADBanner::showBanner(bool show)
{
    // Unhides even when show is false, since parking alone takes the banner out of sight.
    _view->setHidden(false);
    _showingBanner = show;
    layoutBannerImpl();
}

void VelmoADBanner::orientationWillChange()
{
    _view->setHidden(true);
}

void VelmoADBanner::orientationDidChange(int contentOrientation)
{
    // A parked banner stays hidden after a rotation until the next showBanner call.
    if (_showingBanner)
        _view->setHidden(false);
    orientBannerImpl(ToInterfaceOrientation(contentOrientation));
    layoutBannerImpl();
}

bool VelmoADBanner::bannerViewActionShouldBeginWillLeaveApplication(ADBannerView*, bool willLeave)
{
    // When the ad leaves the application, the engine is not paused from here.
    if (!willLeave)
        EngineSetPaused(true);
    return true;
}

void VelmoADBanner::bannerViewActionDidFinish(ADBannerView*)
{
    // The orientation is brought up to date before the engine runs again, as it may have changed
    // while the ad was open.
    if (VelmoAppController* controller = GetAppController();
        controller != nullptr && controller->rootViewController() != nullptr)
        controller->updateOrientationFromController(controller->rootViewController());
    EngineSetPaused(false);
    EngineNotifyBannerActionFinished();
}

void VelmoADBanner::bannerViewDidLoadAd(ADBannerView*)
{
    EngineNotifyBannerLoaded();
}

void VelmoADBanner::bannerViewDidFailToReceiveAdWithError(ADBannerView*, const NSError& error)
{
    std::printf("ADBannerView error: %s\n", error.localizedDescription.c_str());
    // A later successful load does not undo this: bannerViewDidLoadAd only tells the engine, and
    // showBanner has to be called again.
    _showingBanner = false;
    layoutBannerImpl();
}

bool VelmoAdBannerTypeAvailable(int type)
{
    if (type == 0)
        return true;
    return type == kTypeMediumRect && g_ShellFlags.systemAtLeast6_0;
}

void* VelmoCreateAdBanner(int type, int layout)
{
    UIView* parent = AppShellGetVelmoView();
    if (parent == nullptr)
        return nullptr; // no engine view to lay a banner over
    // The constructor takes layout before type, the reverse of this function; both are int, so a
    // swap would compile.
    return new VelmoADBanner(parent, layout, type);
}

void VelmoDestroyAdBanner(void* banner)
{
    delete static_cast<VelmoADBanner*>(banner);
}

void VelmoShowAdBanner(void* banner, bool show)
{
    if (banner != nullptr)
        static_cast<VelmoADBanner*>(banner)->showBanner(show);
}

// The x argument is ignored and the banner centred across. y is the top edge as a fraction of the
// parent's height: with H 568, h 50 and y 0.5 the centre is 284 + 25 = 309.
void VelmoMoveAdBanner(void* banner, float, float y)
{
    if (banner == nullptr)
        return;
    auto* self = static_cast<VelmoADBanner*>(banner);
    UIView* parent = self->view()->superview();
    if (parent == nullptr)
        return;
    const double W = parent->bounds().size.width;
    const double H = parent->bounds().size.height;
    const double h = self->view()->bounds().size.height;
    self->positionForUserLayout(CGPoint{W / 2, y * H + h / 2});
    // The position is stored first, so the switch to manual layout already finds the new centre.
    self->layoutBanner(kLayoutManual);
    parent->layoutSubviews();
}

bool VelmoAdBannerLoaded(void* banner)
{
    return banner != nullptr && static_cast<VelmoADBanner*>(banner)->view()->isBannerLoaded();
}
