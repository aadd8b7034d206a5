// The music channels' marks and fades, and the heartbeat and sound volumes
// by distance, on the zombies' test stage with real audio sources.
#include "Game/Actors/BGMManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Data/UserData.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/LoadedLevel.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/Actors/StageObjectTestSupport.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZombieTests
{
namespace
{
using GameActors::BGMManager;
using GameActors::SoundManager;
using BGM = BGMManager::BGMType;

// Drives the music and sound managers on the zombies' stage and checks the channel marks, the clip
// indices and the volumes they leave on their audio sources. Sound() and Music() build a manager
// with its sources and run one frame so that its start is done before a test calls it. Fades are
// coroutines, so a test makes a request, lets game time pass with Seconds() and then reads the
// volume. Both managers are reached through static instances and the sound switches are static
// too, so what a test sets has to be undone before the next one.
class MusicSoundTest : public StageObjectTest
{
protected:
    // The static instances are cleared before the base fixture tears the stage down, so no later
    // test finds a manager from this one. The music switch goes back to off, the state in which
    // Music() expects to build its sources.
    void TearDown() override
    {
        SoundManager::instance = nullptr;
        BGMManager::instance = nullptr;
        GameData::UserData::enableBGM = false;
        StageObjectTest::TearDown();
    }

    // The source is added before the frame runs. The tests then use sound->audioSource without
    // assigning it themselves, so it has to be there when the script starts.
    SoundManager* Sound()
    {
        auto* sound = AddScript<SoundManager>(*MakeGameObject("SoundManager"));
        sound->get_gameObject()->AddComponent<VelmoEngine::AudioSource>();
        RunFrame();
        return sound;
    }

    // Makes a new object at each call, so two calls with the same tile give two separate trackers.
    VelmoEngine::GameObject* At(float x, float y)
    {
        VelmoEngine::GameObject* go = Managed(MakeGameObject("Thing"));
        PutAt(go, x, y);
        return go;
    }

    // The order matters: sources, volumes and clip arrays are in place before the music is
    // switched on and the first frame runs the script's start. After that frame only the theme is
    // marked.
    BGMManager* Music()
    {
        auto* music = AddScript<BGMManager>(*MakeGameObject("Music"));
        VelmoEngine::GameObject* go = music->get_gameObject();
        // The loop runs over the addresses of the four fields, so the assignment fills the
        // manager's own fields. Each channel gets a separate source on the same object, all silent
        // at first.
        for (auto* source :
             {&music->themeSource, &music->menuSource, &music->episodeSource, &music->detectSource})
        {
            *source = go->AddComponent<VelmoEngine::AudioSource>();
            (*source)->set_volume(0.0f);
        }
        // Only the theme starts audible. The manager looks at a channel's volume when a request
        // comes, so these start values decide which requests it follows.
        music->themeSource->set_volume(1.0f);
        // One silent entry a channel and episode.
        music->menuClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(1);
        // Three entries make the indices 0 to 2 valid; the tests reach 1 with stage 20001 and 2
        // with stage 250.
        music->epClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(3);
        music->detectClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(3);
        GameData::UserData::enableBGM = true;
        RunFrame();
        return music;
    }

    // Runs `seconds` of game time in 0.05 s frames.
    void Seconds(double seconds)
    {
        // Rounded, not cut off: 2.45 / 0.05 may come out just under 49, and a plain cast would
        // then lose a frame and shift every later check.
        for (int i = 0; i < (int)std::lround(seconds / 0.05); ++i)
            RunFrame(0.05);
    }

    // The letters come in the fixed order T, M, E, D whatever was marked first, so theme and
    // episode together read "TE".
    static std::string Marks(BGMManager* m)
    {
        return std::string(m->isPlayTheme ? "T" : "") + (m->isPlayMenu ? "M" : "") +
               (m->isPlayEpi ? "E" : "") + (m->isPlayDetect ? "D" : "");
    }
};

TEST_F(MusicSoundTest, SoundsGetQuieterByTheTile)
{
    SoundManager* sound = Sound();
    PlayerAt(0, 0);
    struct Case
    {
        float x, y, volume;
    };
    // The distance is the straight line, not a count of steps: (4,3) is 5 away and still gets 0.2,
    // while (5,1) is about 5.1 away and is silent. Up to one tile the volume stays full, then it
    // loses 0.2 a tile.
    const Case cases[] = {{0, 0, 1.0f}, {1, 0, 1.0f}, {2, 0, 0.8f}, {0, 3, 0.6f},
                          {4, 0, 0.4f}, {0, 5, 0.2f}, {4, 3, 0.2f}, {5, 1, 0.0f}};
    // Compared exactly, so the volume has to be the same float as the literal; one reached by
    // repeated subtraction could miss it.
    for (const Case& c : cases)
        EXPECT_EQ(sound->getVolumeByDistance(At(c.x, c.y)), c.volume) << c.x << "," << c.y;
}

TEST_F(MusicSoundTest, AZombiesOneShotsFollowThePlayersDistanceButItsAlarmDoesNot)
{
    Sound();
    PlayerAt(0, 0);
    GameData::UserData::enableSFX = true;
    // These clips have a name but no sound data. That is enough here, since only the volume set on
    // the source is read.
    auto clip = [](const char* name)
    {
        auto* native = Object::Produce<::AudioClip>(kMemAudio);
        native->SetName(name);
        return static_cast<VelmoEngine::AudioClip*>(GetOrCreateScriptingWrapper(native));
    };
    VelmoEngine::AudioClip* idle = clip("idle");
    VelmoEngine::AudioClip* alarm = clip("alarm");
    struct Case
    {
        float x;
        VelmoEngine::AudioClip* clip;
        float volume;
    };
    // At six tiles the idle clip is silent but the alarm still gets 0.5. The two rows differ in
    // nothing but the clip.
    const Case cases[] = {{1, idle, 1.0f}, {3, idle, 0.6f}, {6, idle, 0.0f}, {6, alarm, 0.5f}};
    for (const Case& c : cases)
    {
        ZombieManager* z = Zombie("guard", c.x, 0, "left");
        z->audioSource = z->get_gameObject()->AddComponent<VelmoEngine::AudioSource>();
        // Set for the idle rows too, so the zombie is the same in each row and only the clip
        // handed to the coroutine decides the volume.
        z->SFXZombieAlarm2 = alarm;
        z->StartCoroutine(z->CoPlayOneShot(c.clip, 0.0f));
        RunFrame();
        EXPECT_EQ(z->audioSource->get_volume(), c.volume)
            << c.x << " " << (c.clip == alarm ? "alarm" : "idle");
    }
    // TearDown resets the music switch but not this one. The checks above are EXPECTs, which don't
    // leave the test, so this line is reached even when one fails.
    GameData::UserData::enableSFX = false;
}

TEST_F(MusicSoundTest, TheHeartbeatRisesWithTheNearestTrackerAndNeverDropsWhileTracked)
{
    SoundManager* sound = Sound();
    PlayerAt(0, 0);
    struct Case
    {
        float x, y;
        int level;
    };
    // The levels go by straight-line distance: 1 gives 3, about 1.4 gives 2, about 2.2 and 3 give
    // 1, and about 3.2 gives 0.
    const Case cases[] = {{1, 0, 3}, {1, 1, 2}, {2, 1, 1}, {3, 0, 1}, {3, 1, 0}};
    for (const Case& c : cases)
    {
        // -1 means no level yet. Without this reset the rows after the first would keep level 3,
        // because a farther tracker doesn't lower it.
        sound->curIndex = -1;
        sound->HeartBeat(At(c.x, c.y));
        EXPECT_EQ(sound->curIndex, c.level) << c.x << "," << c.y;
    }
    sound->HeartBeat(At(1, 0));
    // A raise would put the volume back to full, so 0.5 serves as a marker: finding it again shows
    // that the farther tracker changed neither level nor volume.
    sound->audioSource->set_volume(0.5f);
    sound->HeartBeat(At(3, 1));
    EXPECT_EQ(sound->curIndex, 3) << "a farther tracker leaves the level";
    EXPECT_EQ(sound->audioSource->get_volume(), 0.5f);
}

TEST_F(MusicSoundTest, TheHeartbeatFadesATenthEveryHalfSecondUntilATrackerReturns)
{
    SoundManager* sound = Sound();
    PlayerAt(0, 0);
    sound->HeartBeat(At(1, 0));
    ASSERT_EQ(sound->audioSource->get_volume(), 1.0f);
    sound->StartCoroutine(sound->HeartRelieve());
    // 31 frames: the steps at 0.5, 1.0 and 1.5 s take the volume from 1 to 0.7, and the extra
    // frame keeps the check clear of the step itself.
    Seconds(1.55);
    EXPECT_NEAR(sound->audioSource->get_volume(), 0.7f, 1e-4f);
    sound->HeartBeat(At(3, 0)); // during a wait: the fade ends after this step
    // This second covers the steps due at 2.0 and 2.5 s. Only the first is taken, giving 0.6; a
    // fade that went on would read 0.5.
    Seconds(1.0);
    EXPECT_NEAR(sound->audioSource->get_volume(), 0.6f, 1e-4f);
    // The ended fade has put the level back to none, so the weak tracker at three tiles now counts
    // as a raise, which it didn't while level 3 held.
    EXPECT_EQ(sound->curIndex, -1);
    sound->HeartBeat(At(3, 0));
    EXPECT_EQ(sound->audioSource->get_volume(), 1.0f) << "the next raise starts at full volume";
}

TEST_F(MusicSoundTest, TheMusicObjectSurvivesLoadsAndWakesPlayingItsTheme)
{
    // A mixer that plays nothing out loud, so sources really play.
    AudioOutputRequest request;
    // FMOD's non-realtime silent output mixes only when the system is updated, so playback doesn't
    // depend on a sound device or on the wall clock.
    request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
    SetAudioOutputRequest(request);
    AudioManager* audio = Object::Produce<AudioManager>(kMemBaseObject);
    audio->Reset();
    SetManagerInSlot(kAudioManagerSlot, audio);
    audio->AwakeAfterLoad(0);
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "music on" : "music off");
        GameData::UserData::enableBGM = enabled;
        // The theme source is scene data, assigned before the object wakes.
        Velmo::GameObject* native = MakeGameObject("Music", false);
        VelmoEngine::GameObject* go = Managed(native);
        auto* music = go->AddComponent<BGMManager>().Get();
        music->themeSource = go->AddComponent<VelmoEngine::AudioSource>();
        // With this off the source doesn't start by itself, so if it plays after waking, the
        // manager started it.
        music->themeSource->set_playOnAwake(false);
        auto* theme = Object::Produce<::AudioClip>(kMemAudio);
        theme->SetName("theme");
        // 4410 samples at 44100 Hz make a tenth of a second of mono sound.
        theme->SetFields(20, 0, false, false, 0,
                         fmodtest::MakeWav(std::vector<float>(4410, 0.25f), 1, 44100, 16));
        theme->AwakeAfterLoad(0);
        music->themeSource->set_clip(
            static_cast<VelmoEngine::AudioClip*>(GetOrCreateScriptingWrapper(theme)));
        // Activating wakes the script at once; the checks below run without a frame in between.
        go->SetActive(true);
        EXPECT_EQ(BGMManager::instance.Get(), music);
        EXPECT_EQ(music->themeSource->get_isPlaying(), enabled);
        const std::vector<InstanceID>& kept = GetLoadedLevelState().keptObjects;
        EXPECT_NE(std::find(kept.begin(), kept.end(), native->GetInstanceID()), kept.end())
            << "kept through level loads";
        // With its components: the audio manager's shut-down walks the
        // sources, which must not be left with a freed owner.
        DestroyGameObject(native);
    }
    // The slot is emptied before the manager is deleted, so it never points at a deleted object.
    SetManagerInSlot(kAudioManagerSlot, nullptr);
    Object::Delete(audio);
    SetAudioOutputRequest(AudioOutputRequest());
}

