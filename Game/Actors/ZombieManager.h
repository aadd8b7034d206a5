#pragma once
// A zombie on the stage. Here is its set-up from the stage record: its
// kind, facing, rotation code, a boss's waypoints, its art and its depth;
// the turn logic builds on these fields.
#include "Game/MapFiles/StageRecords.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct AudioClip;
struct AudioSource;
struct GameObject;
} // namespace VelmoEngine

namespace GameStage
{
struct SightManager;
}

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

    // --- sight ---
    // shared with zombies: the least of these the sight code reads and sets.
    // The sight tiles in shape order, laid out for facing down.
    nabrix::Ref<nabrix::ArrayOf<GameStage::SightManager*>> sightManagers;
    // Played when the zombie first notices the player.
    nabrix::Ref<VelmoEngine::AudioClip> locateSound;
    // The tracking mark was placed during the player's swamp slide this
    // zombie phase; it keeps its place until the phase ends.
    bool isEarlyTracking;
    // The zombie has shown its global sight; the zombie clears it when it
    // gives up.
    bool isShowGlobalSight;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    // The exclamation mark.
    nabrix::Ref<VelmoEngine::GameObject> eyeGameObject;
    // Shows or hides the exclamation mark; hidden whenever the debug
    // panel's zombieEye switch is off.
    void SetExMark(bool b);
    // Waits delay seconds, then plays clip once on the zombie's audio
    // source while sound effects are on; the locate sound plays softer for
    // every zombie that located the player before it this turn.
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay);
    // Turns the sight tiles, authored for facing down, to the zombie's
    // facing, gives them their depth and switches off those standing on
    // an obstacle of the stage.
    void SetSight();
    // --- end sight ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumType);
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumLookDirection);
