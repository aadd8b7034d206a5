#pragma once
// Inside the kit: the triangles a height-field shape is made of and a
// wheel's settings and state, with the calls the kit's sources share about
// them. Included by the kit's sources only.
#include "Platform/PhysX/NxHeightField.h"
#include "Platform/PhysX/NxMeshImpl.h"
#include "Platform/PhysX/NxWheelShape.h"

#include <LinearMath/btScalar.h>

#include <memory>
#include <vector>

class btDynamicsWorld;

// A height-field shape's triangles in its own frame, scaled; triangle i's
// kit material is materials[i].
struct NxHeightFieldGeometry
{
    NxReal heightScale = 1, rowScale = 1, columnScale = 1;
    NxMaterialIndex highBits = 0, hole = 0;
    std::vector<float> points;
    std::vector<int32_t> triangles;
    std::vector<NxMaterialIndex> materials;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape; // null: every cell is a hole
};

// Fills the geometry's triangles from the height field with its scales.
void NxBuildHeightFieldGeometry(const NxHeightField& field, NxHeightFieldGeometry& geometry);
// The nearest front-facing hit of the ray in the geometry's frame.
bool NxRayHeightField(const NxHeightFieldGeometry& geometry, const NxLocalRay& ray, double maxT,
                      NxLocalHit& hit);

struct NxWheelState
{
    NxReal suspensionTravel = 1;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudal, lateral;
    NxReal inverseWheelMass = 1;
    NxU32 wheelFlags = 0;
    NxReal motorTorque = 0, brakeTorque = 0, steerAngle = 0;
    NxReal axleSpeed = 0;
    NxShape* ground = nullptr;
    NxWheelContactData contact;
};

NxHeightFieldGeometry* NxHeightGeometryOf(const NxShape& shape);
NxWheelState* NxWheelOf(const NxShape& shape);
// The wheels of the scene's awake dynamic actors, for one sub-step of dt
// (before Bullet integrates it).
void NxStepWheels(NxScene& scene, const std::vector<NxActor*>& actors, btScalar dt);
// A shape released: wheels that touched it forget it.
void NxForgetWheelGround(const std::vector<NxActor*>& actors, const NxShape* shape);