TEST_F(MusicSoundTest, RequestsMarkTheirChannel)
{
    BGMManager* music = Music();
    EXPECT_EQ(Marks(music), "T");
    struct Case
    {
        BGM type;
        int stage;
        const char* marks;
        int episodeIndex;
    };
    // The rows run on one manager and build on each other. Stage 250 sets episode index 2, which
    // stays through the detect, menu and cutscene rows until stage 20001 sets 1. The cutscene row
    // expects the menu's mark.
    const Case cases[] = {
        {BGM::EPISODE, 250, "E", 2}, {BGM::DETECT, 0, "D", 2},   {BGM::EPISODE, 0, "E", 2},
        {BGM::MENU, 0, "M", 2},      {BGM::CUTSCENE, 0, "M", 2}, {BGM::EPISODE, 20001, "E", 1},
        {BGM::THEME, 3, "T", 1},
    };
    for (const Case& c : cases)
    {
        music->PlayBGM(c.type, c.stage);
        EXPECT_EQ(Marks(music), c.marks) << (int)c.type;
        EXPECT_EQ(music->episodeIndex, c.episodeIndex) << (int)c.type;
    }
    // For a theme request the stage argument is the theme index, and the episode index above stays
    // at 1.
    EXPECT_EQ(music->themeIndex, 3);
    music->episodeSource->set_volume(1.0f);
    music->PlayBGM(BGM::EPISODE, 500);
    EXPECT_EQ(Marks(music), "T") << "an episode channel at full volume ignores the request";
    GameData::UserData::enableBGM = false;
    music->PlayBGM(BGM::MENU);
    EXPECT_EQ(Marks(music), "T") << "music off";
}

