#pragma once
// AudioListener: the ear. Gives the kit's listener 0 its position, velocity
// and orientation from the transform, once per frame (or per fixed step
// when a Rigidbody moves it). The manager's last enabled listener is the one
// sources measure their distance from.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Math/Vector3.h"

class AudioListener : public AudioBehaviour
{
    VELMO_DECLARE_OBJECT(AudioListener, 81, AudioBehaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;
    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The effect units of the filters and script filters on the game object
    // join "FX_IgnoreVol", in component order (again on every call).
    void ApplyFilters();
    void ReleaseFilters();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

private:
    void Update3DAttributes();

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;
    AudioListNode m_Node;
};
