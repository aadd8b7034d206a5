#pragma once
// The scene's music and sound service. Here is its interface half: the
// short interface sounds every screen plays through PlayUIClip, one frame
// later, once, on the interface source.
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace GameActors
{
struct BGMManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BGMManager);
    enum class UIType : int32_t
    {
        CLEAR = 0,
        CLICK = 1,
        CLOSE = 2,
        FAILED = 3,
        MISSION = 4,
        OPEN = 5,
        STAR = 6,
        START = 7,
        LOCK = 8,
        UNLOCK = 9,
        PERFECT = 10,
    };

    static nabrix::Ref<BGMManager> instance;
    // The interface sounds; UISource plays each with PlayOneShot(clip).
    nabrix::Ref<VelmoEngine::AudioClip> clearUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> clickUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> closeUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> failedUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> missionUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> openUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> starUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> startUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> perfectUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> lockSpotUIClip;
    nabrix::Ref<VelmoEngine::AudioClip> unlockSPotUIClip;
    nabrix::Ref<VelmoEngine::AudioSource> UISource;

    void Awake();
    void OnDestroy();
    void PlayUIClip(UIType type);
    nabrix::Enumerator CoPlayOneShot(VelmoEngine::AudioClip* clip);

    // --- stage music ---
    // The music channel's half as far as a stage's end and its restart use
    // it (shared with the music service): the channel asked for and whether
    // the stage music was ended.
    enum class BGMType : int32_t
    {
        THEME = 0,
        MENU = 1,
        EPISODE = 2,
        DETECT = 3,
        CUTSCENE = 4,
    };
    BGMType currentBGM;
    bool isGameEnd;
    void PlayBGM(BGMType type);
    void GameEnd();
    // --- end stage music ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::BGMManager::UIType);
NABRIX_DECLARE_ENUM(GameActors::BGMManager::BGMType);
