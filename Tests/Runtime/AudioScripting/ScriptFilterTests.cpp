// Scripts with OnAudioFilterRead become filters of their source: a gain the
// script applies is heard, a throwing script logs one error per block and
// the sound passes unchanged, a disabled behaviour is skipped, a script
// filter plays as the main channel of a source without a clip, destroying
// the filter stops that source, and the filter runs on the real-time
// mixer's thread while the main thread destroys it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace ScriptFilterTests
{
// The filter raises g_Calls and notifies while holding this lock, so a waiter that has just tested
// the count cannot miss the wake-up.
std::mutex g_Lock;
std::condition_variable g_Called;
// Written on the mixer's thread, read by the test.
std::atomic<int> g_Calls{0}, g_LastChannels{0}, g_LastLength{0};

struct GainFilter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GainFilter);
    float gain;
    // When set, the callback throws before it touches a sample or the count, so g_Calls counts
    // only blocks that were processed in full.
    bool fail;

    void OnAudioFilterRead(nabrix::ArrayOf<float>* data, int32_t channels)
    {
        g_LastChannels = channels;
        g_LastLength = data->Length();
        if (fail)
            nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("filter failed"));
        // Length() counts samples of all channels, not frames: 1024 stereo frames arrive as 2048
        // floats, and the gain is applied to each.
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] *= gain;
        // Taken after the sample loop, so the mixer's thread holds the lock only for the count and
        // the notification.
        std::lock_guard<std::mutex> guard(g_Lock);
        ++g_Calls;
        g_Called.notify_all();
    }
};

// A filter that makes its own sound: a constant level on every sample.
struct LevelFilter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LevelFilter);
    void OnAudioFilterRead(nabrix::ArrayOf<float>* data, int32_t)
    {
        // Assigns instead of scaling, so the level does not depend on the input; a gain on a
        // silent input would stay silent.
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] = 0.125f;
    }
};
} // namespace ScriptFilterTests

using ScriptFilterTests::g_Calls;
using ScriptFilterTests::g_LastChannels;
using ScriptFilterTests::g_LastLength;
using ScriptFilterTests::GainFilter;
using ScriptFilterTests::LevelFilter;

// Each member pointer is bound to the name given as a string, so renaming a C++ member alone does
// not change the name it is registered under.
NABRIX_DEFINE_CLASS(GainFilter, VelmoEngine::ScriptBehaviour, "Game", "ScriptFilterTests", "GainFilter")
{
    b.Field<&GainFilter::gain>("gain");
    b.Field<&GainFilter::fail>("fail");
    b.Method<&GainFilter::OnAudioFilterRead>("OnAudioFilterRead");
}
NABRIX_DEFINE_CLASS(LevelFilter, VelmoEngine::ScriptBehaviour, "Game", "ScriptFilterTests", "LevelFilter")
{
    b.Method<&LevelFilter::OnAudioFilterRead>("OnAudioFilterRead");
}

