// Wheel shapes: each sub-step, before Bullet integrates it, a ray along the
// wheel's -y finds the ground; the suspension and the tyre forces are applied
// as impulses at the contact, to the wheel's actor and (opposite) to a
// dynamic ground.
#include "Platform/PhysX/NxJointImpl.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxTerrainImpl.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace
{
// Aiming for only part of the full stop leaves a remainder to later steps: with 0.5, a slip of 2
// is aimed down to 1, not to 0.
constexpr btScalar kWheelStopShare = 0.5f;

bool WheelFinite(NxReal v)
{
    return std::isfinite(v);
}

NxVec3 WheelToNx(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}

btVector3 WheelToBt(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

// One axis of the shape in world space. The matrix is stored row by row, so column 1, the wheel's
// up, is elements 1, 4 and 7; column 0 is its side and column 2 its forward.
btVector3 PoseColumn(const NxMat34& pose, int column)
{
    return btVector3(pose.M.m[column], pose.M.m[3 + column], pose.M.m[6 + column]);
}

// The nearest shape of another actor the wheel may touch.
struct WheelRayReport : NxUserRaycastReport
{
    // The wheel's own actor, skipped in onHit because the ray starts within the car and could
    // otherwise take the car itself for ground.
    const NxActor* self = nullptr;
    // Holds a real hit only once found is true.
    NxRaycastHit best;
    bool found = false;
    // Returning true keeps the ray going, so a skipped shape does not hide the ground behind it.
    // The distance test means no order of hits is assumed.
    bool onHit(const NxRaycastHit& hit) override
    {
        if (hit.shape == nullptr || &hit.shape->getActor() == self ||
            (hit.shape->getFlags() & (NX_TRIGGER_ENABLE | NX_SF_DISABLE_COLLISION)) != 0)
            return true;
        if (!found || hit.distance < best.distance)
        {
            best = hit;
            found = true;
        }
        return true;
    }
};

// The mass a unit impulse along dir at arm (from the centre of mass) meets.
btScalar EffectiveMass(const btRigidBody& body, const btVector3& arm, const btVector3& dir)
{
    // The turning term only adds to the inverse mass, so an impulse off the centre meets less
    // mass: inverse mass 0.001 plus a term of 0.001 gives 500 instead of 1000. A body that nothing
    // can move gives 0, which callers must not divide by.
    const btVector3 rn = arm.cross(dir);
    const btScalar inverse = body.getInvMass() + rn.dot(body.getInvInertiaTensorWorld() * rn);
    return inverse > 0 ? 1 / inverse : 0;
}

btScalar Sign(btScalar v)
{
    return v > 0 ? btScalar(1) : (v < 0 ? btScalar(-1) : btScalar(0));
}

// Notes on one wheel, carried between the passes of NxStepWheels. The pointers own nothing. The
// impulse and point are set only for a wheel with a hit, and groundBody stays null on ground that
// takes no reaction.
struct WheelRay
{
    NxShape* shape;
    NxWheelState* wheel;
    bool hit;
    NxRaycastHit ground;
    btVector3 impulse;
    btVector3 point;
    btRigidBody* groundBody;
};
} // namespace

// Keeps the two slips in order, as the pieces of evaluate require. The finite checks matter
// because an infinite value would pass the comparisons.
bool NxTireFunctionDesc::isValid() const
{
    return WheelFinite(extremumSlip) && WheelFinite(extremumValue) && WheelFinite(asymptoteSlip) &&
           WheelFinite(asymptoteValue) && WheelFinite(stiffnessFactor) && extremumSlip >= 0 &&
           asymptoteSlip >= extremumSlip && extremumValue >= 0 && asymptoteValue >= 0 && stiffnessFactor >= 0;
}

// A curve in straight pieces, mirrored for negative slip: up to the extremum, across to the
// asymptote, then flat. With extremum (1, 2), asymptote (3, 1) and stiffness 10, a slip of 2 gives
// 1.5 * 10 = 15 and a slip of -2 gives -15.
NxReal NxTireFunctionDesc::evaluate(NxReal slip) const
{
    const NxReal x = std::fabs(slip);
    NxReal value;
    // With extremumSlip 0 there is no rising part, and even a slip of 0 returns the full
    // extremumValue. NxStepWheels multiplies by the sign of the slip, so that case still gives no
    // push.
    if (x <= extremumSlip)
        value = extremumSlip > 0 ? extremumValue * x / extremumSlip : extremumValue;
    else if (x < asymptoteSlip)
        value = extremumValue +
                (asymptoteValue - extremumValue) * (x - extremumSlip) / (asymptoteSlip - extremumSlip);
    else
        value = asymptoteValue;
    return (slip < 0 ? -value : value) * stiffnessFactor;
}

// Works actor by actor in three passes: cast the rays and turn the axles, compute each grounded
// wheel's impulse, then apply them. The first pass must finish before the second, which divides
// the body's share by the final count of grounded wheels.
void NxStepWheels(NxScene& scene, const std::vector<NxActor*>& actors, btScalar dt)
{
    // Written this way round so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0))
        return;
    std::vector<WheelRay> rays;
    for (NxActor* actor : actors)
    {
        if (!actor->isDynamic() || actor->readBodyFlag(NX_BF_KINEMATIC))
            continue;
        rays.clear();
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
        {
            NxShape* shape = actor->getShapes()[i];
            if (NxWheelState* wheel = NxWheelOf(*shape))
                rays.push_back(WheelRay{shape, wheel, false, NxRaycastHit(), btVector3(0, 0, 0),
                                        btVector3(0, 0, 0), nullptr});
        }
        if (rays.empty())
            continue;
        btRigidBody& body = NxActorBody(*actor);
        // Wheels of a sleeping body are left untouched: contact, ground and axle speed keep their
        // last values.
        if (!body.isActive())
            continue;
        int grounded = 0;
        for (WheelRay& ray : rays)
        {
            const NxMat34 pose = ray.shape->getGlobalPose();
            const btVector3 up = PoseColumn(pose, 1);
            // One bit for each group the wheel's group collides with: groups 0 and 3 alone give 9.
            // The ray then finds only ground the wheel could touch.
            NxU32 groups = 0;
            for (NxCollisionGroup g = 0; g < 32; ++g)
                if (scene.getGroupCollisionFlag(ray.shape->getGroup(), g))
                    groups |= 1u << g;
            WheelRayReport report;
            report.self = actor;
            // Reaches the bottom of the tyre at full droop: travel 0.3 and radius 0.4 give a ray
            // of 0.7 from the shape's origin.
            const NxReal length = ray.wheel->suspensionTravel + ray.shape->getRadius();
            scene.raycastAllShapes(NxRay(pose.t, WheelToNx(-up)), report, NX_ALL_SHAPES, groups, length);
            ray.hit = report.found;
            ray.ground = report.best;
            // This pointer outlives the step, so NxForgetWheelGround has to clear it when the
            // shape goes.
            ray.wheel->ground = report.found ? report.best.shape : nullptr;
            grounded += report.found ? 1 : 0;
            NxWheelState& w = *ray.wheel;
            // The wheel counts as a solid disc, whose inertia is half its mass times the radius
            // squared. Inverse mass 0.1 and radius 0.5 give 0.2 / 0.25 = 0.8. The floor avoids a
            // division by zero for a tiny radius.
            const NxReal invWheelInertia =
                2 * w.inverseWheelMass / std::max(ray.shape->getRadius() * ray.shape->getRadius(), 1e-10f);
            // The wheel's own drive and brake.
            w.axleSpeed += w.motorTorque * invWheelInertia * dt;
            // The most speed the brake can take in this step. With torque 100, inverse inertia 0.8
            // and a step of 0.02 it is 1.6: an axle at 10 drops to 8.4, one at 1 stops dead
            // instead of turning backwards. Coming after the motor, a strong brake holds the wheel
            // against it.
            const NxReal brake = std::fabs(w.brakeTorque) * invWheelInertia * dt;
            w.axleSpeed = std::fabs(w.axleSpeed) <= brake ? 0 : w.axleSpeed - Sign(w.axleSpeed) * brake;
        }
        for (WheelRay& ray : rays)
        {
            NxWheelState& w = *ray.wheel;
            const NxReal radius = ray.shape->getRadius();
            w.contact = NxWheelContactData();
            // A wheel in the air reports its suspension fully extended.
            w.contact.contactPosition = w.suspensionTravel;
            if (!ray.hit)
                continue;
            const NxMat34 pose = ray.shape->getGlobalPose();
            const btVector3 up = PoseColumn(pose, 1);
            btVector3 forward = PoseColumn(pose, 2), side = PoseColumn(pose, 0);
            // Steering turns only the tyre's directions about the wheel's up axis, in radians; the
            // shape's pose and the ray stay as they are.
            if (w.steerAngle != 0)
            {
                const btQuaternion steer(up, w.steerAngle);
                forward = quatRotate(steer, forward);
                side = quatRotate(steer, side);
            }
            const btVector3 point = WheelToBt(ray.ground.worldImpact);
            const btVector3 normal = WheelToBt(ray.ground.worldNormal);
            const btVector3 arm = point - body.getCenterOfMassPosition();
            // Velocity of the body at the contact, made relative to a moving ground below, so a
            // car at rest on a moving platform has no slip.
            btVector3 velocity = body.getVelocityInLocalPoint(arm);
            NxActor& groundActor = ray.ground.shape->getActor();
            btRigidBody* groundBody = nullptr;
            if (groundActor.isDynamic())
            {
                groundBody = &NxActorBody(groundActor);
                velocity -=
                    groundBody->getVelocityInLocalPoint(point - groundBody->getCenterOfMassPosition());
                // Ground of infinite mass, such as a kinematic platform, has already counted in
                // the relative velocity but takes no reaction impulse.
                if (groundBody->getInvMass() == 0)
                    groundBody = nullptr;
            }
            // Distance of the wheel below its highest place: travel 0.3, radius 0.4 and a hit at
            // 0.55 give position 0.15 and compression 0.15. Ground nearer than the radius counts
            // as full compression. The clamp needs a travel of at least 0, which
            // setSuspensionTravel keeps.
            const NxReal position = std::clamp(ray.ground.distance - radius, 0.0f, w.suspensionTravel);
            const NxReal compression = w.suspensionTravel - position;
            // The target is a fraction of the travel. Spring 20000, target 0 and compression 0.15
            // push with 3000; sinking at 1 with damper 1000 adds another 1000.
            const NxReal push =
                w.suspension.spring * (compression - w.suspension.targetValue * w.suspensionTravel) -
                w.suspension.damper * velocity.dot(up);
            // The suspension can push the body up but never pull it down to the ground.
            const NxReal load = std::max(push, 0.0f);
            btVector3 impulse = up * (load * dt);

            // Forward and side are laid into the ground plane, so the tyre forces have no part
            // along the normal. If either nearly vanishes there, the tyre gives no force in this
            // step.
            btVector3 lng = forward - normal * forward.dot(normal);
            btVector3 lat = side - normal * side.dot(normal);
            NxReal lngSlip = 0, latSlip = 0, lngImpulse = 0, latImpulse = 0;
            const NxReal invWheelInertia = 2 * w.inverseWheelMass / std::max(radius * radius, 1e-10f);
            if (lng.length2() > 1e-12f && lat.length2() > 1e-12f)
            {
                lng.normalize();
                lat.normalize();
                // Positive when the wheel turns too slowly for the road: at speed 10, axle speed
                // 18 and radius 0.5 it is 10 - 9 = 1. Negative slip means the wheel is driving.
                lngSlip = velocity.dot(lng) - w.axleSpeed * radius;
                latSlip = velocity.dot(lat);
                // Never more than half of what stops the slip in this step:
                // the body's share split among the wheels on the ground (they
                // push it together), the wheel's own turn whole. The wheels'
                // pushes also turn the body, which a whole stop would
                // overshoot.
                const btScalar lngMass = EffectiveMass(body, arm, lng);
                // With slip 1, mass 1000, four wheels down, radius 0.5 and inverse inertia 0.8,
                // this is 0.5 / (0.004 + 0.2), about 2.45. The light wheel gives way far more than
                // the body.
                const btScalar lngStop = lngMass > 0
                                             ? kWheelStopShare * std::fabs(lngSlip) /
                                                   (grounded / lngMass + radius * radius * invWheelInertia)
                                             : 0;
                // The curve gives a force, hence the dt. It rules at large slip, the cap at small
                // slip, where the full force would make the slip change sign each step.
                lngImpulse = std::min(std::fabs(w.longitudal.evaluate(lngSlip)) * dt, lngStop);
                const btScalar latMass = EffectiveMass(body, arm, lat);
                // No wheel term here, as the axle does not turn sideways: slip 2, mass 1000 and
                // four wheels give a cap of 250.
                latImpulse = std::min(std::fabs(w.lateral.evaluate(latSlip)) * dt,
                                      kWheelStopShare * std::fabs(latSlip) * latMass / grounded);
                impulse -= lng * (Sign(lngSlip) * lngImpulse) + lat * (Sign(latSlip) * latImpulse);
                // The reaction on the axle: a slow wheel is spun up while the body is held back.
                // The 2.45 above adds 2.45 * 0.5 * 0.8 = 0.98 to the axle speed.
                w.axleSpeed += Sign(lngSlip) * lngImpulse * radius * invWheelInertia;
            }
            ray.impulse = impulse;
            ray.point = point;
            ray.groundBody = groundBody;
            w.contact.contactPoint = ray.ground.worldImpact;
            w.contact.contactNormal = ray.ground.worldNormal;
            w.contact.longitudalDirection = WheelToNx(lng);
            w.contact.lateralDirection = WheelToNx(lat);
            // A force, while the two impulses below are already multiplied by dt. Those are
            // magnitudes; their direction follows from the signs of the slips.
            w.contact.contactForce = load;
            w.contact.longitudalSlip = lngSlip;
            w.contact.lateralSlip = latSlip;
            w.contact.longitudalImpulse = lngImpulse;
            w.contact.lateralImpulse = latImpulse;
            w.contact.otherShapeMaterialIndex = ray.ground.materialIndex;
            w.contact.contactPosition = position;
        }
        // Every wheel measured its slips on the same motion; applied one by
        // one, each would see the turn the others' pushes give the body.
        for (const WheelRay& ray : rays)
        {
            if (!ray.hit)
                continue;
            body.applyImpulse(ray.impulse, ray.point - body.getCenterOfMassPosition());
            if (ray.groundBody != nullptr)
            {
                // An impulse alone does not wake a sleeping Bullet body, so the ground is
                // activated first.
                ray.groundBody->activate();
                ray.groundBody->applyImpulse(-ray.impulse,
                                             ray.point - ray.groundBody->getCenterOfMassPosition());
            }
        }
    }
}

// Must run for a shape that is going away, since getContact hands the stored pointer out. Only
// addresses are compared; the rest of the contact data stays until the next step.
void NxForgetWheelGround(const std::vector<NxActor*>& actors, const NxShape* shape)
{
    for (NxActor* actor : actors)
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            if (NxWheelState* wheel = NxWheelOf(*actor->getShapes()[i]))
                if (wheel->ground == shape)
                    wheel->ground = nullptr;
}

// ---------------------------------------------------------------------------
// The wheel's and the height field's settings on NxShape

namespace
{
// The setters report here and change nothing. File and line are those of this helper, so the
// message has to name the method.
void ReportWheelCall(const NxShape& shape, const char* message)
{
    shape.getActor().getScene().getPhysicsSDK().reportError(NXE_INVALID_PARAMETER, message, __FILE__,
                                                            __LINE__);
}
} // namespace

NxReal NxShape::getHeightScale() const
{
    const NxHeightFieldGeometry* g = NxHeightGeometryOf(*this);
    return g != nullptr ? g->heightScale : 0;
}

NxReal NxShape::getRowScale() const
{
    const NxHeightFieldGeometry* g = NxHeightGeometryOf(*this);
    return g != nullptr ? g->rowScale : 0;
}

NxReal NxShape::getColumnScale() const
{
    const NxHeightFieldGeometry* g = NxHeightGeometryOf(*this);
    return g != nullptr ? g->columnScale : 0;
}

// A height field may also hold 0 here, so 0 does not tell it from another shape.
NxMaterialIndex NxShape::getMaterialIndexHighBits() const
{
    const NxHeightFieldGeometry* g = NxHeightGeometryOf(*this);
    return g != nullptr ? g->highBits : 0;
}

NxMaterialIndex NxShape::getHoleMaterial() const
{
    const NxHeightFieldGeometry* g = NxHeightGeometryOf(*this);
    return g != nullptr ? g->hole : 0;
}

NxReal NxShape::getSuspensionTravel() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->suspensionTravel : 0;
}

