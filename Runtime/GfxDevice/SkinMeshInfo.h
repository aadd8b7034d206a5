#pragma once
// One CPU skinning job: the source vertices and influences of a mesh, the
// bone matrices of this frame and where the skinned vertices go.
#include <cstdint>

class Matrix4x4f;
class VBO;

struct SkinMeshInfo
{
    const void* inVertices;
    int vertexCount;
    int inStride; // 12 position, 24 + normal, 40 + tangent; the same out
    const void* influences;
    int bonesPerVertex; // 1, 2 or 4
    const Matrix4x4f* bones;
    int boneCount;
    void* outVertices;
    // Owned by the record: freed when the job is done or dropped.
    Matrix4x4f* bonePoseMemory;
    VBO* destinationVBO;
    // A job of the mesh module (blend shapes, then bones): when set, the job
    // runs it with the record and the mapped destination instead of the
    // kernels above. The record stays the caller's until EndSkinning.
    void (*deform)(const void* record, void* destination);
    const void* deformRecord;
};

// Runs the CPU skinning kernel the record asks for.
void DeformSkinnedMesh(const SkinMeshInfo& info);
// Frees the record's bone-pose memory.
void FreeSkinMeshBonePoses(SkinMeshInfo& info);
