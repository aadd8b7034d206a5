#pragma once
// NavMeshObstacle: a moving cylinder agents must not walk through. Without
// carving it is a crowd obstacle that local avoidance steers round; it
// pushes its position, velocity and scaled shape to the crowd when they
// change. With carving (m_Carve) it leaves the crowd and the carving
// manager cuts its box out of the navigation mesh whenever it moved, turned
// or grew past its move threshold since the last cut.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMeshCarving.h"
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

    // Carving: moves the obstacle between the crowd and the carving list as
    // m_Carve asks, and marks it for a new cut.
    void UpdateCarvingMode();
    void SetCarve(bool carve);
    bool NeedsCarving();
    void GetCarveShape(Matrix4x4f& matrix, Vector3f& halfExtents);
    void RecordCarvedState();
    int GetCarvingIndex() const { return m_CarvingIndex; }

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
    Vector3f m_CarvedPosition{0, 0, 0};
    Quaternionf m_CarvedRotation{0, 0, 0, 1};
    Vector3f m_CarvedScale{1, 1, 1};
    float m_CarvedExtentSqr = 0;
    int m_CarvingIndex = -1;

    struct CarveLink : nav::CarveSource
    {
        NavMeshObstacle* owner = nullptr;
        bool NeedsCarving() override { return owner->NeedsCarving(); }
        void GetCarveShape(Matrix4x4f& matrix, Vector3f& halfExtents) override
        {
            owner->GetCarveShape(matrix, halfExtents);
        }
        void RecordCarvedState() override { owner->RecordCarvedState(); }
        void SetCarvingIndex(int index) override { owner->m_CarvingIndex = index; }
    };
    CarveLink m_CarveLink;
};
