#pragma once
// The player character's component in the stage scene. Here are the
// fields the stage's assembly fills and the shared one-shot sound
// coroutine; the turn itself is built on top of these.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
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
};
} // namespace GameStage
