#include "Classes/UI/FullScreenMoviePlayer.h"

#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/VelmoView.h"
#include "Classes/UI/VelmoViewController.h"
#include "Classes/VelmoAppController.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace
{
bool g_IsPlaying = false;
MoviePlayerContext* g_CurrentContext = nullptr;
// The context of the latest movie; a finished one is released when the next
// movie starts (its own notification handlers may still be on the stack
// when it finishes).
std::unique_ptr<MoviePlayerContext> g_LatestContext;
unsigned g_NextContextSerial = 0;

// Platform control style and cancel-on-touch for each
// FullScreenMovieControlMode (Full, Minimal, CancelOnInput, Hidden).
const long kControlStyles[] = {MPMovieControlStyleFullscreen, MPMovieControlStyleEmbedded,
                               MPMovieControlStyleNone, MPMovieControlStyleNone};
const int kCancelOnInput = 2;
} // namespace

void CancelMovieView::touchesEnded(const std::vector<UITouch*>&, const UIEvent*)
{
    MoviePlayerContext* context = moviePlayerContext;
    removeFromSuperview();
    if (context != nullptr)
        context->stop(); // deletes this view
}

unsigned VelmoVideoViewController::supportedInterfaceOrientations() const
{
    return SupportedOrientationsImpl();
}

void VelmoVideoViewController::willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double)
{
    if (VelmoView* view = AppShellGetVelmoView())
        view->willRotateTo(FromInterfaceOrientation(orientation, nullptr));
}

void VelmoVideoViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation)
{
    VelmoAppController* app = GetAppController();
    if (app == nullptr)
        return;
    if (app->rootView() != nullptr)
        app->rootView()->layoutSubviews();
    if (app->velmoView() != nullptr)
        app->velmoView()->didRotate();
}

void VelmoVideoViewController::viewDidDisappear(bool animated)
{
    MPMoviePlayerViewController::viewDidDisappear(animated);
    EngineSetPaused(false);
}

MoviePlayerContext::MoviePlayerContext(const NSURL& url, Color backgroundColor, long movieControlMode,
                                       long scalingMode, bool cancelOnTouch)
    : m_MovieControlMode(movieControlMode), m_BackgroundColor(backgroundColor), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Serial(++g_NextContextSerial)
{
    g_IsPlaying = true;
    g_CurrentContext = this;
    // No engine frame runs while the movie is on (scripts see none).
    EngineSetPaused(true);
    const unsigned serial = m_Serial;
    NSRunLoop::currentRunLoop()->performAfterDelay(
        [serial, url]
        {
            // Only while this movie is still current: it may have been
            // stopped (and its context released) before it began.
            if (g_CurrentContext != nullptr && g_CurrentContext->m_Serial == serial)
                g_CurrentContext->actuallyStartTheMovie(url);
        },
        0);
}

MoviePlayerContext::~MoviePlayerContext()
{
    if (m_MovieController != nullptr)
        finish();
    if (g_CurrentContext == this)
    {
        g_CurrentContext = nullptr;
        g_IsPlaying = false;
    }
}

bool MoviePlayerContext::isPlaying()
{
    return g_IsPlaying;
}

MoviePlayerContext* MoviePlayerContext::currentPlayingContext()
{
    return g_CurrentContext;
}

