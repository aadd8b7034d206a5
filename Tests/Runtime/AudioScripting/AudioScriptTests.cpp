// Scripts reach the audio components through VelmoEngine.AudioSource,
// AudioListener and AudioClip: every member through its internal call, the
// deprecated delayed Play, null clips and dead sources, and the clip's PCM
// entry methods.
#include "Managed/VelmoEngine/Audio.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <functional>

using ManagedSource = VelmoEngine::AudioSource;
using ManagedClip = VelmoEngine::AudioClip;

namespace
{
void PreRegisterAudio()
{
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
}

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return static_cast<System::Exception*>(e.Get())->klass->name;
    }
    return "nothing";
}

class AudioScriptTest : public ScriptTestFixture
{
protected:
    AudioScriptTest() { m_PreRegisterMoreClasses = &PreRegisterAudio; }
    void SetUp() override
    {
        AudioOutputRequest request;
        request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
        SetAudioOutputRequest(request);
        ScriptTestFixture::SetUp();
        m_Audio = Object::Produce<AudioManager>(kMemBaseObject);
        m_Audio->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Audio);
        m_Audio->AwakeAfterLoad(0);
        m_Clip = Object::Produce<::AudioClip>(kMemAudio);
        m_Clip->SetFields(20, 0, false, false, 0,
                          fmodtest::MakeWav(std::vector<float>(44100, 0.5f), 1, 44100, 16));
        m_Clip->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        ScriptTestFixture::TearDown();
        SetAudioOutputRequest(AudioOutputRequest());
    }
    ::AudioSource* NativeSource(const char* name)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        std::string error;
        auto* source =
            static_cast<::AudioSource*>(AddComponent(*go, ::AudioSource::kClassID, nullptr, &error));
        source->SetPlayOnAwake(false);
        return source;
    }
    template <class T> static T* Wrap(Object* object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }

    AudioManager* m_Audio = nullptr;
    ::AudioClip* m_Clip = nullptr;
};
} // namespace

TEST_F(AudioScriptTest, MembersReachTheSource)
{
    ::AudioSource* native = NativeSource("Music");
    ManagedSource* source = Wrap<ManagedSource>(native);
    ManagedClip* clip = Wrap<ManagedClip>(m_Clip);
    source->set_clip(clip);
    EXPECT_EQ(native->GetAudioClip().GetInstanceID(), m_Clip->GetInstanceID());
    EXPECT_EQ(static_cast<ManagedClip*>(source->get_clip()), clip);
    source->set_volume(2.0f);
    EXPECT_EQ(source->get_volume(), 1.0f);
    source->set_volume(-1.0f);
    EXPECT_EQ(source->get_volume(), 0.0f);
    source->set_volume(0.5f);
    source->set_loop(true);
    EXPECT_TRUE(native->GetLoop());
    source->set_playOnAwake(true);
    EXPECT_TRUE(native->GetPlayOnAwake());

    EXPECT_FALSE(source->get_isPlaying());
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    source->PlayOneShot(clip);
    EXPECT_EQ(native->GetOneShotCount(), 1u);
    source->Stop();
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(native->GetOneShotCount(), 0u);

    // set_clip(null) stops a playing source.
    source->Play();
    source->set_clip(nullptr);
    EXPECT_FALSE(source->get_isPlaying());
    EXPECT_EQ(source->get_clip().Get(), nullptr);

    m_Audio->SetVolume(0.25f);
    EXPECT_EQ(VelmoEngine::AudioListener::get_volume(), 0.25f);
}

TEST_F(AudioScriptTest, ADelayedPlayWarnsAndStartsThatManySamplesLater)
{
    ::AudioSource* native = NativeSource("Late");
    ManagedSource* source = Wrap<ManagedSource>(native);
    source->set_clip(Wrap<ManagedClip>(m_Clip));
    LogCapture log;
    source->Play(uint64_t(44100));
    EXPECT_TRUE(log.Contains(
        "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"));
    size_t warnings = log.Entries().size();
    EXPECT_TRUE(source->get_isPlaying());
    uint64_t clock = m_Audio->GetDSPClock();
    m_Audio->Update();
    unsigned hi = 0, lo = 0;
    native->GetMainChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(uint64_t(hi) << 32 | lo, clock + 44100);
    source->Play();
    EXPECT_EQ(log.Entries().size(), warnings);
}

TEST_F(AudioScriptTest, NullClipsAreIgnoredAndDeadSourcesRaise)
{
    ::AudioSource* native = NativeSource("Shots");
    ManagedSource* source = Wrap<ManagedSource>(native);
    EXPECT_EQ(Raised([&] { source->PlayOneShot(nullptr); }), "nothing");
    EXPECT_EQ(native->GetOneShotCount(), 0u);

    // An inactive source warns and plays nothing.
    source->set_clip(Wrap<ManagedClip>(m_Clip));
    native->GetGameObject().SetActive(false);
    LogCapture log;
    source->Play();
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source->get_isPlaying());

    VelmoEngine::Object::DestroyImmediate(source);
    EXPECT_EQ(Raised([&] { source->Play(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { source->get_volume(); }), "NullReferenceException");
}

namespace
{
struct PcmFiller : System::Object
{
    NABRIX_CLASS_BODY(PcmFiller);
    int32_t lastPosition = -1;
    void Fill(nabrix::ArrayOf<float>* data)
    {
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] = 0.25f;
    }
    void Seek(int32_t position) { lastPosition = position; }
};
} // namespace

NABRIX_DEFINE_CLASS(PcmFiller, System::Object, "Game", "", "PcmFiller")
{
    b.Field<&PcmFiller::lastPosition>("lastPosition");
    b.Method<&PcmFiller::Fill>("Fill");
    b.Method<&PcmFiller::Seek>("Seek");
}

TEST_F(AudioScriptTest, PCMEntryMethodsCallTheirDelegatesWhenSet)
{
    ManagedClip* clip = Wrap<ManagedClip>(m_Clip);
    auto* data = nabrix::ArrayOf<float>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*data)[i] = 9.0f;
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(7);
    EXPECT_EQ((*data)[0], 9.0f);

    auto* filler = nabrix::New<PcmFiller>();
    clip->m_PCMReaderCallback =
        nabrix::MakeDelegate<ManagedClip::PCMReaderCallback, &PcmFiller::Fill>(filler);
    clip->m_PCMSetPositionCallback =
        nabrix::MakeDelegate<ManagedClip::PCMSetPositionCallback, &PcmFiller::Seek>(filler);
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(7);
    EXPECT_EQ((*data)[3], 0.25f);
    EXPECT_EQ(filler->lastPosition, 7);
}
