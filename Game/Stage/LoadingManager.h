#pragma once
// The stage's loading cover: a black sprite with a spinning mark that
// hides the stage while a restart from a checkpoint puts the saved state
// back, then fades out in ten steps of 0.1 s.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct SpriteRenderer;
}

namespace GameStage
{
struct LoadingManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LoadingManager);
    nabrix::Ref<VelmoEngine::SpriteRenderer> blackSprite;
    nabrix::Ref<VelmoEngine::SpriteRenderer> loadingSprite;
    bool isLoading; // the cover is up; the mark spins while it is set

    // true shows the cover and starts the spin; false starts the fade.
    void PlayLoadingScreen(bool b);
    // 10 degrees a frame, whatever the frame rate.
    nabrix::Enumerator CoLoadingRotation();
    nabrix::Enumerator CoFadeOutLoadingScreen();
};
} // namespace GameStage
