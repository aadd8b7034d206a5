#pragma once
// A picture story over the stage-select map: episode "0" is the prologue of
// the first launch, episode n (1 to 4) plays when the lock before episode
// n + 1 opens. Pages come from the cut-scene table; pictures cross-fade
// (out 50 frames, in 100), each page's text fades in once its picture is 70
// percent in, the next button shows 0.5 s after the text reached 40
// percent, and the story closes with a 50-frame fade of the cover.
#include "Game/ZN/ZNStringParser.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Sprite;
namespace UI
{
struct Image;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameScreens
{
struct CutScene : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CutScene);
    using Sprites = nabrix::ArrayOf<VelmoEngine::Sprite*>;
    nabrix::Ref<Sprites> episode0SceneList, episode1SceneList, episode2SceneList, episode3SceneList,
        episode4SceneList;
    nabrix::Ref<VelmoEngine::UI::Image> mainImage;
    nabrix::Ref<VelmoEngine::Sprite> subSprite;
    nabrix::Ref<VelmoEngine::UI::Text> mainText;
    nabrix::Ref<VelmoEngine::GameObject> bextButton;
    nabrix::Ref<VelmoEngine::UI::Image> blackBG;
    nabrix::Ref<VelmoEngine::GameObject> exit;
    bool bCutScenePlaying;
    bool bReplay;
    nabrix::Ref<System::String> episodeID;
    nabrix::Ref<System::String> cutSceneImageID;
    int32_t cutSceneNum;
    bool bFadeIn;
    float fFadeIn;
    bool bFadeOut;
    float fFadeOut;
    bool bTextFadeIn;
    float fTextFadeIn;
    bool bTimer;
    float timer;
    bool bFadeBG;
    float fFadeBG;
    bool bExit;

    void Ctor();
    void Start() {}
    void OnPlayCutScene(System::String* _episodeID);
    void OnNextScene();
    void OnExit();
    void Update();

private:
    Sprites* PicturesOf(const std::string& episode);
    void ShowPageText(ZN::Row* row);
};
} // namespace GameScreens
