// The effect components, the reverb filter and the reverb zone on a fresh
// registry: their defaults and clamps, the parameters they write, the chains
// of sources and listeners heard in the mix through the manual clock
// (bypass, BypassEffects, listener against source chains), the cutoff a
// source drives by distance, and a zone heard by the listener's place.
#include "Platform/FMOD/FMODState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioRegistration.h"
#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

namespace AudioFilterTests
{

using namespace fmodtest;
using Velmo::GameObject;

namespace
{
void PreRegisterFilterClasses()
{
    PreRegisterEngineClass_NamedObject();
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
    PreRegisterEngineClass_AudioFilter();
    PreRegisterEngineClass_AudioChorusFilter();
    PreRegisterEngineClass_AudioDistortionFilter();
    PreRegisterEngineClass_AudioEchoFilter();
    PreRegisterEngineClass_AudioHighPassFilter();
    PreRegisterEngineClass_AudioLowPassFilter();
    PreRegisterEngineClass_AudioReverbFilter();
    PreRegisterEngineClass_AudioReverbZone();
}

const int kRate = 44100;

double ToneAmplitude(const std::vector<float>& stereo, double frequency, size_t from, size_t count)
{
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i)
    {
        double v = stereo[(from + i) * 2];
        double phase = 2.0 * M_PI * frequency * double(from + i) / kRate;
        re += v * std::cos(phase);
        im += v * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(count);
}

class AudioFilterScene : public testing::Test
{
protected:
    void SetUp() override
    {
        AudioOutputRequest request;
        request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
        SetAudioOutputRequest(request);
        if (GetIAudio() == nullptr)
            RegisterAudio(GetPlayerServices());
        StartEngineClasses(&PreRegisterFilterClasses, true);
        m_Manager = Object::Produce<AudioManager>(kMemBaseObject);
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        UnloadAllObjects();
        DestroyMessageRegistry();
        Object::CleanupAllClasses();
        SetAudioOutputRequest(AudioOutputRequest());
    }

    AudioClip* ToneClip(float frequency, bool is3D = false)
    {
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        clip->SetFields(20, 0, is3D, false, 0,
                        MakeWav(Sine(frequency, kRate, kRate * 2, 0.25f), 1, kRate, 32, true));
        clip->AwakeAfterLoad(0);
        return clip;
    }
    GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        go->GetTransform()->SetLocalPosition(position);
        return go;
    }
    template <class T> T* Add(GameObject& go)
    {
        std::string error;
        T* component = static_cast<T*>(AddComponent(go, T::kClassID, nullptr, &error));
        EXPECT_NE(component, nullptr) << error;
        return component;
    }
    AudioSource* AddSource(GameObject& go, AudioClip* clip)
    {
        AudioSource* source = Add<AudioSource>(go);
        source->SetPlayOnAwake(false);
        source->SetLoop(true);
        source->SetAudioClip(clip);
        return source;
    }
    std::vector<float> Render(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        m_Manager->GetFMODSystem()->advanceOutput(frames, out.data());
        return out;
    }
    // The level of a tone in the mix after the filters settle, relative to
    // the clip's 0.25.
    double ToneGain(float frequency)
    {
        m_Manager->Update();
        std::vector<float> out = Render(kRate / 4);
        size_t count = size_t(std::lround(std::floor(frequency * 0.1) * kRate / frequency));
        return ToneAmplitude(out, frequency, kRate / 10, count) / 0.25;
    }
    static float Parameter(FMOD::DSP* dsp, int index)
    {
        float value = -12345.0f;
        if (dsp != nullptr)
            dsp->getParameter(index, &value);
        return value;
    }

    AudioManager* m_Manager = nullptr;
};
} // namespace

