#pragma once
// A crow of the stage, as far as its fade-out goes: scared off, it fades in
// twenty steps and is destroyed about 1.5 seconds after the start.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sk2D
{
struct sk2dSprite;
struct sk2dSpriteAnimator;
} // namespace Sk2D
namespace VelmoEngine
{
struct AudioSource;
struct Collider2D;
} // namespace VelmoEngine

namespace GameActors
{
struct CrowManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CrowManager);
    nabrix::Ref<Sk2D::sk2dSprite> skSprite;
    VelmoEngine::Color color;

    nabrix::Enumerator CoDestroy();
    // --- stage objects ---
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> skAnimator;
    nabrix::Ref<VelmoEngine::AudioSource> sfxCrying;
    nabrix::Ref<VelmoEngine::AudioSource> sfxWing;
    // A side area of the player scares the crow off: it flies eight tiles
    // up, away from the player's last sideways move, and fades out. Before
    // the player's first move it just goes.
    void OnTriggerEnter2D(VelmoEngine::Collider2D* coll);
    nabrix::Enumerator CoCrowFly();
    // --- end stage objects ---
};
} // namespace GameActors
