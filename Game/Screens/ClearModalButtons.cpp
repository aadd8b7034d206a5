// The clear screen's buttons, its escape key and the fade out of the stage.
#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/GameAnalytics/GA.h"
#include "Platform/VideoRecording/VideoRecorder.h"

#include <algorithm>
#include <cctype>

using GameActors::BGMManager;
using GameData::UserData;
using GameScreens::ClearModal;
using GameStage::CheckPointManager;

namespace
{
// Where the map buttons lead: the stage select, or, for the level editor's
// test play, back to the editor on the map just played.
System::String* MapScene()
{
    return ZN::Str(GameMapFiles::LevelAndScaleMaker::isEditMode ? "MapEditor" : "StageSelect");
}

// Passed to Leave as a plain int. There is no value for the checkpoint button, which leaves as
// kRetry.
enum Fade
{
    kNext,
    kRetry,
    kMenu,
};

ZN::Row* StageRow(int32_t stage)
{
    ZN::RowList* rows = GameData::DataContainer::stageClearDataInfoTableList;
    const std::string key = std::to_string(stage);
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        // Matched as text like FirstRow: stage 8 finds a cell holding exactly 8, and rows without
        // a stage_id are skipped.
        System::Object* cell = ZN::Cell(rows->get_Item(i), "stage_id");
        if (cell != nullptr && ZN::Utf8(ZN::TextOf(cell)) == key)
            return rows->get_Item(i);
    }
    return nullptr;
}

// "true" or "false" in any letter case; anything else raises.
bool BooleanWord(System::Object* cell)
{
    // A missing cell becomes empty text and therefore raises too.
    std::string word = cell != nullptr ? ZN::Utf8(ZN::TextOf(cell)) : std::string();
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    nabrix::Throw<System::FormatException>(ZN::Str("String was not recognized as a valid Boolean."));
}

void SelectNextStage()
{
    // From stage 7 this selects 8 if that row exists. From stage 10 of episode 1, with no row 11,
    // the lookup falls to 1 * 100 + 1 = 101.
    if (StageRow(GameStage::GameManager::selectedStageNumber + 1) != nullptr)
        GameStage::GameManager::selectedStageNumber += 1;
    else if (ZN::Row* first = StageRow(GameStage::GameManager::selectedEpisodeNumber * 100 + 1))
    {
        if (BooleanWord(ZN::Cell(first, "stage_enable")))
        {
            // The stage is worked out from the episode just played, so this has to come before the
            // episode number is raised.
            GameStage::GameManager::selectedStageNumber =
                GameStage::GameManager::selectedEpisodeNumber * 100 + 1;
            UserData::currentStage = GameStage::GameManager::selectedStageNumber;
            GameStage::GameManager::selectedEpisodeNumber += 1;
            UserData::currentEpisode = GameStage::GameManager::selectedEpisodeNumber;
            // The furthest stage reached only moves forward; replaying an earlier episode leaves
            // it alone.
            if (UserData::lastStage < UserData::currentStage)
            {
                UserData::lastStage = UserData::currentStage;
                UserData::lastEpisode = UserData::currentEpisode;
                // Stages from 10000 up are kept out of this second record.
                if (UserData::currentStage <= 9999 &&
                    UserData::lastStageWithoutHidden < UserData::currentStage)
                    UserData::lastStageWithoutHidden = UserData::currentStage;
            }
        }
        else
            GameStage::GameManager::bRockStage = true;
    }
    // Saves in every case, also when the selection did not change.
    UserData::SaveUserTable(nullptr);
}

} // namespace

