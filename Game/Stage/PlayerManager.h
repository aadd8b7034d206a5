#pragma once
// The player character's component in the stage scene. Here are the
// fields the stage's assembly fills and the shared one-shot sound
// coroutine; the turn itself is built on top of these.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Animation;
struct AudioClip;
struct AudioSource;
struct GameObject;
struct Transform;
} // namespace VelmoEngine

namespace GameActors
{
struct ZombieManager;
struct ItemManager;
struct TrapManager;
struct SpecialManager;
struct KeyCheck;
} // namespace GameActors

namespace GameStage
{
struct StageManager;
struct OrderManager;
struct CheckPointArea;
struct SightManager;
template <class T> using ListOf = System::Collections::Generic::List<T>;

struct PlayerManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PlayerManager);
    static nabrix::Ref<PlayerManager> instance;

    nabrix::Ref<VelmoEngine::GameObject> playerRoot;
    // The character's animations: "Idle1", "Move", "Attack", "Idle_Guard", "Hit".
    nabrix::Ref<VelmoEngine::Animation> anim;
    nabrix::Ref<VelmoEngine::GameObject> stageManager;
    nabrix::Ref<VelmoEngine::Transform> cameraTr;
    // The player's sounds by index: 0 step, 1 zombie near, 2 tracking
    // ended, 3 detected, 4 key, 5 weapon, 6 weapon hit.
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> audioClips;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> citizenClips;
    nabrix::Ref<VelmoEngine::AudioClip> getItemClip;
    float moveSpeed;
    float moveDistance;
    bool isPlayerTurn;
    nabrix::Ref<OrderManager> orderManager;
    int32_t zombieCount;
    nabrix::Ref<StageManager> stageMgr;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    nabrix::Ref<VelmoEngine::Transform> girlFriendTr;
    nabrix::Ref<ListOf<VelmoEngine::GameObject*>> traps;
    nabrix::Ref<ListOf<GameActors::TrapManager*>> rangeTrapManagers;
    nabrix::Ref<ListOf<GameActors::TrapManager*>> trapManagers;
    nabrix::Ref<ListOf<VelmoEngine::GameObject*>> zombies;
    nabrix::Ref<ListOf<GameActors::ZombieManager*>> zombieManagers;
    nabrix::Ref<ListOf<GameActors::ItemManager*>> citizenItemManagers;
    nabrix::Ref<ListOf<VelmoEngine::GameObject*>> doors;
    nabrix::Ref<ListOf<GameActors::SpecialManager*>> specialManagerList;
    nabrix::Ref<ListOf<VelmoEngine::GameObject*>> bushes;
    nabrix::Ref<ListOf<CheckPointArea*>> checkPoints;
    nabrix::Ref<ListOf<GameActors::KeyCheck*>> keyChecks;
    nabrix::Ref<nabrix::ArrayOf<float>> limitPos;
    float rangeTrapCount;
    int32_t forCrowdir;

    void Ctor();
    void Awake();
    void OnDestroy();
    // Waits `delay` seconds of game time, then plays `clip` once on the
    // player's audio source while sound effects are on.
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay);

    // --- zombie turn ---
    // shared with player turn: the zombies' end-of-turn reports.
    int32_t flagCount;
    bool isSafe;
    bool isSwamp;
    int32_t inSwampPlayerDir;
    nabrix::Ref<VelmoEngine::Component> fxDetect;
    bool get_IsPlayerTurn() { return isPlayerTurn; }
    // A zombie ends its turn: counted; its can-attack mark; a free zombie
    // joins the conflict check; on an active trap it stuns itself. The last
    // report places the conflicts and gives the turn back.
    void ExitZombieTurn(VelmoEngine::GameObject* zombie);
    // --- end zombie turn ---

    // --- sight ---
    // shared with player turn: the move's direction (left 0, right 1, up 2,
    // down 3), the swamp slide's direction, the block flags the key checks
    // set and the scratch position.
    enum class EnumDirection : int32_t
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
    };
    enum class SFXType : int32_t
    {
        CITIZEN = 0,
        ARTICLE = 1,
        COLLECTION = 2,
        KEY = 3,
    };
    EnumDirection direction;
    bool isBlockLeft;
    bool isBlockRight;
    bool isBlockUp;
    bool isBlockDown;
    VelmoEngine::Vector3 tempPos;
    // The zombie the last swamp sight check looked at.
    nabrix::Ref<GameActors::ZombieManager> tempZombieManager;

    // Checks for a player sliding through a swamp, half a tile off the
    // tile centres: is a bush at (x, y); does a sight tile of an ordinary
    // zombie or of a boss see the player (starting its tracking); has the
    // player run into a zombie (the stage is then lost).
    bool InSwampBushCheck(float x, float y);
    bool InSwampSightCheck(SightManager* sightManager, VelmoEngine::GameObject* zombie);
    bool InSwampBossSightCheck(SightManager* sightManager, GameActors::ZombieManager* zManager);
    bool InSwampAttackCheck(GameActors::ZombieManager* z);

    // Lights the entrance markers and key hints on the tiles beside the
    // player; TurnOffUI switches them all off.
    void CheckForUI();
    void TurnOffUI();
    // Shakes the stage camera for 0.3 s around where it stood.
    nabrix::Enumerator Vibrate();
    // The pick-up sound of a citizen (by its art key), article, collection
    // piece or key.
    void PlaySFXClips(SFXType type, System::String* artKey);
    // --- end sight ---
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::PlayerManager::EnumDirection);
NABRIX_DECLARE_ENUM(GameStage::PlayerManager::SFXType);
