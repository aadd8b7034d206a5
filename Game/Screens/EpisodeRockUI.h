#pragma once
// The locks between the map's episodes. Lock j shows the stars earned in
// episode j + 1 (never more than needed) against "necessity_star"; with
// enough stars and the episode's last stage cleared it opens once: the next
// episode's first stage is enabled in the stored clear table, its cut scene
// plays, the lock's animations run, its picture fades over 20 frames and the
// marker walks to the new episode's first stage.
//
// The lock popup's replay button gets its cut-scene listener once, however
// often the popup is opened (one tap plays the story once).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
namespace UI
{
struct Image;
struct Text;
struct Button;
} // namespace UI
} // namespace VelmoEngine

namespace GameMapFiles
{
struct StageSpotData;
}

namespace GameScreens
{
struct EpisodeInfoUI;
struct Profile;
struct ScrollBar;
struct MapScroll;
struct CutScene;

struct EpisodeRockUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EpisodeRockUI);
    template <class T> using Array = nabrix::ArrayOf<T*>;
    nabrix::Ref<VelmoEngine::GameObject> BG;
    nabrix::Ref<Array<VelmoEngine::GameObject>> episodeRock, episodeUnRock;
    nabrix::Ref<Array<VelmoEngine::Animation>> episodeUnRockAni, episodeCutSceneAni;
    nabrix::Ref<Array<VelmoEngine::UI::Image>> rockImage;
    nabrix::Ref<Array<VelmoEngine::UI::Text>> episodeMax, episodeValue;
    nabrix::Ref<EpisodeInfoUI> episodeInfoUI;
    nabrix::Ref<Profile> profile;
    nabrix::Ref<ScrollBar> scroll;
    nabrix::Ref<MapScroll> mapScroll;
    nabrix::Ref<CutScene> cutScene;
    nabrix::Ref<VelmoEngine::UI::Button> popupUnRockButton;
    bool bRockEffect;
    bool bRockAnimation;
    bool bCutSceneAnimation;
    bool bPlayOnce;
    bool bWaitTime;
    float fWaitTime;
    bool bStartTime;
    float fStartTime;
    bool bAlpha;
    float fAlpha;
    float fFade;
    float height;
    float targetHeight;
    int32_t rockAnimationIndex;
    nabrix::Ref<GameMapFiles::StageSpotData> spot;
    nabrix::Ref<System::String> episodeID;
    // The replay listener is on the popup's button.
    bool bCutSceneListener;

    void Ctor();
    void Start() {}
    void Init();
    void Update();
    void OnClickCutScene(System::String* _episodeID);
    void OnCutScene();
    void PopupClick();
    void PopupClose();

private:
    void OpenLock(int32_t j);
};
} // namespace GameScreens
