#pragma once
// Interface orientations: 1 portrait, 2 portrait upside down, 3 landscape
// right, 4 landscape left; mask bit = 1 << orientation.
class UIView;

enum UIInterfaceOrientation
{
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

enum UIInterfaceOrientationMask : unsigned
{
    UIInterfaceOrientationMaskPortrait = 1 << 1,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    UIInterfaceOrientationMaskLandscapeRight = 1 << 3,
    UIInterfaceOrientationMaskLandscapeLeft = 1 << 4,
    UIInterfaceOrientationMaskAll = 30,
};

class UIViewController
{
public:
    virtual ~UIViewController() = default;

    // The controller does not own its view.
    UIView* view() const { return m_View; }
    void setView(UIView* view) { m_View = view; }
    // The orientation the interface shows (the application's status bar).
    UIInterfaceOrientation interfaceOrientation() const;
    virtual unsigned supportedInterfaceOrientations() const { return UIInterfaceOrientationMaskAll; }
    virtual bool shouldAutorotate() const { return true; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual int preferredStatusBarStyle() const { return 0; }

    // Rotation: told before and after the interface turns.
    virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation, double) {}
    virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation) {}
    // Appearance: told when the controller becomes or stops being a
    // visible window's root.
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    void setWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    // The key window's root controller is asked again: when it no longer
    // supports the interface orientation, the interface turns to the first
    // one it supports (portrait, upside down, landscape right, landscape left),
    // telling the controller before and after.
    static void attemptRotationToDeviceOrientation();

private:
    UIView* m_View = nullptr;
    bool m_WantsFullScreenLayout = false;
};
