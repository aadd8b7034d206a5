#pragma once
// A trap, trap button, swamp, arrow range or range button. Here is its
// set-up from the stage record: kind, turn cycle, group, facing and art;
// the trap's turn builds on these fields.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct AudioSource;
}

namespace GameActors
{
struct TrapState : System::Object
{
    NABRIX_CLASS_BODY(TrapState);
    enum class EnumType : int32_t
    {
        Trap = 0,
        TrapSet = 1,
        TrapFence = 2,
        Button = 3,
        Swamp = 4,
        Range = 5,
        RangeSet = 6,
        RangeButton = 7,
    };
    EnumType _type;
    int32_t _openTurn;
    int32_t _closeTurn;
    int32_t _curTurn;
    int32_t _set;
    nabrix::Ref<System::String> _direction;
    bool _isTrapOn;
    bool _isButtonOn;
    bool _isRangeOn;
    bool _isButtonRangeOn;
    bool _isButtonInPlayer;
    bool _isButtonInZombie;
};

struct TrapManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TrapManager);
    nabrix::Ref<TrapState> trapState;
    int32_t trapCount;

    // Kind from "trap", "trapfence", "swamp", "trap_button", "range",
    // "range_button"; a trap or range with a group is the group's (TrapSet,
    // RangeSet). Turn counts from "open,closed". Unknown kinds raise
    // ArgumentException naming them.
    void SetTrapState(GameMapFiles::TrapData* data);

    // --- loss and win ---
    // The electric hum of a trap that has one, and its fade when the stage
    // ends (shared with traps).
    nabrix::Ref<VelmoEngine::AudioSource> elecAudioSource;
    nabrix::Enumerator CoTrapVolumeDown();
    // --- end loss and win ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::TrapState::EnumType);
