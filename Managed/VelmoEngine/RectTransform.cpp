/*
 * Registers RectTransform and its helper types, and does the layout arithmetic that sits on top of
 * the native rectangle data. Anchors, position, size and pivot are read and written through
 * internal calls, so each property access crosses into native code and works on a copy: the
 * methods fetch a Vector2, change one component and set it back. The utility class turns screen
 * points into rays, world points and local points, each step building on the one before, and
 * mirrors or transposes layouts through a whole hierarchy. A single static delegate, shared by all
 * instances, carries the reapply notification.
 */
#include "Managed/VelmoEngine/RectTransform.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::DrivenRectTransformTracker;
using VelmoEngine::DrivenTransformProperties;
using VelmoEngine::Ray;
using VelmoEngine::Rect;
using VelmoEngine::RectTransform;
using VelmoEngine::RectTransformUtility;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::WrapperlessIcall;
using ReapplyDrivenProperties = VelmoEngine::RectTransform::ReapplyDrivenProperties;
using Vector3Array = nabrix::ArrayOf<Vector3>;

// A bit set: each single property has its own power of two, and the combined names are sums of
// those.
NABRIX_DEFINE_ENUM(VelmoEngine::DrivenTransformProperties, "VelmoEngine", "VelmoEngine",
                   "DrivenTransformProperties")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Value("None", 0);
    // All 32 bits set, so it also covers bits that have no name here.
    b.Value("All", -1);
    b.Value("AnchoredPositionX", 2);
    b.Value("AnchoredPositionY", 4);
    b.Value("AnchoredPositionZ", 8);
    b.Value("Rotation", 16);
    b.Value("ScaleX", 32);
    b.Value("ScaleY", 64);
    b.Value("ScaleZ", 128);
    b.Value("AnchorMinX", 256);
    b.Value("AnchorMinY", 512);
    b.Value("AnchorMaxX", 1024);
    b.Value("AnchorMaxY", 2048);
    b.Value("SizeDeltaX", 4096);
    b.Value("SizeDeltaY", 8192);
    b.Value("PivotX", 16384);
    b.Value("PivotY", 32768);
    // The combined values must follow their parts: 6 = 2 + 4, 14 = 2 + 4 + 8, 224 = 32 + 64 + 128,
    // and 3840 = 768 + 3072 for both anchors.
    b.Value("AnchoredPosition", 6);
    b.Value("AnchoredPosition3D", 14);
    b.Value("Scale", 224);
    b.Value("AnchorMin", 768);
    b.Value("AnchorMax", 3072);
    b.Value("Anchors", 3840);
    b.Value("SizeDelta", 12288);
    b.Value("Pivot", 49152);
}

NABRIX_DEFINE_ENUM(VelmoEngine::RectTransform::Edge, "VelmoEngine", "VelmoEngine", "RectTransform/Edge")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Top", 2);
    b.Value("Bottom", 3);
}

// SetSizeWithCurrentAnchors uses these numbers as Vector2 component indices, so Horizontal must
// stay 0 (x) and Vertical 1 (y).
NABRIX_DEFINE_ENUM(VelmoEngine::RectTransform::Axis, "VelmoEngine", "VelmoEngine", "RectTransform/Axis")
{
    b.Value("Horizontal", 0);
    b.Value("Vertical", 1);
}

NABRIX_DEFINE_CLASS(ReapplyDrivenProperties, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "RectTransform/ReapplyDrivenProperties")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&ReapplyDrivenProperties::Invoke>("Invoke");
}

void ReapplyDrivenProperties::Invoke(RectTransform* driven)
{
    nabrix::DelegateInvoke<void>(this, driven);
}

// One handler list for the whole process; it is null while nobody is subscribed.
nabrix::Ref<ReapplyDrivenProperties> RectTransform::reapplyDrivenProperties;

