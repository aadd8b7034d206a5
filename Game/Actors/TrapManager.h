#pragma once
// A trap, trap button, swamp, arrow range or range button. Here is its
// set-up from the stage record: kind, turn cycle, group, facing and art;
// the trap's turn builds on these fields.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct AudioClip;
struct AudioSource;
struct Collider2D;
struct GameObject;
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSpriteAnimator;
}

namespace GameActors
{
struct MovableManager;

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
    // --- stage objects ---
    enum class TrapClipType : int32_t
    {
        Ready = 0,
        On = 1,
        Stop = 2,
        VolumeDown = 3,
    };
    // Set to each trap as it starts; nothing reads it.
    static nabrix::Ref<TrapManager> instance;
    nabrix::Ref<VelmoEngine::GameObject> bullet;
    nabrix::Ref<VelmoEngine::AudioClip> fireSound;
    nabrix::Ref<VelmoEngine::AudioClip> readySound;
    nabrix::Ref<VelmoEngine::AudioClip> elecReadyClip;
    nabrix::Ref<VelmoEngine::AudioClip> elecOnClip;
    nabrix::Ref<VelmoEngine::GameObject> bulletClone;
    nabrix::Ref<VelmoEngine::GameObject> bulletChild;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> skAnimator;
    nabrix::Ref<VelmoEngine::GameObject> player;
    // The button of a driven trap or launcher; none when the stage pairs
    // it with no button (it then never switches on or fires).
    nabrix::Ref<TrapManager> buttonTrapManager;
    nabrix::Ref<nabrix::ArrayOf<MovableManager*>> movableManagers;
    nabrix::Ref<VelmoEngine::GameObject> tempGameObject;
    VelmoEngine::Vector3 bulletRotate;
    VelmoEngine::Vector3 bulletScale;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    // What the effects show now: the particle systems are driven through
    // their described methods and cannot be asked, so the trap remembers
    // its look for the move markers. 0 off, 1 on, 2 ready, 3 hit.
    int32_t look;

    void Start();
    void OnTriggerEnter2D(VelmoEngine::Collider2D* coll);
    void OnTriggerExit2D(VelmoEngine::Collider2D* coll);
    void TrapClipControl(TrapClipType type);
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay);
    // A checkpoint restore: the record's fields are already in place; this
    // brings the looks and sounds back to them.
    void LoadSaveData();
    nabrix::Ref<TrapState> GetTrapState();
    // The launcher's shot: an arrow copy at the launcher, turned and scaled
    // for the direction, pushed off by its BulletState.
    void LaunchArrow(bool isButtonInZombie);
    void OnLook();
    void ReadyLook();
    void HitLook();
    void OffLook();
    // Whether the effects show the trap on or about to switch on.
    bool ShowsDanger() { return look == 1 || look == 2; }
    // --- end stage objects ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::TrapState::EnumType);
NABRIX_DECLARE_ENUM(GameActors::TrapManager::TrapClipType);
