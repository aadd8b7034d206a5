#pragma once
#include "Platform/PhysX/NxPhysics.h"

// A tyre force as a function of slip: rising linearly from (0, 0) to
// (extremumSlip, extremumValue), then linearly to (asymptoteSlip,
// asymptoteValue) and flat beyond, all times stiffnessFactor; in newtons.
struct NxTireFunctionDesc
{
    NxReal extremumSlip = 1.0f;
    NxReal extremumValue = 0.02f;
    NxReal asymptoteSlip = 2.0f;
    NxReal asymptoteValue = 0.01f;
    NxReal stiffnessFactor = 1000000.0f;
    // Finite, slips above 0 with the asymptote's beyond the extremum's,
    // values and stiffness not negative.
    bool isValid() const;
    // The force for a slip, with the slip's sign.
    NxReal evaluate(NxReal slip) const;
};

enum NxWheelShapeFlags
{
    NX_WF_WHEEL_AXIS_CONTACT_NORMAL = 1 << 0,
    NX_WF_INPUT_LAT_SLIPVELOCITY = 1 << 1,
    NX_WF_INPUT_LNG_SLIPVELOCITY = 1 << 2,
    NX_WF_UNSCALED_SPRING_BEHAVIOR = 1 << 3,
    NX_WF_AXLE_SPEED_OVERRIDE = 1 << 4
};

// A wheel on a dynamic actor: no collision volume of its own, but a ray from
// the shape's origin along its local -y, as long as suspensionTravel +
// radius. Where the ray meets another actor's shape (of a group the wheel's
// collides with; triggers are passed through) the wheel touches the ground:
// the suspension, compressed by how far the wheel's centre sits above its
// full travel, pushes the actor up along the shape's +y with spring x
// (compression - targetValue x travel) plus damper x the closing speed, never
// pulling; the tyre forces follow from the slip velocities along the rolling
// direction (the shape's z, less the wheel's own turn, axle speed x radius)
// and sideways (the shape's x), through the longitudinal and lateral
// functions, never more than stops the slip in one step. The wheel turns
// from the longitudinal force by its inverse mass.
struct NxWheelShapeDesc : NxShapeDesc
{
    NxWheelShapeDesc() : NxShapeDesc(NX_SHAPE_WHEEL) {}
    NxReal radius = 1;
    NxReal suspensionTravel = 1;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    NxReal inverseWheelMass = 1;
    NxU32 wheelFlags = 0;
    NxReal motorTorque = 0;
    NxReal brakeTorque = 0;
    NxReal steerAngle = 0;
    void* wheelContactModify = nullptr;
};

// Where a wheel touched the ground in the last step.
struct NxWheelContactData
{
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudalDirection;
    NxVec3 lateralDirection;
    NxReal contactForce = 0; // the suspension's push, newtons
    NxReal longitudalSlip = 0, lateralSlip = 0;
    NxReal longitudalImpulse = 0, lateralImpulse = 0;
    NxU32 otherShapeMaterialIndex = 0;
    NxReal contactPosition = 0; // distance of the wheel's centre below the shape's origin
};
