/*
 * Leaves the menu for another scene in three stages: a tap, an animation, a fade. SceneChange
 * accepts the tap, raises the flags and starts the animation; Update waits until that has
 * finished, then raises the fade image's opacity frame by frame and loads `sceneName` once it is
 * full. The order is held together by bFade, which keeps Update idle until a tap was accepted.
 */
#include "Game/Screens/ZombieUIButtonSceneChange.h"

#include "Game/Screens/MainMenu.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameScreens::ZombieUIButtonSceneChange;

NABRIX_DEFINE_CLASS(ZombieUIButtonSceneChange, VelmoEngine::ScriptBehaviour, "Game", "",
                    "ZombieUIButtonSceneChange")
{
    b.Field<&ZombieUIButtonSceneChange::sceneName>("sceneName");
    b.Field<&ZombieUIButtonSceneChange::fadeImage>("fadeImage");
    b.Field<&ZombieUIButtonSceneChange::tap>("tap");
    b.Field<&ZombieUIButtonSceneChange::mainMenu>("mainMenu");
    b.Field<&ZombieUIButtonSceneChange::bFade>("bFade");
    b.Field<&ZombieUIButtonSceneChange::fFade>("fFade");
    b.Field<&ZombieUIButtonSceneChange::bTap>("bTap");
    b.Method<&ZombieUIButtonSceneChange::Start>("Start");
    b.Method<&ZombieUIButtonSceneChange::OnMouseDown>("OnMouseDown");
    b.Method<&ZombieUIButtonSceneChange::SceneChange>("SceneChange");
    b.Method<&ZombieUIButtonSceneChange::Update>("Update");
}

void ZombieUIButtonSceneChange::Start()
{
    bTap = false;
}

void ZombieUIButtonSceneChange::OnMouseDown()
{
    // SceneChange sets bTap only when it accepts the tap, so a press made while the tap object is
    // inactive does not use up the one chance.
    if (!bTap)
        SceneChange();
}

void ZombieUIButtonSceneChange::SceneChange()
{
    // SceneChange is also registered by name and can be called without OnMouseDown, so it has its
    // own guard: after the animation Update deactivates this object, and later calls return here.
    if (!Required(tap.Get())->get_gameObject()->get_activeSelf())
        return;
    PlayUIClip(GameActors::BGMManager::UIType::START);
    // The current level's name is recorded now, while this scene is still the loaded one.
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
    bFade = true;
    bTap = true;
    Required(mainMenu.Get())->bStartGame = true;
    tap->Play();
}

void ZombieUIButtonSceneChange::Update()
{
    if (!bFade || Required(tap.Get())->get_isPlaying())
        return;
    tap->get_gameObject()->SetActive(false);
    // Starting from 0, the 34th step reaches about 1.02 and is drawn as a full cover; the load
    // comes on the following frame, so the change of scene happens behind it.
    if (fFade >= 1)
        VelmoEngine::Application::LoadLevel(sceneName);
    else
        fFade += 0.03f;
    SetWhite(fadeImage, fFade);
}
