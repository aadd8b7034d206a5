#pragma once
// The reverb presets (0 turns the reverb off, 1 to 26 are the classic
// environments from Generic to Psychotic) and the reverb filter, an effect
// component over the kit's SFX reverb unit that copies a selected preset
// into its own fields before it writes them.
#include "Runtime/Audio/AudioFilter.h"

// The preset of that number, or null outside 0..26 (user settings).
const FMOD_REVERB_PROPERTIES* GetReverbPreset(int preset);
const int kReverbPresetCount = 27;

class AudioReverbFilter : public AudioFilter
{
    VELMO_DECLARE_OBJECT(AudioReverbFilter, 164, AudioFilter)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbFilter(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    // Copies twelve values of the selected preset into the fields; a user
    // preset number changes nothing.
    void ApplyPreset();

    float m_DryLevel, m_Room, m_RoomHF, m_RoomRolloff, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel;
    float m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference;
    float m_ReflectionsDelay;
    int m_ReverbPreset;
};
