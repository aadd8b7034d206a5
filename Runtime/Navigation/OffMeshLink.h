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
    // Dynamic links: removes and adds the connection between the two
    // transforms; the per-frame step rebuilds when marked or moved.
    void Rebuild();
    void UpdateLink();
    bool Moved();
    void ForgetConnection(bool markForRebuild);
    uint32_t GetDynamicRef() const { return m_DynamicRef; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }

    uint32_t m_NavMeshLayer;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_DtPolyRef;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
    bool m_AutoUpdatePositions;

private:
    void Register();
    void Unregister();
    void RemoveDynamic();

    bool m_NeedsUpdate = false;
    uint32_t m_DynamicRef = 0;
    int m_ManagerIndex = -1;
};
