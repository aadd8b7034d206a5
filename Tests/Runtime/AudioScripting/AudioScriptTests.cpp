// Scripts reach the audio components through VelmoEngine.AudioSource,
// AudioListener and AudioClip: every member through its internal call, the
// deprecated delayed Play, null clips and dead sources, and the clip's PCM
// entry methods.
#include "Managed/VelmoEngine/Audio.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

using ManagedSource = VelmoEngine::AudioSource;
using ManagedClip = VelmoEngine::AudioClip;

namespace
{
// Set as a hook in the AudioScriptTest constructor, so it is in place before any SetUp runs and
// starts the engine.
void PreRegisterAudio()
{
    PreRegisterEngineClass_AudioManager();
    PreRegisterEngineClass_AudioBehaviour();
    PreRegisterEngineClass_AudioListener();
    PreRegisterEngineClass_AudioSource();
    PreRegisterEngineClass_AudioClip();
}

// Runs the call and turns its outcome into a string to compare: the class name of the managed
// exception without its namespace, or "nothing" when the call returns. Any other C++ exception
// passes through and fails the test.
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
        // With the non-real-time output the mix moves only when a test asks for it, so sample
        // positions and the DSP clock are repeatable.
        StartWithOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        m_Clip = Object::Produce<::AudioClip>(kMemAudio);
        // One second of mono sound: 44100 samples of 0.5 at 44100 Hz.
        m_Clip->SetFields(20, 0, false, false, 0,
                          fmodtest::MakeWav(std::vector<float>(44100, 0.5f), 1, 44100, 16));
        m_Clip->AwakeAfterLoad(0);
    }
    void TearDown() override
    {
        ScriptTestFixture::TearDown();
        // The output request outlives the fixture's world, so it is put back to the default once
        // that world is down; otherwise the next test would inherit this one's output.
        SetAudioOutputRequest(AudioOutputRequest());
    }
    // The fixture's world with an audio manager mixing into the output.
    void StartWithOutput(FMOD_OUTPUTTYPE output)
    {
        AudioOutputRequest request;
        request.output = output;
        SetAudioOutputRequest(request);
        ScriptTestFixture::SetUp();
        m_Audio = Object::Produce<AudioManager>(kMemBaseObject);
        m_Audio->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Audio);
        m_Audio->AwakeAfterLoad(0);
    }
    ::AudioSource* NativeSource(const char* name)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        std::string error;
        auto* source =
            static_cast<::AudioSource*>(AddComponent(*go, ::AudioSource::kClassID, nullptr, &error));
        // Only an explicit Play may start the source, so the tests control when sound begins.
        source->SetPlayOnAwake(false);
        return source;
    }
    // The cast is unchecked: T has to be the managed class that belongs to the object's native
    // class. Asking again for the same object gives the same wrapper, which lets tests compare
    // wrappers by pointer.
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
    // Volume is clamped to the range 0 to 1: 2.0 reads back as 1.0 and -1.0 as 0.0.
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
    // One-shots are counted apart from the source's main clip, yet a single Stop ends both.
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

    // The listener's static volume has no source behind it; it reads the manager's own value.
    m_Audio->SetVolume(0.25f);
    EXPECT_EQ(VelmoEngine::AudioListener::get_volume(), 0.25f);
}

TEST_F(AudioScriptTest, ADelayedPlayWarnsAndStartsThatManySamplesLater)
{
    ::AudioSource* native = NativeSource("Late");
    ManagedSource* source = Wrap<ManagedSource>(native);
    source->set_clip(Wrap<ManagedClip>(m_Clip));
    LogCapture log;
    // The uint64_t argument picks the overload with a delay in samples; 44100 of them are one
    // second at 44100 Hz.
    source->Play(uint64_t(44100));
    EXPECT_TRUE(log.Contains(
        "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"));
    // Kept as a baseline: the plain Play at the end must add no entry to it.
    size_t warnings = log.Entries().size();
    EXPECT_TRUE(source->get_isPlaying());
    // Read before Update, because the expected start is counted from this clock value.
    uint64_t clock = m_Audio->GetDSPClock();
    m_Audio->Update();
    unsigned hi = 0, lo = 0;
    native->GetMainChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    // FMOD hands out the 64-bit clock as two 32-bit halves. The cast comes before the shift, since
    // shifting a 32-bit value by 32 is undefined.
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

    // This destroys the native source, while the managed wrapper stays reachable through the local
    // pointer. Calls and property reads on it then raise instead of touching the dead object.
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

// Lists every field and method of the type for the managed runtime, under the names scripts would
// see.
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
    // 9.0 is a marker that no delegate writes, so finding it after the first two calls shows that
    // an unset delegate leaves the array alone and raises nothing.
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
    // The same two calls as before, now with delegates: the reader fills up to the last element,
    // and the position arrives unchanged.
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(7);
    EXPECT_EQ((*data)[3], 0.25f);
    EXPECT_EQ(filler->lastPosition, 7);
}