TEST_F(MusicSoundTest, FadesStepByTheirTablesAndStopAtAMarkChange)
{
    BGMManager* music = Music();
    // Theme down by 0.05 every 0.25 s: half way after 2.5 s.
    music->PlayBGM(BGM::MENU);
    // Ten steps of 0.05 make the half. With the first taken at once the tenth comes at 2.25 s, and
    // 2.45 s stops short of the eleventh.
    Seconds(2.45);
    EXPECT_NEAR(music->themeSource->get_volume(), 0.5f, 1e-4f);
    EXPECT_NEAR(music->menuSource->get_volume(), 0.5f, 1e-4f);
    // The theme asked again: its fade-out aborts, the menu's fade-in too.
    music->PlayBGM(BGM::THEME);
    Seconds(1.0);
    // Only the directions are checked: both channels stood at 0.5, so the theme must have turned
    // upwards and the menu downwards.
    EXPECT_GT(music->themeSource->get_volume(), 0.5f);
    EXPECT_LT(music->menuSource->get_volume(), 0.5f);

    // The end of a stage: the episode down to 0.1 in nine steps of 0.1 s.
    music->episodeSource->set_volume(1.0f);
    music->GameEnd();
    // The end of a stage adds the episode's mark and leaves the theme's standing, unlike a
    // request, which leaves a single mark.
    EXPECT_EQ(Marks(music), "TE");
    Seconds(0.5);
    EXPECT_GT(music->episodeSource->get_volume(), 0.2f);
    // At 1.5 s the fade is over and the volume rests at 0.1 instead of running on to zero.
    Seconds(1.0);
    EXPECT_NEAR(music->episodeSource->get_volume(), 0.1f, 1e-4f);
}

