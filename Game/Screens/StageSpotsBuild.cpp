// The episode map's spots: one per stage-spot node, on a 64-unit grid, each
// episode file stacked 4224 units above the previous one; which spots can
// be played, their stars, the stars of each episode and the reached area.
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageSpotFile.h"
#include "Game/MapFiles/StageSpots.h"
#include "Game/Screens/EpisodeRockUI.h"
#include "Game/Screens/MapScroll.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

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
} // namespace

void StageSelectManager::LoadStageSpot()
{
    for (int32_t i = 0; i < xmlFile->Length(); ++i)
    {
        System::String* text = (*xmlFile)[i];
        if (text == nullptr)
            continue;
        try
        {
            BuildEpisode(i, text);
        }
        catch (const nabrix::ManagedException& e)
        {
            // The spots built so far stay; the rest of the map is not built.
            auto* error = nabrix::As<System::Exception>(e.Get());
            const std::string why = error != nullptr && error->message.Get() != nullptr
                                        ? ZN::Utf8(error->message)
                                        : std::string(e.Get()->klass->name);
            VelmoEngine::Debug::LogError(
                ZN::Str("StageSpotData_" + std::to_string(i + 1) + ": the map stops here: " + why));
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
            if (f.x < 0 || f.x > kMaxSpotX || f.y < 0 || f.y > kMaxSpotY)
                nabrix::Throw<System::FormatException>(
                    ZN::Str("stage spot " + f.stageID + ": the cell (" + std::to_string(f.x) + ", " +
                            std::to_string(f.y) + ") lies outside 0 to 16 across and 0 to 65 up"));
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
