#pragma once
// A zombie on the stage: its turn state, its set-up from the stage record,
// its checkpoint restore and every turn it takes. The turn is dispatched by
// Interchange (ZombieTurn.cpp); each kind's coroutines live in a file of
// their own (ZombieGuard, ZombieRunner, ZombieWatcher, ZombieSearch,
// ZombieBoss, ZombieShadow, ZombieFront).
#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/CheckPointManager.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Animation;
struct AudioClip;
struct AudioSource;
struct BoxCollider2D;
struct GameObject;
struct MeshRenderer;
struct Renderer;
struct Shader;
struct SpriteRenderer;
struct Transform;
} // namespace VelmoEngine
namespace Sk2D
{
struct sk2dSprite;
struct sk2dSpriteAnimator;
} // namespace Sk2D
namespace GameStage
{
struct PlayerManager;
struct StageManager;
struct OrderManager;
struct SightManager;
struct SightMgr;
} // namespace GameStage

namespace GameActors
{
struct ItemManager;
using GameStage::SightManager;
using GameStage::SightMgr;
struct Shadow;
struct ShadowMgr;
struct ConflictZombieInfo;

struct BossSpot
{
    NABRIX_CLASS_BODY(BossSpot);
    float x;
    float y;
};
using BossSpotList = System::Collections::Generic::List<BossSpot>;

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
    enum class EnumRotDirection : int32_t
    {
        None = 0,
        Right = 1,
        Left = 2,
        Opposite = 3,
    };
    EnumType _type;
    EnumLookDirection _lookDir;
    EnumRotDirection _rotDir;
    bool isTracking;
    bool isConflict;
    bool isRun;
    bool isFaint;
    bool isSturn;
    float moveDistance;
    float trackX;
    float trackY;
    float returnX;
    float returnY;
    nabrix::Ref<BossSpotList> bossSpot;
    nabrix::Ref<BossSpotList> moveTargetList;
    float bossPatrolX;
    float bossPatrolY;
    int32_t SpotCount;
    int32_t curSpot;
    bool bossWait;

    void Ctor();
};

