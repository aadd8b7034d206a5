#pragma once
// The splash screen: between the platform's launch image and the first
// rendered frame the shell goes on showing the same launch image (chosen by
// device family, screen size, scale, system version and orientation), or on
// phones with a launch-screen file the view loaded from it, with an
// optional activity indicator in its middle. Shown when the window's view
// hierarchy is made, hidden when the game's view is shown. Main thread only.
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <string>

class UIWindow;

class SplashScreen : public UIImageView
{
public:
    explicit SplashScreen(CGRect frame) : UIImageView(frame) {}
    ~SplashScreen() override;
    static SplashScreen* Instance();

    // Chooses and shows the launch image (or the launch-screen view) for an
    // engine orientation (1-4).
    void updateOrientation(int orientation);
    void unloadImage();
    void layoutSubviews() override;
    void freeSubviews();

    UIImageView* imageView() const { return m_ImageView.get(); }
    UIView* launchScreenView() const { return m_XibView.get(); }
    // The resource name of the image last asked for (without ".png").
    const std::string& imageName() const { return m_ImageName; }

private:
    std::unique_ptr<UIImageView> m_ImageView;
    std::unique_ptr<UIView> m_XibView;
    std::string m_ImageName;
};

class SplashScreenController : public UIViewController
{
public:
    static SplashScreenController* Instance();
    void create(UIWindow* window);
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    bool prefersStatusBarHidden() const override;
    int preferredStatusBarStyle() const override;
    void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) override;
};

class ActivityIndicator : public UIActivityIndicatorView
{
public:
    explicit ActivityIndicator(int style) : UIActivityIndicatorView(style) {}
    static ActivityIndicator* Instance();
    void show(UIView* parent);
    void layoutSubviews() override;
    UIView* parent() const { return _parent; }

private:
    UIView* _parent = nullptr;
};

void ShowSplashScreen(UIWindow* window);
void HideSplashScreen();
bool SplashOrientationSupported(int interfaceOrientation);
void ShowActivityIndicator(UIView* parent, int style);
void HideActivityIndicator();
// The style the information dictionary's "Velmo_LoadingActivityIndicatorStyle"
// gives, -1 without the key (or with a value that is no number).
int ActivityIndicatorStyleFromInfoDictionary();

// What the launch image's name depends on; the name without ".png".
struct LaunchImageQuery
{
    bool pad = false;
    double width = 0; // main screen bounds, points
    double height = 0;
    double scale = 1;
    bool systemAtLeast7_0 = true;
    // The orientation part: empty, "-Portrait" or "-Landscape".
    std::string orientationPart;
};
std::string LaunchImageName(const LaunchImageQuery& query);
// The orientation part for an engine orientation (1-4) from the splash's
// allowed orientations; empty without a rotating splash.
std::string SplashOrientationPart(int orientation, bool rotating, bool portraitAllowed,
                                  bool landscapeAllowed);

// Tests start each case with no splash state.
void ResetSplashScreenForTesting();