TEST_F(MusicSoundTest, TheDetectMusicComesInAfterTwoSecondsOverAQuietEpisode)
{
    BGMManager* music = Music();
    music->episodeSource->set_volume(1.0f);
    music->PlayBGM(BGM::DETECT);
    Seconds(0.6);
    EXPECT_NEAR(music->episodeSource->get_volume(), 0.0f, 1e-4f) << "ten steps of 0.1 every 0.05 s";
    // 1.9 s after the request, just before the two seconds of silence end.
    Seconds(1.3);
    EXPECT_EQ(music->detectSource->get_volume(), 0.0f) << "two seconds of silence first";
    // 4.2 s after the request: the detect channel has had time to rise to full, and the episode
    // has come back from zero to 0.1.
    Seconds(2.3);
    EXPECT_NEAR(music->detectSource->get_volume(), 1.0f, 1e-4f);
    EXPECT_NEAR(music->episodeSource->get_volume(), 0.1f, 1e-3f) << "the episode goes on quietly under it";
}

// A theme request while the theme plays at full volume changes its clip
// through the restart dip: down in tenths every 0.2 s, the clip again from
// its start, half a second of silence, up in tenths every 0.2 s.
TEST_F(MusicSoundTest, AThemeRequestAtFullVolumeDipsTheThemeAndBringsItBack)
{
    BGMManager* music = Music();
    // The entries are null, so the test follows the dip by its volume and not by the clip.
    music->cutSceneClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(5);
    music->PlayBGM(BGM::THEME, 2);
    EXPECT_EQ(music->themeIndex, 2);
    EXPECT_EQ(Marks(music), "T");
    Seconds(1.0);
    // After one second five or six tenths may be gone, depending on whether the first step waits;
    // the tolerance takes both 0.5 and 0.4.
    EXPECT_NEAR(music->themeSource->get_volume(), 0.5f, 0.11f) << "half way down";
    // 2.2 s in, the ten steps down are done and the half second of silence is still running.
    Seconds(1.2);
    EXPECT_EQ(music->themeSource->get_volume(), 0.0f) << "restarted, silent";
    Seconds(1.4);
    EXPECT_GT(music->themeSource->get_volume(), 0.2f) << "on the way up";
    EXPECT_LT(music->themeSource->get_volume(), 0.8f);
    Seconds(2.0);
    EXPECT_NEAR(music->themeSource->get_volume(), 1.0f, 1e-4f);
    // A menu request while the menu plays at full volume changes nothing,
    // not even the theme.
    music->menuSource->set_volume(1.0f);
    // The theme still holds the mark here, so it is the menu source's volume and not its mark that
    // makes the manager ignore the request.
    music->PlayBGM(BGM::MENU);
    Seconds(0.5);
    EXPECT_EQ(Marks(music), "T");
    EXPECT_NEAR(music->themeSource->get_volume(), 1.0f, 1e-4f);
}
} // namespace
} // namespace ZombieTests