// Common way out for the four buttons: it reports the press, plays the sounds, prepares the next
// scene's state and raises one fade flag. ExitFade then darkens the screen and loads the level.
void ClearModal::Leave(const char* eventPrefix, int which)
{
    // Sent before the check below, so every press that gets here is reported, while only the first
    // one starts a fade. The name ends in the stage, as in Stage:Clear:Retry:7.
    GA_Design::NewEvent(eventPrefix + std::to_string(UserData::currentStage), 1.0f);
    if (bMenuFade || bRetryFade || bNextFade)
        return;
    // One guarded step: a missing service skips both sounds with one line.
    try
    {
        BGMManager* service = BGMManager::instance.Get();
        if (!VelmoEngine::Object::op_Implicit(service))
            nabrix::RaiseNullReference();
        service->PlayUIClip(BGMManager::UIType::CLICK);
        // Going to the next stage leaves the music as it is.
        if (which == kRetry)
            service->PlayBGM(BGMManager::BGMType::EPISODE);
        else if (which == kMenu)
            service->PlayBGM(BGMManager::BGMType::MENU);
    }
    catch (const nabrix::ManagedException&)
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    }
    VelmoEngine::Time::set_timeScale(1.0f);
    // Retry, checkpoint and next stage count as another play; going to the menu does not.
    if (which != kMenu)
        GameStage::GameManager::gamePlayNumber += 1;
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    if (which == kNext)
        SelectNextStage();
    fClearFade = 0.0f;
    (which == kNext ? bNextFade : which == kRetry ? bRetryFade : bMenuFade) = true;
    // Locks EscapeKey, so the key cannot load a level in the middle of the fade.
    bExit = true;
    Required(blackFront.Get())->get_gameObject()->SetActive(true);
}

void ClearModal::NextStage()
{
    Leave("Stage:Clear:NextStage:", kNext);
}

void ClearModal::Retry()
{
    if (IsShown(collectionPopup))
        return;
    // Read before Leave, which raises bRetryFade itself. Read afterwards it would be true every
    // time and the checkpoint would not be cleared.
    const bool fading = bMenuFade || bRetryFade || bNextFade;
    Leave(bClear ? "Stage:Clear:Retry:" : "Stage:Fail:Retry:", kRetry);
    if (fading)
        return;
    CheckPointManager::resetCheckPoint = true;
    CheckPointManager::existCheckPoint = false;
}

void ClearModal::CheckPoint()
{
    // Reloads the level just as Retry does but leaves the checkpoint flags alone, which is the
    // difference between the two buttons.
    Leave("Stage:Fail:CheckPoint:", kRetry);
}

void ClearModal::Menu()
{
    if (IsShown(collectionPopup))
        return;
    Leave(bClear ? "Stage:Clear:Menu:" : "Stage:Fail:Menu:", kMenu);
}

void ClearModal::OnClipcast()
{
    VideoRecorder::PlayLastRecording();
}

void ClearModal::OnDestroy()
{
    VelmoEngine::Debug::Log(ZN::Str("Clear Modal Destroyed"));
}

void ClearModal::EscapeKey()
{
    // The key is ignored while a cover, the stars or the buttons are still running, and once any
    // way out has been taken.
    if (bExit || bWhiteEffecting || bBlackEffecting || bStarAnimationPlaying || bButtonAnimationPlaying)
        return;
    if (!VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape))
        return;
    bExit = true;
    VelmoEngine::Time::set_timeScale(1.0f);
    PlayBGM(BGMManager::BGMType::MENU);
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    // Loads at once, without the fade the buttons use.
    VelmoEngine::Application::LoadLevel(MapScene());
}

void ClearModal::ExitFade()
{
    if (!bMenuFade && !bRetryFade && !bNextFade)
        return;
    // The current alpha is drawn before it is advanced, so the fade starts from a clear screen and
    // takes about 20 frames at 0.05 each.
    SetWhite(blackFront, fClearFade);
    fClearFade += 0.05f;
    if (fClearFade <= 1.0f)
        return;
    // The last drawn step may fall short of 1, so full black is set before the load.
    SetWhite(blackFront, 1.0f);
    if (bMenuFade)
    {
        PlayBGM(BGMManager::BGMType::MENU);
        VelmoEngine::Application::LoadLevel(MapScene());
    }
    else if (bRetryFade)
        VelmoEngine::Application::LoadLevel(VelmoEngine::Application::get_loadedLevel());
    else
    {
        // Next stage returns to the same scene as the menu button; this flag tells the two apart.
        GameStage::GameManager::bNextStage = true;
        VelmoEngine::Application::LoadLevel(MapScene());
    }
    // Lowered so that the load is requested once. bExit stays set, so Escape remains locked until
    // the scene is gone.
    bMenuFade = bRetryFade = bNextFade = false;
}
