#include "Runtime/Navigation/NavMeshObstacle.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Navigation/NavMeshCrowd.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinSize = 1e-5f;

nav::NavMeshCrowd* Crowd()
{
    NavMeshManager* m = NavMeshManager::GetIfExists();
    return m ? m->GetCrowd() : nullptr;
}

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetData<int>());
}

void HandleVelocityChanged(Object* receiver, int, MessageData& data)
{
    if (const Vector3f* v = data.GetData<Vector3f*>())
        static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(*v);
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_CarveLink.owner = this;
    Reset();
}

void NavMeshObstacle::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnDidVelocityChange, &HandleVelocityChanged,
                                              kMessageParameterVelocityChange);
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_Radius > kMinSize))
        m_Radius = kMinSize;
    if (!(m_Height > kMinSize))
        m_Height = kMinSize;
    if (!(m_MoveThreshold > 0))
        m_MoveThreshold = 0;
}

template <class TransferFunction> void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Radius);
    TRANSFER(m_Height);
    TRANSFER(m_MoveThreshold);
    TRANSFER(m_Carve);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)
VELMO_CLASS_PREREGISTRATION(NavMeshObstacle, NavMeshObstacle::PreRegister(&NavMeshObstacle::InitializeClass))

void NavMeshObstacle::ScaledShape(float& radius, float& height)
{
    Vector3f s(1, 1, 1);
    if (Velmo::GameObject* go = GetGameObjectPtr())
        if (Transform* t = go->GetTransform())
        {
            const Matrix3x3f m = t->GetLossyScaleMatrix();
            s = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
        }
    radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    height = m_Height * std::fabs(s.y);
}

void NavMeshObstacle::PushShape()
{
    if (nav::NavMeshCrowd* c = Crowd(); c && InCrowd())
    {
        float r, h;
        ScaledShape(r, h);
        c->SetObstacleShape(m_CrowdHandle, r, h);
    }
}

void NavMeshObstacle::PushPosition()
{
    if (nav::NavMeshCrowd* c = Crowd(); c && InCrowd())
    {
        const Vector3f p = GetGameObject().GetTransform()->GetPosition();
        const float pos[3] = {p.x, p.y, p.z};
        c->SetObstaclePosition(m_CrowdHandle, pos);
    }
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = radius > kMinSize ? radius : kMinSize;
    PushShape();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = height > kMinSize ? height : kMinSize;
    PushShape();
}

void NavMeshObstacle::JoinCrowd()
{
    nav::NavMeshCrowd* c = Crowd();
    if (InCrowd() || !IsWorldRunning() || !c || !c->GetQuery() || !GetGameObjectPtr())
        return;
    int handle = -1;
    if (!c->AddObstacle(handle))
        return;
    m_CrowdHandle = handle;
    PushPosition();
    PushShape();
    const float v[3] = {m_Velocity.x, m_Velocity.y, m_Velocity.z};
    c->SetObstacleVelocity(m_CrowdHandle, v);
}

void NavMeshObstacle::LeaveCrowd()
{
    if (nav::NavMeshCrowd* c = Crowd(); c && InCrowd())
        c->RemoveObstacle(m_CrowdHandle);
    m_CrowdHandle = -1;
}

void NavMeshObstacle::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_ChangeFlags |= 8;
    if (m_ManagerIndex != -1)
        UpdateCarvingMode();
    PushPosition();
    PushShape();
}

void NavMeshObstacle::AddToManager()
{
    if (m_ManagerIndex == -1)
        m_ManagerIndex = NavMeshManager::Get().AddObstacle(this);
    if (!m_Carve)
        JoinCrowd();
    UpdateCarvingMode();
}

void NavMeshObstacle::RemoveFromManager()
{
    LeaveCrowd();
    NavMeshManager* m = NavMeshManager::GetIfExists();
    if (m_ManagerIndex != -1 && m)
        m->RemoveObstacle(m_ManagerIndex);
    m_ManagerIndex = -1;
    if (m_CarvingIndex != -1 && m && m->GetCarving())
        m->GetCarving()->RemoveObstacle(m_CarvingIndex);
    m_CarvingIndex = -1;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    // A carving obstacle is cut into the mesh rather than avoided.
    UpdateCarvingMode();
    if (m_CarvingIndex == -1)
        JoinCrowd();
    m_ChangeFlags |= 8;
}

