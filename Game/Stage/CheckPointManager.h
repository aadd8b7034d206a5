#pragma once
// The checkpoint holder of the stage scene. Its two flags outlive scene
// loads: whoever starts a stage afresh sets resetCheckPoint first, and a
// snapshot sets existCheckPoint.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace GameActors
{
struct BossSpot;
}

namespace GameStage
{
// --- zombie snapshot ---
// One zombie's snapshot: where it stands, how its body is drawn, its turn
// flags, points and counters, and a boss's queue (a copy).
struct CheckPointZombieData : System::Object
{
    NABRIX_CLASS_BODY(CheckPointZombieData);
    VelmoEngine::Vector3 pos;
    VelmoEngine::Vector3 localPos;
    VelmoEngine::Vector3 scale;
    int32_t lookDir;
    bool isTracking;
    bool isConflict;
    bool isSturn;
    float trackX;
    float trackY;
    float returnX;
    float returnY;
    nabrix::Ref<System::Collections::Generic::List<GameActors::BossSpot>> moveTargetList;
    int32_t curSpot;
    bool bossWait;
    int32_t curConflict;
    int32_t maxConflict;
    int32_t sturnCount;
    int32_t curSturn;
    int32_t maxSturn;
};
// --- end zombie snapshot ---
struct CheckPointManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CheckPointManager);
    static nabrix::Ref<CheckPointManager> instance;
    static bool existCheckPoint;
    static bool resetCheckPoint;

    void OnDestroy();
};
} // namespace GameStage
