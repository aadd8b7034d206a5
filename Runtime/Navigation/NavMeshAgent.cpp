/*
 * Ties a game object to an agent in the navigation crowd. AddToManager registers the component and
 * asks for a crowd slot; without a slot, most calls return early or report an error.
 * SetDestination snaps a goal to the mesh and hands it to the crowd, UpdateState handles arrival
 * and replanning, and SyncTransform copies the simulated position and heading back to the
 * transform. Moves made by others come in through OnTransformChanged, while a flag keeps the
 * agent's own writes out. When the mesh changes, OnNavMeshChanged relocates the agent, or drops it
 * from the crowd if that fails.
 */
#include "Runtime/Navigation/NavMeshAgent.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMinSize = 0.00001f;
constexpr float kPi = 3.14159265358979f;
// Set while the agents write their own transforms, so the move made by the
// crowd does not come back as a teleport.
bool g_SyncingTransforms = false;

// Passes on transform changes made by others. Without the flag test, each SyncTransform would move
// the crowd agent again and discard the heading it had just worked out.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    if (!g_SyncingTransforms)
        static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetData<int>());
}
} // namespace

// Infinity in m_Yaw means the heading is not known yet; SyncTransform then reads it from the
// transform.
NavMeshAgent::NavMeshAgent(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_RequestedDestination(kInf, kInf, kInf), m_StoredDestination(kInf, kInf, kInf),
      m_Yaw(kInf)
{
    Reset();
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    m_AvoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, 99);
    m_Speed = std::clamp(m_Speed, 0.0f, 1e15f);
    // Written as a negated comparison so that NaN, for which every comparison is false, is also
    // replaced.
    if (!(m_StoppingDistance > 0))
        m_StoppingDistance = 0;
    if (!(m_Acceleration > 0))
        m_Acceleration = 0;
    if (!(m_AngularSpeed > 0))
        m_AngularSpeed = 0;
    if (!(m_Height > kMinSize))
        m_Height = kMinSize;
    if (!(m_Radius > kMinSize))
        m_Radius = kMinSize;
    m_ObstacleAvoidanceType = std::clamp(m_ObstacleAvoidanceType, 0, nav::kAvoidanceParamSets - 1);
}

template <class TransferFunction> void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Speed);
    TRANSFER(m_Acceleration);
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    TRANSFER(m_AngularSpeed);
    TRANSFER(m_StoppingDistance);
    TRANSFER(m_AutoTraverseOffMeshLink);
    TRANSFER(m_AutoBraking);
    TRANSFER(m_AutoRepath);
    // Pads the stream after the three flags, so the fields that follow start aligned; the order of
    // the transfers is part of the stored layout.
    transfer.Align();
    TRANSFER(m_Height);
    TRANSFER(m_BaseOffset);
    TRANSFER(m_WalkableMask);
    TRANSFER(m_ObstacleAvoidanceType);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
VELMO_CLASS_PREREGISTRATION(NavMeshAgent, NavMeshAgent::PreRegister(&NavMeshAgent::InitializeClass))

void NavMeshAgent::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    UpdateCrowdParams();
}

nav::NavMeshCrowd* NavMeshAgent::Crowd() const
{
    NavMeshManager* m = NavMeshManager::GetIfExists();
    return m ? m->GetCrowd() : nullptr;
}

// Registration and crowd placement are separate steps: an agent that finds no mesh stays
// registered without a slot, and OnNavMeshChanged can try the placement again. Calling this twice
// does not register twice.
void NavMeshAgent::AddToManager()
{
    if (m_ManagerIndex == -1)
        m_ManagerIndex = NavMeshManager::Get().AddAgent(this);
    CreateCrowdAgent();
}

void NavMeshAgent::RemoveFromManager()
{
    // The crowd slot is given up before the manager entry, and both indices end at -1 so that the
    // agent can be added again.
    RemoveCrowdAgent();
    if (m_ManagerIndex != -1)
    {
        if (NavMeshManager* m = NavMeshManager::GetIfExists())
            m->RemoveAgent(m_ManagerIndex);
        m_ManagerIndex = -1;
    }
}

