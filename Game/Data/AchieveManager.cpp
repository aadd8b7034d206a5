#include "Game/Data/AchieveManager.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"

#include <string>

using GameData::AchieveDataIOManager;
using GameData::AchieveManager;
using GameData::AchieveType;
using GameData::DataContainer;
using GameData::DataIOManager;
using System::String;
using VelmoEngine::Debug;

NABRIX_DEFINE_ENUM(GameData::AchieveType, "Game", "", "AchieveType")
{
    b.Value("StageClear", 0);
    b.Value("Star", 1);
    b.Value("Collection", 2);
    b.Value("Citizen", 3);
    b.Value("Article", 4);
    b.Value("DieByElec", 5);
    b.Value("DieByArrow", 6);
    b.Value("DieByGuard", 7);
    b.Value("DieByWatcher", 8);
    b.Value("DieByRunner", 9);
    b.Value("DieByTanker", 10);
}

nabrix::Ref<AchieveManager> AchieveManager::instance;

NABRIX_DEFINE_CLASS(AchieveManager, VelmoEngine::ScriptBehaviour, "Game", "", "AchieveManager")
{
    b.StaticField("instance", &AchieveManager::instance);
    b.Field<&AchieveManager::achieveHashTableList>("achieveHashTableList");
    b.Field<&AchieveManager::clearInfoHashTableList>("clearInfoHashTableList");
    b.Field<&AchieveManager::collectionHashTableList>("collectionHashTableList");
    b.Field<&AchieveManager::csvText>("csvText");
    b.Field<&AchieveManager::starCount>("starCount");
    b.Field<&AchieveManager::collectionCount>("collectionCount");
    b.Field<&AchieveManager::citizenCount>("citizenCount");
    b.Field<&AchieveManager::articleCount>("articleCount");
    b.Method<&AchieveManager::Start>("Start");
    b.Method<&AchieveManager::OnDestroy>("OnDestroy");
    b.Method<&AchieveManager::GoalAchieve>("GoalAchieve");
    b.Method<&AchieveManager::SuccessAchieve>("SuccessAchieve");
    b.Method<&AchieveManager::IngAchieve>("IngAchieve");
    b.Method<&AchieveManager::SaveAchieveData>("SaveAchieveData");
}

