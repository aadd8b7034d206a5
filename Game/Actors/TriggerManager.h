#pragma once
// A hidden trigger on the stage: the player stepping on it releases the
// hidden zombies of its set number.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct TriggerManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TriggerManager);
    int32_t setNum;

    void SetTrigger(int32_t num);
};
} // namespace GameActors
