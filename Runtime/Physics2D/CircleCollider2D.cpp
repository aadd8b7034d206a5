/*
 * Builds a circle as one Box2D fixture, with radius and centre stored unscaled. The setters store
 * a checked value and rebuild the collider through RecreateCollider instead of changing the live
 * shape. CreateShapes moves the centre into the body's space by matrix and scales the radius
 * separately, because a circle cannot become an ellipse.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"

#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSerialize.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Radius(0.5f), m_Center(0, 0)
{
}

template <class TransferFunction> void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Center);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0, 0);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded values get the same limits as SetRadius, 0.0001 to 1000000, so both routes leave a
    // usable radius.
    m_Radius = ClampOrDefault(m_Radius, 0.0001f, 1000000.0f, 0.5f);
    if (!IsFinite2D(m_Center))
        m_Center = Vector2f(0, 0);
}

void CircleCollider2D::SetupAsNewComponent()
{
    AABB bounds;
    if (GetGameObjectPtr() != nullptr && GetGameObjectLocalBounds(GetGameObject(), bounds))
    {
        // The larger half extent makes the circle reach the longer side: a 1 by 3 rectangle gives
        // 1.5. The fields are set directly, without a rebuild.
        m_Radius = ClampOrDefault(std::max(bounds.m_Extent.x, bounds.m_Extent.y), 0.0001f, 1000000.0f, 0.5f);
        m_Center = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
    }
    else
    {
        m_Radius = 0.5f;
        m_Center = Vector2f(0, 0);
    }
}

// There is no test for an equal value, so each call rebuilds the collider, even with the radius it
// already has.
void CircleCollider2D::SetRadius(float radius)
{
    m_Radius = ClampOrDefault(radius, 0.0001f, 1000000.0f, 0.5f);
    RecreateCollider(true, nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    // Returning before the assignment keeps the last valid centre and avoids a needless rebuild.
    if (!IsFinite2D(center))
        return;
    m_Center = center;
    RecreateCollider(true, nullptr);
}

void CircleCollider2D::CreateShapes(Rigidbody2D* excluded)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndRelativeMatrix(excluded, matrix);
    if (body == nullptr)
        return;
    const Vector2f center = TransformShapePoint(matrix, m_Center);
    const Vector3f scale = go->GetTransform()->GetLossyScale();
    // The larger absolute X or Y scale wins and Z plays no part: 0.5 under (-2, 3, 9) gives 1.5.
    // The limits are applied again because scaling can push a valid stored radius past them; a
    // scale of 0 gives 0.0001.
    const float radius = ClampOrDefault(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), 0.0001f,
                                        1000000.0f, 0.0001f);
    // Box2D cannot place a shape at a non-finite point.
    if (!IsFinite2D(center))
        return;
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    shape.m_radius = radius;
    b2FixtureDef def;
    // Box2D clones the shape when it makes a fixture, so a local one is enough.
    def.shape = &shape;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    def.friction = 0.2f;
    CreateFixtures(def, body, nullptr);
}

VELMO_CLASS_PREREGISTRATION(CircleCollider2D, CircleCollider2D::PreRegister())
