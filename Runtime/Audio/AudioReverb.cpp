/*
 * Holds a table of reverb presets and drives a reverb effect from it. Compact rows are expanded
 * once into full FMOD records, and GetReverbPreset hands out pointers into that table. The
 * filter's Update first overwrites its own fields from the selected preset, then sends the fields
 * to the DSP as numbered parameters, so presets and user values take the same path to the sound.
 * Reset supplies starting values with no preset selected, and CheckConsistency holds the fields
 * within fixed ranges.
 */
#include "Runtime/Audio/AudioReverb.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>

namespace
{
// Environment, diffusion, room, room HF, decay, decay HF ratio, reflections
// and their delay, reverb and its delay, modulation time and depth,
// diffusion, density, flags; the other fields are the same in every row.
struct PresetRow
{
    // The rows below fill these fields by position, so a field moved or inserted here shifts the
    // values behind it, and the compiler may well accept the result.
    int environment;
    float envDiffusion;
    int room, roomHF;
    float decay, decayHF;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay, modulationTime, modulationDepth, diffusion, density;
    unsigned flags;
};

// The index is the preset number and the environment is one less: preset 1 carries environment 0,
// preset 26 carries 25. Preset 0 carries -1 and a room level of -10000, which is what turns the
// reverb off. A row left out would not be reported: the array would end in a zero-filled row.
const PresetRow kRows[kReverbPresetCount] = {
    {-1, 1, -10000, -10000, 1, 1, -2602, 0.007f, 200, 0.011f, 0.25f, 0, 0, 0, 0x33f},
    {0, 1, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0.25f, 0, 100, 100, 0x3f},
    {1, 1, -1000, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 0.25f, 0, 100, 100, 0x3f},
    {2, 1, -1000, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 0.25f, 0, 100, 100, 0x3f},
    {3, 1, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 0.25f, 0, 100, 60, 0x3f},
    {4, 1, -1000, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0, 100, 100, 0x3f},
    {5, 1, -1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 0.25f, 0, 100, 100, 0x3f},
    {6, 1, -1000, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 0.25f, 0, 100, 100, 0x3f},
    {7, 1, -1000, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 0.25f, 0, 100, 100, 0x3f},
    {8, 1, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 0.25f, 0, 100, 100, 0x1f},
    {9, 1, -1000, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 0.25f, 0, 100, 100, 0x3f},
    {10, 1, -1000, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 0.25f, 0, 100, 100, 0x3f},
    {11, 1, -1000, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 0.25f, 0, 100, 100, 0x3f},
    {12, 1, -1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 0.25f, 0, 100, 100, 0x3f},
    {13, 1, -1000, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 0.25f, 0, 100, 100, 0x3f},
    {14, 0.3f, -1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 0.25f, 0, 100, 100, 0x3f},
    {15, 0.3f, -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 0.25f, 0, 79, 100, 0x3f},
    {16, 0.5f, -1000, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0, 50, 100, 0x3f},
    {17, 0.27f, -1000, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 0.25f, 0, 27, 100, 0x1f},
    {18, 1, -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 0.25f, 0, 100, 100, 0x3f},
    {19, 0.21f, -1000, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 0.25f, 0, 21, 100, 0x3f},
    {20, 1, -1000, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0, 100, 100, 0x1f},
    {21, 0.8f, -1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 0.25f, 0, 80, 60, 0x3f},
    {22, 1, -1000, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 100, 100, 0x3f},
    {23, 0.5f, -1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 0.25f, 0, 100, 100, 0x1f},
    {24, 0.6f, -1000, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 0.25f, 0.31f, 100, 100, 0x1f},
    {25, 0.5f, -1000, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 0.25f, 0, 100, 100, 0x1f},
};

// The expanded form of kRows. Callers get pointers into records, so the table has to stay in place
// and unchanged once it is built.
struct PresetTable
{
    FMOD_REVERB_PROPERTIES records[kReverbPresetCount];
    PresetTable()
    {
        for (int i = 0; i < kReverbPresetCount; ++i)
        {
            const PresetRow& r = kRows[i];
            // Filled in the declaration order of FMOD_REVERB_PROPERTIES. The literals are the
            // values shared by the presets: instance 0, RoomLF 0, DecayLFRatio 1, HFReference 5000
            // and LFReference 250.
            records[i] = FMOD_REVERB_PROPERTIES{0,
                                                r.environment,
                                                r.envDiffusion,
                                                r.room,
                                                r.roomHF,
                                                0,
                                                r.decay,
                                                r.decayHF,
                                                1.0f,
                                                r.reflections,
                                                r.reflectionsDelay,
                                                r.reverb,
                                                r.reverbDelay,
                                                r.modulationTime,
                                                r.modulationDepth,
                                                5000.0f,
                                                250.0f,
                                                r.diffusion,
                                                r.density,
                                                r.flags};
        }
    }
};

// Takes floats, so the integer limits used below convert on the way in. The limits themselves are
// allowed results: 1200 held to 0..1000 gives 1000.
float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

// The result points into the shared table: it stays valid for the rest of the run and must not be
// freed. Null is a normal answer that means "use your own values", and both the filter and the
// reverb zone rely on it.
const FMOD_REVERB_PROPERTIES* GetReverbPreset(int preset)
{
    // Built on the first call and kept, so later calls cost a range check and an index.
    static const PresetTable table;
    if (preset < 0 || preset >= kReverbPresetCount)
        return nullptr;
    return &table.records[preset];
}

// The fields have no initialisers, so Reset gives them their first values. The call names the
// class because virtual dispatch in a constructor would not reach a further derived class anyway.
AudioReverbFilter::AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode, FMOD_DSP_TYPE_SFXREVERB)
{
    AudioReverbFilter::Reset();
}

