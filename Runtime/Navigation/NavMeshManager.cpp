#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavigationRegistration.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
NavMeshManager* g_Manager = nullptr;

void NavMeshUpdateCallback()
{
    if (g_Manager)
        g_Manager->Update();
}
} // namespace

NavMeshManager::NavMeshManager() = default;

NavMeshManager::~NavMeshManager()
{
    UnloadData();
    m_Carving.reset();
}

NavMeshManager& NavMeshManager::Get()
{
    if (!g_Manager)
        Create();
    return *g_Manager;
}

NavMeshManager* NavMeshManager::GetIfExists()
{
    return g_Manager;
}

void NavMeshManager::Create()
{
    if (g_Manager)
        return;
    g_Manager = new NavMeshManager();
}

void NavMeshManager::Destroy()
{
    delete g_Manager;
    g_Manager = nullptr;
}

int NavMeshManager::AddAgent(NavMeshAgent* agent)
{
    m_Agents.push_back(agent);
    return int(m_Agents.size() - 1);
}

void NavMeshManager::RemoveAgent(int& index)
{
    if (index < 0 || index >= int(m_Agents.size()))
    {
        index = -1;
        return;
    }
    // The last agent moves into the hole and learns its new index.
    NavMeshAgent* last = m_Agents.back();
    m_Agents[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_Agents.pop_back();
    index = -1;
}

int NavMeshManager::AddObstacle(NavMeshObstacle* obstacle)
{
    m_Obstacles.push_back(obstacle);
    return int(m_Obstacles.size() - 1);
}

void NavMeshManager::RemoveObstacle(int& index)
{
    if (index < 0 || index >= int(m_Obstacles.size()))
    {
        index = -1;
        return;
    }
    NavMeshObstacle* last = m_Obstacles.back();
    m_Obstacles[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_Obstacles.pop_back();
    index = -1;
}

int NavMeshManager::AddLink(OffMeshLink* link)
{
    m_Links.push_back(link);
    return int(m_Links.size() - 1);
}

void NavMeshManager::RemoveLink(int& index)
{
    if (index < 0 || index >= int(m_Links.size()))
    {
        index = -1;
        return;
    }
    OffMeshLink* last = m_Links.back();
    m_Links[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_Links.pop_back();
    index = -1;
}

void NavMeshManager::SetJobScheduler(JobScheduler* scheduler)
{
    m_Scheduler = scheduler;
    m_SchedulerSet = true;
    if (m_Crowd)
        m_Crowd->SetJobScheduler(scheduler);
}

nav::NavMeshQuery* NavMeshManager::GetQuery() const
{
    return m_Crowd ? m_Crowd->GetQuery() : nullptr;
}

const nav::NavMeshStore* NavMeshManager::GetNavMesh() const
{
    return m_Crowd ? m_Crowd->GetNavMesh() : nullptr;
}

void NavMeshManager::LoadData(nav::NavMeshStore* mesh, const nav::HeightQuery* heightQuery)
{
    if (!m_Carving)
        m_Carving = std::make_unique<nav::NavMeshCarving>();
    const nav::MeshTile* first = mesh && mesh->GetMaxTiles() > 0 ? mesh->GetTile(0) : nullptr;
    if (mesh && mesh->GetTileCount() > 0 && first && first->used && first->header)
    {
        if (!m_Crowd)
        {
            m_Crowd = std::make_unique<nav::NavMeshCrowd>();
            m_Crowd->Init(4, 100);
        }
        if (m_Crowd->InitForNavMesh(mesh, 10 * first->header->walkableRadius))
        {
            m_Crowd->SetHeightQuery(heightQuery);
            m_Crowd->SetJobScheduler(m_SchedulerSet ? m_Scheduler : GetJobScheduler());
            nav::ObstacleAvoidanceParams base = m_Crowd->GetObstacleAvoidanceParams(0);
            const uint8_t sets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
            for (int i = 0; i < 4; ++i)
            {
                nav::ObstacleAvoidanceParams p = base;
                p.adaptiveDivisions = sets[i][0];
                p.adaptiveRings = sets[i][1];
                p.adaptiveDepth = sets[i][2];
                m_Crowd->SetObstacleAvoidanceParams(i + 1, p);
            }
            for (size_t i = 0; i < m_Agents.size(); ++i)
                m_Agents[i]->OnNavMeshChanged();
            for (NavMeshObstacle* obstacle : m_Obstacles)
                obstacle->OnNavMeshLoaded();
            for (OffMeshLink* link : m_Links)
                link->ForgetConnection(true);
            return;
        }
    }
    UnloadData();
}

void NavMeshManager::UnloadData()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveCrowdAgent();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->LeaveCrowd();
    for (OffMeshLink* link : m_Links)
        link->ForgetConnection(false);
    if (m_Crowd)
        m_Crowd->Purge();
    m_Crowd.reset();
}

void NavMeshManager::NotifyNavMeshCleanup(const nav::NavMeshStore* mesh)
{
    if (m_Crowd && m_Crowd->GetNavMesh() == mesh)
        UnloadData();
}

void NavMeshManager::Update()
{
    if (!m_Crowd || !m_Crowd->GetQuery())
        return;
    TimeManager* time = GetTimeManager();
    Step(time ? time->GetDeltaTime() : 0.0f);
}

nav::NavMeshStore* NavMeshManager::CarvedStore(std::vector<uint8_t>** blob) const
{
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* asset = settings ? settings->GetNavMesh() : nullptr;
    nav::NavMeshStore* store = asset ? asset->GetNavMesh() : nullptr;
    if (!m_Carving || !store || store != m_Crowd->GetNavMesh())
        return nullptr;
    *blob = &asset->GetMeshData();
    return store;
}

void NavMeshManager::Step(float dt)
{
    if (!m_Crowd || !m_Crowd->GetQuery())
        return;
    // Agents in the middle of an off-mesh link are remembered across a
    // rebuild of the tiles: a baked connection by its tile and index, a
    // dynamic one by the OffMeshLink that made it.
    struct Traversal
    {
        size_t agent;
        int tile;
        int connection; // -1: dynamic
        uint32_t userId;
    };
    std::vector<Traversal> traversals;
    std::vector<uint8_t>* blob = nullptr;
    nav::NavMeshStore* store = CarvedStore(&blob);
    bool rebuilt = false;
    if (store)
    {
        for (size_t i = 0; i < m_Agents.size(); ++i)
        {
            const nav::PolyRef ref = m_Agents[i]->GetCurrentOffMeshLinkRef();
            const nav::MeshTile* tile = nullptr;
            const nav::Poly* poly = nullptr;
            if (!ref || nav::Failed(store->GetTileAndPolyByRef(ref, &tile, &poly)) ||
                poly->Type() != nav::kPolyTypeOffMesh)
                continue;
            const int index = int(poly - tile->polys) - tile->header->offMeshBase;
            if (index < tile->bakedOffMeshCount)
                traversals.push_back({i, tile->index, index, 0});
            else if (const uint32_t user = tile->offMeshCons[index].userId)
                traversals.push_back({i, tile->index, -1, user});
        }
        rebuilt = m_Carving->Update(store, blob);
        if (rebuilt)
        {
            store->RemoveAllDynamicConnections();
            for (OffMeshLink* link : m_Links)
                link->ForgetConnection(true);
            for (size_t i = 0; i < m_Agents.size(); ++i)
                m_Agents[i]->OnNavMeshChanged();
        }
    }
    // Links are kept up to date even while paused. Copied: a rebuild may
    // register a link.
    const std::vector<OffMeshLink*> links = m_Links;
    for (OffMeshLink* link : links)
    {
        if (IsWorldRunning())
            link->UpdateLink();
        else
            link->Rebuild();
    }
    if (rebuilt)
        for (const Traversal& r : traversals)
        {
            nav::PolyRef ref = 0;
            if (r.connection < 0)
            {
                // A link gone since has no connection to go back to: the
                // agent finishes the traversal at the end it stored.
                Object* object = InstanceIDToObject(InstanceID(r.userId));
                if (object && object->IsDerivedFrom<OffMeshLink>())
                    ref = static_cast<OffMeshLink*>(object)->GetDynamicRef();
            }
            else if (const nav::MeshTile* tile = store->GetTile(r.tile);
                     tile && tile->used && r.connection < tile->header->offMeshConCount)
                ref = store->GetPolyRefBase(tile) | nav::PolyRef(tile->offMeshCons[r.connection].poly);
            if (ref && r.agent < m_Agents.size())
                m_Agents[r.agent]->SetCurrentOffMeshLinkRef(ref);
        }
    // Paused: nothing moves.
    if (dt == 0)
        return;
    m_Crowd->Update(dt);
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->UpdateState();
    for (size_t i = 0; i < m_Agents.size(); ++i)
        m_Agents[i]->SyncTransform(dt);
}

void RegisterNavigation(PlayerServices&)
{
    // The classes come with the engine's class list; the manager is made
    // when first asked for.
    SetBuiltinModuleRegistration(BuiltinModule::kNavigation,
                                 [] {
                                     RegisterRuntimeModule({nullptr, nullptr});
                                 });
    FillSlot(GetPlayerLoopCallbacks().NavMeshUpdate, &NavMeshUpdateCallback);
}
