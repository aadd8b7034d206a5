// Cooking, cooked data and the kit's meshes. The cooked form is the kit's
// own: a magic word, a format version, the kind, flags and counts, the
// vertices and triangles (or hull points), and a checksum of all that came
// before. Reading checks every part and refuses the data on the first
// mismatch, so no outside bytes reach the simulation unchecked.
#include "Platform/PhysX/NxMeshImpl.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr NxU32 kMagic = 0x4B4D4356; // "VCMK"
// Any change to the order or meaning of the words written below needs a new number here, since
// ReadHeader accepts this exact value and nothing else.
constexpr NxU32 kVersion = 1;
constexpr NxU32 kKindTriangles = 1;
constexpr NxU32 kKindConvex = 2;
// What a cooked mesh may hold: 16-bit indices name at most 65536 vertices;
// the triangle count keeps a hostile stream from asking for gigabytes.
constexpr NxU32 kMaxVertices = 65536;
// This is 2097152 triangles, or 24 MiB of 32-bit indices. Cooking and loading both test it before
// they size a vector from the count.
constexpr NxU32 kMaxTriangles = 1u << 21;
// Cooking tests this against the finished hull, not the input, so a cloud of thousands of points
// passes if its hull has 256 corners or fewer.
constexpr NxU32 kMaxHullPoints = 256;

// Why the latest cooking call on this thread failed.
thread_local std::string t_CookingError;

// Returns false so that a caller can store the reason and fail in one statement.
bool Refuse(std::string reason)
{
    t_CookingError = std::move(reason);
    return false;
}

// A 32-bit FNV-1a hash. It takes each word apart from the low byte up by shifting, so the sum
// doesn't depend on the machine's byte order.
struct Checksum
{
    NxU32 value = 2166136261u;
    void Add(NxU32 word)
    {
        for (int i = 0; i < 4; i++)
        {
            value ^= (word >> (8 * i)) & 0xFF;
            value *= 16777619u;
        }
    }
};

