#pragma once
// RectTransform: a transform whose rectangle is laid out inside its father's
// rectangle by anchors, an anchored position, a size delta and a pivot. It
// keeps the local position in step with that layout, caches the rectangle in
// its own space, tells its object and children when rectangles change, and
// turns a direct move of the transform back into an anchored position.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/Transform.h"

#include <atomic>
#include <cstdint>

class Camera;
namespace UI
{
class Canvas;

class RectTransform : public Transform
{
    VELMO_DECLARE_OBJECT(RectTransform, 224, Transform)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    ~RectTransform() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void MessageInterestChanged(int mask) override;
    void Deactivate(int operation) override;
    void SaveStateBeforeReparent() override;
    void RestoreStateAfterReparent() override;

    // The rectangle in the object's own space, computed first when the
    // cached one is all zeros.
    const Rectf& GetRect();
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each setter ignores a value approximately equal to the stored one and
    // otherwise stores it and runs UpdateRectTransform.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // Recomputes; when the rectangle changed, updates the children (bottom up)
    // and sends "OnRectTransformDimensionsChange" to this object.
    void UpdateRectTransform();
    // Invokes the managed RectTransform.SendReapplyDrivenProperties.
    void SendReapplyDrivenProperties();
    // The rectangle in the father's space (x, y, width, height).
    Rectf GetRectInParentSpace();
    void OnTransformChanged(int mask);
    // Whether OnTransformChanged(mask) would do nothing.
    bool IgnoresTransformChange(int mask);

    enum
    {
        kPositionMoved = 1,
        kRectChanged = 2,
    };
    // Recomputes the rectangle and, unless keepPosition, moves the local
    // position to the pivot position.
    int CalculateRectAndPosition(bool keepPosition = false);

private:
    // After a move of the transform: false when the anchored position holds
    // (approximately); else true with the one that puts the pivot there.
    bool AnchoredPositionAfterMove(Vector2f& anchored);
    void UpdateChildRects();
    void UpdateRectAndNotify(bool keepPosition);

    // m_Settled... (kept by the transform) hold the local position and
    // father IgnoresTransformChange last found a move to leave alone, while
    // m_SettledStamp is s_RectStamp; cleared when the rect transform's own
    // layout values change; the stamp counts changes of any rectangle (a
    // father's among them).
    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    // Remembered across a father change that keeps the world pose.
    Rectf m_SavedRect;
    Vector3f m_SavedWorldPosition;
    // Atomic: rect transforms are made on the loading thread while the main
    // thread moves others; only equality is asked of it.
    static std::atomic<uint64_t> s_RectStamp;
};

// The engine's ray-triangle test (kept apart from the camera's own ray type).
bool RayHitsTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& a, const Vector3f& b,
                     const Vector3f& c);
// Both components within max(1e-6 x max(|a|, |b|), 8e-5) of each other.
bool CompareApproximately(const Vector2f& a, const Vector2f& b);
// The object when it is a rect transform, else null.
RectTransform* ToRectTransform(Object* object);
} // namespace UI

namespace RectTransformUtility
{
// Whether the screen point lies inside the rect's world corners as seen by
// camera (null: the screen plane); true without a rect.
bool RectangleContainsScreenPoint(UI::RectTransform* rect, const Vector2f& screenPoint, Camera* camera);
// The point snapped to the canvas's pixel grid; unchanged when it cannot be.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* elementTransform, UI::Canvas* canvas);
Rectf PixelAdjustRect(UI::RectTransform* rectTransform, UI::Canvas* canvas);
float DistancePointToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b);
} // namespace RectTransformUtility
