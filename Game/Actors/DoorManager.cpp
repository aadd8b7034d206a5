#include "Game/Actors/DoorManager.h"

#include "Game/Actors/ActorSetup.h"
#include "Game/ZN/ZNText.h"

using GameActors::DoorManager;
using GameActors::DoorState;

NABRIX_DEFINE_ENUM(DoorState::EnumType, "Game", "", "DoorState/EnumType")
{
    b.Value("DoorFence", 0);
    b.Value("Door", 1);
    b.Value("Key", 2);
}

NABRIX_DEFINE_CLASS(DoorState, System::Object, "Game", "", "DoorState")
{
    b.Field<&DoorState::_type>("_type");
    b.Field<&DoorState::_openTurn>("_openTurn");
    b.Field<&DoorState::_closeTurn>("_closeTurn");
    b.Field<&DoorState::_curTurn>("_curTurn");
    b.Field<&DoorState::_isOpenDoor>("_isOpenDoor");
    b.Field<&DoorState::_set>("_set");
    b.Field<&DoorState::_direction>("_direction");
}

NABRIX_DEFINE_CLASS(DoorManager, VelmoEngine::ScriptBehaviour, "Game", "", "DoorManager")
{
    b.Field<&DoorManager::doorState>("doorState");
    b.Method<&DoorManager::SetDoorState>("SetDoorState");
}

void DoorManager::SetDoorState(GameMapFiles::DoorData* data)
{
    nabrix::Checked(data);
    const std::string kind = ZN::Utf8(data->_type);
    doorState = nabrix::New<DoorState>();
    if (kind == "door_fence")
        doorState->_type = DoorState::EnumType::DoorFence;
    else if (kind == "key_key" || kind == "door_key")
        doorState->_type = DoorState::EnumType::Key;
    else
        doorState->_type = DoorState::EnumType::Door;
    auto [open, closed] = TurnPair(data->_turn);
    doorState->_openTurn = open;
    doorState->_closeTurn = closed;
    doorState->_set = data->_set;
    doorState->_direction = data->_direction;
}