TEST_F(AudioFilterScene, FiltersClampTheirFieldsAndTheLowPassMakesItsDefaultKey)
{
    GameObject* go = MakeObject("fx");
    AddSource(*go, nullptr);
    AudioEchoFilter* echo = Add<AudioEchoFilter>(*go);
    struct EchoCase
    {
        uint32_t stored, expected;
    } echoCases[] = {{0, 10}, {6000, 5000}, {250, 250}, {0x80000000u, 10}, {UINT32_MAX, 10}};
    for (const EchoCase& c : echoCases)
    {
        echo->m_Delay = c.stored;
        echo->CheckConsistency();
        EXPECT_EQ(echo->m_Delay, c.expected) << c.stored;
    }

    AudioLowPassFilter* lowPass = Add<AudioLowPassFilter>(*go);
    ASSERT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKeyCount(), 1);
    EXPECT_NEAR(lowPass->GetCustomLowpassLevelCurve().GetKey(0).value, 1.0f - 5000.0f / 22000.0f, 1e-6);
    EXPECT_EQ(lowPass->GetCustomLowpassLevelCurve().GetPreInfinity(), 2);
    lowPass->m_CutoffFrequency = 30000;
    lowPass->GetCustomLowpassLevelCurve().Assign(nullptr, nullptr);
    lowPass->CheckConsistency();
    EXPECT_EQ(lowPass->m_CutoffFrequency, 22000);
    EXPECT_EQ(lowPass->GetCustomLowpassLevelCurve().GetKey(0).value, 0.0f);

    AudioChorusFilter* chorus = Add<AudioChorusFilter>(*go);
    chorus->m_Delay = 0;
    chorus->m_Rate = 50;
    chorus->m_Depth = -1;
    chorus->CheckConsistency();
    EXPECT_EQ(chorus->m_Delay, 0.1f);
    EXPECT_EQ(chorus->m_Rate, 20.0f);
    EXPECT_EQ(chorus->m_Depth, 0.0f);

    AudioReverbFilter* reverb = Add<AudioReverbFilter>(*go);
    reverb->m_LFReference = 10000;
    reverb->m_HFReference = 20;
    reverb->m_DecayTime = 0;
    reverb->CheckConsistency();
    EXPECT_EQ(reverb->m_LFReference, 10000.0f);
    EXPECT_EQ(reverb->m_HFReference, 20.0f);
    EXPECT_EQ(reverb->m_DecayTime, 0.1f);

    AudioReverbZone* zone = Add<AudioReverbZone>(*go);
    zone->m_HFReference = 500;
    zone->m_LFReference = 5000;
    zone->m_MinDistance = 10;
    zone->m_MaxDistance = 5;
    zone->CheckConsistency();
    EXPECT_EQ(zone->m_HFReference, 1000.0f);
    EXPECT_EQ(zone->m_LFReference, 1000.0f);
    EXPECT_EQ(zone->m_MaxDistance, 10.0f);
    zone->m_MinDistance = -3;
    zone->CheckConsistency();
    EXPECT_EQ(zone->m_MinDistance, 0.0f);
}

TEST_F(AudioFilterScene, EnabledFiltersWriteTheirFieldsToTheirUnits)
{
    GameObject* go = MakeObject("fx");
    AddSource(*go, nullptr);
    AudioEchoFilter* echo = Add<AudioEchoFilter>(*go);
    ASSERT_NE(echo->GetDSP(), nullptr);
    FMOD::DSP* dsp = echo->GetDSP();
    dsp->setParameter(2, 77.0f);
    echo->m_Delay = 120;
    echo->m_DecayRatio = 0.25f;
    echo->m_DryMix = 0.75f;
    echo->m_WetMix = 0.5f;
    const uint64_t before = dsp->m_State->parameterWriteCount;
    echo->Update();
    const uint64_t* at = dsp->m_State->parameterWrittenAt;
    EXPECT_EQ(dsp->m_State->parameterWriteCount, before + 4);
    EXPECT_EQ((std::vector<uint64_t>{at[0], at[1], at[3], at[4]}),
              (std::vector<uint64_t>{before + 1, before + 2, before + 3, before + 4}))
        << "written in the order 0, 1, 3, 4";
    EXPECT_EQ(Parameter(dsp, 0), 120.0f);
    EXPECT_EQ(Parameter(dsp, 1), 0.25f);
    EXPECT_EQ(Parameter(dsp, 3), 0.75f);
    EXPECT_EQ(Parameter(dsp, 4), 0.5f);
    // Parameter 2 is never written.
    EXPECT_EQ(Parameter(dsp, 2), 77.0f);

    AudioChorusFilter* chorus = Add<AudioChorusFilter>(*go);
    chorus->Update();
    const float chorusValues[7] = {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Parameter(chorus->GetDSP(), i), chorusValues[i]) << i;

    // A filter added disabled gets a bypassed unit from a chain owner only;
    // enabling keeps the same unit and clears the bypass.
    GameObject* quiet = MakeObject("quiet");
    AddSource(*quiet, nullptr);
    AudioHighPassFilter* highPass = Add<AudioHighPassFilter>(*quiet);
    highPass->SetEnabled(false);
    highPass->ReleaseDSP();
    EXPECT_EQ(highPass->GetDSP(), nullptr);
    FMOD::DSP* made = highPass->GetOrCreateDSP();
    ASSERT_NE(made, nullptr);
    bool bypass = false;
    made->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    highPass->SetEnabled(true);
    EXPECT_EQ(highPass->GetDSP(), made);
    made->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    highPass->SetEnabled(false);
    made->getBypass(&bypass);
    EXPECT_TRUE(bypass);
}