// Gives the float's exact bit pattern, so the sum also tells 0 from -0. The memcpy avoids reading
// a float through an integer pointer.
NxU32 Bits(float v)
{
    NxU32 bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

// Pairs with Reader: values must be read back in the order and with the types they were written
// in, or the sums part ways.
struct Writer
{
    NxStream& stream;
    Checksum sum;
    void Word(NxU32 v)
    {
        sum.Add(v);
        stream.storeDword(v);
    }
    void Float(float v)
    {
        sum.Add(Bits(v));
        stream.storeFloat(v);
    }
    // The sum goes straight to the stream and not through Word, because it must not become part of
    // itself. Reader::End reads it the same way.
    void End() { stream.storeDword(sum.value); }
};

struct Reader
{
    const NxStream& stream;
    Checksum sum;
    NxU32 Word()
    {
        const NxU32 v = stream.readDword();
        sum.Add(v);
        return v;
    }
    float Float()
    {
        const float v = stream.readFloat();
        sum.Add(Bits(v));
        return v;
    }
    bool End() { return stream.readDword() == sum.value; }
};

// The stride is widened to size_t before the multiplication, so a large stride times a high index
// doesn't wrap at 32 bits.
const float* PointAt(const void* points, NxU32 stride, NxU32 i)
{
    return reinterpret_cast<const float*>(static_cast<const uint8_t*>(points) + (size_t)stride * i);
}

// Packs strided vertices into three floats each, dropping whatever else lies between them. On
// failure the output may be partly filled, so callers give up on it.
bool ReadPoints(const void* points, NxU32 count, NxU32 stride, std::vector<float>& out)
{
    if (points == nullptr || count == 0)
        return Refuse("the mesh has no vertices");
    if (count > kMaxVertices)
        return Refuse("the mesh has " + std::to_string(count) + " vertices, more than " +
                      std::to_string(kMaxVertices));
    // Three floats of four bytes are read from each vertex, so a shorter stride would make
    // neighbours overlap.
    if (stride < 12)
        return Refuse("the vertex stride is below 12 bytes");
    out.resize((size_t)count * 3);
    for (NxU32 i = 0; i < count; i++)
    {
        const float* p = PointAt(points, stride, i);
        for (int c = 0; c < 3; c++)
        {
            if (!std::isfinite(p[c]))
                return Refuse("vertex " + std::to_string(i) + " is not a finite number");
            out[(size_t)i * 3 + c] = p[c];
        }
    }
    return true;
}

// The hull of the points: its corner points and outward planes; false when
// the points span no volume.
bool ComputeHull(const std::vector<btVector3>& input, std::vector<btVector3>& points,
                 std::vector<btVector4>& planes)
{
    if (input.size() < 4)
        return false;
    btConvexHullComputer hull;
    // The two zeros ask for no shrinking of the hull. The stride is the whole btVector3, which
    // holds a fourth, unused number after x, y and z.
    if (hull.compute(&input[0].x(), sizeof(btVector3), (int)input.size(), 0, 0) < 0 ||
        hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    points.assign(&hull.vertices[0], &hull.vertices[0] + hull.vertices.size());
    btVector3 centre(0, 0, 0);
    for (const btVector3& p : points)
        centre += p;
    // The average of the corners serves as an inner point, first to turn normals outwards and then
    // to test for volume.
    centre /= btScalar(points.size());
    planes.clear();
    for (int f = 0; f < hull.faces.size(); f++)
    {
        // Newell's normal over the face's loop of edges.
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = start;
        // Each edge adds its share, and the sum points along the normal with twice the face's area
        // as its length. For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane the z
        // shares are 0, 0, 2 and 0, giving (0, 0, 2).
        btVector3 normal(0, 0, 0), onFace(0, 0, 0);
        int n = 0;
        do
        {
            const btVector3& a = hull.vertices[edge->getSourceVertex()];
            const btVector3& b = hull.vertices[edge->getTargetVertex()];
            normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                (a.x() - b.x()) * (a.y() + b.y()));
            onFace += a;
            n++;
            edge = edge->getNextEdgeOfFace();
        } while (edge != start && n < 1000);
        if (normal.length2() <= 0)
            continue;
        normal.normalize();
        onFace /= btScalar(n);
        // A normal that points towards the centre is turned round. With that, n.dot(x) <= w holds
        // for points inside, which NxRayConvexMesh and NxConvexVolume both build on.
        if (normal.dot(centre - onFace) > 0)
            normal = -normal;
        planes.emplace_back(normal.x(), normal.y(), normal.z(), normal.dot(onFace));
    }
    if (planes.size() < 4)
        return false;
    // The hull must hold some volume: its centre lies strictly inside.
    for (const btVector4& p : planes)
        if (btVector3(p.x(), p.y(), p.z()).dot(centre) >= p.w() - btScalar(1e-7))
            return false;
    return true;
}
} // namespace

// The pointer leads into this thread's own string, and the next cooking call on the thread clears
// or replaces the text. Copy it to keep it longer.
const char* NxGetCookingError()
{
    return t_CookingError.c_str();
}

