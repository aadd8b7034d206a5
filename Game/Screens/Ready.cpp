/*
 * Runs the popup shown before a stage: OnEnable fills in the texts and starts the fade-in, and the
 * two button handlers only set state and flags that Update acts on in later frames. Update runs
 * one fade a frame, in the order fade-in, fade-out, white cover. StartGame writes the chosen stage
 * into UserData and GameManager at once, but the scene loads only when the white cover is
 * complete. stageID must hold a whole number before the popup is enabled, because OnEnable and
 * StartGame both parse it.
 */
#include "Game/Screens/Ready.h"
#include "Game/Actors/EffectCameraRenderManager.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/InStageMission.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Platform/GameAnalytics/GA.h"

#include <algorithm>

using GameData::UserData;
using GameScreens::Ready;

NABRIX_DEFINE_CLASS(Ready, VelmoEngine::ScriptBehaviour, "Game", "", "Ready")
{
    b.Field<&Ready::stageID>("stageID");
    b.Field<&Ready::frontBG>("frontBG");
    b.Field<&Ready::bg>("bg");
    b.Field<&Ready::ImageObjects>("ImageObjects");
    b.Field<&Ready::TextObjects>("TextObjects");
    b.Field<&Ready::rawImage>("rawImage");
    b.Field<&Ready::effectCameraRender>("effectCameraRender");
    b.Field<&Ready::startText>("startText");
    b.Field<&Ready::title>("title");
    b.Field<&Ready::bFadeIn>("bFadeIn");
    b.Field<&Ready::fFadeIn>("fFadeIn");
    b.Field<&Ready::bFadeOut>("bFadeOut");
    b.Field<&Ready::fFadeOut>("fFadeOut");
    b.Field<&Ready::bFrontFade>("bFrontFade");
    b.Field<&Ready::fFrontFade>("fFrontFade");
    b.Field<&Ready::missionInReady>("missionInReady");
    b.Method<&Ready::Start>("Start");
    b.Method<&Ready::OnEnable>("OnEnable");
    b.Method<&Ready::Update>("Update");
    b.Method<&Ready::StartGame>("StartGame");
    b.Method<&Ready::OnClickCancle>("OnClickCancle");
}

namespace
{
// The stage identifier as a number; the runtime's format error otherwise.
int32_t StageNumber(System::String* id)
{
    const std::string text = id != nullptr ? ZN::Utf8(id) : std::string();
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
    nabrix::Throw<System::FormatException>(
        ZN::Str("Input string was not in a correct format: \"" + text + "\""));
}
} // namespace

// The background follows alpha only up to its cap: 0.2 gives 0.2, 0.5 gives 0.28. The first
// kFadedTexts texts fade and later ones are left alone; a shorter array raises after the
// background and images have already changed.
void Ready::SetPopupAlpha(float alpha)
{
    SetAlpha(bg, std::min(alpha, kMaxBackgroundAlpha));
    nabrix::ArrayOf<VelmoEngine::UI::Image*>* images = Required(ImageObjects.Get());
    for (int32_t i = 0; i < images->Length(); ++i)
        SetAlpha((*images)[i], alpha);
    nabrix::ArrayOf<VelmoEngine::UI::Text*>* texts = Required(TextObjects.Get());
    if (texts->Length() < kFadedTexts)
        nabrix::RaiseIndexOutOfRange();
    for (int32_t i = 0; i < kFadedTexts; ++i)
        SetAlpha((*texts)[i], alpha);
}

