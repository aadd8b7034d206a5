#pragma once
// The ready popup of the stage-select map: fades in over 20 frames with a
// background at most 28 percent opaque; cancel fades it out; start records
// the stage in the progress record, counts a play, reports "Stage:Start" and
// covers the screen in white (about 34 frames) before "Stage" loads.
//
// Start and cancel are refused once the start fade runs (a second tap
// during the fade would count a second play and report the start twice),
// and during the fade-out.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine::UI
{
struct Image;
struct Text;
struct RawImage;
} // namespace VelmoEngine::UI

namespace GameActors
{
struct EffectCameraRenderManager;
}

namespace GameScreens
{
struct InStageMission;

struct Ready : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Ready);
    static constexpr float kMaxBackgroundAlpha = 0.28f;
    static constexpr int32_t kFadedTexts = 8;

    nabrix::Ref<System::String> stageID;
    nabrix::Ref<VelmoEngine::UI::Image> frontBG;
    nabrix::Ref<VelmoEngine::UI::Image> bg;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Image*>> ImageObjects;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::UI::Text*>> TextObjects;
    nabrix::Ref<VelmoEngine::UI::RawImage> rawImage;
    // Scene wiring only: the popup never starts a capture.
    nabrix::Ref<GameActors::EffectCameraRenderManager> effectCameraRender;
    nabrix::Ref<VelmoEngine::UI::Text> startText;
    nabrix::Ref<VelmoEngine::UI::Text> title;
    bool bFadeIn;
    float fFadeIn;
    bool bFadeOut;
    float fFadeOut;
    bool bFrontFade;
    float fFrontFade;

    void Start() {}
    void OnEnable();
    void Update();
    void StartGame();
    void OnClickCancle();

private:
    void SetPopupAlpha(float alpha);

public:
    // --- ready-popup missions ---
    // The stage's missions, filled each time the popup opens.
    nabrix::Ref<InStageMission> missionInReady;
    // --- end ready-popup missions ---
};
} // namespace GameScreens
