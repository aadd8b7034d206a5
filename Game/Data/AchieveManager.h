#pragma once
// The 26 achievements: their state is the achievement table (one row per
// achievement, found by position); events of the stage advance the
// counters, clear a row when its goal is met, report progress and
// completion to Game Center and store the table after each award.
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameData
{
enum class AchieveType : int32_t
{
    StageClear = 0,
    Star = 1,
    Collection = 2,
    Citizen = 3,
    Article = 4,
    DieByElec = 5,
    DieByArrow = 6,
    DieByGuard = 7,
    DieByWatcher = 8,
    DieByRunner = 9,
    DieByTanker = 10,
};
} // namespace GameData

NABRIX_DECLARE_ENUM(GameData::AchieveType);

namespace GameData
{
struct AchieveManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AchieveManager);
    static constexpr int32_t kRows = 26;
    static nabrix::Ref<AchieveManager> instance;

    nabrix::Ref<ZN::RowList> achieveHashTableList;
    nabrix::Ref<ZN::RowList> clearInfoHashTableList;
    nabrix::Ref<ZN::RowList> collectionHashTableList;
    nabrix::Ref<System::String> csvText;
    int32_t starCount;
    int32_t collectionCount;
    int32_t citizenCount;
    int32_t articleCount;

    void Start();
    void OnDestroy();
    void GoalAchieve(AchieveType aType);
    void SuccessAchieve(int32_t achieveIndex);
    void IngAchieve(int32_t achieveIndex, int32_t count);
    void SaveAchieveData();

private:
    ZN::Row* RowAt(int32_t index);
    bool IsOpen(int32_t index);
    void Award(int32_t index);
    // A counted series (citizens or articles): the running total in the
    // "Count" cell of `first`, awarded at exactly the goals.
    void Counted(int32_t first, const int32_t (&goals)[3], int32_t& total);
};
} // namespace GameData
