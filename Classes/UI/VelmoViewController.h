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

protected:
    VelmoView* _velmoView = nullptr;
};

// Autorotating: supports what the engine requests (or allows, in auto-rotation).
class VelmoDefaultViewController : public VelmoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() const override;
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
