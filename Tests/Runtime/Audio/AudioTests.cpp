// The audio manager, clips, sources and listener on a fresh registry, mixed
// through the kit's manual clock: levels, roll-off, scheduled starts and
// the pause, the clip's load modes and stream pool, the stored forms, and
// clips fed by downloads.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioRegistration.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace AudioTests
{

using namespace fmodtest;
using Velmo::GameObject;

namespace
{
// The fixture passes this by pointer through m_PreRegister, and the physics fixture's longer list
// calls it first. A class that a test produces has to be in the list its fixture uses.
void PreRegisterAudioClasses()
{
    PreRegisterEngineClass_NamedObject();
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
}

// What a 16-bit clip written at 0.5 should give back in the mix: sample 16384 over a full scale of
// 32768. Expected levels are written as products of it, so a source at volume 0.5 should measure
// 0.25.
const float kHalf = 16384.0f / 32768.0f;

// Base of nearly all tests here: it builds an audio manager on fresh engine classes for each test
// and takes both down again. Tests make clips, sources and listeners with the helpers, call Update
// on the manager for a frame, and call Render to move the mixer and get what it produced.
class AudioScene : public testing::Test
{
protected:
    void SetUp() override
    {
        // The request has to be in place before the manager awakes, because that is when the audio
        // system is opened. This output has no device and no clock of its own, so time in the mix
        // passes by the frames a test renders, and sample positions can be compared exactly.
        AudioOutputRequest request;
        request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
        SetAudioOutputRequest(request);
        // The audio module stays registered for the life of the process while this runs before
        // each test, so only the first test to get here registers it.
        if (GetIAudio() == nullptr)
            RegisterAudio(GetPlayerServices());
        StartEngineClasses(m_PreRegister, true);
        m_Manager = Object::Produce<AudioManager>(kMemBaseObject);
        m_Manager->Reset();
        // The manager goes into its slot before it awakes, so code that looks it up there during
        // the opening of the audio system finds this one.
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        // Objects go first, while the message registry and their classes still exist; the classes
        // go last. The default output request comes back afterwards, so a later test outside this
        // fixture does not inherit the manual clock.
        UnloadAllObjects();
        DestroyMessageRegistry();
        Object::CleanupAllClasses();
        SetAudioOutputRequest(AudioOutputRequest());
    }

    // Gives a clip ready to play. Type 20 is a WAV, 14 an Ogg Vorbis file, and 0 leaves the type
    // to be found from the data. Load type 0 decodes on load and 1 keeps the data compressed.
    AudioClip* MakeClip(const std::vector<uint8_t>& wav, bool is3D = false, int loadType = 0, int type = 20)
    {
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        clip->SetFields(type, 0, is3D, false, loadType, wav);
        // The sound is made here from the fields just set, so SetFields has to come first. A clip
        // that awakes with no bytes ends in load state 3 and gives no channel.
        clip->AwakeAfterLoad(0);
        return clip;
    }
    // Mono at 44100 Hz with one level throughout, so a level test can look at nearly any frame
    // without caring where playback stands. The default length is one second.
    AudioClip* ConstantClip(float level, int frames = 44100, bool is3D = false, int loadType = 0)
    {
        return MakeClip(MakeWav(std::vector<float>(size_t(frames), level), 1, 44100, 16), is3D, loadType);
    }
    // Puts the source on a game object of its own, whose name is what log messages about the
    // source show. The clip may be null for tests that only look at settings.
    AudioSource* MakeSource(const char* name, AudioClip* clip, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        go->GetTransform()->SetLocalPosition(position);
        std::string error;
        auto* source = static_cast<AudioSource*>(AddComponent(*go, AudioSource::kClassID, nullptr, &error));
        EXPECT_NE(source, nullptr) << error;
        // Starting on awake is switched off before the clip is assigned, so nothing sounds until
        // the test calls Play and the rendered frames can be counted from there.
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        return source;
    }
    // A new listener becomes the active one, taking over from any made earlier in the same test.
    AudioListener* MakeListener(const Vector3f& position)
    {
        GameObject* go = CreateGameObject("ear", "Transform", nullptr);
        go->GetTransform()->SetLocalPosition(position);
        std::string error;
        return static_cast<AudioListener*>(AddComponent(*go, AudioListener::kClassID, nullptr, &error));
    }
    // Moves the mixer on by this many frames and returns them as interleaved stereo: frame n has
    // its left sample at 2n and its right at 2n + 1. Index 100 is therefore the left side of frame
    // 50. At 44100 Hz, 44100 frames are one second.
    std::vector<float> Render(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        m_Manager->GetFMODSystem()->advanceOutput(frames, out.data());
        return out;
    }

    AudioManager* m_Manager = nullptr;
    // SetUp calls the class list through this pointer, so a derived fixture can put its own list
    // here in its constructor, which runs before SetUp.
    void (*m_PreRegister)() = &PreRegisterAudioClasses;
};
} // namespace

TEST_F(AudioScene, TheManagerBuildsItsGroupTreeAndRegistersTheModule)
{
    FMOD::ChannelGroup* parent = nullptr;
    // The groups are nested, not side by side: each group that follows the listener volume lies
    // inside the matching one that ignores it, and the effects branch ends at the master group. A
    // change on an outer group therefore reaches the inner one too.
    m_Manager->GetChannelGroupFXUseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroupFXIgnoreVolume());
    m_Manager->GetChannelGroupNoFXUseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroupNoFXIgnoreVolume());
    FMOD::ChannelGroup* master = nullptr;
    m_Manager->GetFMODSystem()->getMasterChannelGroup(&master);
    m_Manager->GetChannelGroupFXIgnoreVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, master);

    // Failures keep the kit's text as the last error and log it.
    LogCapture log;
    // The caller's prefix appears in the log line only. The stored error string is the kit's text
    // alone, so code reading it back must not expect the prefix.
    EXPECT_FALSE(m_Manager->CheckFMODResult(FMOD_ERR_FORMAT, "FMOD failed ... "));
    EXPECT_TRUE(log.Contains("FMOD failed ... Unsupported file or audio format."));
    EXPECT_EQ(m_Manager->GetLastErrorCode(), FMOD_ERR_FORMAT);
    EXPECT_EQ(m_Manager->GetLastErrorString(), "Unsupported file or audio format.");
}

TEST_F(AudioScene, LevelsFollowSourceListenerAndOneShotVolumes)
{
    struct Case
    {
        const char* name;
        float sourceVolume;
        bool mute;
        float listenerVolume;
        bool bypassListenerEffects;
        float expected;
    } cases[] = {
        {"plain", 1, false, 1, false, kHalf},
        {"source volume", 0.5f, false, 1, false, kHalf * 0.5f},
        {"muted", 1, true, 1, false, 0},
        {"listener volume", 1, false, 0.25f, false, kHalf * 0.25f},
        {"listener volume through the no-effects group", 1, false, 0.25f, true, kHalf * 0.25f},
        {"clamped above 1", 1.5f, false, 1, false, kHalf},
    };
    // One clip serves all the cases, while each case gets a new source, so source settings cannot
    // carry over from one case to the next.
    AudioClip* clip = ConstantClip(0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioSource* source = MakeSource(c.name, clip);
        source->SetVolume(c.sourceVolume);
        source->SetMute(c.mute);
        source->SetBypassListenerEffects(c.bypassListenerEffects);
        // This volume belongs to the manager and outlives the case's source, so each case sets it,
        // also where it is 1. Otherwise the 0.25 of one case would lower those after it.
        m_Manager->SetVolume(c.listenerVolume);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        m_Manager->Update();
        std::vector<float> out = Render(100);
        // Left and right of frame 50. A mono clip that is not 3D reaches both sides at its full
        // level, so the two samples must match the same number.
        EXPECT_NEAR(out[100], c.expected, 1e-5);
        EXPECT_NEAR(out[101], c.expected, 1e-5);
        // The clip lasts 44100 frames and only 100 were rendered, so without the stop this source
        // would still sound and add its level to the next case.
        source->Stop(true);
    }

    // A one-shot plays at the source's volume times its scale, beside the
    // main channel, and Stop ends both.
    AudioSource* source = MakeSource("shots", clip);
    source->SetVolume(0.5f);
    m_Manager->SetVolume(1.0f);
    // The factors multiply: clip 0.5, source volume 0.5 and scale 0.5 give 0.125, a quarter of
    // kHalf. When the main channel joins it adds 0.5 * 0.5 = 0.25, and the sum 0.375 is three
    // quarters of kHalf.
    source->PlayOneShot(*clip, 0.5f);
    EXPECT_EQ(source->GetOneShotCount(), 1u);
    m_Manager->Update();
    EXPECT_NEAR(Render(10)[10], kHalf * 0.25f, 1e-5);
    source->Play();
    m_Manager->Update();
    EXPECT_NEAR(Render(10)[10], kHalf * 0.75f, 1e-5);
    source->Stop(true);
    EXPECT_EQ(Render(10)[10], 0.0f);
}

