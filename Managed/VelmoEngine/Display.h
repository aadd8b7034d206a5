#pragma once
// VelmoEngine.Display: the displays the app shell drives, main screen first.
// The shell hands its list over whenever it rebuilds it; until then the one
// display is a placeholder without a native display.
#include "Managed/VelmoEngine/RenderBuffer.h"

namespace VelmoEngine
{
struct Display : System::Object
{
    NABRIX_CLASS_BODY(Display);

    struct DisplaysUpdatedDelegate : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(DisplaysUpdatedDelegate);
        void Invoke();
    };

    void* nativeDisplay;

    static nabrix::Ref<nabrix::ArrayOf<Display*>> displays;
    static nabrix::Ref<Display> _mainDisplay;
    static nabrix::Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;

    void Ctor() { nativeDisplay = nullptr; }
    void Ctor(void* display) { nativeDisplay = display; }
    static void ClassConstructor();

    static void add_onDisplaysUpdated(DisplaysUpdatedDelegate* handler);
    static void remove_onDisplaysUpdated(DisplaysUpdatedDelegate* handler);
    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate();
    void SetRenderingResolution(int32_t w, int32_t h);
    static nabrix::Ref<Display> get_main() { return _mainDisplay; }
    // One Display per native display, in order; the first becomes main.
    static void RecreateDisplayList(nabrix::ArrayOf<void*>* nativeDisplay);
    static void FireDisplaysUpdated();

    static void GetRenderingExtImpl(void* nativeDisplay, int32_t& w, int32_t& h);
    static void GetSystemExtImpl(void* nativeDisplay, int32_t& w, int32_t& h);
    static void GetRenderingBuffersImpl(void* nativeDisplay, RenderBuffer& color, RenderBuffer& depth);
    static void ActivateDisplayImpl(void* nativeDisplay);
    static void SetRenderingResolutionImpl(void* nativeDisplay, int32_t w, int32_t h);
};
} // namespace VelmoEngine
