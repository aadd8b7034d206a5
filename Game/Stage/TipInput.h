#pragma once
// A tip board's input: which tip title and text the board opens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameStage
{
struct TipInput : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TipInput);
    int32_t titleIndex;
    int32_t contentIndex;
};
} // namespace GameStage