TEST_F(AudioScene, RolloffModesGiveTheirGains)
{
    AudioSource* source = MakeSource("s", nullptr);
    // The custom mode reads a curve that a newly produced source does not have yet; Reset fills it
    // with its two default keys, which the custom cases below rely on.
    source->Reset();
    struct Case
    {
        // Logarithmic gain is minimum over distance, held at 1 inside the minimum: 2 / 8 = 0.25.
        // Linear gain falls from the minimum to the maximum: (501 - 251) / (501 - 1) = 0.5, and
        // stays 0 beyond it. The custom curve is read at distance over maximum: 250 / 500 lies
        // halfway along the default curve and gives 0.5.
        int mode;
        float minDistance, maxDistance, distance, gain;
    } cases[] = {
        {kRolloffLogarithmic, 1, 500, 2, 0.5f},  {kRolloffLogarithmic, 1, 500, 0.5f, 1.0f},
        {kRolloffLogarithmic, 2, 500, 8, 0.25f}, {kRolloffLinear, 1, 500, 500, 0.0f},
        {kRolloffLinear, 1, 500, 600, 0.0f},     {kRolloffLinear, 1, 501, 251, 0.5f},
        {kRolloffCustom, 1, 500, 250, 0.5f},     {kRolloffCustom, 1, 500, 0, 1.0f},
        {kRolloffCustom, 1, 500, 1000, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.distance);
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        source->SetRolloffMode(c.mode);
        EXPECT_NEAR(source->EvaluateRolloff(c.distance), c.gain, 1e-5);
    }
}

TEST_F(AudioScene, ThreeDSourcesAreAttenuatedAndPannedFromTheListener)
{
    AudioListener* listener = MakeListener(Vector3f(0, 0, 0));
    ASSERT_EQ(m_Manager->GetActiveListener(), listener);
    AudioClip* clip = ConstantClip(0.5f, 44100, true);
    // Two units to the right of a listener at the origin. With the logarithmic gain of 1 / 2 the
    // right side should carry 0.5 * 0.5 = 0.25 and the left nothing.
    AudioSource* source = MakeSource("right", clip, Vector3f(2, 0, 0));
    source->Play();
    m_Manager->Update(); // listener pose, source 3D update, kit update
    std::vector<float> out = Render(64);
    // Left and right of frame 1.
    EXPECT_NEAR(out[2], 0.0f, 1e-5);
    EXPECT_NEAR(out[3], kHalf * 0.5f, 1e-5);

    // Pan level from the curve: 0 makes it centred.
    source->GetPanLevelCustomCurve().Assign(nullptr, nullptr);
    Keyframe key(0.0f, 0.0f);
    // The range is half open, so this assigns exactly one key. A curve of one key has the same
    // value at any distance, here pan level 0. Only the panning goes: the distance still halves
    // the level, so both sides give 0.25.
    source->GetPanLevelCustomCurve().Assign(&key, &key + 1);
    m_Manager->Update();
    out = Render(64);
    EXPECT_NEAR(out[2], kHalf * 0.5f, 1e-5);
    EXPECT_NEAR(out[3], kHalf * 0.5f, 1e-5);
}

TEST_F(AudioScene, ListenersAndTheActiveOne)
{
    AudioListener* first = MakeListener(Vector3f(0, 0, 0));
    AudioListener* second = MakeListener(Vector3f(1, 0, 0));
    EXPECT_EQ(m_Manager->GetActiveListener(), second);
    // Disabling the active listener must hand the role back to the earlier one that is still
    // enabled, not leave the manager without a listener.
    second->SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), first);
    EXPECT_EQ(GetIAudio() != nullptr, true);
}

TEST_F(AudioScene, ScheduledStartsLandOnTheirSampleAndMoveWithThePause)
{
    // Two seconds long, so the clip is still sounding at the places checked after a start one
    // second late.
    AudioClip* clip = ConstantClip(0.5f, 88200);
    AudioSource* source = MakeSource("late", clip);
    // Moves the clock away from zero first, so a start computed from the beginning of the mix
    // instead of from now would land 100 frames early and be caught.
    Render(100);
    source->Play(-1.0); // one second after the next frame update
    EXPECT_TRUE(source->IsPlaying());
    m_Manager->Update();
    // Play only notes the delay. The update turns it into a sample position of the mixer, and from
    // then on the source counts as having a scheduled start.
    EXPECT_TRUE(source->HasScheduledStart());
    std::vector<float> out = Render(44100 + 4);
    // Frames 0 to 44099 must be silent and frame 44100 must be the first with sound. Its left
    // sample is at index 88200, which the four extra frames keep inside the buffer.
    EXPECT_EQ(Peak(out, 0, 0, 44100), 0.0f);
    EXPECT_NEAR(out[44100 * 2], kHalf, 1e-5);
    source->Stop(true);

    // Paused for 1000 samples while waiting: the start moves by as much.
    source->Play(-1.0);
    m_Manager->Update();
    Render(1000);
    // The source has waited 1000 of its 44100 frames when the pause begins. The 1000 frames
    // rendered during the pause must not count as waiting, so 43100 frames remain after it.
    // Without moving the start the sound would come at frame 42100 of the last render.
    m_Manager->SetPause(true);
    m_Manager->SetPause(true); // twice is one pause
    Render(1000);
    m_Manager->SetPause(false);
    // Had the second SetPause restarted or doubled the count, this would not be exactly the 1000
    // frames rendered in between.
    EXPECT_EQ(m_Manager->GetPausedDSPTicks(), 1000u);
    out = Render(44100);
    EXPECT_EQ(Peak(out, 0, 0, 44100 - 1000), 0.0f);
    EXPECT_NEAR(out[(44100 - 1000) * 2], kHalf, 1e-5);
}

TEST_F(AudioScene, ThePauseHoldsPlayingSourcesAndPlayResumesThem)
{
    AudioClip* clip = ConstantClip(0.5f);
    AudioSource* source = MakeSource("held", clip);
    source->Play();
    m_Manager->Update();
    // Kept to compare after the pause: the same channel must carry on. A source that made a new
    // channel would start the clip from its beginning and leave this pointer stale.
    FMOD::Channel* channel = source->GetMainChannel();
    m_Manager->SetPause(true);
    EXPECT_EQ(Render(10)[0], 0.0f);
    // Playing while paused gives a paused channel.
    EXPECT_FALSE(source->IsPlaying());
    m_Manager->SetPause(false);
    EXPECT_EQ(source->GetMainChannel(), channel);
    EXPECT_NEAR(Render(10)[0], kHalf, 1e-5);
}

