#pragma once
// The result screen that ends every stage. The stage's end activates it
// and calls SetGameClear; from then on Update runs a sequence counted in
// frames: a white flash (cleared) or a black fade (failed) uncovers the
// result, the earned stars land one after another, the buttons rise one
// after another (their entrance clips on the real-time clock), the screen
// shakes and plays its sounds, a failed stage shows a tip, and the gameplay
// recording ends with its metadata. The buttons (retry, menu, next stage,
// checkpoint) and the escape key lead out through a fade of the black
// cover (ClearModalButtons.cpp).
//
// The hidden-stage popup opens only when the stage just cleared is stage
// 10 (not after every stage while the last stage reached is 10).
#include "Game/Screens/Modal.h"

namespace VelmoEngine
{
struct Animation;
struct GameObject;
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

struct ClearModal : Modal
{
    NABRIX_CLASS_BODY(ClearModal);
    template <class T> using Array = nabrix::Ref<nabrix::ArrayOf<T>>;
    using GameObjectRef = nabrix::Ref<VelmoEngine::GameObject>;

    GameObjectRef clearImage;
    GameObjectRef clearAni;
    GameObjectRef failImage;
    nabrix::Ref<VelmoEngine::UI::Image> failTextImage;
    nabrix::Ref<InGameMission> missionInClear;
    GameObjectRef inGameMissionUI;
    GameObjectRef pauseButton;
    nabrix::Ref<GameActors::EffectCameraRenderManager> effectCameraRender;
    nabrix::Ref<VelmoEngine::UI::RawImage> rawImage;
    GameObjectRef mission;
    nabrix::Ref<VelmoEngine::UI::Image> blackFront;
    nabrix::Ref<VelmoEngine::UI::Image> whiteFront;
    Array<VelmoEngine::Animation*> starAnimation;
    Array<VelmoEngine::Animation*> buttonAnimation;
    // The star particle effects (components of any kind; see EffectPlaying).
    Array<VelmoEngine::Component*> effectStar;
    nabrix::Ref<VelmoEngine::Animation> shakeClear;
    GameObjectRef hiddenStagePopup;
    GameObjectRef collectionPopup;
    GameObjectRef clearEffect;
    Array<VelmoEngine::GameObject*> perfectEffect;
    GameObjectRef clipcast;
    GameObjectRef gradationUp;
    GameObjectRef perfectStar;
    Array<bool> bShakeClear;
    Array<bool> bStar;
    Array<bool> bStarAnimation;
    Array<bool> bButtonAnimation;
    bool bWhiteEffecting;
    bool bBlackEffecting;
    bool bSetClearImage;
    float fWhiteScale;
    float fWhiteFade;
    float fBlackFadeIn;
    float fBlackFadeOut;
    bool bStarAnimationPlaying;
    bool bButtonAnimationPlaying;
    bool bClear;
    bool bMenuFade;
    bool bRetryFade;
    bool bNextFade;
    float fClearFade;
    float fFailTextImage;
    Array<float> fStarAlpha;
    float fStarFade;
    bool bExistNextStage;
    bool bPerfectStar;
    nabrix::Ref<VelmoEngine::UI::Text> tip;
    bool bExit;
    Array<IndependentAnimationPlay*> independentAnimationPlay;

    void Ctor();
    void Awake();
    void SetGameClear(bool isClear);
    void SetClearImage();
    void Update();
    void OnDestroy();

    // ClearModalButtons.cpp
    void NextStage();
    void Retry();
    void CheckPoint();
    void Menu();
    void OnClipcast();

    // The recording's "stage" metadata: stage 7 gives 7, 105 gives 25, 12 gives 14.
    static int32_t StageMetadataNumber(int32_t stage);

    // Sizes the tip's box to the tip it shows, in the font it has.
    void FitTip();

private:
    void PhaseStep();
    void StarPhaseStep();
    void ButtonPhaseStep();
    void EndStarPhase();
    void EndButtonPhase();
    void AfterPhase();
    void ChooseTip();
    void GiveHiddenStagePiece();
    void StopRecordingWith(bool clear, int32_t stars);
    void StartButton(int32_t button, int32_t slot);
    int32_t StarCount();
    // ClearModalButtons.cpp
    void EscapeKey();
    void ExitFade();
    void Leave(const char* eventPrefix, int which);
};
} // namespace GameScreens
