#pragma once
// The movie player and its full-screen view controller. This machine plays
// no movies: it answers as a device without a decoder for the movie, so a
// movie that is asked to play finishes with a playback error on the next
// turn of the main run loop. Main thread only.
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <string>

class UIView;

extern const char* const MPMoviePlayerPlaybackDidFinishNotification;
extern const char* const MPMoviePlayerDidExitFullscreenNotification;
extern const char* const AVAudioSessionRouteChangeNotification;

enum MPMovieControlStyle
{
    MPMovieControlStyleNone = 0,
    MPMovieControlStyleEmbedded = 1,
    MPMovieControlStyleFullscreen = 2,
};

enum MPMovieScalingMode
{
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit = 1,
    MPMovieScalingModeAspectFill = 2,
    MPMovieScalingModeFill = 3,
};

enum MPMoviePlaybackState
{
    MPMoviePlaybackStateStopped = 0,
    MPMoviePlaybackStatePlaying = 1,
    MPMoviePlaybackStatePaused = 2,
};

enum MPMovieFinishReason
{
    MPMovieFinishReasonPlaybackEnded = 0,
    MPMovieFinishReasonPlaybackError = 1,
    MPMovieFinishReasonUserExited = 2,
};

// The user information of the playback-did-finish notification.
struct MPMoviePlaybackFinishInfo
{
    MPMovieFinishReason reason;
    std::string error; // empty unless the reason is an error
};

class MPMoviePlayerController
{
public:
    explicit MPMoviePlayerController(NSURL url);
    ~MPMoviePlayerController();
    MPMoviePlayerController(const MPMoviePlayerController&) = delete;
    MPMoviePlayerController& operator=(const MPMoviePlayerController&) = delete;

    const NSURL& contentURL() const { return m_URL; }
    long controlStyle() const { return m_ControlStyle; }
    void setControlStyle(long style) { m_ControlStyle = style; }
    long scalingMode() const { return m_ScalingMode; }
    void setScalingMode(long mode) { m_ScalingMode = mode; }
    // The view behind the movie picture (its colour shows around it).
    UIView* backgroundView() const { return m_BackgroundView.get(); }
    UIView* view() const { return m_View.get(); }
    MPMoviePlaybackState playbackState() const { return m_State; }

    // Starts playing; without a decoder the movie ends with an error on the
    // next run-loop turn (once per play; stop or pause before it cancels it).
    void play();
    void pause();
    void stop();

private:
    void failForMissingDecoder();

    NSURL m_URL;
    long m_ControlStyle = MPMovieControlStyleFullscreen;
    long m_ScalingMode = MPMovieScalingModeAspectFit;
    MPMoviePlaybackState m_State = MPMoviePlaybackStateStopped;
    std::unique_ptr<UIView> m_View;
    std::unique_ptr<UIView> m_BackgroundView;
    // The scheduled failure checks this so that a deleted player or a
    // stopped play is not reported.
    std::shared_ptr<unsigned> m_PlaySerial;
};

class MPMoviePlayerViewController : public UIViewController
{
public:
    explicit MPMoviePlayerViewController(NSURL url);
    ~MPMoviePlayerViewController() override;

    MPMoviePlayerController* moviePlayer() const { return m_Player.get(); }
    // The movie starts when the controller appears.
    void viewDidAppear(bool animated) override;

private:
    std::unique_ptr<MPMoviePlayerController> m_Player;
};

// Presenting a movie player view controller over another controller and
// dismissing it again: the presented controller is told that it appears and
// disappears. One presented controller per presenter; it is not owned.
void PresentMoviePlayerViewControllerAnimated(UIViewController* presenter,
                                              MPMoviePlayerViewController* controller);
void DismissMoviePlayerViewControllerAnimated(UIViewController* presenter);
MPMoviePlayerViewController* PresentedMoviePlayerViewController(const UIViewController* presenter);