void NavMeshObstacle::UpdateCarvingMode()
{
    NavMeshManager* m = NavMeshManager::GetIfExists();
    nav::NavMeshCarving* carving = m ? m->GetCarving() : nullptr;
    if (!carving)
        return;
    if (m_Carve && m_CarvingIndex == -1)
    {
        carving->AddObstacle(&m_CarveLink, m_CarvingIndex);
        LeaveCrowd();
    }
    else if (!m_Carve && m_CarvingIndex != -1)
    {
        carving->RemoveObstacle(m_CarvingIndex);
        JoinCrowd();
    }
    m_ChangeFlags |= 8;
}

void NavMeshObstacle::SetCarve(bool carve)
{
    m_Carve = carve;
    if (m_ManagerIndex != -1)
        UpdateCarvingMode();
}

bool NavMeshObstacle::NeedsCarving()
{
    if (m_ChangeFlags == 0)
        return false;
    if (m_ChangeFlags & 8)
        return true;
    Transform* t = GetGameObjectPtr() ? GetGameObject().GetTransform() : nullptr;
    if (!t)
        return false;
    const float t2 = m_MoveThreshold * m_MoveThreshold;
    if ((m_ChangeFlags & 1) && SqrMagnitude(m_CarvedPosition - t->GetPosition()) > t2)
        return true;
    const Matrix3x3f sm = t->GetLossyScaleMatrix();
    const Vector3f scale(sm.Get(0, 0), sm.Get(1, 1), sm.Get(2, 2));
    if (m_ChangeFlags & 2)
    {
        const float a = 2.0f * std::acos(std::min(std::fabs(Dot(m_CarvedRotation, t->GetRotation())), 1.0f));
        if (a * a * m_CarvedExtentSqr * SqrMagnitude(m_CarvedScale) > t2)
            return true;
    }
    if ((m_ChangeFlags & 4) && m_CarvedExtentSqr * SqrMagnitude(m_CarvedScale - scale) > t2)
        return true;
    return false;
}

void NavMeshObstacle::GetCarveShape(Matrix4x4f& matrix, Vector3f& halfExtents)
{
    Transform* t = GetGameObject().GetTransform();
    matrix = t->GetCachedLocalToWorldMatrix();
    AABB local;
    if (GetGameObjectLocalBounds(GetGameObject(), local))
        halfExtents = local.m_Extent;
    else
        halfExtents = Vector3f(m_Radius, m_Height, m_Radius);
}

void NavMeshObstacle::RecordCarvedState()
{
    Transform* t = GetGameObject().GetTransform();
    m_CarvedPosition = t->GetPosition();
    m_CarvedRotation = t->GetRotation();
    const Matrix3x3f sm = t->GetLossyScaleMatrix();
    m_CarvedScale = Vector3f(sm.Get(0, 0), sm.Get(1, 1), sm.Get(2, 2));
    Matrix4x4f matrix;
    Vector3f half;
    GetCarveShape(matrix, half);
    m_CarvedExtentSqr = SqrMagnitude(half);
    m_ChangeFlags = 0;
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & kPositionChanged)
        m_ChangeFlags |= 1;
    if (mask & kRotationChanged)
        m_ChangeFlags |= 2;
    if (mask & kScaleChanged)
        m_ChangeFlags |= 4;
    if (mask & kPositionChanged)
        PushPosition();
    if (mask & kScaleChanged)
        PushShape();
}

void NavMeshObstacle::OnVelocityChanged(const Vector3f& velocity)
{
    m_Velocity = velocity;
    if (nav::NavMeshCrowd* c = Crowd(); c && InCrowd())
    {
        const float v[3] = {velocity.x, velocity.y, velocity.z};
        c->SetObstacleVelocity(m_CrowdHandle, v);
    }
}
