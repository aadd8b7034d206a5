#include "Game/Stage/TipInput.h"

using GameStage::TipInput;

NABRIX_DEFINE_CLASS(TipInput, VelmoEngine::ScriptBehaviour, "Game", "", "TipInput")
{
    b.Field<&TipInput::titleIndex>("titleIndex");
    b.Field<&TipInput::contentIndex>("contentIndex");
}
