#pragma once
// NavMeshSettings: the scene's navigation manager object. It names the
// scene's NavMesh; when loaded it builds the mesh and hands it to the
// navigation manager, and when destroyed the manager unloads.
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class NavMesh;

class NavMeshSettings : public LevelGameManager
{
    VELMO_DECLARE_OBJECT(NavMeshSettings, 196, LevelGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshSettings() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void SetNavMesh(NavMesh* mesh);
    NavMesh* GetNavMesh() const;

private:
    PPtr<NavMesh> m_NavMesh;
};

NavMeshSettings* GetNavMeshSettings();
