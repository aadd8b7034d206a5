/*
 * Turns particles into vertices, either as quads of four corners or as one mesh copy per particle.
 * For quads, BuildParticleCameraContext first works out what a whole draw shares, and
 * BuildParticleQuads then reads it for every particle in its range. For meshes, each
 * ParticleMeshSource must be Set before PlanParticleMeshBatch measures a batch and
 * WriteParticleMeshBatch fills it. Those two pick a particle's mesh from its seed, so the planned
 * totals match the written data only when both get the same sources, mesh count and range. Nothing
 * is kept between calls, and the caller supplies the output buffers.
 */
#include "Runtime/Particles/ParticleGeometry.h"

#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The fallback comes back as it is, not normalised, so a caller may pass the zero vector to mean
// "no direction".
Vector3f NormalizeOr(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : fallback;
}

struct SheetFrame
{
    float uL, uR, vB, vT;
};

// Frames run left to right, then down from the top row, where v is highest. On a 4 by 2 sheet
// frame 5 is column 1, row 1: u 0.25 to 0.5, v 0 to 0.5. Columns wrap through the modulo but rows
// do not, so the frame after the last one lies below v = 0.
SheetFrame FrameCoordinates(const ParticleCameraContext& c, uint32_t frame)
{
    const uint32_t columns = uint32_t(std::max(c.sheetColumns, 1));
    const float column = float(frame % columns);
    const float row = float(frame / columns);
    SheetFrame f;
    f.uL = column * c.inverseColumns;
    f.uR = f.uL + c.inverseColumns;
    f.vB = 1.0f - c.inverseRows - row * c.inverseRows;
    f.vT = f.vB + c.inverseRows;
    return f;
}

void WriteCorner(ParticleQuadVertex& v, const Vector3f& position, const Vector3f& normal, uint32_t color,
                 float u, float uvV, float nextU, float nextV, float blend)
{
    v.position = position;
    v.normal = normal;
    v.color = color;
    v.uv[0] = u;
    v.uv[1] = uvV;
    v.tangent[0] = nextU;
    v.tangent[1] = nextV;
    v.tangent[2] = blend;
    v.tangent[3] = 0.0f;
}
} // namespace

// The limit is constant + slope * z, with z the view-space depth, which is negative in front of
// the camera; hence the minus sign. A perspective view widens with distance: width 2 at near plane
// 1 and a maximum of 0.5 give slope -1, so at z = -10 the limit is 10, half of the 20 units
// visible there. An orthographic view has the same width at every depth, so its slope is 0.
void ParticleSizeLimit(bool orthographic, float viewWidthAtNear, float nearPlane, float maxParticleSize,
                       float& constant, float& slope)
{
    if (orthographic)
    {
        constant = viewWidthAtNear * maxParticleSize;
        slope = 0.0f;
    }
    else
    {
        constant = 0.0f;
        slope = nearPlane != 0.0f ? -(viewWidthAtNear * maxParticleSize) / nearPlane : 0.0f;
    }
}

// The cross product with (0, 1, 0) has no y part, so the axis lies flat before the view turns it.
// If the column is itself vertical there is no such axis, and the zero vector returned leaves the
// quads without width.
Vector3f ParticleVerticalModeAxis(const Matrix4x4f& view)
{
    const Vector3f column(view[8], view[9], view[10]);
    const Vector3f axis = Cross(Vector3f(0, 1, 0), column);
    const float length = Magnitude(axis);
    if (length <= 1e-5f)
        return Vector3f(0, 0, 0);
    return view.MultiplyVector3(axis / length);
}

