#pragma once
// A door fence: a gate on one edge of a tile that opens and closes on its
// turn cycle. Here is its set-up from the stage record.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct DoorState : System::Object
{
    NABRIX_CLASS_BODY(DoorState);
    enum class EnumType : int32_t
    {
        DoorFence = 0,
        Door = 1,
        Key = 2,
    };
    EnumType _type;
    int32_t _openTurn;
    int32_t _closeTurn;
    int32_t _curTurn;
    bool _isOpenDoor;
    int32_t _set;
    nabrix::Ref<System::String> _direction;
};

struct DoorManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DoorManager);
    nabrix::Ref<DoorState> doorState;

    // Kind from "door_fence", "key" or "key_key" (a locked door, written
    // "door" by the editor, is a key door); turn counts from "open,closed".
    void SetDoorState(GameMapFiles::DoorData* data);
    // --- player turn ---
    // shared with stage objects: the door fence's turn.
    void DoorFenceWork();
    // --- end player turn ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::DoorState::EnumType);
