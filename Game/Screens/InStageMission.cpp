/*
 * Finds a stage's row in the mission table and fills three slots with icons, targets and
 * descriptions. Init drives the work: SetMission parses the row into missionInfo, then the icons
 * are chosen by type and UpdateMissionInfo writes the texts. The wording comes from
 * InGameMission::MissionText, so this list and the in-game panel describe a mission alike. If
 * SetMission returns false, Init blanks the texts and goes no further.
 */
#include "Game/Screens/InStageMission.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Debug.h"

#include <map>

using GameData::EnumMissionType;
using GameData::EnumRewardType;
using GameData::MissionInfo;
using GameScreens::InStageMission;

NABRIX_DEFINE_CLASS(InStageMission, VelmoEngine::ScriptBehaviour, "Game", "", "InStageMission")
{
    b.Field<&InStageMission::missionImageList>("missionImageList");
    b.Field<&InStageMission::missionImage>("missionImage");
    b.Field<&InStageMission::missionValue>("missionValue");
    b.Field<&InStageMission::missionInfo>("missionInfo", nabrix::kFieldAttrPrivate);
    b.Field<&InStageMission::curMissionHashTable>("curMissionHashTable", nabrix::kFieldAttrPrivate);
    b.Field<&InStageMission::mission1Text>("mission1Text");
    b.Field<&InStageMission::mission2Text>("mission2Text");
    b.Field<&InStageMission::mission3Text>("mission3Text");
    b.Constructor<&InStageMission::Ctor>();
    b.Method<&InStageMission::Start>("Start");
    b.Method<&InStageMission::Init>("Init");
    b.Method<&InStageMission::SetMission>("SetMission");
    b.Method<&InStageMission::UpdateMissionInfo>("UpdateMissionInfo");
    b.Method<&InStageMission::GetMissionText>("GetMissionText");
}

namespace
{
using ZN::CellText;

int32_t CellNumber(ZN::Row* row, const std::string& column)
{
    return GameScreens::WholeNumber(CellText(row, column.c_str()));
}

MissionInfo* Fresh()
{
    return nabrix::New<MissionInfo>();
}

// Replaces the whole array instead of resetting the old records, so nothing read for an earlier
// stage can linger. The loop gives each slot a record, which SetMission later writes through
// without checking for null.
void FreshInfos(nabrix::Ref<nabrix::ArrayOf<MissionInfo*>>& infos)
{
    infos = nabrix::ArrayOf<MissionInfo*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*infos)[i] = Fresh();
}
} // namespace

void InStageMission::Ctor()
{
    FreshInfos(missionInfo);
}

