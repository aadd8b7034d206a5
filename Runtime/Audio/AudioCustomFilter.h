#pragma once
// AudioCustomFilter: the script filter of a behaviour whose script has
// OnAudioFilterRead(float[] data, int channels). It owns a custom unit of
// the kit whose read callback runs on the mixer's thread, hands each block
// to the script and takes the script's samples as the unit's output. A
// block the script throws on (or a disabled behaviour's) passes unchanged.
// Releasing the unit stops the source that plays it, and the kit makes the
// release wait for a callback that is running.
#include "Platform/FMOD/FMOD.h"
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

class AudioSource;

class AudioCustomFilter : public ScriptAudioFilter
{
public:
    explicit AudioCustomFilter(ScriptBehaviour& behaviour);
    ~AudioCustomFilter() override;

    void CreateDSP();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Stops the attached source, then releases the unit.
    void Release();

    ScriptBehaviour* GetBehaviour() const { return m_Behaviour; }
    AudioSource* GetAttachedSource() const { return m_AttachedSource; }
    void SetAttachedSource(AudioSource* source) { m_AttachedSource = source; }
    bool IsInCallback() const { return m_InCallback; }

    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* input, float* output, unsigned int length,
                                    int inChannels, int outChannels);

private:
    ScriptingDomainPtr m_Domain;
    FMOD::DSP* m_DSP;
    ScriptBehaviour* m_Behaviour;
    volatile bool m_InCallback;
    AudioSource* m_AttachedSource;
};

// The managed float arrays the script filters and readers are handed: the
// second one (DSP buffer length x the larger channel count) is shared by
// every script filter on the mixer thread.
class ScriptCallbackBuffers
{
public:
    ScriptCallbackBuffers(int length1, int length2);
    ~ScriptCallbackBuffers();
    // The shared array when n is its length; else a new array of n floats
    // holding as many leading values of the shared one as both have.
    ScriptingArrayPtr GetReadBuffer(int n);
    int GetSecondLength() const { return m_Length2; }

private:
    int m_Length2;
    ScriptingGCHandle m_Handle1, m_Handle2;
};

// Installs the script filter hooks of ScriptBehaviour (the audio module's
// registration calls it).
void InstallAudioCustomFilterHooks();