// Converts the component's settings into crowd parameters in world units. It expects values that
// CheckConsistency has already limited.
nav::CrowdAgentParams NavMeshAgent::BuildCrowdParams()
{
    nav::CrowdAgentParams p;
    Vector3f s(1, 1, 1);
    if (Velmo::GameObject* go = GetGameObjectPtr())
        if (Transform* t = go->GetTransform())
        {
            const Matrix3x3f m = t->GetLossyScaleMatrix();
            s = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
        }
    // The agent is a upright cylinder to the crowd, so the larger horizontal scale counts: radius
    // 0.5 under scale (2, 1, 3) becomes 1.5. Absolute values keep mirrored objects positive, and
    // the minimum covers a scale of zero.
    p.radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    if (!(p.radius > kMinSize))
        p.radius = kMinSize;
    p.height = m_Height * std::fabs(s.y);
    if (!(p.height > kMinSize))
        p.height = kMinSize;
    p.maxAcceleration = m_Acceleration;
    p.maxSpeed = m_Speed;
    // The crowd takes priority the other way round: 50 becomes 49 and 0 becomes 99. The clamp to
    // 0..99 keeps this from going negative.
    p.inversePriority = 99 - m_AvoidancePriority;
    p.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? nav::kUpdateObstacleAvoidance : 0) |
                            (m_AutoTraverseOffMeshLink ? nav::kUpdateAutoTraverseLinks : 0) |
                            (m_AutoBraking ? nav::kUpdateAutoBraking : 0));
    p.obstacleAvoidanceType = uint8_t(m_ObstacleAvoidanceType);
    p.walkableMask = m_WalkableMask;
    return p;
}

void NavMeshAgent::UpdateCrowdParams()
{
    CheckConsistency();
    if (InCrowd())
        if (nav::NavMeshCrowd* c = Crowd())
            c->UpdateAgentParameters(m_CrowdSlot, BuildCrowdParams());
}

// The world point that stands on the mesh: m_BaseOffset below the object's origin in local space,
// so the object's scale and rotation affect it.
Vector3f NavMeshAgent::FeetPosition()
{
    Transform* t = GetGameObject().GetTransform();
    return t->TransformPoint(Vector3f(0, -m_BaseOffset, 0));
}

void NavMeshAgent::CreateCrowdAgent()
{
    if (InCrowd() || !IsWorldRunning() || !GetGameObjectPtr())
        return;
    nav::NavMeshCrowd* crowd = Crowd();
    if (!crowd || !crowd->GetQuery())
    {
        WarningStringObject("Failed to create agent because there is no valid NavMesh", GetInstanceID());
        return;
    }
    const Vector3f feet = FeetPosition();
    const float pos[3] = {feet.x, feet.y, feet.z};
    int slot = -1;
    if (!crowd->AddAgent(slot, pos, BuildCrowdParams()))
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh",
                            GetInstanceID());
        return;
    }
    // The slot is stored only after AddAgent succeeded; the calls below depend on it.
    m_CrowdSlot = slot;
    const nav::CrowdAgent& ag = crowd->GetAgent(slot);
    m_TargetPoly = ag.corridor.FirstPoly();
    // A new agent's goal is the spot where the crowd placed it, which can differ from the feet
    // position passed in.
    m_RequestedDestination = m_StoredDestination = Vector3f(ag.npos[0], ag.npos[1], ag.npos[2]);
    m_Yaw = kInf;
    float costs[nav::kMaxAreas];
    NavMeshLayers* layers = GetNavMeshLayers();
    // Without a layers object, area 2 costs 2 and the other areas cost 1.
    for (int i = 0; i < nav::kMaxAreas; ++i)
        costs[i] = layers ? layers->GetLayerCost(unsigned(i)) : (i == 2 ? 2.0f : 1.0f);
    crowd->SetAreaCosts(slot, costs, nav::kMaxAreas);
}

void NavMeshAgent::RemoveCrowdAgent()
{
    if (InCrowd())
        if (nav::NavMeshCrowd* c = Crowd())
            c->RemoveAgent(m_CrowdSlot);
    // Cleared even when the crowd no longer exists, so that no old slot number is used later.
    m_CrowdSlot = -1;
    m_TargetPoly = -1;
}

