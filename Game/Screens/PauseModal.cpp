/*
 * Runs the stage's pause panel from a few flags that Update steps once per frame.
 * ZombieUIButtonPause stops game time and activates the panel, OnEnable resets it, and Update
 * fades it in and raises the buttons in turn. Resume only asks for the fade-out; OnResumeAction,
 * called when that fade ends, hides the panel and restarts time. The checkpoint, retry and menu
 * actions go through LeaveTo, which sets bExit to shut out Resume and leaves Update to cover the
 * screen and load strScene.
 */
#include "Game/Screens/PauseModal.h"
#include "Game/Actors/EffectCameraRenderManager.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/IndependentAnimationPlay.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/RawImage.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/GameAnalytics/GA.h"
#include "Platform/VideoRecording/VideoRecorder.h"

#include <algorithm>

using GameActors::BGMManager;
using GameScreens::PauseModal;
using GameScreens::ZombieUIButtonPause;
using GameStage::CheckPointManager;

NABRIX_DEFINE_CLASS(PauseModal, GameScreens::Modal, "Game", "", "PauseModal")
{
    b.Field<&PauseModal::isPaused>("isPaused");
    b.Field<&PauseModal::pauseMission>("pauseMission");
    b.Field<&PauseModal::bg>("bg");
    b.Field<&PauseModal::fadeImage>("fadeImage");
    b.Field<&PauseModal::missionImage>("missionImage");
    b.Field<&PauseModal::missionText>("missionText");
    b.Field<&PauseModal::missionStarImage>("missionStarImage");
    b.Field<&PauseModal::buttons>("buttons");
    b.Field<&PauseModal::resumeButton>("resumeButton");
    b.Field<&PauseModal::effectCameraRender>("effectCameraRender");
    b.Field<&PauseModal::rawImage>("rawImage");
    b.Field<&PauseModal::title>("title");
    b.Field<&PauseModal::tutorial>("tutorial");
    b.Field<&PauseModal::bPauseFade>("bPauseFade", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::fPauseFade>("fPauseFade", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bResumeFade>("bResumeFade", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::fResumeFade>("fResumeFade", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bSceneFadeIn>("bSceneFadeIn", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::fSceneFadeIn>("fSceneFadeIn", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::strScene>("strScene", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bButton1Played>("bButton1Played", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bButton2Played>("bButton2Played", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bButton3Played>("bButton3Played", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bButton4Played>("bButton4Played", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::strAnimation>("strAnimation", nabrix::kFieldAttrPrivate);
    b.Field<&PauseModal::bExit>("bExit");
    b.Field<&PauseModal::independentAnimationPlay>("independentAnimationPlay");
    b.Constructor<&PauseModal::Ctor>();
    b.Method<&PauseModal::OnEnable>("OnEnable");
    b.Method<&PauseModal::Start>("Start");
    b.Method<&PauseModal::Update>("Update");
    b.Method<&PauseModal::Resume>("Resume");
    b.Method<&PauseModal::OnResumeAction>("OnResumeAction");
    b.Method<&PauseModal::Pause>("Pause");
    b.Method<&PauseModal::CheckPoint>("CheckPoint");
    b.Method<&PauseModal::Retry>("Retry");
    b.Method<&PauseModal::MainMenu>("MainMenu");
}

NABRIX_DEFINE_CLASS(ZombieUIButtonPause, VelmoEngine::ScriptBehaviour, "Game", "", "ZombieUIButtonPause")
{
    b.Field<&ZombieUIButtonPause::modalPrefab>("modalPrefab");
    b.Method<&ZombieUIButtonPause::Start>("Start");
    b.Method<&ZombieUIButtonPause::Pause>("Pause");
}

namespace
{
constexpr float kMaxBackground = 0.81f;
} // namespace

void PauseModal::Ctor()
{
    strScene = nabrix::StringEmpty();
    bButton4Played = true;
    // Only the slots are made here, one for each button that Update can raise; OnEnable fills
    // them.
    independentAnimationPlay = nabrix::ArrayOf<IndependentAnimationPlay*>::New(3);
}

void PauseModal::SetFade(float alpha)
{
    SetWhite(bg, std::min(alpha, kMaxBackground));
    for (auto* list : {missionImage.Get(), missionStarImage.Get()})
        for (int32_t i = 0; i < Required(list)->Length(); ++i)
            SetWhite((*list)[i], alpha);
    for (int32_t i = 0; i < Required(missionText.Get())->Length(); ++i)
        SetWhite((*missionText)[i], alpha);
}

// Puts the panel back to its starting state on each activation, since the same object is reused
// and the last resume left it transparent with its buttons hidden.
void PauseModal::OnEnable()
{
    bPauseFade = true;
    fPauseFade = 0.0f;
    bResumeFade = false;
    // Reset here and not in Resume, so a second Resume during the fade-out does not start that
    // fade again.
    fResumeFade = 1.0f;
    Required(bg.Get())->get_gameObject()->SetActive(true);
    for (int32_t i = 0; i < Required(missionImage.Get())->Length(); ++i)
        Required((*missionImage)[i])->get_gameObject()->SetActive(true);
    for (int32_t i = 0; i < Required(missionText.Get())->Length(); ++i)
        Required((*missionText)[i])->get_gameObject()->SetActive(true);
    SetFade(0.0f);
    SetWhite(bg, 0.0f);
    bButton1Played = bButton2Played = bButton3Played = false;
    strAnimation = ZN::Str("ButtonScaleUp");
    for (int32_t i = 0; i < Required(buttons.Get())->Length(); ++i)
    {
        VelmoEngine::Animation* button = Required((*buttons)[i]);
        button->get_gameObject()->SetActive(false);
        button->get_transform()->set_localScale(VelmoEngine::Vector3{1.0f, 1.0f, 1.0f});
    }
    SetActive(resumeButton, true);
    // The last mission row of the stage names its title's text row; a
    // stage without one shows an empty title.
    ZN::RowList* rows = GameData::DataContainer::missionDataInfoTableList;
    // Stage numbers are compared as text, so a text cell of 07 would not match stage 7. The loop
    // has to run on after a match for the last row to win, and a null table simply leaves titleRow
    // null.
    const std::string key = std::to_string(GameStage::GameManager::selectedStageNumber);
    System::Object* titleRow = nullptr;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        System::Object* cell = ZN::Cell(rows->get_Item(i), "stageID");
        if (cell != nullptr && ZN::Utf8(ZN::TextOf(cell)) == key)
            titleRow = ZN::Cell(rows->get_Item(i), "stageTitle");
    }
    // The stageTitle cell holds a row number, not the title itself: a cell of 12 shows row 12 of
    // the local texts' stageTitle column.
    Required(title.Get())
        ->set_text(titleRow != nullptr ? LocalRow(WholeNumber(ZN::Utf8(ZN::TextOf(titleRow))), "stageTitle")
                                       : nabrix::StringEmpty());
    Sized(independentAnimationPlay, 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        // A player is made once and kept for later openings, but Init runs on each of them every
        // time.
        if (At(independentAnimationPlay, i) == nullptr)
            At(independentAnimationPlay, i) = nabrix::New<IndependentAnimationPlay>();
        At(independentAnimationPlay, i)->Init();
    }
}

void PauseModal::Start()
{
    Required(pauseMission.Get())->Init();
}

// Shows button i and plays strAnimation on it through the player of the same index, whose
// isPlaying holds back the next button in Update. OnEnable must have run first, as it sets
// strAnimation and fills the players.
void PauseModal::StartButton(int32_t i)
{
    VelmoEngine::Animation* button = Required(At(buttons, i));
    button->get_gameObject()->SetActive(true);
    StartCoroutine(At(independentAnimationPlay, i)->Play(button, strAnimation, false, nullptr));
}

// Advances the panel fade, the scene cover and the button sequence side by side. Fades move by a
// fixed 0.05 per frame and not by delta time, so they run on while the time scale is 0 and take
// about twenty frames, however long a frame lasts.
void PauseModal::Update()
{
    if (!IsShown(tutorial) && !bExit && VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape) &&
        isPaused)
        Resume();
    // The fade-in has priority: a Resume during it sets bResumeFade, which waits until the panel
    // is fully shown and then fades out from 1.
    if (bPauseFade)
    {
        if (fPauseFade >= 1.0f)
        {
            SetFade(1.0f);
            SetWhite(bg, kMaxBackground);
            bPauseFade = false;
        }
        else
        {
            SetFade(fPauseFade);
            fPauseFade += 0.05f;
        }
    }
    else if (bResumeFade)
    {
        if (fResumeFade <= 0.0f)
        {
            SetFade(0.0f);
            bResumeFade = false;
            OnResumeAction();
        }
        else
        {
            SetFade(fResumeFade);
            fResumeFade -= 0.05f;
        }
    }
    if (bSceneFadeIn)
    {
        SetWhite(fadeImage, fSceneFadeIn);
        fSceneFadeIn += 0.05f;
        if (fSceneFadeIn >= 1.0f)
        {
            SetWhite(fadeImage, 1.0f);
            fSceneFadeIn = 0.0f;
            VelmoEngine::Application::LoadLevel(strScene);
        }
    }
    // At most one button starts per frame. The second waits for the first one's player to stop;
    // the third also needs a checkpoint. Its test of bButton2Played keeps the order, because
    // player 1 says nothing useful until button 2 has been started.
    if (!bButton1Played)
    {
        StartButton(0);
        bButton1Played = true;
    }
    else if (!bButton2Played && !At(independentAnimationPlay, 0)->isPlaying)
    {
        StartButton(1);
        bButton2Played = true;
    }
    else if (CheckPointManager::existCheckPoint && bButton2Played && !bButton3Played &&
             !At(independentAnimationPlay, 1)->isPlaying)
    {
        StartButton(2);
        bButton3Played = true;
    }
}

// Time stays stopped and isPaused stays true until OnResumeAction, so the stage does not move
// behind a half-faded panel. Once LeaveTo has set bExit the call is ignored.
void PauseModal::Resume()
{
    if (bExit)
        return;
    Required(GameStage::StageManager::instance.Get())->isShowPopup = false;
    PlayUIClip(BGMManager::UIType::CLICK);
    for (int32_t i = 0; i < Required(buttons.Get())->Length(); ++i)
        Required((*buttons)[i])->get_gameObject()->SetActive(false);
    SetActive(resumeButton, false);
    resumeButton->get_transform()->set_localScale(VelmoEngine::Vector3{1.0f, 1.0f, 1.0f});
    bResumeFade = true;
}

// Called on its own, this would close the panel at once, without the fade and without the
// isShowPopup reset that Resume does.
void PauseModal::OnResumeAction()
{
    Required(rawImage.Get())->get_gameObject()->SetActive(false);
    get_gameObject()->SetActive(false);
    isPaused = false;
    VelmoEngine::Time::set_timeScale(1.0f);
}

void PauseModal::Pause()
{
    PlayUIClip(BGMManager::UIType::CLICK);
    isPaused = true;
    VelmoEngine::Time::set_timeScale(0.0f);
}

// The common way out for the actions that load a scene. fromStart drops the checkpoint, menu picks
// the menu music, and either one stops the recording if enableRecode is set, so a return to the
// checkpoint keeps recording. Retry in stage 12 sends the event Stage:Fail:Pause:Retry:12.
void PauseModal::LeaveTo(const char* eventPrefix, const char* scene, bool fromStart, bool menu)
{
    bExit = true;
    GA_Design::NewEvent(eventPrefix + std::to_string(GameData::UserData::currentStage), 1.0f);
    if ((fromStart || menu) && GameData::UserData::enableRecode)
        VideoRecorder::StopRecording();
    PlayUIClip(BGMManager::UIType::CLICK);
    if (!menu)
        PlayBGM(BGMManager::BGMType::EPISODE);
    // Time has to be given back here, as this path does not go through OnResumeAction.
    VelmoEngine::Time::set_timeScale(1.0f);
    if (menu)
        PlayBGM(BGMManager::BGMType::MENU);
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    if (fromStart)
    {
        CheckPointManager::resetCheckPoint = true;
        CheckPointManager::existCheckPoint = false;
    }
    strScene = ZN::Str(scene);
    Required(fadeImage.Get())->get_gameObject()->SetActive(true);
    bSceneFadeIn = true;
}

// Loads the same scene as Retry; the checkpoint flags, left alone here, set the two apart.
void PauseModal::CheckPoint()
{
    LeaveTo("Stage:Fail:Pause:CheckPoint:", "Stage", false, false);
}

void PauseModal::Retry()
{
    LeaveTo("Stage:Fail:Pause:Retry:", "Stage", true, false);
}

void PauseModal::MainMenu()
{
    // The level editor's test play goes back to the editor.
    LeaveTo("Stage:Fail:Pause:Menu:",
            GameMapFiles::LevelAndScaleMaker::isEditMode ? "MapEditor" : "StageSelect", false, true);
}

// isShowPopup is raised here and lowered in Resume. SetActive comes before isPaused, which
// OnEnable does not touch.
void ZombieUIButtonPause::Pause()
{
    Required(GameStage::StageManager::instance.Get())->isShowPopup = true;
    VelmoEngine::Time::set_timeScale(0.0f);
    PauseModal* modal = modalPrefab.Get();
    Required(modal)->get_gameObject()->SetActive(true);
    PlayUIClip(BGMManager::UIType::CLICK);
    modal->isPaused = true;
}