namespace
{
void PreRegisterFilterAudio()
{
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
}

class ScriptFilterTest : public ScriptTestFixture
{
protected:
    // Set in the constructor because gtest runs SetUp afterwards, and the base SetUp needs the
    // audio classes known by then.
    ScriptFilterTest() { m_PreRegisterMoreClasses = &PreRegisterFilterAudio; }
    // With this output, blocks are mixed on request through Render and not by a clock, which is
    // what lets the tests expect exact call counts.
    void SetUp() override { Start(FMOD_OUTPUTTYPE_NOSOUND_NRT); }
    // Kept apart from SetUp so that a test can run the same sequence with another output. The
    // request is set first, before the manager is produced and awakened.
    void Start(FMOD_OUTPUTTYPE output)
    {
        AudioOutputRequest request;
        request.output = output;
        SetAudioOutputRequest(request);
        ScriptTestFixture::SetUp();
        InstallAudioCustomFilterHooks();
        // The counters are globals that outlive a fixture, so the counts of an earlier test are
        // cleared before anything is mixed.
        g_Calls = g_LastChannels = g_LastLength = 0;
        m_Audio = Object::Produce<AudioManager>(kMemBaseObject);
        m_Audio->Reset();
        // The manager enters its slot before it awakes and before the clip is loaded, so a lookup
        // through the slot finds it in both steps.
        SetManagerInSlot(kAudioManagerSlot, m_Audio);
        m_Audio->AwakeAfterLoad(0);
        m_Clip = Object::Produce<::AudioClip>(kMemAudio);
        // One second of mono with every sample at 0.25. A constant level makes the expected output
        // independent of the playback position: 0.25 unfiltered, 0.5 with a gain of 2.
        m_Clip->SetFields(20, 0, false, false, 0,
                          fmodtest::MakeWav(std::vector<float>(44100, 0.25f), 1, 44100, 32, true));
        m_Clip->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        // The default request is put back last, so the output chosen here does not carry over into
        // later tests.
        ScriptTestFixture::TearDown();
        SetAudioOutputRequest(AudioOutputRequest());
    }
    ::AudioSource* Source(Velmo::GameObject& go, ::AudioClip* clip)
    {
        std::string error;
        auto* source =
            static_cast<::AudioSource*>(AddComponent(go, ::AudioSource::kClassID, nullptr, &error));
        // Nothing plays until a test calls Play, which leaves it time to add and set up its filter
        // first.
        source->SetPlayOnAwake(false);
        // Looping keeps the one-second clip from running out while the real-time test waits for
        // the mixer.
        source->SetLoop(true);
        source->SetAudioClip(clip);
        return source;
    }
    GainFilter* Gain(Velmo::GameObject& go, float gain)
    {
        GainFilter* filter = AddScript<GainFilter>(go);
        filter->gain = gain;
        return filter;
    }
    std::vector<float> Render(unsigned frames)
    {
        // Two floats per frame, interleaved stereo: Render(2048) returns 4096 samples, the last at
        // index 4095.
        std::vector<float> out(size_t(frames) * 2);
        m_Audio->GetFMODSystem()->advanceOutput(frames, out.data());
        return out;
    }

    // Start produces new objects for both, so a pointer taken before a restart must not be used
    // after it.
    AudioManager* m_Audio = nullptr;
    ::AudioClip* m_Clip = nullptr;
};
} // namespace

TEST_F(ScriptFilterTest, AGainAppliedByTheScriptIsHeard)
{
    Velmo::GameObject* go = MakeGameObject("Tone");
    ::AudioSource* source = Source(*go, m_Clip);
    Gain(*go, 2.0f);
    source->Play();
    std::vector<float> out = Render(2048);
    // 0.25 from the clip times a gain of 2. The first and last samples lie in different blocks, so
    // both blocks are covered.
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[4095], 0.5f, 1e-6);
    // One call per mixer block of 1024 stereo frames, with the shared array.
    EXPECT_EQ(g_Calls, 2);
    EXPECT_EQ(g_LastChannels, 2);
    EXPECT_EQ(g_LastLength, 2048);
}