bool NavMeshAgent::SetDestination(const Vector3f& position)
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
    {
        ErrorStringObject(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.",
            GetInstanceID());
        return false;
    }
    // The position is stored as given, before it is snapped, so a later replan can snap it afresh
    // to a changed mesh. It stays stored even if the request below fails.
    m_StoredDestination = position;
    m_HasDestination = true;
    const float pos[3] = {position.x, position.y, position.z};
    nav::PolyRef ref = 0;
    float nearest[3];
    crowd->GetQuery()->FindNearestPoly(pos, crowd->GetQueryExtents(), crowd->GetFilter(m_CrowdSlot), &ref,
                                       nearest);
    if (!ref)
        return false;
    bool ok;
    // A full path request is made when the goal lies on another polygon or the path is stale. Only
    // a goal that moves within the same polygon on a current path takes the cheaper adjustment.
    if (m_TargetPoly == -1 || nav::PolyRef(m_TargetPoly) != ref)
        ok = crowd->RequestMoveTarget(m_CrowdSlot, ref, nearest);
    else if (IsPathStale())
        ok = crowd->RequestMoveTarget(m_CrowdSlot, ref, nearest);
    else
        ok = crowd->AdjustMoveTarget(m_CrowdSlot, nav::PolyRef(m_TargetPoly), nearest);
    if (!ok)
        return false;
    m_TargetPoly = ref;
    m_RequestedDestination = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
    {
        ErrorStringObject("\"GetRemainingDistance\" can only be called on an active agent that has been "
                          "placed on a NavMesh.",
                          GetInstanceID());
        return kInf;
    }
    return crowd->GetRemainingDistance(m_CrowdSlot);
}

bool NavMeshAgent::HasPath() const
{
    nav::NavMeshCrowd* crowd = Crowd();
    // Both -1 and 0 mean that there is no target polygon.
    if (!InCrowd() || !crowd || m_TargetPoly == -1 || m_TargetPoly == 0)
        return false;
    const nav::CrowdAgent& ag = crowd->GetAgent(m_CrowdSlot);
    // A walking agent needs at least one corner ahead to count as having a path; one waiting at or
    // crossing a link counts without corners.
    return ag.state == nav::kAgentWaitingAtLink || ag.state == nav::kAgentOnLink ||
           (ag.state == nav::kAgentWalking && ag.ncorners > 0);
}

bool NavMeshAgent::IsPathValid() const
{
    nav::NavMeshCrowd* crowd = Crowd();
    return InCrowd() && crowd && crowd->GetAgent(m_CrowdSlot).corridor.IsValid();
}

bool NavMeshAgent::IsPathPartial() const
{
    nav::NavMeshCrowd* crowd = Crowd();
    return InCrowd() && crowd && crowd->GetAgent(m_CrowdSlot).corridor.IsPartial();
}

bool NavMeshAgent::IsPathStale() const
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd || !crowd->GetNavMesh())
        return false;
    const uint32_t stamp = crowd->GetAgent(m_CrowdSlot).corridor.stamp;
    // A stamp of 0 counts as stale whatever the mesh's stamp is; otherwise the path is current
    // only while both stamps match.
    return stamp == 0 || stamp != crowd->GetNavMesh()->GetStamp();
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    nav::NavMeshCrowd* crowd = Crowd();
    return InCrowd() && crowd && crowd->GetAgent(m_CrowdSlot).state == nav::kAgentOnLink;
}

nav::PolyRef NavMeshAgent::GetCurrentOffMeshLinkRef() const
{
    nav::NavMeshCrowd* crowd = Crowd();
    return InCrowd() && crowd ? crowd->GetAgentOffMeshLinkRef(m_CrowdSlot) : 0;
}

void NavMeshAgent::SetCurrentOffMeshLinkRef(nav::PolyRef link)
{
    if (nav::NavMeshCrowd* crowd = Crowd(); InCrowd() && crowd)
        crowd->SetAgentOffMeshLinkRef(m_CrowdSlot, link);
}

