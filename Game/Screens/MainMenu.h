#pragma once
// The title screen: two logo layers fade in over 200 frames; once the
// content download of the scene has finished (LoadCMS.bTolvane) the title
// effects, the rain, three animated zombies, the foot line and the blinking
// start prompt come on. It fills the download's network popups from the
// local texts, tells analytics about a new user, starts the Game Center
// sign-in and schedules the reminder five days ahead. The start button
// (ZombieUIButtonSceneChange) leaves the scene and sets bStartGame.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animation;
namespace UI
{
struct Image;
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace GameData
{
struct LoadCMS;
}

namespace GameScreens
{
struct MainMenu : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MainMenu);
    using Image = VelmoEngine::UI::Image;
    using Text = VelmoEngine::UI::Text;
    nabrix::Ref<Image> logo, logo2, logo_on, logo2_on;
    nabrix::Ref<Image> effect1, effect3, effect4, effect2_1, effect2_3, effect2_4;
    nabrix::Ref<Text> tap, copy;
    nabrix::Ref<GameData::LoadCMS> loadCMS;
    nabrix::Ref<VelmoEngine::GameObject> stageselect;
    nabrix::Ref<VelmoEngine::Animation> shakeCam, shakeCam2;
    nabrix::Ref<Text> titleNoNetwork, textNoNetwork, systemNoNetwork;
    nabrix::Ref<Text> titleUnstableNetwork, textUnstableNetwork, systemUnstableNetwork;
    nabrix::Ref<Text> titleNoResponseNetwork, textNoResponseNetwork, systemNoResponseNetwork;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Animation*>> zombie;
    nabrix::Ref<VelmoEngine::GameObject> rainEffect;
    bool bStartGame;
    bool bInit;
    float alphaRadius;
    int32_t nAdd;
    float fFade;
    float fLogoFade;
    float frontAlpha;
    int32_t num1;

    void Ctor();
    void Start();
    void Update();
    void OnExit();

private:
    void PlaceZombies();
};
} // namespace GameScreens
