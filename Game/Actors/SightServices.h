#pragma once
// The sight services a zombie's turn calls: its sight tiles and the turning
// of their offsets, the tracking marks, the global sight, the display
// option of the exclamation mark and the distance volume of a one-shot.
// --- shared with sight ---
// Least versions so that the zombies' turn builds and runs before the sight
// work is merged; the sight's own classes replace them.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct BoxCollider2D;
struct GameObject;
struct MeshRenderer;
} // namespace VelmoEngine

namespace GameActors
{
struct ZombieManager;

// One sight tile of a zombie: the tile sees while its box is enabled; the
// mesh is its visible highlight.
struct SightManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SightManager);
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    nabrix::Ref<VelmoEngine::MeshRenderer> mesh;
    float flashCount;
    bool isTracking;
    VelmoEngine::Color flashColor;

    void SetSightState(bool isEnableMesh, bool isEnableBox);
    // Switches the tile's box off at the first enabled obstacle on its tile.
    void CheckObstacle(System::Collections::Generic::List<VelmoEngine::BoxCollider2D*>* obstacleBoxs);
    void SetNormalSight();
    void SetRelease();
};

// Turns a sight-tile offset from one facing to another. The result array is
// shared and overwritten by the next call.
struct SightMgr : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SightMgr);
    nabrix::Ref<nabrix::ArrayOf<float>> result;

    nabrix::ArrayOf<float>* Turn(float x, float y);
    nabrix::ArrayOf<float>* Opposite(float x, float y);
    nabrix::ArrayOf<float>* Clockwise(float x, float y);
    nabrix::ArrayOf<float>* CounterClockwise(float x, float y);
    nabrix::ArrayOf<float>* LeftToRight(float x, float y) { return Opposite(x, y); }
    nabrix::ArrayOf<float>* RightToLeft(float x, float y) { return Opposite(x, y); }
    nabrix::ArrayOf<float>* UpToDown(float x, float y) { return Opposite(x, y); }
    nabrix::ArrayOf<float>* DownToUp(float x, float y) { return Opposite(x, y); }
    nabrix::ArrayOf<float>* LeftToUp(float x, float y) { return Clockwise(x, y); }
    nabrix::ArrayOf<float>* RightToDown(float x, float y) { return Clockwise(x, y); }
    nabrix::ArrayOf<float>* UpToRight(float x, float y) { return Clockwise(x, y); }
    nabrix::ArrayOf<float>* DownToLeft(float x, float y) { return Clockwise(x, y); }
    nabrix::ArrayOf<float>* LeftToDown(float x, float y) { return CounterClockwise(x, y); }
    nabrix::ArrayOf<float>* RightToUp(float x, float y) { return CounterClockwise(x, y); }
    nabrix::ArrayOf<float>* UpToLeft(float x, float y) { return CounterClockwise(x, y); }
    nabrix::ArrayOf<float>* DownToRight(float x, float y) { return CounterClockwise(x, y); }
};

// The tracking mark of each zombie. Without the sight's mark pool this keeps
// the latest mark of every zombie.
struct TrackingManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TrackingManager);
    static nabrix::Ref<TrackingManager> instance;
    nabrix::Ref<System::Collections::Generic::List<ZombieManager*>> zombies;
    nabrix::Ref<System::Collections::Generic::List<VelmoEngine::Vector3>>
        marks; // x, y, 1 steady / 2 blinking

    void Awake();
    void OnDestroy();
    void SetTrackingSight(ZombieManager* zombieManager, bool isShow, bool isFlash, float trackX,
                          float trackY);
    void SetTrackingSight(ZombieManager* zombieManager, bool isShow, float trackX, float trackY);
    void SetTrackingSight(ZombieManager* zombieManager, bool isShow);
    // The mark shown for the zombie: (x, y, 1) steady, (x, y, 2) blinking,
    // (0, 0, 0) none.
    VelmoEngine::Vector3 MarkOf(ZombieManager* zombieManager);
};

struct GlobalSightManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GlobalSightManager);
    static nabrix::Ref<GlobalSightManager> instance;
    int32_t zombieLocateSoundCount;

    void Awake();
    void OnDestroy();
    void SetGlobalSight(ZombieManager* zombie);
};

// The in-stage display option of the zombies' exclamation mark.
struct UIDebug : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(UIDebug);
    static nabrix::Ref<UIDebug> instance;
    bool zombieEye;

    void Awake();
    void OnDestroy();
};
// --- end shared with sight ---
} // namespace GameActors