void NavMeshAgent::UpdateState()
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
        return;
    const float d = crowd->GetRemainingDistance(m_CrowdSlot);
    // The comparison is strict, so with a stopping distance of 0 an agent at distance 0 is not
    // marked as arrived here. The flag is recomputed on each call, so an agent is released again
    // once its goal moves away.
    m_Arrived = d < m_StoppingDistance && HasPath();
    crowd->SetAgentStopped(m_CrowdSlot, m_Arrived);
    if (m_AutoRepath && m_HasDestination)
    {
        const nav::CrowdAgent& ag = crowd->GetAgent(m_CrowdSlot);
        // An invalid path is replanned at once. A partial one waits until the agent is within its
        // radius of the path's end, is off any link, and the mesh has changed since planning;
        // otherwise the same partial path would be requested over and over.
        const bool replan = !IsPathValid() ||
                            (IsPathPartial() && !IsOnOffMeshLink() && IsPathStale() && d <= ag.params.radius);
        if (replan)
        {
            // Forgetting the target forces SetDestination into a full request, even if the goal is
            // still on the same polygon.
            m_TargetPoly = -1;
            SetDestination(m_StoredDestination);
        }
    }
}

void NavMeshAgent::SyncTransform(float dt)
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
        return;
    Transform* t = GetGameObject().GetTransform();
    const nav::CrowdAgent& ag = crowd->GetAgent(m_CrowdSlot);
    const Vector3f agentPos(ag.npos[0], ag.npos[1], ag.npos[2]);
    const Vector3f current = t->GetPosition();
    // The offset from feet to origin is added back: with a base offset of 1 and no scale or
    // rotation, the object sits 1 above the crowd position.
    t->SetPositionWithoutNotification(agentPos - (FeetPosition() - current));
    if (m_Yaw == kInf)
        m_Yaw = QuaternionToEuler(t->GetRotation()).y;
    const float vx = ag.vel[0], vz = ag.vel[2];
    // Below this squared speed the direction is mostly noise, so the heading is kept.
    if (vx * vx + vz * vz > 0.001f)
    {
        const float target = std::atan2(vx, vz);
        float diff = target - m_Yaw;
        // Wraps the difference into the half turn either way, so the agent takes the shorter way
        // round. From yaw 3 to target -3 the difference is -6, which becomes about 0.28.
        diff = diff - std::floor(diff / (2 * kPi)) * 2 * kPi;
        if (diff > kPi)
            diff -= 2 * kPi;
        const float speed2D = std::sqrt(vx * vx + vz * vz);
        // The turn rate grows with the angle and speed up to m_AngularSpeed. At 1 radian off and
        // speed 3.5 it would be 4.5 radians per second, but 120 degrees caps it at about 2.09, or
        // 0.042 radians in a 0.02 second step.
        const float step = std::min(std::fabs(diff) * (speed2D + 1), m_AngularSpeed / 360.0f * 2 * kPi) * dt;
        m_Yaw += (diff < 0 ? -1.0f : 1.0f) * std::min(std::fabs(diff), step);
    }
    // Builds a rotation about the vertical axis only, so any pitch or roll on the object is
    // replaced.
    t->SetRotationWithoutNotification(Quaternionf(0, std::sin(m_Yaw / 2), 0, std::cos(m_Yaw / 2)));
    g_SyncingTransforms = true;
    t->SendTransformChanged(kPositionChanged | kRotationChanged);
    g_SyncingTransforms = false;
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
        return;
    if (mask & kPositionChanged)
    {
        const Vector3f feet = FeetPosition();
        const float pos[3] = {feet.x, feet.y, feet.z};
        crowd->MoveAgent(m_CrowdSlot, pos);
    }
    // An outside rotation drops the tracked heading, and the next SyncTransform starts from the
    // new one.
    if (mask & kRotationChanged)
        m_Yaw = kInf;
    if (mask & kScaleChanged)
        UpdateCrowdParams();
}

void NavMeshAgent::OnNavMeshChanged()
{
    nav::NavMeshCrowd* crowd = Crowd();
    if (!InCrowd() || !crowd)
    {
        CreateCrowdAgent();
        return;
    }
    // The polygon reference belongs to the mesh before the change, so it must not be compared with
    // new ones.
    m_TargetPoly = -1;
    if (!crowd->RelocateAgent(m_CrowdSlot))
    {
        RemoveCrowdAgent();
        return;
    }
    if (m_AutoRepath && m_HasDestination)
        SetDestination(m_StoredDestination);
}
