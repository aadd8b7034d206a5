/*
 * Runs a script's audio callback inside the FMOD mixer and supplies the sample arrays the script
 * works on. CreateDSP makes a unit that carries its filter as user data; the mixer then calls
 * ReadCallback, which copies a block into a managed array, invokes the script and copies the
 * result out. The shared array belongs to the AudioManager and has to exist before a unit runs,
 * because the callback looks it up but does not create it. The hooks at the end let
 * ScriptBehaviour make and switch these filters through the ScriptAudioFilter base.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>

namespace
{
void LogFMODFailure(FMOD_RESULT result)
{
    if (result != FMOD_OK)
        ErrorString(FMOD_ErrorString(result));
}

// The class is looked up on the first call and kept in a static, so later calls, including those
// on the mixer's thread, do no lookup.
ScriptingClassPtr SingleClass()
{
    static ScriptingClassPtr single = ScriptingClassFromName("mscorlib.dll", "System", "Single");
    return single;
}

// The array must not be null; GetReadBuffer and ReadCallback test that before they ask for its
// elements.
float* Elements(ScriptingArrayPtr array)
{
    return static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
}
} // namespace

AudioCustomFilter::AudioCustomFilter(ScriptBehaviour& behaviour)
    : m_Domain(nullptr), m_DSP(nullptr), m_Behaviour(&behaviour), m_InCallback(false),
      m_AttachedSource(nullptr)
{
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Release();
}

// Can run again: the constructor calls it, and GetOrCreateDSP repeats it while there is no unit,
// so a filter built before the FMOD system exists gets its unit later.
void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManager();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (m_DSP == nullptr && system != nullptr)
    {
        // The mixer's calls need the buffers: they are made here, on the
        // main thread, before the unit can run.
        manager->GetScriptCallbackBuffers();
        FMOD_DSP_DESCRIPTION description{};
        description.read = &AudioCustomFilter::ReadCallback;
        description.userdata = this;
        FMOD_RESULT result = system->createDSP(&description, &m_DSP);
        if (result != FMOD_OK)
        {
            // Null keeps a failed creation retryable and makes Release return early.
            m_DSP = nullptr;
            LogFMODFailure(result);
        }
        // The unit starts bypassed; the setBypass hook or a reload of the audio system switches it
        // on.
        if (m_DSP != nullptr)
            m_DSP->setBypass(true);
    }
    // ReadCallback attaches the mixer's thread to this domain.
    m_Domain = ScriptingGetCurrentDomain();
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

// The source is stopped first so that it no longer plays through the unit when that goes. A second
// call finds m_DSP null and does nothing, so the destructor may follow an explicit Release.
void AudioCustomFilter::Release()
{
    if (m_DSP == nullptr)
        return;
    if (m_AttachedSource != nullptr)
        m_AttachedSource->Stop(true);
    m_AttachedSource = nullptr;
    // The kit holds this until a running callback of the unit has returned.
    LogFMODFailure(m_DSP->release());
    m_DSP = nullptr;
}

FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* input, float* output,
                                            unsigned int length, int inChannels, int)
{
    void* userData = nullptr;
    if (state == nullptr || state->instance == nullptr ||
        state->instance->getUserData(&userData) != FMOD_OK || userData == nullptr)
        return FMOD_OK;
    AudioCustomFilter& filter = *static_cast<AudioCustomFilter*>(userData);
    ScriptBehaviour* behaviour = filter.m_Behaviour;
    if (behaviour == nullptr || !behaviour->GetEnabled())
        return FMOD_OK;
    AudioManager* manager = GetAudioManager();
    ScriptCallbackBuffers* buffers =
        manager != nullptr ? manager->GetExistingScriptCallbackBuffers() : nullptr;
    if (buffers == nullptr)
        return FMOD_OK;
    filter.m_InCallback = true;
    // Managed code may run only on an attached thread. Null on the main thread also means that
    // there is nothing to detach at the end.
    ScriptingThreadPtr thread =
        CurrentThreadIsMainThread() ? nullptr : AttachCurrentThreadToScripting(filter.m_Domain);
    // The block is interleaved, so 1024 frames of 2 channels make 2048 floats.
    const int n = int(length) * inChannels;
    ScriptingArrayPtr data = buffers->GetReadBuffer(n);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingMethodPtr method = behaviour->GetMethod(kScriptMethodAudioFilterRead);
    if (data != nullptr && instance != nullptr && method != nullptr)
    {
        std::memcpy(Elements(data), input, size_t(n) * sizeof(float));
        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.objectInstanceID = behaviour->GetInstanceID();
        // The exception comes back through Invoke and is logged below with the behaviour's
        // instance ID.
        invocation.logException = false;
        invocation.AddObject(reinterpret_cast<ScriptingObjectPtr>(data));
        invocation.AddInt(inChannels);
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        if (exception != nullptr)
            LogScriptingException(exception, behaviour->GetInstanceID());
        else
            std::memcpy(output, Elements(data), size_t(n) * sizeof(float));
    }
    if (thread != nullptr)
        DetachCurrentThreadFromScripting(thread);
    filter.m_InCallback = false;
    return FMOD_OK;
}

// ---------------------------------------------------------------- buffers

ScriptCallbackBuffers::ScriptCallbackBuffers(int length1, int length2)
    : m_Length2(length2), m_Handle1(0), m_Handle2(0)
{
    ScriptingArrayPtr first = ScriptingArrayNew(SingleClass(), length1);
    ScriptingArrayPtr second = ScriptingArrayNew(SingleClass(), length2);
    // The GC handles keep the arrays alive, since the collector does not see native members. A
    // handle of 0 stands for an array that could not be made.
    if (first != nullptr)
        m_Handle1 = ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(first));
    if (second != nullptr)
        m_Handle2 = ScriptingGCHandleNew(reinterpret_cast<ScriptingObjectPtr>(second));
}

ScriptCallbackBuffers::~ScriptCallbackBuffers()
{
    if (m_Handle1 != 0)
        ScriptingGCHandleFree(m_Handle1);
    if (m_Handle2 != 0)
        ScriptingGCHandleFree(m_Handle2);
}

ScriptingArrayPtr ScriptCallbackBuffers::GetReadBuffer(int n)
{
    ScriptingArrayPtr shared =
        m_Handle2 != 0 ? reinterpret_cast<ScriptingArrayPtr>(ScriptingGCHandleGetTarget(m_Handle2)) : nullptr;
    if (shared != nullptr && n == m_Length2)
        return shared;
    if (n < 0)
        return nullptr;
    // With a shared length of 2048, n = 1024 copies the first 1024 values, and n = 4096 copies
    // 2048 and leaves the rest zero, as new managed arrays are.
    ScriptingArrayPtr array = ScriptingArrayNew(SingleClass(), n);
    if (array != nullptr && shared != nullptr)
        std::memcpy(Elements(array), Elements(shared), size_t(std::min(n, m_Length2)) * sizeof(float));
    return array;
}

// ---------------------------------------------------------------- hooks

void InstallAudioCustomFilterHooks()
{
    ScriptAudioFilterHooks hooks;
    hooks.create = [](ScriptBehaviour& behaviour) -> ScriptAudioFilter*
    { return new AudioCustomFilter(behaviour); };
    // The downcasts hold because the create hook above makes nothing but AudioCustomFilter
    // objects.
    hooks.getOrCreateDSP = [](ScriptAudioFilter& filter)
    { return static_cast<AudioCustomFilter&>(filter).GetOrCreateDSP(); };
    hooks.getDSP = [](ScriptAudioFilter& filter) { return static_cast<AudioCustomFilter&>(filter).GetDSP(); };
    hooks.setBypass = [](FMOD::DSP* dsp, bool bypass)
    {
        if (dsp != nullptr)
            dsp->setBypass(bypass);
    };
    SetScriptAudioFilterHooks(hooks);
}
