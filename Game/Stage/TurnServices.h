#pragma once
// The services of the stage scene that the player's turn calls but whose
// components are built with other parts of the stage (time scale, stuck
// hint, music, heartbeat, conflicts, global sight, tracking marks, the
// loading cover, checkpoints). Each call here does what the turn needs of
// it; the owning component replaces the body.
#include <cstdint>

namespace VelmoEngine
{
struct Component;
struct GameObject;
} // namespace VelmoEngine
namespace GameActors
{
struct ZombieManager;
}

namespace GameStage::TurnServices
{
// The user's game speed for moves and zombie turns. // shared with time scale
float GameSpeed();
// The stuck hint of a blocked side. // shared with stuck hint
void ShowStuckUI(int32_t dir);
// Switches the music channel (2 episode, 3 detect); without a music
// service logs "BGMManager null exception" and goes on. // shared with music
void PlayBGM(int32_t type);
// shared with sound
void HeartBeat(VelmoEngine::GameObject* zombie);
void HeartRelieve();
// shared with zombies
void ConflictCheck(GameActors::ZombieManager* zombie);
void SetConflictPos();
// shared with global sight
void SetGlobalSight(GameActors::ZombieManager* zombie);
void EndGlobalSightPhase();
void SetTrackingSight(GameActors::ZombieManager* zombie, bool isShow, bool isFlash, float trackX,
                      float trackY);
// The loading cover of a checkpoint restart. // shared with loading screen
void PlayLoadingScreen(VelmoEngine::Component* loadingManager);
// The checkpoint snapshot. // shared with checkpoints
void SetCheckPoint();

// Whether a sight tile stands exactly on (x, y) with its box enabled.
bool SightTileSees(VelmoEngine::Component* tile, float x, float y);
// Particle systems, through their described methods; a missing one or a
// component without them is left alone.
void ParticlePlay(VelmoEngine::Component* system);
void ParticleStop(VelmoEngine::Component* system);
} // namespace GameStage::TurnServices
