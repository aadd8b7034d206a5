// Conversions between world space, screen pixels, viewport fractions and
// camera space for one camera, and picking rays.
#include "Runtime/Rendering/Camera.h"

#include <cmath>

namespace
{
// Smallest |w| that is still used as a divisor. An orthographic projection gives w = 1 and so
// stays clear of this limit; a perspective one reaches it at the camera plane.
constexpr float kProjectEpsilon = 0.0000001f;

// One component of matrix times column vector, with the translation in column 3. Callers take row
// 3 first, since that is the w the other rows are divided by.
float RowDot(const Matrix4x4f& m, int row, float x, float y, float z, float w)
{
    return m.Get(row, 0) * x + m.Get(row, 1) * y + m.Get(row, 2) * z + m.Get(row, 3) * w;
}
} // namespace

// Edges are rounded, not the size, so rectangles that touch still share an edge. With x = 10.4 and
// width 20.3 the left edge is 10, the right edge 30.7 becomes 31, and the width is 21; a neighbour
// starting at 30.7 also starts at 31.
RectInt RoundRectToPixels(const Rectf& rect)
{
    RectInt result;
    result.x = int32_t(std::floor(rect.x + 0.5f));
    result.y = int32_t(std::floor(rect.y + 0.5f));
    // A far edge left of the origin counts as 0.
    const float right = rect.x + rect.width + 0.5f;
    const float top = rect.y + rect.height + 0.5f;
    // The sign test must come before the cast, as a float of -1 or less has no defined conversion
    // to unsigned.
    result.width = int32_t(right > 0.0f ? uint32_t(right) : 0u) - result.x;
    result.height = int32_t(top > 0.0f ? uint32_t(top) : 0u) - result.y;
    return result;
}

// For spans 40 to 50 against 0 to 30, x is 40 and the width min(50, 30) - 40 = -10 is raised to 0.
// An empty result can therefore have its origin outside the bounds.
Rectf ClipRect(const Rectf& rect, const Rectf& bounds)
{
    const float x = std::max(rect.x, bounds.x);
    const float y = std::max(rect.y, bounds.y);
    const float width = std::max(0.0f, std::min(rect.x + rect.width, bounds.x + bounds.width) - x);
    const float height = std::max(0.0f, std::min(rect.y + rect.height, bounds.y + bounds.height) - y);
    return Rectf(x, y, width, height);
}

bool CameraProject(const Vector3f& p, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out)
{
    const float w = RowDot(worldToClip, 3, p.x, p.y, p.z, 1.0f);
    // Only a w near zero fails. A point behind the camera still succeeds, and its negative z is
    // what tells the caller.
    if (std::fabs(w) <= kProjectEpsilon)
    {
        out = Vector3f(0, 0, 0);
        return false;
    }
    const float x = RowDot(worldToClip, 0, p.x, p.y, p.z, 1.0f) / w;
    const float y = RowDot(worldToClip, 1, p.x, p.y, p.z, 1.0f) / w;
    // Clip -1 to 1 spans the viewport: with x = 100 and width 800, clip 0 lands on pixel 500.
    out.x = float(viewport.x) + (x + 1.0f) * float(viewport.width) * 0.5f;
    out.y = float(viewport.y) + (y + 1.0f) * float(viewport.height) * 0.5f;
    const Vector3f backward = cameraToWorld.GetAxisZ();
    out.z = -Dot(p - cameraToWorld.GetPosition(), backward);
    return true;
}

