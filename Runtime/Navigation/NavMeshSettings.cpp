/*
 * Keeps the shared navigation manager in step with the mesh this object references. Class setup
 * creates the manager and class cleanup destroys it. In between, loading and SetNavMesh both go
 * through AwakeAfterLoad, which loads the referenced mesh or, when there is none, unloads the
 * manager's data.
 */
#include "Runtime/Navigation/NavMeshSettings.h"

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TransferFunctions.h"

NavMeshSettings::NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

NavMeshSettings::~NavMeshSettings()
{
    // GetIfExists lets destruction go through when there is no manager, rather than counting on
    // one.
    if (NavMeshManager* manager = NavMeshManager::GetIfExists())
        manager->UnloadData();
}

void NavMeshSettings::InitializeClass()
{
    NavMeshManager::Create();
}

void NavMeshSettings::CleanupClass()
{
    NavMeshManager::Destroy();
}

template <class TransferFunction> void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_NavMesh);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)
VELMO_CLASS_PREREGISTRATION(NavMeshSettings,
                            NavMeshSettings::PreRegister(&NavMeshSettings::InitializeClass, nullptr,
                                                         &NavMeshSettings::CleanupClass))

NavMesh* NavMeshSettings::GetNavMesh() const
{
    return m_NavMesh;
}

void NavMeshSettings::SetNavMesh(NavMesh* mesh)
{
    m_NavMesh = mesh;
    AwakeAfterLoad(0);
}

void NavMeshSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    NavMesh* mesh = m_NavMesh;
    if (mesh)
    {
        // Create runs only while the asset has no runtime mesh, so a later awake reuses the one
        // already there.
        if (!mesh->GetNavMesh())
            mesh->Create();
        NavMeshManager::Get().LoadData(mesh->GetNavMesh(), mesh->GetHeightMeshQuery());
    }
    else
        NavMeshManager::Get().UnloadData();
}

NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetManagerFromSlot(kNavMeshSettingsSlot));
}