TEST_F(AudioFilterScene, TheReverbFilterWritesItsPresetOrItsOwnSettings)
{
    GameObject* go = MakeObject("fx");
    AddSource(*go, nullptr);
    AudioReverbFilter* reverb = Add<AudioReverbFilter>(*go);
    FMOD::DSP* dsp = reverb->GetDSP();
    ASSERT_NE(dsp, nullptr);
    struct Case
    {
        int preset;
        float expected[14];
    } cases[] = {
        {27, {0, 0, 0, 1, 0.5f, -10000, 0, 0, 0.04f, 100, 100, 5000, 0, 250}},
        {-1, {0, 0, 0, 1, 0.5f, -10000, 0, 0, 0.04f, 100, 100, 5000, 0, 250}},
        {1, {0, -1000, -100, 1.49f, 0.83f, -2602, 0, 200, 0.011f, 100, 100, 5000, 0, 250}},
        {0, {0, -10000, -10000, 1, 1, -2602, 0, 200, 0.011f, 0, 0, 5000, 0, 250}},
        {26, {0, -1000, -151, 7.56f, 0.91f, -626, 0, 774, 0.03f, 100, 100, 5000, 0, 250}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.preset);
        reverb->Reset();
        reverb->m_ReverbPreset = c.preset;
        reverb->Update();
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(Parameter(dsp, i), c.expected[i]) << "parameter " << i;
    }
    // With a preset selected, edits of the copied fields do not survive.
    reverb->m_ReverbPreset = 1;
    reverb->m_Room = -5;
    reverb->m_DryLevel = -300;
    reverb->Update();
    EXPECT_EQ(reverb->m_Room, -1000.0f);
    EXPECT_EQ(Parameter(dsp, 0), -300.0f);
}

TEST_F(AudioFilterScene, AZoneHoldsPresetOneAndHandsItsRecordToItsReverb)
{
    GameObject* go = MakeObject("zone", Vector3f(1, 2, 3));
    AudioReverbZone* zone = Add<AudioReverbZone>(*go);
    EXPECT_EQ(zone->m_Room, -1000);
    EXPECT_EQ(zone->m_RoomHF, -100);
    EXPECT_EQ(zone->m_DecayTime, 1.49f);
    EXPECT_EQ(zone->m_DecayHFRatio, 0.83f);
    EXPECT_EQ(zone->m_Reflections, -2602);
    EXPECT_EQ(zone->m_ReflectionsDelay, 0.007f);
    EXPECT_EQ(zone->m_Reverb, 200);
    EXPECT_EQ(zone->m_ReverbDelay, 0.011f);
    EXPECT_EQ(zone->m_HFReference, 5000.0f);
    EXPECT_EQ(zone->m_Diffusion, 100.0f);
    EXPECT_EQ(zone->m_Density, 100.0f);
    EXPECT_EQ(zone->m_LFReference, 250.0f);
    EXPECT_EQ(zone->m_RoomLF, 0);
    EXPECT_EQ(zone->m_RoomRolloffFactor, 0.0f);

    FMOD::Reverb* reverb = zone->GetReverb();
    ASSERT_NE(reverb, nullptr);
    EXPECT_TRUE(reverb->m_Active);
    EXPECT_EQ(reverb->m_Position.z, 3.0f);
    EXPECT_EQ(reverb->m_MinDistance, 10.0f);
    EXPECT_EQ(reverb->m_MaxDistance, 15.0f);
    FMOD_REVERB_PROPERTIES properties{};
    reverb->getProperties(&properties);
    EXPECT_EQ(properties.Room, -1000);
    EXPECT_EQ(properties.Flags, 0x3fu);

    // User settings: a record from the fields.
    zone->m_ReverbPreset = 27;
    zone->m_Room = -500;
    FMOD_REVERB_PROPERTIES user = zone->GetReverbProperties(27);
    EXPECT_EQ(user.Environment, -1);
    EXPECT_EQ(user.Flags, 0x33fu);
    EXPECT_EQ(user.ModulationTime, 0.25f);
    EXPECT_EQ(user.Room, -500);
    EXPECT_EQ(zone->GetReverbProperties(-1).Flags, 0x33fu);
    // The preset number takes effect on the next load, not in Update.
    zone->m_ReverbPreset = 0;
    zone->Update();
    reverb->getProperties(&properties);
    EXPECT_EQ(properties.Room, -1000);
    zone->AwakeAfterLoad(0);
    reverb->getProperties(&properties);
    EXPECT_EQ(properties.Room, -10000);

    // Disabled: the reverb stays but goes quiet; the zone leaves the list.
    zone->SetEnabled(false);
    EXPECT_EQ(zone->GetReverb(), reverb);
    EXPECT_FALSE(reverb->m_Active);
    // Audio closed and opened again: listed zones get new reverbs.
    zone->SetEnabled(true);
    m_Manager->ReloadFMOD();
    ASSERT_NE(zone->GetReverb(), nullptr);
    EXPECT_TRUE(zone->GetReverb()->m_Active);
}

