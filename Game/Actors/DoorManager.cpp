/*
 * Registers the door types with the engine and turns a stage record into a door's state.
 * SetDoorState has to run before the turn cycle or a restore, because both read the state it
 * creates. Only the DoorFence kind goes through the cycle; Interchange passes over the others.
 */
#include "Game/Actors/DoorManager.h"

#include "Game/Actors/ActorSetup.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"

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
    // --- stage objects ---
    b.Field<&DoorManager::open>("open");
    b.Field<&DoorManager::close>("close");
    b.Field<&DoorManager::skAnimator>("skAnimator");
    b.Field<&DoorManager::boxcollider>("boxcollider");
    b.Field<&DoorManager::player>("player");
    b.Field<&DoorManager::audioSource>("audioSource");
    b.Method<&DoorManager::Awake>("Awake");
    b.Method<&DoorManager::Start>("Start");
    b.Method<&DoorManager::Interchange>("Interchange");
    b.Method<&DoorManager::DoorFenceWork>("DoorFenceWork");
    b.Method<&DoorManager::CoPlayOneShot>("CoPlayOneShot");
    b.Method<&DoorManager::LoadSaveData>("LoadSaveData");
    // --- end stage objects ---
}

// Replaces any earlier state with a new object, so a reference taken before this call no longer
// follows the door.
void DoorManager::SetDoorState(GameMapFiles::DoorData* data)
{
    nabrix::Checked(data);
    const std::string kind = ZN::Utf8(data->_type);
    doorState = nabrix::New<DoorState>();
    // Both "key_key" and "door_key" become Key; text that matches none of the three names ends up
    // as a plain Door.
    if (kind == "door_fence")
        doorState->_type = DoorState::EnumType::DoorFence;
    else if (kind == "key_key" || kind == "door_key")
        doorState->_type = DoorState::EnumType::Key;
    else
        doorState->_type = DoorState::EnumType::Door;
    // A turn text of "2,3" means open for two moves and closed for three. Within this method the
    // local open hides the member clip of the same name.
    auto [open, closed] = TurnPair(data->_turn);
    doorState->_openTurn = open;
    doorState->_closeTurn = closed;
    doorState->_set = data->_set;
    doorState->_direction = data->_direction;
    // May find nothing; PlayDoorClip then skips the animation while the cycle goes on.
    skAnimator = get_gameObject()->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
}
