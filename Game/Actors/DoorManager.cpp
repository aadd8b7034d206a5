#include "Game/Actors/DoorManager.h"

using GameActors::DoorManager;

NABRIX_DEFINE_CLASS(DoorManager, VelmoEngine::ScriptBehaviour, "Game", "", "DoorManager") {}
