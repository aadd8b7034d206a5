#pragma once
// The query corner of the 3D physics sample. Sample.SampleSurveyor looks
// along its own x axis every fixed step: it asks whether anything lies
// ahead at all, within its reach and on the default layers, counts every
// collider the ray passes through, takes the nearest hit and names each new
// one with its height (Collider.bounds) and whether a body carries it. It
// fits its own trigger box to the ray's length (a tripwire as long as the
// beam it draws), kicks the body it sees on kickFrame (velocity read and
// written, and a spin), and on morphFrame turns that body's convex mesh
// collider and drawn mesh into morphMesh, gives it morphMaterial and tags
// it surveyed (the "Ignore Raycast" layer, which its ray passes over). Each
// logs with its frame, so a run can be checked message by message.
//
// Sample.SampleSurveyor2D is its 2D counterpart in the 2D physics sample: it
// counts what its ray passes (Physics2D.RaycastAll), names the nearest with
// the collider found at that point (Physics2D.OverlapPoint) and how many
// colliders the camera's ray through it meets
// (Physics2D.GetRayIntersectionNonAlloc), shapes its three trigger sensors to
// the ray's length (a box, an edge along the ray and a polygon cone widening
// towards its end), kicks and spins the body it sees on kickFrame, and on
// iceFrame gives that body's collider iceMaterial and tags it surveyed (the
// "Ignore Raycast" layer), so that its ray passes over it from then on.
//
// Sample.SampleAssembler builds a row of bodies from script when it starts,
// each a primitive with components added to it (as a game assembles what a
// level spawns): a cube hung on a HingeJoint, a sphere on a CharacterJoint
// and a cube on a FixedJoint (each joint made with its defaults: held to
// the world at the top of its body), a cube on a ConfigurableJoint whose
// default leaves it free, standing on a WheelCollider, so that it drops and
// lands on its wheel, a capsule given a CharacterController and a cylinder
// given a MeshCollider of its own mesh. It logs what it built, with how
// high the post's controller and capsule are (Collider.bounds). Every
// respawnSteps fixed steps it takes the slot out of the world, puts it back
// where it was built and lets it drop again, as a pool reuses a body.
// Sample.SampleAssembled2D, on a sprite of the 2D physics sample, gives its
// object what its shape asks for when it wakes: a body with a box collider
// (shape 0) or a circle collider (1) sized by its sprite, or an edge
// collider alone (2, a fixed ledge), and logs it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Mesh;
struct PhysicMaterial;
struct PhysicsMaterial2D;
struct Transform;
} // namespace VelmoEngine

namespace Sample
{
struct SampleSurveyor : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSurveyor);

    nabrix::Ref<VelmoEngine::Transform> beam;
    nabrix::Ref<VelmoEngine::Mesh> morphMesh;
    nabrix::Ref<VelmoEngine::PhysicMaterial> morphMaterial;
    float reach;
    float kickSpeed;
    float spin;
    int32_t kickFrame;
    int32_t morphFrame;
    int32_t startFrame;
    int32_t lastSeen;
    int32_t passed;
    bool kicked;
    bool morphed;

    void Start();
    void FixedUpdate();
};

struct SampleSurveyor2D : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSurveyor2D);

    nabrix::Ref<VelmoEngine::Transform> beam;
    nabrix::Ref<VelmoEngine::PhysicsMaterial2D> iceMaterial;
    float reach;
    float coneWidth;
    VelmoEngine::Vector2 kick;
    float spin;
    int32_t kickFrame;
    int32_t iceFrame;
    int32_t startFrame;
    int32_t lastSeen;
    int32_t passed;
    float sensorLength;
    bool kicked;
    bool iced;

    void Start();
    void FixedUpdate();
};

struct SampleAssembler : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleAssembler);

    int32_t respawnSteps;
    int32_t steps;
    nabrix::Ref<VelmoEngine::GameObject> slot;
    VelmoEngine::Vector3 slotStart;

    void Start();
    void FixedUpdate();
};

struct SampleAssembled2D : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleAssembled2D);

    int32_t shape;

    void Awake();
};
} // namespace Sample
