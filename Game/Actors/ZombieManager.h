#pragma once
// A zombie on the stage. Here is its set-up from the stage record: its
// kind, facing, rotation code, a boss's waypoints, its art and its depth;
// the turn logic builds on these fields.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct GameObject;
struct AudioClip;
} // namespace VelmoEngine

namespace GameActors
{
struct BossSpot
{
    NABRIX_CLASS_BODY(BossSpot);
    float x;
    float y;
};

struct ZombieState : System::Object
{
    NABRIX_CLASS_BODY(ZombieState);
    enum class EnumType : int32_t
    {
        Patrol = 0,
        Hold = 1,
        Rotation = 2,
        Run = 3,
        Boss = 4,
    };
    enum class EnumLookDirection : int32_t
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
    };
    EnumType _type;
    EnumLookDirection _lookDir;
    int32_t _rotate;
    bool isTracking;
    bool isConflict;
    bool isSturn;
    bool isFaint;
    float trackX;
    float trackY;
    float returnX;
    float returnY;
    nabrix::Ref<System::Collections::Generic::List<BossSpot>> moveTargetList;
    int32_t curSpot;
    bool bossWait;
};

struct ZombieManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieManager);
    // "guard", "watcher", "runner" or "boss".
    nabrix::Ref<System::String> zombieType;
    nabrix::Ref<VelmoEngine::GameObject> zombieRoot;
    nabrix::Ref<ZombieState> zombieState;
    nabrix::Ref<GameMapFiles::ZombieData> zombieData;

    // Sets the zombie up from its record: kind, facing, rotation code,
    // waypoints, art and depth. A record of no known kind raises
    // ArgumentException naming it.
    void SetZombieState(GameMapFiles::ZombieData* data);

    // --- checkpoints ---
    // The conflict and stun counters a checkpoint keeps (shared with
    // zombies).
    int32_t curConflict;
    int32_t maxConflict;
    int32_t sturnCount;
    int32_t curSturn;
    int32_t maxSturn;
    // --- end checkpoints ---
    // --- player turn ---
    // shared with zombies: the members the player's turn calls.
    // The zombie's sight tiles in order; a tile sees while its box is on.
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Component*>> sightManagers;
    nabrix::Ref<VelmoEngine::AudioClip> SFXZombieAlarm2;
    // The tracking mark was placed in this zombie phase already.
    bool isEarlyTracking;
    // The zombie's turn; ends with exactly one report to the player's
    // ExitZombieTurn.
    void Interchange();
    void SetAttackMark(bool flag);
    void SetHitEffect(float scaleX);
    void SetSturnByWeapon();
    void SetSelfSturn();
    void SetDirectionMark();
    void SetExMark(bool b);
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay);
    // --- end player turn ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumType);
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumLookDirection);