// Checks and copies the whole input before the first word is written, so a refused description
// leaves the stream untouched. A quad of 4 vertices and 2 triangles becomes 6 header words, 12
// floats, 6 indices and the checksum.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    t_CookingError.clear();
    std::vector<float> points;
    if (!ReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, points))
        return false;
    const bool wide = (desc.flags & NX_MF_16_BIT_INDICES) == 0;
    const NxU32 indexSize = wide ? 4 : 2;
    // A row must hold three indices: at least 12 bytes when they are 32-bit, 6 when they are
    // 16-bit.
    if (desc.triangles == nullptr || desc.numTriangles == 0 || desc.numTriangles > kMaxTriangles ||
        desc.triangleStrideBytes < 3 * indexSize)
        return false;
    std::vector<NxU32> triangles((size_t)desc.numTriangles * 3);
    for (NxU32 t = 0; t < desc.numTriangles; t++)
    {
        const uint8_t* row =
            static_cast<const uint8_t*>(desc.triangles) + (size_t)desc.triangleStrideBytes * t;
        for (int c = 0; c < 3; c++)
        {
            NxU32 index;
            // The indices are copied out bytewise because the caller's stride need not keep them
            // aligned.
            if (wide)
                std::memcpy(&index, row + 4 * c, 4);
            else
            {
                uint16_t small;
                std::memcpy(&small, row + 2 * c, 2);
                index = small;
            }
            if (index >= desc.numVertices)
                return false;
            triangles[(size_t)t * 3 + c] = index;
        }
    }
    Writer out{stream, {}};
    out.Word(kMagic);
    out.Word(kVersion);
    out.Word(kKindTriangles);
    // Just the flip flag is kept. The index width no longer matters, as indices are stored as
    // 32-bit words from here on, and createTriangleMesh refuses other flag bits.
    out.Word(desc.flags & NX_MF_FLIPNORMALS);
    out.Word(desc.numVertices);
    out.Word(desc.numTriangles);
    for (float v : points)
        out.Float(v);
    for (NxU32 i : triangles)
        out.Word(i);
    out.End();
    return true;
}

// Stores the hull's corners alone: a cube given as its 8 corners and a point inside is written
// with 8 points. Planes aren't stored, because createConvexMesh works them out again with
// ComputeHull.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    t_CookingError.clear();
    std::vector<float> flat;
    if (!ReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, flat))
        return false;
    std::vector<btVector3> input;
    for (size_t i = 0; i < flat.size(); i += 3)
        input.emplace_back(flat[i], flat[i + 1], flat[i + 2]);
    std::vector<btVector3> points;
    std::vector<btVector4> planes;
    if (!ComputeHull(input, points, planes))
        return Refuse("the points span no volume");
    if (points.size() > kMaxHullPoints)
        return Refuse("its hull has " + std::to_string(points.size()) + " points, more than " +
                      std::to_string(kMaxHullPoints));
    Writer out{stream, {}};
    out.Word(kMagic);
    out.Word(kVersion);
    out.Word(kKindConvex);
    // This zero and the one after the point count fill the header's flags and triangle count.
    // createConvexMesh insists that both are zero.
    out.Word(0);
    out.Word((NxU32)points.size());
    out.Word(0);
    for (const btVector3& p : points)
    {
        out.Float(p.x());
        out.Float(p.y());
        out.Float(p.z());
    }
    out.End();
    return true;
}

// The constructors and destructors of both mesh classes stand here because the header only
// declares Impl, and a unique_ptr needs the full type to make and delete it.
NxTriangleMesh::NxTriangleMesh() : m_Impl(std::make_unique<Impl>()) {}
NxTriangleMesh::~NxTriangleMesh() = default;
NxU32 NxTriangleMesh::getNbVertices() const
{
    // Vertices lie flat as three floats each, whereas a convex mesh below holds one btVector3 per
    // point.
    return (NxU32)(m_Impl->points.size() / 3);
}
NxU32 NxTriangleMesh::getNbTriangles() const
{
    return (NxU32)(m_Impl->triangles.size() / 3);
}
NxU32 NxTriangleMesh::getFlags() const
{
    return m_Impl->flags;
}

NxConvexMesh::NxConvexMesh() : m_Impl(std::make_unique<Impl>()) {}
NxConvexMesh::~NxConvexMesh() = default;
NxU32 NxConvexMesh::getNbVertices() const
{
    return (NxU32)m_Impl->points.size();
}
NxU32 NxConvexMesh::getNbPlanes() const
{
    return (NxU32)m_Impl->planes.size();
}

