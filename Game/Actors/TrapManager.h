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
    // --- trap turn ---
    // Particle systems of the trap, driven through their described methods.
    nabrix::Ref<VelmoEngine::Component> fxTrapReady;
    nabrix::Ref<VelmoEngine::Component> fxTrapOn;
    nabrix::Ref<VelmoEngine::Component> fxTrapHit;
    // The trap's turn, by its kind: a trap works its cycle, a trap set
    // follows its button, a range fires; the others take no turn.
    void Interchange();
    nabrix::Enumerator CoTrapWork();
    void CoTrapButtonCheck();
    // The player-phase turn of a Range and a RangeSet launcher: each ends
    // with one report to PlayerMoveInRangeTrapStage.
    void FireRange();
    void RangeTrapButtonCheck();
    // The zombie-phase check of a RangeSet launcher; one that fires nothing
    // counts itself like an ended arrow.
    void RangeTrapButtonCheckInZombie();
    // The hit look of a zombie stunned on the trap: the hit effect plays,
    // the on and ready effects stop.
    void ShowTrapHit();
    // --- end trap turn ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::TrapState::EnumType);
