// The episode map's spots: one per stage-spot node, on a 64-unit grid, each
// episode file stacked 4224 units above the previous one; which spots can
// be played, their stars, the stars of each episode and the reached area.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpotFile.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNStorage.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include <algorithm>
#include <vector>

using GameMapFiles::StageSpotData;
using GameScreens::StageSelectManager;

namespace
{
// A boolean text of the clear table; anything but "true"/"false" (in any
// letter case) raises, as the runtime's parse does.
bool ParseFlag(const std::string& text)
{
    std::string lower;
    for (char c : text)
        lower += (char)std::tolower((unsigned char)c);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    nabrix::Throw<System::FormatException>(ZN::Str("String was not recognized as a valid Boolean: " + text));
}

int32_t ParseId(const std::string& text, const std::string& what)
{
    try
    {
        size_t used = 0;
        const long value = std::stol(text, &used);
        if (used == text.size() && value >= INT32_MIN && value <= INT32_MAX)
            return (int32_t)value;
    }
    catch (const std::exception&)
    {
    }
    nabrix::Throw<System::FormatException>(ZN::Str(what + " is not a whole number: \"" + text + "\""));
}

// A spot the map cannot place: outside the grid the map draws.
void CheckSpotCell(const GameMapFiles::StageSpotFields& f)
{
    if (f.x < 0 || f.x > StageSelectManager::kMaxSpotX || f.y < 0 || f.y > StageSelectManager::kMaxSpotY)
        nabrix::Throw<System::FormatException>(ZN::Str("stage spot " + f.stageID + ": the cell (" +
                                                       std::to_string(f.x) + ", " + std::to_string(f.y) +
                                                       ") lies outside 0 to 16 across and 0 to 65 up"));
}

std::string MessageOrType(const nabrix::ManagedException& failure)
{
    auto* error = nabrix::As<System::Exception>(failure.Get());
    return error != nullptr && error->message.Get() != nullptr ? ZN::Utf8(error->message)
                                                               : std::string(failure.Get()->klass->name);
}

// Why the map of episode `index` + 1 cannot be built from a spot file, or
// nothing when it can: the reader refuses it or a spot of it (`refused`
// set), or it has no spot for a stage of the player's progress that the
// clear table puts in this episode (the map could not place the player,
// and no stage of it could be entered).
std::string SpotFileRefusal(int32_t index, System::String* text, bool& refused)
{
    refused = false;
    std::vector<int32_t> stages;
    try
    {
        GameMapFiles::ReadStageSpots(text,
                                     [&](const GameMapFiles::StageSpotFields& f)
                                     {
                                         CheckSpotCell(f);
                                         stages.push_back(
                                             ParseId(f.stageID, "stage spot " + f.spotID + ": stageID"));
                                     });
    }
    catch (const nabrix::ManagedException& failure)
    {
        refused = true;
        return MessageOrType(failure);
    }
    const std::string episode = std::to_string(index + 1);
    for (int32_t stage : {GameData::UserData::currentStage, GameData::UserData::lastStage})
    {
        ZN::Row* row = StageSelectManager::ClearRow(stage);
        if (row == nullptr || ZN::CellText(row, "episode_id") != episode ||
            std::find(stages.begin(), stages.end(), stage) != stages.end())
            continue;
        return "it has no spot for the player's stage " + std::to_string(stage);
    }
    return std::string();
}
} // namespace

// An episode's spot file the map cannot be built from gives way to the
// shipped copy when that one can be, which replaces it in storage (the
// refused bytes kept aside), with one error naming the file. Without a good
// copy the file is built as far as it goes: a refused spot ends the map
// there, and a missing stage of the player's is named as the map places the
// player.
void StageSelectManager::LoadStageSpot()
{
    for (int32_t i = 0; i < xmlFile->Length(); ++i)
    {
        System::String* text = (*xmlFile)[i];
        if (text == nullptr)
            continue;
        const std::string name = "StageSpotData_" + std::to_string(i + 1);
        bool refused = false;
        const std::string refusal = SpotFileRefusal(i, text, refused);
        if (!refusal.empty())
        {
            System::String* shipped = GameData::DataIOManager::LoadFileFromResources(ZN::Str(name));
            bool shippedRefused = false;
            if (shipped != nullptr && !System::String::op_Equality(shipped, text) &&
                SpotFileRefusal(i, shipped, shippedRefused).empty())
            {
                const std::string stored = "RV" + name + ".rvx";
                ZN::ZNStorage::Move(ZN::Str(stored), ZN::Str(stored + ".damaged"));
                const bool saved = GameData::DataIOManager::SaveXmlToStorage(ZN::Str(name), shipped);
                VelmoEngine::Debug::LogError(ZN::Str(
                    "StageSelectManager: " + name + " is refused (" + refusal +
                    (saved ? "); the shipped copy is shown and stored in its place, the refused file kept as "
                           : "); the shipped copy is shown (storing it failed), the refused file kept "
                             "as ") +
                    stored + ".damaged"));
                text = shipped;
                (*xmlFile)[i] = shipped;
            }
        }
        try
        {
            BuildEpisode(i, text);
        }
        catch (const nabrix::ManagedException& e)
        {
            // The spots built so far stay; the rest of the map is not built.
            VelmoEngine::Debug::LogError(ZN::Str(name + ": the map stops here: " + MessageOrType(e)));
            return;
        }
    }
}

