#pragma once
// NavMeshObstacle: a moving cylinder agents must not walk through. Without
// carving it is a crowd obstacle that local avoidance steers round; it
// pushes its position, velocity and scaled shape to the crowd when they
// change.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Player/Behaviour.h"

class NavMeshObstacle : public Behaviour
{
    VELMO_DECLARE_OBJECT(NavMeshObstacle, 208, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();
    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    int GetMessageInterestMask() override { return 32; }

    void SetRadius(float radius);
    void SetHeight(float height);
    void JoinCrowd();
    void LeaveCrowd();
    void OnNavMeshLoaded();
    void OnTransformChanged(int mask);
    void OnVelocityChanged(const Vector3f& velocity);
    bool InCrowd() const { return m_CrowdHandle != -1; }
    int GetCrowdHandle() const { return m_CrowdHandle; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    int GetChangeFlags() const { return m_ChangeFlags; }

    float m_Radius;
    float m_Height;
    float m_MoveThreshold;
    bool m_Carve;

private:
    void ScaledShape(float& radius, float& height);
    void PushShape();
    void PushPosition();

    int m_ManagerIndex = -1;
    int m_CrowdHandle = -1;
    Vector3f m_Velocity{0, 0, 0};
    int m_ChangeFlags = 8;
};