namespace
{
// Where a read off the main thread is signalled.
std::mutex g_SynthLock;
std::condition_variable g_SynthReadOffMain;

// A script that makes its clip's samples: every sample at its level, or a
// throw; it notes whether a read of its first read's length got another
// array than the first, and whether a read ran on another
// thread than the main one. Managed objects start zeroed.
struct ScriptSynth : System::Object
{
    NABRIX_CLASS_BODY(ScriptSynth);
    float level;
    bool fail;
    bool otherArray;
    bool readOnOtherThread;
    int32_t reads;
    int32_t seeks;
    int32_t lastSeek;
    nabrix::Ref<nabrix::ArrayOf<float>> firstArray;

    void Fill(nabrix::ArrayOf<float>* data)
    {
        ++reads;
        // Arrays are compared by identity, and only for reads as long as the first one. If the
        // first read has 1024 samples, a later one of 500 is ignored, while another of 1024 in a
        // different array sets otherArray, which then stays set.
        if (firstArray == nullptr)
            firstArray = data;
        else if (data->Length() == firstArray->Length())
            otherArray = otherArray || firstArray.Get() != data;
        if (!CurrentThreadIsMainThread())
        {
            // The flag changes under the lock the waiting test holds while checking it, so the
            // wake-up cannot slip in between that check and the sleep.
            std::lock_guard<std::mutex> guard(g_SynthLock);
            readOnOtherThread = true;
            g_SynthReadOffMain.notify_all();
        }
        // Thrown only after the read has been counted and its thread noted, so a failing read
        // still shows up in those fields. The array is left as it came.
        if (fail)
            nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("synth failed"));
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] = level;
    }
    void Seek(int32_t position)
    {
        ++seeks;
        lastSeek = position;
    }
};

ScriptSynth* NewSynth()
{
    auto* synth = nabrix::New<ScriptSynth>();
    // A level above zero is needed to tell the synth's samples from silence; a new object would
    // start at 0.
    synth->level = 0.25f;
    return synth;
}
} // namespace

NABRIX_DEFINE_CLASS(ScriptSynth, System::Object, "Game", "", "ScriptSynth")
{
    b.Field<&ScriptSynth::level>("level");
    b.Field<&ScriptSynth::fail>("fail");
    b.Field<&ScriptSynth::otherArray>("otherArray");
    b.Field<&ScriptSynth::readOnOtherThread>("readOnOtherThread");
    b.Field<&ScriptSynth::reads>("reads");
    b.Field<&ScriptSynth::seeks>("seeks");
    b.Field<&ScriptSynth::lastSeek>("lastSeek");
    b.Field<&ScriptSynth::firstArray>("firstArray");
    b.Method<&ScriptSynth::Fill>("Fill");
    b.Method<&ScriptSynth::Seek>("Seek");
}