void MoviePlayerContext::actuallyStartTheMovie(const NSURL& url)
{
    if (!url.valid())
    {
        // The platform makes no player without a URL. Rather than leave the
        // engine paused for good, end the movie at once and run again.
        ErrorString("The movie could not be played: its path is not a valid URL");
        finish();
        EngineSetPaused(false);
        return;
    }
    // A movie file that is not there says so in one line (the platform's
    // player then ends it as it ends any movie it cannot play).
    struct stat status;
    const bool missing = url.isFileURL() && stat(url.path().c_str(), &status) != 0;
    if (missing)
        ErrorString(("The movie '" + url.path() + "' could not be played: the file is not there").c_str());
    m_MovieController = new VelmoVideoViewController(url);
    m_MoviePlayer = m_MovieController->moviePlayer();
    const Color& c = m_BackgroundColor;
    m_MoviePlayer->backgroundView()->setBackgroundColor(c.r, c.g, c.b, c.a);
    m_MoviePlayer->setControlStyle(m_MovieControlMode);
    m_MoviePlayer->setScalingMode(m_ScalingMode);

    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    auto finished = [this, missing](const NSNotification& note)
    {
        // A movie the platform cannot play (no decoder, say) ends at once:
        // the reason is logged in one line.
        const auto* info = static_cast<const MPMoviePlaybackFinishInfo*>(note.userInfo);
        if (!missing && note.name == MPMoviePlayerPlaybackDidFinishNotification && info != nullptr &&
            info->reason == MPMovieFinishReasonPlaybackError)
            ErrorString(("The movie could not be played: " + info->error).c_str());
        moviePlayBackDidFinish();
    };
    center.addObserver(this, finished, MPMoviePlayerPlaybackDidFinishNotification, m_MoviePlayer);
    center.addObserver(this, finished, MPMoviePlayerDidExitFullscreenNotification, m_MoviePlayer);
    center.addObserver(
        this, [this](const NSNotification&) { audioRouteChanged(); }, AVAudioSessionRouteChangeNotification,
        nullptr);

    UIWindow* window = nullptr;
    if (VelmoAppController* app = GetAppController())
        window = app->window();
    if (m_CancelOnTouch && window != nullptr)
    {
        CancelMovieView* cancel = new CancelMovieView(window->frame());
        cancel->setBackgroundColor(0, 0, 0, 0);
        cancel->moviePlayerContext = this;
        window->addSubview(cancel);
        m_AuxView = cancel;
    }
    // Presenting starts the movie; the cancel view is in place before any
    // touch or finishing notification can arrive.
    UIViewController* root = AppShellGetRootViewController();
    PresentMoviePlayerViewControllerAnimated(root, m_MovieController);
    if (PresentedMoviePlayerViewController(root) != m_MovieController)
    {
        ErrorString("The movie could not be shown: there is no root view controller to present it");
        finish();
    }
}

void MoviePlayerContext::stopObserving()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MoviePlayerContext::finish()
{
    if (g_CurrentContext == this)
        g_CurrentContext = nullptr;
    if (m_AuxView != nullptr)
    {
        m_AuxView->removeFromSuperview();
        delete m_AuxView;
        m_AuxView = nullptr;
    }
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        stopObserving();
        m_MoviePlayer = nullptr;
    }
    if (m_MovieController != nullptr)
    {
        UIViewController* root = AppShellGetRootViewController();
        if (PresentedMoviePlayerViewController(root) == m_MovieController)
            DismissMoviePlayerViewControllerAnimated(root);
        else
            m_MovieController->viewDidDisappear(false); // never shown: the engine runs again all the same
        delete m_MovieController;
        m_MovieController = nullptr;
    }
    g_IsPlaying = false;
}

void MoviePlayerContext::moviePlayBackDidFinish()
{
    finish();
    // This bundle carries no information property list, so its
    // "UIStatusBarHidden" key is missing: the status bar shows again.
    UIApplication::sharedApplication()->setStatusBarHidden(false, false);
}

void MoviePlayerContext::audioRouteChanged()
{
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->play();
}

NSURL MovieURLFromPath(const std::string& path, bool isURL)
{
    if (isURL)
        return NSURL::URLWithString(path);
    std::string file = NSBundle::mainBundle()->bundlePath();
    if (!file.empty() && file.back() != '/' && (path.empty() || path.front() != '/'))
        file += '/';
    file += path;
    return NSURL::URLWithString("file://" + file);
}

void StartFullScreenMovie(const std::string& path, const unsigned char* color, int controlMode,
                          int scalingMode, bool isURL)
{
    if (MoviePlayerContext::isPlaying() || path.empty())
        return;
    if (controlMode < 0 || controlMode > 3 || scalingMode < 0 || scalingMode > 3)
    {
        ErrorString("Full-screen movie: the control and scaling modes must be 0 to 3");
        return;
    }
    const std::string resolved = isURL || path.front() == '/' ? path : "Data/Raw/" + path;
    const NSURL url = MovieURLFromPath(resolved, isURL);
    if (KeyboardHide)
        KeyboardHide();
    const MoviePlayerContext::Color background = {color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f,
                                                  color[3] / 255.0f};
    g_LatestContext.reset(); // the previous movie has finished
    g_LatestContext.reset(new MoviePlayerContext(url, background, kControlStyles[controlMode], scalingMode,
                                                 controlMode == kCancelOnInput));
}

bool PlayMovieFromPathOrURL(const char* pathOrURL, const unsigned char* color, int controlMode,
                            int scalingMode)
{
    const std::string path = pathOrURL != nullptr ? pathOrURL : "";
    StartFullScreenMovie(path, color, controlMode, scalingMode, path.find("://") != std::string::npos);
    return true;
}

void StopFullScreenMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::currentPlayingContext())
        context->stop();
}