namespace
{
// The header of cooked data of the kind; false when it is not one.
bool ReadHeader(Reader& in, NxU32 kind, NxU32& flags, NxU32& vertices, NxU32& triangles)
{
    // The words are read from left to right and reading stops at the first mismatch. The three
    // values that follow are handed back as found, so callers must test their ranges.
    if (in.Word() != kMagic || in.Word() != kVersion || in.Word() != kind)
        return false;
    flags = in.Word();
    vertices = in.Word();
    triangles = in.Word();
    return true;
}
} // namespace

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream)
{
    Reader in{stream, {}};
    NxU32 flags = 0, vertexCount = 0, triangleCount = 0;
    // The counts are tested before anything is allocated, because the checksum can't confirm them
    // until the whole mesh has been read.
    if (!ReadHeader(in, kKindTriangles, flags, vertexCount, triangleCount) || vertexCount == 0 ||
        vertexCount > kMaxVertices || triangleCount == 0 || triangleCount > kMaxTriangles ||
        (flags & ~(NxU32)NX_MF_FLIPNORMALS) != 0)
    {
        reportError(NXE_INVALID_PARAMETER, "NxPhysicsSDK::createTriangleMesh: not a cooked triangle mesh",
                    __FILE__, __LINE__);
        return nullptr;
    }
    // The destructor is private, which rules out a plain unique_ptr, so the failure path below has
    // to delete the mesh itself.
    auto* mesh = new NxTriangleMesh();
    NxTriangleMesh::Impl& im = *mesh->m_Impl;
    im.flags = flags;
    bool valid = true;
    im.points.resize((size_t)vertexCount * 3);
    for (float& v : im.points)
    {
        v = in.Float();
        valid = valid && std::isfinite(v);
    }
    im.triangles.resize((size_t)triangleCount * 3);
    for (int32_t& i : im.triangles)
    {
        const NxU32 index = in.Word();
        // An index past the end would make Bullet read outside the points. The loop reads on after
        // a bad value, and the verdict falls once, below.
        valid = valid && index < vertexCount;
        i = (int32_t)index;
    }
    if (!valid || !in.End())
    {
        delete mesh;
        reportError(NXE_INVALID_PARAMETER, "NxPhysicsSDK::createTriangleMesh: the cooked mesh is damaged",
                    __FILE__, __LINE__);
        return nullptr;
    }
    // Bullet keeps pointers into these two vectors instead of copying them, and the shape below
    // points to this array in turn. The vectors must not be resized while the shape lives.
    im.array = std::make_unique<btTriangleIndexVertexArray>((int)triangleCount, im.triangles.data(),
                                                            (int)(3 * sizeof(int32_t)), (int)vertexCount,
                                                            im.points.data(), (int)(3 * sizeof(float)));
    // The tree's quantisation wants room on every axis: a flat mesh (a
    // plane, a quad) has none across it, so its bounds are widened a little.
    btVector3 lo(im.points[0], im.points[1], im.points[2]), hi = lo;
    for (size_t i = 0; i < im.points.size(); i += 3)
    {
        const btVector3 p(im.points[i], im.points[i + 1], im.points[i + 2]);
        lo.setMin(p);
        hi.setMax(p);
    }
    // The margin grows with the mesh's diagonal once that passes 100. A flat 10 x 10 quad gets the
    // minimum of 0.001, a 100 x 100 one 141.4 x 0.00001, about 0.0014.
    const btScalar slack = std::max(btScalar(1e-3), (hi - lo).length() * btScalar(1e-5));
    lo -= btVector3(slack, slack, slack);
    hi += btVector3(slack, slack, slack);
    im.shape = std::make_unique<btBvhTriangleMeshShape>(im.array.get(), true, lo, hi, true);
    // The SDK lists the mesh only once it is complete, and releaseTriangleMesh accepts just the
    // meshes on this list.
    m_TriangleMeshes.push_back(mesh);
    return mesh;
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    Reader in{stream, {}};
    NxU32 flags = 0, pointCount = 0, triangleCount = 0;
    if (!ReadHeader(in, kKindConvex, flags, pointCount, triangleCount) || flags != 0 || triangleCount != 0 ||
        pointCount < 4 || pointCount > kMaxHullPoints)
    {
        reportError(NXE_INVALID_PARAMETER, "NxPhysicsSDK::createConvexMesh: not a cooked convex mesh",
                    __FILE__, __LINE__);
        return nullptr;
    }
    std::vector<btVector3> input;
    bool valid = true;
    for (NxU32 i = 0; i < pointCount; i++)
    {
        // Separate declarators run in order. Three Float calls as arguments of one function could
        // run in any order and mix up the axes.
        const float x = in.Float(), y = in.Float(), z = in.Float();
        valid = valid && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
        input.emplace_back(x, y, z);
    }
    auto* mesh = new NxConvexMesh();
    // The hull is computed last, from points already found finite and matching their checksum. The
    // mesh takes its points from this hull, not straight from the stream.
    if (!valid || !in.End() || !ComputeHull(input, mesh->m_Impl->points, mesh->m_Impl->planes))
    {
        delete mesh;
        reportError(NXE_INVALID_PARAMETER, "NxPhysicsSDK::createConvexMesh: the cooked mesh is damaged",
                    __FILE__, __LINE__);
        return nullptr;
    }
    m_ConvexMeshes.push_back(mesh);
    return mesh;
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh)
{
    auto it = std::find(m_TriangleMeshes.begin(), m_TriangleMeshes.end(), &mesh);
    // The list is searched first, so the reference count is read only from a mesh that this SDK
    // still holds. Deleting one in use would leave its shapes with a dangling pointer.
    if (it == m_TriangleMeshes.end() || mesh.m_References != 0)
    {
        reportError(NXE_INVALID_OPERATION,
                    "NxPhysicsSDK::releaseTriangleMesh: not a mesh of this SDK, or shapes still use it",
                    __FILE__, __LINE__);
        return;
    }
    m_TriangleMeshes.erase(it);
    delete &mesh;
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    auto it = std::find(m_ConvexMeshes.begin(), m_ConvexMeshes.end(), &mesh);
    if (it == m_ConvexMeshes.end() || mesh.m_References != 0)
    {
        reportError(NXE_INVALID_OPERATION,
                    "NxPhysicsSDK::releaseConvexMesh: not a mesh of this SDK, or shapes still use it",
                    __FILE__, __LINE__);
        return;
    }
    m_ConvexMeshes.erase(it);
    delete &mesh;
}