void StageSelectManager::BuildEpisode(int32_t index, System::String* text)
{
    int32_t stars = 0;
    int32_t nodes = 0;
    EpisodeInfoUI* info = Required(episodeInfoUI.Get());
    GameMapFiles::ReadStageSpots(
        text,
        [&](const GameMapFiles::StageSpotFields& f)
        {
            ++nodes;
            if (!VelmoEngine::Object::op_Implicit(stageSpotData.Get()))
                return;
            CheckSpotCell(f);
            const int32_t stage = ParseId(f.stageID, "stage spot " + f.spotID + ": stageID");
            auto* spot =
                nabrix::As<StageSpotData>(VelmoEngine::Object::Instantiate(stageSpotData.Get()).Get());
            VelmoEngine::Transform* t = spot->get_transform();
            t->SetParent(Required(Map.Get())->get_transform(), false);
            spot->spotID = ZN::Str(f.spotID);
            spot->X = f.x;
            spot->Y = f.y;
            t->set_localPosition(VelmoEngine::Vector3{
                (float)f.x * kGrid + 31, (float)index * kEpisodeHeight + (float)f.y * kGrid + 33, 0});
            t->set_localScale(VelmoEngine::Vector3{1, 1, 1});
            spot->type = ZN::Str(f.type);
            spot->stageID = ZN::Str(f.stageID);
            spot->prerequisiteType = ZN::Str(f.prerequisiteType);
            spot->prerequisiteValue = f.prerequisiteValue;
            Required(spot->textStageID.Get())->set_text(spot->spotID);
            spot->get_gameObject()->set_name(spot->stageID);
            if (f.type == "hidden")
                spot->SetHiddenImage();
            ZN::Row* row = ClearRow(stage);
            if (row != nullptr && ZN::CellText(row, "stage_enable") == "true")
            {
                const float y = t->get_localPosition().y;
                if (stage <= 9999 && y > maskHeight)
                    maskHeight = y;
                if (stage == GameData::UserData::lastStageWithoutHidden || stage >= 10000)
                    MakePlayable(spot);
                if (ParseFlag(ZN::CellText(row, "mission1_clear")))
                {
                    if (stage <= 9999 && ClearRow(stage + 1) == nullptr)
                    {
                        EpisodeRockUI* locks = Required(episodeRockUI.Get());
                        if (locks->episodeMax.Get() == nullptr || index >= locks->episodeMax->Length())
                            nabrix::RaiseIndexOutOfRange();
                        maskHeight = Required((*locks->episodeMax)[index])
                                         ->get_transform()
                                         ->get_parent()
                                         ->get_localPosition()
                                         .y;
                    }
                    MakePlayable(spot);
                    const int32_t earned = 1 + (ParseFlag(ZN::CellText(row, "mission2_clear")) ? 1 : 0) +
                                           (ParseFlag(ZN::CellText(row, "mission3_clear")) ? 1 : 0);
                    stars += earned;
                    nabrix::ArrayOf<VelmoEngine::GameObject*>* pictures = Required(spot->starsImage.Get());
                    if (pictures->Length() < 4)
                        nabrix::RaiseIndexOutOfRange();
                    if (earned == 1)
                        SetActive((*pictures)[0], true);
                    else if (earned == 2)
                    {
                        SetActive((*pictures)[0], false);
                        SetActive((*pictures)[1], true);
                    }
                    else
                    {
                        SetActive((*pictures)[0], false);
                        SetActive((*pictures)[1], false);
                        SetActive((*pictures)[3], true);
                    }
                }
            }
            stageSpotDataList->Add(spot);
        });
    if (info->episodeValue.Get() == nullptr || index >= info->episodeValue->Length() ||
        info->episodeMax.Get() == nullptr || index >= info->episodeMax->Length())
        nabrix::RaiseIndexOutOfRange();
    (*info->episodeValue)[index] = stars;
    (*info->episodeMax)[index] = nodes * 3;
}