void BuildParticleCameraContext(ParticleCameraContext& c, const ParticleSystemRenderer& renderer,
                                const ParticleSystem& system, Camera* camera, const Matrix4x4f& view,
                                const Matrix4x4f& model, bool hasSheetPositions)
{
    c.view = view;
    Matrix4x4f inverse;
    if (!view.InvertAffine(inverse))
        inverse.SetIdentity();
    // Used to turn directions from view space back to world space, so the translation (elements 12
    // to 14) is cleared. A view that can't be inverted falls back to the identity above.
    c.inverseViewRotation = inverse;
    c.inverseViewRotation[12] = c.inverseViewRotation[13] = c.inverseViewRotation[14] = 0.0f;
    c.model = model;
    c.modelView = view * model;
    c.cameraVelocityScale = renderer.m_CameraVelocityScale;
    c.velocityScale = renderer.m_VelocityScale;
    c.lengthScale = renderer.m_LengthScale;
    // Without a camera this huge constant stays in place, so the smaller of limit and size is the
    // particle's own size.
    c.sizeConstant = 1e30f;
    c.sizeSlope = 0.0f;
    if (camera != nullptr)
    {
        c.cameraVelocity = view.MultiplyVector3(camera->GetVelocity());
        const Rectf rect = camera->GetScreenViewportRect();
        const float nearPlane = camera->GetNear();
        // The two lower corners of the viewport, taken at near-plane distance; the length between
        // them is the view width that the size limit needs.
        const Vector3f a = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, nearPlane));
        const Vector3f b = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, nearPlane));
        ParticleSizeLimit(camera->GetOrthographic(), Magnitude(b - a), nearPlane, renderer.m_MaxParticleSize,
                          c.sizeConstant, c.sizeSlope);
    }
    const UVModule& uv = system.GetUVModule();
    // A disabled module counts as a 1 by 1 sheet, and the clamp to 1 keeps the divisions below
    // from dividing by zero.
    c.sheetColumns = uv.enabled ? std::max(uv.tilesX, 1) : 1;
    c.sheetRows = uv.enabled ? std::max(uv.tilesY, 1) : 1;
    c.frameCount = float(c.sheetColumns) * float(c.sheetRows);
    c.inverseColumns = 1.0f / float(c.sheetColumns);
    c.inverseRows = 1.0f / float(c.sheetRows);
    c.hasSheetPositions = hasSheetPositions;

    const int mode = renderer.m_RenderMode;
    if (mode == ParticleSystemRenderer::kRenderHorizontal)
    {
        c.axisA = view.MultiplyVector3(Vector3f(-1, 0, 0));
        c.axisB = view.MultiplyVector3(Vector3f(0, 0, 1));
    }
    else if (mode == ParticleSystemRenderer::kRenderVertical)
    {
        c.axisB = view.MultiplyVector3(Vector3f(0, 1, 0));
        c.axisA = ParticleVerticalModeAxis(view);
    }
    // The normal direction setting becomes an angle from 0 to 90 degrees for 0 to 1. At 0 the
    // normals point outward through the corners (bend 1, base 0); at 1 they all follow the base
    // normal.
    const float phi = renderer.m_NormalDirection * 90.0f * 0.017453292f;
    // Billboard corner directions have length sqrt(2), so 0.7071 brings their share of the normal
    // back to unit length.
    c.bend = (mode == ParticleSystemRenderer::kRenderBillboard ? 0.70710677f : 1.0f) * std::cos(phi);
    Vector3f n;
    if (mode == ParticleSystemRenderer::kRenderBillboard || mode == ParticleSystemRenderer::kRenderStretched)
        n = c.inverseViewRotation.MultiplyVector3(Vector3f(0, 0, 1));
    else
        n = NormalizeOr(Cross(c.axisA, c.axisB), Vector3f(0, 0, 0));
    c.baseNormal = n * std::sin(phi);
}