NABRIX_DEFINE_CLASS(RectTransform, VelmoEngine::Transform, "VelmoEngine", "VelmoEngine", "RectTransform")
{
    using R = RectTransform;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    b.StaticField("reapplyDrivenProperties", &R::reapplyDrivenProperties, nabrix::kFieldAttrPrivate);
    b.Method<&R::get_rect>("get_rect");
    b.Method<&R::INTERNAL_get_rect>("INTERNAL_get_rect", kInternal).Attribute<WrapperlessIcall>();
// Makes four registrations out of one property name. For pivot these are get_pivot and set_pivot,
// plus the private INTERNAL_get_pivot and INTERNAL_set_pivot, which carry the native call
// attribute.
#define VELMO_RECT_PROPERTY_(Name)                                                                           \
    b.Method<&R::get_##Name>("get_" #Name);                                                                  \
    b.Method<&R::set_##Name>("set_" #Name);                                                                  \
    b.Method<&R::INTERNAL_get_##Name>("INTERNAL_get_" #Name, kInternal).Attribute<WrapperlessIcall>();       \
    b.Method<&R::INTERNAL_set_##Name>("INTERNAL_set_" #Name, kInternal).Attribute<WrapperlessIcall>();
    VELMO_RECT_PROPERTY_(anchorMin)
    VELMO_RECT_PROPERTY_(anchorMax)
    VELMO_RECT_PROPERTY_(anchoredPosition)
    VELMO_RECT_PROPERTY_(sizeDelta)
    VELMO_RECT_PROPERTY_(pivot)
#undef VELMO_RECT_PROPERTY_
    b.Method<&R::GetLocalCorners>("GetLocalCorners");
    b.Method<&R::GetWorldCorners>("GetWorldCorners");
    b.Method<&R::SetInsetAndSizeFromParentEdge>("SetInsetAndSizeFromParentEdge");
    b.Method<&R::SetSizeWithCurrentAnchors>("SetSizeWithCurrentAnchors");
    b.Method<&R::GetParentSize>("GetParentSize", nabrix::kMethodAttrPrivate);
    b.Method<&R::add_reapplyDrivenProperties>("add_reapplyDrivenProperties");
    b.Method<&R::remove_reapplyDrivenProperties>("remove_reapplyDrivenProperties");
    b.Method<&R::SendReapplyDrivenProperties>("SendReapplyDrivenProperties", uint16_t(0x3) /* assembly */);
}

NABRIX_DEFINE_VALUETYPE(DrivenRectTransformTracker, "VelmoEngine", "VelmoEngine",
                        "DrivenRectTransformTracker")
{
    b.Method<&DrivenRectTransformTracker::Add>("Add");
    b.Method<&DrivenRectTransformTracker::Clear>("Clear");
}