void NxShape::setSuspensionTravel(NxReal travel)
{
    NxWheelState* w = NxWheelOf(*this);
    // Zero travel is allowed. NaN would pass the test for negative values, hence the finite check.
    if (w == nullptr || !WheelFinite(travel) || travel < 0)
        return ReportWheelCall(*this, "NxShape::setSuspensionTravel: not a wheel, or an invalid travel");
    w->suspensionTravel = travel;
}

NxSpringDesc NxShape::getSuspension() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->suspension : NxSpringDesc();
}

void NxShape::setSuspension(const NxSpringDesc& spring)
{
    NxWheelState* w = NxWheelOf(*this);
    // Only finiteness is checked; negative springs and dampers are accepted.
    if (w == nullptr || !WheelFinite(spring.spring) || !WheelFinite(spring.damper) ||
        !WheelFinite(spring.targetValue))
        return ReportWheelCall(*this, "NxShape::setSuspension: not a wheel, or an invalid spring");
    w->suspension = spring;
}

NxTireFunctionDesc NxShape::getLongitudalTireForceFunction() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->longitudal : NxTireFunctionDesc();
}

void NxShape::setLongitudalTireForceFunction(const NxTireFunctionDesc& function)
{
    NxWheelState* w = NxWheelOf(*this);
    if (w == nullptr || !function.isValid())
        return ReportWheelCall(
            *this, "NxShape::setLongitudalTireForceFunction: not a wheel, or an invalid function");
    w->longitudal = function;
}

