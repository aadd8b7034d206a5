#pragma once
// The views the engine draws into. A VelmoRenderingView is backed by the
// layer class chosen once for the rendering API; VelmoView is the main view:
// it reports its pixel size and orientation to the engine and rebuilds the
// main display's surface when size, orientation or settings change.
#include "Platform/UIKit/UIView.h"

#include <cstdint>

class VelmoRenderingView : public UIView
{
public:
    explicit VelmoRenderingView(CGRect frame) : UIView(frame) {}
    // Picks the layer class for the API: an EAGL layer for 2 and 3, a
    // Metal layer for 4; no layer class otherwise.
    static void InitializeForAPI(int api);
    static bool HasLayerClass();

protected:
    CALayer* makeLayer() override;
};

class VelmoView : public VelmoRenderingView
{
public:
    VelmoView(CGRect frame, double scale);
    static VelmoView* initFromMainScreen();

    void layoutSubviews() override;
    void onUpdateSurfaceSize(CGSize size);
    void willRotateTo(int orientation);
    void didRotate();
    int contentOrientation() const { return _curOrientation; }
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();

    // Hand the touches to the engine's touch queue; nothing else.
    void touchesBegan(const std::vector<UITouch*>& touches, const UIEvent* event) override;
    void touchesMoved(const std::vector<UITouch*>& touches, const UIEvent* event) override;
    void touchesEnded(const std::vector<UITouch*>& touches, const UIEvent* event) override;
    void touchesCancelled(const std::vector<UITouch*>& touches, const UIEvent* event) override;

private:
    CGSize _surfaceSize;
    int32_t _curOrientation = 1;
    bool _recreateView = false;
};

extern const char* const kVelmoViewWillRotate;
extern const char* const kVelmoViewDidRotate;
