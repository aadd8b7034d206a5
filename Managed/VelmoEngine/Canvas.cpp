/*
 * Registers the canvas, its render mode, the raycast filter interface and the will-render
 * delegate, and implements their members. Canvas properties go straight to engine internal calls.
 * The event works differently: subscribers are combined into one static delegate shared by all
 * canvases, and SendWillRenderCanvases runs it. ForceUpdateCanvases takes the same path, so
 * handlers may run more than once in a frame.
 */
#include "Managed/VelmoEngine/Canvas.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Canvas;
using VelmoEngine::ICanvasRaycastFilter;
using VelmoEngine::RenderMode;
using VelmoEngine::WrapperlessIcall;
using WillRenderCanvases = VelmoEngine::Canvas::WillRenderCanvases;

// These values repeat the enum class in the header and must be kept equal to it by hand.
NABRIX_DEFINE_ENUM(VelmoEngine::RenderMode, "VelmoEngine", "VelmoEngine", "RenderMode")
{
    b.Value("ScreenSpaceOverlay", 0);
    b.Value("ScreenSpaceCamera", 1);
    b.Value("WorldSpace", 2);
}

NABRIX_DEFINE_INTERFACE(ICanvasRaycastFilter, "VelmoEngine", "VelmoEngine", "ICanvasRaycastFilter")
{
    b.Abstract<&ICanvasRaycastFilter::IsRaycastLocationValid>("IsRaycastLocationValid");
}

bool ICanvasRaycastFilter::IsRaycastLocationValid(Vector2 sp, Camera* eventCamera)
{
    // Runs no test of its own but dispatches to the implementation that the object's class
    // registered. The member pointer names the interface slot, so the arguments must keep the
    // order of that signature.
    return nabrix::CallVirtual<&ICanvasRaycastFilter::IsRaycastLocationValid>(this, sp, eventCamera);
}

// The slash in the managed name marks a nested type: WillRenderCanvases inside Canvas.
NABRIX_DEFINE_CLASS(WillRenderCanvases, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "Canvas/WillRenderCanvases")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&WillRenderCanvases::Invoke>("Invoke");
}

void WillRenderCanvases::Invoke()
{
    // Invokes the delegate with no arguments; the void template argument says that no result is
    // collected from the handlers.
    nabrix::DelegateInvoke<void>(this);
}

// Holds the combined handlers of every subscriber, not one per canvas. It is null while nobody is
// subscribed.
nabrix::Ref<WillRenderCanvases> Canvas::willRenderCanvases;

NABRIX_DEFINE_CLASS(Canvas, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "Canvas")
{
    b.Flags(nabrix::kTypeAttrSealed);
    // Registered as private, which leaves managed code the add and remove accessors as its way to
    // the event.
    b.StaticField("willRenderCanvases", &Canvas::willRenderCanvases, nabrix::kFieldAttrPrivate);
    b.Method<&Canvas::get_renderMode>("get_renderMode").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_isRootCanvas>("get_isRootCanvas").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_worldCamera>("get_worldCamera").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_scaleFactor>("get_scaleFactor").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::set_scaleFactor>("set_scaleFactor").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_referencePixelsPerUnit>("get_referencePixelsPerUnit").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::set_referencePixelsPerUnit>("set_referencePixelsPerUnit").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_pixelPerfect>("get_pixelPerfect").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_renderOrder>("get_renderOrder").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_sortingOrder>("get_sortingOrder").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::get_sortingLayerID>("get_sortingLayerID").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial").Attribute<WrapperlessIcall>();
    b.Method<&Canvas::GetDefaultCanvasTextMaterial>("GetDefaultCanvasTextMaterial")
        .Attribute<WrapperlessIcall>();
    b.Method<&Canvas::add_willRenderCanvases>("add_willRenderCanvases");
    b.Method<&Canvas::remove_willRenderCanvases>("remove_willRenderCanvases");
    b.Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases", nabrix::kMethodAttrPrivate);
    b.Method<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases");
}

// Expands to one getter with its own static call object, the lookup constant being pasted from the
// member name. ApiResult maps the raw call type to the declared one: for get_worldCamera, Camera*
// has to become Ref<Camera> to match the header.
#define VELMO_CANVAS_ICALL_(Type, Member)                                                                    \
    nabrix::ApiResult<Type> Canvas::Member()                                                                 \
    {                                                                                                        \
        static nabrix::InternalCall<Type(Canvas*)> icall(kInternalCallLookup_Canvas_##Member);               \
        return icall(this);                                                                                  \
    }
VELMO_CANVAS_ICALL_(RenderMode, get_renderMode)
VELMO_CANVAS_ICALL_(bool, get_isRootCanvas)
VELMO_CANVAS_ICALL_(VelmoEngine::Camera*, get_worldCamera)
VELMO_CANVAS_ICALL_(float, get_scaleFactor)
VELMO_CANVAS_ICALL_(float, get_referencePixelsPerUnit)
VELMO_CANVAS_ICALL_(bool, get_pixelPerfect)
VELMO_CANVAS_ICALL_(int32_t, get_renderOrder)
VELMO_CANVAS_ICALL_(int32_t, get_sortingOrder)
VELMO_CANVAS_ICALL_(int32_t, get_sortingLayerID)
#undef VELMO_CANVAS_ICALL_

void Canvas::set_scaleFactor(float value)
{
    static nabrix::InternalCall<void(Canvas*, float)> icall(kInternalCallLookup_Canvas_set_scaleFactor);
    icall(this, value);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    static nabrix::InternalCall<void(Canvas*, float)> icall(
        kInternalCallLookup_Canvas_set_referencePixelsPerUnit);
    icall(this, value);
}

// The return type is qualified because it comes before Canvas:: in the definition, where names are
// not yet looked up in the class's namespace. Inside the body plain Material is enough.
nabrix::Ref<VelmoEngine::Material> Canvas::GetDefaultCanvasMaterial()
{
    static nabrix::InternalCall<Material*()> icall(kInternalCallLookup_Canvas_GetDefaultCanvasMaterial);
    return icall();
}

nabrix::Ref<VelmoEngine::Material> Canvas::GetDefaultCanvasTextMaterial()
{
    static nabrix::InternalCall<Material*()> icall(kInternalCallLookup_Canvas_GetDefaultCanvasTextMaterial);
    return icall();
}

void Canvas::add_willRenderCanvases(WillRenderCanvases* value)
{
    // Combine does not alter the existing delegate but returns another one, so the result must be
    // stored back. Adding A and then B leaves a delegate that runs A, then B; adding A twice runs
    // it twice. The cast is needed because Combine returns the base type, and the parameter type
    // keeps it valid.
    willRenderCanvases =
        static_cast<WillRenderCanvases*>(System::Delegate::Combine(willRenderCanvases, value));
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases* value)
{
    // Removing the last handler leaves null, which is why the sender tests for it. Removing a
    // handler that was never added leaves the list as it was.
    willRenderCanvases =
        static_cast<WillRenderCanvases*>(System::Delegate::Remove(willRenderCanvases, value));
}

void Canvas::SendWillRenderCanvases()
{
    // Reads the field once, so the test and the call see the same delegate. A handler that
    // subscribes or unsubscribes while running replaces the static field, and the change takes
    // effect from the next send.
    WillRenderCanvases* handlers = willRenderCanvases;
    if (handlers != nullptr)
        handlers->Invoke();
}
