#pragma once
// AudioFilter: the base of the effect components. Each owns one effect unit
// of the kit, of a type fixed by its class, and keeps the unit's parameters
// equal to its stored fields (Update writes them). Where the unit sits is
// decided by the chain's owner: the listener on the same game object puts it
// on the mix of every effect-processed sound, the source on its own wet
// group. Enabling and disabling only switches the unit's bypass.
#include "Platform/FMOD/FMOD.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Player/Behaviour.h"

#include <cstdint>

class AudioFilter : public Behaviour
{
    VELMO_DECLARE_ABSTRACT_OBJECT(AudioFilter, 181, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioFilter(MemoryLabel label, ObjectCreationMode mode, FMOD_DSP_TYPE type);
    ~AudioFilter() override;

    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The unit, made first when there is none; null when that failed.
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();
    void CreateDSP();
    FMOD_DSP_TYPE GetDSPType() const { return m_Type; }

protected:
    void SetParameter(int index, float value);

private:
    FMOD_DSP_TYPE m_Type;
    FMOD::DSP* m_DSP;
};

template <class TransferFunction> void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

class AudioChorusFilter : public AudioFilter
{
    VELMO_DECLARE_OBJECT(AudioChorusFilter, 166, AudioFilter)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth;
};

class AudioDistortionFilter : public AudioFilter
{
    VELMO_DECLARE_OBJECT(AudioDistortionFilter, 170, AudioFilter)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float m_DistortionLevel;
};

class AudioEchoFilter : public AudioFilter
{
    VELMO_DECLARE_OBJECT(AudioEchoFilter, 168, AudioFilter)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    uint32_t m_Delay;
    float m_DecayRatio, m_WetMix, m_DryMix;
};

class AudioHighPassFilter : public AudioFilter
{
    VELMO_DECLARE_OBJECT(AudioHighPassFilter, 165, AudioFilter)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float m_CutoffFrequency, m_HighpassResonanceQ;
};

class AudioLowPassFilter : public AudioFilter
{
    VELMO_DECLARE_OBJECT(AudioLowPassFilter, 169, AudioFilter)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    // The source's distance (over its maximum distance) to a low-pass level
    // 0..1; with two keys or more it drives the cutoff.
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

    float m_CutoffFrequency, m_LowpassResonanceQ;

private:
    AnimationCurve m_LowpassLevelCustomCurve;
};
