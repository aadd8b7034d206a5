#pragma once
// Cloth (class 183, abstract): what interactive and skinned cloth share. The
// material settings with their checked setters, the random and constant
// acceleration handed to the kit every fixed step, the pause logic (a
// disabled component or an invisible renderer keeps the cloth asleep), and
// the buffers between a Mesh and the kit: the welded simulation particles
// the kit writes into after each step, the mesh's own render vertices that
// take their positions through a remap, and the particles tearing adds.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/BehaviourManager.h"

#include <cstdint>
#include <vector>

class Mesh;
class NxCloth;
class NxScene;
class NxClothMesh;
struct NxClothDesc;
struct NxMeshData;

// The cloth generator: one xorshift128 state shared by every cloth.
void ResetClothRandom();
// One draw as a float in [0, 1].
float ClothRandomValue();

// The most particles (and render vertices) 16-bit indices can number.
constexpr uint32_t kClothMaxParticles = 65535;

class Cloth : public Behaviour
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Cloth, 183, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Cloth(MemoryLabel label, ObjectCreationMode mode);
    ~Cloth() override;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void ProcessMeshData();
    virtual void Pause();
    virtual void Resume();
    virtual void Create() = 0;
    virtual void Cleanup();

    void SetThickness(float value);
    float GetThickness() const { return m_Thickness; }
    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetSelfCollision(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetExternalAcceleration(const Vector3f& value) { m_ExternalAcceleration = value; }
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& value) { m_RandomAcceleration = value; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    void ChangePauseCount(bool add);
    int GetPauseCount() const { return m_PauseCount; }
    bool IsPaused() const { return m_Paused; }
    bool IsWakePending() const { return m_WakePending; }
    NxCloth* GetNxCloth() const { return m_Cloth; }

    // ---- mesh buffers ----
    bool SetupMeshBuffers(bool worldSpace, bool skinned, int capacityFactor);
    NxClothMesh* CookClothMesh(bool tearable);
    void FillMeshData(NxMeshData& data);
    void SetupClothDesc(NxClothDesc& desc, bool tearable);
    // The description values both cloth kinds start from.
    static void SetCommonDescDefaults(NxClothDesc& desc);

    uint32_t m_NumVertices = 0;    // particles the engine knows of
    uint32_t m_NumKitVertices = 0; // written by the kit after each step
    uint32_t m_NumRenderVertices = 0;
    uint32_t m_NumIndices = 0;
    uint32_t m_NumKitIndices = 0;
    uint32_t m_NumRenderIndices = 0;
    uint32_t m_NumKitParents = 0;
    LabeledArray<Vector3f> m_Vertices;
    LabeledArray<Vector3f> m_RenderVertices;
    LabeledArray<Vector3f> m_Normals;
    LabeledArray<Vector3f> m_RenderNormals;
    LabeledArray<uint16_t> m_Indices;
    LabeledArray<uint16_t> m_RenderIndices;
    LabeledArray<Vector4f> m_Tangents;
    LabeledArray<Vector2f> m_UV;
    LabeledArray<Vector2f> m_UV1;
    LabeledArray<ColorRGBA32> m_Colors;
    LabeledArray<uint16_t> m_ParentIndices;
    LabeledArray<uint16_t> m_Remap;
    // With render arrays: the simulation indices as the render indices last
    // followed them, so triangles the kit changes (tearing) are found.
    std::vector<uint16_t> m_FollowedIndices;
    // What the renderer reads: the render arrays, or the simulation arrays
    // when the mesh's vertices are the particles.
    LabeledArray<Vector3f>* m_RenderVerticesSource = &m_Vertices;
    LabeledArray<Vector3f>* m_RenderNormalsSource = &m_Normals;
    LabeledArray<uint16_t>* m_RenderIndicesSource = &m_Indices;

protected:
    void ApplyFlag(unsigned flag, bool on);
    // With render arrays, after a step: the kit's changed and new triangles
    // into the render indices.
    void FollowChangedTriangles();
    bool SetChecked(float& field, float value);

    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    NxCloth* m_Cloth = nullptr;
    NxScene* m_ClothScene = nullptr;
    int m_PauseCount = 0;
    bool m_Paused = false;
    bool m_WakePending = false;
    BehaviourListNode m_FixedUpdateNode{this};
};