NABRIX_DEFINE_CLASS(RectTransformUtility, System::Object, "VelmoEngine", "VelmoEngine",
                    "RectTransformUtility")
{
    using U = RectTransformUtility;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    b.Method<&U::RectangleContainsScreenPoint>("RectangleContainsScreenPoint");
    b.Method<&U::INTERNAL_CALL_RectangleContainsScreenPoint>("INTERNAL_CALL_RectangleContainsScreenPoint",
                                                             kInternal)
        .Attribute<WrapperlessIcall>();
    // Two overloads share this name: one returns the adjusted point, the other, registered as
    // private, writes it to a reference. The casts tell them apart.
    b.Method<static_cast<Vector2 (*)(Vector2, VelmoEngine::Transform*, VelmoEngine::Canvas*)>(
        &U::PixelAdjustPoint)>("PixelAdjustPoint");
    b.Method<static_cast<void (*)(Vector2, VelmoEngine::Transform*, VelmoEngine::Canvas*, Vector2&)>(
        &U::PixelAdjustPoint)>("PixelAdjustPoint", nabrix::kMethodAttrPrivate);
    b.Method<&U::INTERNAL_CALL_PixelAdjustPoint>("INTERNAL_CALL_PixelAdjustPoint", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&U::PixelAdjustRect>("PixelAdjustRect").Attribute<WrapperlessIcall>();
    b.Method<&U::ScreenPointToRay>("ScreenPointToRay");
    b.Method<&U::ScreenPointToWorldPointInRectangle>("ScreenPointToWorldPointInRectangle");
    b.Method<&U::ScreenPointToLocalPointInRectangle>("ScreenPointToLocalPointInRectangle");
    b.Method<&U::FlipLayoutOnAxis>("FlipLayoutOnAxis");
    b.Method<&U::FlipLayoutAxes>("FlipLayoutAxes");
    b.Method<&U::GetTransposed>("GetTransposed", nabrix::kMethodAttrPrivate);
}

// ---------------------------------------------------------------- properties

Rect RectTransform::get_rect()
{
    // Native code fills the value through a reference, so it is zeroed first and never holds
    // leftover stack contents.
    Rect value{};
    INTERNAL_get_rect(value);
    return value;
}

void RectTransform::INTERNAL_get_rect(Rect& value)
{
    static nabrix::InternalCall<void(RectTransform*, Rect&)> icall(
        kInternalCallLookup_RectTransform_INTERNAL_get_rect);
    icall(this, value);
}

// Writes out the getter and both native accessors for one Vector2 property. The getter starts from
// a zeroed value that native code overwrites. Each expansion creates its own static bindings, and
// the pasted name must match a lookup entry exactly.
#define VELMO_RECT_ICALLS_(Name)                                                                             \
    Vector2 RectTransform::get_##Name()                                                                      \
    {                                                                                                        \
        Vector2 value{};                                                                                     \
        INTERNAL_get_##Name(value);                                                                          \
        return value;                                                                                        \
    }                                                                                                        \
    void RectTransform::INTERNAL_get_##Name(Vector2& value)                                                  \
    {                                                                                                        \
        static nabrix::InternalCall<void(RectTransform*, Vector2&)> icall(                                   \
            kInternalCallLookup_RectTransform_INTERNAL_get_##Name);                                          \
        icall(this, value);                                                                                  \
    }                                                                                                        \
    void RectTransform::INTERNAL_set_##Name(Vector2& value)                                                  \
    {                                                                                                        \
        static nabrix::InternalCall<void(RectTransform*, Vector2&)> icall(                                   \
            kInternalCallLookup_RectTransform_INTERNAL_set_##Name);                                          \
        icall(this, value);                                                                                  \
    }
VELMO_RECT_ICALLS_(anchorMin)
VELMO_RECT_ICALLS_(anchorMax)
VELMO_RECT_ICALLS_(anchoredPosition)
VELMO_RECT_ICALLS_(sizeDelta)
VELMO_RECT_ICALLS_(pivot)
#undef VELMO_RECT_ICALLS_

// ---------------------------------------------------------------- corners, edges, sizes

void RectTransform::GetLocalCorners(Vector3Array* fourCornersArray)
{
    // A longer array is accepted, and only its first four elements are written. On failure the
    // array is left as it was and the caller learns of it from the log alone.
    if (fourCornersArray == nullptr || fourCornersArray->Length() < 4)
    {
        Debug::LogError(nabrix::StringNewUtf8(
            "Calling GetLocalCorners with an array that is null or has less than 4 elements."));
        return;
    }
    // Read once, so all four corners come from the same rectangle. They run bottom left, top left,
    // top right, bottom right: with minimum (-50, -20) and size 100 x 40 that is (-50, -20), (-50,
    // 20), (50, 20), (50, -20).
    const Rect r = get_rect();
    const float x = r.m_XMin;
    const float y = r.m_YMin;
    const float xMax = x + r.m_Width;
    const float yMax = y + r.m_Height;
    (*fourCornersArray)[0] = Vector3{x, y, 0};
    (*fourCornersArray)[1] = Vector3{x, yMax, 0};
    (*fourCornersArray)[2] = Vector3{xMax, yMax, 0};
    (*fourCornersArray)[3] = Vector3{xMax, y, 0};
}

void RectTransform::GetWorldCorners(Vector3Array* fourCornersArray)
{
    // Repeats the check in GetLocalCorners, which returns no result: without it the loop below
    // would still run on a bad array, and the message would name the wrong method.
    if (fourCornersArray == nullptr || fourCornersArray->Length() < 4)
    {
        Debug::LogError(nabrix::StringNewUtf8(
            "Calling GetWorldCorners with an array that is null or has less than 4 elements."));
        return;
    }
    // The caller's array doubles as working space: it holds local corners first, and the loop
    // replaces each with its world position.
    GetLocalCorners(fourCornersArray);
    Transform* t = get_transform();
    for (int32_t i = 0; i < 4; ++i)
        (*fourCornersArray)[i] = nabrix::Checked(t)->TransformPoint((*fourCornersArray)[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
{
    // The axis is the Vector2 component to change, 0 for x and 1 for y. The other component is
    // always written back as it was read.
    const int32_t axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool far = edge == Edge::Top || edge == Edge::Right;
    // Both anchors go to the chosen edge, 1 for right or top and 0 for left or bottom. With the
    // anchors together the parent's size drops out, which is why sizeDelta can take size directly.
    const float v = far ? 1.0f : 0.0f;
    Vector2 anchor = get_anchorMin();
    anchor.set_Item(axis, v);
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    anchor.set_Item(axis, v);
    set_anchorMax(anchor);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);
    Vector2 position = get_anchoredPosition();
    Vector2 pivot = get_pivot();
    // Places the pivot so that the near side of the rectangle lies inset away from the edge. For
    // size 100, pivot 0.5 and inset 10, the left edge gives 10 + 100 * 0.5 = 60, and the right
    // edge gives -10 - 0.5 * 100 = -60, as moving inwards from there is negative.
    if (far)
        position.set_Item(axis, -inset - (1 - pivot.get_Item(axis)) * size);
    else
        position.set_Item(axis, inset + size * pivot.get_Item(axis));
    set_anchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int32_t a = int32_t(axis);
    Vector2 sizeDelta = get_sizeDelta();
    Vector2 parentSize = GetParentSize();
    Vector2 anchorMax = get_anchorMax();
    Vector2 anchorMin = get_anchorMin();
    // sizeDelta is what the rectangle adds to the span between its anchors, so that span is taken
    // off first. For a parent 800 wide with anchors at 0.25 and 0.75 the span is 400, and a size
    // of 300 needs a sizeDelta of -100. With equal anchors, or a parent size of zero, it is simply
    // size.
    sizeDelta.set_Item(a, size - parentSize.get_Item(a) * (anchorMax.get_Item(a) - anchorMin.get_Item(a)));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentSize()
{
    // The cast yields null when the parent is a plain Transform, so that case and having no parent
    // at all both report a size of zero.
    RectTransform* parent = nabrix::As<RectTransform>(get_parent());
    if (!VelmoEngine::Object::op_Implicit(parent))
        return Vector2{0, 0};
    const Rect r = parent->get_rect();
    return Vector2{r.m_Width, r.m_Height};
}

// Combine returns the joined list and does not change the one it is given, so the result has to be
// stored back. It also accepts the null that stands for an empty list.
void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    reapplyDrivenProperties =
        static_cast<ReapplyDrivenProperties*>(System::Delegate::Combine(reapplyDrivenProperties, value));
}

// Taking out the last handler leaves null, the state SendReapplyDrivenProperties tests for.
void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    reapplyDrivenProperties =
        static_cast<ReapplyDrivenProperties*>(System::Delegate::Remove(reapplyDrivenProperties, value));
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // Taken into a local so that the null test and the call see the same list, even if a handler
    // unsubscribes while it runs.
    ReapplyDrivenProperties* handlers = reapplyDrivenProperties;
    if (handlers != nullptr)
        handlers->Invoke(driven);
}

// ---------------------------------------------------------------- utility

bool RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint(RectTransform* rect,
                                                                      Vector2& screenPoint, Camera* cam)
{
    static nabrix::InternalCall<bool(RectTransform*, Vector2&, Camera*)> icall(
        kInternalCallLookup_RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint);
    return icall(rect, screenPoint, cam);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    Vector2 output{};
    PixelAdjustPoint(point, elementTransform, canvas, output);
    return output;
}

// point is this call's own copy, so the reference passed on never reaches the caller's variable;
// output is the one value meant to be written through.
void RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas,
                                            Vector2& output)
{
    INTERNAL_CALL_PixelAdjustPoint(point, elementTransform, canvas, output);
}

void RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(Vector2& point, Transform* elementTransform,
                                                          Canvas* canvas, Vector2& output)
{
    static nabrix::InternalCall<void(Vector2&, Transform*, Canvas*, Vector2&)> icall(
        kInternalCallLookup_RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint);
    icall(point, elementTransform, canvas, output);
}

// Its arguments are object pointers already, so it holds the native binding itself, without a
// by-reference twin.
Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    static nabrix::InternalCall<Rect(RectTransform*, Canvas*)> icall(
        kInternalCallLookup_RectTransformUtility_PixelAdjustRect);
    return icall(rectTransform, canvas);
}

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, Vector2 screenPos)
{
    if (VelmoEngine::Object::op_Implicit(cam))
        return cam->ScreenPointToRay(Vector3{screenPos.x, screenPos.y, 0});
    // With no camera, screen coordinates are taken as world x and y. The ray starts 100 units
    // before z = 0 and points along +z, so a rectangle lying at z = 0 is met at distance 100.
    Ray ray{};
    ray.Ctor(Vector3{screenPos.x, screenPos.y, -100}, Vector3{0, 0, 1});
    return ray;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              Camera* cam, Vector3& worldPoint)
{
    // Set before anything can fail, so a false return always comes with a zero point.
    worldPoint = Vector3{0, 0, 0};
    Ray ray = ScreenPointToRay(cam, screenPoint);
    RectTransform* r = nabrix::Checked(rect);
    Plane plane{};
    // The plane passes through the rectangle's position, its normal being the local -z axis turned
    // by the rectangle's rotation. It has no borders: the rectangle's size plays no part, and a
    // point outside its edges still returns true.
    plane.Ctor(Quaternion::op_Multiply(r->get_rotation(), Vector3{0, 0, -1}), r->get_position());
    float enter = 0;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint,
                                                              Camera* cam, Vector2& localPoint)
{
    // Cleared first for the same reason as in the world version, since a miss returns before
    // localPoint is worked out.
    localPoint = Vector2{0, 0};
    Vector3 worldPoint{};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, worldPoint))
        return false;
    // The hit lies on the rectangle's own plane, so its local z is about 0 and can be dropped.
    const Vector3 local = rect->InverseTransformPoint(worldPoint);
    localPoint = Vector2{local.x, local.y};
    return true;
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning,
                                            bool recursive)
{
    if (!VelmoEngine::Object::op_Implicit(rect))
        return;
    // Descendants are flipped with keepPositioning false whatever the caller asked: only the
    // starting rectangle can stay in place, while its contents must move to be mirrored inside it.
    // A child that is not a RectTransform is skipped along with everything below it.
    if (recursive)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
        {
            RectTransform* child = nabrix::As<RectTransform>(rect->GetChild(i));
            if (VelmoEngine::Object::op_Implicit(child))
                FlipLayoutOnAxis(child, axis, false, true);
        }
    }
    Vector2 pivot = rect->get_pivot();
    // axis is a component index, 0 for x and 1 for y. A pivot of 0.2 becomes 0.8, and flipping
    // again brings it back.
    pivot.set_Item(axis, 1 - pivot.get_Item(axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    position.set_Item(axis, -position.get_Item(axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    // The old minimum is saved because it is overwritten before the maximum needs it. Each new
    // anchor comes from the opposite old one, which keeps them in order: 0.1 and 0.4 become 0.6
    // and 0.9. Mirroring each on its own would give 0.9 and 0.6, with the minimum above the
    // maximum.
    const float t = anchorMin.get_Item(axis);
    anchorMin.set_Item(axis, 1 - anchorMax.get_Item(axis));
    anchorMax.set_Item(axis, 1 - t);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!VelmoEngine::Object::op_Implicit(rect))
        return;
    // As in FlipLayoutOnAxis, children always change position too; keepPositioning holds for the
    // starting rectangle alone.
    if (recursive)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
        {
            RectTransform* child = nabrix::As<RectTransform>(rect->GetChild(i));
            if (VelmoEngine::Object::op_Implicit(child))
                FlipLayoutAxes(child, false, true);
        }
    }
    // Pivot and size change in either mode; FlipLayoutOnAxis, by contrast, never touches
    // sizeDelta.
    rect->set_pivot(GetTransposed(rect->get_pivot()));
    rect->set_sizeDelta(GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    // Each property is read, transposed and written by itself, so no old value needs saving as in
    // the mirrored case.
    rect->set_anchoredPosition(GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(GetTransposed(rect->get_anchorMax()));
}