namespace
{
// Keeps the nearest hit among the triangles that Bullet's tree walk offers, in whatever order they
// come. The ray, maxT and the two switches have no defaults and must be set before the walk.
struct TriangleCaster : btTriangleCallback
{
    const NxLocalRay* ray;
    double maxT;
    bool doubleSided, flip;
    bool found = false;
    NxLocalHit best;

    // Example: triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, 5) along (0, 0, -1).
    // Then det = 1, n = (0, 0, 1), facing = -1, u = w = 0.25 and t = 5, a front hit.
    void processTriangle(btVector3* v, int, int triangleIndex) override
    {
        // Moeller-Trumbore in double precision.
        const double a[3] = {v[0].x(), v[0].y(), v[0].z()};
        const double e1[3] = {v[1].x() - a[0], v[1].y() - a[1], v[1].z() - a[2]};
        const double e2[3] = {v[2].x() - a[0], v[2].y() - a[1], v[2].z() - a[2]};
        const double* d = ray->d;
        const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                             d[0] * e2[1] - d[1] * e2[0]};
        const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // Zero means that the ray runs parallel to the triangle or that the triangle has no area;
        // both count as a miss and avoid a division by zero.
        if (det == 0 || !std::isfinite(det))
            return;
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        if (flip)
            n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
        // Negative when the ray runs against the normal and so meets the front. Flipping the
        // normal beforehand swaps front and back without touching the vertex order.
        const double facing = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        if (!doubleSided && facing >= 0)
            return;
        const double s[3] = {ray->o[0] - a[0], ray->o[1] - a[1], ray->o[2] - a[2]};
        const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
        // u and w are the weights of the second and third vertex, and the first gets 1 - u - w.
        // The point lies in the triangle when none of the three is negative.
        if (u < 0 || u > 1)
            return;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                             s[0] * e1[1] - s[1] * e1[0]};
        const double w = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        if (w < 0 || u + w > 1)
            return;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        // t counts in lengths of the ray's direction, so it is a distance only for a unit
        // direction. Of two hits at equal t, the one visited first stays.
        if (t < 0 || t > maxT || (found && t >= best.t))
            return;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        found = true;
        best.t = t;
        const double sign = facing > 0 ? -1 : 1; // a back hit (double-sided) faces the ray
        for (int i = 0; i < 3; i++)
            best.n[i] = sign * n[i] / length;
        best.face = (NxU32)triangleIndex;
        best.u = u;
        best.v = w;
    }
};
} // namespace

