/*
 * Moves mesh vertices on the CPU from a record's source buffer to its destination, applying blend
 * shapes first and then a weighted blend of bone matrices. CpuSkinningJob is the entry: with blend
 * shapes it works on a temporary copy, then SkinFrom turns the bone count and vertex layout into
 * one SkinKernel instantiation. AllocatePoseBuffer has to run, and its matrices and weights have
 * to be filled in, before the job; FreeBonePoses comes after it.
 */
#include "Runtime/Meshes/MeshSkinning.h"

#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernels.h"

#include <cstring>

namespace
{
BlendShapesIntoVerticesFunction gBlendShapesIntoVertices = nullptr;

// weight * m accumulated into out (all 16 elements).
inline void AddWeighted(float* out, const Matrix4x4f& m, float weight)
{
    const float* p = m.GetPtr();
    for (int i = 0; i < 16; ++i)
        out[i] += p[i] * weight;
}

// The template flags settle bone count and channels at compile time, so the vertex loop carries no
// tests for them. Only positions, normals and tangents are written; other bytes of a destination
// vertex stay as they are.
template <int Bones, bool Normals, bool Tangents>
void SkinKernel(const SkinningJobRecord& r, const uint8_t* source)
{
    uint8_t* dst = static_cast<uint8_t*>(r.destination);
    for (int v = 0; v < r.vertexCount; ++v)
    {
        const uint8_t* in = source + size_t(v) * size_t(r.sourceStride);
        uint8_t* out = dst + size_t(v) * size_t(r.destinationStride);
        float m[16];
        if constexpr (Bones == 1)
        {
            // With one bone, influences is a plain array of int32_t matrix indices without
            // weights.
            const int32_t index = static_cast<const int32_t*>(r.influences)[v];
            std::memcpy(m, r.skinMatrices[index].GetPtr(), sizeof(m));
        }
        else if constexpr (Bones == 2)
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(r.influences)[v];
            // Weights are used as given: they need to add up to 1, or the vertex is scaled along
            // with the matrix sum.
            std::memset(m, 0, sizeof(m));
            AddWeighted(m, r.skinMatrices[b.boneIndex[0]], b.weight[0]);
            AddWeighted(m, r.skinMatrices[b.boneIndex[1]], b.weight[1]);
        }
        else
        {
            const BoneInfluence& b = static_cast<const BoneInfluence*>(r.influences)[v];
            std::memset(m, 0, sizeof(m));
            for (int k = 0; k < 4; ++k)
                AddWeighted(m, r.skinMatrices[b.boneIndex[k]], b.weight[k]);
        }
        float p[3], q[3];
        std::memcpy(p, in, 12);
        // Matrices are stored by column, so m[12 + row] is the translation. It is added for
        // positions but left out for normals and tangents, which are directions and are not
        // renormalised here.
        for (int row = 0; row < 3; ++row)
            q[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
        std::memcpy(out, q, 12);
        if constexpr (Normals)
        {
            std::memcpy(p, in + r.normalOffset, 12);
            for (int row = 0; row < 3; ++row)
                q[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2];
            std::memcpy(out + r.normalOffset, q, 12);
        }
        if constexpr (Tangents)
        {
            float t[4], u[4];
            std::memcpy(t, in + r.tangentOffset, 16);
            for (int row = 0; row < 3; ++row)
                u[row] = m[row] * t[0] + m[4 + row] * t[1] + m[8 + row] * t[2];
            u[3] = t[3];
            std::memcpy(out + r.tangentOffset, u, 16);
        }
    }
}

template <int Bones> void SkinByAttributes(const SkinningJobRecord& r, const uint8_t* source)
{
    // Tangents are skinned only together with normals; hasTangents alone selects the
    // positions-only kernel.
    if (!r.hasNormals)
        SkinKernel<Bones, false, false>(r, source);
    else if (r.hasTangents)
        SkinKernel<Bones, true, true>(r, source);
    else
        SkinKernel<Bones, true, false>(r, source);
}

void SkinFrom(const SkinningJobRecord& r, const uint8_t* source)
{
    if (r.vertexCount <= 0 || r.influences == nullptr || r.skinMatrices == nullptr)
        return;
    switch (r.bonesPerVertex)
    {
    case 1:
        SkinByAttributes<1>(r, source);
        break;
    case 2:
        SkinByAttributes<2>(r, source);
        break;
    case 4:
        SkinByAttributes<4>(r, source);
        break;
    default:
        break;
    }
}
} // namespace