void BuildParticleQuads(const ParticleArrays& particles, const ParticleRenderOutputs& outputs, int first,
                        int end, const ParticleCameraContext& c, int renderMode, ParticleQuadVertex* out)
{
    const Matrix4x4f& mv = c.modelView;
    for (int index = first; index < end; ++index, out += 4)
    {
        const size_t i = size_t(index);
        const Vector3f p = mv.MultiplyPoint3(particles.position[i]);
        // The limit must use the view-space depth of the particle's centre, as the slope was
        // derived for that space.
        const float limit = c.sizeConstant + c.sizeSlope * p.z;
        const float size = outputs.sizes[i];
        const float h = 0.5f * std::min(limit, size);
        const uint32_t color = outputs.colors[i].GetUInt32();

        // Sheet coordinates of the corners 0..3 (this frame and the next).
        float u[4] = {0, 1, 1, 0}, v[4] = {1, 1, 0, 0};
        float nu[4] = {0, 1, 1, 0}, nv[4] = {1, 1, 0, 0};
        float blend = 0.0f;
        if (c.hasSheetPositions)
        {
            // With 8 frames, position 0.7 gives f = 5.6: frame 5 is shown and blends 0.6 of the
            // way to frame 6. The test before the cast matters because converting a negative float
            // to an unsigned integer is undefined.
            const float f = c.frameCount * outputs.sheetPositions[i];
            const uint32_t frame = f > 0.0f ? uint32_t(f) : 0u;
            blend = f - float(frame);
            const SheetFrame a = FrameCoordinates(c, frame);
            const SheetFrame b = FrameCoordinates(c, frame + 1);
            const float au[4] = {a.uL, a.uR, a.uR, a.uL}, av[4] = {a.vT, a.vT, a.vB, a.vB};
            const float bu[4] = {b.uL, b.uR, b.uR, b.uL}, bv[4] = {b.vT, b.vT, b.vB, b.vB};
            for (int k = 0; k < 4; ++k)
            {
                u[k] = au[k];
                v[k] = av[k];
                nu[k] = bu[k];
                nv[k] = bv[k];
            }
        }

        Vector3f corners[4];
        Vector3f dirs[2];
        if (renderMode == ParticleSystemRenderer::kRenderStretched)
        {
            // Speed relative to the camera, in view space: both terms must be in that space before
            // they are subtracted.
            Vector3f vel = mv.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                           c.cameraVelocity * c.cameraVelocityScale;
            Vector3f tail = p;
            Vector3f e(1, 0, 0);
            const float sq = SqrMagnitude(vel);
            if (sq > 1e-5f)
            {
                // L multiplies the velocity, so the streak's length is velocityScale * speed +
                // lengthScale * size. Speed 4, scales 0.5 and 2 and size 1 give L = 1 and a tail 4
                // units back. The length uses the unlimited size; only the width follows the limit
                // through h.
                const float L = c.velocityScale + c.lengthScale * size / std::sqrt(sq);
                tail = p - vel * L;
                // The camera sits at the view-space origin, so this is the normal of the plane
                // through the eye and the streak. Its x and y give the direction across the streak
                // on screen. They vanish when the streak points straight at the eye, and e is then
                // zero to avoid dividing by zero.
                const Vector3f cross = Cross(tail, p);
                const float l2 = std::sqrt(cross.x * cross.x + cross.y * cross.y);
                e = l2 > 0.0f ? Vector3f(cross.x / l2, cross.y / l2, 0.0f) : Vector3f(0, 0, 0);
            }
            corners[0] = p + e * h;
            corners[1] = tail + e * h;
            corners[2] = tail - e * h;
            corners[3] = p - e * h;
            dirs[0] = dirs[1] = e;
        }
        else if (renderMode == ParticleSystemRenderer::kRenderHorizontal ||
                 renderMode == ParticleSystemRenderer::kRenderVertical)
        {
            // The added 45 degrees turns the two axes into corner diagonals. These directions have
            // unit length, so h is here the distance from centre to corner, not half a side.
            const float s = std::sin(particles.rotation[i] + 0.7853982f);
            const float co = std::cos(particles.rotation[i] + 0.7853982f);
            dirs[0] = c.axisB * s + c.axisA * co;
            dirs[1] = c.axisB * co - c.axisA * s;
            corners[0] = p + dirs[0] * h;
            corners[1] = p + dirs[1] * h;
            corners[2] = p - dirs[0] * h;
            corners[3] = p - dirs[1] * h;
        }
        else
        {
            const float s = std::sin(particles.rotation[i]);
            const float co = std::cos(particles.rotation[i]);
            // At rotation 0 these are (-1, 1) and (1, 1), so corners 0 to 3 run top left, top
            // right, bottom right, bottom left, matching the order of u and v. Size 2 gives h = 1
            // and a quad 2 units wide. Positive rotation turns it clockwise.
            dirs[0] = Vector3f(s - co, s + co, 0.0f);
            dirs[1] = Vector3f(s + co, co - s, 0.0f);
            corners[0] = p + dirs[0] * h;
            corners[1] = p + dirs[1] * h;
            corners[2] = p - dirs[0] * h;
            corners[3] = p - dirs[1] * h;
        }
        // Corners 2 and 3 lie opposite 0 and 1, so two bent directions, added and subtracted,
        // serve all four normals.
        const Vector3f n0 = c.inverseViewRotation.MultiplyVector3(dirs[0]) * c.bend;
        const Vector3f n1 = c.inverseViewRotation.MultiplyVector3(dirs[1]) * c.bend;
        const Vector3f normals[4] = {c.baseNormal + n0, c.baseNormal + n1, c.baseNormal - n0,
                                     c.baseNormal - n1};
        for (int k = 0; k < 4; ++k)
            WriteCorner(out[k], corners[k], normals[k], color, u[k], v[k], nu[k], nv[k], blend);
    }
}

