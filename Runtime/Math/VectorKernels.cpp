/*
 * Runs matrix products and vertex transforms, sprite and skinning loops included, on four floats
 * at a time. The free functions at the end forward to Fast, the SSE instantiation of Kernels where
 * SSE2 is available and the portable one elsewhere. There a matrix is held as four columns,
 * vertices run from a start to an end pointer, and output is packed without gaps. Three-float
 * stores may write a fourth float, so store order within a vertex matters: each spill must be
 * covered by a later write or land in a following vertex.
 */
#include "Runtime/Math/VectorKernels.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernelSet.h"

#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
// Left undefined on other targets, where the #if tests below read it as 0.
#define VELMO_KERNELS_SSE 1
#endif

// Every kernel is written once over a four-lane vector type. The portable
// lanes are plain floats; the SSE lanes are one register. Both evaluate the
// same multiplications and additions in the same order (no fused
// multiply-add: this target has none and the build turns contraction off), so
// the two give bit-identical results.

namespace
{
// Scalar lanes. Kernels needs the same set of static functions from this type and from SseOps, so
// an operation added to one must be added to the other.
struct PortableOps
{
    struct V
    {
        float v[4];
    };

    static V Load4(const float* p) { return V{{p[0], p[1], p[2], p[3]}}; }
    static V Splat(float s) { return V{{s, s, s, s}}; }
    static V LoadSplat(const float* p) { return Splat(*p); }
    static V Set(float x, float y, float z, float w) { return V{{x, y, z, w}}; }
    static V Mul(V a, V b) { return V{{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
    static V Add(V a, V b) { return V{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
    static void Store4(float* p, V a)
    {
        p[0] = a.v[0];
        p[1] = a.v[1];
        p[2] = a.v[2];
        p[3] = a.v[3];
    }
    static void Store3(float* p, V a)
    {
        p[0] = a.v[0];
        p[1] = a.v[1];
        p[2] = a.v[2];
    }
    // Writes only twelve bytes, unlike the SSE version, so a kernel must not count on the fourth
    // float being written.
    static void Store3Spill(float* p, V a) { Store3(p, a); }
    static void Transpose(V& r0, V& r1, V& r2, V& r3)
    {
        // Copies come first because the rows are overwritten one by one while later rows still
        // need the old values.
        const V c0 = r0, c1 = r1, c2 = r2, c3 = r3;
        r0 = Set(c0.v[0], c1.v[0], c2.v[0], c3.v[0]);
        r1 = Set(c0.v[1], c1.v[1], c2.v[1], c3.v[1]);
        r2 = Set(c0.v[2], c1.v[2], c2.v[2], c3.v[2]);
        r3 = Set(c0.v[3], c1.v[3], c2.v[3], c3.v[3]);
    }
};

#if VELMO_KERNELS_SSE
struct SseOps
{
    using V = __m128;

    // The unaligned load and store forms are used throughout, so matrices and vertices need no
    // 16-byte alignment.
    static V Load4(const float* p) { return _mm_loadu_ps(p); }
    static V Splat(float s) { return _mm_set1_ps(s); }
    static V LoadSplat(const float* p) { return _mm_load1_ps(p); }
    // setr takes lanes in memory order: x lands in lane 0, the lowest address after a store.
    static V Set(float x, float y, float z, float w) { return _mm_setr_ps(x, y, z, w); }
    static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V Add(V a, V b) { return _mm_add_ps(a, b); }
    static void Store4(float* p, V a) { _mm_storeu_ps(p, a); }
    // Exactly twelve bytes.
    static void Store3(float* p, V a)
    {
        // Lanes 0 and 1 go out as eight bytes; movehl then brings lane 2 down to lane 0 for the
        // last four.
        _mm_storel_pi(reinterpret_cast<__m64*>(p), a);
        _mm_store_ss(p + 2, _mm_movehl_ps(a, a));
    }
    // Sixteen bytes: the spare four are overwritten by whatever the caller
    // stores next, so use it only where something follows.
    static void Store3Spill(float* p, V a) { _mm_storeu_ps(p, a); }
    static void Transpose(V& r0, V& r1, V& r2, V& r3) { _MM_TRANSPOSE4_PS(r0, r1, r2, r3); }
};
#endif

// The kernels themselves, free of state. Ops supplies the lane type and its arithmetic, so an edit
// here changes both builds alike, and the order of operations must stay fixed for their results to
// keep matching bit for bit.
template <class Ops> struct Kernels
{
    using V = typename Ops::V;

    // A whole matrix in lane form, one element per column; c[3] is the translation that
    // TransformPoint adds.
    struct Columns
    {
        V c[4];
    };

    static Columns LoadMatrix(const Matrix4x4f& m)
    {
        // Storage is column by column: floats 0 to 3 are column 0 and floats 12 to 15 are column
        // 3.
        const float* d = m.GetPtr();
        return Columns{{Ops::Load4(d), Ops::Load4(d + 4), Ops::Load4(d + 8), Ops::Load4(d + 12)}};
    }

    static void StoreMatrix(Matrix4x4f& m, const Columns& c)
    {
        float* d = m.GetPtr();
        Ops::Store4(d, c.c[0]);
        Ops::Store4(d + 4, c.c[1]);
        Ops::Store4(d + 8, c.c[2]);
        Ops::Store4(d + 12, c.c[3]);
    }

    // Column j of a * b = a.c0 * b0j + a.c1 * b1j + a.c2 * b2j + a.c3 * b3j.
    static Columns Multiply(const Columns& a, const Matrix4x4f& b)
    {
        // Only b is read from memory here, four floats per column: column 1 of the result uses b's
        // floats 4 to 7.
        const float* bd = b.GetPtr();
        // Written out per column so the results stay in registers.
        auto column = [&a](const float* bj)
        {
            // The sum is built left to right from column 0. Regrouping it could change the last
            // bit of a result.
            V r = Ops::Mul(a.c[0], Ops::LoadSplat(bj + 0));
            r = Ops::Add(r, Ops::Mul(a.c[1], Ops::LoadSplat(bj + 1)));
            r = Ops::Add(r, Ops::Mul(a.c[2], Ops::LoadSplat(bj + 2)));
            return Ops::Add(r, Ops::Mul(a.c[3], Ops::LoadSplat(bj + 3)));
        };
        return Columns{{column(bd), column(bd + 4), column(bd + 8), column(bd + 12)}};
    }

    // The load finishes before the store starts, so src and dst may be the same matrix.
    static void CopyMatrix(const Matrix4x4f* src, Matrix4x4f* dst) { StoreMatrix(*dst, LoadMatrix(*src)); }

    static void TransposeMatrix(const Matrix4x4f* src, Matrix4x4f* dst)
    {
        // Works on a loaded copy, which allows transposing in place.
        Columns c = LoadMatrix(*src);
        Ops::Transpose(c.c[0], c.c[1], c.c[2], c.c[3]);
        StoreMatrix(*dst, c);
    }

    static void MultiplyMatrices(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
    {
        // Both operands are read completely (a into registers, b inside
        // Multiply) before the first store, so out may be a or b.
        const Columns result = Multiply(LoadMatrix(*a), *b);
        StoreMatrix(*out, result);
    }

    // Multiplies pairs: out[i] = a[i] * b[i]. out may be the same array as a or b, but an overlap
    // shifted by an element would feed results into later products. A count of zero or less does
    // nothing.
    static void MultiplyMatrixArrays(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
    {
        for (int i = 0; i < count; ++i)
            MultiplyMatrices(a + i, b + i, out + i);
    }

    static void TransformMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                             Matrix4x4f* out, int count)
    {
        // Loaded once ahead of the loop, so base keeps its original value even if it lies inside
        // out.
        const Columns baseColumns = LoadMatrix(base);
        for (int i = 0; i < count; ++i)
        {
            // Computes (base * a[i]) * b[i]. The first product goes to temp rather than out[i],
            // because out may be the same array as b, whose element is still to be read.
            Matrix4x4f temp;
            StoreMatrix(temp, Multiply(baseColumns, a[i]));
            StoreMatrix(out[i], Multiply(LoadMatrix(temp), b[i]));
        }
    }

    // ((c3 + c0 x) + c1 y) + c2 z.
    static V TransformPoint(const Columns& m, const float* p)
    {
        // Components are read one float at a time, so nothing beyond p[2] is touched, even at the
        // end of a buffer. The fourth lane of the result carries no vertex data and is discarded
        // or overwritten by the callers.
        V r = Ops::Add(m.c[3], Ops::Mul(m.c[0], Ops::LoadSplat(p)));
        r = Ops::Add(r, Ops::Mul(m.c[1], Ops::LoadSplat(p + 1)));
        return Ops::Add(r, Ops::Mul(m.c[2], Ops::LoadSplat(p + 2)));
    }

    // (c0 x + c1 y) + c2 z.
    static V TransformDirection(const Columns& m, const float* d)
    {
        // Leaves out column 3, so translation has no effect. The result is not renormalised: a
        // matrix that scales by 2 doubles a normal's length.
        V r = Ops::Mul(m.c[0], Ops::LoadSplat(d));
        r = Ops::Add(r, Ops::Mul(m.c[1], Ops::LoadSplat(d + 1)));
        return Ops::Add(r, Ops::Mul(m.c[2], Ops::LoadSplat(d + 2)));
    }

    // Twelve bytes; a spill into the next four bytes is allowed when the
    // caller writes them afterwards or they belong to a following vertex.
    static void Store3(float* p, V v, bool mayWriteSpare)
    {
        // The flag is a permission rather than a request; the portable lanes write twelve bytes in
        // both cases.
        if (mayWriteSpare)
            Ops::Store3Spill(p, v);
        else
            Ops::Store3(p, v);
    }

    template <int ChannelSet, int ExtraBytes>
    static void TransformVertexStream(const void* inPosition, const void* inEnd, const void* inExtra,
                                      const Matrix4x4f& matrix, void* out, int inStride,
                                      const void* inTangent)
    {
        // Relies on the order of the channel constants: a set that has a normal must not be less
        // than kVertexStreamPositionNormal.
        constexpr bool kNormal = ChannelSet >= kVertexStreamPositionNormal;
        constexpr bool kTangent = ChannelSet == kVertexStreamPositionNormalTangent;
        constexpr int kNormalOffset = 12;
        constexpr int kExtraOffset = kNormal ? 24 : 12;
        // Offsets in the packed output. With a normal, 8 extra bytes and a tangent, the extra data
        // starts at 24, the tangent at 32, and the next vertex at 48.
        constexpr int kTangentOffset = kExtraOffset + ExtraBytes;

        const Columns m = LoadMatrix(matrix);
        const char* position = static_cast<const char*>(inPosition);
        const char* end = static_cast<const char*>(inEnd);
        // Dereferenced only when ExtraBytes is above 0, just as the tangent pointer is only with
        // kTangent.
        const char* extra = static_cast<const char*>(inExtra);
        const char* tangent = static_cast<const char*>(inTangent);
        char* dst = static_cast<char*>(out);

        // An empty range writes nothing. Position, extra data and tangent each advance by
        // inStride, so the three streams must share one stride.
        while (position < end)
        {
            // True once no further vertex follows. With a stride of 24 and 48 bytes left it is
            // false, with 24 left it is true, and the final store must then stay inside the
            // output.
            const bool lastVertex = end - position <= inStride;
            const float* p = reinterpret_cast<const float*>(position);
            // Spilling is allowed if a normal, extra bytes or a tangent follows in this vertex, or
            // if another vertex comes after it.
            Store3(reinterpret_cast<float*>(dst), TransformPoint(m, p),
                   kNormal || ExtraBytes > 0 || kTangent || !lastVertex);
            // The input normal sits directly behind the position, at float 3, whatever the stride.
            if constexpr (kNormal)
                Store3(reinterpret_cast<float*>(dst + kNormalOffset), TransformDirection(m, p + 3),
                       ExtraBytes > 0 || kTangent || !lastVertex);
            if constexpr (ExtraBytes > 0)
            {
                // Copied byte for byte, so packed colours and texture coordinates pass through
                // unchanged.
                std::memcpy(dst + kExtraOffset, extra, ExtraBytes);
                extra += inStride;
            }
            if constexpr (kTangent)
            {
                const float* t = reinterpret_cast<const float*>(tangent);
                float* o = reinterpret_cast<float*>(dst + kTangentOffset);
                // Handedness is taken before the store and put back after it, since the spill
                // fills o[3] with the transformed fourth lane.
                const float w = t[3];
                Ops::Store3Spill(o, TransformDirection(m, t));
                o[3] = w;
                tangent += inStride;
            }
            position += inStride;
            // The output step is the packed vertex size and does not depend on inStride.
            dst += kTangentOffset + (kTangent ? 16 : 0);
        }
    }

    template <bool Normal, bool Tangent>
    static void TransformSpriteVertices(const void* in, const void* inEnd, const Matrix4x4f& matrix,
                                        void* out, uint32_t color)
    {
        // Input is a 12-byte position followed by 8 bytes of uv. Output vertices take 24 bytes, 36
        // with a normal and 52 with a tangent as well.
        constexpr int kInStride = 20;
        const Columns m = LoadMatrix(matrix);
        const float* md = matrix.GetPtr();
        // The same for the whole batch, so it is computed once: the negated third matrix column,
        // which is the transformed -z direction. Any scale in the matrix stays in it.
        const V normal = Ops::Set(-md[8], -md[9], -md[10], 0.0f);
        // The first matrix column, the transformed x direction, with a fixed handedness of -1.
        const V tangent = Ops::Set(md[0], md[1], md[2], -1.0f);

        const char* src = static_cast<const char*>(in);
        const char* end = static_cast<const char*>(inEnd);
        char* dst = static_cast<char*>(out);
        while (src < end)
        {
            const float* p = reinterpret_cast<const float*>(src);
            // Tracks the write position in the vertex. Stores must stay in ascending order,
            // because each spill is repaired by the field written next.
            int offset = 0;
            // Colour follows the position (and the normal), so the spill is
            // always overwritten.
            Ops::Store3Spill(reinterpret_cast<float*>(dst), TransformPoint(m, p));
            offset += 12;
            if constexpr (Normal)
            {
                Ops::Store3Spill(reinterpret_cast<float*>(dst + offset), normal);
                offset += 12;
            }
            // The one colour given by the caller is repeated in each vertex as four raw bytes.
            std::memcpy(dst + offset, &color, 4);
            offset += 4;
            std::memcpy(dst + offset, src + 12, 8);
            offset += 8;
            if constexpr (Tangent)
            {
                // A full four-float store, as w is part of the tangent; it ends exactly at the
                // vertex end.
                Ops::Store4(reinterpret_cast<float*>(dst + offset), tangent);
                offset += 16;
            }
            src += kInStride;
            dst += offset;
        }
    }

    // Builds the matrix for one vertex from its influence record. Indices must be valid for bones,
    // as they are used unchecked.
    template <int Bones> static Columns BlendBones(const Matrix4x4f* bones, const char* influence)
    {
        // A single bone has no weight: the record is just a 4-byte index and the matrix is used as
        // it is.
        if constexpr (Bones == 1)
        {
            int32_t index;
            std::memcpy(&index, influence, 4);
            return LoadMatrix(bones[index]);
        }
        else
        {
            const float* weights = reinterpret_cast<const float*>(influence);
            // Weights come first, then the indices: with two bones the weights take bytes 0 to 7
            // and the indices bytes 8 to 15.
            const int32_t* indices = reinterpret_cast<const int32_t*>(influence + Bones * 4);
            Columns b = LoadMatrix(bones[indices[0]]);
            const V w0 = Ops::LoadSplat(weights);
            // The first bone initialises the sum, and the others are added to it. Weights are not
            // normalised here, so a sum of 0.5 would halve the translation along with the rest.
            for (int c = 0; c < 4; ++c)
                b.c[c] = Ops::Mul(b.c[c], w0);
            for (int k = 1; k < Bones; ++k)
            {
                const Columns bone = LoadMatrix(bones[indices[k]]);
                const V wk = Ops::LoadSplat(weights + k);
                for (int c = 0; c < 4; ++c)
                    b.c[c] = Ops::Add(b.c[c], Ops::Mul(bone.c[c], wk));
            }
            return b;
        }
    }

    template <int Bones, bool Normal, bool Tangent>
    static void SkinVertices(const Matrix4x4f* bones, const void* in, const void* inEnd,
                             const void* influences, void* out)
    {
        static_assert(Normal || !Tangent, "skinning reads a tangent only after a normal");
        // Shared by input and output: 12 bytes for a position, 24 with a normal, 40 with a tangent
        // too.
        constexpr int kStride = 12 + (Normal ? 12 : 0) + (Tangent ? 16 : 0);
        // Bytes per influence record: 4 for one bone, otherwise a 4-byte weight and a 4-byte index
        // per bone, so 16 for two and 32 for four.
        constexpr int kInfluenceSize = Bones == 1 ? 4 : Bones * 8;

        const char* src = static_cast<const char*>(in);
        const char* end = static_cast<const char*>(inEnd);
        const char* influence = static_cast<const char*>(influences);
        char* dst = static_cast<char*>(out);
        // Each vertex's 16-byte stores spill into the next vertex's first
        // bytes, which in a shared buffer are input not yet read: skinning
        // in place would corrupt every vertex but the last.
        if (end > src && dst < end && src < dst + (end - src))
        {
            ErrorString("SkinVertices: the output must not overlap the input");
            return;
        }
        while (src < end)
        {
            const bool lastVertex = end - src <= kStride;
            const Columns b = BlendBones<Bones>(bones, influence);
            const float* p = reinterpret_cast<const float*>(src);
            // Adds the translation last, whereas TransformPoint adds it first. The two orders may
            // round differently, so swapping one for the other can change results.
            const V position = Ops::Add(TransformDirection(b, p), b.c[3]);
            // Initialised so that the variants without these channels never hold unset values.
            V normal{}, tangent{};
            float tangentW = 0.0f;
            if constexpr (Normal)
                normal = TransformDirection(b, p + 3);
            if constexpr (Tangent)
            {
                tangent = TransformDirection(b, p + 6);
                // Handedness passes through without being blended or transformed.
                tangentW = p[9];
            }
            float* o = reinterpret_cast<float*>(dst);
            // The position may spill if a normal or another vertex follows; the last position-only
            // vertex must write exactly twelve bytes.
            Store3(o, position, Normal || !lastVertex);
            if constexpr (Normal)
                Store3(o + 3, normal, Tangent || !lastVertex);
            if constexpr (Tangent)
            {
                // The spill lands on o[9], so the handedness has to be written after it.
                Ops::Store3Spill(o + 6, tangent);
                o[9] = tangentW;
            }
            src += kStride;
            dst += kStride;
            influence += kInfluenceSize;
        }
    }

    // Collects this instantiation's kernels as function pointers at compile time. name is stored
    // as a pointer, so it must outlive the set; the callers pass string literals.
    static constexpr VectorKernelSet MakeSet(const char* name)
    {
        // Entries follow the member order of VectorKernelSet. In the stream table, an entry's
        // position is channel set * 6 + extra bytes / 4, so <1, 8> is entry 8; two bones with
        // position only is skinning entry 3 + 1 = 4.
        return VectorKernelSet{
            name,
            &CopyMatrix,
            &TransposeMatrix,
            &MultiplyMatrices,
            &MultiplyMatrixArrays,
            &TransformMatrixArrayWithBase,
            {
                &TransformVertexStream<0, 0>,
                &TransformVertexStream<0, 4>,
                &TransformVertexStream<0, 8>,
                &TransformVertexStream<0, 12>,
                &TransformVertexStream<0, 16>,
                &TransformVertexStream<0, 20>,
                &TransformVertexStream<1, 0>,
                &TransformVertexStream<1, 4>,
                &TransformVertexStream<1, 8>,
                &TransformVertexStream<1, 12>,
                &TransformVertexStream<1, 16>,
                &TransformVertexStream<1, 20>,
                &TransformVertexStream<2, 0>,
                &TransformVertexStream<2, 4>,
                &TransformVertexStream<2, 8>,
                &TransformVertexStream<2, 12>,
                &TransformVertexStream<2, 16>,
                &TransformVertexStream<2, 20>,
            },
            {
                &TransformSpriteVertices<false, false>,
                &TransformSpriteVertices<true, false>,
                &TransformSpriteVertices<true, true>,
            },
            {
                &SkinVertices<1, true, false>,
                &SkinVertices<1, false, false>,
                &SkinVertices<1, true, true>,
                &SkinVertices<2, true, false>,
                &SkinVertices<2, false, false>,
                &SkinVertices<2, true, true>,
                &SkinVertices<4, true, false>,
                &SkinVertices<4, false, false>,
                &SkinVertices<4, true, true>,
            },
        };
    }
};

#if VELMO_KERNELS_SSE
using Fast = Kernels<SseOps>;
// Has internal linkage; other files reach it through kSseVectorKernels.
constexpr VectorKernelSet kSseSet = Fast::MakeSet("sse");
#else
using Fast = Kernels<PortableOps>;
#endif
} // namespace

// A namespace-scope constexpr variable is local to its file by default; the extern declaration in
// VectorKernelSet.h is what makes this one visible to others, so that include must stay.
constexpr VectorKernelSet kPortableVectorKernels = Kernels<PortableOps>::MakeSet("portable");
#if VELMO_KERNELS_SSE
const VectorKernelSet* const kSseVectorKernels = &kSseSet;
#else
// Callers that compare the two sets must test this pointer first.
const VectorKernelSet* const kSseVectorKernels = nullptr;
#endif

// From here on the public entry points only forward to Fast, so the kernels' aliasing and range
// rules apply to them unchanged.
void CopyMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    Fast::CopyMatrix(src, dst);
}
void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst)
{
    Fast::TransposeMatrix(src, dst);
}
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out)
{
    Fast::MultiplyMatrices(a, b, out);
}
void MultiplyMatrixArrays4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, int count)
{
    Fast::MultiplyMatrixArrays(a, b, out, count);
}
// Order of the product is base * a[i] * b[i], with a's matrix applied after b's to a column
// vector.
void TransformMatrixArrayWithBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                  Matrix4x4f* out, int count)
{
    Fast::TransformMatrixArrayWithBase(base, a, b, out, count);
}

// Laid out exactly like the stream table in MakeSet, six extra-data sizes per channel set. Keep
// both in step, or tests on the sets would no longer cover what callers of this table run.
const TransformVertexStreamFunc TransformVertexStreamTable[kTransformVertexStreamCount] = {
    &Fast::TransformVertexStream<0, 0>,  &Fast::TransformVertexStream<0, 4>,
    &Fast::TransformVertexStream<0, 8>,  &Fast::TransformVertexStream<0, 12>,
    &Fast::TransformVertexStream<0, 16>, &Fast::TransformVertexStream<0, 20>,
    &Fast::TransformVertexStream<1, 0>,  &Fast::TransformVertexStream<1, 4>,
    &Fast::TransformVertexStream<1, 8>,  &Fast::TransformVertexStream<1, 12>,
    &Fast::TransformVertexStream<1, 16>, &Fast::TransformVertexStream<1, 20>,
    &Fast::TransformVertexStream<2, 0>,  &Fast::TransformVertexStream<2, 4>,
    &Fast::TransformVertexStream<2, 8>,  &Fast::TransformVertexStream<2, 12>,
    &Fast::TransformVertexStream<2, 16>, &Fast::TransformVertexStream<2, 20>,
};

// Writes 24 bytes per sprite vertex, so out needs 24 bytes for each 20 bytes of input.
void TransformSpriteVerticesPosColorUV(const void* in, const void* inEnd, const Matrix4x4f& m, void* out,
                                       uint32_t color)
{
    Fast::TransformSpriteVertices<false, false>(in, inEnd, m, out, color);
}
void TransformSpriteVerticesPosNormalColorUV(const void* in, const void* inEnd, const Matrix4x4f& m,
                                             void* out, uint32_t color)
{
    Fast::TransformSpriteVertices<true, false>(in, inEnd, m, out, color);
}
void TransformSpriteVerticesPosNormalColorUVTangent(const void* in, const void* inEnd, const Matrix4x4f& m,
                                                    void* out, uint32_t color)
{
    Fast::TransformSpriteVertices<true, true>(in, inEnd, m, out, color);
}

// Defines one public function per bone count and channel choice, since callers need plain function
// names rather than template arguments.
#define VELMO_SKIN_ENTRY(name, bones, normal, tangent)                                                       \
    void name(const Matrix4x4f* b, const void* in, const void* inEnd, const void* influences, void* out)     \
    {                                                                                                        \
        Fast::SkinVertices<bones, normal, tangent>(b, in, inEnd, influences, out);                           \
    }
// Listed in the order of VectorKernelSet::skinVertices. The arguments must agree with the name,
// because they fix the strides: this entry steps 24 bytes per vertex and 4 per influence.
VELMO_SKIN_ENTRY(SkinVertices1BonePosNormal, 1, true, false)
VELMO_SKIN_ENTRY(SkinVertices1BonePos, 1, false, false)
VELMO_SKIN_ENTRY(SkinVertices1BonePosNormalTangent, 1, true, true)
VELMO_SKIN_ENTRY(SkinVertices2BonesPosNormal, 2, true, false)
VELMO_SKIN_ENTRY(SkinVertices2BonesPos, 2, false, false)
VELMO_SKIN_ENTRY(SkinVertices2BonesPosNormalTangent, 2, true, true)
VELMO_SKIN_ENTRY(SkinVertices4BonesPosNormal, 4, true, false)
VELMO_SKIN_ENTRY(SkinVertices4BonesPos, 4, false, false)
VELMO_SKIN_ENTRY(SkinVertices4BonesPosNormalTangent, 4, true, true)
#undef VELMO_SKIN_ENTRY