void Ready::OnEnable()
{
    // Parsed first, so a bad id raises before any fade state changes.
    const int32_t stage = StageNumber(stageID);
    fFadeIn = 0;
    bFadeIn = true;
    bFadeOut = false;
    SetPopupAlpha(0);
    Required(startText.Get())->set_text(LocalRow(24, "system"));
    // The last mission row of the stage names its title's text row.
    ZN::RowList* missions = GameData::DataContainer::missionDataInfoTableList;
    ZN::Row* found = nullptr;
    const std::string key = std::to_string(stage);
    // There is no break, so a later match replaces an earlier one. Cells are compared as text with
    // the number written plainly: a cell "0101" does not match stage 101.
    for (int32_t i = 0; missions != nullptr && i < missions->get_Count(); ++i)
    {
        System::Object* cell = ZN::Cell(missions->get_Item(i), "stageID");
        if (cell != nullptr && ZN::Utf8(ZN::TextOf(cell)) == key)
            found = missions->get_Item(i);
    }
    System::Object* titleRow = found != nullptr ? ZN::Cell(found, "stageTitle") : nullptr;
    // Reached with null both when no row matches the stage and when the matching row has no title
    // cell.
    if (titleRow == nullptr)
        nabrix::RaiseNullReference();
    // The title cell holds a row number of the local texts, not the title itself.
    Required(title.Get())->set_text(LocalRow(StageNumber(ZN::TextOf(titleRow)), "stageTitle"));
    if (missionInReady.Get() != nullptr)
        missionInReady->Init(stageID);
}

void Ready::Update()
{
    // A start tapped during the fade-in leaves bFadeIn set, so the white cover waits until the
    // popup is fully shown.
    if (bFadeIn)
    {
        if (fFadeIn < 1)
        {
            SetPopupAlpha(fFadeIn);
            fFadeIn += 0.05f;
        }
        else
        {
            fFadeIn = 1;
            SetPopupAlpha(1);
            bFadeIn = false;
        }
    }
    else if (bFadeOut)
    {
        if (fFadeOut > 0)
        {
            SetPopupAlpha(fFadeOut);
            fFadeOut -= 0.05f;
        }
        else
        {
            fFadeOut = 0;
            SetPopupAlpha(0);
            bFadeOut = false;
            Required(rawImage.Get())->get_gameObject()->SetActive(false);
            get_gameObject()->SetActive(false);
        }
    }
    else if (bFrontFade)
    {
        if (fFrontFade < 1)
        {
            SetWhite(frontBG, fFrontFade);
            fFrontFade += 0.03f;
        }
        else
        {
            SetWhite(frontBG, 1);
            // Cleared before the load so that a further Update does not ask for the scene again.
            bFrontFade = false;
            PlayBGM(GameActors::BGMManager::BGMType::EPISODE, GameStage::GameManager::selectedStageNumber);
            VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
        }
    }
}

void Ready::StartGame()
{
    if (bFadeOut || bFrontFade)
        return;
    const int32_t stage = StageNumber(stageID);
    UserData::currentStage = stage;
    if (UserData::lastStage < stage)
        UserData::lastStage = stage;
    // Stages up to 9999 can also bring lastStage back down. With lastStage 20001 and
    // lastStageWithoutHidden 205, starting 206 sets both to 206, while starting 150 changes
    // neither.
    if (stage <= 9999 && stage >= UserData::lastStageWithoutHidden)
    {
        UserData::lastStage = stage;
        UserData::lastStageWithoutHidden = UserData::lastStage;
    }
    // Stage 205 gives 205 / 100 + 1 = 3, and 30002 gives 30002 / 10000 = 3.
    UserData::currentEpisode = stage >= 10000 ? stage / 10000 : stage / 100 + 1;
    UserData::SaveUserTable(nullptr);
    GameStage::GameManager::gamePlayNumber += 1;
    GameStage::GameManager::selectedStageNumber = stage;
    GameStage::GameManager::selectedEpisodeNumber = UserData::currentEpisode;
    // The name of the scene being left is recorded while it is still the loaded one.
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    GameStage::CheckPointManager::resetCheckPoint = true;
    GameStage::CheckPointManager::existCheckPoint = false;
    PlayUIClip(GameActors::BGMManager::UIType::START);
    Required(frontBG.Get())->get_gameObject()->SetActive(true);
    bFrontFade = true;
    fFrontFade = 0;
    GA_Design::NewEvent("Stage:Start", (float)stage);
}

void Ready::OnClickCancle()
{
    if (bFadeOut || bFrontFade)
        return;
    PlayUIClip(GameActors::BGMManager::UIType::CLOSE);
    PlayBGM(GameActors::BGMManager::BGMType::MENU);
    fFadeOut = 1;
    // Update looks at bFadeIn first, so leaving it set would finish the fade-in before the
    // fade-out began.
    bFadeIn = false;
    bFadeOut = true;
}
