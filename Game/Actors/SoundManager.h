#pragma once
// The stage's heartbeat and the loudness of the stage objects' sounds.
// The heartbeat rises with the nearest tracking zombie and fades in steps
// once the tracking ends; every other stage sound takes its volume from
// its distance to the player.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct AudioClip;
struct AudioSource;
struct GameObject;
} // namespace VelmoEngine

namespace GameActors
{
struct SoundManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SoundManager);
    static nabrix::Ref<SoundManager> instance;
    int32_t heartLevel; // 0 calm to 3 a zombie next to the player

    void Awake();
    void OnDestroy();
    // One step of the heartbeat's fade: 0.1 lower after half a second, and
    // the next step unless a zombie tracked the player meanwhile.
    nabrix::Enumerator HeartRelieve();

    // --- sound effects ---
    // Clips by level 0 (far) to 3 (next to the player).
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> heartBeats;
    nabrix::Ref<VelmoEngine::GameObject> player;
    nabrix::Ref<VelmoEngine::AudioSource> audioSource;
    // The level playing; -1 for none.
    int32_t curIndex;
    bool isTracked;

    void Start();
    // Raises the heartbeat to the tracking zombie's level; it never drops
    // while the tracking lasts.
    void HeartBeat(VelmoEngine::GameObject* zombie);
    // 1 within a tile of the player, 0.2 less a tile further, 0 beyond 5.
    float getVolumeByDistance(VelmoEngine::GameObject* obj);
    // The stage's volume for obj's sound; full where the scene has no
    // sound manager (a test stage).
    static float VolumeFor(VelmoEngine::GameObject* obj);
    // --- end sound effects ---
};
} // namespace GameActors