bool NxRayTriangleMesh(const NxTriangleMesh& mesh, const NxLocalRay& ray, double maxT, bool doubleSided,
                       NxLocalHit& hit)
{
    const NxTriangleMesh::Impl& im = *mesh.impl();
    return NxRayBvhShape(*im.shape, ray, maxT, doubleSided, (im.flags & NX_MF_FLIPNORMALS) != 0, hit);
}

// Clips the ray to the shape's box, lets Bullet's tree pick candidate triangles along the clipped
// piece, and has TriangleCaster do the exact test. The ray must be in the shape's local space; hit
// stays unchanged on a miss.
bool NxRayBvhShape(const btBvhTriangleMeshShape& shape, const NxLocalRay& ray, double maxT, bool doubleSided,
                   bool flip, NxLocalHit& hit)
{
    TriangleCaster caster;
    caster.ray = &ray;
    caster.maxT = maxT;
    caster.doubleSided = doubleSided;
    caster.flip = flip;
    // The BVH's walk wants finite ends: clip the ray to the mesh's box.
    btVector3 lo, hi;
    btTransform identity;
    identity.setIdentity();
    shape.getAabb(identity, lo, hi);
    double t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; i++)
    {
        // A ray parallel to this pair of sides can't be divided by its direction. It either runs
        // between them all the way or misses the box.
        if (ray.d[i] == 0)
        {
            if (ray.o[i] < lo[i] || ray.o[i] > hi[i])
                return false;
            continue;
        }
        double a = (lo[i] - ray.o[i]) / ray.d[i], b = (hi[i] - ray.o[i]) / ray.d[i];
        if (a > b)
            std::swap(a, b);
        // The stretches inside each pair of sides are intersected. With x from 0 to 10, a ray from
        // x = -5 along +1 is inside for t from 5 to 15; a maxT of 3 then leaves nothing.
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1)
        return false;
    // These single-precision ends merely steer the tree walk. The caster works from the original
    // ray, so t still counts from its true origin, not from the clipped start.
    const btVector3 from((btScalar)(ray.o[0] + t0 * ray.d[0]), (btScalar)(ray.o[1] + t0 * ray.d[1]),
                         (btScalar)(ray.o[2] + t0 * ray.d[2]));
    const btVector3 to((btScalar)(ray.o[0] + t1 * ray.d[0]), (btScalar)(ray.o[1] + t1 * ray.d[1]),
                       (btScalar)(ray.o[2] + t1 * ray.d[2]));
    const_cast<btBvhTriangleMeshShape&>(shape).performRaycast(&caster, from, to);
    if (!caster.found)
        return false;
    hit = caster.best;
    return true;
}

