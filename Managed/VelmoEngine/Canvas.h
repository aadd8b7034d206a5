#pragma once
// VelmoEngine.Canvas: the managed face of a canvas, its RenderMode and the
// per-frame will-render event that drives the UI rebuild; and the raycast
// filter interface of UI hit tests.
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Camera;
struct Material;

enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::RenderMode);

namespace VelmoEngine
{
// Asked by the graphic hit test on a hit element and its ancestors.
struct ICanvasRaycastFilter : System::Object
{
    NABRIX_CLASS_BODY(ICanvasRaycastFilter);
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera);
};

struct Canvas : Behaviour
{
    NABRIX_CLASS_BODY(Canvas);

    struct WillRenderCanvases : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(WillRenderCanvases);
        void Invoke();
    };

    static nabrix::Ref<WillRenderCanvases> willRenderCanvases;

    RenderMode get_renderMode();
    bool get_isRootCanvas();
    nabrix::Ref<Camera> get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    int32_t get_sortingOrder();
    int32_t get_sortingLayerID();
    static nabrix::Ref<Material> GetDefaultCanvasMaterial();
    static nabrix::Ref<Material> GetDefaultCanvasTextMaterial();
    // Handlers run in the order they were added; the accessors take no lock.
    static void add_willRenderCanvases(WillRenderCanvases* value);
    static void remove_willRenderCanvases(WillRenderCanvases* value);
    // Called by the engine once per frame before the cameras render.
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }
};
} // namespace VelmoEngine
