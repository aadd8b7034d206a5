/*
 * Turns anchors, anchored position, size delta and pivot into a rectangle and a local position,
 * and turns a local position set from outside back into an anchored position. A changed layout
 * value runs through UpdateRectTransform to CalculateRectAndPosition; a changed rectangle then
 * goes down to the children before the dimensions message is sent, so children are told before
 * their father. Outside moves arrive as a message at OnTransformChanged. A stamp shared by all
 * rect transforms lets IgnoresTransformChange keep its answer from one move to the next. The
 * utility functions at the end test screen points against a rectangle and snap points to canvas
 * pixels.
 */
#include "Runtime/UI/RectTransform.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
constexpr int kVector2MetaFlags = 0x200000;

// The cast is unchecked: the handler is registered under RectTransform's class ID, and the message
// is registered with an int parameter, which is the change mask.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void SendDimensionsChanged(Velmo::Component& component)
{
    MessageData data;
    component.SendMessage(kOnRectTransformDimensionsChange, data);
}
} // namespace

// Each component has its own tolerance: a millionth of the larger magnitude, but at least 0.00008,
// so the relative part takes over above 80 (at 200 it is 0.0002). The negated test makes a NaN
// count as different.
bool CompareApproximately(const Vector2f& a, const Vector2f& b)
{
    for (int i = 0; i < 2; ++i)
    {
        const float largest = std::max(std::fabs(a[i]), std::fabs(b[i]));
        if (!(std::fabs(b[i] - a[i]) < std::max(0.000001f * largest, 0.00008f)))
            return false;
    }
    return true;
}

// Starts at 1 and is only counted up here, so an m_SettledStamp of 0 means that no answer is kept.
// It is shared by all rect transforms because an answer also depends on the father's rectangle.
std::atomic<uint64_t> RectTransform::s_RectStamp{1};

// Null and objects of other classes give null. A plain Transform therefore interrupts the layout:
// rect transforms below it see no father rectangle, and UpdateChildRects does not pass through it.
RectTransform* ToRectTransform(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(RectTransform::kClassID)
               ? static_cast<RectTransform*>(object)
               : nullptr;
}

// The empty m_Rect marks the rectangle as not worked out yet; GetRect does that when first asked.
RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Rect(0, 0, 0, 0), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0, 0), m_SizeDelta(100, 100), m_Pivot(0.5f, 0.5f), m_SavedRect(0, 0, 0, 0),
      m_SavedWorldPosition(0, 0, 0)
{
    // A new rectangle where another one may have been.
    s_RectStamp.fetch_add(1, std::memory_order_relaxed);
    // A rect transform always hears its own moves.
    SetSendChangeMessage(true);
}

RectTransform::~RectTransform()
{
    // A later transform may get this address, and a child that kept it as m_SettledFather must not
    // take the new one for the old.
    s_RectStamp.fetch_add(1, std::memory_order_relaxed);
}

void RectTransform::InitializeClass()
{
    RegisterRenamedField("RectTransform", "m_Position", "m_AnchoredPosition");
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    // A rect transform whose layout already puts it where it is (below a
    // moved one, say) has nothing to do for a change.
    Velmo::GameObject::RegisterTransformChangeFollower(
        kClassID, {[](Object* receiver, int mask)
                   { return static_cast<RectTransform*>(receiver)->IgnoresTransformChange(mask); },
                   nullptr});
}

template <class TransferFunction> void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below may be overwritten without their setters, so this object's kept answer is
    // dropped here and everyone else's by the stamp. Transfers that only read the fields do this
    // too, which costs no more than a fresh check.
    m_SettledStamp = 0;
    s_RectStamp.fetch_add(1, std::memory_order_relaxed);
    transfer.TransferWithTypeString(m_AnchorMin, "m_AnchorMin", Vector2f::kTypeName, kVector2MetaFlags);
    transfer.TransferWithTypeString(m_AnchorMax, "m_AnchorMax", Vector2f::kTypeName, kVector2MetaFlags);
    transfer.TransferWithTypeString(m_AnchoredPosition, "m_AnchoredPosition", Vector2f::kTypeName,
                                    kVector2MetaFlags);
    transfer.TransferWithTypeString(m_SizeDelta, "m_SizeDelta", Vector2f::kTypeName, kVector2MetaFlags);
    transfer.TransferWithTypeString(m_Pivot, "m_Pivot", Vector2f::kTypeName, kVector2MetaFlags);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

void RectTransform::Reset()
{
    Super::Reset();
    // The fields are assigned directly, not through the setters, so the kept answer has to be
    // dropped by hand.
    m_SettledStamp = 0;
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0, 0);
    m_SizeDelta = Vector2f(100, 100);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

