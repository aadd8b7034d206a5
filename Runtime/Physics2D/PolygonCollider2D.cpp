/*
 * Turns a collider's closed paths into Box2D polygon fixtures, and fills in those paths for new,
 * reset or scripted components. CreateShapes sends the points through one pipeline: transformed by
 * the matrix found with the body, welded, split into convex pieces, checked, then handed to
 * CreateFixtures as one list of shapes. The concrete collider supplies the polygon. SetPoints and
 * SetPaths ask for a rebuild once the polygon is complete, while Reset and SetupAsNewComponent
 * change only the polygon here.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSerialize.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonPieces2D.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

// Sine drives x and cosine y, which puts the first point at the top: n = 4 with unit radii around
// the origin gives about (0, 1), (1, 0), (0, -1), (-1, 0). An n of zero or less gives an empty
// list.
std::vector<Vector2f> MakeRegularPolygon2D(int n, float rx, float ry, float cx, float cy)
{
    std::vector<Vector2f> points;
    float t = 0;
    const float step = 6.2831855f / (float)n;
    for (int i = 0; i < n; i++)
    {
        points.push_back(Vector2f(std::sin(t) * rx + cx, std::cos(t) * ry + cy));
        t += step;
    }
    return points;
}

void PolygonColliderBase2D::CreateShapes(Rigidbody2D* excluded)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    const Polygon2D& polygon = GetPolygon();
    // Path 0 decides for the whole collider: with fewer than three points in it nothing is built,
    // whatever the later paths hold.
    if (go == nullptr || !go->IsActiveInHierarchy() || polygon.GetPathCount() == 0 ||
        polygon.GetPath(0).size() < 3)
        return;
    const size_t total = polygon.GetTotalPointCount();
    // The count covers all paths together and the limit itself still passes: 16,384 points build,
    // 16,385 do not.
    if (total > kMaxPolygonColliderPoints)
    {
        ErrorStringObject(FormatString("The polygon collider on '%s' has %zu points, more than the %zu a 2D "
                                       "polygon collider may have: it is refused.",
                                       go->GetName(), total, kMaxPolygonColliderPoints)
                              .c_str(),
                          GetInstanceID());
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndRelativeMatrix(excluded, matrix);
    if (body == nullptr)
        return;
    std::vector<std::vector<Vector2f>> paths;
    for (const Polygon2D::Path& path : polygon.GetPaths())
    {
        if (path.size() < 3)
            continue;
        std::vector<Vector2f> kept;
        bool usable = true;
        for (const Vector2f& p : path)
        {
            const Vector3f q = matrix.MultiplyPoint3(Vector3f(p.x, p.y, 0));
            // One bad point drops its whole path, as leaving out just the point would change the
            // outline. The bound is a distance of 1e6 from the origin, and z counts towards it
            // although only x and y are kept.
            if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
                q.x * q.x + q.y * q.y + q.z * q.z > 1e12f)
            {
                usable = false;
                break;
            }
            WeldAppend(kept, Vector2f(q.x, q.y), kPolygonPathWeld);
        }
        // Welding may have left fewer than three points; DecomposePolygonPaths2D skips such a
        // path.
        if (usable)
            paths.push_back(std::move(kept));
    }
    if (paths.empty())
        return;
    std::vector<std::vector<Vector2f>> pieces;
    DecomposePolygonPaths2D(paths, pieces);
    std::vector<b2PolygonShape> shapes;
    shapes.reserve(pieces.size());
    std::vector<Vector2f> hull;
    for (const std::vector<Vector2f>& piece : pieces)
    {
        std::vector<Vector2f> welded;
        for (const Vector2f& p : piece)
            WeldAppend(welded, p, kPolygonPathWeld);
        // A piece that fails is skipped alone and the others still become shapes. Success also
        // means hull has at most kMaxPolygonPieceVertices points, which is what lets the array
        // below hold them.
        if (welded.size() < 3 || welded.size() > (size_t)kMaxPolygonPieceVertices ||
            !CheckPolygonPoints2D(welded.data(), (int)welded.size(), hull))
            continue;
        b2Vec2 points[kMaxPolygonPieceVertices];
        for (size_t i = 0; i < hull.size(); i++)
            points[i].Set(hull[i].x, hull[i].y);
        shapes.emplace_back();
        shapes.back().Set(points, (int32)hull.size());
        shapes.back().m_radius = GetPhysics2DTuning().polygonRadius;
    }
    if (shapes.empty())
        return;
    // Pointers are taken only after shapes has stopped growing, since a reallocation would leave
    // them dangling. They are good until this method returns.
    std::vector<const b2Shape*> list;
    for (const b2PolygonShape& shape : shapes)
        list.push_back(&shape);
    b2FixtureDef def;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    def.friction = 0.2f;
    CreateFixtures(def, body, &list);
}

namespace
{
// A collider's default shape: a pentagon of the given radius around a centre.
void SetPentagon(Polygon2D& polygon, float radius, float cx, float cy)
{
    const std::vector<Vector2f> points = MakeRegularPolygon2D(5, radius, radius, cx, cy);
    polygon.SetPoints(points.data(), points.size());
}
} // namespace

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    SetPentagon(m_Poly, 1, 0, 0);
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Poly);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::Reset()
{
    Super::Reset();
    SetPentagon(m_Poly, 1, 0, 0);
}

void PolygonCollider2D::SetupAsNewComponent()
{
    // On a sprite, the collider takes the outline of the sprite's opaque
    // pixels; otherwise a pentagon around the visible bounds.
    SpriteRenderer* renderer =
        GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<SpriteRenderer>() : nullptr;
    if (Sprite* sprite = renderer != nullptr ? (Sprite*)renderer->GetSprite() : nullptr)
    {
        m_Poly.GenerateFromSprite(*sprite, Vector2f(0, 0), 200, 1, 0.25f);
        // A sprite that yields no path falls through to the bounds.
        if (m_Poly.GetPathCount() > 0)
            return;
    }
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObjectLocalBounds(GetGameObject(), bounds))
    {
        float r = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // The negated test also catches a NaN radius, not just zero or less. Extents of (2, 0.5)
        // give a pentagon of radius 2.
        if (!(r > 0))
            r = 1;
        SetPentagon(m_Poly, r, bounds.m_Center.x, bounds.m_Center.y);
    }
    else
        SetPentagon(m_Poly, 1, 0, 0);
}

void PolygonCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    // A null pointer counts as no points, whatever count says.
    m_Poly.SetPoints(points, points != nullptr ? count : 0);
    RecreateCollider(true, nullptr);
}

void PolygonCollider2D::SetPaths(const std::vector<std::vector<Vector2f>>& paths)
{
    // The path count is set first so that each index written below exists. An empty list leaves no
    // paths, and CreateShapes then builds nothing.
    m_Poly.SetPathCount(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        m_Poly.SetPath(int(i), paths[i]);
    RecreateCollider(true, nullptr);
}

VELMO_CLASS_PREREGISTRATION(PolygonColliderBase2D, PolygonColliderBase2D::PreRegister())
VELMO_CLASS_PREREGISTRATION(PolygonCollider2D, PolygonCollider2D::PreRegister())
