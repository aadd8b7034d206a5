/*
 * Plays a heartbeat that grows with the closeness of a tracking zombie, and works out volumes for
 * other sounds from their distance to the player. HeartBeat raises the level and restarts the
 * source, while HeartRelieve lowers the volume step by step and finally frees the level again. The
 * two work through curIndex, the level last started, and isTracked, which HeartBeat sets and each
 * fade step clears. Start must have found the player and the audio source before HeartBeat is
 * called.
 */
#include "Game/Actors/SoundManager.h"

#include "Game/Data/UserData.h"
#include "Game/Stage/StageManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>

using GameActors::SoundManager;

nabrix::Ref<SoundManager> SoundManager::instance;

NABRIX_DEFINE_CLASS(SoundManager, VelmoEngine::ScriptBehaviour, "Game", "", "SoundManager")
{
    b.StaticField("instance", &SoundManager::instance);
    b.Field<&SoundManager::heartLevel>("heartLevel");
    b.Method<&SoundManager::Awake>("Awake");
    b.Method<&SoundManager::OnDestroy>("OnDestroy");
    b.Method<&SoundManager::HeartRelieve>("HeartRelieve");
    b.Field<&SoundManager::heartBeats>("heartBeats");
    b.Field<&SoundManager::player>("player");
    b.Field<&SoundManager::audioSource>("audioSource");
    b.Field<&SoundManager::curIndex>("curIndex");
    b.Field<&SoundManager::isTracked>("isTracked");
    b.Method<&SoundManager::Start>("Start");
    b.Method<&SoundManager::HeartBeat>("HeartBeat");
    b.Method<&SoundManager::getVolumeByDistance>("getVolumeByDistance");
}

namespace
{
// Distance in the x-y plane; z is ignored. A null object raises instead of giving a distance.
float Distance(VelmoEngine::GameObject* a, VelmoEngine::GameObject* b)
{
    const VelmoEngine::Vector3 p = nabrix::Checked(a)->get_transform()->get_position();
    const VelmoEngine::Vector3 q = nabrix::Checked(b)->get_transform()->get_position();
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

void SoundManager::Awake()
{
    instance = this;
    curIndex = -1;
}

void SoundManager::OnDestroy()
{
    if (instance.Get() == this)
        instance = nullptr;
}

void SoundManager::Start()
{
    instance = this;
    if (auto* stage = GameStage::StageManager::instance.Get(); Object::op_Implicit(stage))
        player = stage->player;
    audioSource = GetComponent<VelmoEngine::AudioSource>();
    // No level counts as playing yet, so even a zombie at level 0 starts the heartbeat.
    curIndex = -1;
    if (Object::op_Implicit(audioSource.Get()) && heartBeats.Get() != nullptr && heartBeats->Length() > 0)
        audioSource->set_clip((*heartBeats)[0]);
}

void SoundManager::HeartBeat(VelmoEngine::GameObject* zombie)
{
    // Set before the early return below, so a zombie that does not raise the level still stops a
    // running fade from going on.
    isTracked = true;
    const float d = Distance(zombie, player);
    // Upper bounds belong to the nearer level: distance 1 gives 3, 1.5 gives 2, and anything
    // beyond 3 gives 0.
    const int32_t level = d <= 1.0f ? 3 : d <= 2.0f ? 2 : d <= 3.0f ? 1 : 0;
    // An equal or lower level leaves the clip running instead of restarting it on each call.
    if (curIndex >= level)
        return;
    curIndex = level;
    heartLevel = level;
    VelmoEngine::AudioSource* source = nabrix::Checked(audioSource.Get());
    source->Stop();
    source->set_volume(1.0f);
    // If the array has no clip for this level, the source keeps its earlier one.
    if (heartBeats.Get() != nullptr && level < heartBeats->Length())
        source->set_clip((*heartBeats)[level]);
    // The level is recorded even with sound effects off.
    if (GameData::UserData::enableSFX)
        source->Play();
}

nabrix::Enumerator SoundManager::HeartRelieve()
{
    // Cleared before the wait, so a true value afterwards means that HeartBeat ran during this
    // step.
    isTracked = false;
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.5f);
    heartLevel = 0;
    if (!Object::op_Implicit(audioSource.Get()))
    {
        curIndex = -1;
        co_return;
    }
    audioSource->set_volume(audioSource->get_volume() - 0.1f);
    // Each step starts the next as a new coroutine, which clears isTracked again. From volume 1
    // the fade takes about ten steps, or some 5 seconds.
    if (audioSource->get_volume() > 0.0f && !isTracked)
    {
        StartCoroutine(HeartRelieve());
        co_return;
    }
    // Reached when the sound has faded out or tracking has resumed. With the level freed, the next
    // HeartBeat starts its clip at full volume.
    curIndex = -1;
}

float SoundManager::getVolumeByDistance(VelmoEngine::GameObject* obj)
{
    const float d = Distance(obj, player);
    // Bounds are inclusive. A diagonal neighbour is about 1.41 away and so gets 0.8, not 1.
    if (d <= 1.0f)
        return 1.0f;
    if (d <= 2.0f)
        return 0.8f;
    if (d <= 3.0f)
        return 0.6f;
    if (d <= 4.0f)
        return 0.4f;
    if (d <= 5.0f)
        return 0.2f;
    return 0.0f;
}

float SoundManager::VolumeFor(VelmoEngine::GameObject* obj)
{
    SoundManager* sound = instance.Get();
    // A missing player also gives full volume, because getVolumeByDistance would raise without
    // one.
    if (!Object::op_Implicit(sound) || !Object::op_Implicit(sound->player.Get()))
        return 1.0f;
    return sound->getVolumeByDistance(obj);
}
