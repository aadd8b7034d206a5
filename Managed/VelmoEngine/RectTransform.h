/*
 * Declares rect transforms, their layout helpers and screen-point utilities as C++ types that
 * mirror managed classes. Properties come in pairs: a plain accessor that passes vectors by value,
 * and an INTERNAL_ counterpart that takes the vector by reference. The setters here do nothing but
 * forward to that counterpart, so each property has one route for writes. The driven-properties
 * event is static and therefore shared by all rect transforms, with the affected one passed as an
 * argument.
 */
#pragma once
// VelmoEngine.RectTransform: the managed face of a rect transform (anchors,
// anchored position, size delta, pivot and the rectangle they give), its
// corner, edge and size helpers and the driven-properties event; the
// DrivenRectTransformTracker record; and RectTransformUtility (screen, world
// and local points, pixel snapping, layout mirroring).
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Transform.h"

namespace VelmoEngine
{
struct Camera;
struct Canvas;

// Bit flags meant to be combined with OR. Each single property owns one bit from 2 up to 32768,
// and the later names are ready-made unions of those bits. All is -1, which sets all 32 bits,
// including ones that have no name here, so test it with a mask and not by comparing against the
// sum of the named flags.
enum class DrivenTransformProperties : int32_t
{
    None = 0,
    All = -1,
    AnchoredPositionX = 2,
    AnchoredPositionY = 4,
    AnchoredPositionZ = 8,
    Rotation = 16,
    ScaleX = 32,
    ScaleY = 64,
    ScaleZ = 128,
    AnchorMinX = 256,
    AnchorMinY = 512,
    AnchorMaxX = 1024,
    AnchorMaxY = 2048,
    SizeDeltaX = 4096,
    SizeDeltaY = 8192,
    PivotX = 16384,
    PivotY = 32768,
    // X and Y together: 2 | 4 = 6. The 3D variant below adds Z: 6 | 8 = 14.
    AnchoredPosition = 6,
    AnchoredPosition3D = 14,
    Scale = 224,
    AnchorMin = 768,
    AnchorMax = 3072,
    // Both anchor corners: 768 | 3072 = 3840, that is 256 + 512 + 1024 + 2048. A change to a
    // single-bit value must be carried into such unions by hand, since they are written as
    // literals.
    Anchors = 3840,
    SizeDelta = 12288,
    Pivot = 49152,
};

struct RectTransform : Transform
{
    NABRIX_CLASS_BODY(RectTransform);

    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    struct ReapplyDrivenProperties : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(ReapplyDrivenProperties);
        void Invoke(RectTransform* driven);
    };
    // One handler list for the whole class. A delegate is immutable in .NET, so adding or removing
    // a handler replaces this reference instead of editing the object, and with no handlers it is
    // null.
    static nabrix::Ref<ReapplyDrivenProperties> reapplyDrivenProperties;

    Rect get_rect();
    void INTERNAL_get_rect(Rect& value);
    Vector2 get_anchorMin();
    // The by-value parameter gives the INTERNAL_ call a named local to bind to: a temporary could
    // not bind to a non-const Vector2&, and the caller's own vector stays out of reach. The
    // setters below rely on the same copy.
    void set_anchorMin(Vector2 value) { INTERNAL_set_anchorMin(value); }
    void INTERNAL_get_anchorMin(Vector2& value);
    void INTERNAL_set_anchorMin(Vector2& value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value) { INTERNAL_set_anchorMax(value); }
    void INTERNAL_get_anchorMax(Vector2& value);
    void INTERNAL_set_anchorMax(Vector2& value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value) { INTERNAL_set_anchoredPosition(value); }
    void INTERNAL_get_anchoredPosition(Vector2& value);
    void INTERNAL_set_anchoredPosition(Vector2& value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value) { INTERNAL_set_sizeDelta(value); }
    void INTERNAL_get_sizeDelta(Vector2& value);
    void INTERNAL_set_sizeDelta(Vector2& value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value) { INTERNAL_set_pivot(value); }
    void INTERNAL_get_pivot(Vector2& value);
    void INTERNAL_set_pivot(Vector2& value);

    // Clockwise from the bottom left; arrays shorter than 4 are refused with
    // an error and left unchanged.
    void GetLocalCorners(nabrix::ArrayOf<Vector3>* fourCornersArray);
    void GetWorldCorners(nabrix::ArrayOf<Vector3>* fourCornersArray);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    Vector2 GetParentSize();
    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    // Called by the engine after a rect transform woke or was deactivated.
    static void SendReapplyDrivenProperties(RectTransform* driven);
};

// Declares which properties a layout component drives; nothing at run time.
struct DrivenRectTransformTracker
{
    NABRIX_CLASS_BODY(DrivenRectTransformTracker);
    // The parameters are unnamed because they are ignored. Nothing is recorded, so Clear has
    // nothing to undo.
    void Add(Object*, RectTransform*, DrivenTransformProperties) {}
    void Clear() {}
};

struct RectTransformUtility : System::Object
{
    NABRIX_CLASS_BODY(RectTransformUtility);
    // The point is copied for the same reason as in the RectTransform setters: the INTERNAL_CALL_
    // form wants a modifiable reference.
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* cam)
    {
        return INTERNAL_CALL_RectangleContainsScreenPoint(rect, screenPoint, cam);
    }
    static bool INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect, Vector2& screenPoint,
                                                           Camera* cam);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    static void PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas, Vector2& output);
    static void INTERNAL_CALL_PixelAdjustPoint(Vector2& point, Transform* elementTransform, Canvas* canvas,
                                               Vector2& output);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPos);
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* cam,
                                                   Vector2& localPoint);
    static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    // Swaps the components, so (3, 5) becomes (5, 3); applying it twice gives the input back.
    static Vector2 GetTransposed(Vector2 input) { return Vector2{input.y, input.x}; }
};
} // namespace VelmoEngine

// These stand outside the namespace, so each enum is named in full.
NABRIX_DECLARE_ENUM(VelmoEngine::DrivenTransformProperties);
NABRIX_DECLARE_ENUM(VelmoEngine::RectTransform::Edge);
NABRIX_DECLARE_ENUM(VelmoEngine::RectTransform::Axis);
