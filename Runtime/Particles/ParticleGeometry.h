#pragma once
// Particles turned into vertices: four view-space quad corners per particle
// in the quad modes, or one copy of a mesh per particle in mesh mode.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Camera;
class Mesh;
class ParticleArrays;
class ParticleSystem;
class ParticleSystemRenderer;
struct ParticleRenderOutputs;

struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    uint32_t color;
    float uv[2];
    float tangent[4]; // next frame's u, v, blend, 0
};
static_assert(sizeof(ParticleQuadVertex) == 52, "quad vertices are packed");

struct ParticleCameraContext
{
    Matrix4x4f view;
    Matrix4x4f inverseViewRotation;
    Matrix4x4f model;
    Matrix4x4f modelView;
    Vector3f cameraVelocity = Vector3f(0, 0, 0);
    float sizeSlope = 0.0f;
    float sizeConstant = 0.0f;
    int sheetColumns = 1;
    int sheetRows = 1;
    float frameCount = 1.0f;
    float inverseColumns = 1.0f;
    float inverseRows = 1.0f;
    Vector3f axisA = Vector3f(0, 0, 0);
    Vector3f axisB = Vector3f(0, 0, 0);
    bool hasSheetPositions = false;
    float bend = 0.0f;
    Vector3f baseNormal = Vector3f(0, 0, 0);
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
};

// The context of one draw for the renderer's settings and the camera (may be
// null: no size limit).
void BuildParticleCameraContext(ParticleCameraContext& context, const ParticleSystemRenderer& renderer,
                                const ParticleSystem& system, Camera* camera, const Matrix4x4f& view,
                                const Matrix4x4f& model, bool hasSheetPositions);
// The size limit's constant and slope: width is the view's width at the
// near plane.
void ParticleSizeLimit(bool orthographic, float viewWidthAtNear, float nearPlane, float maxParticleSize,
                       float& constant, float& slope);
// The horizontal axis of upright quads for a view matrix.
Vector3f ParticleVerticalModeAxis(const Matrix4x4f& view);
// Writes the quads of particles [first, end) (208 bytes each).
void BuildParticleQuads(const ParticleArrays& particles, const ParticleRenderOutputs& outputs, int first,
                        int end, const ParticleCameraContext& context, int renderMode,
                        ParticleQuadVertex* out);

// A mesh's channels for mesh-mode particles; absent channels read constants.
struct ParticleMeshSource
{
    int vertexCount = 0;
    const std::vector<uint16_t>* indices = nullptr;
    const uint8_t* channels[6] = {};
    int strides[6] = {};
    bool Set(const Mesh& mesh, const std::vector<uint16_t>& triangleIndices);
};

// The chunk channels of mesh mode for the channels a pass reads: position,
// colour and uv0, plus normal when it reads normals or tangents, plus
// tangent when it reads tangents.
uint32_t ParticleMeshChannelMask(uint32_t passChannels);
// Which of meshCount meshes a particle seed draws.
int ParticleMeshIndex(uint32_t seed, int meshCount);
// From first, the particles one batch takes: a batch closes before a
// particle whose mesh would take it past 65536 vertices or 31999 indices
// (its first particle is always taken). Gives the end and the totals.
void PlanParticleMeshBatch(const ParticleArrays& particles, const ParticleMeshSource* sources, int meshCount,
                           int first, int count, int& end, int& vertices, int& indices);
void WriteParticleMeshBatch(const ParticleArrays& particles, const ParticleRenderOutputs& outputs,
                            const ParticleMeshSource* sources, int meshCount, int first, int end,
                            uint32_t channelMask, uint8_t* vertices, uint16_t* indices);
