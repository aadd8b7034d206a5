#pragma once
// An arrow in flight, on the child of the arrow copy that carries its
// sprite, rigid body and trigger. Pushed once along its direction, it flies
// under the 2D physics; what it runs into decides how it ends, and every
// end but the player's death reports once so the turn can go on.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Collider2D;
}

namespace GameActors
{
struct BulletState : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BulletState);
    // Fired in the zombies' phase: its end counts toward the turn coming
    // back rather than toward the zombies' phase starting.
    bool isButtonInZombie;
    // The stage's width and height in tiles.
    nabrix::Ref<nabrix::ArrayOf<float>> limitPos;
    nabrix::Ref<System::String> dir;

    // "left", "right", "up" or "down". Any other direction would leave the
    // arrow lying still with its turn never reported: it ends at once.
    void FireBullet(System::String* dir, bool isButtonInZombie);
    // Every 0.1 s: an arrow more than a tile outside the stage ends.
    nabrix::Enumerator CoDeleteCheck();
    void OnTriggerEnter2D(VelmoEngine::Collider2D* coll);
    // The end report and the arrow copy's removal.
    void EndArrow();
};
} // namespace GameActors
