/*
 * Shows a bush's enterMesh while a collider tagged PlayerArea is inside its trigger and hides it
 * when one leaves, with isFlash following the same state. Start looks up the player through
 * StageManager and keeps its PlayerManager.
 */
#include "Game/Actors/BushCheck.h"

#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"

using GameActors::BushCheck;

NABRIX_DEFINE_CLASS(BushCheck, VelmoEngine::ScriptBehaviour, "Game", "", "BushCheck")
{
    b.Field<&BushCheck::bushMesh>("bushMesh");
    b.Field<&BushCheck::enterMesh>("enterMesh");
    b.Field<&BushCheck::player>("player");
    b.Field<&BushCheck::playerManager>("playerManager");
    b.Field<&BushCheck::isFlash>("isFlash");
    b.Field<&BushCheck::upAndDown>("upAndDown");
    b.Field<&BushCheck::color>("color");
    b.Method<&BushCheck::Start>("Start");
    b.Method<&BushCheck::OnTriggerStay2D>("OnTriggerStay2D");
    b.Method<&BushCheck::OnTriggerExit2D>("OnTriggerExit2D");
}

namespace
{
bool IsSideArea(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    return ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag()) == "PlayerArea";
}
} // namespace

void BushCheck::Start()
{
    color = VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Each lookup is tested before the next, so a scene without a stage or a player leaves
    // playerManager unset and raises nothing.
    if (auto* stage = GameStage::StageManager::instance.Get(); Object::op_Implicit(stage))
        player = stage->GetPlayer();
    if (Object::op_Implicit(player.Get()))
        playerManager = player->GetComponent<GameStage::PlayerManager>();
}

// Stay keeps being reported while the colliders overlap, so if one of two areas leaves and hides
// the mesh, the other one turns it on again.
void BushCheck::OnTriggerStay2D(VelmoEngine::Collider2D* coll)
{
    if (!IsSideArea(coll))
        return;
    if (Object::op_Implicit(enterMesh.Get()))
        enterMesh->set_enabled(true);
    isFlash = true;
}

void BushCheck::OnTriggerExit2D(VelmoEngine::Collider2D* coll)
{
    if (!IsSideArea(coll))
        return;
    if (Object::op_Implicit(enterMesh.Get()))
        enterMesh->set_enabled(false);
    // The flag changes even when no enterMesh is assigned.
    isFlash = false;
}
