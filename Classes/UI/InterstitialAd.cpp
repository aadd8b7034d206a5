/*
 * Ties an iAd interstitial's life to a process-wide state that also drives the engine's pause. A
 * request moves the state from 0 to 1, the main view's disappearance then pauses the engine and
 * moves it to 2, and the view's return resumes the engine and goes back to 0. The ad's delegate
 * callbacks replace or drop the ad object after use or failure.
 */
#include "Classes/UI/InterstitialAd.h"

#include "Classes/VelmoAppController.h"
#include "Platform/UIKit/UIViewController.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"

#include <cstdio>

namespace
{
int g_State = 0;
} // namespace

VelmoInterstitialAd::VelmoInterstitialAd(UIViewController* controller, bool autoReload)
    : _presentController(controller), _autoReload(autoReload)
{
    _listener.viewDidDisappear = [](const NSNotification&)
    {
        // A disappearance without a preceding show() finds another state and leaves the engine
        // running.
        if (g_State == 1)
        {
            EngineSetPaused(true);
            g_State = 2;
        }
    };
    _listener.viewWillAppear = [](const NSNotification&)
    {
        if (g_State == 2)
        {
            EngineSetPaused(false);
            g_State = 0;
        }
    };
    RegisterMainViewControllerListener(&_listener);
    _view = new ADInterstitialAd();
    _view->setDelegate(this);
}

VelmoInterstitialAd::~VelmoInterstitialAd()
{
    UnregisterMainViewControllerListener(&_listener);
    unloadAD();
}

int VelmoInterstitialAd::State()
{
    return g_State;
}

bool VelmoInterstitialAd::show()
{
    if (_view == nullptr)
        return false;
    // Set before presenting, because the listener ignores a disappearance in state 0; one that
    // arrives during the call still pauses the engine. A refused presentation puts the state back
    // below.
    g_State = 1;
    if (_view->presentFromViewController(_presentController))
        return true;
    g_State = 0;
    return false;
}

void VelmoInterstitialAd::unloadAD()
{
    if (_view == nullptr)
        return;
    // Detached first, so the ad being deleted no longer has this object as its delegate.
    _view->setDelegate(nullptr);
    delete _view;
    _view = nullptr;
}

void VelmoInterstitialAd::reloadAD()
{
    unloadAD();
    _view = new ADInterstitialAd();
    _view->setDelegate(this);
}

bool VelmoInterstitialAd::interstitialAdActionShouldBegin(ADInterstitialAd*, bool)
{
    return true;
}

void VelmoInterstitialAd::interstitialAdDidFailWithError(ADInterstitialAd*, const NSError& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.localizedDescription.c_str());
    reloadAD();
}

void VelmoInterstitialAd::interstitialAdDidUnload(ADInterstitialAd*)
{
    afterUse();
}

void VelmoInterstitialAd::interstitialAdActionDidFinish(ADInterstitialAd*)
{
    afterUse();
}

void VelmoInterstitialAd::interstitialAdDidLoad(ADInterstitialAd*)
{
    EngineNotifyInterstitialLoaded();
}

void VelmoInterstitialAd::afterUse()
{
    if (VelmoAppController* controller = GetAppController();
        controller != nullptr && controller->rootViewController() != nullptr)
        controller->updateOrientationFromController(controller->rootViewController());
    if (_autoReload)
        reloadAD();
    else
        unloadAD();
}
