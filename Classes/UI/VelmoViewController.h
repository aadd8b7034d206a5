#pragma once
// The shell's view controllers: an autorotating default one, and one locked
// to each orientation. Their orientation answers follow the engine's
// requested orientation.
#include "Platform/UIKit/UIViewController.h"

class VelmoView;

class VelmoViewControllerBase : public UIViewController
{
public:
    void assignVelmoView(VelmoView* view) { _velmoView = view; }
    VelmoView* velmoView() const { return _velmoView; }

    // The main view turns with the interface and tells the engine and the
    // render plug-ins; animations follow the engine's autorotation setting.
    void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) override;
    // Posted as "kVelmoMainViewWillAppear" and the like, with the
    // application delegate's root controller as object.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override;
    int preferredStatusBarStyle() const override;

protected:
    VelmoView* _velmoView = nullptr;
};

// Autorotating: supports what the engine requests (or allows, in auto-rotation).
class VelmoDefaultViewController : public VelmoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
};

class VelmoPortraitOnlyViewController : public VelmoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() const override { return 2; }
};

class VelmoPortraitUpsideDownOnlyViewController : public VelmoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() const override { return 4; }
};

class VelmoLandscapeLeftOnlyViewController : public VelmoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() const override { return 8; }
};

class VelmoLandscapeRightOnlyViewController : public VelmoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() const override { return 16; }
};

// The mask for the engine's requested orientation (auto-rotation: the allowed ones).
unsigned SupportedOrientationsImpl();
// Under auto-rotation: whether the orientation is allowed; otherwise whether
// it is the requested one (values outside 1-4 count as portrait).
bool ShouldAutorotateToOrientationImpl(int interfaceOrientation);
// The status bar: hidden unless the application says otherwise (this
// bundle carries no information dictionary that could), default style.
bool PrefersStatusBarHiddenImpl();
int PreferredStatusBarStyleImpl();

extern const char* const kVelmoMainViewWillAppear;
extern const char* const kVelmoMainViewDidAppear;
extern const char* const kVelmoMainViewWillDisappear;
extern const char* const kVelmoMainViewDidDisappear;
