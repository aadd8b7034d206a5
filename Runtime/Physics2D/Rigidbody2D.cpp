/*
 * Keeps one Box2D body in step with a GameObject: the body is made when the object awakes active,
 * takes the serialized fields, and is torn down after its colliders and joints have been let go.
 * The setters store their field first and touch the body only if it exists and the world is
 * unlocked, so a value set earlier reaches the body through CreateBody. Transform changes arrive
 * in TransformChanged and animator motion in AnimatorMove, whose temporary spin stays pending
 * until FinishAngularDrive restores the saved one.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <vector>

namespace
{
constexpr float kHuge = 1000000.0f;

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(data.GetData<int>());
}

void HandleAnimatorMove(Object* receiver, int, MessageData& data)
{
    if (auto* record = data.GetData<OnAnimatorMoveData*>())
        static_cast<Rigidbody2D*>(receiver)->AnimatorMove(*record);
}

// Holds for unit quaternions only; another length would distort the vector as well as turn it.
Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w (u x v) + 2 u x (u x v), u the vector part.
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

bool Finite3(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The turn about z of a rotation: where it takes the x axis.
float AngleAboutZ(const Quaternionf& q)
{
    // A quarter turn about z takes the x axis to (0, 1, 0), and atan2(1, 0) gives pi / 2. The
    // result is in radians.
    const Vector3f x = Rotate(q, Vector3f(1, 0, 0));
    return std::atan2(x.y, x.x);
}

// Box2D locks its world while it steps, and bodies must not be created, destroyed or moved from
// its callbacks. Having no world counts as not unlocked.
bool WorldUnlocked()
{
    b2World* world = GetPhysics2DWorld();
    return world != nullptr && !world->IsLocked();
}

// Collects the enabled colliders of go and its active descendants.
void CollectColliders(Velmo::GameObject* go, std::vector<Collider2D*>& out)
{
    std::vector<Transform*> stack;
    if (Transform* t = go->GetTransform())
        stack.push_back(t);
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        Velmo::GameObject* g = t->GetGameObjectPtr();
        // An inactive object ends the walk for its whole subtree, since its children are not
        // pushed.
        if (g == nullptr || !g->IsActiveInHierarchy())
            continue;
        for (int i = 0; i < g->GetComponentCount(); i++)
        {
            Velmo::Component* c = g->GetComponentAtIndex(i);
            if (c != nullptr && c->IsDerivedFrom(Collider2D::kClassID) &&
                static_cast<Collider2D*>(c)->GetEnabled())
                out.push_back(static_cast<Collider2D*>(c));
        }
        // Pushed last to first, so that the stack hands the children back in sibling order.
        for (int i = t->GetChildrenCount() - 1; i >= 0; i--)
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
}
} // namespace

Rigidbody2D* RigidbodyOfBody(const b2Body* body)
{
    return body != nullptr ? reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer)
                           : nullptr;
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Mass(1), m_LinearDrag(0), m_AngularDrag(0.05f), m_GravityScale(1),
      m_FixedAngle(false), m_IsKinematic(false), m_Interpolate(0), m_SleepingMode(1), m_CollisionDetection(0)
{
    m_DepthLink.owner = this;
    m_InterpolationLink.owner = this;
}

Rigidbody2D::~Rigidbody2D()
{
    // The body's user data points at this object, so a body still present has to go with it.
    if (m_Body != nullptr && WorldUnlocked())
        DestroyBody(kWillDestroySingleComponentDeactivate);
}

void Rigidbody2D::InitializeClass()
{
    // The parameter kinds match what the handlers read: an int change mask for the first, a record
    // pointer that may be null for the second.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnAnimatorMoveBuiltin, &HandleAnimatorMove,
                                              kMessageParameterAnimatorMove);
}

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Mass);
    TRANSFER(m_LinearDrag);
    TRANSFER(m_AngularDrag);
    TRANSFER(m_GravityScale);
    TRANSFER(m_FixedAngle);
    TRANSFER(m_IsKinematic);
    TRANSFER(m_Interpolate);
    TRANSFER(m_SleepingMode);
    TRANSFER(m_CollisionDetection);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1;
    m_LinearDrag = 0;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // The lower bound keeps the mass above zero, because Box2D replaces a mass of zero or less
    // with 1.
    m_Mass = ClampOrDefault(m_Mass, 0.0001f, kHuge, 1.0f);
    m_LinearDrag = ClampOrDefault(m_LinearDrag, 0.0f, kHuge, 0.0f);
    m_AngularDrag = ClampOrDefault(m_AngularDrag, 0.0f, kHuge, 0.05f);
    m_GravityScale = ClampOrDefault(m_GravityScale, -kHuge, kHuge, 1.0f);
    // A mode out of range falls back to the constructor's value and is not clamped to the nearest:
    // a sleeping mode of 7 becomes 1, not 2.
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

// An active object without a body gets one here. An existing body has its fields applied again,
// but only when bits 1 and 4 of awakeMode are both clear. With bit 4 set, an active object has all
// its colliders rebuilt instead of just the misplaced ones.
void Rigidbody2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Velmo::GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActiveInHierarchy();
    bool created = false;
    if (active && m_Body == nullptr)
    {
        CreateBody();
        created = true;
        // Colliders awakened before this body hang on the ground or on a
        // parent's body: move the ones that belong here.
        if ((awakeMode & 4) == 0)
            RehomeColliders(false);
    }
    // A body made just now already has the fields; applying them again
    // would wake a body meant to start asleep.
    if ((awakeMode & 1) == 0 && (awakeMode & 4) == 0 && !created && m_Body != nullptr && WorldUnlocked())
    {
        // Must come first, as the mass and damping calls below read the fields as they stand.
        CheckConsistency();
        ApplyMassData();
        m_Body->SetLinearDamping(m_LinearDrag);
        // AnimatorMove holds the damping at 0 while its turn is pending; FinishAngularDrive
        // applies m_AngularDrag afterwards.
        if (!m_AngularDrivePending)
            m_Body->SetAngularDamping(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        if (m_Body->IsFixedRotation() != m_FixedAngle)
        {
            // Box2D recomputes the mass from the fixtures when this flag changes, so m_Mass has to
            // be put back after it.
            m_Body->SetFixedRotation(m_FixedAngle);
            ApplyMassData();
        }
        m_HasPreviousPose = false;
        m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepMode(m_SleepingMode);
    }
    if ((awakeMode & 4) != 0 && active)
        RehomeColliders(true);
}

// Without all, a collider is rebuilt only if the rigidbody it hangs on differs from the one a
// search from its object finds now. A child with a nearer rigidbody of its own is therefore left
// alone.
void Rigidbody2D::RehomeColliders(bool all)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    CollectColliders(go, colliders);
    for (Collider2D* collider : colliders)
        if (all ||
            collider->GetAttachedRigidbody() != FindAttachedRigidbody(collider->GetGameObjectPtr(), nullptr))
            collider->RecreateCollider(false, nullptr);
}

void Rigidbody2D::Deactivate(int operation)
{
    DestroyBody(operation);
}

void Rigidbody2D::CreateBody()
{
    b2World* world = GetPhysics2DWorld();
    // With no world or a locked one this returns quietly and m_Body stays null, which is why the
    // other methods test it.
    if (m_Body != nullptr || world == nullptr || world->IsLocked())
        return;
    CheckConsistency();
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    // Sleeping mode 0 forbids sleep, 1 allows it but starts awake, and 2 starts asleep.
    def.allowSleep = m_SleepingMode != 0;
    def.awake = m_SleepingMode != 2;
    def.enabled = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
    {
        Transform* transform = go->GetTransform();
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        // Recorded even if the pose turns out not to be finite; TransformChanged later measures
        // moves against it.
        m_LastWrittenPose.position = p;
        m_LastWrittenPose.rotation = q;
        const float angle = ZAngleOf(q);
        // Box2D refuses non-finite poses: such a transform starts the body at
        // the origin.
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle))
        {
            def.position.Set(p.x, p.y);
            def.angle = angle;
        }
    }
    m_Body = world->CreateBody(&def);
    // There are no fixtures yet, so a dynamic body starts with m_Mass centred on its origin and an
    // inertia of 1.
    ApplyMassData();
    m_HasPreviousPose = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->UpdateRigidbodyDepth(*this);
}

// The order matters: colliders leave while the body still exists, then contacts and joints are
// released, and the body goes last. If the world is locked nothing happens and m_Body stays set.
void Rigidbody2D::DestroyBody(int operation)
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body == nullptr || world == nullptr || world->IsLocked())
        return;
    // The colliders are listed before one is touched, since rebuilding changes the fixture list
    // being walked. Comparing with the last entry skips the repeats of a collider with several
    // fixtures in a row.
    std::vector<Collider2D*> colliders;
    for (b2Fixture* f = m_Body->GetFixtureList(); f != nullptr; f = f->GetNext())
        if (Collider2D* c = ColliderOfFixture(f))
            if (colliders.empty() || colliders.back() != c)
                colliders.push_back(c);
    Velmo::GameObject* go = GetGameObjectPtr();
    const bool stillActive = go != nullptr && go->IsActiveInHierarchy();
    for (Collider2D* collider : colliders)
    {
        // Passing this excludes the dying body, so the rebuilt colliders go to a parent's body or
        // the ground. On an inactive object the fixtures are simply removed.
        if (stillActive)
            collider->RecreateCollider(false, this);
        else
            collider->DestroyFixtures(false);
    }
    GetCollisionListener2D().RemoveRigidbodyContacts(this);
    // True for operations 2 and 3 only.
    const bool forget = (operation >> 1) == 1;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr;)
    {
        b2Joint* joint = edge->joint;
        // Stepping on comes first, because the edge is part of the joint and is freed with it.
        edge = edge->next;
        if (Joint2D* component = JointOfBox2DJoint(joint))
            component->ReleaseJoint(forget);
        else
            world->DestroyJoint(joint);
    }
    // Fixtures still on the body (colliders that could not be rebuilt) go
    // with it; forget their trigger pairs first.
    if (Physics2DManager* manager = GetPhysics2DManager())
        for (b2Fixture* f = m_Body->GetFixtureList(); f != nullptr; f = f->GetNext())
            manager->ForgetTriggerFixture(f);
    world->DestroyBody(m_Body);
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

// Spreads m_Mass over the solid shapes in proportion to their area. Two 1 x 1 boxes at (0, 0) and
// (2, 0) weigh 2 at unit density, with their centre at (1, 0). Their inertia is 4.33 about the
// origin and 2.33 about the centre, so an m_Mass of 4 scales it to 4.67.
void Rigidbody2D::ApplyMassData()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !WorldUnlocked())
        return;
    float shapeMass = 0;
    b2Vec2 weightedCenter(0, 0);
    float inertiaAtOrigin = 0;
    for (b2Fixture* f = m_Body->GetFixtureList(); f != nullptr; f = f->GetNext())
    {
        if (f->IsSensor())
            continue;
        // Every shape at unit density: the body's mass is m_Mass whatever
        // their areas, and they only share it out.
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        shapeMass += md.mass;
        weightedCenter += md.mass * md.center;
        inertiaAtOrigin += md.I;
    }
    b2MassData data;
    data.mass = m_Mass;
    data.center.SetZero();
    // Kept when there is no solid shape with an area, so that such a body can still turn.
    float inertia = 1.0f;
    if (shapeMass > 0)
    {
        data.center = (1.0f / shapeMass) * weightedCenter;
        const float centerInertia = inertiaAtOrigin - shapeMass * b2Dot(data.center, data.center);
        if (centerInertia > 0)
            inertia = centerInertia * m_Mass / shapeMass;
    }
    if (!data.center.IsValid())
        data.center.SetZero();
    // Box2D takes the inertia about the body origin and asserts that what
    // is left about the centre is positive: when rounding would leave
    // nothing (a centre far from the origin), the body does not rotate.
    data.I = inertia + m_Mass * b2Dot(data.center, data.center);
    if (!(data.I - m_Mass * b2Dot(data.center, data.center) > 0) || !std::isfinite(data.I))
        data.I = 0;
    m_Body->SetMassData(&data);
}

// An impulse changes the velocity at once, so 6 on a mass of 2 adds 3, while a force acts over the
// next step. A mode other than kForceMode2DImpulse counts as a force.
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !IsFinite2D(force) || !WorldUnlocked())
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DImpulse)
        m_Body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody || !std::isfinite(torque) ||
        !WorldUnlocked())
        return;
    m_Body->SetAwake(true);
    if (mode == kForceMode2DImpulse)
        m_Body->ApplyAngularImpulse(torque, true);
    else
        m_Body->ApplyTorque(torque, true);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0;
    // While an animator turn is pending the body's spin is only that turn, so the saved one is
    // reported. The result is in degrees per second.
    return (m_AngularDrivePending ? m_SavedAngularVelocity : m_Body->GetAngularVelocity()) * kRad2Deg2D;
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampOrDefault(scale, -kHuge, kHuge, 1.0f);
    if (m_Body == nullptr || !WorldUnlocked())
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // At a scale of 0 gravity cannot move the body, so it may sleep on.
    if (m_GravityScale != 0)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr || !WorldUnlocked())
        return;
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (m_Body->GetType() != type)
    {
        m_Body->SetType(type);
        // Changing the type makes Box2D recompute the mass from the fixtures. This restores m_Mass
        // on a dynamic body and returns at once for a kinematic one.
        ApplyMassData();
    }
    m_Body->SetAwake(true);
    if (kinematic)
    {
        // During an animator turn only the saved spin is cleared: the turn runs on, and
        // FinishAngularDrive then leaves the body without rotation.
        if (m_AngularDrivePending)
            m_SavedAngularVelocity = 0;
        else
        {
            m_Body->SetLinearVelocity(b2Vec2(0, 0));
            m_Body->SetAngularVelocity(0);
        }
    }
}

void Rigidbody2D::SetSleepMode(uint8_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr || !WorldUnlocked())
        return;
    // Modes 1 and 2 act alike on an existing body: both permit sleep, and neither sends it to
    // sleep.
    if (mode != 0)
        m_Body->SetSleepingAllowed(true);
    else
    {
        m_Body->SetSleepingAllowed(false);
        m_Body->SetAwake(true);
    }
}

// Marks the record as handled only after using it, so a second receiver skips it, while a refused
// record stays open.
void Rigidbody2D::AnimatorMove(OnAnimatorMoveData& record)
{
    if (m_Body == nullptr || record.handled || !WorldUnlocked())
        return;
    const Vector3f delta = record.deltaPosition;
    const float angle = AngleAboutZ(record.rotation);
    if (!Finite3(delta) || !std::isfinite(angle))
        return;
    if (m_Body->GetType() != b2_dynamicBody)
    {
        const b2Vec2 p = m_Body->GetPosition();
        // The position moves by the delta, but the angle is absolute: the record's rotation
        // replaces the body's own.
        m_Body->SetTransform(b2Vec2(p.x + delta.x, p.y + delta.y), angle);
    }
    else
    {
        const float weight = record.gravityWeight;
        Physics2DSettings* settings = GetPhysics2DSettings();
        // Cancels the share of gravity the animation takes over. With weight 0.25, mass 2 and
        // scale 1 the force is -1.5 times gravity against a pull of 2, which leaves a quarter.
        if (m_GravityScale > 0 && settings != nullptr)
            AddForce(settings->GetGravity() * (-(1.0f - weight) * m_GravityScale * m_Mass),
                     kForceMode2DForce);
        // The vertical part (in the transform's frame) is the body's own fall
        // as far as gravity weighs, the animation's for the rest.
        TimeManager* time = GetTimeManager();
        const float invDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Quaternionf r = GetGameObject().GetTransform()->GetRotation();
        const Quaternionf inverse = Conjugate(r);
        const b2Vec2 bodyVelocity = m_Body->GetLinearVelocity();
        // The frame's displacement times the inverse frame time is a velocity: 0.1 units in 0.02 s
        // make 5 units per second. Both velocities are brought into the transform's frame so that
        // their y parts can be mixed.
        Vector3f u = Rotate(inverse, delta * invDelta);
        const Vector3f v = Rotate(inverse, Vector3f(bodyVelocity.x, bodyVelocity.y, 0));
        u.y = weight * v.y + (1.0f - weight) * u.y;
        const Vector3f velocity = Rotate(r, u);
        if (Finite3(velocity))
        {
            m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
            if (velocity.x != 0 || velocity.y != 0)
                m_Body->SetAwake(true);
        }
        // Turns to the animation's angle in one fixed step; the world
        // manager gives the body its own angular velocity and damping back
        // before the next write-back.
        const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
        const float turn = angle - m_Body->GetAngle();
        // Wraps the turn to half a circle either way, so the body takes the short way round: from
        // 350 to 10 degrees is +20, not -340. Over a step of 0.02 s that makes 1000 degrees per
        // second.
        const float wrapped = std::atan2(std::sin(turn), std::cos(turn));
        const float angular = fixedStep > 0 ? wrapped / fixedStep : 0.0f;
        // Saved once per pending turn. A second move before the restore would otherwise save the
        // animation's spin as the body's own.
        if (!m_AngularDrivePending)
            m_SavedAngularVelocity = m_Body->GetAngularVelocity();
        m_Body->SetAngularVelocity(angular);
        if (angular != 0)
            m_Body->SetAwake(true);
        // Damping would slow the spin during the step and leave the body short of the angle.
        m_Body->SetAngularDamping(0);
        m_AngularDrivePending = true;
    }
    m_Body->SetAwake(true);
    record.handled = true;
}

// Puts back the spin and damping that AnimatorMove set aside. Clearing the flag makes a repeated
// call do nothing, so it cannot overwrite a newer velocity.
void Rigidbody2D::FinishAngularDrive()
{
    if (!m_AngularDrivePending || m_Body == nullptr)
        return;
    m_AngularDrivePending = false;
    m_Body->SetAngularVelocity(m_SavedAngularVelocity);
    if (m_SavedAngularVelocity != 0)
        m_Body->SetAwake(true);
    m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr || !WorldUnlocked())
        return;
    // The joints are copied out first, because releasing and creating them alters the list being
    // walked.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* component = JointOfBox2DJoint(edge->joint))
            joints.push_back(component);
    for (Joint2D* joint : joints)
    {
        joint->ReleaseJoint(!IsWorldRunning());
        Velmo::GameObject* go = joint->GetGameObjectPtr();
        // A joint that is disabled or on an inactive object stays released.
        if (go != nullptr && go->IsActiveInHierarchy() && joint->GetEnabled())
            joint->CreateJoint();
    }
}

// Finds the nearest rigidbody on an active object, starting at go itself and climbing through the
// parents. With ignore a caller can look past one rigidbody to the next one up; null means there
// is none.
Rigidbody2D* Rigidbody2D::FindAttachedRigidbody(Velmo::GameObject* go, Rigidbody2D* ignore)
{
    if (go == nullptr)
        return nullptr;
    for (Transform* t = go->GetTransform(); t != nullptr; t = t->GetParent())
    {
        Velmo::GameObject* g = t->GetGameObjectPtr();
        if (g == nullptr)
            continue;
        auto* rb = static_cast<Rigidbody2D*>(g->QueryComponentByExactClassID(kClassID));
        if (rb != nullptr && rb != ignore && g->IsActiveInHierarchy())
            return rb;
    }
    return nullptr;
}

void Rigidbody2D::TransformChanged(int mask)
{
    if (m_Body == nullptr || !WorldUnlocked())
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    const bool messagesEnabled = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With messages disabled, notices are dropped while m_Writing is set and for a dynamic body
    // that is awake. Kinematic and sleeping bodies still follow their transform.
    if (!messagesEnabled)
    {
        if (m_Writing)
            return;
        if (!m_IsKinematic && m_Body->IsAwake())
            return;
    }
    if ((mask & kParentChanged) && manager != nullptr)
        manager->UpdateRigidbodyDepth(*this);
    Transform* transform = GetGameObject().GetTransform();
    bool move = false;
    if (mask & kPositionChanged)
    {
        // With interpolation under way a position counts as moved only if x or y is at least 1e-4
        // from the last recorded pose. This has to be decided before that pose is overwritten
        // below.
        if (m_HasPreviousPose && m_Interpolate == kInterpolation2DInterpolate)
        {
            const Vector3f p = transform->GetPosition();
            move = std::fabs(p.x - m_LastWrittenPose.position.x) >= 1e-4f ||
                   std::fabs(p.y - m_LastWrittenPose.position.y) >= 1e-4f;
        }
        else
            move = true;
    }
    if (mask & (kPositionChanged | kRotationChanged))
    {
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        m_LastWrittenPose.position = p;
        m_LastWrittenPose.rotation = q;
        // Starts from the body's own pose, so a notice about position alone keeps the angle, and
        // one about rotation alone keeps the position.
        b2Vec2 target = m_Body->GetPosition();
        float angle = m_Body->GetAngle();
        if (mask & kPositionChanged)
            target.Set(p.x, p.y);
        if (mask & kRotationChanged)
            angle = ZAngleOf(q);
        // A change notice that moves nothing (activation, a parent's own
        // notice) must not wake a sleeping body.
        const bool same = target == m_Body->GetPosition() && angle == m_Body->GetAngle();
        if (((mask & kRotationChanged) || move) && !same && target.IsValid() && std::isfinite(angle))
        {
            m_Body->SetTransform(target, angle);
            m_Body->SetAwake(true);
            m_CurrentPose.position = p;
            m_CurrentPose.rotation = q;
        }
        // With messages enabled, a real move drops the previous pose and a rotation ends a pending
        // animator turn. With them disabled, both are kept.
        if (messagesEnabled)
        {
            if (move)
                m_HasPreviousPose = false;
            if (mask & kRotationChanged)
                FinishAngularDrive();
        }
    }
    // A change of parent alone stops here, while a new position, rotation or scale also rebuilds
    // the joints.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) == 0)
        return;
    RecreateJoints();
}

VELMO_CLASS_PREREGISTRATION(Rigidbody2D, Rigidbody2D::PreRegister(&Rigidbody2D::InitializeClass))