// Whatever the interest is, change messages stay on: without them OnTransformChanged would miss
// moves and the anchored position would fall behind the local position.
void RectTransform::MessageInterestChanged(int)
{
    SetSendChangeMessage(true);
}

void RectTransform::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The layout comes before the call into scripts, so that they find the rectangle that belongs
    // to the loaded values.
    UpdateRectTransform();
    SendReapplyDrivenProperties();
}

void RectTransform::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // The removal message goes out only when this component alone is destroyed; other
    // deactivations just have the driven properties applied again.
    if (operation == kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        SendMessageToHierarchy(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

// An all-zero rectangle stands for one not worked out yet, so a getter call can move the transform
// and send its change message. A rectangle that really is empty is worked out again on each call.
const Rectf& RectTransform::GetRect()
{
    if (m_Rect.x == 0 && m_Rect.y == 0 && m_Rect.width == 0 && m_Rect.height == 0)
        CalculateRectAndPosition();
    return m_Rect;
}

// A value within tolerance of the stored one is dropped entirely: the old value stays and no
// layout or message follows. Otherwise the kept answer is dropped before the layout runs, because
// it was found with the old value.
#define VELMO_RECT_SETTER_(Name, Member)                                                                     \
    void RectTransform::Set##Name(const Vector2f& value)                                                     \
    {                                                                                                        \
        if (CompareApproximately(Member, value))                                                             \
            return;                                                                                          \
        Member = value;                                                                                      \
        m_SettledStamp = 0;                                                                                  \
        UpdateRectTransform();                                                                               \
    }
VELMO_RECT_SETTER_(AnchorMin, m_AnchorMin)
VELMO_RECT_SETTER_(AnchorMax, m_AnchorMax)
VELMO_RECT_SETTER_(AnchoredPosition, m_AnchoredPosition)
VELMO_RECT_SETTER_(SizeDelta, m_SizeDelta)
VELMO_RECT_SETTER_(Pivot, m_Pivot)
#undef VELMO_RECT_SETTER_

Rectf RectTransform::GetRectInParentSpace()
{
    // Without a rect transform as father the rectangle stays zero, so the anchors have no effect
    // and the position counts from the father's origin.
    Rectf father(0, 0, 0, 0);
    if (RectTransform* parent = ToRectTransform(GetParent()))
        father = parent->GetRect();
    const Vector2f& a = m_AnchorMin;
    const Vector2f& b = m_AnchorMax;
    const Vector2f& p = m_AnchoredPosition;
    const Vector2f& s = m_SizeDelta;
    const Vector2f& v = m_Pivot;
    Rectf r;
    // For a father of (-100, -50, 200, 100), anchors (0, 0) to (1, 1), anchored position 0, size
    // delta (-20, -10) and pivot 0.5, x is -100 + 10 = -90 and the width is 200 - 20 = 180; y is
    // -45 and the height 90. With equal anchors the span between them is 0 and the size delta is
    // the size itself.
    r.x = father.x + father.width * a.x + p.x - s.x * v.x;
    r.y = father.y + father.height * a.y + p.y - s.y * v.y;
    r.width = (father.x + father.width * b.x) - (father.x + father.width * a.x) + s.x;
    r.height = (father.y + father.height * b.y) - (father.y + father.height * a.y) + s.y;
    return r;
}

// Returns kPositionMoved and kRectChanged bits for what changed. It neither updates children nor
// sends the dimensions message; that is left to the callers. With keepPosition the local position
// stays even if it differs from the layout's.
int RectTransform::CalculateRectAndPosition(bool keepPosition)
{
    int result = 0;
    const Rectf r = GetRectInParentSpace();
    const Vector3f local = GetLocalPosition();
    const Vector3f pivot(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, local.z);
    if (!keepPosition && (local.x != pivot.x || local.y != pivot.y || local.z != pivot.z))
    {
        SetLocalPositionPending(pivot);
        // kTransformAwakened marks the move as the layout's own: OnTransformChanged returns early
        // on it, so the move is not turned back into an anchored position.
        SendTransformChanged(kPositionChanged | kTransformAwakened);
        result |= kPositionMoved;
    }
    // Taken from the size and the pivot alone: where the rectangle sits must
    // not change it, or a mere move would round into a change of size.
    const Rectf own(-r.width * m_Pivot.x, -r.height * m_Pivot.y, r.width, r.height);
    if (own != m_Rect)
    {
        m_Rect = own;
        // Answers kept by the children rest on this rectangle and must be found again.
        s_RectStamp.fetch_add(1, std::memory_order_relaxed);
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::UpdateChildRects()
{
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        RectTransform* child = ToRectTransform(GetChild(i));
        if (child == nullptr)
            continue;
        // Descends only where the rectangle changed: grandchildren are laid out against the
        // child's rectangle in its own space, which a mere move leaves alone. A child with equal
        // anchors, for instance, may move when its father grows but keeps its size, and the walk
        // ends there.
        if (child->CalculateRectAndPosition() & kRectChanged)
        {
            child->UpdateChildRects();
            SendDimensionsChanged(*child);
        }
    }
}

void RectTransform::UpdateRectTransform()
{
    UpdateRectAndNotify(false);
}

void RectTransform::UpdateRectAndNotify(bool keepPosition)
{
    if ((CalculateRectAndPosition(keepPosition) & kRectChanged) == 0)
        return;
    UpdateChildRects();
    SendDimensionsChanged(*this);
}

// Gives in anchored the position that would explain the current local position, and returns
// whether it differs enough to be stored. It does not store it, so both the check and the handler
// can use it.
bool RectTransform::AnchoredPositionAfterMove(Vector2f& anchored)
{
    const Rectf r = GetRectInParentSpace();
    const Vector3f local = GetLocalPosition();
    const Vector2f pivot(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y);
    // Where the layout puts it (a father that moved, say): the anchored
    // position holds already, and working it out again would only round it.
    if (local.x == pivot.x && local.y == pivot.y)
        return false;
    // The anchored position shifts by as much as the transform left its layout place: with 10
    // stored, a layout pivot at 40 and a local x of 45, it becomes 15.
    anchored = Vector2f(local.x + m_AnchoredPosition.x - pivot.x, local.y + m_AnchoredPosition.y - pivot.y);
    return !CompareApproximately(m_AnchoredPosition, anchored);
}

// May return true only where OnTransformChanged would do nothing, so the mask tests of the two
// must stay in step.
bool RectTransform::IgnoresTransformChange(int mask)
{
    if (mask & kParentChanged)
        return false;
    if ((mask & kPositionChanged) == 0 || (mask & (kTransformAwakened | kSiblingOrderChanged)) != 0)
        return true;
    // Below a moved transform the same local position is checked against the
    // same layout frame after frame: what was found is kept while no
    // rectangle anywhere and none of this one's own values changed.
    const Vector3f& local = GetLocalPosition();
    Transform* father = GetParent();
    // The local z is not compared, because the layout takes it over unchanged.
    if (m_SettledStamp == s_RectStamp.load(std::memory_order_relaxed) && local.x == m_SettledLocalX &&
        local.y == m_SettledLocalY && father == m_SettledFather)
        return true;
    Vector2f anchored;
    if (AnchoredPositionAfterMove(anchored))
        return false;
    // A father's empty rectangle is worked out again each time it is asked
    // for (which may move the father): it is not kept.
    RectTransform* rectFather = ToRectTransform(father);
    if (rectFather == nullptr || rectFather->m_Rect != Rectf(0, 0, 0, 0))
    {
        // The stamp is read only now because AnchoredPositionAfterMove may have worked out the
        // father's rectangle and so moved the stamp on; an earlier reading would already be out of
        // date.
        m_SettledStamp = s_RectStamp.load(std::memory_order_relaxed);
        m_SettledLocalX = local.x;
        m_SettledLocalY = local.y;
        m_SettledFather = father;
    }
    return true;
}

void RectTransform::OnTransformChanged(int mask)
{
    if (mask & kParentChanged)
    {
        // Under a new father the anchored values stay and the local position is worked out from
        // them again, the reverse of what a plain move does below.
        UpdateRectTransform();
        return;
    }
    if ((mask & kPositionChanged) == 0 || (mask & (kTransformAwakened | kSiblingOrderChanged)) != 0)
        return;
    Vector2f anchored;
    if (!AnchoredPositionAfterMove(anchored))
        return;
    m_AnchoredPosition = anchored;
    m_SettledStamp = 0;
    // The new anchored position puts the pivot where the transform was moved
    // to, but for rounding: the moved position stays as it was set, so the
    // rounding does not send the move to the whole subtree a second time.
    UpdateRectAndNotify(true);
}

// Call this before the father changes and RestoreStateAfterReparent afterwards; the size and world
// position kept here are what that method restores.
void RectTransform::SaveStateBeforeReparent()
{
    m_SavedRect = GetRect();
    m_SavedWorldPosition = GetPosition();
}

void RectTransform::RestoreStateAfterReparent()
{
    CalculateRectAndPosition();
    m_SettledStamp = 0;
    // m_Rect now holds the size the old values give under the new father. The size delta enters
    // the size with factor one, so adding the difference is enough: 200 saved against 260 now
    // lowers it by 60.
    m_SizeDelta.x += m_SavedRect.width - m_Rect.width;
    m_SizeDelta.y += m_SavedRect.height - m_Rect.height;
    // The new size can move the pivot, so the position has to be worked out again before the
    // remaining world offset is measured.
    CalculateRectAndPosition();
    const Vector3f d = m_SavedWorldPosition - GetPosition();
    Transform* father = GetParent();
    const Matrix4x4f toLocal = father != nullptr ? father->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // The anchored position counts in the father's units: under a father scaled by 2 a world
    // offset of 10 adds only 5.
    const Vector3f local = toLocal.MultiplyVector3(d);
    m_AnchoredPosition.x += local.x;
    m_AnchoredPosition.y += local.y;
    UpdateRectTransform();
}

// Quietly does nothing without a scripting manager, a wrapper or the script method, so loading and
// deactivating also work when scripts are not available.
void RectTransform::SendReapplyDrivenProperties()
{
    if (GetScriptingManager() == nullptr)
        return;
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(this);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation;
    invocation.ConstructByNames("VelmoEngine.dll", "VelmoEngine", "RectTransform",
                                "SendReapplyDrivenProperties");
    if (invocation.method == nullptr)
        return;
    invocation.Arguments().AddObject(wrapper);
    invocation.objectInstanceID = GetInstanceID();
    invocation.Invoke();
}
} // namespace UI

// ---------------------------------------------------------------- utility

namespace RectTransformUtility
{
namespace
{
// Returns 0 for a point inside, otherwise the distance to the nearest edge. The corners must
// follow each other around the outline.
float DistanceToQuad(const Vector2f& p, const Vector2f corners[4])
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f& c = corners[i];
        const Vector2f& d = corners[j];
        // Each edge crossed by a ray from p towards greater x flips inside; an odd number of
        // crossings means inside. The first test also excludes level edges, so the division never
        // has a zero divisor.
        if ((c.y > p.y) != (d.y > p.y) && p.x < (d.x - c.x) * (p.y - c.y) / (d.y - c.y) + c.x)
            inside = !inside;
    }
    if (inside)
        return 0;
    float best = DistancePointToSegment(p, corners[0], corners[1]);
    for (int i = 1; i < 4; ++i)
        best = std::min(best, DistancePointToSegment(p, corners[i], corners[(i + 1) % 4]));
    return best;
}

// Adds up how far each transform strictly between the two is from a whole pixel, and returns the
// sum in units. At scale 2 a local x of 10.3 is 20.6 pixels, rounds to 21 and adds 0.4 pixels, or
// 0.2 units. With 0.4999 an exact half goes down. scale must not be 0.
Vector3f GetPixelSnapOffset(Transform* transform, Transform* stop, float scale)
{
    Vector3f offset(0, 0, 0);
    for (Transform* t = transform->GetParent(); t != nullptr && t != stop; t = t->GetParent())
    {
        const float u = t->GetLocalPosition().x * scale;
        const float w = t->GetLocalPosition().y * scale;
        offset.x += std::floor(u + 0.4999f) - u;
        offset.y += std::floor(w + 0.4999f) - w;
    }
    return Vector3f(offset.x / scale, offset.y / scale, 0);
}

// Multiplies by a column-major matrix and divides by w. A w near zero has no usable quotient, so
// out becomes zero and the result is false.
bool ProjectPoint(const Matrix4x4f& m, const Vector3f& p, Vector3f& out)
{
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (std::fabs(w) <= 0.0000001f)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    out = Vector3f(x / w, y / w, z / w);
    return true;
}

struct Snapper
{
    Matrix4x4f toCanvas;
    Matrix4x4f back;
    Vector3f offset;
    Rectf canvasRect;
    float scale;

    Vector2f Snap(const Vector2f& q) const
    {
        Vector3f p;
        ProjectPoint(toCanvas, Vector3f(q.x + offset.x, q.y + offset.y, offset.z), p);
        const float rx = canvasRect.x;
        const float ry = canvasRect.y;
        // Rounds in scaled units, with steps counted from the canvas rectangle's corner: at scale
        // 2, a corner of -50 and p.x of 10.3, floor(20.6 + 50 + 0.5) is 71, which gives 21 and,
        // divided by the scale, 10.5.
        p.x = (rx + std::floor(scale * p.x - rx + 0.5f)) / scale;
        p.y = (ry + std::floor(scale * p.y - ry + 0.5f)) / scale;
        Vector3f r;
        if (!ProjectPoint(back, p, r))
            return Vector2f(0, 0);
        return Vector2f(r.x, r.y);
    }
};

// Sets up snapping of points given in element's space; false when the
// canvas does not snap.
bool MakeSnapper(Transform* element, UI::Canvas* canvas, Snapper& out)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == UI::kRenderModeWorldSpace)
        return false;
    const float scale = canvas->GetScaleFactor();
    // The offset and Snap both divide by the scale. out is filled only after all the tests have
    // passed.
    if (scale == 0)
        return false;
    Velmo::GameObject* go = canvas->GetGameObjectPtr();
    UI::RectTransform* canvasRect = go != nullptr ? UI::ToRectTransform(go->GetTransform()) : nullptr;
    if (canvasRect == nullptr)
        return false;
    out.scale = scale;
    out.canvasRect = canvasRect->GetRect();
    out.offset = GetPixelSnapOffset(element, canvasRect, scale);
    // Read from right to left: element space to world, then world to the canvas's space.
    out.toCanvas = canvasRect->GetWorldToLocalMatrix() * element->GetCachedLocalToWorldMatrix();
    out.toCanvas.InvertGeneral(out.back);
    return true;
}
} // namespace

float DistancePointToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float l = abx * abx + aby * aby;
    auto length = [](float x, float y) { return std::sqrt(x * x + y * y); };
    // A segment of no length is a point; this also keeps l from dividing by zero below.
    if (l == 0)
        return length(p.x - a.x, p.y - a.y);
    // t is where the foot of the perpendicular falls, 0 at a and 1 at b. For a (0, 0) and b (10,
    // 0), p (4, 3) gives 0.4 and distance 3, while p (13, 4) gives 1.3 and is measured from b: 5.
    const float t = ((p.x - a.x) * abx + (p.y - a.y) * aby) / l;
    if (t < 0)
        return length(p.x - a.x, p.y - a.y);
    if (t > 1)
        return length(p.x - b.x, p.y - b.y);
    return length(p.x - (a.x + t * abx), p.y - (a.y + t * aby));
}

bool RectangleContainsScreenPoint(UI::RectTransform* rect, const Vector2f& screenPoint, Camera* camera)
{
    // A missing rectangle sets no limit: every point counts as contained.
    if (rect == nullptr)
        return true;
    const Rectf r = rect->GetRect();
    // The corners go around the outline, as DistanceToQuad needs; the two triangles below share
    // the diagonal from corner 0 to corner 2.
    const Vector3f local[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0),
                               Vector3f(r.x + r.width, r.y + r.height, 0), Vector3f(r.x + r.width, r.y, 0)};
    Vector3f world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = rect->TransformPoint(local[i]);
    // Without a camera, world x and y are compared with the screen point directly.
    if (camera == nullptr)
    {
        Vector2f corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = Vector2f(world[i].x, world[i].y);
        return DistanceToQuad(screenPoint, corners) == 0;
    }
    const ::Ray ray = camera->ScreenPointToRay(screenPoint.x, screenPoint.y);
    return UI::RayHitsTriangle(ray.origin, ray.direction, world[0], world[1], world[2]) ||
           UI::RayHitsTriangle(ray.origin, ray.direction, world[0], world[2], world[3]);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* elementTransform, UI::Canvas* canvas)
{
    Snapper snapper;
    if (!MakeSnapper(elementTransform, canvas, snapper))
        return point;
    return snapper.Snap(point);
}

Rectf PixelAdjustRect(UI::RectTransform* rectTransform, UI::Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = rectTransform->GetRect();
    Snapper snapper;
    if (!MakeSnapper(rectTransform, canvas, snapper))
        return r;
    // Snaps the middle of each edge and uses only the coordinate that places that edge, so the
    // size follows from the snapped edges rather than being rounded itself. On a whole-unit grid,
    // x 10.3 and width 20.4 give edges 10 and 31, so the width is 21.
    const Vector2f left = snapper.Snap(Vector2f(r.x, r.y + r.height / 2));
    const Vector2f bottom = snapper.Snap(Vector2f(r.x + r.width / 2, r.y));
    const Vector2f right = snapper.Snap(Vector2f(r.x + r.width, r.y + r.height / 2));
    const Vector2f top = snapper.Snap(Vector2f(r.x + r.width / 2, r.y + r.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace RectTransformUtility

VELMO_CLASS_PREREGISTRATION(RectTransform,
                            UI::RectTransform::PreRegister(&UI::RectTransform::InitializeClass))
