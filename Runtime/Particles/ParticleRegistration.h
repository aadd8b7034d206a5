#pragma once
struct PlayerServices;

// Fills the player's particle slots: the systems' update begins after the
// Update scripts and ends after LateUpdate, the older particle components
// update after the audio, and the renderers' preparation waits for the
// systems' jobs first (wrapping whatever prepares them, once).
void RegisterParticles(PlayerServices& services);
// A loaded level's one update of the systems, registered while the particle
// services live (the runtime's init and clean-up).
bool HasParticleLevelLoadedCallback();
