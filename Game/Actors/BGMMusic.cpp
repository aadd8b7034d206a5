// The music channels: requests mark a channel and start fades; each fade
// checks the marks at every step, so a newer request overtakes it.
#include "Game/Actors/BGMManager.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::BGMManager;

namespace
{
nabrix::Ref<VelmoEngine::WaitForSeconds> Wait(float seconds)
{
    return nabrix::New<VelmoEngine::WaitForSeconds>(seconds);
}

// Whether a clip array has the entry; an index outside it leaves the
// channel as it is, logged.
bool Has(nabrix::ArrayOf<VelmoEngine::AudioClip*>* clips, int32_t index, const char* what)
{
    // The upper bound also covers an empty array: with Length 0, index 0 fails the test, so a draw
    // from no clips ends in the warning and not in a bad read.
    if (clips != nullptr && index >= 0 && index < clips->Length())
        return true;
    VelmoEngine::Debug::LogWarning(ZN::Str(std::string("BGMManager: no ") + what + " clip " +
                                           std::to_string(index) + "; the music stays"));
    return false;
}
} // namespace

void BGMManager::Ctor()
{
    ScriptBehaviour::Ctor();
    // The theme starts out as the wanted channel, so a fade down of the theme ends at its first
    // mark check until another request clears the mark. Index -1 makes CoVolumeUpTheme take
    // themeClip.
    isPlayTheme = true;
    themeIndex = -1;
}

void BGMManager::PlayBGM(BGMType type)
{
    // The request is recorded before the setting is tested, so currentBGM names the last music
    // asked for even while music is switched off.
    currentBGM = type;
    isGameEnd = false;
    if (!GameData::UserData::enableBGM)
        return;
    // Without a stage the theme goes back to index -1, the plain theme, so a cut scene's index
    // from an earlier request does not linger.
    if (type == BGMType::THEME)
        themeIndex = -1;
    ManageBGM(type, 0);
}

void BGMManager::PlayBGM(BGMType type, int32_t stage)
{
    currentBGM = type;
    isGameEnd = false;
    if (!GameData::UserData::enableBGM)
        return;
    // For the theme, the stage argument is a cut-scene index and not a stage number;
    // CoVolumeUpTheme gives 0 to 4 a cut-scene clip.
    if (type == BGMType::THEME)
        themeIndex = stage;
    ManageBGM(type, stage);
}

// Stage numbers come in two forms. Below 10000 the hundreds count from zero, so 203 gives 203 /
// 100 + 1 = 3; from 10000 up the ten-thousands are the episode itself, so 20315 gives 2. The
// result counts from 1, and ManageBGM subtracts 1 to index its clip arrays.
int32_t BGMManager::GetEpisode(int32_t stage)
{
    return stage < 10000 ? stage / 100 + 1 : stage / 10000;
}

void BGMManager::ManageBGM(BGMType type, int32_t stage)
{
    switch (type)
    {
    case BGMType::THEME:
        // Marks change before any fade starts, because fades read them at each step: a fade down
        // ends when its own channel's mark is true, and a fade up ends when its mark is false.
        isPlayTheme = true;
        isPlayMenu = isPlayEpi = isPlayDetect = false;
        StartCoroutine(CoVolumeDownMenu());
        StartCoroutine(CoVolumeDownEpi());
        StartCoroutine(CoVolumeDownDetect());
        StartCoroutine(CoVolumeUpTheme());
        break;
    case BGMType::MENU:
    {
        // A menu already at full volume ends the request here, before a clip is drawn, a mark
        // changes or a fade starts.
        if (nabrix::Checked(menuSource.Get())->get_volume() == 1.0f)
            return;
        isPlayMenu = true;
        const int32_t count = menuClips.Get() != nullptr ? menuClips->Length() : 0;
        // The upper bound of the integer Range is exclusive, so the draw is a valid index for a
        // filled array; for a null or empty one Has turns the result down.
        const int32_t drawn = VelmoEngine::Random::Range(0, count);
        isPlayTheme = isPlayEpi = isPlayDetect = false;
        StartCoroutine(CoVolumeDownTheme());
        StartCoroutine(CoVolumeDownEpi());
        StartCoroutine(CoVolumeDownDetect());
        if (Has(menuClips, drawn, "menu"))
            StartCoroutine(CoVolumeUpMenu((*menuClips)[drawn]));
        break;
    }
    case BGMType::EPISODE:
        if (nabrix::Checked(episodeSource.Get())->get_volume() == 1.0f)
            return;
        isPlayEpi = true;
        // A request without a stage keeps the current episode.
        if (stage != 0)
            episodeIndex = GetEpisode(stage) - 1;
        isPlayTheme = isPlayMenu = isPlayDetect = false;
        StartCoroutine(CoVolumeDownTheme());
        StartCoroutine(CoVolumeDownMenu());
        StartCoroutine(CoVolumeDownDetect());
        // episodeIndex outlives this request, and a later detect request reads it for its own
        // array, so epClips and detectClips must list the episodes in the same order. Stage 203 is
        // episode 3 and plays entry 2 of both.
        if (Has(epClips, episodeIndex, "episode"))
            StartCoroutine(CoVolumeUpEpi((*epClips)[episodeIndex]));
        break;
    case BGMType::DETECT:
        isPlayDetect = true;
        isPlayTheme = isPlayMenu = isPlayEpi = false;
        // A detect request names no stage: the current episode's music.
        StartCoroutine(CoVolumeDownMenu());
        // Detect music uses its own faster episode fade: 0.1 every 0.05 s takes about half a
        // second from full volume, against about five seconds for CoVolumeDownEpi.
        StartCoroutine(CoVolumeDownEpiByDetect());
        StartCoroutine(CoVolumeDownTheme());
        if (Has(detectClips, episodeIndex, "detect"))
            StartCoroutine(CoVolumeUpDetect((*detectClips)[episodeIndex]));
        break;
    default:
        break;
    }
}