TEST_F(AudioScene, EndedChannelsAreDroppedAtTheNextUpdate)
{
    AudioClip* clip = ConstantClip(0.5f, 100);
    AudioSource* source = MakeSource("short", clip);
    source->Play();
    source->PlayOneShot(*clip);
    m_Manager->Update();
    // 200 frames run past the end of a clip of 100, so both the main channel and the one-shot have
    // ended inside the mixer.
    Render(200);
    // The source knows at once that it no longer plays, but its channel pointer and one-shot list
    // are cleared only by the next Update. Code running between the two may still see an ended
    // channel.
    EXPECT_FALSE(source->IsPlaying());
    m_Manager->Update();
    EXPECT_EQ(source->GetMainChannel(), nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 0u);

    // A looping source keeps going.
    source->SetLoop(true);
    source->Play();
    m_Manager->Update();
    // Ten times the length of the clip, so a source that did not loop would long have ended.
    Render(1000);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioScene, SettersClampAndTheSourceRepairsItself)
{
    AudioSource* source = MakeSource("s", nullptr);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->GetVolume(), 0.0f);
    // The two distance setters differ. The maximum is held at no less than the minimum, so 2
    // becomes 5, but raising the minimum to 10 leaves the maximum at 5. The pair is then out of
    // order until CheckConsistency lifts the maximum just above the minimum.
    source->SetMinDistance(5.0f);
    source->SetMaxDistance(2.0f);
    EXPECT_EQ(source->GetMaxDistance(), 5.0f);
    source->SetMinDistance(10.0f);
    EXPECT_EQ(source->GetMinDistance(), 10.0f);
    EXPECT_EQ(source->GetMaxDistance(), 5.0f);
    source->CheckConsistency();
    EXPECT_FLOAT_EQ(source->GetMaxDistance(), 10.000001f);
    {
        LogCapture log;
        // Both values are refused and logged, and the pitch keeps its earlier 1. Finite values are
        // not held to an upper limit: 7 is stored as given.
        source->SetPitch(NAN);
        source->SetPitch(INFINITY);
        EXPECT_TRUE(log.Contains("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
        EXPECT_TRUE(log.Contains("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    }
    EXPECT_EQ(source->GetPitch(), 1.0f);
    source->SetPitch(7.0f);
    EXPECT_EQ(source->GetPitch(), 7.0f);
    source->Reset();
    EXPECT_EQ(source->GetPitch(), 1.0f);
    // Producing an object does not give it default values. Until Reset or a read from storage
    // fills it, the roll-off curve has no keys.
    AudioSource* fresh = Object::Produce<AudioSource>(kMemBaseObject);
    EXPECT_EQ(fresh->GetRolloffCustomCurve().GetKeyCount(), 0);
    fresh->Reset();
    EXPECT_EQ(fresh->GetRolloffCustomCurve().GetKeyCount(), 2);

    // A disabled source does not play and says why.
    AudioClip* clip = ConstantClip(0.5f);
    source->SetAudioClip(clip);
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioScene, PitchChangesTheMeasuredFrequency)
{
    // Two seconds of tone, because at pitch 2 the one second rendered uses up 88200 samples of the
    // clip. A shorter clip would end inside the measurement.
    AudioClip* clip = MakeClip(MakeWav(Sine(441.0f, 44100, 88200), 1, 44100, 16));
    for (float pitch : {0.5f, 1.0f, 2.0f})
    {
        SCOPED_TRACE(pitch);
        AudioSource* source = MakeSource("tone", clip);
        source->SetPitch(pitch);
        source->Play();
        m_Manager->Update();
        // The tone must scale with the pitch: 220.5, 441 and 882 Hz for the three cases, within 1
        // Hz.
        EXPECT_NEAR(MeasureFrequency(Render(44100), 0, 44100), 441.0 * pitch, 1.0);
        source->Stop(true);
    }
}

TEST_F(AudioScene, ClipModesFollowTheLoadTypeAndSoundType)
{
    struct Case
    {
        int loadType, type;
        bool is3D;
        // The expected flags change with the fields as follows: 3D or not swaps 0x10 and 0x08,
        // load type 1 adds 0x200 for types 20 and 13 but 0x80 for type 14, and type 13 adds 0x4000
        // under either load type.
        FMOD_MODE mode;
    } cases[] = {
        {0, 20, true, 0x4008852}, {0, 20, false, 0x400884a}, {1, 20, true, 0x4008a52},
        {1, 14, true, 0x40088d2}, {0, 13, true, 0x400c852},  {1, 13, true, 0x400ca52},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        // The clip is not awoken here: the mode is worked out from the fields alone, so it can be
        // asked for before there is a sound.
        clip->SetFields(c.type, 0, c.is3D, false, c.loadType, {});
        EXPECT_EQ(clip->GetSoundMode(), c.mode) << c.loadType << " " << c.type;
    }

    // Decoded on load, a clip made at run time keeps its bytes (nothing
    // else could make its sound again after a reload; one from a file lets
    // them go, below); streamed from memory: they stay.
    AudioClip* decoded = ConstantClip(0.5f, 1000);
    EXPECT_FALSE(decoded->GetAudioData().empty());
    // State 0 is what a clip with a usable sound reports; the empty clip below ends in state 3.
    EXPECT_EQ(decoded->GetLoadState(), 0);
    EXPECT_EQ(decoded->GetFrequency(), 44100);
    EXPECT_EQ(decoded->GetChannelCount(), 1);
    EXPECT_EQ(decoded->GetFormat(), FMOD_SOUND_FORMAT_PCM16);

    // An empty clip never gets a sound.
    AudioClip* empty = Object::Produce<AudioClip>(kMemAudio);
    empty->AwakeAfterLoad(0);
    EXPECT_EQ(empty->GetLoadState(), 3);
    EXPECT_EQ(empty->CreateChannel(), nullptr);
}

TEST_F(AudioScene, AStreamedClipKeepsOneInstancePerSimultaneousPlay)
{
    std::vector<uint8_t> ogg = {};
    FILE* file = fopen("/usr/share/sounds/freedesktop/stereo/complete.oga", "rb");
    // The sound comes from the freedesktop sound theme on the test machine, and the test fails
    // here where it is not installed.
    ASSERT_NE(file, nullptr);
    uint8_t buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
        ogg.insert(ogg.end(), buffer, buffer + got);
    fclose(file);
    AudioClip* clip = MakeClip(ogg, false, 1, 14);
    EXPECT_FALSE(clip->GetAudioData().empty());
    // Awaking opens the first instance. A stream has one reading position, so two sources cannot
    // share it, and later plays add instances as they need them.
    EXPECT_EQ(clip->GetStreamInstanceCount(), 1u);
    AudioSource* a = MakeSource("a", clip);
    AudioSource* b = MakeSource("b", clip);
    AudioSource* c = MakeSource("c", clip);
    a->Play();
    b->Play();
    c->Play();
    // Three, not four: the first play takes the instance that awaking made, and only the second
    // and third open new ones.
    EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    // When one ends, a fourth play reuses its instance, and its old owner is
    // told that its channel ended.
    a->GetMainChannel()->stop();
    AudioSource* d = MakeSource("d", clip);
    d->Play();
    EXPECT_EQ(clip->GetStreamInstanceCount(), 3u);
    // Checked without an update in between. The old owner must let go as soon as its instance is
    // given away, or its later calls would act on a channel that now plays for another source.
    EXPECT_EQ(a->GetMainChannel(), nullptr);
    EXPECT_TRUE(d->IsPlaying());
}

TEST_F(AudioScene, StoredFormsReadBackTheSame)
{
    AudioSource* source = MakeSource("s", nullptr);
    source->Reset();
    source->SetVolume(0.25f);
    source->SetPitch(1.5f);
    source->SetLoop(true);
    source->SetPriority(7);
    source->SetMinDistance(2);
    source->SetMaxDistance(40);
    source->SetRolloffMode(kRolloffLinear);
    source->SetBypassReverbZones(true);
    StreamBytes bytes = WriteObjectToBytes(*source);
    // Produced without Reset, so it starts without curve keys and the two found after reading must
    // have come from the stored bytes.
    AudioSource* copy = Object::Produce<AudioSource>(kMemBaseObject);
    bool failed = false;
    ReadObjectFromBytes(*copy, bytes, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(copy->GetVolume(), 0.25f);
    EXPECT_EQ(copy->GetPitch(), 1.5f);
    EXPECT_TRUE(copy->GetLoop());
    EXPECT_EQ(copy->GetPriority(), 7);
    EXPECT_EQ(copy->GetMaxDistance(), 40.0f);
    EXPECT_EQ(copy->GetRolloffMode(), kRolloffLinear);
    EXPECT_TRUE(copy->GetBypassReverbZones());
    EXPECT_EQ(copy->GetRolloffCustomCurve().GetKeyCount(), 2);
    // Writing the copy again and comparing the bytes also covers stored fields that the checks
    // above do not name.
    EXPECT_EQ(WriteObjectToBytes(*copy), bytes);

    AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
    clip->SetName("Bell");
    // These bytes are no sound at all. That does not matter here, because the clip is stored and
    // read without being awoken, so nothing tries to decode them.
    clip->SetFields(20, 2, false, false, 1, {1, 2, 3, 4, 5});
    StreamBytes clipBytes = WriteObjectToBytes(*clip);
    AudioClip* clipCopy = Object::Produce<AudioClip>(kMemAudio);
    ReadObjectFromBytes(*clipCopy, clipBytes, &failed);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(clipCopy->GetName(), "Bell");
    EXPECT_EQ(clipCopy->GetType(), 20);
    EXPECT_EQ(clipCopy->GetLoadType(), 1);
    EXPECT_FALSE(clipCopy->Is3D());
    EXPECT_EQ(clipCopy->GetAudioData(), std::vector<uint8_t>({1, 2, 3, 4, 5}));

    // The manager's settings.
    m_Manager->SetDisableAudio(true);
    StreamBytes managerBytes = WriteObjectToBytes(*m_Manager);
    // 25 bytes: six values of four bytes and a single byte with no padding after it. A new field
    // or a changed alignment alters the stored form and fails here.
    EXPECT_EQ(managerBytes.size(), 4u * 6 + 1);
}

namespace
{
// Stands in for a download at any stage. How much has arrived, the progress and the bytes are set
// independently, and the fields are public so that a test can change them between calls. Nothing
// runs in the background, so waiting, locking and cancelling have nothing to do.
class FakeDownload : public WWW
{
public:
    FakeDownload(std::string url, std::vector<uint8_t> bytes, int32_t received, float progress)
        : WWW(false, 0, 0), m_Url(std::move(url)), m_Bytes(std::move(bytes)), m_Received(received),
          m_Progress(progress)
    {
    }
    const uint8_t* GetData() override { return m_Bytes.data(); }
    const uint8_t* GetPartialData() override { return m_Bytes.data(); }
    int32_t GetSize() override { return int32_t(m_Bytes.size()); }
    // The data pointer covers the whole buffer even when less has arrived, so this count is what a
    // reader has to respect as the limit.
    int32_t GetPartialSize() override { return m_Received; }
    double GetETA() override { return 0; }
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override {}
    float GetProgress() override { return m_Progress; }
    float GetUploadProgress() override { return 1; }
    std::string GetUrl() override { return m_Url; }
    // An empty download with nothing received counts as finished. The refusal cases below use
    // that, so what they see is the refusal and not a wait for more data.
    bool HasDownloaded() override { return m_Received == int32_t(m_Bytes.size()); }
    void WaitForWebStream() override {}
    Type GetType() override { return kPlainDownload; }
    bool IsDownloadingDone() override { return HasDownloaded(); }

    std::string m_Url;
    std::vector<uint8_t> m_Bytes;
    int32_t m_Received;
    float m_Progress;
};
} // namespace

TEST_F(AudioScene, DownloadFilesReadWhatHasArrived)
{
    FakeDownload* half =
        new FakeDownload("http://127.0.0.1/a.wav", std::vector<uint8_t>(100000, 7), 50000, 0.5f);
    // The file functions receive a download's address in the place of a file name. The cast to WWW
    // first matters: the opener turns the characters back into a WWW, so the address has to be
    // that of the base object.
    const char* name = reinterpret_cast<const char*>(static_cast<WWW*>(half));
    unsigned size = 0;
    void* handle = nullptr;
    void* reader = nullptr;
    ASSERT_EQ(DownloadFileOpen(name, 0, &size, &handle, &reader), FMOD_OK);
    // The full length is estimated from what has arrived and the progress: 50000 / 0.5 = 100000.
    EXPECT_EQ(size, 100000u);
    // The estimate says the file is 100000 bytes long, yet a position past the 50000 that have
    // arrived is refused. 49000 is inside and accepted.
    EXPECT_EQ(DownloadFileSeek(handle, 60000, reader), FMOD_ERR_FILE_COULDNOTSEEK);
    EXPECT_EQ(DownloadFileSeek(handle, 49000, reader), FMOD_OK);
    std::vector<uint8_t> buffer(4096);
    unsigned got = 0;
    // From 49000 only 1000 bytes have arrived, so a request for 4096 gives those and reports the
    // end of the file. The caller must use the count even when the result is not FMOD_OK.
    EXPECT_EQ(DownloadFileRead(handle, buffer.data(), 4096, &got, reader), FMOD_ERR_FILE_EOF);
    EXPECT_EQ(got, 1000u);
    EXPECT_EQ(DownloadFileClose(handle, reader), FMOD_OK);
    EXPECT_EQ(DownloadFileOpen(nullptr, 0, &size, &handle, &reader), FMOD_ERR_INVALID_PARAM);

    // A download of unknown length reports progress 0: the size is what
    // has arrived, not a division by zero.
    half->m_Progress = 0.0f;
    ASSERT_EQ(DownloadFileOpen(name, 0, &size, &handle, &reader), FMOD_OK);
    EXPECT_EQ(size, 50000u);
    DownloadFileClose(handle, reader);
    // With nothing received the opener asks to be tried again later, which differs from reporting
    // a file of size zero.
    half->m_Received = 0;
    EXPECT_EQ(DownloadFileOpen(name, 0, &size, &handle, &reader), FMOD_ERR_NOTREADY);
    half->Release();
}

TEST_F(AudioScene, DownloadClipsRefuseWhatCannotPlay)
{
    // The lookup is given the extension already in lower case; the test lowers it itself.
    EXPECT_EQ(GetAudioTypeFromExtension(ToLower("MP3")), 13);
    // This answers for downloads only. Stored Ogg clips do play, as the stream tests show.
    EXPECT_FALSE(IsSupportedAudioType("ogg"));
    EXPECT_FALSE(IsSupportedAudioType("aac"));
    EXPECT_TRUE(IsSupportedAudioType("wav"));
    struct Case
    {
        const char* url;
        bool streaming;
        int type;
        const char* error;
    } cases[] = {
        {"http://127.0.0.1/noise", false, 0,
         "Unable to determine the audio type from the URL (http://127.0.0.1/noise) . Please specify the "
         "type."},
        {"http://127.0.0.1/song.xm", true, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
        {"http://127.0.0.1/song.OGG", false, 0, "Streaming of 'ogg' on this platform is not supported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        FakeDownload* download = new FakeDownload(c.url, {}, 0, 0.0f);
        LogCapture log;
        // Type 0 asks for the type to be found from the URL. The first address has no extension to
        // go by, the second is a tracker file asked for as a stream, and the third shows that the
        // extension is lowered before it is checked and reported.
        EXPECT_EQ(GetIAudio()->CreateAudioClipFromDownload(download, false, c.streaming, false, c.type),
                  nullptr);
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        download->Release();
    }

    // A finished WAV download plays.
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(1000, 0.5f), 1, 44100, 16);
    // The extension is in capitals and the type is left open, so the clip must find type 20 by
    // itself.
    FakeDownload* done = new FakeDownload("http://127.0.0.1/beep.WAV", wav, int32_t(wav.size()), 1.0f);
    AudioClip* clip = GetIAudio()->CreateAudioClipFromDownload(done, false, false, false, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetType(), 20);
    EXPECT_EQ(clip->GetLoadState(), 0);
    AudioSource* source = MakeSource("net", clip);
    source->Play();
    m_Manager->Update();
    EXPECT_NEAR(Render(10)[0], kHalf, 1e-5);
    done->Release();
}

namespace
{
// A stored streamed clip whose bytes are size bytes at offset of the
// resource file at path.
StreamBytes StreamedClipRecord(uint32_t size, uint32_t offset, int32_t type = 14, const char* name = "Theme")
{
    // Written by hand in the order the clip reads its fields. Where a clip in memory stores its
    // bytes, this form has only their size and offset, because the bytes lie in another file.
    StreamBytes bytes;
    AppendString(bytes, name);
    AppendInt32(bytes, 0);    // m_Format
    AppendInt32(bytes, type); // m_Type
    bytes.push_back(0);       // m_3D
    bytes.push_back(0);       // m_UseHardware
    // Two bytes of padding bring the two flags up to a multiple of four, where the next integer
    // starts.
    bytes.push_back(0);
    bytes.push_back(0);
    AppendInt32(bytes, 2); // m_Stream
    AppendInt32(bytes, int32_t(size));
    // The cast keeps the 32 bits as they are, so an offset such as 0xFFFFFFF0 is stored whole and
    // not as a smaller one.
    AppendInt32(bytes, int32_t(offset));
    return bytes;
}

void ReadWithStreamedImage(AudioClip& clip, StreamBytes bytes, const std::string& imagePath)
{
    // The image lives only for this call. Afterwards the clip has just the path, offset and size
    // it took from it, and has to open the file itself when it awakes.
    ResourceImage image(imagePath, kResourceImageStreamed);
    ResourceImage* images[kResourceImageKindCount] = {nullptr, nullptr, &image};
    uint8_t* block = bytes.data();
    // The whole record is handed over as one block, so the block size equals the total size. The
    // record is taken by value and stays alive until the read has ended.
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.size());
    StreamReadTransfer transfer;
    transfer.SetupRead(reader, 0, bytes.size());
    // The images must be attached before VirtualRead, since the clip checks its size and offset
    // against the resource file while it reads its fields.
    transfer.GetCachedReader().SetResourceImages(images);
    clip.VirtualRead(transfer);
    transfer.EndRead();
}
} // namespace

// A streamed clip's bytes in the resource file: inside it they play; a file
// cut short inside them plays what it holds, with one error naming the clip
// and the bytes missing; a place that starts outside the file is refused.
TEST_F(AudioScene, AStreamedClipPlaysItsBytesFromTheResourceFileWhenTheyAreInsideIt)
{
    std::vector<uint8_t> ogg;
    {
        FILE* file = fopen("/usr/share/sounds/freedesktop/stereo/complete.oga", "rb");
        ASSERT_NE(file, nullptr);
        uint8_t buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0)
            ogg.insert(ogg.end(), buffer, buffer + got);
        fclose(file);
    }
    std::string path = TestTemporaryPath("velmo-audio-resS-XXXXXX");
    // mkstemp replaces the X characters in the string itself, so path holds the real file name
    // from here on.
    int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0);
    // Bytes that are no Ogg data stand before the clip, so a reader that ignored the offset would
    // start in them and fail.
    std::vector<uint8_t> padding(500, 0x55);
    ASSERT_EQ(write(fd, padding.data(), padding.size()), ssize_t(padding.size()));
    ASSERT_EQ(write(fd, ogg.data(), ogg.size()), ssize_t(ogg.size()));
    close(fd);

    const uint32_t fileSize = uint32_t(padding.size() + ogg.size());
    // A resource file that ends at half the clip.
    std::string halfPath = TestTemporaryPath("velmo-audio-resS-half-XXXXXX");
    fd = mkstemp(halfPath.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, padding.data(), padding.size()), ssize_t(padding.size()));
    ASSERT_EQ(write(fd, ogg.data(), ogg.size() / 2), ssize_t(ogg.size() / 2));
    close(fd);
    const uint32_t halfSize = uint32_t(padding.size() + ogg.size() / 2);
    // The clip decoded whole, for the frames a cut one still plays.
    AudioClip* whole = MakeClip(ogg, false, 0, 14);
    unsigned wholeFrames = 0;
    ASSERT_NE(whole->GetSound(), nullptr);
    // The length in frames of the complete clip, used below to judge how much of each case was
    // heard.
    whole->GetSound()->getLength(&wholeFrames, FMOD_TIMEUNIT_PCM);
    struct Case
    {
        // inside and cut are never both true. A case with neither starts at or past the end of the
        // file, or has no bytes, and must be refused.
        const char* name;
        uint32_t size, offset;
        bool inside;
        bool cut;          // the file ends inside the clip's bytes
        bool half = false; // in the file that ends at half the clip
    } cases[] = {
        {"inside", uint32_t(ogg.size()), 500, true, false},
        {"running 100 bytes past the end", uint32_t(ogg.size() + 100), 500, false, true},
        {"the file cut at half the clip", uint32_t(ogg.size()), 500, false, true, true},
        {"offset at the file's end", 10, fileSize, false, false},
        {"offset beyond the file", 10, 0xFFFFFFF0u, false, false},
        {"empty", 0, 500, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = c.half ? halfPath : path;
        // The bytes the file really holds from the offset on. Limiting the offset to the file size
        // keeps the unsigned subtraction from wrapping: 0xFFFFFFF0 gives 0. For the half file it
        // is half the Ogg data.
        const uint32_t there = (c.half ? halfSize : fileSize) - std::min(c.offset, fileSize);
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        LogCapture log;
        ReadWithStreamedImage(*clip, StreamedClipRecord(c.size, c.offset), file);
        // The bytes stay in the file. The clip takes only their place, and the next checks read it
        // back.
        EXPECT_TRUE(clip->GetAudioData().empty());
        if (c.inside || c.cut)
        {
            EXPECT_EQ(clip->GetResourcePath(), file);
            EXPECT_EQ(clip->GetResourceOffset(), c.offset);
            // The stored size is brought down to what is there: a record asking for 100 bytes more
            // than the file has keeps the real length, so later reads stay inside the file.
            EXPECT_EQ(clip->GetResourceSize(), std::min(c.size, there));
            EXPECT_EQ(log.Contains("AudioClip 'Theme': its streamed data (" + std::to_string(c.size) +
                                   " bytes at " + std::to_string(c.offset) +
                                   ") is cut short in the resource "
                                   "file '" +
                                   file + "' (" + std::to_string(there) +
                                   " bytes there); it plays what is there"),
                      c.cut)
                << log.Text();
            // A cut clip gives exactly one message and a complete one none, so one damaged file
            // does not fill the log.
            EXPECT_EQ(log.Entries().size(), c.cut ? 1u : 0u) << log.Text();
            clip->AwakeAfterLoad(0);
            EXPECT_EQ(clip->GetLoadState(), 0);
            EXPECT_EQ(clip->GetStreamInstanceCount(), 1u);
            AudioSource* source = MakeSource("theme", clip);
            source->Play();
            m_Manager->Update();
            // What is there plays: of a clip cut at half its bytes, its
            // whole pages (a third of its frames).
            const std::vector<float> out = Render(wholeFrames + 4410);
            EXPECT_GT(Peak(out, 0), 0.01f);
            // The last frame with a sample other than zero. Dividing the interleaved index by two
            // turns it into a frame number.
            size_t heard = 0;
            for (size_t i = 0; i < out.size(); ++i)
                if (out[i] != 0.0f)
                    heard = i / 2;
            // The half file must give more than a quarter of the frames, which shows that it did
            // not stop at once. The others must reach nine tenths, which leaves room for a quiet
            // end.
            if (c.half)
                EXPECT_GT(heard, size_t(wholeFrames) / 4) << "of " << wholeFrames;
            else
                EXPECT_GT(heard, size_t(wholeFrames) * 9 / 10) << "of " << wholeFrames;
            source->Stop(true);
            m_Manager->Update();
        }
        else
        {
            EXPECT_TRUE(log.Contains("AudioClip 'Theme': its streamed data")) << log.Text();
            // A refused place is forgotten altogether, so awaking has nothing to open and ends in
            // state 3 like an empty clip.
            EXPECT_TRUE(clip->GetResourcePath().empty());
            clip->AwakeAfterLoad(0);
            EXPECT_EQ(clip->GetLoadState(), 3);
        }
    }
    unlink(path.c_str());
    unlink(halfPath.c_str());
}

TEST_F(AudioScene, SoundsAreMadeOnAnotherThreadWhileTheMixerRuns)
{
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(4000, 0.25f), 1, 44100, 16);
    AudioClip* playing = ConstantClip(0.5f, 44100 * 4);
    AudioSource* source = MakeSource("music", playing);
    source->SetLoop(true);
    source->Play();
    m_Manager->Update();
    // Sized before the thread starts. The loader writes the elements in place, and this thread
    // does not look at them until the join, so the vector needs no lock.
    std::vector<FMOD::Sound*> made(50, nullptr);
    std::thread loader(
        [&]
        {
            for (FMOD::Sound*& sound : made)
            {
                // With FMOD_OPENMEMORY the name argument is the address of the data, which carries
                // no length, so the length has to come from this structure.
                FMOD_CREATESOUNDEXINFO info{};
                info.length = unsigned(wav.size());
                sound = m_Manager->CreateSound(reinterpret_cast<const char*>(wav.data()), info,
                                               FMOD_OPENMEMORY, false);
            }
        });
    // Mixes 25600 frames in small steps while the loader works, so making sounds and mixing
    // overlap for as long as possible.
    for (int i = 0; i < 50; ++i)
        Render(512);
    loader.join();
    for (FMOD::Sound* sound : made)
    {
        ASSERT_NE(sound, nullptr);
        // No clip owns these sounds, so the test gives them back itself before the audio system
        // closes.
        sound->release();
    }
    EXPECT_TRUE(source->IsPlaying());
}

// Stored clips a fuzzer found faults with: they read, awake and play (or
// stay silent) without fault.
TEST_F(AudioScene, StoredClipsFoundByFuzzingLoadCleanly)
{
    const std::string folder = std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Fuzz/AudioClip";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    int count = 0;
    // Takes in whatever the damaged clips log. The messages are not checked, since a clip may be
    // refused or may play.
    LogCapture log;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        SCOPED_TRACE(entry->d_name);
        std::ifstream in(folder + "/" + entry->d_name, std::ios::binary);
        StreamBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        // No failure flag is asked for: a record that cannot be read completely is allowed, and
        // the clip must still bear being awoken and deleted.
        ReadObjectFromBytes(*clip, bytes);
        clip->AwakeAfterLoad(0);
        if (FMOD::Channel* channel = clip->CreateChannel())
        {
            // The clip's channel is started directly, without a source, and some of it is mixed so
            // that the decoder really runs on the stored data. The clip is then deleted right
            // after being mixed.
            channel->setPaused(false);
            m_Manager->Update();
            Render(2048);
        }
        Object::Delete(clip);
        ++count;
    }
    closedir(dir);
    // Without this the test would pass on an empty folder having tried nothing.
    EXPECT_GT(count, 0);
}

// A clip whose data the kit refuses says so once, naming itself and the
// reason, and its source plays silence.
TEST_F(AudioScene, AClipWithDataTheKitRefusesLogsItsNameAndTheReason)
{
    std::vector<uint8_t> wav = MakeWav(std::vector<float>(1000, 0.5f), 1, 44100, 16);
    std::vector<uint8_t> noChannels = wav;
    // Bytes 22 and 23 of a standard WAV header hold the channel count. The rest of the file stays
    // intact, so this count is the one reason to refuse it.
    noChannels[22] = noChannels[23] = 0;
    // 18 bytes, fewer than the 27 of the fixed part of an Ogg page header, so the data ends before
    // the first page is described.
    std::vector<uint8_t> oggHeader = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int type;
        const char* reason;
    } cases[] = {
        {"no channels", noChannels, 20, "Unsupported file or audio format."},
        {"cut ogg", oggHeader, 14, "Unsupported file or audio format."},
        {"garbage", std::vector<uint8_t>(500, 0x42), 0, "Unsupported file or audio format."},
        {"one byte", std::vector<uint8_t>(1, 'R'), 20, "Unsupported file or audio format."},
        {"riff only", std::vector<uint8_t>(wav.begin(), wav.begin() + 12), 20, "Error loading file."},
    };
    MakeListener(Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        clip->SetName(c.name);
        clip->SetFields(c.type, 0, false, false, 0, c.bytes);
        clip->AwakeAfterLoad(0);
        EXPECT_TRUE(log.Contains(std::string("AudioClip '") + c.name +
                                 "': its sound data could not be read (" + c.reason + ")"))
            << log.Text();
        // Counted after awaking and before Play: the refusal is reported when the sound is made,
        // with no second message from another attempt.
        EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
        AudioSource* source = MakeSource("player", clip);
        source->Play();
        std::vector<float> out = Render(2048);
        EXPECT_EQ(Peak(out, 0), 0.0f);
    }
}