TEST_F(AudioFilterScene, SourceAndListenerChainsAreHeardUnlessBypassed)
{
    AudioClip* high = ToneClip(4000);
    GameObject* sourceObject = MakeObject("source");
    AudioSource* source = AddSource(*sourceObject, high);
    AudioLowPassFilter* lowPass = Add<AudioLowPassFilter>(*sourceObject);
    lowPass->m_CutoffFrequency = 500;
    lowPass->Update();
    source->Play();
    // 4 kHz is three octaves above a 500 Hz cutoff: about -36 dB.
    EXPECT_LT(ToneGain(4000), 0.03);

    // A disabled filter stays in the chain and passes the sound.
    lowPass->SetEnabled(false);
    EXPECT_NEAR(ToneGain(4000), 1.0, 0.01);
    lowPass->SetEnabled(true);
    EXPECT_LT(ToneGain(4000), 0.03);
    // BypassEffects skips the source's own filters.
    source->SetBypassEffects(true);
    EXPECT_NEAR(ToneGain(4000), 1.0, 0.01);
    source->SetBypassEffects(false);
    EXPECT_LT(ToneGain(4000), 0.03);
    lowPass->SetEnabled(false);

    // A filter on the listener's object processes every effect-processed
    // source, but not one that bypasses listener effects.
    GameObject* ear = MakeObject("ear");
    Add<AudioListener>(*ear);
    AudioHighPassFilter* highPass = Add<AudioHighPassFilter>(*ear);
    highPass->m_CutoffFrequency = 20000;
    highPass->Update();
    EXPECT_LT(ToneGain(4000), 0.03);
    source->SetBypassListenerEffects(true);
    EXPECT_NEAR(ToneGain(4000), 1.0, 0.01);
    source->SetBypassListenerEffects(false);
    // The source's BypassEffects leaves the listener's chain in place.
    source->SetBypassEffects(true);
    EXPECT_LT(ToneGain(4000), 0.03);
}

// A filter on an object with neither a source nor a listener (a content
// author's or a script's slip) is refused for every kind, with an error
// naming the object and what it lacks; one a level holds there anyway
// warns; another source's tone plays on.
TEST_F(AudioFilterScene, AFilterOnAnObjectWithoutASourceOrListenerIsRefusedNamingIt)
{
    const int kinds[] = {AudioChorusFilter::kClassID,  AudioDistortionFilter::kClassID,
                         AudioEchoFilter::kClassID,    AudioHighPassFilter::kClassID,
                         AudioLowPassFilter::kClassID, AudioReverbFilter::kClassID};
    GameObject* sourceObject = MakeObject("source");
    AudioSource* source = AddSource(*sourceObject, ToneClip(4000));
    source->Play();
    ASSERT_NEAR(ToneGain(4000), 1.0, 0.01);
    GameObject* lone = MakeObject("lone");
    for (int kind : kinds)
    {
        SCOPED_TRACE(kind);
        std::string error;
        EXPECT_EQ(AddComponent(*lone, kind, nullptr, &error), nullptr);
        EXPECT_NE(error.find("'lone'"), std::string::npos) << error;
        EXPECT_NE(error.find("AudioListener"), std::string::npos) << error;
        EXPECT_NE(error.find("AudioSource"), std::string::npos) << error;
        EXPECT_NEAR(ToneGain(4000), 1.0, 0.01);
    }
    // A level file can still hold one there (requirements are checked
    // when a component is added): it loads, warns naming its class and
    // object, and filters nothing.
    for (int kind : kinds)
    {
        SCOPED_TRACE(kind);
        GameObject* loaded = MakeObject("loaded");
        auto* filter = static_cast<AudioFilter*>(Object::Produce(kind, 0, kMemAudio, kCreateObjectDefault));
        ASSERT_NE(filter, nullptr);
        filter->Reset();
        LogCapture log;
        loaded->AddComponentToList(filter);
        filter->AwakeAfterLoad(0);
        EXPECT_TRUE(log.Contains(filter->GetClassName() + " on 'loaded' filters nothing")) << log.Text();
        EXPECT_NEAR(ToneGain(4000), 1.0, 0.01);
        DestroyObjectWithChecks(loaded);
    }
    // With a source the same object takes each of them, without a word.
    AddSource(*lone, nullptr);
    for (int kind : kinds)
    {
        SCOPED_TRACE(kind);
        std::string error;
        LogCapture log;
        EXPECT_NE(AddComponent(*lone, kind, nullptr, &error), nullptr) << error;
        EXPECT_FALSE(log.Contains("filters nothing")) << log.Text();
    }
}

