// The stage clear table after a win: the next stage of the episode opens,
// the missions cleared are stored by count (a win replaces the stored
// flags only when it clears more missions than are stored), and the table
// is written after every win, changed or not.
#include "Game/Data/AchieveManager.h"
#include "Game/Data/DataIOManager.h"
#include "Game/MapFiles/StageRecords.h"
#include "Game/Online/GameAnalytics.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

#include <string>

using GameStage::StageManager;
using System::Collections::Hashtable;

namespace
{
// A missing cell is a null reference: the operation stops before writing.
std::string RequiredCellText(Hashtable* row, const char* column)
{
    System::Object* value = nabrix::Checked(row)->get_Item(ZN::Str(column));
    return ZN::Utf8(ZN::TextOf(nabrix::Checked(value)));
}

void Set(Hashtable* row, const char* column)
{
    row->set_Item(ZN::Str(column), ZN::Str("true"));
}
} // namespace

// Ids are compared as decimal text, since the cells are read as text: stage 7 matches "7" but not
// "07". Without a matching row no flag changes, yet the table is still saved and the achievements
// are still counted.
void StageManager::SetStageClearData(bool m1, bool m2, bool m3)
{
    RowList* rows = nabrix::Checked(clearInfoHashTableList.Get());
    const int32_t stageID = stageData->_stageID;
    const std::string episode = std::to_string(stageData->_episodeID);
    const std::string stage = std::to_string(stageID);
    Hashtable* stageRow = nullptr;
    for (int32_t i = 0; i < rows->get_Count() && stageRow == nullptr; ++i)
    {
        Hashtable* row = rows->get_Item(i);
        if (RequiredCellText(row, "episode_id") == episode && RequiredCellText(row, "stage_id") == stage)
            stageRow = row;
    }
    if (stageRow != nullptr)
    {
        if (stageID <= 9999)
        {
            // After stage 5 this looks for "6" in the same episode. The last stage of an episode
            // finds no such row, and nothing is opened.
            const std::string next = std::to_string(stageID + 1);
            for (int32_t i = 0; i < rows->get_Count(); ++i)
            {
                Hashtable* row = rows->get_Item(i);
                if (RequiredCellText(row, "episode_id") == episode &&
                    RequiredCellText(row, "stage_id") == next)
                {
                    Set(row, "stage_enable");
                    break;
                }
            }
        }
        // Read before the flags are written below, because Set would already have turned this cell
        // to "true".
        if (RequiredCellText(stageRow, "mission1_clear") == "false")
            StageAnalytics::Design::NewEvent(ZN::Str("Stage:FirstClear:" + stage), 1.0f);
        // Counts decide, not which missions they are: with missions 1 and 2 stored, a win with 1
        // and 3 is 2 against 2 and changes nothing. With only mission 1 stored, the same win is 2
        // against 1 and adds mission 3.
        const int stored = (RequiredCellText(stageRow, "mission1_clear") == "true") +
                           (RequiredCellText(stageRow, "mission2_clear") == "true") +
                           (RequiredCellText(stageRow, "mission3_clear") == "true");
        const int now = int(m1) + int(m2) + int(m3);
        if (stored < now)
        {
            if (m1)
                Set(stageRow, "mission1_clear");
            if (m2)
                Set(stageRow, "mission2_clear");
            if (m3)
                Set(stageRow, "mission3_clear");
            // Being inside the stored < now branch, this is sent only while the table held fewer
            // than three cleared missions; a repeated perfect win is 3 against 3 and does not get
            // here.
            if (now == 3)
                StageAnalytics::Design::NewEvent(ZN::Str("Stage:FirstPerfect:" + stage), 1.0f);
        }
    }
    System::String* text = ZN::Str("");
    ZN::ZNStringParser::ParseTableListToCSV(rows, text);
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("StageClearData"), text);
    // Counted after the flags are set and saved, so this win is already in the table.
    GameData::AchieveManager* achieve = nabrix::Checked(GameData::AchieveManager::instance.Get());
    achieve->GoalAchieve(GameData::AchieveType::Star);
    achieve->GoalAchieve(GameData::AchieveType::StageClear);
}