// A clip whose data opens but gives no frame (an Ogg Vorbis file of its
// headers only, a WAV file of its header only) says so once, naming itself
// and the reason, however it is loaded: decoded on load, streamed from its
// bytes, or streamed from the resource file. Its source plays silence.
TEST_F(AudioScene, AClipWhoseDataGivesNoFrameLogsItsNameAndTheReason)
{
    std::vector<uint8_t> ogg;
    {
        std::ifstream in("/usr/share/sounds/freedesktop/stereo/bell.oga", std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Reading a missing file leaves the vector empty, so this also fails where the sound theme is
    // not installed.
    ASSERT_GT(ogg.size(), 1000u);
    // The first page with a granule position holds audio: cut there.
    size_t firstAudio = 0;
    // An Ogg page has its granule position in bytes 6 to 13, so a page start is looked at only
    // while 14 bytes remain. The search goes byte by byte and needs no page lengths.
    for (size_t at = 0; at + 14 <= ogg.size() && firstAudio == 0; ++at)
    {
        if (memcmp(ogg.data() + at, "OggS", 4) != 0)
            continue;
        uint64_t granule = 0;
        // Copied because the position in the buffer need not be aligned for a 64-bit value. Only
        // zero or not zero matters, so the byte order plays no part.
        memcpy(&granule, ogg.data() + at + 6, 8);
        if (granule != 0)
            firstAudio = at;
    }
    ASSERT_GT(firstAudio, 0u);
    const std::vector<uint8_t> oggHeaders(ogg.begin(), ogg.begin() + long(firstAudio));
    std::vector<uint8_t> wavHeader = MakeWav(std::vector<float>(1000, 0.5f), 1, 44100, 16);
    // Keeps the standard 44-byte header alone. Its last four bytes are the size of the sample
    // data, set to zero next so that header and content agree.
    wavHeader.resize(44);
    wavHeader[40] = wavHeader[41] = wavHeader[42] = wavHeader[43] = 0; // no data
    std::string folder = TestTemporaryPath("velmo-audio-noframe-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const struct
    {
        const char* name;
        // References, so the byte vectors above are used without copying and have to outlive this
        // table.
        const std::vector<uint8_t>& bytes;
        int type;
    } data[] = {{"ogg headers", oggHeaders, 14}, {"wav header", wavHeader, 20}};
    const char* loads[] = {"decoded on load", "streamed from its bytes", "streamed from the resource file"};
    MakeListener(Vector3f(0, 0, 0));
    for (const auto& d : data)
        for (int load = 0; load < 3; ++load)
        {
            SCOPED_TRACE(std::string(d.name) + ", " + loads[load]);
            LogCapture log;
            AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
            // For the first two ways the loop number is itself the load type. The third has no
            // bytes in the clip and goes through a stored record and a real file.
            if (load < 2)
            {
                clip->SetName(d.name);
                clip->SetFields(d.type, 0, false, false, load, d.bytes);
            }
            else
            {
                const std::string path = std::string(folder) + "/" + d.name + ".resS";
                // The stream is a temporary, closed at the end of this statement, so the bytes are
                // in the file before the clip reads its place in it.
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(d.bytes.data()), std::streamsize(d.bytes.size()));
                ReadWithStreamedImage(*clip, StreamedClipRecord(uint32_t(d.bytes.size()), 0, d.type, d.name),
                                      path);
                ASSERT_EQ(clip->GetResourcePath(), path);
            }
            clip->AwakeAfterLoad(0);
            // The text is left open at the end because the reason goes on after these words.
            EXPECT_TRUE(log.Contains(std::string("AudioClip '") + d.name +
                                     "': its sound data could not be read (End of file unexpectedly reached"))
                << log.Text();
            EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
            AudioSource* source = MakeSource("player", clip);
            source->Play();
            m_Manager->Update();
            EXPECT_EQ(Peak(Render(2048), 0), 0.0f);
        }
    std::filesystem::remove_all(folder);
}

// A clip of the player's own content whose data decodes to nothing but
// zeros (MPEG frames in a WAV clip's place whose contents are lost, a WAV
// of silence) says so once, naming itself, decoded on load or kept
// compressed; a clip with any sound in it says nothing.
TEST_F(AudioScene, AClipThatDecodesToSilenceOnlyLogsItsName)
{
    // MPEG-1 Layer III frames (128 kbit/s, 44100 Hz, stereo) of zeros, and
    // the same with their side information overwritten.
    std::vector<uint8_t> silentMpeg;
    for (int i = 0; i < 40; ++i)
    {
        // 417 bytes is the length of an unpadded frame at this rate: 144 * 128000 / 44100 =
        // 417.96, rounded down. The bytes after the header stay zero, so the frame decodes but
        // holds no sound.
        std::vector<uint8_t> frame(417, 0);
        frame[0] = 0xFF;
        frame[1] = 0xFB;
        frame[2] = 0x90;
        silentMpeg.insert(silentMpeg.end(), frame.begin(), frame.end());
    }
    std::vector<uint8_t> lostSideInfo = silentMpeg;
    // Bytes 4 to 35 of each frame are the 32 bytes of side information of a stereo frame. The four
    // header bytes before them are kept, so the frames are still found.
    for (size_t i = 0; i < lostSideInfo.size(); ++i)
        if (i % 417 >= 4 && i % 417 < 36)
            lostSideInfo[i] = 0xFF;
    std::vector<float> faint(4410, 0.0f);
    // One sample at the smallest step of 16 bits, in the middle of silence. It must be enough to
    // keep the message away, so the check may not use a threshold or look at the beginning alone.
    faint[2000] = 1.0f / 32768.0f;
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool silent;
    } cases[] = {
        {"mpeg of zeros", silentMpeg, true},
        {"mpeg without side information", lostSideInfo, true},
        {"wav of zeros", MakeWav(std::vector<float>(4410, 0.0f), 1, 44100, 16), true},
        {"wav with one faint sample", MakeWav(faint, 1, 44100, 16), false},
    };
    for (const auto& c : cases)
        for (int loadType : {0, 1})
        {
            SCOPED_TRACE(std::string(c.name) + (loadType == 0 ? ", decoded on load" : ", kept compressed"));
            LogCapture log;
            AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
            clip->SetName(c.name);
            // Type 20 is given for the MPEG data as well, which puts MPEG frames where a WAV is
            // announced. They are still expected to open.
            clip->SetFields(20, 0, false, false, loadType, c.bytes);
            clip->AwakeAfterLoad(0);
            // Silence is reported, not refused: the clip keeps its sound and can be played.
            ASSERT_NE(clip->GetSound(), nullptr) << log.Text();
            EXPECT_EQ(log.Contains(std::string("AudioClip '") + c.name +
                                   "': its sound data decodes to silence only ("),
                      c.silent)
                << log.Text();
            EXPECT_EQ(log.Entries().size(), c.silent ? 1u : 0u) << log.Text();
            Object::Delete(clip);
        }
}

// The audio system closed and opened again (another device, new speaker
// settings): a clip from a file that was decoded on load (its bytes went to
// the kit) reads them there again and still plays.
TEST_F(AudioScene, AClipDecodedOnLoadFromAFileStillPlaysAfterTheAudioSystemReloads)
{
    std::string pattern = TestTemporaryPath("velmo-audio-reload-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    // The asset file is asked for below by its name alone, so the base folder has to be set before
    // the persistent manager looks for it.
    SetBaseFolder(folder);
    CreatePathNamePersistentManager();
    {
        AudioClip* stored = Object::Produce<AudioClip>(kMemAudio);
        stored->SetName("click");
        stored->SetFields(20, 0, false, false, 0, MakeWav(std::vector<float>(4410, 0.5f), 1, 44100, 16));
        SerializedFileWriter writer;
        writer.AddObject(stored, 1);
        ASSERT_TRUE(writer.WriteToFile(folder + "/clips.assets"));
        // The clip that was written goes away before the load, so the one obtained below must come
        // from the file and know where its bytes are.
        DestroyObjectWithChecks(stored);
    }
    auto* clip = dynamic_cast<AudioClip*>(
        InstanceIDToObject(GetPersistentManager().InstanceIDFromPathAndLocalID("clips.assets", 1)));
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_TRUE(clip->GetAudioData().empty()) << "the kit holds the decoded sample";
    MakeListener(Vector3f(0, 0, 0));
    AudioSource* source = MakeSource("player", clip);
    // Closing the audio system destroys the decoded sample. The clip has no bytes of its own left,
    // so a sound after this call proves that it read them from the file again.
    m_Manager->ReloadFMOD();
    ASSERT_NE(clip->GetSound(), nullptr);
    source->Play();
    std::vector<float> out = Render(1024);
    EXPECT_NEAR(out[200], kHalf, 1e-3);
    // The objects go while the persistent manager they were loaded through still exists. TearDown
    // unloads again and then finds nothing left of them.
    UnloadAllObjects();
    DestroyPersistentManager();
    ClearBaseFolder();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// Clips made at run time have no file to read their bytes from again: each
// kind (decoded on load, compressed in memory, streamed from memory, by its
// stored fields or through the run-time loader a movie's sound uses) still
// plays again after the audio system closed and opened again (once or
// twice) under the source that played it before.
TEST_F(AudioScene, ClipsMadeAtRunTimeStillPlayAfterTheAudioSystemReloads)
{
    struct Case
    {
        const char* name;
        int loadType, type;
        bool throughLoader;
    };
    const Case cases[] = {
        {"decoded WAV", 0, 20, false},   {"compressed WAV", 1, 20, false},
        {"streamed WAV", 2, 0, false},   {"decoded, type found", 0, 0, false},
        {"loaded decoded", 0, 20, true}, {"loaded compressed", 1, 20, true},
    };
    MakeListener(Vector3f(0, 0, 0));
    // 8820 frames are a fifth of a second, well beyond the 64 and 1024 frames rendered, so silence
    // after the reload cannot be the end of the clip.
    const std::vector<uint8_t> wav = MakeWav(std::vector<float>(8820, 0.5f), 1, 44100, 16);
    for (const Case& c : cases)
        for (int reloads : {1, 2})
        {
            // Two reloads matter as well as one: a clip that gave its bytes away when it made its
            // sound again would survive the first and fall silent after the second.
            SCOPED_TRACE(testing::Message() << c.name << ", " << reloads << " reloads");
            AudioClip* clip = nullptr;
            if (c.throughLoader)
            {
                clip = Object::Produce<AudioClip>(kMemAudio);
                // This path does not call AwakeAfterLoad: InitFromData has to make the sound
                // itself, from a clip that first got its default values.
                clip->Reset();
                ASSERT_TRUE(
                    clip->InitFromData(wav.data(), wav.size(), false, false, c.loadType, false, c.type, 0));
            }
            else
                clip = MakeClip(wav, false, c.loadType, c.type);
            ASSERT_NE(clip->GetSound(), nullptr);
            AudioSource* source = MakeSource("runtime", clip);
            source->Play();
            m_Manager->Update();
            EXPECT_NEAR(Render(64)[40], kHalf, 1e-3) << "before";
            for (int i = 0; i < reloads; ++i)
                m_Manager->ReloadFMOD();
            // The sound must be back right after the reload, before anything asks to play it.
            EXPECT_NE(clip->GetSound(), nullptr);
            // The same source plays again, although the channel it used belonged to the system
            // that was closed. It has to get a new one.
            source->Play();
            m_Manager->Update();
            const std::vector<float> out = Render(1024);
            EXPECT_NEAR(out[200], kHalf, 1e-3) << "after";
            source->Stop(true);
            Render(64);
            // The source is destroyed before the clip it refers to, and both go in each round so
            // that one case cannot be heard in the next.
            DestroyObjectWithChecks(&source->GetGameObject());
            DestroyObjectWithChecks(clip);
        }
}

namespace
{
void PreRegisterAudioAndPhysicsClasses()
{
    PreRegisterAudioClasses();
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
}

// Audio with 3D physics, as the player starts both.
class AudioPhysicsScene : public AudioScene
{
protected:
    // Set in the constructor because the base SetUp uses the pointer, and that runs after
    // construction.
    AudioPhysicsScene() { m_PreRegister = &PreRegisterAudioAndPhysicsClasses; }
    void SetUp() override
    {
        // The base comes first since it starts the classes, the physics ones included. The physics
        // manager then has to be in its slot and awake before the module is created.
        AudioScene::SetUp();
        m_Physics = Object::Produce<PhysicsManager>(kMemBaseObject);
        m_Physics->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Physics);
        m_Physics->AwakeAfterLoad(kDidLoadThreaded);
        CreatePhysicsModule();
    }
    void TearDown() override
    {
        // The reverse of the start: the module goes while its manager exists, and the slot is
        // emptied before the base unloads the objects, so it does not keep a pointer to a deleted
        // manager.
        DestroyPhysicsModule();
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        AudioScene::TearDown();
    }
    PhysicsManager* m_Physics = nullptr;
};
} // namespace

// A source under a rigidbody is heard with the body's velocity (here the
// body has not moved yet, so its displacement says nothing), also from a
// child of the body's game object.
TEST_F(AudioPhysicsScene, ASourceUnderARigidbodyIsHeardWithTheBodysVelocity)
{
    AudioClip* clip = MakeClip(MakeWav(Sine(441.0f, 44100, 88200), 1, 44100, 16), true);
    MakeListener(Vector3f(0, 0, 0));
    for (bool child : {false, true})
    {
        SCOPED_TRACE(child ? "child of the body" : "on the body");
        GameObject* carrier = CreateGameObject("cart", "Transform", nullptr);
        carrier->GetTransform()->SetLocalPosition(Vector3f(0, 0, 20));
        std::string error;
        auto* body = static_cast<Rigidbody*>(AddComponent(*carrier, Rigidbody::kClassID, nullptr, &error));
        ASSERT_NE(body, nullptr) << error;
        body->SetUseGravity(false);
        // Towards the listener at a tenth of the speed of sound.
        body->SetVelocity(Vector3f(0, 0, -34));
        AudioSource* source = MakeSource("horn", clip, Vector3f(0, 0, 20));
        if (child)
            source->GetGameObject().GetTransform()->SetParent(carrier->GetTransform());
        else
        {
            // The source made by the helper sits on an object of its own. For the case on the body
            // itself it is thrown away and another is added to the carrier, which needs the
            // helper's settings again.
            DestroyObjectWithChecks(&source->GetGameObject());
            source =
                static_cast<AudioSource*>(AddComponent(*carrier, AudioSource::kClassID, nullptr, &error));
            source->SetPlayOnAwake(false);
            source->SetAudioClip(clip);
        }
        // The source is 20 units away, well inside this distance, so it is heard at full level and
        // the roll-off does not weaken the tone being measured.
        source->SetMinDistance(100.0f);
        source->Play();
        // Only this source and the kit are updated, with no physics step, so the body stays where
        // it is and its set velocity is the one sign of motion.
        source->Update();
        m_Manager->GetFMODSystem()->update();
        std::vector<float> out = Render(22050);
        // The Doppler shift for a source coming nearer at 34 with sound at 340: 441 * 340 / (340 -
        // 34) = 490 Hz. Taken from the displacement of the body, which is zero, it would have
        // stayed at 441.
        EXPECT_NEAR(MeasureFrequency(out, 0, 44100), 441.0 * 340.0 / 306.0, 3.0);
        source->Stop(true);
        DestroyObjectWithChecks(carrier);
    }
}

// A streamed clip cannot play backwards: a negative pitch names the clip
// and pauses it instead of holding one level for ever.
TEST_F(AudioScene, ANegativePitchOnAStreamedClipIsRefusedNamingTheClip)
{
    MakeListener(Vector3f(0, 0, 0));
    AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
    clip->SetName("theme");
    clip->SetFields(0, 0, false, false, 1, MakeWav(std::vector<float>(44100, 0.5f), 1, 44100, 16));
    clip->AwakeAfterLoad(0);
    AudioSource* source = MakeSource("music", clip);
    source->Play();
    LogCapture log;
    // Set while the clip is already playing, so the refusal has to reach the running channel and
    // not just a later Play.
    source->SetPitch(-1.0f);
    EXPECT_TRUE(
        log.Contains("AudioSource on 'music': the streamed clip 'theme' cannot play backwards (pitch -1)"))
        << log.Text();
    std::vector<float> out = Render(1024);
    // The clip holds 0.5 throughout, so a channel stuck on one sample would show up here as a
    // steady level. Silence shows that it was paused.
    EXPECT_EQ(Peak(out, 0), 0.0f);
}

// Sound to a device where there is none: the player says so in one line
// and runs without sound.
TEST(AudioDeviceTest, NoAudioDeviceFallsBackToNoSoundWithOneLine)
{
    const char* previous = getenv("SDL_AUDIODRIVER");
    // Copied at once, because the text getenv points to may change or go away with the setenv that
    // follows.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    AudioOutputRequest request;
    request.output = FMOD_OUTPUTTYPE_SDL;
    SetAudioOutputRequest(request);
    // The fixture is not used here since it asks for an output without a device. Its steps are
    // repeated with a device output, in the same order.
    if (GetIAudio() == nullptr)
        RegisterAudio(GetPlayerServices());
    StartEngineClasses(&PreRegisterAudioClasses, true);
    {
        LogCapture log;
        AudioManager* manager = Object::Produce<AudioManager>(kMemBaseObject);
        manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, manager);
        manager->AwakeAfterLoad(0);
        ASSERT_NE(manager->GetFMODSystem(), nullptr);
        // Counted over the whole start, so the failed attempt to open the device must not add
        // lines of its own.
        EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
        EXPECT_TRUE(log.Contains("No audio output device: the player runs without sound")) << log.Text();
        FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
        manager->GetFMODSystem()->getOutput(&output);
        // The fallback is the output that keeps time by itself, not the manual one of the other
        // tests, so a player without a device still moves on through its sounds.
        EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
    }
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    SetAudioOutputRequest(AudioOutputRequest());
    // The environment belongs to the whole process, so the variable is put back, or removed if it
    // was not set before, for the tests that follow.
    if (previous != nullptr)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
} // namespace AudioTests
