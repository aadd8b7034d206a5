#pragma once
// The continuous-collision corners of the physics samples and the sprite
// that takes its collider from its own picture.
// Sample.SampleLauncher gives its 3D body one velocity on the launchFrame-th
// fixed step after its first frame and names what it strikes first; a body
// that moves far past a thin wall in one step shows whether the sweep found
// the wall. Sample.SampleLauncher2D does the same for a 2D body with an
// impulse (force over one fixed step). Sample.SampleOutlined adds a polygon
// collider to its sprite at start, which takes the outline of the sprite's
// opaque pixels, and says how many points it got. Each logs with its frame,
// so a run can be checked message by message.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Collision;
struct Collision2D;
} // namespace VelmoEngine

namespace Sample
{
struct SampleLauncher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleLauncher);

    VelmoEngine::Vector3 velocity;
    int32_t launchFrame;
    int32_t startFrame;
    bool launched;
    bool struck;

    void Start();
    void FixedUpdate();
    void OnCollisionEnter(VelmoEngine::Collision* collision);
};

struct SampleLauncher2D : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleLauncher2D);

    VelmoEngine::Vector2 impulse;
    int32_t launchFrame;
    int32_t startFrame;
    bool launched;
    bool struck;

    void Start();
    void FixedUpdate();
    void OnCollisionEnter2D(VelmoEngine::Collision2D* collision);
};

struct SampleOutlined : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleOutlined);

    void Awake();
};
} // namespace Sample
