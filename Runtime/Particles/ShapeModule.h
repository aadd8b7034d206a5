#pragma once
// Where a new particle starts and which way it moves: spheres and
// hemispheres (solid or shell), four cones, a box and a mesh. Sampling uses
// the module's own generator, so a system with a fixed seed repeats its
// shapes. The mesh shape caches the mesh's vertices and triangles (largest
// first) so emission never reads the mesh.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/UserList.h"
#include "Runtime/Particles/ParticleModules.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Mesh;
class ParticleArrays;
class ParticleSystem;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;

class ShapeModule : public ParticleSystemModule
{
public:
    enum ShapeType
    {
        kSphere = 0,
        kSphereShell = 1,
        kHemisphere = 2,
        kHemisphereShell = 3,
        kCone = 4,
        kBox = 5,
        kMesh = 6,
        kConeShell = 7,
        kConeVolume = 8,
        kConeVolumeShell = 9,
    };
    enum MeshPlacementMode
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };

    struct VertexRecord
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct TriangleRecord
    {
        float area;
        uint16_t indices[3];
    };

    explicit ShapeModule(Object* owner = nullptr) : ParticleSystemModule(true), m_MeshUser(owner) {}

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    void AwakeFromLoad(ParticleSystem* system, const ParticleSystemMainSettings& settings);
    void ResetSeed(const ParticleSystemMainSettings& settings);
    void Start(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
               ParticleArrays& particles, const Matrix4x4f& matrix, size_t first);
    // The box every particle of this shape can reach between the near and
    // far travel distances.
    void CalculateClosedFormBounds(MinMaxBox& bounds, const Vector3f& emitterScale, float nearDistance,
                                   float farDistance) const;
    // The mesh changed or went away. The caller has waited for the system's
    // job, which reads the caches.
    void DidModifyMesh();
    void DidDeleteMesh();
    // Builds the caches from a mesh (none: empty caches).
    void BuildCaches(Mesh* mesh);

    ParticleRandom& GetRandom() { return m_Random; }
    const std::vector<VertexRecord>& GetVertexCache() const { return m_Vertices; }
    const std::vector<TriangleRecord>& GetTriangleCache() const { return m_Triangles; }
    Mesh* GetResolvedMesh() const { return m_Mesh; }

    int32_t type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int32_t placementMode = kVertex;
    InstanceID meshID = 0;
    bool randomDirection = false;

private:
    // A direction through a random point of the cone's disc (two draws).
    Vector3f RandomConeDirection(float sinA, float cosA);
    // Samples one point and direction; false when nothing is placed.
    bool Sample(Vector3f& p, Vector3f& d, ColorRGBA32& meshColor, bool& hasMeshColor, bool& randomDir);

    ParticleSystem* m_System = nullptr;
    Mesh* m_Mesh = nullptr;
    std::vector<VertexRecord> m_Vertices;
    std::vector<TriangleRecord> m_Triangles;
    float m_TotalArea = 0.0f;
    UserListNode m_MeshUser;
    ParticleRandom m_Random;
};
