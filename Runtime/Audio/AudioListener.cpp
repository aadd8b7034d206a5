/*
 * Feeds the position, velocity and orientation of a listener's transform to FMOD and puts the
 * effect units of its game object on the mix. Enabling links the listener into the AudioManager's
 * list, and the manager then calls Update and FixedUpdate, of which just one sends the attributes,
 * depending on a velocity mode that is worked out once. The filters are applied on enabling, when
 * a component is added, and again by the manager after a reload.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

using Velmo::GameObject;

#include <cmath>

namespace
{
// Vectors of length 0.00001 or less give zero instead of a division by almost nothing; (0, 3, 4)
// gives (0, 0.6, 0.8).
Vector3f NormalizedOrZero(const Vector3f& v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.00001f ? Vector3f(v.x / length, v.y / length, v.z / length) : Vector3f(0, 0, 0);
}

// A filter may be added while the listener is already enabled, so the chain is built again to take
// it in.
void HandleDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_LastPosition(0, 0, 0), m_VelocityUpdateMode(0), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    m_Node.Unlink();
}

void AudioListener::InitializeClass()
{
    InstallMessageHandler(kClassID, kOnDidAddComponent, &HandleDidAddComponent, 0);
}

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)
VELMO_CLASS_PREREGISTRATION(AudioListener, AudioListener::PreRegister(&AudioListener::InitializeClass))

void AudioListener::AddToManager()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    // Starting from the current position keeps the first velocity from being a jump from the
    // origin or from where the listener was last enabled.
    if (transform != nullptr)
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManager())
        manager->AddListener(m_Node);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    // The manager's active listener is the last one linked, so the one before it, if any, takes
    // over.
    m_Node.Unlink();
}

void AudioListener::Update()
{
    // Mode 0 means not worked out yet. The result is kept, so a Rigidbody added later does not
    // change it.
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        Update3DAttributes();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        Update3DAttributes();
}

void AudioListener::Update3DAttributes()
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    AudioManager* manager = GetAudioManager();
    if (transform == nullptr || manager == nullptr)
        return;
    Vector3f position = transform->GetPosition();
    TimeManager* time = GetTimeManager();
    // Distance since the last call times the inverse time step: 0.5 units at 50 steps per second
    // give 25 units per second.
    Vector3f velocity =
        time != nullptr ? (position - m_LastPosition) * time->GetInvDeltaTime() : Vector3f(0, 0, 0);
    Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0, 0, 1)));
    Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0, 1, 0)));
    manager->Set3DListenerAttributes(position, velocity, up, forward);
    // Has to follow the velocity computation, which needs the old position.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    GameObject* go = GetGameObjectPtr();
    AudioManager* manager = GetAudioManager();
    FMOD::ChannelGroup* group = manager != nullptr ? manager->GetChannelGroupFXIgnoreVolume() : nullptr;
    if (go == nullptr || group == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Velmo::Component* component = go->GetComponentAtIndex(i);
        if (component == nullptr)
            continue;
        FMOD::DSP* dsp = nullptr;
        if (component->IsDerivedFrom<AudioFilter>())
            dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP();
        else if (component->IsDerivedFrom<ScriptBehaviour>())
            dsp = static_cast<ScriptBehaviour*>(component)->GetAudioFilterDSP();
        if (dsp == nullptr)
            continue;
        // The unit is taken out of its present chain first, so that repeated calls move it rather
        // than insert it twice.
        FMOD_RESULT result = dsp->remove();
        if (result != FMOD_OK)
            ErrorString(FMOD_ErrorString(result));
        result = group->addDSP(dsp, nullptr);
        if (result != FMOD_OK)
            ErrorString(FMOD_ErrorString(result));
    }
}

// Frees the units of AudioFilter components; a script filter's unit belongs to its
// AudioCustomFilter.
void AudioListener::ReleaseFilters()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Velmo::Component* component = go->GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom<AudioFilter>())
            static_cast<AudioFilter*>(component)->ReleaseDSP();
    }
}