// Cuts the ray with each face plane and keeps the last entry and the first exit. For a cube from
// -1 to 1 and a ray from z = 5 along -z, the top gives t = 4 and the bottom t = 6, so it hits at
// 4.
bool NxRayConvexMesh(const NxConvexMesh& mesh, const NxLocalRay& ray, double maxT, NxLocalHit& hit)
{
    double tEnter = -INFINITY, tExit = INFINITY;
    int entering = -1;
    const std::vector<btVector4>& planes = mesh.impl()->planes;
    for (size_t i = 0; i < planes.size(); i++)
    {
        const btVector4& p = planes[i];
        const double nd = p.x() * ray.d[0] + p.y() * ray.d[1] + p.z() * ray.d[2];
        const double dist = p.w() - (p.x() * ray.o[0] + p.y() * ray.o[1] + p.z() * ray.o[2]);
        if (nd == 0)
        {
            // The ray runs parallel to this face: a start outside its plane can never get in, and
            // one inside isn't limited by it.
            if (dist < 0)
                return false;
            continue;
        }
        const double t = dist / nd;
        if (nd < 0)
        {
            if (t > tEnter)
            {
                tEnter = t;
                entering = (int)i;
            }
        }
        else
            tExit = std::min(tExit, t);
    }
    // A ray that starts inside the hull has its entry behind it, a negative t, and reports no hit.
    if (entering < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxT)
        return false;
    hit.t = tEnter;
    hit.n[0] = planes[(size_t)entering].x();
    hit.n[1] = planes[(size_t)entering].y();
    hit.n[2] = planes[(size_t)entering].z();
    hit.face = (NxU32)entering;
    return true;
}

// A cube of side 2 has six faces of area 4 at height 1 from the centre, so it sums to 6 x 4 x 1 /
// 3 = 8. The mesh must have points, as the centre divides by their number.
btScalar NxConvexVolume(const NxConvexMesh& mesh)
{
    // Pyramids from the centre over every face: volume = sum area x height / 3,
    // taken from the planes and a triangulation-free bound of each face by
    // the points lying on it.
    const NxConvexMesh::Impl& im = *mesh.impl();
    btVector3 centre(0, 0, 0);
    for (const btVector3& p : im.points)
        centre += p;
    centre /= btScalar(im.points.size());
    btScalar volume = 0;
    for (const btVector4& plane : im.planes)
    {
        const btVector3 n(plane.x(), plane.y(), plane.z());
        std::vector<btVector3> onFace;
        for (const btVector3& p : im.points)
            if (std::fabs(n.dot(p) - plane.w()) < 1e-4f)
                onFace.push_back(p);
        if (onFace.size() < 3)
            continue;
        // Order the face's points around their centre and fan them.
        btVector3 c(0, 0, 0);
        for (const btVector3& p : onFace)
            c += p;
        c /= btScalar(onFace.size());
        // This direction and the next span the face's plane, and the angle around the centre is
        // measured in them. Without the sort, the fan's triangles could overlap and the area come
        // out wrong.
        const btVector3 axis = (onFace[0] - c).normalized();
        const btVector3 other = n.cross(axis);
        std::sort(onFace.begin(), onFace.end(),
                  [&](const btVector3& a, const btVector3& b)
                  {
                      return std::atan2((a - c).dot(other), (a - c).dot(axis)) <
                             std::atan2((b - c).dot(other), (b - c).dot(axis));
                  });
        btScalar area = 0;
        for (size_t i = 0; i < onFace.size(); i++)
            area += (onFace[i] - c).cross(onFace[(i + 1) % onFace.size()] - c).dot(n) * btScalar(0.5);
        // The last factor is the centre's distance below the face. It is positive because
        // ComputeHull accepts a hull only if its centre lies inside all planes.
        volume += std::fabs(area) * (plane.w() - n.dot(centre)) / 3;
    }
    return volume;
}
