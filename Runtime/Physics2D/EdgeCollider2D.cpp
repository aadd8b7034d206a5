/*
 * Turns a list of local points into a connected line of Box2D edge fixtures. Edits go through
 * SetPoints, which stores the list and asks for a rebuild. CreateShapes then maps the points into
 * the body's space, welds them and hands one shape per segment to CreateFixtures.
 */
#include "Runtime/Physics2D/EdgeCollider2D.h"

#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSerialize.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonPieces2D.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>

EdgeCollider2D::EdgeCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Points{Vector2f(-0.5f, 0), Vector2f(0.5f, 0)}
{
}

template <class TransferFunction> void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Points);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0)};
}

// Fits a horizontal line through the middle of the object's local bounds: centre (1, 2) with x
// extent 3 gives (-2, 2) to (4, 2). Bounds narrower than the weld distance fall back to the
// default unit line.
void EdgeCollider2D::SetupAsNewComponent()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GetGameObjectLocalBounds(GetGameObject(), bounds))
        return;
    const float e = bounds.m_Extent.x;
    if (e >= kEdgeWeld)
    {
        const Vector2f points[2] = {Vector2f(bounds.m_Center.x - e, bounds.m_Center.y),
                                    Vector2f(bounds.m_Center.x + e, bounds.m_Center.y)};
        SetPoints(points, 2);
    }
    else
        m_Points = {Vector2f(-0.5f, 0), Vector2f(0.5f, 0)};
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, size_t count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateCollider(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateShapes(Rigidbody2D* excluded)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || m_Points.size() < 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndRelativeMatrix(excluded, matrix);
    if (body == nullptr)
        return;
    std::vector<Vector2f> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& p : m_Points)
    {
        // The matrix is relative to the body found above, which may sit on another object, so
        // points are welded after the transform, at their final size.
        const Vector2f q = TransformShapePoint(matrix, p);
        // A point Box2D cannot hold leaves the line without fixtures.
        if (!IsFinite2D(q))
            return;
        WeldAppend(kept, q, kEdgeWeld);
    }
    if (kept.size() < 2)
        return;
    // Sized once, before any address is taken, because shapes holds pointers into this vector and
    // growing it would leave them dangling. Four kept points give three edges.
    std::vector<b2EdgeShape> edges(kept.size() - 1);
    std::vector<const b2Shape*> shapes;
    for (size_t i = 0; i + 1 < kept.size(); i++)
    {
        edges[i].SetTwoSided(b2Vec2(kept[i].x, kept[i].y), b2Vec2(kept[i + 1].x, kept[i + 1].y));
        edges[i].m_radius = GetPhysics2DTuning().polygonRadius;
        shapes.push_back(&edges[i]);
    }
    b2FixtureDef def;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    def.friction = 0.2f;
    CreateFixtures(def, body, &shapes);
}

VELMO_CLASS_PREREGISTRATION(EdgeCollider2D, EdgeCollider2D::PreRegister())
