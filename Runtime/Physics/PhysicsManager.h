#pragma once
// PhysicsManager: the global game manager of 3D physics (class 55, manager
// slot 9). Its class initialisation creates the physics kit's SDK and the two
// scenes (the main one, stepped every fixed step, and the inactive one, which
// only holds the actors of inactive bodies and is never stepped) and installs
// the player loop's physics callbacks; its clean-up destroys them. The object
// holds the settings and applies them to the kit. Main thread only.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstdint>
#include <vector>

class NxPhysicsSDK;
class PhysicMaterial;
class NxScene;
class NxShape;
struct NxContactPair;

class PhysicsManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(PhysicsManager, 55, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kLayerCount = 32,
        kDefaultSolverIterations = 6
    };

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    // The player loop's steps (installed by InitializeClass; tests call them).
    void FixedUpdate();
    void SimulateZeroStep();
    void ProcessContactReports();
    // Before the first fixed step of a frame: interpolated bodies' Transforms
    // get their simulated poses back.
    void ResetInterpolatedPoses();
    // After the fixed steps: interpolated or extrapolated poses for the frame.
    void InterpolateBodies();
    // After an unload that leaves the main scene empty: a fresh main scene,
    // materials carried over with new kit indices.
    void RecreateSceneIfEmpty();
    // Bodies are written back list by list, depth 0 first; depths from 63 on
    // share the last list.
    void AddToWriteBackList(int depth, RigidbodyListNode& node);
    void AddToInterpolationList(RigidbodyInterpolationNode& node);

    void ApplyLayerCollisionMatrix();
    void ApplyDefaultMaterial();
    void InstallReportCallbacks();
    void RemoveReportCallbacks();
    void SetTransformMessageEnabled(bool enabled);
    bool GetTransformMessageEnabled() const { return m_TransformMessagesEnabled; }

    // The material m_DefaultMaterial resolved to at the last ApplyDefaultMaterial.
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material) { m_DefaultMaterial = material; }

    const Vector3f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // Whether layers a and b collide by the matrix as the kit reads it.
    bool GetLayerCollision(int layerA, int layerB) const;

    // Reports the kit delivered in the last step or zero step, not yet processed.
    const std::vector<TriggerReport>& GetTriggerReports() const { return m_TriggerReports; }
    const std::vector<CollisionReport>& GetCollisionReports() const { return m_CollisionReports; }

private:
    struct ReportSinks;
    friend struct ReportSinks;

    Vector3f m_Gravity;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_CachedDefaultMaterial;
    int m_SolverIterationCount;
    bool m_RaycastsHitTriggers;
    bool m_TransformMessagesEnabled;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    std::vector<int32_t> m_ColliderClasses;
    std::vector<TriggerReport> m_TriggerReports;
    std::vector<CollisionReport> m_CollisionReports;
    std::vector<JointBreakReport> m_JointBreakReports;
    ReportSinks* m_Sinks;
    RigidbodyListNode m_WriteBackLists[64];
    RigidbodyListNode m_InterpolatedBodies;

    void ReleasePhysicMaterials(std::vector<struct SavedPhysicMaterial>& saved);
    void WriteBackPoses();
};

// The manager in slot 9, or null.
PhysicsManager* GetPhysicsManager();
NxPhysicsSDK* GetPhysicsSDK();
NxScene* GetMainPhysicsScene();
NxScene* GetInactivePhysicsScene();
// Builds the main scene (and, the first time, the inactive one).
void CreatePhysicsScene();
// The unload hook: rebuilds the main scene when nothing is left in it.
void RecreatePhysicsSceneIfEmpty();
