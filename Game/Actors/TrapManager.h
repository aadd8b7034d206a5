#pragma once
// A trap, trap button, swamp or range trap on the stage.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct TrapManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TrapManager);
};
} // namespace GameActors
