/*
 * Implements the built-in effect components as thin wrappers that each drive one FMOD unit. The
 * base class creates, bypasses and releases the unit, while a subclass supplies the unit type, the
 * stored fields, their defaults and their limits. Values flow one way: loading or Reset fills the
 * fields, CheckConsistency clamps them, and Update writes them to the unit by parameter index. A
 * unit may be missing at any time, for instance when there is no FMOD system, so the code that
 * touches it tests for null first.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cstdint>

using Velmo::GameObject;

namespace
{
// Clamp(30000, 10, 22000) gives 22000 and Clamp(3, 10, 22000) gives 10; low must not exceed high.
float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

// ---------------------------------------------------------------- base

AudioFilter::AudioFilter(MemoryLabel label, ObjectCreationMode mode, FMOD_DSP_TYPE type)
    : Super(label, mode), m_Type(type), m_DSP(nullptr)
{
}

AudioFilter::~AudioFilter()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    m_DSP = nullptr;
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)
VELMO_CLASS_PREREGISTRATION(AudioFilter, AudioFilter::PreRegister())

void AudioFilter::CreateDSP()
{
    // An existing unit is kept, so repeated calls neither leak one nor drop one that sits in a
    // chain.
    if (m_DSP != nullptr)
        return;
    AudioManager* manager = GetAudioManager();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    FMOD::DSP* dsp = nullptr;
    // On failure m_DSP stays null and a later GetOrCreateDSP tries again. No error is logged here.
    if (system->createDSPByType(m_Type, &dsp) != FMOD_OK)
        return;
    m_DSP = dsp;
    // The unit takes over the enabled state at once, so one made for a disabled filter does not
    // colour the sound until AddToManager lifts the bypass.
    m_DSP->setBypass(!GetEnabled());
}

FMOD::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

// Used when the audio system shuts down: the component lives on without a unit, and the null
// pointer lets GetOrCreateDSP make a fresh one for the reopened system.
void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    m_DSP = nullptr;
}

void AudioFilter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // A filter works in the chain of the source or listener beside it.
    // Adding one is refused without them, but a level file can still hold
    // one on an object with neither, which then filters nothing: its
    // author hears about it.
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->QueryComponent<AudioSource>() == nullptr &&
        go->QueryComponent<AudioListener>() == nullptr)
        WarningStringObject(FormatString("%s on '%s' filters nothing: its game object has no AudioSource or "
                                         "AudioListener",
                                         GetClassName().c_str(), go->GetName())
                                .c_str(),
                            GetInstanceID());
    // Pushes the loaded values into a unit that already exists; without one the subclasses' Update
    // has no effect.
    Update();
}

// The order matters: the unit is created, then given its parameters, and only then taken out of
// bypass, so it is not heard with FMOD's default settings.
void AudioFilter::AddToManager()
{
    if (m_DSP == nullptr)
        CreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

// The unit stays in its chain and keeps its parameters, which makes enabling it again cheap.
void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

// The index is the position in FMOD's parameter list for this unit type, so it has a meaning only
// together with m_Type. Without a unit the value is dropped; the field still holds it for a later
// Update.
void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

// ---------------------------------------------------------------- chorus

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, FMOD_DSP_TYPE_CHORUS)
{
    // The call is qualified because virtual dispatch does not reach subclasses during
    // construction. It gives the fields defined values before anything is loaded into them.
    AudioChorusFilter::Reset();
}

template <class TransferFunction> void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The strings are the keys of the stored data: renaming one would make existing files lose
    // that value. The other filters' Transfer methods follow the same rule.
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
VELMO_CLASS_PREREGISTRATION(AudioChorusFilter, AudioChorusFilter::PreRegister())

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = Clamp(m_DryMix, 0, 1);
    m_WetMix1 = Clamp(m_WetMix1, 0, 1);
    m_WetMix2 = Clamp(m_WetMix2, 0, 1);
    m_WetMix3 = Clamp(m_WetMix3, 0, 1);
    // The lower limit is 0.1 rather than 0, so a stored delay of 0 becomes 0.1.
    m_Delay = Clamp(m_Delay, 0.1f, 100);
    m_Rate = Clamp(m_Rate, 0, 20);
    m_Depth = Clamp(m_Depth, 0, 1);
}

void AudioChorusFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    // The array order is FMOD's chorus parameter order, 0 for the dry mix up to 6 for the depth.
    // Moving an entry would send a value to the wrong parameter.
    const float values[7] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    for (int i = 0; i < 7; ++i)
        SetParameter(i, values[i]);
}

// ---------------------------------------------------------------- distortion

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, FMOD_DSP_TYPE_DISTORTION)
{
    AudioDistortionFilter::Reset();
}

template <class TransferFunction> void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
VELMO_CLASS_PREREGISTRATION(AudioDistortionFilter, AudioDistortionFilter::PreRegister())

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = Clamp(m_DistortionLevel, 0, 1);
}

void AudioDistortionFilter::Update()
{
    // Needs no test for a unit, since SetParameter makes it.
    SetParameter(0, m_DistortionLevel);
}

// ---------------------------------------------------------------- echo

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, FMOD_DSP_TYPE_ECHO)
{
    AudioEchoFilter::Reset();
}

template <class TransferFunction> void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
VELMO_CLASS_PREREGISTRATION(AudioEchoFilter, AudioEchoFilter::PreRegister())

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_WetMix = 1.0f;
    m_DryMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values of 2^31 and more read as negative and become the minimum.
    int32_t delay = int32_t(m_Delay);
    // Keeps the delay within 10 to 5000 milliseconds: 3 becomes 10 and 6000 becomes 5000.
    m_Delay = uint32_t(std::min(std::max(delay, 10), 5000));
    m_DecayRatio = Clamp(m_DecayRatio, 0, 1);
    m_WetMix = Clamp(m_WetMix, 0, 1);
    m_DryMix = Clamp(m_DryMix, 0, 1);
}

void AudioEchoFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    SetParameter(0, float(m_Delay));
    SetParameter(1, m_DecayRatio);
    // Index 2 is not written, so that parameter keeps the unit's own value. The dry mix comes
    // before the wet mix here, the reverse of the field order.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

// ---------------------------------------------------------------- high pass

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, FMOD_DSP_TYPE_HIGHPASS)
{
    AudioHighPassFilter::Reset();
}

template <class TransferFunction> void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
VELMO_CLASS_PREREGISTRATION(AudioHighPassFilter, AudioHighPassFilter::PreRegister())

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The cutoff is in hertz. The low-pass filter uses the same limits for its cutoff and
    // resonance.
    m_CutoffFrequency = Clamp(m_CutoffFrequency, 10, 22000);
    m_HighpassResonanceQ = Clamp(m_HighpassResonanceQ, 1, 10);
}

void AudioHighPassFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

// ---------------------------------------------------------------- low pass

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, FMOD_DSP_TYPE_LOWPASS)
{
    m_LowpassLevelCustomCurve.SetPreInfinity(2);
    m_LowpassLevelCustomCurve.SetPostInfinity(2);
    AudioLowPassFilter::Reset();
}

template <class TransferFunction> void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version is set before the fields are transferred, so it applies to the data that
    // follows.
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    // This key has no "m_" prefix, unlike the field, and has to stay that way to match stored
    // data.
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
VELMO_CLASS_PREREGISTRATION(AudioLowPassFilter, AudioLowPassFilter::PreRegister())

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // Empties the curve so that CheckConsistency below builds its single key from the cutoff that
    // was just reset.
    m_LowpassLevelCustomCurve.Assign(nullptr, nullptr);
    AudioLowPassFilter::CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = Clamp(m_CutoffFrequency, 10, 22000);
    m_LowpassResonanceQ = Clamp(m_LowpassResonanceQ, 1, 10);
    // An empty curve gets one key that mirrors the cutoff: 5000 Hz gives 1 - 5000 / 22000, about
    // 0.77, and 22000 Hz gives 0. The clamp above has to come first, as it keeps this level
    // between 0 and 1. Curves that already have keys are left alone.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
    {
        Keyframe key(0.0f, 1.0f - m_CutoffFrequency / 22000.0f);
        m_LowpassLevelCustomCurve.AddKey(key);
    }
}

// Writes the plain cutoff; the custom curve is not evaluated here.
void AudioLowPassFilter::Update()
{
    if (GetDSP() == nullptr)
        return;
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}
