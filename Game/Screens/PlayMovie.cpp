/*
 * Drives the opening logo as a small state machine that ends by loading the main menu. Start
 * launches the PlayLogo coroutine, which plays the movie, loads the base data and then sets
 * bSound; only then does Update begin to fade. The sign of fSpeed tells Update which half it is
 * in, fWaitTime times the hold, and bWait hands over to NextScene.
 */
#include "Game/Screens/PlayMovie.h"

#include "Game/Data/DataIOManager.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Handheld.h"
#include "Managed/VelmoEngine/Notifications.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/GameAnalytics/GA.h"

using GameScreens::PlayMovie;

NABRIX_DEFINE_CLASS(PlayMovie, VelmoEngine::ScriptBehaviour, "Game", "", "PlayMovie")
{
    b.Constructor<&PlayMovie::Ctor>();
    b.Field<&PlayMovie::image>("image");
    b.Field<&PlayMovie::text>("text");
    b.Field<&PlayMovie::bSound>("bSound");
    b.Field<&PlayMovie::fFade>("fFade");
    b.Field<&PlayMovie::fSpeed>("fSpeed");
    b.Field<&PlayMovie::fWaitTime>("fWaitTime");
    b.Field<&PlayMovie::fLimitTime>("fLimitTime");
    b.Field<&PlayMovie::fNextTime>("fNextTime");
    b.Field<&PlayMovie::bWait>("bWait");
    b.Method<&PlayMovie::Start>("Start");
    b.Method<&PlayMovie::PlayLogo>("PlayLogo");
    b.Method<&PlayMovie::Update>("Update");
    b.Method<&PlayMovie::NextScene>("NextScene");
}

void PlayMovie::Ctor()
{
    ScriptBehaviour::Ctor();
    // Positive, so that Update begins with the fade-in; at 0 neither of its branches would run and
    // the screen would never move on.
    fSpeed = 0.04f;
    fLimitTime = 2.5f;
}

void PlayMovie::Start()
{
    // Badge and sound; the game never asks for alerts.
    VelmoEngine::NotificationServices::RegisterForLocalNotificationTypes(
        (VelmoEngine::LocalNotificationType)3);
    GameStage::GameManager::FontInit();
    GA_Settings::SetCustomUserID(ZN::Utf8(VelmoEngine::SystemInfo::get_deviceUniqueIdentifier()));
    StartCoroutine(PlayLogo());
}

nabrix::Enumerator PlayMovie::PlayLogo()
{
    // Whatever the movie call answers, the logo follows it.
    VelmoEngine::Handheld::PlayFullScreenMovie(ZN::Str("logo.mp4"), VelmoEngine::Color{0, 0, 0, 1},
                                               VelmoEngine::FullScreenMovieControlMode::Hidden);
    co_yield (System::Object*) nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    GameData::DataIOManager::LoadBaseAll();
    Required(text.Get())->set_text(LocalRow(29, "system"));
    // Set last, so the fade cannot begin before LoadBaseAll has returned and the text is in place.
    bSound = true;
}

void PlayMovie::Update()
{
    if (bSound)
    {
        if (fSpeed > 0)
        {
            SetWhite(image, fFade);
            SetWhite(text, fFade);
            fFade += fSpeed;
            if (fFade >= 1)
            {
                fFade = 1;
                SetWhite(image, 1);
                SetWhite(text, 1);
                fSpeed = -fSpeed;
            }
        }
        else if (fSpeed < 0)
        {
            if (fWaitTime < fLimitTime)
                fWaitTime += VelmoEngine::Time::get_deltaTime();
            else
            {
                SetWhite(image, fFade);
                SetWhite(text, fFade);
                fFade += fSpeed;
                if (fFade <= 0)
                {
                    SetWhite(image, 0);
                    SetWhite(text, 0);
                    fFade = 0;
                    bSound = false;
                    // The hold and the wait before the next scene share this counter. Left at 2.5
                    // or more, it would cut the second wait short.
                    fWaitTime = 0;
                    bWait = true;
                }
            }
        }
    }
    // With fNextTime at 0 the scene is loaded in the very Update that set bWait; a larger value
    // adds that many seconds.
    if (bWait)
    {
        if (fWaitTime < fNextTime)
            fWaitTime += VelmoEngine::Time::get_deltaTime();
        else
        {
            NextScene();
            // Cleared after the call, not before: bSound is already false, and NextScene returns
            // at once when both flags are.
            bWait = false;
        }
    }
}

// Does nothing before the logo is under way; a call during the fades or the hold loads the menu at
// once.
void PlayMovie::NextScene()
{
    if (!bSound && !bWait)
        return;
    VelmoEngine::Debug::Log(ZN::Str("Load MainMenu"));
    VelmoEngine::Application::LoadLevel(ZN::Str("MainMenu"));
}