void SkinningJobRecord::AllocatePoseBuffer()
{
    // Cleared first so that an empty record or a failed allocation leaves all three null. A block
    // already held is not freed here, so FreeBonePoses has to come before a second call.
    poseBuffer = nullptr;
    skinMatrices = nullptr;
    blendWeights = nullptr;
    const size_t matrixBytes = size_t(boneCount > 0 ? boneCount : 0) * sizeof(Matrix4x4f);
    const size_t weightBytes = size_t(blendShapeCount > 0 ? blendShapeCount : 0) * sizeof(float);
    if (matrixBytes + weightBytes == 0)
        return;
    poseBuffer = MallocWithLabel(matrixBytes + weightBytes, 64, kMemSkinning);
    if (poseBuffer == nullptr)
        return;
    if (matrixBytes != 0)
        skinMatrices = static_cast<Matrix4x4f*>(poseBuffer);
    // The weights follow the matrices: 2 bones and 3 blend shapes give 2 * 64 + 3 * 4 = 140 bytes,
    // with blendWeights at byte 128.
    if (weightBytes != 0)
        blendWeights = reinterpret_cast<float*>(static_cast<uint8_t*>(poseBuffer) + matrixBytes);
}

void SkinningJobRecord::FreeBonePoses()
{
    if (poseBuffer != nullptr)
        FreeWithLabel(poseBuffer, kMemSkinning);
    poseBuffer = nullptr;
    skinMatrices = nullptr;
    blendWeights = nullptr;
}

void SkinningJobRecord::Clear()
{
    // Zeroes the pointers without freeing, so FreeBonePoses goes first if the record holds a pose
    // buffer.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void SetBlendShapesIntoVerticesFunction(BlendShapesIntoVerticesFunction function)
{
    gBlendShapesIntoVertices = function;
}

void SkinVerticesPortable(const SkinningJobRecord& record)
{
    SkinFrom(record, static_cast<const uint8_t*>(record.source));
}

void CpuSkinningJob(const SkinningJobRecord& record)
{
    if (record.source == nullptr || record.destination == nullptr || record.vertexCount <= 0)
        return;
    const size_t bytes = size_t(record.sourceStride) * size_t(record.vertexCount);
    if (record.blendShapeCount == 0 && record.skinMatrices == nullptr)
    {
        std::memcpy(record.destination, record.source, bytes);
        return;
    }
    uint8_t* temporary = nullptr;
    const uint8_t* source = static_cast<const uint8_t*>(record.source);
    // Blend shapes change vertices in place, so they work on a copy and the record's source stays
    // unmodified.
    if (record.blendShapeCount != 0)
    {
        temporary = static_cast<uint8_t*>(MallocWithLabel(bytes, 16, kMemSkinning));
        if (temporary == nullptr)
            return;
        std::memcpy(temporary, record.source, bytes);
        if (gBlendShapesIntoVertices != nullptr)
            gBlendShapesIntoVertices(record, temporary);
        // With bones, the blended copy becomes the kernel's input; without them it is already the
        // result.
        if (record.skinMatrices != nullptr)
            source = temporary;
        else
            std::memcpy(record.destination, temporary, bytes);
    }
    if (record.skinMatrices != nullptr)
        SkinFrom(record, source);
    FreeWithLabel(temporary, kMemSkinning);
}

void* CpuSkinningJobEntry(void* record)
{
    CpuSkinningJob(*static_cast<const SkinningJobRecord*>(record));
    return nullptr;
}