void BGMManager::GameEnd()
{
    isGameEnd = true;
    // Marking the episode as wanted ends any running fade down of it and lets CoGameEnd keep
    // stepping, since that fade stops once the mark is false.
    isPlayEpi = true;
    isPlayDetect = false;
    StartCoroutine(CoVolumeDownDetect());
    StartCoroutine(CoGameEnd());
}

void BGMManager::SwitchBGM(bool isTurnOn)
{
    if (!isTurnOn)
    {
        if (Object::op_Implicit(themeSource.Get()))
            themeSource->Stop();
        if (Object::op_Implicit(menuSource.Get()))
            menuSource->Stop();
        // With the marks cleared, a theme or menu fade up that is still running ends at its next
        // step and raises the volume no further.
        isPlayTheme = false;
        isPlayMenu = false;
        return;
    }
    if (!Object::op_Implicit(instance.Get()))
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
        return;
    }
    // The request goes through PlayBGM, which returns early while enableBGM is false, so the
    // setting has to be on before this call for the menu music to start.
    instance->PlayBGM(BGMType::MENU);
}

// Every fade: a start check once; then each step ends, aborts or moves the
// volume and waits.
#define VELMO_FADE_DOWN(source, step, wait, mark, stops)                                                     \
    VelmoEngine::AudioSource* s = nabrix::Checked(source.Get());                                             \
    if (s->get_volume() == 0.0f)                                                                             \
        co_return;                                                                                           \
    for (;;)                                                                                                 \
    {                                                                                                        \
        if (s->get_volume() <= 0.0f)                                                                         \
        {                                                                                                    \
            if (stops)                                                                                       \
                s->Stop();                                                                                   \
            co_return;                                                                                       \
        }                                                                                                    \
        if (mark)                                                                                            \
            co_return;                                                                                       \
        s->set_volume(s->get_volume() - (step));                                                             \
        co_yield Wait(wait);                                                                                 \
    }

// From full volume this takes about twenty steps, or five seconds. Stopping at silence matters:
// CoVolumeUpTheme picks a new clip only for a stopped source or one at full volume.
nabrix::Enumerator BGMManager::CoVolumeDownTheme(){
    VELMO_FADE_DOWN(themeSource, 0.05f, 0.25f, isPlayTheme, true)}

// The source is stopped only once silent. If a menu request overtakes this fade halfway, the old
// clip is still playing and CoVolumeUpMenu raises it again in place of the newly drawn one.
nabrix::Enumerator BGMManager::CoVolumeDownMenu(){VELMO_FADE_DOWN(menuSource, 0.05f, 0.25f, isPlayMenu, true)}

nabrix::Enumerator BGMManager::CoVolumeDownEpi(){
    // The episode keeps playing silently, to come back under the detect.
    VELMO_FADE_DOWN(episodeSource, 0.05f, 0.25f, isPlayEpi, false)}

// Steps of 0.1 s make this fade last about two seconds from full volume. The stop at the end lets
// the next detect request set its own episode's clip.
nabrix::Enumerator BGMManager::CoVolumeDownDetect(){
    VELMO_FADE_DOWN(detectSource, 0.05f, 0.1f, isPlayDetect, true)}
#undef VELMO_FADE_DOWN

nabrix::Enumerator BGMManager::CoVolumeDownEpiByDetect()
{
    VelmoEngine::AudioSource* s = nabrix::Checked(episodeSource.Get());
    // An episode at 0.1 or below is left alone, so a repeated detect request does not silence the
    // low level that CoVolumeUpDetect gives it.
    if (!(s->get_volume() > 0.1f))
        co_return;
    for (;;)
    {
        // The fade ends without stopping the source, so the clip keeps its place for
        // CoVolumeUpEpi.
        if (s->get_volume() <= 0.0f || isPlayEpi)
            co_return;
        s->set_volume(s->get_volume() - 0.1f);
        co_yield Wait(0.05f);
    }
}

