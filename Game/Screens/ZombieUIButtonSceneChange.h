#pragma once
// The title's start button: a tap plays the tap effect once, then a white
// cover rises 0.03 a frame and the scene `sceneName` loads once it is
// opaque. One-shot: a second tap during the fade does nothing.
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
struct MainMenu;

struct ZombieUIButtonSceneChange : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieUIButtonSceneChange);
    nabrix::Ref<System::String> sceneName;
    nabrix::Ref<VelmoEngine::UI::Image> fadeImage;
    nabrix::Ref<VelmoEngine::Animation> tap;
    nabrix::Ref<MainMenu> mainMenu;
    bool bFade;
    float fFade;
    bool bTap;

    void Start();
    void OnMouseDown();
    void SceneChange();
    void Update();
};
} // namespace GameScreens
