#include "Runtime/Navigation/OffMeshLink.h"

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
constexpr uint32_t kMetaFlagHidden = 1;

nav::NavMeshStore* SceneMesh()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* mesh = settings ? settings->GetNavMesh() : nullptr;
    return mesh ? mesh->GetNavMesh() : nullptr;
}
} // namespace

OffMeshLink::OffMeshLink(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    Reset();
}

void OffMeshLink::Reset()
{
    Super::Reset();
    m_NavMeshLayer = 0;
    m_Start = PPtr<Transform>();
    m_End = PPtr<Transform>();
    m_DtPolyRef = 0;
    m_CostOverride = -1.0f;
    m_BiDirectional = true;
    m_Activated = true;
    m_AutoUpdatePositions = false;
}

template <class TransferFunction> void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_NavMeshLayer);
    TRANSFER(m_Start);
    TRANSFER(m_End);
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kMetaFlagHidden);
    TRANSFER(m_CostOverride);
    transfer.Align();
    TRANSFER(m_BiDirectional);
    TRANSFER(m_Activated);
    TRANSFER(m_AutoUpdatePositions);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)
VELMO_CLASS_PREREGISTRATION(OffMeshLink, OffMeshLink::PreRegister())

void OffMeshLink::ApplyToConnection()
{
    nav::NavMeshStore* mesh = SceneMesh();
    if (!mesh || !m_DtPolyRef)
        return;
    if (nav::Failed(mesh->SetConnectionUserId(m_DtPolyRef, uint32_t(GetInstanceID()))))
        return;
    mesh->SetConnectionCostOverride(m_DtPolyRef, m_CostOverride);
    mesh->SetConnectionActivated(m_DtPolyRef, m_Activated);
}

void OffMeshLink::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ApplyToConnection();
}

void OffMeshLink::AddToManager()
{
    if (nav::NavMeshStore* mesh = SceneMesh(); mesh && m_DtPolyRef)
        mesh->SetConnectionActivated(m_DtPolyRef, m_Activated);
}

void OffMeshLink::RemoveFromManager()
{
    // A disabled baked link keeps the activation its field asks for.
    if (nav::NavMeshStore* mesh = SceneMesh(); mesh && m_DtPolyRef)
        mesh->SetConnectionActivated(m_DtPolyRef, m_Activated);
}
