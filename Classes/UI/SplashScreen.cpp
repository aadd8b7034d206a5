/*
 * Shows the launch picture in a window until it is hidden, and runs the loading indicator.
 * ShowSplashScreen makes the controller, whose create() reads the supported orientations and
 * device traits into one shared state, builds the view and turns it to fit. The view then shows
 * either the LaunchScreen nib or a launch image whose name is put together from screen size,
 * scale, system version and orientation. The controller's later orientation answers and rotation
 * callbacks work from the same state, so create() has to run before they mean anything.
 * HideSplashScreen destroys both objects but leaves that state as it was.
 */
#include "Classes/UI/SplashScreen.h"

#include "Classes/ShellFlags.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoViewController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UINib.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// What create: read once for the splash it shows.
struct SplashState
{
    // The four orientation flags start as the bundle's list and are narrowed by create(), so
    // afterwards they say what the splash allows, not what the application lists.
    bool portrait = false;
    bool upsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    // True off the phone and on phones with a 736-point side: the splash then follows the
    // interface, otherwise it stays in one orientation.
    bool rotating = false;
    bool launchScreenView = false;
    // Set when the nib is used and the bundle lists no portrait orientation; a fixed splash is
    // then held at orientation 3 instead of 1.
    bool landscapeLaunchView = false;
    bool methodsAdded = false;
};

SplashState g_Splash;
// Owned here together with the controller, and deleted in HideSplashScreen; null while no splash
// is up.
SplashScreen* g_SplashView = nullptr;
SplashScreenController* g_SplashController = nullptr;
ActivityIndicator* g_Indicator = nullptr;

bool IsPhone()
{
    return UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPhone;
}

bool Lists(const std::vector<std::string>* values, const char* name)
{
    // A missing list counts as listing nothing.
    return values != nullptr && std::find(values->begin(), values->end(), name) != values->end();
}

// The window host goes on showing the launch image until the first frame;
// the headless host has nothing to show it on.
void ShowOnHost(const UIImage* image)
{
    PlatformHost* host = PlatformHost::Current();
    if (host == nullptr)
        return;
    if (image != nullptr)
        host->ShowLaunchImage(image->pixels().data(), image->pixelWidth(), image->pixelHeight());
    else
        host->ShowLaunchImage(nullptr, 0, 0);
}
} // namespace

std::string SplashOrientationPart(int orientation, bool rotating, bool portraitAllowed, bool landscapeAllowed)
{
    // A splash that does not rotate uses image names without an orientation part.
    if (!rotating)
        return std::string();
    if ((orientation == 1 || orientation == 2) && portraitAllowed)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscapeAllowed)
        return "-Landscape";
    // The current orientation is not allowed, so an allowed one is named: orientation 3 with only
    // portrait allowed gives "-Portrait".
    return portraitAllowed ? "-Portrait" : "-Landscape";
}

std::string LaunchImageName(const LaunchImageQuery& query)
{
    const char* version = query.systemAtLeast7_0 ? "-700" : "";
    if (query.pad)
    {
        // Pad images stop at @2x. Scale 2 on a 7.0 system in portrait gives
        // "LaunchImage-700-Portrait@2x~ipad".
        const double scale = std::min(query.scale, 2.0);
        const char* scalePart = scale <= 1 ? "" : "@2x";
        return std::string("LaunchImage") + version + query.orientationPart + scalePart + "~ipad";
    }
    const double scale = std::min(query.scale, 3.0);
    const char* scalePart = scale <= 1 ? "" : scale <= 2 ? "@2x" : "@3x";
    const char* sizePart = "";
    // Both sides are compared, so the match works whichever way round the screen's bounds are
    // reported.
    const auto either = [&](double points) { return query.height == points || query.width == points; };
    if (either(568))
        sizePart = "-568h";
    else if (either(667))
    {
        // This size replaces the version part whatever the system is, and its scale is held to
        // @2x: 375 x 667 without an orientation part gives "LaunchImage-800-667h@2x" even at scale
        // 3.
        sizePart = "-667h";
        version = "-800";
        if (scale > 2)
            scalePart = "@2x";
    }
    else if (either(736))
    {
        // Keeps @3x: 414 x 736 at scale 3 in portrait gives "LaunchImage-800-Portrait-736h@3x".
        sizePart = "-736h";
        version = "-800";
    }
    return std::string("LaunchImage") + version + query.orientationPart + sizePart + scalePart;
}

SplashScreen::~SplashScreen()
{
    freeSubviews();
}

SplashScreen* SplashScreen::Instance()
{
    return g_SplashView;
}

