// The progress record on entering the map: back from a stage the player
// cleared for the first time, the record moves to the next stage, a hidden
// stage waiting on the cleared one opens, and the marker walks there.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameData::UserData;
using GameMapFiles::StageSpotData;
using GameScreens::StageSelectManager;

namespace
{
// Lower-cases the cell before comparing, so "True" and "TRUE" count as set; every other text, an
// empty one included, reads as false and raises nothing.
bool IsTrue(ZN::Row* row, const char* column)
{
    std::string text = ZN::CellText(row, column);
    // std::tolower is undefined for negative values, so a char above 127 must pass through
    // unsigned char first.
    for (char& c : text)
        c = (char)std::tolower((unsigned char)c);
    return text == "true";
}

void PlaceMarker(GameScreens::Profile* marker, VelmoEngine::Transform* beside)
{
    marker->get_transform()->set_localPosition(GameScreens::Profile::PlaceBeside(beside));
}
} // namespace

namespace GameScreens
{
// The stage-clear table written back to storage.
void SaveStageClearTable()
{
    // Writes the whole table list, not one row, so a change made to a row beforehand is stored
    // along with everything else.
    System::String* csv = nullptr;
    ZN::ZNStringParser::ParseTableListToCSV(GameData::DataContainer::stageClearDataInfoTableList, csv,
                                            GameData::StageClearDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("StageClearData"), csv);
}
} // namespace GameScreens

// Runs through guarded exits: a stage numbered 10000 or more, a replayed or uncleared stage, or a
// next stage that is missing, disabled or already cleared each ends the method with the record
// unchanged. Only when all of them pass does the record advance and the marker walk.
void StageSelectManager::UpdateProfile()
{
    Profile* marker = Required(profile.Get());
    const int32_t next = UserData::lastStage + 1;
    // These numbers lie outside the normal sequence, so the marker goes straight to the spot and
    // lastStage plays no part.
    if (UserData::currentStage >= 10000)
    {
        StageSpotData* spot = SpotOf(UserData::currentStage);
        MakePlayable(spot);
        PlaceMarker(marker, spot->get_transform());
        return;
    }
    const bool replayed = UserData::currentStage < UserData::lastStage;
    if (replayed)
        MakePlayable(SpotOf(UserData::lastStage));
    ZN::Row* lastRow = ClearRow(UserData::lastStage);
    // Without a clear row, only progress 0 counts as cleared, which lets a new player move on to
    // stage 1.
    const bool isClear = lastRow != nullptr ? IsTrue(lastRow, "mission1_clear") : UserData::lastStage == 0;
    if (replayed || !isClear)
    {
        StageSpotData* spot = SpotOf(UserData::currentStage);
        MakePlayable(spot);
        PlaceMarker(marker, spot->get_transform());
        return;
    }
    // The marker is put at the old position first, so the walk below starts there, and it simply
    // stays there if an exit below is taken.
    if (lastRow != nullptr)
        PlaceMarker(marker, SpotOf(UserData::lastStage)->get_transform());
    else if (UserData::lastStage == 0)
    {
        // Nothing reached yet: the marker starts at the foot of the map.
        nabrix::Ref<VelmoEngine::GameObject> start = VelmoEngine::GameObject::Find(ZN::Str("episodeRock0"));
        PlaceMarker(marker, Required(start.Get())->get_transform());
    }
    ZN::Row* nextRow = ClearRow(next);
    if (nextRow == nullptr)
        return;
    if (ZN::CellText(nextRow, "stage_enable") == "false")
    {
        MakePlayable(SpotOf(UserData::lastStage));
        return;
    }
    if (ZN::CellText(nextRow, "mission1_clear") != "false")
        return;
    StageSpotData* target = SpotOf(next);
    marker->targetPos = Profile::PlaceBeside(target->get_transform());
    marker->spot = target;
    marker->hiddenSpot = nullptr;
    // Compares against lastStage while it still names the cleared stage, so this scan has to come
    // before the record advances. The first match ends the search.
    for (int32_t i = 0; i < stageSpotDataList->get_Count(); ++i)
    {
        StageSpotData* spot = stageSpotDataList->get_Item(i);
        if (spot->type.Get() == nullptr || ZN::Utf8(spot->type) != "hidden" ||
            spot->prerequisiteValue != UserData::lastStage)
            continue;
        marker->hiddenSpot = spot;
        // The hidden stage's row is changed and stored at once; a hidden spot without a row is
        // still handed to the marker.
        if (ZN::Row* hiddenRow = ClearRow(std::atoi(ZN::Utf8(spot->stageID).c_str())))
        {
            hiddenRow->set_Item(ZN::Str("stage_enable"), ZN::Str("true"));
            SaveStageClearTable();
        }
        break;
    }
    UserData::currentStage = UserData::lastStage = next;
    // Integer division picks the episode: stage 57 gives 0 + 1 = 1, stage 101 gives 1 + 1 = 2.
    UserData::currentEpisode = UserData::lastEpisode = next / 100 + 1;
    // This value only ever rises here, so a lower stage number cannot pull it back.
    if (UserData::lastStageWithoutHidden < UserData::currentStage)
        UserData::lastStageWithoutHidden = UserData::currentStage;
    // The advanced record is saved before the walk begins, so it does not depend on the walk
    // finishing.
    UserData::SaveUserTable(nullptr);
    marker->DoMove(2.0f, true);
}
