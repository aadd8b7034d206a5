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
struct Renderer;
struct SpriteRenderer;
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

// --- checkpoints ---
// The player's flags a checkpoint keeps (shared with player turn).
struct PlayerState : System::Object
{
    NABRIX_CLASS_BODY(PlayerState);
    bool isGetWeapon;
    bool isNearZombie;
    bool inTracked;
    bool outTracked;
};
// --- end checkpoints ---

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

    // --- loss and win ---
    // Arrow sprites shown on a death by arrow, and the death effects
    // (particle systems, held as plain components) (shared with player turn).
    nabrix::Ref<VelmoEngine::SpriteRenderer> ArrowBack;
    nabrix::Ref<VelmoEngine::SpriteRenderer> ArrowFront;
    nabrix::Ref<VelmoEngine::Component> fxBloodZombie1;
    nabrix::Ref<VelmoEngine::Component> fxBloodZombie2;
    nabrix::Ref<VelmoEngine::Component> fxBloodZombie3;
    nabrix::Ref<VelmoEngine::Component> fxElecDie;
    // Faces left and plays "Hit" (shared with player attack).
    void SetDieAnim();
    // --- end loss and win ---

    // --- checkpoints ---
    // (shared with player turn and stage camera)
    nabrix::Ref<PlayerState> playerState;
    nabrix::Ref<VelmoEngine::Renderer> weaponMesh;
    VelmoEngine::Vector3 cameraReturnPos;
    // At the start of the player's turn: the first marker under the player
    // not yet checked in opens and the snapshot is taken; true when one did.
    bool CheckPointAtTurnStart();
    // --- end checkpoints ---
};
} // namespace GameStage
