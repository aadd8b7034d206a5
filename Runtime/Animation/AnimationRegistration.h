#pragma once
struct PlayerServices;

// Fills the player loop's animation steps: the legacy Animation components'
// update and the Animators' fixed and frame passes (each does nothing while
// its manager does not exist); and binds the legacy curves' blend-shape
// weights of skinned mesh renderers. Running it again changes nothing.
void RegisterAnimation(PlayerServices& services);
// The legacy animation's runtime module (RuntimeModules.h), which
// RegisterAnimation names.
void RegisterLegacyAnimationRuntimeModule();
