#pragma once
// AudioReverbZone: a spherical reverb region. It owns one 3D reverb of the
// kit at its game object's position: what the listener hears of it is full
// within the minimum distance and nothing beyond the maximum. The reverb
// carries a preset (0..26) or, for any other number, the zone's own fields.
// The manager lists the enabled zones and moves their reverbs every frame.
#include "Platform/FMOD/FMOD.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Player/Behaviour.h"

class AudioReverbZone : public Behaviour
{
    VELMO_DECLARE_OBJECT(AudioReverbZone, 167, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioReverbZone(MemoryLabel label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    FMOD_REVERB_PROPERTIES GetReverbProperties(int preset) const;
    void ApplyPresetToFields();
    void ApplyToReverb();
    void Activate();
    void ReleaseReverb();
    FMOD::Reverb* GetReverb() const { return m_FMODReverb; }

    float m_MinDistance, m_MaxDistance;
    int m_ReverbPreset;
    int m_Room, m_RoomHF;
    float m_DecayTime, m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay, m_HFReference, m_RoomRolloffFactor, m_Diffusion, m_Density, m_LFReference;
    int m_RoomLF;

private:
    void SetDefaults();
    FMOD::Reverb* m_FMODReverb;
    AudioListNode m_Node;
};