TEST_F(AudioFilterScene, TheLowPassCurveDrivesTheCutoffByDistance)
{
    GameObject* ear = MakeObject("ear");
    Add<AudioListener>(*ear);
    // Straight ahead of the listener, so both channels hear it.
    GameObject* sourceObject = MakeObject("source", Vector3f(0, 0, 5));
    AudioSource* source = AddSource(*sourceObject, ToneClip(1000, true));
    source->SetMinDistance(10);
    source->SetMaxDistance(10);
    AudioLowPassFilter* lowPass = Add<AudioLowPassFilter>(*sourceObject);
    source->Play();

    // One key: the cutoff stays.
    m_Manager->Update();

    EXPECT_EQ(lowPass->m_CutoffFrequency, 5000.0f);

    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    keys[0].outSlope = keys[1].inSlope = 1.0f;
    keys[0].inSlope = keys[1].outSlope = 1.0f;
    lowPass->GetCustomLowpassLevelCurve().Assign(keys, keys + 2);
    struct Case
    {
        float z, cutoff;
    } cases[] = {{5, 22000 - 21990 * 0.5f}, {0, 22000}, {10, 10}, {30, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.z);
        sourceObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, c.z));
        m_Manager->Update();
        EXPECT_NEAR(lowPass->m_CutoffFrequency, c.cutoff, 0.5f);
        EXPECT_NEAR(Parameter(lowPass->GetDSP(), 0), c.cutoff, 0.5f);
    }
    // Heard: at the far end the 1 kHz tone is deep below a 10 Hz cutoff.
    EXPECT_LT(ToneGain(1000), 0.01);
    sourceObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0.01f));
    m_Manager->Update();
    EXPECT_NEAR(ToneGain(1000), 1.0, 0.05);
}

TEST_F(AudioFilterScene, AZoneIsHeardByTheListenersPlaceAndNotByABypassingSource)
{
    GameObject* ear = MakeObject("ear");
    Add<AudioListener>(*ear);
    GameObject* zoneObject = MakeObject("zone", Vector3f(0, 0, 0));
    AudioReverbZone* zone = Add<AudioReverbZone>(*zoneObject);
    zone->m_MinDistance = 2;
    zone->m_MaxDistance = 6;
    zone->m_ReverbPreset = 27;
    zone->m_Room = 0;
    zone->m_Reverb = 0;
    zone->AwakeAfterLoad(0);
    GameObject* sourceObject = MakeObject("source");
    AudioSource* source = AddSource(*sourceObject, ToneClip(440));
    // The reverb's tail: what is heard in the 0.2 s after the source stops.
    auto tail = [&](const Vector3f& listener)
    {
        ear->GetTransform()->SetLocalPosition(listener);
        source->Play();
        m_Manager->Update();
        Render(kRate / 4);
        source->Stop(true);
        std::vector<float> out = Render(kRate / 5);
        return Peak(out, 0);
    };
    source->SetBypassReverbZones(true);
    EXPECT_EQ(tail(Vector3f(0, 0, 0)), 0.0f);
    source->SetBypassReverbZones(false);
    EXPECT_GT(tail(Vector3f(0, 0, 0)), 0.01f);
    EXPECT_EQ(tail(Vector3f(20, 0, 0)), 0.0f);

    // The listener's volume applies to the reverb as to the dry sound; each
    // measure starts after the last tail has died away.
    auto tailAtVolume = [&](float volume)
    {
        m_Manager->SetVolume(volume);
        Render(kRate * 4);
        return tail(Vector3f(0, 0, 0));
    };
    const float full = tailAtVolume(1.0f);
    ASSERT_GT(full, 0.01f);
    // (The peak lands on a slightly different sample each time.)
    EXPECT_NEAR(tailAtVolume(0.5f) / full, 0.5f, 0.05f);
    EXPECT_EQ(tailAtVolume(0.0f), 0.0f);
    m_Manager->SetVolume(1.0f);
}

