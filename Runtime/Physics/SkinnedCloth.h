#pragma once
// SkinnedCloth (class 163): part of a skinned mesh moving as cloth. Each
// frame the skinned vertices become the particles' targets; the particles
// may leave them only within their per-particle limits (a maximum distance
// and a collision sphere); the character's motion enters as acceleration.
// Each cloth lives in a cloth scene of its own kind (the least loaded one),
// and every cloth scene is stepped as one job once per frame.
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Physics/Cloth.h"

#include <vector>

class SkinnedMeshRenderer;
class Transform;

struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "the kit's layout");

class SkinnedCloth : public Cloth
{
    VELMO_DECLARE_OBJECT(SkinnedCloth, 163, Cloth)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SkinnedCloth(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedCloth() override;

    void Reset() override;
    void Create() override;
    void Cleanup() override;
    void LateUpdate() override;
    // The late update with the frame's delta time and its inverse.
    void LateUpdateFor(float deltaTime, float inverseDeltaTime);
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void ApplyCoefficients();
    void SetSkinnedVertices(const Vector3f* positions, const Vector3f* normals, Vector4f* tangents,
                            size_t stride);
    void WriteBackSkinnedVertices();

    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    float GetCurrentBlend() const { return m_CurrentBlend; }
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;

private:
    SkinnedMeshRenderer* GetRenderer();
    Vector3f RootPosition(SkinnedMeshRenderer& renderer);

    float m_CurrentBlend = 0;
    float m_TargetBlend = 1;
    float m_BlendTime = 0.1f;
    bool m_ResetPending = true;
    const Vector3f* m_OutPositions = nullptr;
    const Vector3f* m_OutNormals = nullptr;
    Vector4f* m_OutTangents = nullptr;
    size_t m_OutStride = 0;
    Matrix3x3f m_RootRotationInverse;
    Vector3f m_LastRootPosition{0, 0, 0};
    Vector3f m_LastRootMotion{0, 0, 0};
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    BehaviourListNode m_LateUpdateNode{this};
};

// The skinned-cloth scenes (slots filled on demand, emptied when their scene
// has no cloth), stepped once per frame: skinning for the cloths, one job
// per scene, then the skinned buffers uploaded.
NxScene* GetLeastLoadedClothScene();
void UpdateClothScenes();
// The frame time into the smoothed one (0.99 old, 0.01 new; the first as it is).
void SmoothClothDeltaTime(float deltaTime);
// One job per cloth scene in a group (inline without workers); scenes left
// without cloths are released. WaitForClothSceneJobs waits for the group.
void SubmitClothSceneJobs();
void WaitForClothSceneJobs();
void FinishClothScenes();
// The per-frame step the player loop calls (UpdateClothScenes then
// FinishClothScenes).
void StepClothScenesForFrame();
void ReleaseClothScenes();
float GetSmoothedClothDeltaTime();
// What gravity and accelerations are multiplied by in a cloth scene's step:
// the fixed step over the smoothed frame time; 0 (no step) while that is 0.
float ClothSceneStepScale(float fixedStep, float smoothedDeltaTime);
// One cloth scene's step with the smoothed frame time (the job's body).
void SimulateClothScene(NxScene& scene, float fixedStep, float smoothedDeltaTime, const Vector3f& gravity);
void SetClothSceneSlotCount(int count);
int GetClothSceneSlotCount();
// The slots the physics start-up gives cloth scenes: 4 a processor, at most
// 32, with 2 processors or more; 1 on a single processor.
int ClothSceneSlotsForProcessors(int processors);
