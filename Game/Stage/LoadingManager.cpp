/*
 * Shows and hides the stage cover with two coroutines that share isLoading and both sprites.
 * PlayLoadingScreen(true) enables the sprites and sets the flag, and CoLoadingRotation turns the
 * mark until the flag drops. PlayLoadingScreen(false) starts the fade, which clears the flag after
 * hiding both sprites, so the mark goes on turning while it fades.
 */
#include "Game/Stage/LoadingManager.h"

#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameStage::LoadingManager;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(LoadingManager, VelmoEngine::ScriptBehaviour, "Game", "", "LoadingManager")
{
    b.Field<&LoadingManager::blackSprite>("blackSprite");
    b.Field<&LoadingManager::loadingSprite>("loadingSprite");
    b.Field<&LoadingManager::isLoading>("isLoading");
    b.Method<&LoadingManager::PlayLoadingScreen>("PlayLoadingScreen");
    b.Method<&LoadingManager::CoLoadingRotation>("CoLoadingRotation");
    b.Method<&LoadingManager::CoFadeOutLoadingScreen>("CoFadeOutLoadingScreen");
}

void LoadingManager::PlayLoadingScreen(bool b)
{
    if (!b)
    {
        StartCoroutine(CoFadeOutLoadingScreen());
        return;
    }
    nabrix::Checked(blackSprite.Get())->set_enabled(true);
    nabrix::Checked(loadingSprite.Get())->set_enabled(true);
    // Must be set before the coroutine starts, since its loop tests the flag first and would end
    // without a turn.
    isLoading = true;
    StartCoroutine(CoLoadingRotation());
}

nabrix::Enumerator LoadingManager::CoLoadingRotation()
{
    Vector3 angle{0.0f, 0.0f, 0.0f};
    nabrix::Checked(loadingSprite.Get())->get_transform()->set_localEulerAngles(angle);
    while (isLoading)
    {
        // Wraps at a full turn: 350 + 10 is 360 and is stored as 0. The equality test holds
        // because the angle starts at 0 and whole tens are exact in a float.
        angle.z = angle.z + 10.0f == 360.0f ? 0.0f : angle.z + 10.0f;
        nabrix::Checked(loadingSprite.Get())->get_transform()->set_localEulerAngles(angle);
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    }
}

nabrix::Enumerator LoadingManager::CoFadeOutLoadingScreen()
{
    Color c{1.0f, 1.0f, 1.0f, 1.0f};
    while (nabrix::Checked(blackSprite.Get())->get_color().a > 0.0f)
    {
        c.a = c.a - 0.1f;
        blackSprite->set_color(c);
        nabrix::Checked(loadingSprite.Get())->set_color(c);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    c = Color{1.0f, 1.0f, 1.0f, 1.0f};
    blackSprite->set_enabled(false);
    nabrix::Checked(loadingSprite.Get())->set_enabled(false);
    isLoading = false;
    // Full alpha comes back once the sprites are disabled, so the cover does not flash now and is
    // opaque when next shown.
    blackSprite->set_color(c);
    loadingSprite->set_color(c);
}
