/*
 * Marks a checkpoint as reached, with its bubble and animation, and asks for the save disc when
 * the player leaves the trigger.
 */
#include "Game/Stage/CheckPointArea.h"

#include "Game/Actors/BubbleManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"

using GameStage::CheckPointArea;

NABRIX_DEFINE_CLASS(CheckPointArea, VelmoEngine::ScriptBehaviour, "Game", "", "CheckPointArea")
{
    b.Field<&CheckPointArea::isCheckIn>("isCheckIn");
    b.Field<&CheckPointArea::skAnimator>("skAnimator");
    b.Field<&CheckPointArea::saveDiscInput>("saveDiscInput");
    b.Method<&CheckPointArea::SetCheckIn>("SetCheckIn");
    b.Method<&CheckPointArea::OnTriggerExit2D>("OnTriggerExit2D");
}

void CheckPointArea::SetCheckIn()
{
    // CheckPointManager::SetCheckPoint copies this flag, so it has to be set before the snapshot
    // is taken to be stored as reached.
    isCheckIn = true;
    nabrix::Checked(GameActors::BubbleManager::instance.Get())->BubblePop(ZN::Str("ep1_object_checkpoint"));
    nabrix::Checked(skAnimator.Get())->Play(ZN::Str("checkpoint_open_none"));
}

void CheckPointArea::OnTriggerExit2D(VelmoEngine::Collider2D* col)
{
    if (!nabrix::Checked(col)->get_gameObject()->CompareTag(ZN::Str("Player")))
        return;
    nabrix::Checked(saveDiscInput.Get());
    // The target is held as a plain Component, so the method is found by its name; renaming
    // ShowSaveDisc means changing this string.
    GameStage::InvokeByName(saveDiscInput, "ShowSaveDisc", 0, nullptr);
}