// Reverses CameraProject, so s.z is a distance along the forward axis and not a clip depth. The
// pixel is first unprojected at a fixed clip depth, then that point is moved to the distance asked
// for.
bool CameraUnProject(const Vector3f& s, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out)
{
    // Set before the early returns, because ScreenToWorldPoint ignores the result flag and returns
    // this value.
    out = Vector3f(0, 0, 0);
    // An empty viewport maps no pixel into the view; dividing by its size
    // would hand NaN to every caller.
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    const float u = (s.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f;
    const float v = (s.y - float(viewport.y)) * 2.0f / float(viewport.height) - 1.0f;
    // A point deep inside the view volume fixes the ray through the pixel.
    const float w = RowDot(clipToWorld, 3, u, v, 0.95f, 1.0f);
    if (std::fabs(w) <= kProjectEpsilon)
        return false;
    const Vector3f q(RowDot(clipToWorld, 0, u, v, 0.95f, 1.0f) / w,
                     RowDot(clipToWorld, 1, u, v, 0.95f, 1.0f) / w,
                     RowDot(clipToWorld, 2, u, v, 0.95f, 1.0f) / w);
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const Vector3f d = q - position;
    const float depth = Dot(d, forward);
    if (std::fabs(depth) < 0.000001f)
        return false;
    // A last row of 0, 0, 0, 1 leaves w at 1 for each point, which marks a parallel projection.
    // Testing the matrix also covers a projection set by hand, whatever the camera's orthographic
    // setting says.
    const bool orthographic = clipToWorld.Get(3, 0) == 0.0f && clipToWorld.Get(3, 1) == 0.0f &&
                              clipToWorld.Get(3, 2) == 0.0f && clipToWorld.Get(3, 3) == 1.0f;
    // With q at depth 50 and s.z = 10, the parallel case steps back 40 along forward and keeps the
    // sideways offset, while the perspective case scales the offset from the camera by 0.2.
    if (orthographic)
        out = q - (depth - s.z) * forward;
    else
        out = position + d * (s.z / depth);
    return true;
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* success)
{
    Vector3f result;
    // The rectangle is taken with the same argument and rounding as in ScreenToWorldPoint;
    // changing one alone would break the round trip.
    const bool ok = CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(),
                                  RoundRectToPixels(GetScreenViewportRect(true)), result);
    if (success != nullptr)
        *success = ok;
    return result;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point)
{
    Matrix4x4f clipToWorld;
    GetWorldToClipMatrix().InvertGeneral(clipToWorld);
    Vector3f result;
    CameraUnProject(point, GetCameraToWorldMatrix(), clipToWorld,
                    RoundRectToPixels(GetScreenViewportRect(true)), result);
    return result;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point)
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& v) const
{
    const Rectf r = GetScreenViewportRect(true);
    return Vector3f(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& v)
{
    // The returned x and y lie at camera depth v.z. A linear remap of v.z
    // into clip depth would unproject them at another depth (the projection
    // is not linear in depth), so the clip depth is taken from projecting a
    // camera-space point at that depth; camera space looks down -z.
    const Matrix4x4f& projection = GetProjectionMatrix();
    // Under perspective this w is zero at v.z = 0, where no clip depth exists, hence the early
    // return.
    const float clipW = RowDot(projection, 3, 0.0f, 0.0f, -v.z, 1.0f);
    if (std::fabs(clipW) <= kProjectEpsilon)
        return Vector3f(0, 0, v.z);
    const float c = RowDot(projection, 2, 0.0f, 0.0f, -v.z, 1.0f) / clipW;
    Matrix4x4f inverse;
    projection.InvertGeneral(inverse);
    const float a = 2.0f * v.x - 1.0f;
    const float b = 2.0f * v.y - 1.0f;
    const float w = RowDot(inverse, 3, a, b, c, 1.0f);
    if (std::fabs(w) <= kProjectEpsilon)
        return Vector3f(0, 0, v.z);
    // z is returned as the distance given, without the minus sign that points ahead have in camera
    // space.
    return Vector3f(RowDot(inverse, 0, a, b, c, 1.0f) / w, RowDot(inverse, 1, a, b, c, 1.0f) / w, v.z);
}

Ray Camera::ScreenPointToRay(float x, float y)
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld;
    GetWorldToClipMatrix().InvertGeneral(clipToWorld);
    const RectInt viewport = RoundRectToPixels(GetScreenViewportRect(true));
    Ray ray;
    Vector3f nearPoint;
    if (CameraUnProject(Vector3f(x, y, m_NearClip), cameraToWorld, clipToWorld, viewport, nearPoint))
    {
        // Parallel rays share the camera's forward direction, so only the origin varies with the
        // pixel.
        if (m_Orthographic)
        {
            const Vector3f backward = cameraToWorld.GetAxisZ();
            ray.origin = nearPoint;
            ray.direction = -backward / Magnitude(backward);
            return ray;
        }
        Vector3f farPoint;
        // The second point serves the direction alone; the added 1000 does not limit the ray's
        // length.
        if (CameraUnProject(Vector3f(x, y, m_NearClip + 1000.0f), cameraToWorld, clipToWorld, viewport,
                            farPoint))
        {
            ray.origin = nearPoint;
            ray.direction = Normalize(farPoint - nearPoint);
            return ray;
        }
    }
    // A degenerate camera still gives a usable ray.
    ray.origin = cameraToWorld.GetPosition();
    // This is the world's +z axis, not the camera's forward direction.
    ray.direction = Vector3f(0, 0, 1);
    return ray;
}

// Measures between the two bottom corners of the view at the far distance. An empty viewport turns
// both corners into the zero vector, giving width 0.
float Camera::GetFarPlaneWorldWidth()
{
    const Rectf r = GetScreenViewportRect(true);
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}
