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
    // --- music ---
    // Four channels, each on its own source so that one fades out while
    // another fades in. A request marks its channel; every fade reads the
    // marks at each step, so a later request overtakes a fade under way.
    nabrix::Ref<VelmoEngine::AudioClip> themeClip;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> menuClips;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> epClips;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> detectClips;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::AudioClip*>> cutSceneClips;
    nabrix::Ref<VelmoEngine::AudioSource> themeSource;
    nabrix::Ref<VelmoEngine::AudioSource> menuSource;
    nabrix::Ref<VelmoEngine::AudioSource> episodeSource;
    nabrix::Ref<VelmoEngine::AudioSource> detectSource;
    bool isPlayTheme;
    bool isPlayMenu;
    bool isPlayEpi;
    bool isPlayDetect;
    int32_t episodeIndex;
    // -1 the theme clip; 0 to 4 a cut scene's.
    int32_t themeIndex;

    void Ctor();
    // With a stage number (EPISODE) or a cut-scene index (THEME).
    void PlayBGM(BGMType type, int32_t stage);
    void ManageBGM(BGMType type, int32_t stage);
    // A stage number's episode: below 10000 stage / 100 + 1, else
    // stage / 10000.
    static int32_t GetEpisode(int32_t stage);
    void SwitchBGM(bool isTurnOn);
    nabrix::Enumerator CoResetBGM(VelmoEngine::AudioSource* audio);
    nabrix::Enumerator CoGameEnd();
    nabrix::Enumerator CoVolumeDownTheme();
    nabrix::Enumerator CoVolumeDownMenu();
    nabrix::Enumerator CoVolumeDownEpi();
    nabrix::Enumerator CoVolumeDownEpiByDetect();
    nabrix::Enumerator CoVolumeDownDetect();
    nabrix::Enumerator CoVolumeUpTheme();
    nabrix::Enumerator CoVolumeUpMenu(VelmoEngine::AudioClip* clip);
    nabrix::Enumerator CoVolumeUpEpi(VelmoEngine::AudioClip* clip);
    nabrix::Enumerator CoVolumeUpDetect(VelmoEngine::AudioClip* clip);
    // --- end music ---
};
} // namespace GameActors
NABRIX_DECLARE_ENUM(GameActors::BGMManager::UIType);
NABRIX_DECLARE_ENUM(GameActors::BGMManager::BGMType);
