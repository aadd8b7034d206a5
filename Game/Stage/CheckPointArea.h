#pragma once
// A checkpoint marker of the stage.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameStage
{
struct CheckPointArea : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CheckPointArea);
};
} // namespace GameStage
