#pragma once
// The player character's component in the stage scene. Here are the
// fields the stage's assembly fills and the shared one-shot sound
// coroutine; the turn itself is built on top of these.
#include "Game/Stage/PlayerState.h"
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
struct Component;
struct MeshRenderer;
struct Renderer;
struct SpriteRenderer;
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSprite;
struct sk2dSpriteAnimator;
} // namespace Sk2D

namespace GameActors
{
struct ZombieManager;
struct ItemManager;
struct TrapManager;
struct SpecialManager;
struct KeyCheck;
struct MovableManager;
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
    // --- player turn ---
    enum class EnumDirection : int32_t
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
    };
    // The loading cover; reached by message, as the cover's class belongs
    // to the screens. // shared with loading screen
    nabrix::Ref<VelmoEngine::Component> loadingManager;
    // Parent of the four move markers; hidden while a move is under way.
    nabrix::Ref<VelmoEngine::GameObject> MovableObject;
    // The markers around the player: 0 left, 1 right, 2 up, 3 down.
    nabrix::Ref<nabrix::ArrayOf<GameActors::MovableManager*>> movableManagers;
    // The character's mesh; tinted back to opaque white after a step that
    // does not end on a bush.
    nabrix::Ref<VelmoEngine::Renderer> playerSkinMesh;
    nabrix::Ref<Sk2D::sk2dSprite> skShadowSprite;
    // Death and detection effects of the loss, and the costume effects of
    // a step: particle systems, driven through their described methods.
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowLeft;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowRight;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowCenter;
    nabrix::Ref<VelmoEngine::Component> fxBloodZombie1;
    nabrix::Ref<VelmoEngine::Component> fxBloodZombie2;
    nabrix::Ref<VelmoEngine::Component> fxBloodZombie3;
    nabrix::Ref<VelmoEngine::Component> fxElecDie;
    nabrix::Ref<VelmoEngine::Component> fxDetect;
    nabrix::Ref<VelmoEngine::Component> fxMuse;
    nabrix::Ref<VelmoEngine::Component> fxNinjaLeft;
    nabrix::Ref<VelmoEngine::Component> fxNinjaRight;
    nabrix::Ref<VelmoEngine::Component> fxAlienOut;
    nabrix::Ref<VelmoEngine::Component> fxAlienIn;
    nabrix::Ref<VelmoEngine::MeshRenderer> weaponMesh;
    nabrix::Ref<VelmoEngine::SpriteRenderer> ArrowBack;
    nabrix::Ref<VelmoEngine::SpriteRenderer> ArrowFront;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> costumeAttackAnimator;
    PlayerState playerState;
    EnumDirection direction;
    EnumDirection leftOrRight;
    bool isSwamp;
    int32_t tempSwampTurn;
    nabrix::Ref<VelmoEngine::GameObject> conflictMgr;
    bool isBlockLeft;
    bool isBlockRight;
    bool isBlockUp;
    bool isBlockDown;
    // Set while the player stands on a bush; the zombies read it.
    bool isSafe;
    // Zombies that have reported the end of their turn in this phase.
    int32_t flagCount;
    int32_t rangeButtonTrapCount;
    int32_t rangeTurnTrapCount;
    // Range-trap reports in the current player phase.
    int32_t flagRangeCount;
    VelmoEngine::Vector3 tempPos;
    nabrix::Ref<GameActors::ZombieManager> tempZombieManager;
    // Zombie-phase range reports since the turn last came back.
    float rangeTrapDestroyCount;
    int32_t inSwampPlayerDir;
    // Where the camera returns to after the player pans.
    VelmoEngine::Vector3 cameraReturnPos;
    int32_t turnCount;
    // Whole seconds since the latest step or idle pose.
    float playTime;

    bool get_IsPlayerTurn() { return isPlayerTurn; }
    void set_IsPlayerTurn(bool value) { isPlayerTurn = value; }
    bool get_IsBlockLeft() { return isBlockLeft; }
    void set_IsBlockLeft(bool value) { isBlockLeft = value; }
    bool get_IsBlockRight() { return isBlockRight; }
    void set_IsBlockRight(bool value) { isBlockRight = value; }
    bool get_IsBlockUp() { return isBlockUp; }
    void set_IsBlockUp(bool value) { isBlockUp = value; }
    bool get_IsBlockDown() { return isBlockDown; }
    void set_IsBlockDown(bool value) { isBlockDown = value; }
    // The block flag of a direction number (0 left .. 3 down); false for
    // any other number.
    bool IsBlocked(int32_t dir);
    // Whether a step in a direction would leave the stage (the move refuses
    // it); false before the stage's size is known.
    bool AtStageEdge(int32_t dir);
    // Whether the move marker of a direction stays hidden: its side is
    // blocked, or it lies beyond the stage's edge.
    bool MarkerBlocked(int32_t dir);

    void Start();
    // Asks for a one-tile step; refuses one off the stage (the turn comes
    // straight back).
    void PlayerMove(int32_t dir);
    nabrix::Enumerator CoPlayerMove(int32_t dir);
    // One zombie's report that its turn is over; the last one of the
    // phase ends the zombie phase.
    void ExitZombieTurn(VelmoEngine::GameObject* obj);
    // Gives the turn back, playing a queued direction if there is one.
    void SetPlayerTurn();
    // A range trap's report in the player phase; the last one starts the
    // zombie phase.
    void PlayerMoveInRangeTrapStage();
    // An arrow of the zombie phase has ended (or a button check fired none).
    void DestroyArrow();
    void UseWeapon();
    nabrix::Enumerator CoPlayAnimIdle();
    nabrix::Enumerator CoPlayTimeCheck();
    nabrix::Enumerator CoStartMovableCheck();
    void SetDieAnim();
    void PlayerAttack();
    nabrix::Enumerator CoPlayerAttack();
    nabrix::Enumerator Re();
    // The steps that close a zombie phase, once its last zombie reported
    // (at once on a stage without zombies).
    void EndZombiePhase();
    // The zombie phase of a step: every zombie in stage order is tested
    // for seeing the player and told to take its turn.
    void RunZombiePhase(bool inRangeTrapStage);
    // The end of a swamp crossing's second half: steps are whole again.
    void EndSwampCrossing();
    // Whether the player stands exactly on go's tile.
    bool OnPlayerTile(VelmoEngine::GameObject* go);
    // Lights the entrance markers and key hints on the tiles beside the
    // player; TurnOffUI switches them all off.
    void CheckForUI();
    void TurnOffUI();
    // Shakes the stage camera for 0.3 s around where it stood.
    nabrix::Enumerator Vibrate();
    // --- end player turn ---

    // --- sight ---
    enum class SFXType : int32_t
    {
        CITIZEN = 0,
        ARTICLE = 1,
        COLLECTION = 2,
        KEY = 3,
    };
    // Checks for a player sliding through a swamp, half a tile off the
    // tile centres: is a bush at (x, y); does a sight tile of an ordinary
    // zombie or of a boss see the player (starting its tracking); has the
    // player run into a zombie (the stage is then lost).
    bool InSwampBushCheck(float x, float y);
    bool InSwampSightCheck(SightManager* sightManager, VelmoEngine::GameObject* zombie);
    bool InSwampBossSightCheck(SightManager* sightManager, GameActors::ZombieManager* zManager);
    bool InSwampAttackCheck(GameActors::ZombieManager* z);
    // The pick-up sound of a citizen (by its art key), article, collection
    // piece or key.
    void PlaySFXClips(SFXType type, System::String* artKey);
    // --- end sight ---
    // --- stage objects ---
    // The picked-up weapon shows in the player's hand; the key's flag is
    // the item's to set. Both play their pick-up sound.
    void GetWeapon();
    void GetKey();
    // --- end stage objects ---
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::PlayerManager::EnumDirection);
NABRIX_DECLARE_ENUM(GameStage::PlayerManager::SFXType);