bool InStageMission::SetMission(System::String* stageID)
{
    // The words must match exactly, capitals included. A word not listed here falls back to goal,
    // or to gold for a reward, when the row is read.
    static const std::map<std::string, EnumMissionType> kTypes = {
        {"goal", EnumMissionType::goal},     {"turn", EnumMissionType::turn},
        {"time", EnumMissionType::time},     {"item", EnumMissionType::item},
        {"attack", EnumMissionType::attack}, {"citizen", EnumMissionType::citizen},
    };
    static const std::map<std::string, EnumRewardType> kRewards = {{"gold", EnumRewardType::gold},
                                                                   {"energy", EnumRewardType::energy}};
    const std::string id = stageID != nullptr ? ZN::Utf8(stageID) : std::string();
    ZN::RowList* rows = GameData::DataContainer::missionDataInfoTableList;
    ZN::Row* row = nullptr;
    // The scan stops at the first match, so of two rows with the same stageID the earlier one
    // counts. A null table skips the loop and ends up as a missing row.
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count() && row == nullptr; ++i)
        if (CellText(rows->get_Item(i), "stageID") == id)
            row = rows->get_Item(i);
    // Both members are replaced before the missing-row return, so a failed lookup leaves fresh
    // records and a null row, not those of the previous stage.
    FreshInfos(missionInfo);
    curMissionHashTable = row;
    if (row == nullptr)
    {
        VelmoEngine::Debug::LogWarning(ZN::Str("No missions for stage \"" + id + "\" in the mission table"));
        return false;
    }
    // Everything is read before anything is written, so a bad cell leaves
    // the fresh records.
    struct Read
    {
        EnumMissionType _missionType;
        int32_t _missionValue;
        EnumRewardType _rewardType;
        int32_t _detailName;
        int32_t _description;
    } read[3];
    const int32_t costume = GameData::UserData::costumeNum;
    for (int32_t i = 0; i < 3; ++i)
    {
        // Columns are numbered from 1 and slots from 0: slot 1 reads "mission2Type",
        // "mission2Value" and so on.
        const std::string m = "mission" + std::to_string(i + 1);
        const auto type = kTypes.find(CellText(row, (m + "Type").c_str()));
        read[i]._missionType = type != kTypes.end() ? type->second : EnumMissionType::goal;
        read[i]._missionValue = CellNumber(row, m + "Value");
        const auto reward = kRewards.find(CellText(row, (m + "RewardType").c_str()));
        read[i]._rewardType = reward != kRewards.end() ? reward->second : EnumRewardType::gold;
        read[i]._detailName = CellNumber(row, m + "DetailName");
        // The second and third missions can name a different detail for each costume; the first
        // keeps the row's general one. With costume 2, slot 1 looks in "costume2Mission2Des". A
        // negative number there means no name of its own, so the general one stays, and a costume
        // number below 1 skips the lookup.
        if (i > 0 && costume >= 1)
        {
            const int32_t own = CellNumber(row, "costume" + std::to_string(costume) + "Mission" +
                                                    std::to_string(i + 1) + "Des");
            if (own >= 0)
                read[i]._detailName = own;
        }
        read[i]._description = CellNumber(row, m + "Description");
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        const std::string m = "mission" + std::to_string(i + 1);
        MissionInfo* info = (*missionInfo)[i];
        info->_missionType = read[i]._missionType;
        info->_missionValue = read[i]._missionValue;
        info->_rewardType = read[i]._rewardType;
        // The art key is plain text with no number to parse, so it can be read here in the writing
        // pass.
        info->_detailArtKey = ZN::Str(CellText(row, (m + "DetailArtKey").c_str()));
        info->_detailName = read[i]._detailName;
        info->_description = read[i]._description;
    }
    return true;
}

void InStageMission::Init(System::String* stageID)
{
    if (!SetMission(stageID))
    {
        for (int32_t i = 0; i < 3; ++i)
            Required(At(missionValue, i))->set_text(nabrix::StringEmpty());
        for (VelmoEngine::UI::Text* text : {mission1Text.Get(), mission2Text.Get(), mission3Text.Get()})
            Required(text)->set_text(nabrix::StringEmpty());
        return;
    }
    // As on the in-game panel, the type's numeric value is the index into missionImageList, so the
    // sprites must follow the order of EnumMissionType.
    for (int32_t i = 0; i < 3; ++i)
        Required(At(missionImage, i))
            ->set_sprite(At(missionImageList, (int32_t)(*missionInfo)[i]->_missionType));
    UpdateMissionInfo();
}

// Shows the bare target, such as "20", with no progress beside it. It reads missionInfo alone, so
// SetMission has to have filled the records for the stage first.
void InStageMission::UpdateMissionInfo()
{
    for (int32_t i = 0; i < 3; ++i)
        Required(At(missionValue, i))->set_text(ZN::Str(std::to_string((*missionInfo)[i]->_missionValue)));
    Required(mission1Text.Get())->set_text(GetMissionText(0));
    Required(mission2Text.Get())->set_text(GetMissionText(1));
    Required(mission3Text.Get())->set_text(GetMissionText(2));
}

System::String* InStageMission::GetMissionText(int32_t missionID)
{
    return InGameMission::MissionText(At(missionInfo, missionID));
}
