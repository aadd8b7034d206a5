#pragma once
// The stage-select map's menu bar: four tabs (the map 0, the collection 1,
// a third tab 2 and the options 3). A tab's button moves the highlight to
// it with a growing step and cross-fades the screen through a white cover:
// the collection and options screens switch under the full cover, and the
// highlight dims and comes back with it. The bar also carries the side
// buttons of the video-sharing service and the Game Center achievements;
// the fold-out side menu is folded in whenever one of these is used.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
namespace UI
{
struct Image;
}
} // namespace VelmoEngine

namespace GameScreens
{
struct StageSelectButtonUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StageSelectButtonUI);
    float STANDARD;
    float MOVE;
    float target;
    float acc;
    float speed;
    bool bClick;
    float fFade;
    float fFadeSpeed;
    int32_t myIndex;
    float buttonFade;
    float buttonFadeSpeed;
    nabrix::Ref<VelmoEngine::UI::Image> button;
    nabrix::Ref<VelmoEngine::UI::Image> fadeImage;
    nabrix::Ref<VelmoEngine::GameObject> collection;
    nabrix::Ref<VelmoEngine::GameObject> option;
    nabrix::Ref<VelmoEngine::Animation> extendMenu;
    nabrix::Ref<VelmoEngine::GameObject> requireLoginPopup;

    void Ctor();
    void Start() {}
    void Update();
    void OnButtonClick(int32_t index);
    void OnButtonMove(int32_t index);
    void OnClipcast();
    void OnAchievement();
    void ZNGameCenterCallback(bool success);
    void OnGooglePlay() {}
    void OnLeaderBoad() {}

private:
    void FoldSideMenu();
};
} // namespace GameScreens
