/*
 * Runs a movie's life without a picture: play schedules a failure on the run loop, and that
 * failure posts the finish notification with an error. A serial number shared with the scheduled
 * call ties it to one play, so pausing, stopping or deleting the player makes it do nothing. The
 * view controller starts its player on appearing, and the presenting functions drive that through
 * a table from presenter to presented controller.
 */
#include "Platform/MediaPlayer/MPMoviePlayerController.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/UIKit/UIView.h"

#include <map>

const char* const MPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const MPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

MPMoviePlayerController::MPMoviePlayerController(NSURL url)
    : m_URL(std::move(url)), m_View(new UIView()), m_BackgroundView(new UIView()),
      m_PlaySerial(std::make_shared<unsigned>(0))
{
    m_View->addSubview(m_BackgroundView.get());
}

MPMoviePlayerController::~MPMoviePlayerController()
{
    // Members are destroyed in reverse order, the background view before m_View, so it leaves the
    // hierarchy while both still exist.
    m_BackgroundView->removeFromSuperview();
}

void MPMoviePlayerController::play()
{
    if (m_State == MPMoviePlaybackStatePlaying)
        return;
    m_State = MPMoviePlaybackStatePlaying;
    // The scheduled call remembers this number. If play makes it 1 and stop then makes it 2, the
    // call finds 2 instead of 1 and does nothing.
    const unsigned serial = ++*m_PlaySerial;
    // The weak pointer expires with the player, so the call can tell that the player is gone
    // before it touches this.
    std::weak_ptr<unsigned> alive = m_PlaySerial;
    NSRunLoop::currentRunLoop()->performAfterDelay(
        [this, alive, serial]
        {
            std::shared_ptr<unsigned> current = alive.lock();
            if (current && *current == serial)
                failForMissingDecoder();
        },
        0);
}

void MPMoviePlayerController::pause()
{
    if (m_State != MPMoviePlaybackStatePlaying)
        return;
    m_State = MPMoviePlaybackStatePaused;
    ++*m_PlaySerial;
}

void MPMoviePlayerController::stop()
{
    m_State = MPMoviePlaybackStateStopped;
    ++*m_PlaySerial;
}

void MPMoviePlayerController::failForMissingDecoder()
{
    // The state changes before the notification, so an observer sees a stopped player and can call
    // play again from its handler.
    m_State = MPMoviePlaybackStateStopped;
    // The information lives on the stack: an observer that wants to keep it has to copy it.
    const MPMoviePlaybackFinishInfo info = {MPMovieFinishReasonPlaybackError,
                                            "The operation could not be completed: no decoder for "
                                            "the movie at " +
                                                m_URL.absoluteString()};
    NSNotificationCenter::defaultCenter().postNotificationName(MPMoviePlayerPlaybackDidFinishNotification,
                                                               this, &info);
}

MPMoviePlayerViewController::MPMoviePlayerViewController(NSURL url)
    : m_Player(new MPMoviePlayerController(url))
{
    setView(m_Player->view());
}

MPMoviePlayerViewController::~MPMoviePlayerViewController() = default;

void MPMoviePlayerViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    m_Player->play();
}

namespace
{
std::map<const UIViewController*, MPMoviePlayerViewController*>& Presented()
{
    static std::map<const UIViewController*, MPMoviePlayerViewController*> presented;
    return presented;
}
} // namespace

void PresentMoviePlayerViewControllerAnimated(UIViewController* presenter,
                                              MPMoviePlayerViewController* controller)
{
    if (presenter == nullptr || controller == nullptr || Presented().count(presenter) != 0)
        return;
    // The entry is made before the callbacks, so a lookup from inside them already finds the
    // controller. A presenter that has one keeps it.
    Presented()[presenter] = controller;
    controller->viewWillAppear(true);
    controller->viewDidAppear(true);
}

void DismissMoviePlayerViewControllerAnimated(UIViewController* presenter)
{
    auto it = Presented().find(presenter);
    if (it == Presented().end())
        return;
    MPMoviePlayerViewController* controller = it->second;
    // The entry goes before the callbacks, so dismissing again from inside them finds nothing.
    Presented().erase(it);
    controller->viewWillDisappear(true);
    controller->viewDidDisappear(true);
}

MPMoviePlayerViewController* PresentedMoviePlayerViewController(const UIViewController* presenter)
{
    auto it = Presented().find(presenter);
    return it == Presented().end() ? nullptr : it->second;
}
