/*
 * Keeps an off-mesh link component in step with the scene's navigation mesh in one of two ways. A
 * link with a baked reference that does not follow its transforms only pushes its settings onto
 * the existing connection. Otherwise it registers with NavMeshManager and owns a dynamic
 * connection, which Rebuild removes and adds again when UpdateLink finds it marked or moved. The
 * mesh is always fetched through SceneMesh, which can give null, so each path copes with having
 * none.
 */
#include "Runtime/Navigation/OffMeshLink.h"

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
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
    // Zero means there is no baked connection, which sends the link down the dynamic path in
    // AwakeAfterLoad and AddToManager.
    m_DtPolyRef = 0;
    m_CostOverride = -1.0f;
    m_BiDirectional = true;
    m_Activated = true;
    m_AutoUpdatePositions = false;
}

template <class TransferFunction> void OffMeshLink::Transfer(TransferFunction& transfer)
{
    // Writing, reading, remapping and the type tree all run this one function, so the order of the
    // calls is the serialized layout.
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
    // Goes first because its failure shows that the reference cannot be used; cost and activation
    // are then left alone.
    if (nav::Failed(mesh->SetConnectionUserId(m_DtPolyRef, uint32_t(GetInstanceID()))))
        return;
    mesh->SetConnectionCostOverride(m_DtPolyRef, m_CostOverride);
    mesh->SetConnectionActivated(m_DtPolyRef, m_Activated);
}

void OffMeshLink::Register()
{
    // An index of -1 means not registered; the test keeps repeated calls from adding the link
    // twice.
    if (m_ManagerIndex == -1)
        m_ManagerIndex = NavMeshManager::Get().AddLink(this);
}

void OffMeshLink::Unregister()
{
    if (m_ManagerIndex != -1)
        if (NavMeshManager* m = NavMeshManager::GetIfExists())
            m->RemoveLink(m_ManagerIndex);
    m_ManagerIndex = -1;
}

void OffMeshLink::RemoveDynamic()
{
    if (m_DynamicRef)
        if (nav::NavMeshStore* mesh = SceneMesh())
            mesh->RemoveDynamicConnection(m_DynamicRef);
    m_DynamicRef = 0;
}

void OffMeshLink::ForgetConnection(bool markForRebuild)
{
    // Unlike RemoveDynamic, this leaves the mesh untouched and only drops the reference.
    m_DynamicRef = 0;
    if (markForRebuild)
        m_NeedsUpdate = true;
}

void OffMeshLink::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        // The connection is made by the next UpdateLink, so several changes before it cost one
        // rebuild.
        m_NeedsUpdate = true;
        Register();
        return;
    }
    // The link may have been dynamic before its fields changed, so that state is dropped before
    // the baked connection is applied.
    Unregister();
    RemoveDynamic();
    ApplyToConnection();
}

void OffMeshLink::AddToManager()
{
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        Register();
        Rebuild();
    }
    else if (nav::NavMeshStore* mesh = SceneMesh())
        mesh->SetConnectionActivated(m_DtPolyRef, m_Activated);
}

void OffMeshLink::RemoveFromManager()
{
    // A disabled baked link keeps the activation its field asks for.
    if (nav::NavMeshStore* mesh = SceneMesh(); mesh && m_DtPolyRef)
        mesh->SetConnectionActivated(m_DtPolyRef, m_Activated);
    Unregister();
    RemoveDynamic();
}

void OffMeshLink::Rebuild()
{
    // Returning here leaves m_NeedsUpdate as it was, so a marked link tries again on a later
    // update.
    Velmo::GameObject* go = GetGameObjectPtr();
    if (!go || !go->IsActive())
        return;
    nav::NavMeshStore* mesh = SceneMesh();
    // A baked connection rebuilt dynamically stops being used.
    if (mesh && m_DtPolyRef)
        mesh->SetConnectionActivated(m_DtPolyRef, false);
    // The old connection must go before the new one is added, as m_DynamicRef can remember only
    // one.
    RemoveDynamic();
    Register();
    Transform* start = m_Start;
    Transform* end = m_End;
    if (mesh && m_Activated && start && end && m_NavMeshLayer != uint32_t(NavMeshLayers::kNotWalkable) &&
        m_NavMeshLayer < uint32_t(NavMeshLayers::kLayerCount))
    {
        const Vector3f a = start->GetPosition(), b = end->GetPosition();
        const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        m_DynamicRef = mesh->AddDynamicConnection(pa, pb, uint32_t(GetInstanceID()), m_BiDirectional,
                                                  uint8_t(m_NavMeshLayer));
        if (m_DynamicRef)
            mesh->SetConnectionCostOverride(m_DynamicRef, m_CostOverride);
    }
    m_NeedsUpdate = false;
}

bool OffMeshLink::Moved()
{
    Transform* start = m_Start;
    Transform* end = m_End;
    if (!start || !end)
        return false;
    nav::NavMeshStore* mesh = SceneMesh();
    const nav::OffMeshConnection* con =
        mesh && m_DynamicRef ? mesh->GetOffMeshConnectionByRef(m_DynamicRef) : nullptr;
    // With nothing to compare against, the link counts as moved, so an auto-updating link retries
    // Rebuild until a connection exists.
    if (!con)
        return true;
    const Vector3f a = start->GetPosition(), b = end->GetPosition();
    // Squared lengths avoid a square root. With a radius of 0.5, r2 is 0.25: an end displaced by
    // 0.3 gives 0.09 and stays, one displaced by 0.5 gives 0.25 and counts as moved.
    const float r2 = con->rad * con->rad;
    const float da = (a.x - con->pos[0]) * (a.x - con->pos[0]) + (a.y - con->pos[1]) * (a.y - con->pos[1]) +
                     (a.z - con->pos[2]) * (a.z - con->pos[2]);
    const float db = (b.x - con->pos[3]) * (b.x - con->pos[3]) + (b.y - con->pos[4]) * (b.y - con->pos[4]) +
                     (b.z - con->pos[5]) * (b.z - con->pos[5]);
    return da >= r2 || db >= r2;
}

void OffMeshLink::UpdateLink()
{
    if (m_NeedsUpdate)
        Rebuild();
    else if (m_AutoUpdatePositions)
    {
        m_NeedsUpdate = Moved();
        if (m_NeedsUpdate)
            Rebuild();
    }
}
