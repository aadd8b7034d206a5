/*
 * Gives newly emitted particles a start position and direction drawn from the chosen shape.
 * AwakeFromLoad resolves the mesh, builds its caches and seeds the generator; Start then walks the
 * new particles, takes a point and direction from Sample in shape space, and turns them into
 * offsets and velocities with the emitter's matrix. BuildCaches, DidModifyMesh and DidDeleteMesh
 * keep the mesh pointer, caches and total area in step. Draws come in a fixed order, so adding,
 * dropping or moving one changes what a fixed seed produces.
 */
#include "Runtime/Particles/ShapeModule.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystemTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// Vertex channels of a mesh: position, normal, colour.
constexpr int kChannelVertex = 0;
constexpr int kChannelNormal = 1;
constexpr int kChannelColor = 2;

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// Uniform over the unit sphere, because equal steps in z cover equal areas of its surface. With u1
// = 0.25 cosTheta is 0.5 and sinTheta about 0.866.
void SphereDirection(float u1, float u2, Vector3f& out)
{
    const float cosTheta = 1.0f - 2.0f * u1;
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = kTwoPi * (1.0f - u2);
    out = Vector3f(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
}

// A point of the unit disc from two uniform draws: the angle from the first,
// the distance from the centre from the second.
struct DiscPoint
{
    float phi;
    float rho;
};

// The square root spreads points evenly by area: u2 = 0.75 gives rho 0.5, so a quarter of the
// draws land inside half the radius.
DiscPoint DiscSample(float u1, float u2)
{
    return DiscPoint{kTwoPi * (1.0f - u1), std::sqrt(1.0f - u2)};
}

// The direction through a point of the disc of a cone opening by the angle
// whose sine and cosine are given.
Vector3f ConeDirection(const DiscPoint& q, float sinA, float cosA)
{
    return Vector3f(sinA * q.rho * std::cos(q.phi), sinA * q.rho * std::sin(q.phi), cosA);
}

uint8_t ToByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

void ShapeModule::CheckConsistency()
{
    type = std::clamp<int32_t>(type, 0, 9);
    radius = std::max(radius, 0.01f);
    angle = std::clamp(angle, 0.0f, 90.0f);
    length = std::max(length, 0.0f);
    boxX = std::max(boxX, 0.0f);
    boxY = std::max(boxY, 0.0f);
    boxZ = std::max(boxZ, 0.0f);
    placementMode = std::clamp<int32_t>(placementMode, 0, 2);
}

void ShapeModule::ResetSeed(const ParticleSystemMainSettings& settings)
{
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSeed());
}

void ShapeModule::AwakeFromLoad(ParticleSystem* system, const ParticleSystemMainSettings& settings)
{
    m_System = system;
    m_MeshUser.Clear();
    PPtr<Mesh> reference;
    reference.SetInstanceID(meshID);
    Mesh* mesh = meshID != 0 ? reference.Dereference() : nullptr;
    // Registration comes before BuildCaches because that call clears m_MeshUser again when it
    // finds a topology it doesn't sample.
    if (mesh != nullptr)
        mesh->GetObjectUsers().AddUser(m_MeshUser);
    BuildCaches(mesh);
    ResetSeed(settings);
}

void ShapeModule::DidModifyMesh()
{
    BuildCaches(m_Mesh);
}

// After this Sample places nothing for kMesh and the bounds start from a zero box, until a mesh is
// set up again.
void ShapeModule::DidDeleteMesh()
{
    m_MeshUser.Clear();
    m_Mesh = nullptr;
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
}

