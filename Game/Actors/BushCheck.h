#pragma once
// A bush the player hides in. Whether the player is hidden is the stage's
// sight checks' business (by the bushes' positions); the bush itself only
// shows its entry highlight while the player stands beside it.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Collider2D;
struct GameObject;
struct MeshRenderer;
} // namespace VelmoEngine
namespace GameStage
{
struct PlayerManager;
}

namespace GameActors
{
struct BushCheck : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BushCheck);
    nabrix::Ref<VelmoEngine::MeshRenderer> bushMesh;
    // The entry highlight; a bush without one shows none.
    nabrix::Ref<VelmoEngine::MeshRenderer> enterMesh;
    nabrix::Ref<VelmoEngine::GameObject> player;
    nabrix::Ref<GameStage::PlayerManager> playerManager;
    // Follows the highlight.
    bool isFlash;
    bool upAndDown;
    VelmoEngine::Color color;

    void Start();
    // A side area of the player beside the bush shows the highlight; its
    // leaving hides it (another side area still there shows it again on
    // the next physics step).
    void OnTriggerStay2D(VelmoEngine::Collider2D* coll);
    void OnTriggerExit2D(VelmoEngine::Collider2D* coll);
};
} // namespace GameActors
