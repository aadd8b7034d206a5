/*
 * Registers the game's sound service with the managed class system and plays its interface sounds.
 * Awake publishes the object through the static instance and may start the theme, and OnDestroy
 * withdraws it. PlayUIClip turns a UIType into one of the clip fields and starts CoPlayOneShot,
 * which waits and then plays that clip on UISource. The enableBGM and enableSFX settings in
 * UserData decide whether Awake's theme and the interface sounds are heard.
 */
#include "Game/Actors/BGMManager.h"

#include "Game/Data/UserData.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameActors::BGMManager;

// These numbers repeat the enum in the header and have to stay equal to it, since each side spells
// them out separately.
NABRIX_DEFINE_ENUM(BGMManager::UIType, "Game", "", "BGMManager/UIType")
{
    b.Value("CLEAR", 0);
    b.Value("CLICK", 1);
    b.Value("CLOSE", 2);
    b.Value("FAILED", 3);
    b.Value("MISSION", 4);
    b.Value("OPEN", 5);
    b.Value("STAR", 6);
    b.Value("START", 7);
    b.Value("LOCK", 8);
    b.Value("UNLOCK", 9);
    b.Value("PERFECT", 10);
}

// --- stage music ---
NABRIX_DEFINE_ENUM(BGMManager::BGMType, "Game", "", "BGMManager/BGMType")
{
    b.Value("THEME", 0);
    b.Value("MENU", 1);
    b.Value("EPISODE", 2);
    b.Value("DETECT", 3);
    b.Value("CUTSCENE", 4);
}
// --- end stage music ---

nabrix::Ref<BGMManager> BGMManager::instance;

NABRIX_DEFINE_CLASS(BGMManager, VelmoEngine::ScriptBehaviour, "Game", "", "BGMManager")
{
    b.StaticField("instance", &BGMManager::instance);
    b.Field<&BGMManager::clearUIClip>("clearUIClip");
    b.Field<&BGMManager::clickUIClip>("clickUIClip");
    b.Field<&BGMManager::closeUIClip>("closeUIClip");
    b.Field<&BGMManager::failedUIClip>("failedUIClip");
    b.Field<&BGMManager::missionUIClip>("missionUIClip");
    b.Field<&BGMManager::openUIClip>("openUIClip");
    b.Field<&BGMManager::starUIClip>("starUIClip");
    b.Field<&BGMManager::startUIClip>("startUIClip");
    b.Field<&BGMManager::perfectUIClip>("perfectUIClip");
    b.Field<&BGMManager::lockSpotUIClip>("lockSpotUIClip");
    b.Field<&BGMManager::unlockSPotUIClip>("unlockSPotUIClip");
    b.Field<&BGMManager::UISource>("UISource");
    b.Method<&BGMManager::Awake>("Awake");
    b.Method<&BGMManager::OnDestroy>("OnDestroy");
    b.Method<&BGMManager::PlayUIClip>("PlayUIClip");
    b.Method<&BGMManager::CoPlayOneShot>("CoPlayOneShot");
    // --- stage music ---
    b.Field<&BGMManager::currentBGM>("currentBGM");
    b.Field<&BGMManager::isGameEnd>("isGameEnd");
    // PlayBGM also has a form that takes a stage number; the cast registers the one with the type
    // alone.
    b.Method<static_cast<void (BGMManager::*)(BGMManager::BGMType)>(&BGMManager::PlayBGM)>("PlayBGM");
    b.Method<&BGMManager::GameEnd>("GameEnd");
    // --- end stage music ---
    // --- music ---
    b.Field<&BGMManager::themeClip>("themeClip");
    b.Field<&BGMManager::menuClips>("menuClips");
    b.Field<&BGMManager::epClips>("epClips");
    b.Field<&BGMManager::detectClips>("detectClips");
    b.Field<&BGMManager::cutSceneClips>("cutSceneClips");
    b.Field<&BGMManager::themeSource>("themeSource");
    b.Field<&BGMManager::menuSource>("menuSource");
    b.Field<&BGMManager::episodeSource>("episodeSource");
    b.Field<&BGMManager::detectSource>("detectSource");
    b.Field<&BGMManager::isPlayTheme>("isPlayTheme");
    b.Field<&BGMManager::isPlayMenu>("isPlayMenu");
    b.Field<&BGMManager::isPlayEpi>("isPlayEpi");
    b.Field<&BGMManager::isPlayDetect>("isPlayDetect");
    b.Field<&BGMManager::episodeIndex>("episodeIndex");
    b.Field<&BGMManager::themeIndex>("themeIndex");
    b.Constructor<&BGMManager::Ctor>();
    b.Method<&BGMManager::ManageBGM>("ManageBGM");
    b.Method<&BGMManager::SwitchBGM>("SwitchBGM");
    // --- end music ---
}

void BGMManager::Awake()
{
    instance = this;
    // The one music service of the game lives across every scene load.
    VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
    // The source is tested before use, so an object with no theme source still wakes normally,
    // just without music.
    if (GameData::UserData::enableBGM && VelmoEngine::Object::op_Implicit(themeSource.Get()))
        themeSource->Play();
}

void BGMManager::OnDestroy()
{
    // Only the published object clears the static. If a second manager woke later and took over
    // instance, destroying the first leaves the second in place.
    if (instance.Get() == this)
        instance = nullptr;
}

void BGMManager::PlayUIClip(UIType type)
{
    // The setting is read when the sound is requested. Turning effects off during the coroutine's
    // wait does not cancel a sound already started from here.
    if (!GameData::UserData::enableSFX)
        return;
    VelmoEngine::AudioClip* clip = nullptr;
    switch (type)
    {
    case UIType::CLEAR:
        clip = clearUIClip;
        break;
    case UIType::CLICK:
        clip = clickUIClip;
        break;
    case UIType::CLOSE:
        clip = closeUIClip;
        break;
    case UIType::FAILED:
        clip = failedUIClip;
        break;
    case UIType::MISSION:
        clip = missionUIClip;
        break;
    case UIType::OPEN:
        clip = openUIClip;
        break;
    case UIType::STAR:
        clip = starUIClip;
        break;
    case UIType::START:
        clip = startUIClip;
        break;
    case UIType::LOCK:
        clip = lockSpotUIClip;
        break;
    case UIType::UNLOCK:
        clip = unlockSPotUIClip;
        break;
    case UIType::PERFECT:
        clip = perfectUIClip;
        break;
    // The enum can hold any int32_t, so a value outside 0 to 10 ends here and starts no coroutine.
    default:
        return;
    }
    // The clip is chosen now and passed along, so changing the field during the wait has no effect
    // on this sound. UISource, in contrast, is read after the wait.
    StartCoroutine(CoPlayOneShot(clip));
}

nabrix::Enumerator BGMManager::CoPlayOneShot(VelmoEngine::AudioClip* clip)
{
    co_yield nullptr;
    // A missing source raises, as any use of a missing component does; a
    // missing clip plays nothing.
    nabrix::Checked(UISource.Get())->PlayOneShot(clip);
}
