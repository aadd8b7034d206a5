#pragma once
// NavMeshManager: ties the loaded navigation mesh to the components that use
// it. It keeps the enabled agents (each knows its index), owns the crowd and
// runs the navigation step of the player loop once per frame, before the
// scripts' Update.
#include <cstdint>
#include <memory>
#include <vector>

class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class JobScheduler;
namespace nav
{
class NavMeshCarving;
class NavMeshCrowd;
class NavMeshStore;
class NavMeshQuery;
class HeightQuery;
} // namespace nav

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    // The one manager; created with the navigation settings class.
    static NavMeshManager& Get();
    static NavMeshManager* GetIfExists();
    static void Create();
    static void Destroy();

    virtual void Update();
    // One navigation step with the given delta time (Update uses the time
    // manager's).
    void Step(float dt);

    int AddAgent(NavMeshAgent* agent);
    void RemoveAgent(int& index);
    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    int AddObstacle(NavMeshObstacle* obstacle);
    void RemoveObstacle(int& index);
    const std::vector<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    int AddLink(OffMeshLink* link);
    void RemoveLink(int& index);
    const std::vector<OffMeshLink*>& GetLinks() const { return m_Links; }

    // Called when a scene's NavMesh was built; an empty mesh unloads.
    void LoadData(nav::NavMeshStore* mesh, const nav::HeightQuery* heightQuery);
    void UnloadData();
    void NotifyNavMeshCleanup(const nav::NavMeshStore* mesh);

    nav::NavMeshCrowd* GetCrowd() const { return m_Crowd.get(); }
    // Created on the first navigation-data load; null before.
    nav::NavMeshCarving* GetCarving() const { return m_Carving.get(); }
    nav::NavMeshQuery* GetQuery() const;
    const nav::NavMeshStore* GetNavMesh() const;
    // The scheduler the crowd splits its work on (the engine's by default).
    void SetJobScheduler(JobScheduler* scheduler);

private:
    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    // The scene's mesh and its baked blob when carving runs on the crowd's mesh.
    nav::NavMeshStore* CarvedStore(std::vector<uint8_t>** blob) const;

    std::unique_ptr<nav::NavMeshCarving> m_Carving;
    std::unique_ptr<nav::NavMeshCrowd> m_Crowd;
    JobScheduler* m_Scheduler = nullptr;
    bool m_SchedulerSet = false;
};