void SplashScreen::updateOrientation(int orientation)
{
    const std::string orientationPart =
        SplashOrientationPart(orientation, g_Splash.rotating, g_Splash.portrait || g_Splash.upsideDown,
                              g_Splash.landscapeRight || g_Splash.landscapeLeft);
    if (g_Splash.launchScreenView)
    {
        // The nib is loaded once and serves all orientations. If it yields no view, m_XibView
        // stays null and the next call tries again.
        if (!m_XibView)
        {
            std::vector<std::unique_ptr<UIView>> views =
                UINibInstantiate(NSBundle::mainBundle(), "LaunchScreen");
            if (!views.empty())
            {
                m_XibView = std::move(views.front());
                addSubview(m_XibView.get());
            }
        }
        return;
    }
    const UIScreen* screen = UIScreen::mainScreen();
    LaunchImageQuery query;
    query.pad = !IsPhone();
    query.width = screen->bounds().size.width;
    query.height = screen->bounds().size.height;
    query.scale = screen->scale();
    query.systemAtLeast7_0 = g_ShellFlags.systemAtLeast7_0;
    query.orientationPart = orientationPart;
    m_ImageName = LaunchImageName(query);

    const std::string path = NSBundle::mainBundle()->pathForResource(m_ImageName, "png");
    // Without a matching file the image is null: the image view is still made, but empty, and the
    // host's launch image is cleared.
    std::shared_ptr<UIImage> image = path.empty() ? nullptr : UIImage::imageWithContentsOfFile(path);
    if (m_ImageView)
    {
        unloadImage();
        m_ImageView->setImage(image);
    }
    else
    {
        m_ImageView = std::make_unique<UIImageView>(image);
        addSubview(m_ImageView.get());
    }
    ShowOnHost(image.get());
    layoutSubviews();
}

void SplashScreen::unloadImage()
{
    if (m_ImageView && m_ImageView->image())
        m_ImageView->setImage(nullptr);
}

void SplashScreen::layoutSubviews()
{
    if (m_XibView)
        m_XibView->setFrame(bounds());
    else if (m_ImageView)
        m_ImageView->setFrame(bounds());
}

void SplashScreen::freeSubviews()
{
    if (m_ImageView)
    {
        // Taken out of the splash before it is destroyed, so the parent is not left with a child
        // that is gone.
        m_ImageView->removeFromSuperview();
        unloadImage();
        m_ImageView.reset();
    }
    if (m_XibView)
    {
        m_XibView->removeFromSuperview();
        m_XibView.reset();
    }
}

SplashScreenController* SplashScreenController::Instance()
{
    return g_SplashController;
}

void SplashScreenController::create(UIWindow* window)
{
    const std::vector<std::string>* orientations =
        NSBundle::mainBundle()->arrayForInfoDictionaryKey("UISupportedInterfaceOrientations");
    g_Splash.portrait = Lists(orientations, "UIInterfaceOrientationPortrait");
    g_Splash.upsideDown = Lists(orientations, "UIInterfaceOrientationPortraitUpsideDown");
    g_Splash.landscapeRight = Lists(orientations, "UIInterfaceOrientationLandscapeRight");
    g_Splash.landscapeLeft = Lists(orientations, "UIInterfaceOrientationLandscapeLeft");
    const CGRect bounds = UIScreen::mainScreen()->bounds();
    g_Splash.rotating = !IsPhone() || bounds.size.height == 736 || bounds.size.width == 736;
    const char* storyboard = EngineGetLaunchStoryboardName();
    // The nib needs all of these: iOS 8, a storyboard named exactly "LaunchScreen" and a phone. In
    // any other case a launch image is used.
    g_Splash.launchScreenView = g_ShellFlags.systemAtLeast8_0 && storyboard != nullptr &&
                                std::strcmp(storyboard, "LaunchScreen") == 0 && IsPhone();
    g_Splash.landscapeLaunchView = g_Splash.launchScreenView && !g_Splash.portrait && !g_Splash.upsideDown;

    g_SplashView = new SplashScreen(bounds);
    g_SplashView->setContentScaleFactor(UIScreen::mainScreen()->scale());
    // A fixed splash with any portrait orientation gives up landscape: portrait and landscape left
    // listed on a 568-point phone leave just portrait in supportedInterfaceOrientations().
    if (g_Splash.rotating)
        g_SplashView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    else if (g_Splash.portrait || g_Splash.upsideDown)
        g_Splash.landscapeRight = g_Splash.landscapeLeft = false;
    // With the nib and both landscape sides listed, only the right one is kept.
    if (g_Splash.launchScreenView && g_Splash.landscapeRight)
        g_Splash.landscapeLeft = false;

    setView(g_SplashView);
    setWantsFullScreenLayout(true);
    window->addSubview(g_SplashView);
    window->setRootViewController(this);
    window->bringSubviewToFront(g_SplashView);

    const int orientation = FromInterfaceOrientation(interfaceOrientation(), nullptr);
    // Creates the nib or image view first, so that the layout at the end has something to fit.
    g_SplashView->updateOrientation(orientation);
    // A rotating splash aims at the orientation it already has; a fixed one aims at 3 or 1
    // whatever the interface shows.
    const int target = g_Splash.rotating ? orientation : g_Splash.landscapeLaunchView ? 3 : 1;
    ApplyRotationToView(this, g_SplashView, target);
    // The rotation may have swapped the view's width and height, so the content is fitted again.
    g_SplashView->layoutSubviews();
}

