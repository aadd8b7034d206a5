#pragma once
struct PlayerServices;

// Fills the player's loading slots: the first level's load, the streamed
// downloads' progress and the loading thread's results each frame, and the
// loading thread stopped at quit and shutdown. A slot already filled stays.
// Coroutines that yield a download wait on it through the downloads.
void RegisterLoading(PlayerServices& services);

// The downloads' part of it: how a coroutine waits for a yielded download.
void InstallCoroutineDownloadWaits();