// Empties the caches first, so each early return leaves the mesh shape with nothing to sample.
// Only submesh 0 supplies triangles, while the vertex cache holds the whole mesh's vertices.
void ShapeModule::BuildCaches(Mesh* mesh)
{
    m_Mesh = mesh;
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    if (mesh == nullptr || mesh->GetSubMeshCount() < 1)
        return;
    const SubMesh& sub = mesh->GetSubMesh(0);
    const uint16_t* indices = mesh->GetSubMeshIndexData(0);
    std::vector<uint16_t> list;
    if (sub.topology == kMeshTopologyTriangles)
    {
        if (indices != nullptr)
            list.assign(indices, indices + (sub.indexCount / 3) * 3);
    }
    else if (sub.topology == kMeshTopologyTriangleStrip)
    {
        if (indices != nullptr)
        {
            list.resize(size_t(CountStripTriangles(indices, int(sub.indexCount))) * 3);
            ConvertStripToTriangleList(indices, int(sub.indexCount), list.data());
        }
    }
    else
    {
        m_MeshUser.Clear();
        m_Mesh = nullptr;
        return;
    }

    const VertexData& data = mesh->GetVertexData();
    const uint32_t vertexCount = mesh->GetVertexCount();
    StrideIterator<Vector3f> positions = data.GetChannelIterator<Vector3f>(kChannelVertex);
    StrideIterator<Vector3f> normals = data.GetChannelIterator<Vector3f>(kChannelNormal);
    StrideIterator<ColorRGBA32> colors = data.GetChannelIterator<ColorRGBA32>(kChannelColor);
    if (positions.GetPointer() == nullptr)
        return;
    m_Vertices.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        VertexRecord& v = m_Vertices[i];
        v.position = positions[i];
        // Missing normals become zero, which Start turns into a zero velocity unless directions
        // are random; missing colours become opaque white.
        v.normal = normals.GetPointer() != nullptr ? normals[i] : Vector3f(0, 0, 0);
        v.color = colors.GetPointer() != nullptr ? colors[i] : ColorRGBA32(255, 255, 255, 255);
    }
    for (size_t t = 0; t + 2 < list.size() + 0 && t + 2 < list.size(); t += 3)
    {
        TriangleRecord record;
        for (int k = 0; k < 3; ++k)
            record.indices[k] = list[t + size_t(k)];
        // A triangle with an index past the vertex array is dropped here, so Sample can index
        // m_Vertices without checking.
        if (record.indices[0] >= vertexCount || record.indices[1] >= vertexCount ||
            record.indices[2] >= vertexCount)
            continue;
        const Vector3f& p0 = m_Vertices[record.indices[0]].position;
        const Vector3f& p1 = m_Vertices[record.indices[1]].position;
        const Vector3f& p2 = m_Vertices[record.indices[2]].position;
        record.area = 0.5f * Magnitude(Cross(p1 - p0, p2 - p0));
        m_TotalArea += record.area;
        m_Triangles.push_back(record);
    }
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const TriangleRecord& a, const TriangleRecord& b) { return a.area > b.area; });
}

Vector3f ShapeModule::RandomConeDirection(float sinA, float cosA)
{
    // Separate declarators are evaluated left to right, which fixes the draw order; two calls as
    // arguments of one function would not.
    const float u1 = m_Random.GetFloat(), u2 = m_Random.GetFloat();
    return ConeDirection(DiscSample(u1, u2), sinA, cosA);
}

