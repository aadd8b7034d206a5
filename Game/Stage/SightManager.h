#pragma once
// Sight tiles: the tinted, colliding squares around a zombie that show and
// decide what it sees. `SightManager` is one tile of the stage runtime,
// `SightMgr` turns a sight shape between facings and `SightState` is the
// prototype runtime's tile with a shadow count and the debug display.
#include "Game/Actors/ZombieManager.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct BoxCollider2D;
struct Material;
struct MeshRenderer;
} // namespace VelmoEngine

namespace GameStage
{
struct SightState;

struct SightManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SightManager);
    // Enabled while the tile can see the player.
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    // The tile's drawing; its material's "_TintColor" alpha is its opacity.
    nabrix::Ref<VelmoEngine::MeshRenderer> mesh;
    float flashCount;
    bool isTracking;
    VelmoEngine::Color flashColor;
    // The drawing was switched off by LateUpdate because the tile lies
    // past the map's edge; it comes back when the tile is on the map again.
    bool hiddenOffTheMap;

    void SetSightState(bool isEnableMesh, bool isEnableBox);
    // A tile past the map's edge is not drawn: it sees nothing there, and a
    // map smaller than the screen shows what lies around it.
    void LateUpdate();
    // Switches the box off when an enabled obstacle collider stands exactly
    // on the tile; never switches it on.
    void CheckObstacle(System::Collections::Generic::List<VelmoEngine::BoxCollider2D*>* obstacleBoxs);
    void SetTargetSight(float trackX, float trackY, bool isOutSight);
    void SetNormalSight();
    void SetRelease();
    // Fades the tile out in 0.1 s steps and leaves its drawing off.
    nabrix::Enumerator SightFlash();
};

// Turns a sight shape's tile offsets between facings. Every operation
// writes the one shared buffer and returns it.
struct SightMgr : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SightMgr);
    nabrix::Ref<nabrix::ArrayOf<float>> targetPosition;

    void Ctor();
    // Half turns.
    nabrix::ArrayOf<float>* LeftToRight(float x, float y);
    nabrix::ArrayOf<float>* RightToLeft(float x, float y);
    nabrix::ArrayOf<float>* UpToDown(float x, float y);
    nabrix::ArrayOf<float>* DownToUp(float x, float y);
    // Quarter turns clockwise.
    nabrix::ArrayOf<float>* LeftToUp(float x, float y);
    nabrix::ArrayOf<float>* RightToDown(float x, float y);
    nabrix::ArrayOf<float>* UpToRight(float x, float y);
    nabrix::ArrayOf<float>* DownToLeft(float x, float y);
    // Quarter turns counter-clockwise.
    nabrix::ArrayOf<float>* LeftToDown(float x, float y);
    nabrix::ArrayOf<float>* RightToUp(float x, float y);
    nabrix::ArrayOf<float>* UpToLeft(float x, float y);
    nabrix::ArrayOf<float>* DownToRight(float x, float y);

    // A tile's local z for the facing and its order in the shape: tiles
    // further ahead of a zombie facing down are drawn over the nearer ones.
    float SetZ(GameActors::ZombieState::EnumLookDirection lookDir, int32_t order);
    void ToLeft(SightState* sight);
    void ToRight(SightState* sight);
    void ToUp(SightState* sight);
    void ToDown(SightState* sight);

    // The turn from one facing to another as one call (no turn for the
    // same facing), used by the zombie's sight placement.
    nabrix::ArrayOf<float>* Turn(GameActors::ZombieState::EnumLookDirection from,
                                 GameActors::ZombieState::EnumLookDirection to, float x, float y);

private:
    nabrix::ArrayOf<float>* Store(float x, float y);
};

// A sight tile of the prototype runtime: a shadow count of 2 hides it, and
// the debug panel's `zombieSight` switch keeps it visible.
struct SightState : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SightState);
    enum class EnumType : int32_t
    {
        StartPoint = 0,
        Normal = 1,
    };
    static nabrix::Ref<SightState> instance;
    int32_t shadow;
    nabrix::Ref<VelmoEngine::MeshRenderer> meshRenderer;
    nabrix::Ref<VelmoEngine::BoxCollider2D> boxCollider;
    float targetX;
    float targetY;
    float flashCount;
    bool isTracking;
    EnumType sightType;
    // The tile's looks; the second is the tracking look.
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Material*>> materials;

    void Ctor();
    void Awake();
    int32_t get_ShadowValue() { return shadow; }
    // Adds v; a count of exactly 2 hides the tile and stops it seeing.
    void set_ShadowValue(int32_t v);
    void ResetShadow();
    void ResetBoxCollider();
    void ShowZombieSearchSight(bool isSightFlash);
    void TrackingShadow();
    void SetNormalSight();
    void SetTargetSight(float trackX, float trackY, bool isOutSight);
    void ShowEnableSight();
    void CheckSight(System::Collections::Generic::List<VelmoEngine::BoxCollider2D*>* obstacleBoxs);
    void SetSightFalse();
    nabrix::Enumerator SightFlash();
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::SightState::EnumType);
