/*
 * Builds a box as one Box2D polygon whose corners are already in the body's space. Size and centre
 * are not edited on a live shape: the setters clean the value, store it and call RecreateCollider.
 * CreateShapes then carries the four corners through the collider-to-body matrix, has them
 * checked, and hands the resulting polygon to CreateFixtures. It builds nothing for an inactive
 * object or without a body.
 */
#include "Runtime/Physics2D/BoxCollider2D.h"

#include "Runtime/Meshes/GameObjectBounds.h"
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

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Size(1, 1), m_Center(0, 0)
{
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Size);
    TRANSFER(m_Center);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1, 1);
    m_Center = Vector2f(0, 0);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The finite test must come first: std::max with a NaN as its first argument returns the NaN,
    // so the minimum below would not remove it.
    if (!IsFinite2D(m_Size))
        m_Size = Vector2f(1, 1);
    m_Size.x = std::max(m_Size.x, 0.0001f);
    m_Size.y = std::max(m_Size.y, 0.0001f);
    if (!IsFinite2D(m_Center))
        m_Center = Vector2f(0, 0);
}

void BoxCollider2D::SetupAsNewComponent()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObjectLocalBounds(GetGameObject(), bounds))
    {
        // Extents are half sizes and m_Size is a full size, hence the doubling: a half width of
        // 1.5 gives 3. Depth is ignored.
        m_Size = Vector2f(2 * bounds.m_Extent.x, 2 * bounds.m_Extent.y);
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    else
    {
        m_Size = Vector2f(1, 1);
        m_Center = Vector2f(0, 0);
    }
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size == m_Size)
        return;
    // The comparisons keep a NaN component out of the shape.
    m_Size = Vector2f(size.x >= 0.0001f ? size.x : 0.0001f, size.y >= 0.0001f ? size.y : 0.0001f);
    // Infinity passes the comparisons above, so it is caught here and resets both components. A
    // size of (NaN, 3) has already become (0.0001, 3) and stays.
    if (!IsFinite2D(m_Size))
        m_Size = Vector2f(1, 1);
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    // A non-finite centre is ignored and the old one kept, whereas a bad size is replaced.
    if (center == m_Center || !IsFinite2D(center))
        return;
    m_Center = center;
    RecreateCollider(true, nullptr);
}

void BoxCollider2D::CreateShapes(Rigidbody2D* excluded)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndRelativeMatrix(excluded, matrix);
    if (body == nullptr)
        return;
    const float w = m_Size.x * 0.5f;
    const float h = m_Size.y * 0.5f;
    // Counter-clockwise from the lower left in the collider's space. Size (2, 1) around (0.5, 0)
    // spans x from -0.5 to 1.5 and y from -0.5 to 0.5 before the matrix applies rotation and
    // scale.
    const Vector2f corners[4] = {
        TransformShapePoint(matrix, Vector2f(m_Center.x - w, m_Center.y - h)),
        TransformShapePoint(matrix, Vector2f(m_Center.x + w, m_Center.y - h)),
        TransformShapePoint(matrix, Vector2f(m_Center.x + w, m_Center.y + h)),
        TransformShapePoint(matrix, Vector2f(m_Center.x - w, m_Center.y + h)),
    };
    std::vector<Vector2f> hull;
    // The check fills hull with the points to use, so the code below goes by its size and not by
    // four. Refused corners give no fixture.
    if (!CheckPolygonPoints2D(corners, 4, hull))
        return;
    b2Vec2 points[kMaxPolygonPieceVertices];
    for (size_t i = 0; i < hull.size(); i++)
        points[i].Set(hull[i].x, hull[i].y);
    b2PolygonShape shape;
    shape.Set(points, (int32)hull.size());
    // Replaces the skin radius that Box2D's constructor gives a polygon.
    shape.m_radius = GetPhysics2DTuning().polygonRadius;
    b2FixtureDef def;
    def.shape = &shape;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    // Group 0 leaves the choice of collisions to the category and mask bits.
    def.filter.groupIndex = 0;
    def.friction = 0.2f;
    CreateFixtures(def, body, nullptr);
}

VELMO_CLASS_PREREGISTRATION(BoxCollider2D, BoxCollider2D::PreRegister())
