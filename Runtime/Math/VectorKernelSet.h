#pragma once

#include "Runtime/Math/VectorKernels.h"

// Each build of the vector kernels as one set, so the portable code and the
// SSE code can be compared with each other (tests) and timed (benchmarks).
// Engine code calls the free functions of VectorKernels.h instead.
struct VectorKernelSet
{
    const char* name;
    void (*copyMatrix)(const Matrix4x4f* src, Matrix4x4f* dst);
    void (*transposeMatrix)(const Matrix4x4f* src, Matrix4x4f* dst);
    void (*multiplyMatrices)(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
    void (*multiplyMatrixArrays)(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count);
    void (*transformMatrixArrayWithBase)(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                         Matrix4x4f* out, int count);
    TransformVertexStreamFunc transformVertexStream[kTransformVertexStreamCount];
    // Position + colour + uv, + normal, + normal and tangent.
    TransformSpriteVerticesFunc transformSpriteVertices[3];
    // Members 1..9 in order: per bone count 1, 2, 4 the channels
    // position + normal, position, position + normal + tangent.
    SkinVerticesFunc skinVertices[9];
};

// Plain C++ on scalars: the reference.
extern const VectorKernelSet kPortableVectorKernels;
// SSE on x86; null where the machine has none.
extern const VectorKernelSet* const kSseVectorKernels;