// The listener's volume, mute and pause changed while a tail rings on after
// its source stopped: the tail follows them as the dry sound would.
TEST_F(AudioFilterScene, TheListenersVolumeAndPauseCoverATailThatRingsAfterItsSourceStopped)
{
    GameObject* ear = MakeObject("ear");
    Add<AudioListener>(*ear);
    AudioReverbZone* zone = Add<AudioReverbZone>(*MakeObject("zone"));
    zone->m_MinDistance = 2;
    zone->m_MaxDistance = 6;
    zone->m_ReverbPreset = 27;
    zone->m_Room = 0;
    zone->m_Reverb = 0;
    zone->AwakeAfterLoad(0);
    AudioSource* source = AddSource(*MakeObject("source"), ToneClip(440));
    // 0.25 s of tone, stopped, 0.05 s of tail; then the change, and the peak
    // of the next 0.2 s (each run after the last tail has died away).
    auto tailAfter = [&](const std::function<void()>& change)
    {
        Render(kRate * 4);
        source->Play();
        m_Manager->Update();
        Render(kRate / 4);
        source->Stop(true);
        Render(kRate / 20);
        change();
        const float peak = Peak(Render(kRate / 5), 0);
        m_Manager->SetVolume(1.0f);
        m_Manager->SetPause(false);
        return peak;
    };
    const float ringing = tailAfter([] {});
    ASSERT_GT(ringing, 0.01f);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        float share;
    };
    const Case cases[] = {
        {"volume 1 -> 0", [&] { m_Manager->SetVolume(0.0f); }, 0.0f},
        {"volume 1 -> 0.5", [&] { m_Manager->SetVolume(0.5f); }, 0.5f},
        {"paused", [&] { m_Manager->SetPause(true); }, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float peak = tailAfter(c.change);
        if (c.share == 0.0f)
            EXPECT_EQ(peak, 0.0f);
        else
            EXPECT_NEAR(peak / ringing, c.share, 0.05f);
    }
    // A sound started after a pause and a resume is heard with its tail.
    EXPECT_NEAR(tailAfter([] {}) / ringing, 1.0f, 0.05f);
}

TEST_F(AudioFilterScene, TheReverbFiltersPresetsAndUserSettingsAreHeardInTheTail)
{
    // A quarter second of tone, then what the reverb leaves between 0.5 and
    // 0.7 s after it ended (the dry sound is gone by then).
    auto tail = [&](int preset, float decay)
    {
        GameObject* go = MakeObject("verb");
        AudioSource* source = AddSource(*go, nullptr);
        AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
        clip->SetFields(20, 0, false, false, 0,
                        MakeWav(Sine(440, kRate, kRate / 4, 0.25f), 1, kRate, 32, true));
        clip->AwakeAfterLoad(0);
        source->SetLoop(false);
        source->SetAudioClip(clip);
        AudioReverbFilter* reverb = Add<AudioReverbFilter>(*go);
        reverb->m_ReverbPreset = preset;
        reverb->m_DecayTime = decay;
        reverb->m_DecayHFRatio = 1.0f;
        reverb->Update();
        source->Play();
        Render(kRate / 4 + kRate / 2);
        std::vector<float> out = Render(kRate / 5);
        DestroyObjectWithChecks(go);
        return double(Peak(out, 0));
    };
    const double generic = tail(1, 1.0f); // preset 1: 1.49 s
    const double user = tail(27, 5.0f);   // user settings: 5 s
    const double off = tail(0, 1.0f);     // preset 0: the reverb is off
    EXPECT_GT(generic, 1e-4);
    EXPECT_GT(user, generic * 2);
    EXPECT_EQ(off, 0.0);
}
} // namespace AudioFilterTests