struct ZombieManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieManager);
    using EnumType = ZombieState::EnumType;
    using EnumLookDirection = ZombieState::EnumLookDirection;
    using EnumRotDirection = ZombieState::EnumRotDirection;
    enum class IdleType : int32_t
    {
        groogy = 0,
        elec = 1,
        arrow = 2,
    };
    template <class T> using ListOf = System::Collections::Generic::List<T>;

    nabrix::Ref<ZombieState> zombieState;
    nabrix::Ref<VelmoEngine::Animation> anim;
    nabrix::Ref<VelmoEngine::GameObject> zombieRoot;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSprite*>> skShadowSprites;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Renderer*>> zombieSkinMesh;
    nabrix::Ref<VelmoEngine::GameObject> hitParticle;
    // Particle systems, held as plain components and played by name.
    nabrix::Ref<VelmoEngine::Component> fxBloodHammer;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowLeft;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowRight;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowCenter;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowFront;
    nabrix::Ref<VelmoEngine::Component> fxBloodArrowBack;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> hitAnimator;
    float moveSpeed;
    nabrix::Ref<VelmoEngine::GameObject> sightManager;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::GameObject*>> sights;
    nabrix::Ref<VelmoEngine::GameObject> zombieUI;
    nabrix::Ref<VelmoEngine::GameObject> moveTargetObject;
    nabrix::Ref<VelmoEngine::AudioClip> locateSound;
    nabrix::Ref<VelmoEngine::AudioClip> SFXZombieAlarm2;
    nabrix::Ref<VelmoEngine::AudioClip> lookAroundSound;
    nabrix::Ref<VelmoEngine::AudioClip> SFXZombieIdle2;
    nabrix::Ref<VelmoEngine::AudioClip> SFXHitByArrow;
    nabrix::Ref<nabrix::ArrayOf<SightManager*>> sightManagers;
    bool isEarlyTracking;
    bool isShowGlobalSight;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    nabrix::Ref<SightMgr> sightMgr;
    nabrix::Ref<ListOf<Shadow*>> sList;
    nabrix::Ref<ShadowMgr> shadowMgr;
    nabrix::Ref<GameStage::PlayerManager> playerMgr;
    nabrix::Ref<nabrix::ArrayOf<Sk2D::sk2dSpriteAnimator*>> tempskAnimators;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::MeshRenderer*>> tempMeshes;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    EnumLookDirection tempDirection;
    nabrix::Ref<GameStage::StageManager> stageMgr;
    nabrix::Ref<GameStage::OrderManager> orderManager;
    nabrix::Ref<VelmoEngine::Shader> zombieShader;
    nabrix::Ref<VelmoEngine::SpriteRenderer> moveTargetRenderer;
    nabrix::Ref<VelmoEngine::Animation> moveTargetAnim;
    bool upAndDown;
    VelmoEngine::Color color;
    nabrix::Ref<VelmoEngine::Shader> whiteShader;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> eyeAnimator;
    nabrix::Ref<VelmoEngine::GameObject> eyeGameObject;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> weaponAnimator;
    nabrix::Ref<VelmoEngine::MeshRenderer> weaponMesh;
    int32_t curFaint;
    int32_t maxFaint;
    int32_t curConflict;
    int32_t maxConflict;
    int32_t sturnCount;
    int32_t curSturn;
    int32_t maxSturn;
    nabrix::Ref<nabrix::ArrayOf<float>> limitPos;
    nabrix::Ref<ListOf<VelmoEngine::BoxCollider2D*>> obstacleBoxs;
    nabrix::Ref<ListOf<VelmoEngine::GameObject*>> fences;
    nabrix::Ref<ListOf<VelmoEngine::BoxCollider2D*>> fenceBoxs;
    nabrix::Ref<ListOf<VelmoEngine::GameObject*>> traps;
    nabrix::Ref<ListOf<VelmoEngine::BoxCollider2D*>> doorBoxs;
    nabrix::Ref<ListOf<ItemManager*>> citizenItemManagers;
    nabrix::Ref<System::String> tempString;
    nabrix::Ref<System::String> sb;
    // "guard", "watcher", "runner" or "boss"; unset for a kind no table knows.
    nabrix::Ref<System::String> zombieType;
    VelmoEngine::Vector3 rightDirPos;
    VelmoEngine::Vector3 leftDirPos;
    VelmoEngine::Vector3 upDirPos;
    VelmoEngine::Vector3 downDirPos;
    bool isAddMoveTargetCheck;
    VelmoEngine::Vector3 saveZombieRootPos;
    // The stage record the zombie was made from (art fields for the stage).
    nabrix::Ref<GameMapFiles::ZombieData> zombieData;

    void Ctor();

    // Set-up and restore.
    void SetZombieState(GameMapFiles::ZombieData* data);
    void SetState(GameMapFiles::ZombieData* data);
    void LoadSaveData(GameStage::CheckPointManager::ZombieData* data);

    // The turn and what holds a zombie.
    void Interchange();
    void SetSturnByTrap();
    void SetSturnByWeapon();
    void SetSturnByArrow(System::String* dir);
    void SetSelfSturn();
    void SetConflict(ConflictZombieInfo* info);
    void ResetConflictPos();
    bool CheckSwampRotation();

    // Front checks, sight, animation, marks, sounds.
    bool CheckFront();
    bool CheckFrontDoor();
    bool CheckFrontDoor(int32_t dir);
    void SetSight();
    void ChangeZombieSight();
    void SetAnim(System::String* action);
    nabrix::Enumerator CoSetIdleAnim(IdleType idleType);
    void SetDirectionMark();
    void SetExMark(bool b);
    void SetAttackMark(bool flag);
    void SetAttackAnim();
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay);
    nabrix::Enumerator Vibrate();
    nabrix::Enumerator CoAlphaEffect();
    void SetHitEffect(float scaleX);
    nabrix::Enumerator CoHitEffect();

    // The turn coroutines of the kinds.
    nabrix::Enumerator CoZombieMove();
    void KillCitizen(bool isKilling);
    nabrix::Enumerator CoZombieRun();
    nabrix::Enumerator CoZombieRotation();
    nabrix::Enumerator CoZombieSearch(bool returnClear);
    nabrix::Enumerator CoZombieSearch();
    bool InSwampSightCheck(SightManager* sManager);
    nabrix::Enumerator CoZombieBossTrack();
    void moveTargetMarkControl(bool isShow, bool isConflict);
    nabrix::Enumerator CoZombieBossPatrol();
    nabrix::Enumerator CoBossSearch();
    void ShowTrackingShadows();
    nabrix::Enumerator CoRenewSight();
    nabrix::Enumerator CoZombieConflict();
    nabrix::Enumerator CoZombieSturn();

    // Shared helpers of the turn files.
    VelmoEngine::Vector3 Position();
    bool OnTile(float x, float y);
    void PlayFx(VelmoEngine::Component* fx);
    void SightsOff();
    // Faces `look`, turning the sight tiles when the facing changed.
    void Face(EnumLookDirection look);
    // The coordinate along the facing and where a step of `distance` ends;
    // a step down is drawn at the depth of the row it walks into.
    void BeginStep(float distance, float& startPos, float& endPos);
    // Puts the zombie at the tween's point along its facing.
    void TweenStep(float startPos, float endPos, float time);
    // The sight test after a renewal: the first seeing tile on the player
    // starts or renews tracking. Returns whether the player was seen.
    bool LookForPlayer(bool withSound);
    bool OnPlayer();
    // The end of this zombie's turn, told to the player that counts the
    // reports: the stage's player, or for a zombie placed by hand in its
    // scene (no stage set it up) the object its `playerTr` names, which
    // hears it as the message "ExitZombieTurn".
    void ReportTurnEnd();
    // After a step: the zombie takes the depth of its new tile; on the
    // player's tile the stage is lost and this returns true (the turn ends
    // there, with no report).
    bool LandStep();
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumType);
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumLookDirection);
NABRIX_DECLARE_ENUM(GameActors::ZombieState::EnumRotDirection);
NABRIX_DECLARE_ENUM(GameActors::ZombieManager::IdleType);