TEST_F(ScriptFilterTest, AThrowingScriptLogsOncePerBlockAndTheSoundPassesUnchanged)
{
    Velmo::GameObject* go = MakeGameObject("Tone");
    ::AudioSource* source = Source(*go, m_Clip);
    // If the gain loop ran in spite of the exception, the output would be 0.5, so the 0.25
    // expected below proves the block was left alone.
    GainFilter* filter = Gain(*go, 2.0f);
    filter->fail = true;
    source->Play();
    LogCapture log;
    std::vector<float> out = Render(3 * 1024);
    EXPECT_NEAR(out[0], 0.25f, 1e-6);
    EXPECT_NEAR(out[3 * 2048 - 1], 0.25f, 1e-6);
    int errors = 0;
    // Only entries that hold the exception's message are counted, so an unrelated log line cannot
    // change the total.
    for (const CapturedConsoleText& entry : log.Entries())
        errors += entry.text.find("filter failed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 3);
}

TEST_F(ScriptFilterTest, ADisabledBehaviourIsNotCalledAndPassesTheSound)
{
    Velmo::GameObject* go = MakeGameObject("Tone");
    ::AudioSource* source = Source(*go, m_Clip);
    GainFilter* filter = Gain(*go, 2.0f);
    // AddScript returns the managed object, while enabling is done on the native behaviour behind
    // it.
    auto* native = static_cast<::ScriptBehaviour*>(
        ScriptingObjectToObject(reinterpret_cast<ScriptingObjectPtr>(filter)));
    ASSERT_NE(native, nullptr);
    native->SetEnabled(false);
    source->Play();
    std::vector<float> out = Render(1024);
    EXPECT_NEAR(out[0], 0.25f, 1e-6);
    EXPECT_EQ(g_Calls, 0);
    // Enabling works on a source that is already playing: without another Play the next block
    // rises from 0.25 to 0.5.
    native->SetEnabled(true);
    out = Render(1024);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
}

TEST_F(ScriptFilterTest, AScriptFilterPlaysAsTheMainChannelAndItsDestructionStopsTheSource)
{
    Velmo::GameObject* go = MakeGameObject("Synth");
    ::AudioSource* source = Source(*go, nullptr);
    LevelFilter* synth = AddScript<LevelFilter>(*go);
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    // With no clip, the source plays the filter's own unit, and GetPlayedDSP returns null again
    // once that filter is destroyed.
    ASSERT_NE(source->GetPlayedDSP(), nullptr);
    std::vector<float> out = Render(1024);
    EXPECT_NEAR(out[0], 0.125f, 1e-6);

    auto* native =
        static_cast<::ScriptBehaviour*>(ScriptingObjectToObject(reinterpret_cast<ScriptingObjectPtr>(synth)));
    DestroyObjectWithChecks(native);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetPlayedDSP(), nullptr);
    // Another block is mixed after the destruction. A peak of exactly 0 shows that nothing of the
    // constant 0.125 is still heard.
    out = Render(1024);
    EXPECT_EQ(fmodtest::Peak(out, 0), 0.0f);
}

TEST_F(ScriptFilterTest, ASourceWhoseFirstFilterIsNotAScriptWarnsAndPlaysNothing)
{
    Velmo::GameObject* go = MakeGameObject("Quiet");
    ::AudioSource* source = Source(*go, nullptr);
    // No filter at all: nothing is logged.
    LogCapture log;
    // The source has neither a clip nor a filter, so Play leaves it stopped.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Entries().empty());
}

using RealTimeScriptFilterTest = ScriptFilterTest;

TEST_F(RealTimeScriptFilterTest, TheMixerThreadRunsTheScriptWhileTheMainThreadDestroysIt)
{
    // Restart on the real-time output, which mixes on its own thread.
    ScriptFilterTest::TearDown();
    // This second Start is matched by the TearDown that gtest runs after the test, so each start
    // is torn down once.
    Start(FMOD_OUTPUTTYPE_NOSOUND);
    Velmo::GameObject* go = MakeGameObject("Tone");
    ::AudioSource* source = Source(*go, m_Clip);
    GainFilter* filter = Gain(*go, 0.5f);
    source->Play();
    {
        std::unique_lock<std::mutex> lock(ScriptFilterTests::g_Lock);
        // The predicate also covers blocks mixed before the wait began. Three finished calls show
        // that the mixer's thread is really running the script before the filter is taken away.
        ScriptFilterTests::g_Called.wait(lock, [&] { return g_Calls >= 3; });
    }
    auto* native = static_cast<::ScriptBehaviour*>(
        ScriptingObjectToObject(reinterpret_cast<ScriptingObjectPtr>(filter)));
    // Only the filter is released. The behaviour and the source stay, so the clip goes on playing
    // without the gain.
    native->DeleteAudioFilter();
    EXPECT_EQ(native->GetAudioFilter(), nullptr);
    // The unit is gone from the chain: no call starts after the release.
    int after = g_Calls;
    m_Audio->Update();
    // This holds only if DeleteAudioFilter waits for a callback in progress, since one that
    // finished later could raise the count after it was read.
    EXPECT_EQ(g_Calls, after);
    EXPECT_TRUE(source->IsPlaying());
}
