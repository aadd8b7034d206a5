#pragma once
// Full-screen movies: a movie player view controller presented over the
// root controller, the engine paused from the start of a movie until the
// movie's view has gone. Main thread only.
#include "Platform/Foundation/NSURL.h"
#include "Platform/MediaPlayer/MPMoviePlayerController.h"
#include "Platform/UIKit/UIView.h"

#include <string>

class MoviePlayerContext;

// Laid over the window for CancelOnInput: a touch that ends anywhere ends the movie.
class CancelMovieView : public UIView
{
public:
    explicit CancelMovieView(CGRect frame) : UIView(frame) {}
    void touchesEnded(const std::vector<UITouch*>& touches, const UIEvent* event) override;

    MoviePlayerContext* moviePlayerContext = nullptr;
};

class VelmoVideoViewController : public MPMoviePlayerViewController
{
public:
    explicit VelmoVideoViewController(NSURL url) : MPMoviePlayerViewController(std::move(url)) {}

    // The shell's auto-rotation answers.
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) override;
    // The engine runs again once the movie's view has gone.
    void viewDidDisappear(bool animated) override;
};

// One per movie, from its start until it is finished.
class MoviePlayerContext
{
public:
    struct Color
    {
        float r, g, b, a;
    };

    // Marks the movie as playing, pauses the engine and starts the movie on
    // the next turn of the main run loop.
    MoviePlayerContext(const NSURL& url, Color backgroundColor, long movieControlMode, long scalingMode,
                       bool cancelOnTouch);
    // A context that still shows its movie finishes it first.
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    static bool isPlaying();
    static MoviePlayerContext* currentPlayingContext();

    void stop() { finish(); }
    void finish();

    MPMoviePlayerController* moviePlayer() const { return m_MoviePlayer; }
    VelmoVideoViewController* movieController() const { return m_MovieController; }
    UIView* auxView() const { return m_AuxView; }
    long movieControlMode() const { return m_MovieControlMode; }
    long scalingMode() const { return m_ScalingMode; }
    Color backgroundColor() const { return m_BackgroundColor; }
    bool cancelOnTouch() const { return m_CancelOnTouch; }

private:
    void actuallyStartTheMovie(const NSURL& url);
    void moviePlayBackDidFinish();
    void audioRouteChanged();
    void stopObserving();

    MPMoviePlayerController* m_MoviePlayer = nullptr;
    VelmoVideoViewController* m_MovieController = nullptr;
    UIView* m_AuxView = nullptr;
    long m_MovieControlMode = 0;
    Color m_BackgroundColor = {0, 0, 0, 1};
    long m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    unsigned m_Serial;
};

// Plays a movie full screen: a text containing "://" is a URL, anything
// else a path in the application bundle. The colour is r, g, b, a bytes;
// the modes are the scripting API's FullScreenMovieControlMode and
// FullScreenMovieScalingMode. True always (also when nothing starts).
bool PlayMovieFromPathOrURL(const char* pathOrURL, const unsigned char* color, int controlMode,
                            int scalingMode);
void StartFullScreenMovie(const std::string& path, const unsigned char* color, int controlMode,
                          int scalingMode, bool isURL);
// The text as URL when isURL, else the file URL of the bundle's path with
// the text appended as a path component.
NSURL MovieURLFromPath(const std::string& path, bool isURL);
// Ends the movie on screen, if any (the application resigns active).
void StopFullScreenMovie();
