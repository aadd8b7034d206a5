#pragma once
// The logo screen: registers for local notifications, loads the game's
// fonts, gives analytics the device's identifier, plays the maker's logo
// movie, then fades the logo picture and its line of text in (25 frames),
// holds them 2.5 seconds of game time, fades them out (25 frames) and loads
// "MainMenu" in the frame their alpha reaches 0.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine::UI
{
struct Image;
struct Text;
} // namespace VelmoEngine::UI

namespace GameScreens
{
struct PlayMovie : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PlayMovie);
    nabrix::Ref<VelmoEngine::UI::Image> image;
    nabrix::Ref<VelmoEngine::UI::Text> text;
    bool bSound;
    float fFade;
    float fSpeed;
    float fWaitTime;
    float fLimitTime;
    float fNextTime;
    bool bWait;

    void Ctor();
    void Start();
    nabrix::Enumerator PlayLogo();
    void Update();
    void NextScene();
};
} // namespace GameScreens
