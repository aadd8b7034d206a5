#pragma once
// The stage's goal marker: a sprite, a glow of particles on the goal tile
// and an animator. Reaching the goal switches it to its goal state. Its
// particle systems and animator are held as plain components and driven
// through their described members.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct SpriteRenderer;
}

namespace GameStage
{
struct EndPositionManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EndPositionManager);
    static nabrix::Ref<EndPositionManager> instance;
    nabrix::Ref<VelmoEngine::SpriteRenderer> spriteRenderer;
    nabrix::Ref<VelmoEngine::Component> groundParticle;
    nabrix::Ref<VelmoEngine::Component> itemGetParticle;
    // A state machine with the boolean parameter "IsGoal".
    nabrix::Ref<VelmoEngine::Component> animator;

    void Awake();
    void OnDestroy();
    // The goal is reached: "IsGoal" on, the sprite hidden, the glow stopped
    // and cleared at once, the pick-up burst played, the mission sound.
    void GoalEndPosition();
};

// Restarts a goal glow from empty.
struct EndPosition : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EndPosition);
    nabrix::Ref<VelmoEngine::Component> groundParticle;

    void PlayGroundParticle();
};

// Invokes the described method `name` of `target` with the arguments
// (pointers to their values); false when target is null or has no such
// method. A managed exception of the call is raised again.
bool InvokeByName(VelmoEngine::Component* target, const char* name, int count, void** args);
// Calls `what` (Play, Stop, Clear, ...) with withChildren true on a particle
// system; nothing when the system is missing or has no such method.
inline void InvokeWithChildren(VelmoEngine::Component* system, const char* what)
{
    bool withChildren = true;
    void* args[1] = {&withChildren};
    InvokeByName(system, what, 1, args);
}
} // namespace GameStage