NxTireFunctionDesc NxShape::getLateralTireForceFunction() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->lateral : NxTireFunctionDesc();
}

void NxShape::setLateralTireForceFunction(const NxTireFunctionDesc& function)
{
    NxWheelState* w = NxWheelOf(*this);
    if (w == nullptr || !function.isValid())
        return ReportWheelCall(*this,
                               "NxShape::setLateralTireForceFunction: not a wheel, or an invalid function");
    w->lateral = function;
}

NxReal NxShape::getInverseWheelMass() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->inverseWheelMass : 0;
}

void NxShape::setInverseWheelMass(NxReal inverseMass)
{
    NxWheelState* w = NxWheelOf(*this);
    // Zero is refused too: with it neither torque nor tyre could change the axle speed.
    if (w == nullptr || !WheelFinite(inverseMass) || !(inverseMass > 0))
        return ReportWheelCall(*this,
                               "NxShape::setInverseWheelMass: not a wheel, or an invalid inverse mass");
    w->inverseWheelMass = inverseMass;
}

NxU32 NxShape::getWheelFlags() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->wheelFlags : 0;
}

NxReal NxShape::getMotorTorque() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->motorTorque : 0;
}

NxReal NxShape::getBrakeTorque() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->brakeTorque : 0;
}

NxReal NxShape::getSteerAngle() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->steerAngle : 0;
}

NxReal NxShape::getAxleSpeed() const
{
    const NxWheelState* w = NxWheelOf(*this);
    return w != nullptr ? w->axleSpeed : 0;
}

// Null means either no wheel or a wheel without ground; in the second case contact is still filled
// from the last step.
NxShape* NxShape::getContact(NxWheelContactData& contact) const
{
    const NxWheelState* w = NxWheelOf(*this);
    if (w == nullptr)
    {
        contact = NxWheelContactData();
        return nullptr;
    }
    contact = w->contact;
    return w->ground;
}
