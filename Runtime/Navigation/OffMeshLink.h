#pragma once
// OffMeshLink: controls an off-mesh connection of the scene's navigation
// mesh (a jump, a ladder, a door). A link baked into the mesh (m_DtPolyRef
// set by the bake) gets the component's instance identifier, its cost
// override and its activation.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <cstdint>

class Transform;

class OffMeshLink : public Behaviour
{
    VELMO_DECLARE_OBJECT(OffMeshLink, 191, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    OffMeshLink(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Applies the cost override and activation to the baked connection.
    void ApplyToConnection();

    uint32_t m_NavMeshLayer;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
    bool m_AutoUpdatePositions;
};
