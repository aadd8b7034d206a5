#include "Game/Stage/CheckPointArea.h"

using GameStage::CheckPointArea;

NABRIX_DEFINE_CLASS(CheckPointArea, VelmoEngine::ScriptBehaviour, "Game", "", "CheckPointArea") {}
