#pragma once
// The stage's three missions: set up from the stage's row of the mission
// table when the stage starts, advanced by the events the stage reports,
// each with a progress counter and a clear flag; the stars of a won stage
// are the flags that are set. A time mission counts real seconds (slow
// motion included, a pause with time scale 0 not).
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace GameData
{
enum class EnumMissionType : int32_t
{
    goal = 0,
    turn = 1,
    time = 2,
    citizen = 3,
    item = 4,
    attack = 5,
};

enum class EnumRewardType : int32_t
{
    gold = 0,
    energy = 1,
};
} // namespace GameData

NABRIX_DECLARE_ENUM(GameData::EnumMissionType);
NABRIX_DECLARE_ENUM(GameData::EnumRewardType);

namespace GameData
{
struct MissionInfo : System::Object
{
    NABRIX_CLASS_BODY(MissionInfo);
    EnumMissionType _missionType;
    int32_t _missionValue;
    EnumRewardType _rewardType;
    int32_t _rewardValue;
    nabrix::Ref<System::String> _detailArtKey;
    int32_t _detailName;
    int32_t _description;
    nabrix::Ref<System::String> _pullDescription;
    void Ctor() {}
};

struct MissionManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MissionManager);
    static nabrix::Ref<MissionManager> instance;

    nabrix::Ref<ZN::RowList> missionHashTableList;
    nabrix::Ref<ZN::Row> curMissionHashTable;
    nabrix::Ref<MissionInfo> missionInfo1;
    nabrix::Ref<MissionInfo> missionInfo2;
    nabrix::Ref<MissionInfo> missionInfo3;
    int32_t mission1curValue;
    int32_t mission2curValue;
    int32_t mission3curValue;
    int32_t curTime;
    bool mission1Clear;
    bool mission2Clear;
    bool mission3Clear;
    bool gameEnd;
    int32_t timeMission;
    float time;

    void Ctor();
    void Awake();
    void OnDestroy();
    void SetMission(int32_t stage);
    void UpdateMission(EnumMissionType type, System::String* value);
    void Update();
    nabrix::Enumerator CoTimeLimit(int32_t missionNum);

private:
    void MissionSound();
    bool SetUp(int32_t stage);

public:
    // --- loss and win ---
    // The score a perfect win reports to the leaderboard (shared with
    // missions).
    int32_t clearTimeCheck;
    // --- end loss and win ---
};
} // namespace GameData