// The strings are the names the values are stored under. Renaming a field is harmless, but
// changing its string or its place in the order can stop existing data from being read back.
template <class TransferFunction> void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
VELMO_CLASS_PREREGISTRATION(AudioReverbFilter, AudioReverbFilter::PreRegister())

void AudioReverbFilter::Reset()
{
    Super::Reset();
    m_DryLevel = 0;
    m_Room = 0;
    m_RoomHF = 0;
    m_RoomRolloff = 10;
    m_DecayTime = 1;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000;
    m_ReverbLevel = 0;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100;
    m_Density = 100;
    m_HFReference = 5000;
    m_RoomLF = 0;
    m_LFReference = 250;
    m_ReflectionsDelay = 0;
    // One past the last preset, so GetReverbPreset returns null and ApplyPreset leaves the values
    // above alone.
    m_ReverbPreset = 27;
}

// Works on the fields alone; the DSP sees the corrected values at the next Update. The preset
// number is not limited here, since numbers outside 0..26 select the user's own settings.
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Levels are in hundredths of a decibel, as FMOD's reverb takes them: -10000 is -100 dB and 0
    // is full level.
    m_DryLevel = Clamp(m_DryLevel, -10000, 0);
    m_Room = Clamp(m_Room, -10000, 0);
    m_RoomHF = Clamp(m_RoomHF, -10000, 0);
    m_RoomRolloff = Clamp(m_RoomRolloff, 0, 10);
    m_DecayTime = Clamp(m_DecayTime, 0.1f, 20);
    m_DecayHFRatio = Clamp(m_DecayHFRatio, 0.1f, 2);
    m_ReflectionsLevel = Clamp(m_ReflectionsLevel, -10000, 1000);
    // Reflections and reverb may be raised above full level: up to 1000 (+10 dB) and 2000 (+20
    // dB).
    m_ReverbLevel = Clamp(m_ReverbLevel, -10000, 2000);
    m_ReverbDelay = Clamp(m_ReverbDelay, 0, 0.1f);
    m_Diffusion = Clamp(m_Diffusion, 0, 100);
    m_Density = Clamp(m_Density, 0, 100);
    m_HFReference = Clamp(m_HFReference, 20, 20000);
    m_RoomLF = Clamp(m_RoomLF, -10000, 0);
    m_LFReference = Clamp(m_LFReference, 20, 10000);
}

// Runs at the start of each Update, so while a preset from 0 to 26 is selected, a change made
// directly to one of the copied fields lasts only until the next Update. To keep such a change,
// select a number outside that range first.
void AudioReverbFilter::ApplyPreset()
{
    const FMOD_REVERB_PROPERTIES* preset = GetReverbPreset(m_ReverbPreset);
    if (preset == nullptr)
        return;
    // With preset 1 this gives Room -1000, RoomHF -100 and DecayTime 1.49. The whole-number levels
    // become floats because DSP parameters are floats.
    m_Room = float(preset->Room);
    m_RoomHF = float(preset->RoomHF);
    m_DecayTime = preset->DecayTime;
    m_DecayHFRatio = preset->DecayHFRatio;
    m_ReflectionsLevel = float(preset->Reflections);
    m_ReverbLevel = float(preset->Reverb);
    m_ReverbDelay = preset->ReverbDelay;
    m_Diffusion = preset->Diffusion;
    m_Density = preset->Density;
    m_HFReference = preset->HFReference;
    m_RoomLF = float(preset->RoomLF);
    m_LFReference = preset->LFReference;
}

// The preset is copied before the DSP is tested, so the fields show the preset's values even while
// no DSP exists.
void AudioReverbFilter::Update()
{
    ApplyPreset();
    if (GetDSP() == nullptr)
        return;
    // The position in this array is the parameter index of FMOD's SFX reverb: 0 is the dry level,
    // 3 the decay time, 13 the low-frequency reference. Reordering the entries would send values
    // to the wrong parameters without an error.
    const float values[14] = {
        m_DryLevel,         m_Room,        m_RoomHF,      m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel,
        m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density,      m_HFReference,
        m_RoomLF,           m_LFReference};
    for (int i = 0; i < 14; ++i)
        SetParameter(i, values[i]);
}
