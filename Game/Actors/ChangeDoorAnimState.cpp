/*
 * Registers the prompt's animator and its idle switch with the engine by name; SetIdleAnim needs
 * keyAnimator filled in first, as it is checked before use.
 */
#include "Game/Actors/ChangeDoorAnimState.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animator.h"

using GameActors::ChangeDoorAnimState;

NABRIX_DEFINE_CLASS(ChangeDoorAnimState, VelmoEngine::ScriptBehaviour, "Game", "", "ChangeDoorAnimState")
{
    b.Field<&ChangeDoorAnimState::keyAnimator>("keyAnimator");
    b.Method<&ChangeDoorAnimState::SetIdleAnim>("SetIdleAnim");
}

void ChangeDoorAnimState::SetIdleAnim()
{
    nabrix::Checked(keyAnimator.Get())->SetInteger(ZN::Str("AnimState"), 2);
}
