#pragma once
// NavMeshAgent: puts its game object into the crowd while it is enabled and
// the world runs, asks the crowd for paths to its destination, re-plans when
// the path goes stale, and after each crowd step moves and turns its
// transform to follow the simulated agent. No script reaches it: scene data
// places agents and native code sets their destinations.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "Runtime/Player/Behaviour.h"

class NavMeshAgent : public Behaviour
{
    VELMO_DECLARE_OBJECT(NavMeshAgent, 195, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshAgent(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshAgent() override;
    static void InitializeClass();

    void Reset() override;
    // Clamps what a content author may get wrong, the avoidance choice
    // included: it indexes one of five parameter sets.
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    bool SetDestination(const Vector3f& position);
    float GetRemainingDistance();
    void UpdateCrowdParams();
    nav::CrowdAgentParams BuildCrowdParams();

    void CreateCrowdAgent();
    void RemoveCrowdAgent();
    void UpdateState();
    void SyncTransform(float dt);
    void OnNavMeshChanged();
    void OnTransformChanged(int mask);

    bool InCrowd() const { return m_CrowdSlot != -1; }
    int GetCrowdSlot() const { return m_CrowdSlot; }
    bool HasPath() const;
    bool IsPathValid() const;
    bool IsPathPartial() const;
    bool IsPathStale() const;
    bool IsOnOffMeshLink() const;
    bool HasArrived() const { return m_Arrived; }
    nav::PolyRef GetCurrentOffMeshLinkRef() const;
    void SetCurrentOffMeshLinkRef(nav::PolyRef link);
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }

    float m_Radius;
    float m_Speed;
    float m_Acceleration;
    int m_AvoidancePriority;
    float m_AngularSpeed;
    float m_StoppingDistance;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    float m_Height;
    float m_BaseOffset;
    uint32_t m_WalkableMask;
    int m_ObstacleAvoidanceType;

private:
    Vector3f FeetPosition();
    nav::NavMeshCrowd* Crowd() const;

    int m_CrowdSlot = -1;
    int m_ManagerIndex = -1;
    int64_t m_TargetPoly = -1;
    Vector3f m_RequestedDestination;
    Vector3f m_StoredDestination;
    float m_Yaw;
    bool m_HasDestination = false;
    bool m_Arrived = false;
};
