#pragma once

#include <cstdint>

class Matrix4x4f;

// The engine's hottest matrix and vertex loops over raw memory. They check
// nothing and allocate nothing: callers pass valid pointers, end pointers of
// exactly begin + count * stride and valid bone indices. Matrices are
// column-major Matrix4x4f values (vectors as columns); arrays are packed.

// Skin influence records, one per vertex, packed.
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

struct BoneInfluence
{
    float weight[4];
    int32_t boneIndex[4];
};

void CopyMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);
// dst may be src.
void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);
// out = a * b; out may be a or b.
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = a[i] * b[i].
void MultiplyMatrixArrays4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
// out[i] = (base * a[i]) * b[i]; out may be a.
void TransformMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                  Matrix4x4f* out, int count);

// Transforms an interleaved vertex stream. For every input vertex (all input
// pointers advance by inStride) writes position, normal (if any), the extra
// bytes copied unchanged (if any) and the tangent (if any; w copied), packed.
// The normal is read directly after the position.
using TransformVertexStreamFunc = void (*)(const void* inPosition, const void* inEnd, const void* inExtra,
                                           const Matrix4x4f& m, void* out, int inStride,
                                           const void* inTangent);

enum VertexStreamChannels
{
    kVertexStreamPosition = 0,
    kVertexStreamPositionNormal = 1,
    kVertexStreamPositionNormalTangent = 2,
};
// Entry = channel set * 6 + extra bytes / 4 (extra bytes 0, 4, ..., 20).
constexpr int kTransformVertexStreamCount = 18;
extern const TransformVertexStreamFunc TransformVertexStreamTable[kTransformVertexStreamCount];

// Sprite vertices: 20-byte input (position, uv). Output per vertex:
// position, [normal = -z axis of m], 32-bit colour, uv, [tangent = (x axis, -1)].
using TransformSpriteVerticesFunc = void (*)(const void* in, const void* inEnd, const Matrix4x4f& m,
                                             void* out, uint32_t color);
void TransformSpriteVerticesPosColorUV(const void* in, const void* inEnd, const Matrix4x4f& m, void* out,
                                       uint32_t color);
void TransformSpriteVerticesPosNormalColorUV(const void* in, const void* inEnd, const Matrix4x4f& m,
                                             void* out, uint32_t color);
void TransformSpriteVerticesPosNormalColorUVTangent(const void* in, const void* inEnd, const Matrix4x4f& m,
                                                    void* out, uint32_t color);

// CPU skinning. Vertices are position [+ normal [+ tangent]] packed (12, 24 or
// 40 bytes), the same layout in and out. Influences: int32 bone index (one
// bone), BoneInfluence2 or BoneInfluence. Weights are used as stored. The
// output must not overlap the input (not even be the same buffer): such a call
// is refused with an error and writes nothing.
using SkinVerticesFunc = void (*)(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                  const void* influences, void* out);
void SkinVertices1BonePosNormal(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                const void* influences, void* out);
void SkinVertices1BonePos(const Matrix4x4f* bones, const void* in, const void* inEnd, const void* influences,
                          void* out);
void SkinVertices1BonePosNormalTangent(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                       const void* influences, void* out);
void SkinVertices2BonesPosNormal(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                 const void* influences, void* out);
void SkinVertices2BonesPos(const Matrix4x4f* bones, const void* in, const void* inEnd, const void* influences,
                           void* out);
void SkinVertices2BonesPosNormalTangent(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                        const void* influences, void* out);
void SkinVertices4BonesPosNormal(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                 const void* influences, void* out);
void SkinVertices4BonesPos(const Matrix4x4f* bones, const void* in, const void* inEnd, const void* influences,
                           void* out);
void SkinVertices4BonesPosNormalTangent(const Matrix4x4f* bones, const void* in, const void* inEnd,
                                        const void* influences, void* out);
