#pragma once
// The stage's pause screen. The pause button stops game time and opens it;
// it fades in a dimmed background (at most 0.81 opaque), the stage title
// and the mission panel, and raises its buttons one after another on the
// real-time clock. Resume (button or escape key, not while the tutorial is
// up) fades it out and gives the time scale back at the fade's end; replay
// from the checkpoint or the start and back to the map fade to a cover and
// load a scene. A stage without a title row shows an empty title.
#include "Game/Screens/Modal.h"

namespace VelmoEngine
{
struct Animation;
namespace UI
{
struct Image;
struct RawImage;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameActors
{
struct EffectCameraRenderManager;
}
namespace GameScreens
{
struct InGameMission;
struct IndependentAnimationPlay;

struct PauseModal : Modal
{
    NABRIX_CLASS_BODY(PauseModal);
    template <class T> using Array = nabrix::Ref<nabrix::ArrayOf<T>>;

    bool isPaused;
    nabrix::Ref<InGameMission> pauseMission;
    nabrix::Ref<VelmoEngine::UI::Image> bg;
    nabrix::Ref<VelmoEngine::UI::Image> fadeImage;
    Array<VelmoEngine::UI::Image*> missionImage;
    Array<VelmoEngine::UI::Text*> missionText;
    Array<VelmoEngine::UI::Image*> missionStarImage;
    Array<VelmoEngine::Animation*> buttons;
    nabrix::Ref<VelmoEngine::GameObject> resumeButton;
    nabrix::Ref<GameActors::EffectCameraRenderManager> effectCameraRender;
    nabrix::Ref<VelmoEngine::UI::RawImage> rawImage;
    nabrix::Ref<VelmoEngine::UI::Text> title;
    nabrix::Ref<VelmoEngine::GameObject> tutorial;
    bool bPauseFade;
    float fPauseFade;
    bool bResumeFade;
    float fResumeFade;
    bool bSceneFadeIn;
    float fSceneFadeIn;
    nabrix::Ref<System::String> strScene;
    bool bButton1Played;
    bool bButton2Played;
    bool bButton3Played;
    bool bButton4Played;
    nabrix::Ref<System::String> strAnimation;
    bool bExit;
    Array<IndependentAnimationPlay*> independentAnimationPlay;

    void Ctor();
    void OnEnable();
    void Start();
    void Update();
    void Resume();
    void OnResumeAction();
    void Pause();
    void CheckPoint();
    void Retry();
    void MainMenu();

private:
    void SetFade(float alpha);
    void StartButton(int32_t i);
    void LeaveTo(const char* eventPrefix, const char* scene, bool fromStart, bool menu);
};

// The stage's pause button.
struct ZombieUIButtonPause : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieUIButtonPause);
    nabrix::Ref<PauseModal> modalPrefab;

    void Start() {}
    void Pause();
};
} // namespace GameScreens
