#pragma once
// Skinning on the CPU: the job record the skinning pass fills per renderer,
// its pose buffer, the job body that applies blend shapes and then blends
// each vertex by up to four bone matrices, and the vertex-normal routine of
// the same module.
#include <cstdint>

class Matrix4x4f;
struct BlendShapeData;

struct SkinningJobRecord
{
    int32_t bonesPerVertex;
    const void* influences;
    int32_t boneCount;
    const void* source;
    void* destination;
    int32_t sourceStride;
    int32_t destinationStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    bool hasNormals;
    bool hasTangents;
    int32_t vertexCount;
    void* poseBuffer;
    Matrix4x4f* skinMatrices;
    float* blendWeights;
    int32_t blendShapeCount;
    const BlendShapeData* blendShapeData;
    bool useGPU;
    void* gpuSkinningInfo;

    // One 64-byte aligned block: boneCount matrices, then blendShapeCount
    // weights; none when both are 0.
    void AllocatePoseBuffer();
    void FreeBonePoses();
    void Clear();
};

// Applies the record's blend shapes to the vertices copied into the
// destination (installed by the blend-shape module; without it the copy is
// left as it is).
typedef void (*BlendShapesIntoVerticesFunction)(const SkinningJobRecord& record, void* vertices);
void SetBlendShapesIntoVerticesFunction(BlendShapesIntoVerticesFunction function);

// The job body; as a scheduler job entry it takes the record and returns 0.
void CpuSkinningJob(const SkinningJobRecord& record);
void* CpuSkinningJobEntry(void* record);
// The portable kernels (positions; positions and normals; positions, normals
// and tangents, for 1, 2 or 4 bones per vertex). Other counts write nothing.
void SkinVerticesPortable(const SkinningJobRecord& record);

struct StridedVectors
{
    uint8_t* pointer;
    int stride;
};
struct TriangleIndices
{
    const uint32_t* indices;
    int count;
};
// Area-weighted vertex normals of a triangle list, normalised; a vertex used
// only by degenerate triangles (or by none) gets (0, 0, 0).
void CalculateVertexNormals(StridedVectors positions, TriangleIndices triangles, int vertexCount,
                            int triangleCount, StridedVectors normals);
