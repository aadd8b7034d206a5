#pragma once
struct PlayerServices;

// Fills the player's audio slots: the audio module's fixed and frame
// updates, its pause, and its video textures' update, stop and pause; sets
// the module's interface (IAudio) and how scripts with OnAudioFilterRead
// become filters.
void RegisterAudio(PlayerServices& services);