namespace
{
// The objects logged exceptions named (reads run on this thread here).
std::vector<int> g_LoggedInstanceIDs;
// Stands in for the normal dispatch of logged exceptions: it notes the object's ID, then forwards
// everything, so a LogCapture still sees the message.
void NoteException(const char* message, const char* scriptStackTrace, const char* consoleStackTrace,
                   int errorNumber, const char* file, int line, int mode, int instanceID, int identifier)
{
    g_LoggedInstanceIDs.push_back(instanceID);
    DispatchLogMessage(message, scriptStackTrace, consoleStackTrace, errorNumber, file, line, mode,
                       instanceID, identifier);
}

class ScriptFedClipTest : public AudioScriptTest
{
protected:
    // A single-channel 2D clip of `frames` frames at 44100 Hz, fed by a new synth.
    ::AudioClip* MakeClip(uint32_t frames, bool stream, ScriptSynth*& synth)
    {
        synth = NewSynth();
        auto* clip = Object::Produce<::AudioClip>(kMemAudio);
        ManagedClip* wrapper = Wrap<ManagedClip>(clip);
        wrapper->m_PCMReaderCallback =
            nabrix::MakeDelegate<ManagedClip::PCMReaderCallback, &ScriptSynth::Fill>(synth);
        wrapper->m_PCMSetPositionCallback =
            nabrix::MakeDelegate<ManagedClip::PCMSetPositionCallback, &ScriptSynth::Seek>(synth);
        EXPECT_TRUE(clip->InitFromScript(frames, 1, 44100, false, stream));
        return clip;
    }
    // Advances the output by that many frames and returns them as interleaved stereo: frame n has
    // its left sample at index 2n and its right at 2n + 1. Successive calls continue where the
    // last one ended.
    std::vector<float> Render(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        m_Audio->GetFMODSystem()->advanceOutput(frames, out.data());
        return out;
    }
    ManagedSource* PlayOn(const char* name, ::AudioClip* clip, bool loop)
    {
        ManagedSource* source = Wrap<ManagedSource>(NativeSource(name));
        source->set_clip(Wrap<ManagedClip>(clip));
        source->set_loop(loop);
        source->Play();
        // The manager gets an update after Play and before the caller renders, so the start has
        // reached the mixer by then.
        m_Audio->Update();
        return source;
    }
};
} // namespace

TEST_F(ScriptFedClipTest, ASourcePlaysWhatTheScriptsReaderWrites)
{
    for (bool stream : {false, true})
    {
        SCOPED_TRACE(stream ? "streamed" : "read whole");
        ScriptSynth* synth = nullptr;
        ::AudioClip* clip = MakeClip(20000, stream, synth);
        EXPECT_TRUE(clip->IsFedByScript());
        EXPECT_EQ(clip->GetChannelCount(), 1);
        EXPECT_EQ(clip->GetFrequency(), 44100);
        ManagedSource* source = PlayOn(stream ? "Streamed" : "Whole", clip, false);
        EXPECT_TRUE(source->get_isPlaying());
        std::vector<float> out = Render(15000);
        EXPECT_EQ(out[0], 0.25f);
        EXPECT_EQ(out[1], 0.25f);
        // The left sample of the last frame rendered, still within the clip's 20000 frames.
        EXPECT_EQ(out[14999 * 2], 0.25f);
        EXPECT_GT(synth->reads, 1) << "the kit reads in pieces";
        EXPECT_FALSE(synth->otherArray) << "a steady length reuses the manager's array";
        // The clip ends after its frames.
        out = Render(10000);
        // This second render covers clip frames 15000 to 24999. Index 4000 is frame 19000, still
        // inside the clip; index 6000 is frame 21000, past its end and silent.
        EXPECT_EQ(out[4000 * 2], 0.25f);
        EXPECT_EQ(out[6000 * 2], 0.0f);
        // Stopped so that this pass's source cannot mix into the next one.
        source->Stop();
    }
}

TEST_F(ScriptFedClipTest, ALoopingStreamSeeksTheScriptBackToTheStart)
{
    ScriptSynth* synth = nullptr;
    ::AudioClip* clip = MakeClip(10000, true, synth);
    PlayOn("Loop", clip, true);
    // Creating and starting the clip may already have sought and read, so the counters are taken
    // from here on.
    synth->seeks = 0;
    int readsBefore = synth->reads;
    // The new level separates samples read from now on from those already buffered at 0.25.
    synth->level = 0.5f;
    std::vector<float> out = Render(25000);
    EXPECT_GE(synth->seeks, 1);
    EXPECT_EQ(synth->lastSeek, 0);
    EXPECT_GT(synth->reads, readsBefore);
    // With 10000 frames per pass, frame 24000 lies 4000 frames into the third pass, far beyond
    // anything buffered before the level changed.
    EXPECT_EQ(out[24000 * 2], 0.5f) << "the second pass is read again";
}

