#pragma once
// Puts a key prompt into its idle state; animation or scene data call it
// by name.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animator;
}

namespace GameActors
{
struct ChangeDoorAnimState : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ChangeDoorAnimState);
    nabrix::Ref<VelmoEngine::Animator> keyAnimator;

    // The prompt's integer "AnimState" becomes 2.
    void SetIdleAnim();
};
} // namespace GameActors
