/*
 * Keeps one FMOD 3D reverb in step with a zone's fields and its object's position. AddToManager
 * leads to Activate, which creates the reverb if needed, switches it on and has ApplyToReverb send
 * position, distances and properties. Update then sends just position and distances, so a changed
 * preset or field is heard after ApplyToReverb runs again. RemoveFromManager silences the reverb
 * but keeps it for the next activation; the destructor and ReleaseReverb give it back to FMOD.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>

namespace
{
// All three arguments must have the same type, which is why limits for integer fields are written
// as integers and limits for float fields carry an f.
template <class T> T Clamp(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

AudioReverbZone::AudioReverbZone(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_FMODReverb(nullptr), m_Node(this)
{
    SetDefaults();
}

// Releases the reverb this zone owns and unlinks the node, so that the manager's list does not
// keep an entry for a destroyed zone.
AudioReverbZone::~AudioReverbZone()
{
    if (m_FMODReverb != nullptr)
        m_FMODReverb->release();
    m_FMODReverb = nullptr;
    m_Node.Unlink();
}

void AudioReverbZone::SetDefaults()
{
    m_MinDistance = 10;
    m_MaxDistance = 15;
    // Must be set before the next call: preset 1 makes it read the preset table. A number outside
    // the table would make it read the zone's own fields, which have no values yet.
    m_ReverbPreset = 1;
    ApplyPresetToFields();
}

template <class TransferFunction> void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)
VELMO_CLASS_PREREGISTRATION(AudioReverbZone, AudioReverbZone::PreRegister())

FMOD_REVERB_PROPERTIES AudioReverbZone::GetReverbProperties(int preset) const
{
    // Returns a copy, so a caller may change the result without touching the shared preset table.
    if (const FMOD_REVERB_PROPERTIES* row = GetReverbPreset(preset))
        return *row;
    FMOD_REVERB_PROPERTIES r{};
    r.Instance = 0;
    // A user setting has no numbered environment. Together with the flags below, this matches what
    // preset 0 carries, but with the zone's own levels.
    r.Environment = -1;
    r.EnvDiffusion = 1.0f;
    r.Room = m_Room;
    r.RoomHF = m_RoomHF;
    r.RoomLF = m_RoomLF;
    r.DecayTime = m_DecayTime;
    r.DecayHFRatio = m_DecayHFRatio;
    r.DecayLFRatio = 1.0f;
    r.Reflections = m_Reflections;
    r.ReflectionsDelay = m_ReflectionsDelay;
    r.Reverb = m_Reverb;
    r.ReverbDelay = m_ReverbDelay;
    r.ModulationTime = 0.25f;
    r.ModulationDepth = 0.0f;
    r.HFReference = m_HFReference;
    r.LFReference = m_LFReference;
    r.Diffusion = m_Diffusion;
    r.Density = m_Density;
    r.Flags = 0x33f;
    return r;
}

// For a user preset number, GetReverbProperties builds its result from these same fields, so the
// values assigned up to m_LFReference come back unchanged. For a table preset they are
// overwritten: preset 2 sets m_Room to -1000 and m_DecayTime to 0.17.
void AudioReverbZone::ApplyPresetToFields()
{
    FMOD_REVERB_PROPERTIES r = GetReverbProperties(m_ReverbPreset);
    m_Room = r.Room;
    m_RoomHF = r.RoomHF;
    m_DecayTime = r.DecayTime;
    m_DecayHFRatio = r.DecayHFRatio;
    m_Reflections = r.Reflections;
    m_ReflectionsDelay = r.ReflectionsDelay;
    m_Reverb = r.Reverb;
    m_ReverbDelay = r.ReverbDelay;
    m_HFReference = r.HFReference;
    m_Diffusion = r.Diffusion;
    m_Density = r.Density;
    m_RoomLF = r.RoomLF;
    m_LFReference = r.LFReference;
    m_RoomRolloffFactor = 0.0f;
}

// Does nothing before Activate has made the reverb, so it may be called at any time after a field
// changes. A zone without a game object or transform is placed at the origin.
void AudioReverbZone::ApplyToReverb()
{
    if (m_FMODReverb == nullptr)
        return;
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    FMOD_VECTOR position{p.x, p.y, p.z};
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    FMOD_REVERB_PROPERTIES properties = GetReverbProperties(m_ReverbPreset);
    m_FMODReverb->setProperties(&properties);
}

// An existing reverb is reused, so activating again after RemoveFromManager just switches it back
// on.
void AudioReverbZone::Activate()
{
    AudioManager* manager = GetAudioManager();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (m_FMODReverb == nullptr && system != nullptr)
    {
        FMOD_RESULT result = system->createReverb(&m_FMODReverb);
        if (result != FMOD_OK)
        {
            // Null marks the reverb as absent: the other methods then skip it, and a later
            // Activate tries to create it again.
            m_FMODReverb = nullptr;
            ErrorString(FMOD_ErrorString(result));
        }
    }
    if (m_FMODReverb == nullptr)
        return;
    m_FMODReverb->setActive(true);
    ApplyToReverb();
    // FMOD applies 3D changes during its update, so this makes the new zone count at once instead
    // of at the next regular update.
    system->update();
}

// Clearing the pointer lets Activate create a new reverb later. The zone stays in the manager's
// list.
void AudioReverbZone::ReleaseReverb()
{
    if (m_FMODReverb != nullptr)
        m_FMODReverb->release();
    m_FMODReverb = nullptr;
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Compared after the minimum has been corrected: a minimum of 20 with a maximum of 15 gives a
    // maximum of 20.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = Clamp(m_Room, -10000, 0);
    m_RoomHF = Clamp(m_RoomHF, -10000, 0);
    m_DecayTime = Clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = Clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = Clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = Clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = Clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = Clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = Clamp(m_HFReference, 1000.0f, 20000.0f);
    m_RoomRolloffFactor = Clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = Clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = Clamp(m_Density, 0.0f, 100.0f);
    m_LFReference = Clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomLF = Clamp(m_RoomLF, -10000, 0);
}

void AudioReverbZone::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Comes before ApplyToReverb, so the fields already agree with the loaded preset number when
    // the reverb is written.
    ApplyPresetToFields();
    ApplyToReverb();
}

void AudioReverbZone::AddToManager()
{
    Activate();
    if (AudioManager* manager = GetAudioManager())
        manager->AddReverbZone(m_Node);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_FMODReverb != nullptr)
        m_FMODReverb->setActive(false);
    // Leaves the manager's list; the inactive reverb itself is kept.
    m_Node.Unlink();
}

void AudioReverbZone::Update()
{
    if (m_FMODReverb == nullptr)
        return;
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    FMOD_VECTOR position{p.x, p.y, p.z};
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}
