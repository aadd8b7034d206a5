#pragma once
// The checkpoint holder of the stage scene. The snapshot (CheckPointData)
// and the two flags live in static fields and outlive scene loads: whoever
// starts a stage afresh sets resetCheckPoint first, and a snapshot sets
// existCheckPoint. Positions of removed items and numbers of opened key
// doors accumulate over the whole series of snapshots, so what was gone
// before a restore stays gone after the next one.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace GameActors
{
struct BossSpot;
struct DoorManager;
struct TrapManager;
struct ZombieManager;
} // namespace GameActors

namespace GameStage
{
struct CheckPointArea;

struct CheckPointManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CheckPointManager);

    struct FenceDoorData
    {
        NABRIX_CLASS_BODY(FenceDoorData);
        int32_t curTurn;
        bool isOpenDoor;
    };
    // A reference record: each snapshot makes new ones.
    struct ZombieData : System::Object
    {
        NABRIX_CLASS_BODY(ZombieData);
        VelmoEngine::Vector3 pos;
        VelmoEngine::Vector3 localPos;
        VelmoEngine::Vector3 scale;
        int32_t lookDir; // ZombieState::EnumLookDirection
        bool isTracking;
        bool isConflict;
        bool isSturn;
        float trackX;
        float trackY;
        float returnX;
        float returnY;
        nabrix::Ref<System::Collections::Generic::List<GameActors::BossSpot>> moveTargetList; // bosses only
        int32_t curSpot;
        bool bossWait;
        int32_t curConflict;
        int32_t maxConflict;
        int32_t sturnCount;
        int32_t curSturn;
        int32_t maxSturn;
    };
    struct TrapData
    {
        NABRIX_CLASS_BODY(TrapData);
        int32_t openTurn;
        int32_t closeTurn;
        int32_t curTurn;
        bool isTrapOn;
        bool isButtonOn;
        bool isRangeOn;
        bool isButtonRangeOn;
        bool isButtonInPlayer;
        bool isButtonInZombie;
        int32_t trapCount;
    };
    struct MissionData
    {
        NABRIX_CLASS_BODY(MissionData);
        int32_t mission1curValue;
        int32_t mission2curValue;
        int32_t mission3curValue;
        int32_t curTime;
        bool mission1Clear;
        bool mission2Clear;
        bool mission3Clear;
    };
    // The snapshot: static only.
    struct CheckPointData : System::Object
    {
        NABRIX_CLASS_BODY(CheckPointData);
        static int32_t episode;
        static int32_t stage;
        static VelmoEngine::Vector3 playerPos;
        static bool playerGetWeapon;
        static bool playerNearZombie;
        static bool playerInTracked;
        static bool playerOutTracked;
        static VelmoEngine::Vector3 cameraPos;
        static float stageInfoX;
        static float stageInfoY;
        static float stageInfoLimitX;
        static float stageInfoLimitY;
        static nabrix::Ref<System::Collections::Generic::List<FenceDoorData>> fenceDoorDatas;
        static nabrix::Ref<System::Collections::Generic::List<ZombieData*>> zombieDatas;
        static nabrix::Ref<System::Collections::Generic::List<TrapData>> trapDatas;
        static nabrix::Ref<System::Collections::Generic::List<VelmoEngine::Vector3>> itemDatas;
        static nabrix::Ref<System::Collections::Generic::List<bool>> checkPointDatas;
        static MissionData missionData;
        static bool isGetKey1;
        static bool isGetKey2;
        static bool isGetKey3;
        static nabrix::Ref<System::Collections::Generic::List<int32_t>> doorSetNumDatas;

        // Empties the lists and the missions; the rest keeps its values.
        static void Clear();
    };

    static nabrix::Ref<CheckPointManager> instance;
    static bool existCheckPoint;
    static bool resetCheckPoint;

    FenceDoorData fenceDoorData;
    nabrix::Ref<ZombieData> zombieData;
    TrapData trapData;
    MissionData missionData;
    nabrix::Ref<System::Collections::Generic::List<GameActors::DoorManager*>> tempDoorManagerList;
    nabrix::Ref<System::Collections::Generic::List<GameActors::ZombieManager*>> tempZombieManagerList;
    nabrix::Ref<System::Collections::Generic::List<GameActors::TrapManager*>> tempTrapManagerList;
    nabrix::Ref<System::Collections::Generic::List<CheckPointArea*>> tempCheckPointAreaList;
    nabrix::Ref<System::Collections::Generic::List<VelmoEngine::Vector3>> deleteItemList;
    nabrix::Ref<System::Collections::Generic::List<int32_t>> openedDoorSetNumList;

    void Start();
    void OnDestroy();
    // Takes the snapshot of the stage as it stands.
    void SetCheckPoint();
    void AddDeleteItem(VelmoEngine::Vector3 pos);
    void AddOpenDoorSetNum(int32_t setNum);
};
} // namespace GameStage
