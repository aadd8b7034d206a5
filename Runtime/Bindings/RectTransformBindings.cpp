// The internal calls of VelmoEngine.RectTransform and RectTransformUtility.
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"

namespace
{
// Every rect transform accessor goes through this helper. It dereferences the unwrapped pointer
// with no check of its own, so it depends on GetNativeObjectFromWrapper never handing back null.
// The RectTransformUtility calls below use the Try form instead and do not come through here.
UI::RectTransform& RectOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<UI::RectTransform>(self);
}

// The rectangle has no setter in this binding, so it is written out by hand rather than produced
// by the accessor macro, which always makes a get and set pair.
void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = RectOf(self).GetRect();
}

// Builds one getter and one setter for a Vector2f property. Property is pasted into the names of
// the two functions, Name into the engine methods they call, so both spellings must be given and
// must match. Values cross by pointer in both directions: the getter fills the caller's storage
// and the setter reads from it.
#define VELMO_RECT_ACCESSORS_(Property, Name)                                                                \
    void RectTransform_CUSTOM_INTERNAL_get_##Property(ScriptingObjectPtr self, Vector2f* value)              \
    {                                                                                                        \
        *value = RectOf(self).Get##Name();                                                                   \
    }                                                                                                        \
    void RectTransform_CUSTOM_INTERNAL_set_##Property(ScriptingObjectPtr self, const Vector2f* value)        \
    {                                                                                                        \
        RectOf(self).Set##Name(*value);                                                                      \
    }
// This line expands to RectTransform_CUSTOM_INTERNAL_get_anchorMin, which calls GetAnchorMin, and
// RectTransform_CUSTOM_INTERNAL_set_anchorMin, which calls SetAnchorMin. A new property needs a
// line here and two registrations at the end, since the macro registers nothing.
VELMO_RECT_ACCESSORS_(anchorMin, AnchorMin)
VELMO_RECT_ACCESSORS_(anchorMax, AnchorMax)
VELMO_RECT_ACCESSORS_(anchoredPosition, AnchoredPosition)
VELMO_RECT_ACCESSORS_(sizeDelta, SizeDelta)
VELMO_RECT_ACCESSORS_(pivot, Pivot)
#undef VELMO_RECT_ACCESSORS_

bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                            const Vector2f* point,
                                                                            ScriptingObjectPtr camera)
{
    // The rect and the camera are unwrapped with the Try form, so a missing one is passed on as a
    // null pointer and the engine function decides what that means. The point is dereferenced here
    // and must be valid.
    return RectTransformUtility::RectangleContainsScreenPoint(
        TryGetNativeObjectFromWrapper<UI::RectTransform>(rect), *point,
        TryGetNativeObjectFromWrapper<Camera>(camera));
}

// The transform is unwrapped as a plain Transform, not as UI::RectTransform, so the argument is
// not limited to rect transforms. The result goes through the output pointer, which is written
// without a check.
void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point,
                                                                ScriptingObjectPtr transform,
                                                                ScriptingObjectPtr canvas, Vector2f* output)
{
    *output =
        RectTransformUtility::PixelAdjustPoint(*point, TryGetNativeObjectFromWrapper<Transform>(transform),
                                               TryGetNativeObjectFromWrapper<UI::Canvas>(canvas));
}

// Unlike the point version, the rectangle is the return value and not an output parameter, so the
// managed declaration has to return the struct as well.
Rectf RectTransformUtility_CUSTOM_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas)
{
    return RectTransformUtility::PixelAdjustRect(TryGetNativeObjectFromWrapper<UI::RectTransform>(rect),
                                                 TryGetNativeObjectFromWrapper<UI::Canvas>(canvas));
}
} // namespace

// The functions above have internal linkage, so these entries are what make them reachable from
// outside. The first name is the native one without its CUSTOM_ part, and functions made by the
// macro are listed like the handwritten ones.
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_get_rect, RectTransform_CUSTOM_INTERNAL_get_rect)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_get_anchorMin,
                                 RectTransform_CUSTOM_INTERNAL_get_anchorMin)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_set_anchorMin,
                                 RectTransform_CUSTOM_INTERNAL_set_anchorMin)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_get_anchorMax,
                                 RectTransform_CUSTOM_INTERNAL_get_anchorMax)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_set_anchorMax,
                                 RectTransform_CUSTOM_INTERNAL_set_anchorMax)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_get_anchoredPosition,
                                 RectTransform_CUSTOM_INTERNAL_get_anchoredPosition)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_set_anchoredPosition,
                                 RectTransform_CUSTOM_INTERNAL_set_anchoredPosition)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_get_sizeDelta,
                                 RectTransform_CUSTOM_INTERNAL_get_sizeDelta)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_set_sizeDelta,
                                 RectTransform_CUSTOM_INTERNAL_set_sizeDelta)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_get_pivot, RectTransform_CUSTOM_INTERNAL_get_pivot)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransform_INTERNAL_set_pivot, RectTransform_CUSTOM_INTERNAL_set_pivot)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint,
                                 RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint,
                                 RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint)
VELMO_INTERNAL_CALL_REGISTRATION(RectTransformUtility_PixelAdjustRect,
                                 RectTransformUtility_CUSTOM_PixelAdjustRect)