namespace
{
bool CellIs(ZN::Row* row, const char* column, std::u16string_view text)
{
    String* cell = nabrix::As<String>(ZN::Cell(row, column));
    return cell != nullptr && ZN::View(cell) == text;
}

bool ParseCount(System::Object* cell, int32_t& out)
{
    String* text = nabrix::As<String>(cell);
    const std::u16string_view view = ZN::View(text);
    if (view.empty() || view.size() > 9)
        return false;
    int32_t value = 0;
    for (char16_t c : view)
    {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    out = value;
    return true;
}

void ReportProgress(int32_t row, float percent)
{
    nabrix::ArrayOf<String*>* ids = ZN::ZNGameCenter::GetAchievementIDArray();
    ZN::ZNGameCenter::ReportProgressAchievement((*ids)[row], percent);
}
} // namespace

void AchieveManager::Start()
{
    instance = this;
    achieveHashTableList = DataContainer::achieveDataInfoTableList;
    clearInfoHashTableList = DataContainer::stageClearDataInfoTableList;
    collectionHashTableList = DataContainer::userCollectionDataInfoTableList;
}

void AchieveManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

ZN::Row* AchieveManager::RowAt(int32_t index)
{
    if (achieveHashTableList.Get() == nullptr || index < 0 || index >= achieveHashTableList->get_Count())
        return nullptr;
    return achieveHashTableList->get_Item(index);
}

bool AchieveManager::IsOpen(int32_t index)
{
    ZN::Row* row = RowAt(index);
    if (row == nullptr)
    {
        Debug::LogError(ZN::Str("AchieveManager: the achievement table has no row " + std::to_string(index)));
        return false;
    }
    return CellIs(row, "Clear", u"FALSE");
}

void AchieveManager::Award(int32_t index)
{
    SuccessAchieve(index);
    RowAt(index)->set_Item(ZN::Str("Clear"), ZN::Str("TRUE"));
    SaveAchieveData();
}

void AchieveManager::GoalAchieve(AchieveType aType)
{
    switch (aType)
    {
    case AchieveType::StageClear:
    {
        static const std::pair<int32_t, int32_t> stages[] = {{1, 0},  {13, 1}, {28, 2}, {77, 3},
                                                             {20, 4}, {40, 5}, {60, 6}, {80, 7}};
        const int32_t stage = GameStage::StageManager::instance->stageData->_stageID;
        for (const auto& [id, row] : stages)
            if (id == stage)
            {
                if (IsOpen(row))
                    Award(row);
                return;
            }
        return;
    }
    case AchieveType::Star:
    {
        starCount = 0;
        if (clearInfoHashTableList.Get() != nullptr)
            for (int32_t i = 0; i < clearInfoHashTableList->get_Count(); ++i)
                for (const char* column : {"mission1_clear", "mission2_clear", "mission3_clear"})
                    starCount += CellIs(clearInfoHashTableList->get_Item(i), column, u"true");
        static const int32_t goals[] = {10, 100, 200, 300};
        for (int32_t k = 0; k < 4; ++k)
        {
            if (RowAt(8 + k) == nullptr)
            {
                IsOpen(8 + k); // logs the missing row
                return;
            }
            if (!IsOpen(8 + k))
                continue;
            if (starCount < goals[k])
                IngAchieve(8 + k, starCount);
            else
                Award(8 + k);
            return;
        }
        return;
    }
    case AchieveType::Collection:
    {
        collectionCount = 0;
        if (collectionHashTableList.Get() != nullptr)
            for (int32_t i = 0; i < collectionHashTableList->get_Count(); ++i)
                collectionCount +=
                    CellIs(collectionHashTableList->get_Item(i), "userHaveCollection", u"true");
        if (IsOpen(12))
        {
            if (collectionCount == 1)
                Award(12);
        }
        else if (IsOpen(13))
        {
            if (collectionCount == 20)
                Award(13);
            else
                IngAchieve(13, collectionCount);
        }
        return;
    }
    case AchieveType::Citizen:
    {
        static const int32_t goals[3] = {1, 15, 30};
        Counted(14, goals, citizenCount);
        return;
    }
    case AchieveType::Article:
    {
        static const int32_t goals[3] = {1, 35, 70};
        Counted(17, goals, articleCount);
        return;
    }
    default:
    {
        const int32_t row = 20 + ((int32_t)aType - (int32_t)AchieveType::DieByElec);
        if (row >= 20 && row <= 25 && IsOpen(row))
            Award(row);
        return;
    }
    }
}

void AchieveManager::Counted(int32_t first, const int32_t (&goals)[3], int32_t& total)
{
    ZN::Row* row = RowAt(first);
    int32_t count = 0;
    if (row == nullptr || !ParseCount(ZN::Cell(row, "Count"), count))
    {
        Debug::LogError(ZN::Str("AchieveManager: row " + std::to_string(first) + " holds no running count"));
        return;
    }
    total = count + 1;
    row->set_Item(ZN::Str("Count"), ZN::Str(std::to_string(total)));
    for (int32_t k = 0; k < 3; ++k)
    {
        if (!IsOpen(first + k))
            continue;
        if (total == goals[k])
            Award(first + k);
        else if (k > 0)
            IngAchieve(first + k, total);
        return;
    }
}

void AchieveManager::IngAchieve(int32_t achieveIndex, int32_t count)
{
    static const int32_t goals[kRows] = {0,  0, 0,  0,  0, 0,  0,  0, 10, 100, 200, 300, 1,
                                         20, 1, 15, 30, 1, 35, 70, 0, 0,  0,   0,   0,   0};
    int32_t last = -1;
    switch (achieveIndex)
    {
    case 8:
    case 9:
    case 10:
    case 11:
        last = 11;
        break;
    case 13:
        last = 13;
        break;
    case 15:
    case 16:
        last = 16;
        break;
    case 18:
    case 19:
        last = 19;
        break;
    default:
        return;
    }
    for (int32_t row = achieveIndex; row <= last; ++row)
        ReportProgress(row, 100.0f * (float)count / (float)goals[row]);
}

void AchieveManager::SuccessAchieve(int32_t achieveIndex)
{
    if (achieveIndex < 0 || achieveIndex >= kRows)
    {
        Debug::LogError(ZN::Str("AchieveManager: no achievement " + std::to_string(achieveIndex)));
        return;
    }
    ReportProgress(achieveIndex, 100.0f);
    if (achieveIndex == 12)
        ReportProgress(13, 100.0f * 1.0f / 20.0f);
    else if (achieveIndex == 14)
    {
        ReportProgress(15, 100.0f * 1.0f / 15.0f);
        ReportProgress(16, 100.0f * 1.0f / 30.0f);
    }
    else if (achieveIndex == 17)
    {
        ReportProgress(18, 100.0f * 1.0f / 35.0f);
        ReportProgress(19, 100.0f * 1.0f / 70.0f);
    }
}

void AchieveManager::SaveAchieveData()
{
    csvText = nabrix::StringEmpty();
    String* text = nullptr;
    ZN::ZNStringParser::ParseTableListToCSV(achieveHashTableList, text, AchieveDataIOManager::get_keyList());
    csvText = text;
    DataIOManager::SaveCSVToStorage(ZN::Str(AchieveDataIOManager::SHEETNAME_ACHIEVEDATA), csvText);
}