// Works in the shape's own space, before emitter scale and matrix. d need not be unit length.
// meshColor is written only when hasMeshColor comes back true, and randomDir tells Start to
// replace d with a direction from the whole sphere. On false, p and d are not set.
bool ShapeModule::Sample(Vector3f& p, Vector3f& d, ColorRGBA32& meshColor, bool& hasMeshColor,
                         bool& randomDir)
{
    const float R = radius;
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float L = length;
    const float sinA = std::sin(alpha), cosA = std::cos(alpha);
    hasMeshColor = false;
    randomDir = randomDirection;
    switch (type)
    {
    case kSphere:
    case kHemisphere:
    {
        const float u1 = m_Random.GetFloat(), u2 = m_Random.GetFloat(), u3 = m_Random.GetFloat();
        SphereDirection(u1, u2, p);
        // The cube root makes the fill even by volume: u3 = 0.125 gives half the radius.
        p = p * (R * std::pow(u3, 0.33333334f));
        // Folding z upward mirrors the lower half, so no draw is rejected and the number of draws
        // stays fixed.
        if (type == kHemisphere)
            p.z = std::fabs(p.z);
        d = p;
        return true;
    }
    case kSphereShell:
    case kHemisphereShell:
    {
        const float u1 = m_Random.GetFloat(), u2 = m_Random.GetFloat();
        SphereDirection(u1, u2, p);
        p = p * R;
        if (type == kHemisphereShell)
            p.z = std::fabs(p.z);
        d = p;
        return true;
    }
    case kCone:
    {
        const float u1 = m_Random.GetFloat(), u2 = m_Random.GetFloat();
        const DiscPoint q = DiscSample(u1, u2);
        // Position and direction share one disc point, so a particle leaves straight along Z at
        // the centre and tilts by the full angle at the rim.
        p = Vector3f(std::cos(q.phi), std::sin(q.phi), 0.0f) * (R * q.rho);
        d = ConeDirection(q, sinA, cosA);
        if (randomDirection)
            d = RandomConeDirection(sinA, cosA);
        // A random direction has already been drawn within the cone; leaving this true would make
        // Start overwrite it with one from the whole sphere.
        randomDir = false;
        return true;
    }
    case kBox:
    {
        const float u1 = m_Random.GetFloat(), u2 = m_Random.GetFloat(), u3 = m_Random.GetFloat();
        p = Vector3f(boxX * (0.5f - u1), boxY * (0.5f - u2), boxZ * (0.5f - u3));
        d = Vector3f(0, 0, 1);
        return true;
    }
    case kConeShell:
    case kConeVolumeShell:
    {
        const float u1 = m_Random.GetFloat();
        const float phi = kTwoPi * (1.0f - u1);
        Vector3f cs(std::cos(phi), std::sin(phi), 0.0f);
        const float l = Magnitude(cs);
        cs = l > 1e-5f ? cs / l : Vector3f(0, 0, 0);
        const Vector3f base = cs * R;
        d = Vector3f(sinA * cs.x, sinA * cs.y, cosA);
        if (type == kConeShell)
        {
            p = base;
            if (randomDirection)
                d = RandomConeDirection(sinA, cosA);
            randomDir = false;
        }
        else
        {
            const float u2 = m_Random.GetFloat();
            // The distance runs along the slanted side, so length is the slant, not the height.
            // randomDir keeps the setting here, so Start may still replace d, but p has already
            // used the cone's own direction.
            p = base + NormalizeOrZero(d) * (L * u2);
        }
        return true;
    }
    case kConeVolume:
    {
        const float u1 = m_Random.GetFloat(), u2 = m_Random.GetFloat(), u3 = m_Random.GetFloat();
        const DiscPoint q = DiscSample(u1, u2);
        const Vector3f base = Vector3f(std::cos(q.phi), std::sin(q.phi), 0.0f) * (R * q.rho);
        d = ConeDirection(q, sinA, cosA);
        p = base + NormalizeOrZero(d) * (L * u3);
        return true;
    }
    case kMesh:
    {
        if (m_Mesh == nullptr || m_Vertices.empty() || m_Triangles.empty())
            return false;
        if (placementMode == kVertex)
        {
            const VertexRecord& v = m_Vertices[m_Random.Get() % uint32_t(m_Vertices.size())];
            p = v.position;
            d = v.normal;
            meshColor = v.color;
            hasMeshColor = true;
            return true;
        }
        const float u1 = m_Random.GetFloat();
        // Picks a triangle in proportion to area. With areas 3, 2 and 1 and u1 = 0.25 the target
        // is 4.5; the running sum goes 3, 5, so index 1 is chosen.
        const float target = (1.0f - u1) * m_TotalArea;
        // If rounding keeps the sum below the target, the largest triangle is used. The total was
        // added up in mesh order and the sum here in sorted order, so they can differ slightly.
        size_t chosen = 0;
        float sum = 0.0f;
        for (size_t i = 0; i < m_Triangles.size(); ++i)
        {
            sum += m_Triangles[i].area;
            if (sum >= target)
            {
                chosen = i;
                break;
            }
        }
        float b1 = m_Random.GetFloat(), b2 = m_Random.GetFloat();
        // Draws beyond the diagonal are folded back into the triangle: 0.75 and 0.5 become 0.25
        // and 0.5, leaving 0.25 for b3. Without this b3 would be negative.
        if (b1 + b2 > 1.0f)
        {
            b1 = 1.0f - b1;
            b2 = 1.0f - b2;
        }
        float b3 = 1.0f - b1 - b2;
        if (placementMode == kEdge)
        {
            const uint32_t r4 = m_Random.Get();
            if (r4 & 1u)
            {
                // The dropped corner's weight is split between the other two, so the weights still
                // sum to 1: 0.5, 0.25, 0.25 becomes 0.625, 0, 0.375.
                const float w1 = b1 + b2 / 2.0f, w3 = b3 + b2 / 2.0f;
                b1 = w1;
                b2 = 0.0f;
                b3 = w3;
            }
            else
            {
                const float w2 = b2 + b1 / 2.0f, w3 = b3 + b1 / 2.0f;
                b1 = 0.0f;
                b2 = w2;
                b3 = w3;
            }
        }
        const TriangleRecord& t = m_Triangles[chosen];
        const VertexRecord& v0 = m_Vertices[t.indices[0]];
        const VertexRecord& v1 = m_Vertices[t.indices[1]];
        const VertexRecord& v2 = m_Vertices[t.indices[2]];
        p = v0.position * b1 + v1.position * b2 + v2.position * b3;
        d = v0.normal * b1 + v1.normal * b2 + v2.normal * b3;
        auto channel = [&](uint8_t c0, uint8_t c1, uint8_t c2)
        { return ToByte(float(c0) / 255.0f * b1 + float(c1) / 255.0f * b2 + float(c2) / 255.0f * b3); };
        meshColor = ColorRGBA32(
            channel(v0.color.r, v1.color.r, v2.color.r), channel(v0.color.g, v1.color.g, v2.color.g),
            channel(v0.color.b, v1.color.b, v2.color.b), channel(v0.color.a, v1.color.a, v2.color.a));
        hasMeshColor = true;
        return true;
    }
    default:
        return false;
    }
}