// Brings the episode music to a quiet 0.1 from either side: a silent source is lifted there in one
// step, a louder one goes down by 0.1 every 0.1 s, about nine steps from full volume.
nabrix::Enumerator BGMManager::CoGameEnd()
{
    VelmoEngine::AudioSource* s = nabrix::Checked(episodeSource.Get());
    if (s->get_volume() == 0.0f)
    {
        s->set_volume(0.1f);
        co_return;
    }
    for (;;)
    {
        if (s->get_volume() <= 0.1f || !isPlayEpi)
            co_return;
        s->set_volume(s->get_volume() - 0.1f);
        co_yield Wait(0.1f);
    }
}

nabrix::Enumerator BGMManager::CoVolumeUpTheme()
{
    VelmoEngine::AudioSource* s = nabrix::Checked(themeSource.Get());
    // By the theme index: -1 the theme, 0 to 4 a cut scene's, else as it is.
    auto choose = [this, s]()
    {
        if (themeIndex == -1)
            s->set_clip(themeClip);
        else if (themeIndex >= 0 && themeIndex <= 4 && Has(cutSceneClips, themeIndex, "cut-scene"))
            s->set_clip((*cutSceneClips)[themeIndex]);
    };
    if (!s->get_isPlaying())
    {
        choose();
        s->Play();
    }
    // A theme already at full volume has nothing to fade up, so the clip is chosen again and
    // CoResetBGM dips the sound and restarts it.
    if (s->get_volume() == 1.0f)
    {
        choose();
        StartCoroutine(CoResetBGM(s));
        co_return;
    }
    for (;;)
    {
        if (s->get_volume() >= 1.0f || !isPlayTheme)
            co_return;
        s->set_volume(s->get_volume() + 0.05f);
        co_yield Wait(0.25f);
    }
}

nabrix::Enumerator BGMManager::CoVolumeUpMenu(VelmoEngine::AudioClip* clip)
{
    VelmoEngine::AudioSource* s = nabrix::Checked(menuSource.Get());
    // The drawn clip is used only when the source is stopped; a playing menu track keeps its clip
    // and just gets louder.
    if (!s->get_isPlaying())
    {
        s->set_clip(clip);
        s->Play();
    }
    if (s->get_volume() == 1.0f)
        co_return;
    for (;;)
    {
        if (s->get_volume() >= 1.0f || !isPlayMenu)
            co_return;
        s->set_volume(s->get_volume() + 0.05f);
        co_yield Wait(0.25f);
    }
}

nabrix::Enumerator BGMManager::CoVolumeUpEpi(VelmoEngine::AudioClip* clip)
{
    VelmoEngine::AudioSource* s = nabrix::Checked(episodeSource.Get());
    // The same clip still playing carries on from where it is, as after a silent spell. Another
    // episode's clip, or a stopped source, starts from the beginning.
    if (!(s->get_isPlaying() && s->get_clip().Get() == clip))
    {
        s->Stop();
        s->set_clip(clip);
        s->Play();
    }
    if (s->get_volume() == 1.0f)
        co_return;
    for (;;)
    {
        if (s->get_volume() >= 1.0f || !isPlayEpi)
            co_return;
        s->set_volume(s->get_volume() + 0.05f);
        co_yield Wait(0.1f);
    }
}

nabrix::Enumerator BGMManager::CoVolumeUpDetect(VelmoEngine::AudioClip* clip)
{
    VelmoEngine::AudioSource* s = nabrix::Checked(detectSource.Get());
    if (s->get_volume() == 1.0f)
        co_return;
    // The wait outlasts the episode's quick fade of about half a second, so that fade is over
    // before the loop below starts raising the episode again.
    co_yield Wait(2.0f);
    if (!s->get_isPlaying())
    {
        s->set_clip(clip);
        s->Play();
    }
    VelmoEngine::AudioSource* episode = nabrix::Checked(episodeSource.Get());
    for (;;)
    {
        if (s->get_volume() >= 1.0f || !isPlayDetect)
            co_return;
        s->set_volume(s->get_volume() + 0.05f);
        // The episode rises by a tenth of the detect step: over the twenty steps that take detect
        // from 0 to 1 it gains about 0.1 and stays faintly audible underneath.
        episode->set_volume(episode->get_volume() + 0.005f);
        co_yield Wait(0.1f);
    }
}

nabrix::Enumerator BGMManager::CoResetBGM(VelmoEngine::AudioSource* audio)
{
    // The restart dip: down in ten steps, the clip again from its start,
    // up in ten steps. It checks no mark.
    audio->set_volume(1.0f);
    while (audio->get_volume() > 0.0f)
    {
        audio->set_volume(audio->get_volume() - 0.1f);
        co_yield Wait(0.2f);
    }
    // Stop before Play rewinds the clip; the restart falls where the volume is down, so the jump
    // is not heard. The whole dip takes about 4.5 s: two down, half a second of silence, two up.
    audio->Stop();
    audio->Play();
    co_yield Wait(0.5f);
    while (audio->get_volume() < 1.0f)
    {
        audio->set_volume(audio->get_volume() + 0.1f);
        co_yield Wait(0.2f);
    }
}
