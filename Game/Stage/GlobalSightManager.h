#pragma once
// What a zombie that notices the player shows: the global sight, a short
// flashing line of tiles from the zombie to the player, and the tracking
// mark, a "warning" sprite on the point the zombie heads for. Also the
// weapon-reach tile.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Animation;
struct BoxCollider2D;
struct GameObject;
struct MeshRenderer;
struct SpriteRenderer;
struct Transform;
} // namespace VelmoEngine

namespace GameActors
{
struct ZombieManager;
}

namespace GameStage
{
// From the zombie toward the player.
enum class PlayerDirection : int32_t
{
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
};

// One tile of a global sight line.
struct GlobalSight : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GlobalSight);
    nabrix::Ref<VelmoEngine::MeshRenderer> mesh;
    float flashCount;
    VelmoEngine::Color flashColor;

    void Ctor();
    // Places the tile showLevel tiles from the zombie toward the player and
    // flashes it.
    void SetGlobalSight(PlayerDirection pDir, VelmoEngine::Vector3 zombiePos, int32_t showLevel);
    nabrix::Enumerator CoSightFlash(int32_t showLevel);
};

struct GlobalSightManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GlobalSightManager);
    static nabrix::Ref<GlobalSightManager> instance;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    nabrix::Ref<nabrix::ArrayOf<GlobalSight*>> globalSights;
    // The last pool entry handed out this turn; the end of the zombie phase
    // sets it back to -1.
    int32_t useIndex;
    // Locate sounds played this turn; later ones play softer.
    int32_t zombieLocateSoundCount;

    void Ctor();
    void Awake();
    void OnDestroy();
    // Shows the zombie's line once (until the zombie clears its flag) with
    // its locate sound. A line longer than the rest of the pool stops at
    // the pool's end with a warning.
    void SetGlobalSight(GameActors::ZombieManager* zombieManager);
    PlayerDirection GetDirection(VelmoEngine::Vector3 zombiePos);
    int32_t GetDistance(VelmoEngine::Vector3 zombiePos, PlayerDirection dir);
};

// One tracking mark.
struct TrackingSight : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TrackingSight);
    bool isUse;
    // Has a clip named "warning".
    nabrix::Ref<VelmoEngine::Animation> trackingAnim;
    nabrix::Ref<VelmoEngine::SpriteRenderer> spriteRenderer;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    bool isFlashing;
    VelmoEngine::Vector3 tempPos;
    // The pulse's alpha is rising.
    bool upAndDown;
    VelmoEngine::Color color;

    void SetTracking(float trackX, float trackY, bool isFlash);
    // One pulse step; it starts the next while the mark is held and flashing.
    nabrix::Enumerator CoAlphaEffect();
};

// Which zombie holds which mark.
struct TrackingGroup : System::Object
{
    NABRIX_CLASS_BODY(TrackingGroup);
    nabrix::Ref<GameActors::ZombieManager> zombieManager;
    int32_t sightNum;
};

struct TrackingManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TrackingManager);
    static nabrix::Ref<TrackingManager> instance;
    nabrix::Ref<nabrix::ArrayOf<TrackingSight*>> trackingSights;
    nabrix::Ref<System::Collections::Generic::List<TrackingGroup*>> groups;

    void Awake();
    void OnDestroy();
    // Gives the zombie a free mark if it holds none (a full pool gives
    // none), then shows it at (trackX, trackY) or, with isShow false,
    // releases it.
    void SetTrackingSight(GameActors::ZombieManager* zombieManager, bool isShow, bool isFlash, float trackX,
                          float trackY);
    void SetTrackingSight(GameActors::ZombieManager* zombieManager, bool isShow, float trackX, float trackY);
    void SetTrackingSight(GameActors::ZombieManager* zombieManager, bool isShow);
};

// A tile of the player's weapon reach.
struct WeaponSightState : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(WeaponSightState);
    int32_t shadow;
    nabrix::Ref<VelmoEngine::MeshRenderer> meshRenderer;
    nabrix::Ref<VelmoEngine::BoxCollider2D> boxCollider;
    nabrix::Ref<VelmoEngine::GameObject> player;

    void Awake();
    int32_t get_ShadowValue() { return shadow; }
    // Adds v; a sum of exactly 2 hides the tile.
    void set_ShadowValue(int32_t v);
    void ResetShadow();
    void CheckSight(System::Collections::Generic::List<VelmoEngine::GameObject*>* obstacles);
    // Hides the tile under a zombie that faces the player one tile away.
    void CheckZombieFront(System::Collections::Generic::List<VelmoEngine::GameObject*>* zombies);
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::PlayerDirection);