// Touches only particles from first onward. Each must already hold its start position, its colour
// and a velocity whose length is the wanted speed, because the code below builds on all three.
void ShapeModule::Start(const ParticleSystemMainSettings&, const ParticleSystemRuntimeState& state,
                        ParticleArrays& particles, const Matrix4x4f& matrix, size_t first)
{
    const Vector3f translation = matrix.GetPosition();
    for (size_t i = first; i < particles.Count(); ++i)
    {
        Vector3f p, d;
        ColorRGBA32 meshColor;
        bool hasMeshColor = false, randomDir = false;
        if (!Sample(p, d, meshColor, hasMeshColor, randomDir))
            continue;
        if (randomDir)
        {
            const float ua = m_Random.GetFloat(), ub = m_Random.GetFloat();
            SphereDirection(ua, ub, d);
        }
        d = NormalizeOrZero(d);
        p = Scale(p, state.emitterScale);
        // Subtracting the translation leaves a pure offset, which is added to the position already
        // there rather than replacing it.
        const Vector3f offset = matrix.MultiplyPoint3(p) - translation;
        particles.position[i] += offset;
        particles.velocity[i] = matrix.MultiplyVector3(d * Magnitude(particles.velocity[i]));
        if (particles.usesAxesOfRotation)
        {
            // This is the Z axis crossed with d, so it shrinks to nothing as d nears Z. A squared
            // length up to 0.01 falls back to the offset and then to Y, which also keeps the
            // division below away from zero.
            Vector3f a(-d.y, d.x, 0.0f);
            if (SqrMagnitude(a) <= 0.01f)
                a = Vector3f(-offset.y, offset.x, 0.0f);
            if (SqrMagnitude(a) <= 0.01f)
                a = Vector3f(0, 1, 0);
            particles.axisOfRotation[i] = a / Magnitude(a);
        }
        if (hasMeshColor)
            particles.color[i] = MultiplyColorBytes(particles.color[i], meshColor);
    }
}