TEST_F(ScriptFedClipTest, AThrowingReaderIsLoggedWithTheClipAndLeavesSilence)
{
    ScriptSynth* synth = nullptr;
    ::AudioClip* clip = MakeClip(20000, true, synth);
    // Set after MakeClip, which expects the clip's setup to succeed.
    synth->fail = true;
    g_LoggedInstanceIDs.clear();
    SetScriptingExceptionDispatchFunction(&NoteException);
    LogCapture log;
    PlayOn("Broken", clip, false);
    std::vector<float> out = Render(5000);
    // The hook is taken out before the checks, so it does not stay behind for later tests.
    SetScriptingExceptionDispatchFunction(nullptr);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_TRUE(log.Contains("synth failed"));
    EXPECT_NE(std::find(g_LoggedInstanceIDs.begin(), g_LoggedInstanceIDs.end(), clip->GetInstanceID()),
              g_LoggedInstanceIDs.end())
        << "the exception names the clip";
    // The script recovers: the next reads play.
    synth->fail = false;
    // 5000 frames have passed and 8192 more end at 13192, inside the clip's 20000. The check sits
    // late in this render, leaving room for silence already buffered to play out first.
    out = Render(8192);
    EXPECT_EQ(out[8000 * 2], 0.25f);
}

TEST_F(ScriptFedClipTest, TheMixerThreadReadsTheScriptOnARealTimeOutput)
{
    // The default output mixes on the kit's own thread, which joins the
    // scripting runtime for the read.
    TearDown();
    StartWithOutput(FMOD_OUTPUTTYPE_NOSOUND);
    ScriptSynth* synth = nullptr;
    ::AudioClip* clip = MakeClip(44100 * 60, true, synth);
    PlayOn("Live", clip, true);
    std::unique_lock<std::mutex> lock(g_SynthLock);
    // The condition is checked before the first sleep, so a read that happened before the lock was
    // taken still counts. Waiting releases the lock, which Fill needs on the mixer thread; the
    // result is false only if 30 seconds pass without such a read.
    EXPECT_TRUE(g_SynthReadOffMain.wait_for(lock, std::chrono::seconds(30),
                                            [&] { return synth->readOnOtherThread; }));
}

TEST_F(AudioScriptTest, PCMDelegatesBeginOnAWorkerAndEndWaitingForTheCall)
{
    ScriptSynth* synth = NewSynth();
    auto* reader = nabrix::MakeDelegate<ManagedClip::PCMReaderCallback, &ScriptSynth::Fill>(synth);
    auto* seeker = nabrix::MakeDelegate<ManagedClip::PCMSetPositionCallback, &ScriptSynth::Seek>(synth);
    auto* data = nabrix::ArrayOf<float>::New(8);
    nabrix::Ref<System::IAsyncResult> read = reader->BeginInvoke(data, nullptr, nullptr);
    // EndInvoke blocks until the worker is done, so the array and the synth's fields can be read
    // afterwards without a lock. The worker wrote into the caller's own array, not a copy.
    reader->EndInvoke(read);
    EXPECT_EQ((*data)[7], 0.25f);
    EXPECT_TRUE(synth->readOnOtherThread) << "BeginInvoke runs the call on a worker";

    System::Object* state = nabrix::StringNewUtf8("state");
    nabrix::Ref<System::IAsyncResult> sought = seeker->BeginInvoke(1234, nullptr, state);
    EXPECT_EQ(sought->get_AsyncState().Get(), state);
    seeker->EndInvoke(sought);
    EXPECT_EQ(synth->lastSeek, 1234);
    auto* async = reinterpret_cast<System::Runtime::Remoting::Messaging::AsyncResult*>(sought.Get());
    // Only the delegate's own parameter is stored; the callback and the state are not part of the
    // arguments.
    ASSERT_EQ(async->arguments->Length(), 1);
    EXPECT_EQ(async->arguments->Items()[0]->klass, nabrix::PrimitiveClass(nabrix::kTypeI4))
        << "the position travels boxed";

    // What the reader raised comes out of EndInvoke.
    synth->fail = true;
    // BeginInvoke itself does not raise here: the exception happens on the worker and is kept
    // until EndInvoke.
    nabrix::Ref<System::IAsyncResult> failed = reader->BeginInvoke(data, nullptr, nullptr);
    EXPECT_EQ(Raised([&] { reader->EndInvoke(failed); }), "InvalidOperationException");
    // Lookup is by name and parameter count: BeginInvoke takes the delegate's one parameter plus
    // callback and state, EndInvoke just the async result.
    EXPECT_NE(nabrix::FindMethod(ManagedClip::PCMReaderCallback::StaticClass(), "BeginInvoke", 3), nullptr);
    EXPECT_NE(nabrix::FindMethod(ManagedClip::PCMSetPositionCallback::StaticClass(), "EndInvoke", 1),
              nullptr);
}
