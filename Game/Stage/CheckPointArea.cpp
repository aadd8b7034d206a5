#include "Game/Stage/CheckPointArea.h"

#include "Managed/Sk2D/Sk2DAnimation.h"

using GameStage::CheckPointArea;

NABRIX_DEFINE_CLASS(CheckPointArea, VelmoEngine::ScriptBehaviour, "Game", "", "CheckPointArea")
{
    b.Field<&CheckPointArea::isCheckIn>("isCheckIn");
    b.Field<&CheckPointArea::skAnimator>("skAnimator");
    b.Field<&CheckPointArea::saveDiscInput>("saveDiscInput");
}