// ---- mesh mode ----

bool ParticleMeshSource::Set(const Mesh& mesh, const std::vector<uint16_t>& triangleIndices)
{
    const VertexData& data = mesh.GetVertexData();
    vertexCount = int(mesh.GetVertexCount());
    // Only pointers are stored, here and for the channels, so the index list and the mesh's vertex
    // data must stay in place until the batches are written.
    indices = &triangleIndices;
    for (int ch = 0; ch < 6; ++ch)
    {
        StrideIterator<uint8_t> it = data.GetChannelIterator<uint8_t>(ch);
        channels[ch] = it.GetPointer();
        strides[ch] = it.GetStride();
    }
    if (channels[kVertexChannelVertex] == nullptr || vertexCount <= 0)
        return false;
    // An index past this mesh's vertices would, once shifted in the batch, reach into the next
    // particle's copy.
    for (uint16_t index : triangleIndices)
        if (index >= vertexCount)
            return false;
    return true;
}

// The mask also fixes the vertex size that WriteParticleMeshBatch produces: 24 bytes for position,
// colour and uv0, 36 with normals, 52 with tangents too.
uint32_t ParticleMeshChannelMask(uint32_t pass)
{
    uint32_t mask =
        (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    const bool tangents = (pass & (1u << kVertexChannelTangent)) != 0;
    if (tangents || (pass & (1u << kVertexChannelNormal)) != 0)
        mask |= 1u << kVertexChannelNormal;
    if (tangents)
        mask |= 1u << kVertexChannelTangent;
    return mask;
}

// Splits [0, 1] into meshCount equal ranges, and a value on a border goes to the lower one: with
// two meshes 0.5 picks mesh 0. The result depends only on seed and count, so a particle keeps its
// mesh from call to call. meshCount must be at least 1, or the result is -1.
int ParticleMeshIndex(uint32_t seed, int meshCount)
{
    const float r = ParticlePropertyRandom(seed, kParticleMeshPickOffset);
    for (int k = 0; k < meshCount; ++k)
        if (float(k) / float(meshCount) <= r && r <= float(k + 1) / float(meshCount))
            return k;
    return meshCount - 1;
}

// For a mesh of 24 vertices and 36 indices a batch ends after 888 particles, at 31968 indices,
// since one more would make 32004. Because the first particle is taken whatever its size, a loop
// that continues from end always advances, but a single large mesh can exceed the limits; size
// buffers from the returned totals.
void PlanParticleMeshBatch(const ParticleArrays& particles, const ParticleMeshSource* sources, int meshCount,
                           int first, int count, int& end, int& vertices, int& indices)
{
    constexpr int kMaxVertices = 65536;
    constexpr int kMaxIndices = 31999;
    vertices = indices = 0;
    end = first;
    while (end < count)
    {
        const ParticleMeshSource& mesh =
            sources[ParticleMeshIndex(particles.randomSeed[size_t(end)], meshCount)];
        const int meshIndices = int(mesh.indices->size());
        // 16-bit indices: a mesh that would pass 65536 vertices or the
        // chunk's index limit goes to the next batch.
        if (end > first &&
            (vertices + mesh.vertexCount > kMaxVertices || indices + meshIndices > kMaxIndices))
            break;
        vertices += mesh.vertexCount;
        indices += meshIndices;
        ++end;
    }
}

// Vertices are packed in the order position, normal, colour, uv0, tangent, with the optional ones
// left out entirely. They stay in the particles' own space and no size limit applies, as no camera
// context is involved.
void WriteParticleMeshBatch(const ParticleArrays& particles, const ParticleRenderOutputs& outputs,
                            const ParticleMeshSource* sources, int meshCount, int first, int end,
                            uint32_t channelMask, uint8_t* out, uint16_t* outIndices)
{
    const bool withNormal = (channelMask & (1u << kVertexChannelNormal)) != 0;
    const bool withTangent = (channelMask & (1u << kVertexChannelTangent)) != 0;
    int written = 0;
    for (int index = first; index < end; ++index)
    {
        const size_t i = size_t(index);
        const ParticleMeshSource& mesh = sources[ParticleMeshIndex(particles.randomSeed[i], meshCount)];
        Vector3f axis = particles.usesAxesOfRotation ? particles.axisOfRotation[i] : Vector3f(0, 1, 0);
        axis = NormalizeOr(axis, Vector3f(0, 1, 0));
        const float half = particles.rotation[i] * 0.5f;
        const Quaternionf q(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
                            std::cos(half));
        // Normals and tangents use this matrix without size or position, so they keep their
        // length.
        Matrix4x4f rotation;
        rotation.SetPositionRotation(Vector3f(0, 0, 0), q);
        Matrix4x4f m;
        m.SetPositionRotation(particles.position[i], q);
        const float size = outputs.sizes[i];
        m.Scale(Vector3f(size, size, size));
        const ColorRGBA32 particleColor = outputs.colors[i];
        for (int vtx = 0; vtx < mesh.vertexCount; ++vtx)
        {
            auto read = [&](int ch) { return mesh.channels[ch] + size_t(vtx) * size_t(mesh.strides[ch]); };
            Vector3f position;
            std::memcpy(&position, read(kVertexChannelVertex), sizeof(position));
            position = m.MultiplyPoint3(position);
            std::memcpy(out, &position, 12);
            out += 12;
            if (withNormal)
            {
                Vector3f normal(0, 0, 0);
                if (mesh.channels[kVertexChannelNormal] != nullptr)
                    std::memcpy(&normal, read(kVertexChannelNormal), sizeof(normal));
                normal = rotation.MultiplyVector3(normal);
                std::memcpy(out, &normal, 12);
                out += 12;
            }
            // White leaves the particle's colour unchanged, since c * 256 >> 8 is c.
            ColorRGBA32 meshColor(255, 255, 255, 255);
            if (mesh.channels[kVertexChannelColor] != nullptr)
                std::memcpy(&meshColor, read(kVertexChannelColor), 4);
            const ColorRGBA32 color = MultiplyColorBytes(particleColor, meshColor);
            std::memcpy(out, &color, 4);
            out += 4;
            float uv[2] = {0.0f, 0.0f};
            if (mesh.channels[kVertexChannelTexCoord0] != nullptr)
                std::memcpy(uv, read(kVertexChannelTexCoord0), sizeof(uv));
            std::memcpy(out, uv, 8);
            out += 8;
            if (withTangent)
            {
                float tangent[4] = {0, 0, 0, 0};
                if (mesh.channels[kVertexChannelTangent] != nullptr)
                    std::memcpy(tangent, read(kVertexChannelTangent), sizeof(tangent));
                // Only the first three components are a direction; the fourth is copied as it was.
                const Vector3f t = rotation.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
                tangent[0] = t.x;
                tangent[1] = t.y;
                tangent[2] = t.z;
                std::memcpy(out, tangent, 16);
                out += 16;
            }
        }
        // Moves the mesh's indices past the vertices already in this batch: after one 24-vertex
        // copy, index 5 becomes 29. The count must therefore grow only after this loop.
        for (uint16_t k : *mesh.indices)
            *outIndices++ = uint16_t(k + written);
        written += mesh.vertexCount;
    }
}