void ShapeModule::CalculateClosedFormBounds(MinMaxBox& bounds, const Vector3f& emitterScale, float n,
                                            float f) const
{
    const float R = radius;
    const float alpha = angle / 360.0f * 2.0f * kPi;
    const float sinA = std::sin(alpha);
    Vector3f lo, hi;
    switch (type)
    {
    case kSphere:
    case kSphereShell:
        lo = Vector3f(-R, -R, -R);
        hi = Vector3f(R, R, R);
        break;
    case kHemisphere:
    case kHemisphereShell:
        lo = Vector3f(-R, -R, 0);
        hi = Vector3f(R, R, R);
        break;
    case kCone:
    case kConeShell:
        lo = Vector3f(-R, -R, 0);
        hi = Vector3f(R, R, 0);
        break;
    case kBox:
        hi = Vector3f(boxX, boxY, boxZ) * 0.5f;
        lo = -hi;
        break;
    case kMesh:
        if (m_Mesh != nullptr && m_Mesh->GetSubMeshCount() > 0)
        {
            const AABB& box = m_Mesh->GetSubMesh(0).localAABB;
            lo = box.GetMin();
            hi = box.GetMax();
        }
        else
            lo = hi = Vector3f(0, 0, 0);
        break;
    default:
    {
        const float e = R + length * sinA;
        lo = Vector3f(-e, -e, 0);
        hi = Vector3f(e, e, length * std::cos(alpha));
        break;
    }
    }
    // Only the start box scales with the emitter; n and f are used as given.
    lo = Scale(lo, emitterScale);
    hi = Scale(hi, emitterScale);

    float dlo = -1, dhi = 1, zlo = -1, zhi = 1;
    const bool cone = type == kCone || type == kConeShell || type == kConeVolume || type == kConeVolumeShell;
    if (randomDirection)
    {
        // Mirrors Sample, where these two cones draw a random direction inside the cone while the
        // other shapes leave it to Start's whole sphere.
        if (type == kCone || type == kConeShell)
        {
            dlo = -sinA;
            dhi = sinA;
            zlo = 0;
            zhi = 1;
        }
        else
        {
            n = std::fabs(n);
            f = std::fabs(f);
        }
    }
    else if (type == kHemisphere || type == kHemisphereShell)
        zlo = 0;
    else if (type == kBox)
    {
        dlo = dhi = 0;
        zlo = 0;
    }
    else if (cone)
    {
        dlo = -sinA;
        dhi = sinA;
        zlo = 0;
    }
    const float los[3] = {dlo, dlo, zlo};
    const float his[3] = {dhi, dhi, zhi};
    for (int k = 0; k < 3; ++k)
    {
        const float a = los[k], b = his[k];
        // On Z, for a box 1 deep at scale 1 without random directions, with n = 0 and f = 5: lo is
        // -0.5 and a is 0, so the minimum stays -0.5, while the maximum becomes 0.5 + 5 = 5.5.
        bounds.m_Min[k] = std::min({n * a, n * b, lo[k], lo[k] + f * a});
        bounds.m_Max[k] = std::max({n * a, n * b, hi[k], hi[k] + f * b});
    }
}
