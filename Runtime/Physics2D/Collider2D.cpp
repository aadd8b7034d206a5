/*
 * Turns a collider's shape into Box2D fixtures and keeps them in step with its transform, trigger
 * flag and layer. Most changes go through RecreateCollider, which destroys the old fixtures and
 * asks CreateShapes for new ones; FindBodyAndRelativeMatrix picks the body and the matrix for
 * them, and CreateFixtures puts them on it. The shared state is m_Fixtures, where empty means that
 * nothing is on a body. Fixtures are made and destroyed only while the world is unlocked. Contact
 * records are marked before fixtures go, and the body's mass is worked out again after either
 * change.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <set>

namespace
{
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(data.GetData<int>());
}

void HandleLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayersChanged();
}

// Box2D does not allow fixtures to be created or destroyed while a step runs. A missing world
// counts as locked, so callers need one test for both cases.
bool WorldUnlocked()
{
    b2World* world = GetPhysics2DWorld();
    return world != nullptr && !world->IsLocked();
}

// How far from its body a shape may reach. Box2D's distance and
// time-of-impact queries square the spans between a shape's points, which
// overflow (and then abort the player on their own checks) long before a
// float runs out; a million units is far beyond any level.
constexpr float kMaxShapeReach = 1000000.0f;

bool Within(const b2Vec2& p)
{
    // A NaN coordinate fails too, because comparing it gives false.
    return std::fabs(p.x) <= kMaxShapeReach && std::fabs(p.y) <= kMaxShapeReach;
}

bool ShapeWithinReach(const b2Shape& shape)
{
    switch (shape.GetType())
    {
    case b2Shape::e_circle:
        return Within(static_cast<const b2CircleShape&>(shape).m_p);
    case b2Shape::e_edge:
    {
        const auto& edge = static_cast<const b2EdgeShape&>(shape);
        return Within(edge.m_vertex1) && Within(edge.m_vertex2);
    }
    case b2Shape::e_polygon:
    {
        const auto& polygon = static_cast<const b2PolygonShape&>(shape);
        for (int32 i = 0; i < polygon.m_count; i++)
            if (!Within(polygon.m_vertices[i]))
                return false;
        return Within(polygon.m_centroid);
    }
    // Shape types not handled above are refused, and CreateFixtures then leaves them out.
    default:
        return false;
    }
}

// Rotation about z by -angle, then the given translation.
Matrix4x4f InverseZPose(const Vector3f& position, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = c;
    m.Get(0, 1) = s;
    m.Get(1, 0) = -s;
    m.Get(1, 1) = c;
    // The translation is the negated position after rotation, so the pose's own origin maps to
    // zero. With position (2, 3) and a quarter turn, c = 0 and s = 1 give (-3, 2); the point (2,
    // 3) rotates to (3, -2), and the sum is (0, 0).
    m.Get(0, 3) = -(c * position.x + s * position.y);
    m.Get(1, 3) = -(-s * position.x + c * position.y);
    m.Get(2, 3) = -position.z;
    return m;
}
} // namespace

Collider2D* ColliderOfFixture(const b2Fixture* fixture)
{
    // The pointer is the one CreateFixtures stored in the user data. The const_cast is there to
    // call GetUserData; nothing is written through it.
    return fixture != nullptr
               ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
               : nullptr;
}

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_IsTrigger(false) {}

Collider2D::~Collider2D()
{
    if (!m_Fixtures.empty() && WorldUnlocked())
        DestroyFixtures(false);
}

void Collider2D::InitializeClass()
{
    // The parameter type given here must match what the handler reads: HandleTransformChanged
    // takes an int from the message, while the layer handler reads no data.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnLayersChanged, &HandleLayersChanged, 0);
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The same function serves reading and writing, so the order of these lines is the layout of
    // the stored data.
    TRANSFER(m_Material);
    TRANSFER(m_IsTrigger);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Collider2D)
template void Collider2D::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void Collider2D::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void Collider2D::Transfer<TypeTreeBuilder>(TypeTreeBuilder&);
template void Collider2D::Transfer<PointerRemapTransfer>(PointerRemapTransfer&);

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

void Collider2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Velmo::GameObject* go = GetGameObjectPtr();
    // Mode 16 alone keeps the contacts: their records wait as rebuilding, so a pair that touches
    // again goes on as staying. In modes 0 and 4 the old records are dropped without an exit
    // message.
    if (go != nullptr && go->IsActiveInHierarchy() && (awakeMode == 0 || awakeMode == 4 || awakeMode == 16))
        RecreateCollider(awakeMode == 16, nullptr);
}

void Collider2D::Deactivate(int operation)
{
    Super::Deactivate(operation);
    // Destroying fixtures makes Box2D end their contacts, which looks up the records, so the
    // records are removed afterwards. The removal also runs when a locked world made
    // DestroyFixtures return early.
    DestroyFixtures(false);
    GetCollisionListener2D().RemoveColliderContacts(this);
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveIgnoredPairs(this);
}

void Collider2D::AddToManager()
{
    // Fixtures that are already there are kept; building again would append a second set to
    // m_Fixtures.
    if (m_Fixtures.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

void Collider2D::RecreateCollider(bool keepContacts, Rigidbody2D* excluded)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
    {
        DestroyFixtures(false);
        return;
    }
    // A disabled collider gets no new fixtures, so its records could not be picked up again and
    // would be reported as exits. They are marked dead instead, which ends them silently.
    DestroyFixtures(keepContacts && GetEnabled());
    if (GetEnabled())
        CreateShapes(excluded);
}

void Collider2D::DestroyFixtures(bool keepContacts)
{
    if (m_Fixtures.empty() || !WorldUnlocked())
        return;
    // This must come before the loop. DestroyFixture makes Box2D call EndContact for touching
    // pairs, and End leaves dead and rebuilding records alone; unmarked, a reported pair would
    // turn into an exit.
    GetCollisionListener2D().SetColliderContactsState(this, keepContacts ? kContactRebuilding : kContactDead);
    Physics2DManager* manager = GetPhysics2DManager();
    std::set<b2Body*> bodies;
    for (b2Fixture* fixture : m_Fixtures)
    {
        // The manager has to drop the fixture while the pointer is still valid.
        if (manager != nullptr)
            manager->ForgetTriggerFixture(fixture);
        // The body is read before the fixture is destroyed. Collecting bodies in a set lets the
        // mass be worked out once per body after the loop, when the removed shapes no longer
        // count.
        b2Body* body = fixture->GetBody();
        bodies.insert(body);
        if (manager != nullptr && body->GetType() == b2_staticBody)
            manager->MarkStaticFixturesChanged();
        body->DestroyFixture(fixture);
    }
    m_Fixtures.clear();
    m_Fixtures.shrink_to_fit();
    for (b2Body* body : bodies)
        if (Rigidbody2D* rigidbody = RigidbodyOfBody(body))
            rigidbody->ApplyMassData();
}

// Fills in all of def but the shape, so the caller's filter, friction and similar settings are
// overwritten. New fixtures are appended to m_Fixtures, so the old ones must be gone first.
// Nothing is built for an inactive or disabled collider, a null body or a locked world.
void Collider2D::CreateFixtures(b2FixtureDef& def, b2Body* body, const std::vector<const b2Shape*>* shapes)
{
    // The body may be another one, whose game object hears otherwise.
    m_HearingStamp = 0;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy() || !GetEnabled() || body == nullptr || !WorldUnlocked())
        return;
    // The world's contact filter stands in for Box2D's own filtering, so the
    // group index is free to carry the game object's layer: the trigger
    // pass sifts by it without reaching the game object.
    def.filter.groupIndex = (int16_t)(go->GetLayer() & 31);
    // The mask bits keep whether the fixture hears trigger messages
    // (Physics2DManager::HearsTriggers); 0: not asked yet.
    def.filter.maskBits = 0;
    // These values hold when neither the collider's own material nor the default one from the
    // settings can be resolved.
    float friction = 0.4f;
    float restitution = 0.0f;
    PhysicsMaterial2D* material = m_Material.Dereference();
    if (material == nullptr)
        if (Physics2DSettings* settings = GetPhysics2DSettings())
            material = settings->GetDefaultMaterial().Dereference();
    if (material != nullptr)
    {
        friction = material->GetFriction();
        restitution = material->GetBounciness();
    }
    def.friction = friction;
    def.restitution = restitution;
    def.restitutionThreshold = GetPhysics2DTuning().velocityThreshold;
    // Fixtures carry no density: Box2D then never works out a body's mass
    // itself (its own sum asserts when a shape far from the body's origin
    // leaves no inertia about the centre); Rigidbody2D::ApplyMassData sets
    // mass, centre and inertia from the shapes instead.
    def.density = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    def.isSensor = m_IsTrigger;
    // A shape out of reach is left out, with an error naming the object.
    bool refused = false;
    // Remembers a refusal across the whole call, so several bad shapes give one error. A null
    // shape counts as refused.
    auto reachable = [&refused](const b2Shape* shape)
    {
        const bool ok = shape != nullptr && ShapeWithinReach(*shape);
        refused = refused || !ok;
        return ok;
    };
    if (body->GetType() == b2_staticBody)
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->MarkStaticFixturesChanged();
    if (shapes == nullptr)
    {
        if (reachable(def.shape))
            m_Fixtures.push_back(body->CreateFixture(&def));
    }
    else
    {
        m_Fixtures.reserve(shapes->size());
        for (const b2Shape* shape : *shapes)
        {
            if (!reachable(shape))
                continue;
            // Box2D clones the shape when it creates the fixture, so the caller's shapes may be
            // temporaries.
            b2FixtureDef copy = def;
            copy.shape = shape;
            m_Fixtures.push_back(body->CreateFixture(&copy));
        }
    }

    if (refused)
        ErrorStringObject(
            FormatString("The 2D collider on '%s' has a shape reaching more than %.0f units from "
                         "its body: that shape collides with nothing.",
                         go->GetName(), (double)kMaxShapeReach)
                .c_str(),
            GetInstanceID());
    // Runs after the last fixture so that the mass covers the complete set of shapes.
    if (Rigidbody2D* rigidbody = RigidbodyOfBody(body))
        rigidbody->ApplyMassData();
}

// Looks on the collider's own game object, then up through its ancestors, then falls back to the
// ground body. An excluded, inactive or bodiless rigidbody does not stop the search. Returns null
// without setting the matrix when there is no transform.
b2Body* Collider2D::FindBodyAndRelativeMatrix(Rigidbody2D* excluded, Matrix4x4f& matrix)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return nullptr;
    const Matrix4x4f localToWorld = transform->GetCachedLocalToWorldMatrix();
    auto qualifies = [excluded](Velmo::GameObject* g) -> Rigidbody2D*
    {
        auto* rb = static_cast<Rigidbody2D*>(g->QueryComponentByExactClassID(Rigidbody2D::kClassID));
        if (rb == nullptr || rb == excluded || !g->IsActiveInHierarchy() || rb->GetBody() == nullptr)
            return nullptr;
        return rb;
    };
    if (Rigidbody2D* own = qualifies(go))
    {
        // The body shares this transform's position and angle, so both are taken out and the scale
        // remains. With a quarter turn and scale 2, the rows (0, -2) and (2, 0) become (2, 0) and
        // (0, 2).
        const float a = ZAngleOf(transform->GetRotation());
        Matrix4x4f withoutTranslation = localToWorld;
        withoutTranslation.Get(0, 3) = 0;
        withoutTranslation.Get(1, 3) = 0;
        withoutTranslation.Get(2, 3) = 0;
        matrix = InverseZPose(Vector3f(0, 0, 0), a) * withoutTranslation;
        return own->GetBody();
    }
    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Velmo::GameObject* pgo = parent->GetGameObjectPtr();
        if (pgo == nullptr)
            continue;
        if (Rigidbody2D* rb = qualifies(pgo))
        {
            // Only the ancestor's position and angle are undone, so its scale stays baked into the
            // points. With an unrotated ancestor at (10, 0) and the collider at (13, 1), the shape
            // is offset by (3, 1).
            const float a = ZAngleOf(parent->GetRotation());
            matrix = InverseZPose(parent->GetPosition(), a) * localToWorld;
            return rb->GetBody();
        }
    }
    // On the ground body the points are given in world coordinates.
    matrix = localToWorld;
    return GetPhysics2DGroundBody();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    // The first fixture stands for all of them. A static body gives null even if a rigidbody owns
    // it.
    b2Body* body = m_Fixtures[0]->GetBody();
    if (body->GetType() == b2_staticBody)
        return nullptr;
    return RigidbodyOfBody(body);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return false;
    // The point is in world space, as TestPoint applies the body's transform itself. Edge shapes
    // have no inside, so they never contain a point.
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    if (material != m_Material)
        m_Material = material;
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // Contacts are not kept, because a pair changes between collision and trigger messages here. A
    // touch found after the rebuild starts as a new enter.
    RecreateCollider(false, nullptr);
}

void Collider2D::TransformChanged(int mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || manager == nullptr || !manager->GetTransformMessagesEnabled())
        return;
    if (mask & kParentChanged)
    {
        // A new parent matters by itself only if it leads to another rigidbody. Otherwise the
        // position, rotation and scale bits below decide, and the return avoids rebuilding twice.
        if (GetAttachedRigidbody() != Rigidbody2D::FindAttachedRigidbody(GetGameObjectPtr(), nullptr))
        {
            RecreateCollider(true, nullptr);
            return;
        }
    }
    // The transform is baked into the shape's points, so existing fixtures cannot simply be moved.
    if (mask & (kPositionChanged | kRotationChanged | kScaleChanged))
        RecreateCollider(true, nullptr);
}

void Collider2D::LayersChanged()
{
    // Every piece of a multi-piece collider carries the layer: refilter all.
    // Inside the world's step the fixtures cannot be refiltered; the next
    // trigger pass brings their layers up to date.
    if (!WorldUnlocked())
    {
        if (!m_Fixtures.empty())
            NoteLayerChangedInStep2D();
        return;
    }
    Velmo::GameObject* go = GetGameObjectPtr();
    for (b2Fixture* fixture : m_Fixtures)
    {
        // Starting from the current filter keeps the mask bits, which hold the trigger-hearing
        // note. SetFilterData then makes Box2D filter the fixture's existing contacts again.
        b2Filter filter = fixture->GetFilterData();
        filter.groupIndex = go != nullptr ? (int16_t)(go->GetLayer() & 31) : 0;
        fixture->SetFilterData(filter);
    }
}

VELMO_CLASS_PREREGISTRATION(Collider2D, Collider2D::PreRegister(&Collider2D::InitializeClass))