unsigned SplashScreenController::supportedInterfaceOrientations() const
{
    // Built from the narrowed flags, so it can hold fewer orientations than the bundle lists.
    unsigned mask = 0;
    if (g_Splash.portrait)
        mask |= UIInterfaceOrientationMaskPortrait;
    if (g_Splash.upsideDown)
        mask |= UIInterfaceOrientationMaskPortraitUpsideDown;
    if (g_Splash.landscapeRight)
        mask |= UIInterfaceOrientationMaskLandscapeRight;
    if (g_Splash.landscapeLeft)
        mask |= UIInterfaceOrientationMaskLandscapeLeft;
    return mask;
}

bool SplashScreenController::prefersStatusBarHidden() const
{
    return PrefersStatusBarHiddenImpl();
}

int SplashScreenController::preferredStatusBarStyle() const
{
    return PreferredStatusBarStyleImpl();
}

void SplashScreenController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double)
{
    // Only a rotating splash changes its image with the orientation, and it does so before the
    // turn.
    if (g_Splash.rotating && g_SplashView != nullptr)
        g_SplashView->updateOrientation(FromInterfaceOrientation(orientation, nullptr));
}

void SplashScreenController::didRotateFromInterfaceOrientation(UIInterfaceOrientation)
{
    // The reverse case: a fixed splash is turned back to its own orientation once the interface
    // has moved, then laid out in its new bounds.
    if (!g_Splash.rotating && g_SplashView != nullptr)
    {
        ApplyRotationToView(this, g_SplashView, g_Splash.landscapeLaunchView ? 3 : 1);
        g_SplashView->layoutSubviews();
    }
}

bool SplashOrientationSupported(int interfaceOrientation)
{
    // Answers false for everything until create() has run, and goes on answering from the same
    // flags after the splash is hidden.
    switch (interfaceOrientation)
    {
    case 1:
        return g_Splash.portrait;
    case 2:
        return g_Splash.upsideDown;
    case 3:
        return g_Splash.landscapeRight;
    case 4:
        return g_Splash.landscapeLeft;
    default:
        return false;
    }
}

void ShowSplashScreen(UIWindow* window)
{
    // The controller's orientation and status-bar answers are its own
    // overrides here; the flag keeps the once-only step of the start-up.
    g_Splash.methodsAdded = true;
    if (g_SplashController != nullptr)
        return; // one splash at a time
    g_SplashController = new SplashScreenController;
    g_SplashController->create(window);
}

void HideSplashScreen()
{
    if (g_SplashView != nullptr)
    {
        // The window must not keep the controller about to go as its root.
        if (UIWindow* window = g_SplashView->window();
            window != nullptr && window->rootViewController() == g_SplashController)
            window->setRootViewController(nullptr);
        // Detached from the window before it is deleted, like its own subviews.
        g_SplashView->removeFromSuperview();
        g_SplashView->freeSubviews();
        delete g_SplashView;
        g_SplashView = nullptr;
        ShowOnHost(nullptr);
    }
    // Deleted after the view it was given as its own; with no splash up this is a delete of null,
    // which does nothing.
    delete g_SplashController;
    g_SplashController = nullptr;
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return g_Indicator;
}

void ActivityIndicator::show(UIView* parent)
{
    // Must be set before layoutSubviews(), which does nothing without a parent.
    _parent = parent;
    parent->addSubview(this);
    startAnimating();
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (_parent == nullptr)
        return;
    const CGRect frame = this->frame();
    const CGRect parentBounds = _parent->bounds();
    // Centres the indicator and keeps its size: 20 x 20 in a 320 x 480 parent lands at 150, 230.
    setFrame(CGRectMake(parentBounds.size.width / 2 - frame.size.width / 2,
                        parentBounds.size.height / 2 - frame.size.height / 2, frame.size.width,
                        frame.size.height));
}

void ShowActivityIndicator(UIView* parent, int style)
{
    // A negative style means no indicator, which is what ActivityIndicatorStyleFromInfoDictionary
    // returns when the key is missing. A second call while one is showing changes nothing.
    if (g_Indicator != nullptr || style < 0 || parent == nullptr)
        return;
    g_Indicator = new ActivityIndicator(style);
    g_Indicator->setContentScaleFactor(UIScreen::mainScreen()->scale());
    g_Indicator->show(parent);
}

void HideActivityIndicator()
{
    if (g_Indicator == nullptr)
        return;
    g_Indicator->stopAnimating();
    g_Indicator->removeFromSuperview();
    delete g_Indicator;
    // Cleared so that the next ShowActivityIndicator can make a new one.
    g_Indicator = nullptr;
}

int ActivityIndicatorStyleFromInfoDictionary()
{
    const std::string* value =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("Velmo_LoadingActivityIndicatorStyle");
    if (value == nullptr)
        return -1;
    // intValue: leading blanks, an optional sign and digits; no digits give 0.
    return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}

void ResetSplashScreenForTesting()
{
    HideActivityIndicator();
    HideSplashScreen();
    // Hiding the splash keeps these flags, so they are put back to their defaults separately.
    g_Splash = SplashState{};
}
