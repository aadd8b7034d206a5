/*
 * Cooks cloth meshes into a hashed stream, loads them back and simulates cloths as Bullet soft
 * bodies. Creation turns vertices into world-space particles, triangles into faces and edges into
 * links; the rest, parent and face arrays run in step with Bullet's own by index, and tearing
 * extends both together. In a sub-step the pre-tick moves pins and adds accelerations, the
 * post-tick tears, records touched bodies and counts towards sleep, and the after-solve pass
 * scales the push those bodies keep. The fetch, once the step is over, puts due cloths to sleep
 * and writes the caller's buffers.
 */
#include "Platform/PhysX/NxCloth.h"

#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxJointImpl.h"
#include "Platform/PhysX/NxStream.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

btSoftRigidDynamicsWorld& NxSceneSoftWorld(NxScene& scene);

#define NX_CLOTH_REPORT(sdk, msg) (sdk).reportError(NXE_INVALID_PARAMETER, msg, __FILE__, __LINE__)

namespace
{
constexpr NxU32 kClothMagic = 0x4C434356; // "VCCL"
// Must change whenever the layout written by NxCookClothMesh changes, since createClothMesh
// accepts just this number and reads the rest of the stream on the strength of it.
constexpr NxU32 kClothVersion = 1;
// Particle numbers are stored in 16 bits, in the triangles, the parent list and the index buffer.
// The limit also caps the particles that tearing adds, so the casts to uint16_t lose nothing.
constexpr NxU32 kClothMaxVertices = 65535;
constexpr NxU32 kClothMaxTriangles = 1u << 20;
// Tears are made a few at a time, each followed by a fresh set of links.
constexpr int kClothTearsPerTick = 8;

// The 32-bit FNV-1a hash that closes a cooked mesh: a running value to which cooking and loading
// must add the same bytes in the same order.
struct ClothFnv
{
    uint32_t hash = 2166136261u;
    void Add(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        // The xor comes before the multiplication. Swapping them gives another hash, and streams
        // cooked earlier would be refused as damaged.
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ p[i]) * 16777619u;
    }
    // Hashes the number's bytes as they lie in memory, so the result depends on the machine's byte
    // order.
    void AddU32(NxU32 v) { Add(&v, 4); }
};

bool ClothFinite(float v)
{
    return std::isfinite(v);
}

// One list for the whole process, shared by all SDK objects. Being a local static, it is built on
// first use and so does not depend on the order in which other statics start up.
std::vector<NxClothMesh*>& ClothMeshRegistry()
{
    static std::vector<NxClothMesh*> meshes;
    return meshes;
}

// The cloths of each scene in order of creation. releaseCloth finds a cloth here before it touches
// it, and the per-step functions walk this list.
std::map<const NxScene*, std::vector<NxCloth*>>& ClothSceneRegistry()
{
    static std::map<const NxScene*, std::vector<NxCloth*>> cloths;
    return cloths;
}

btVector3 ClothToBt(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
} // namespace

// The mesh as loaded: three floats per vertex, three 16-bit corners per triangle. The reference
// count goes up in createCloth and down in releaseCloth, and releaseClothMesh refuses until it is
// back at 0.
struct NxClothMesh::Impl
{
    std::vector<float> points;
    std::vector<uint16_t> triangles;
    NxU32 flags = 0;
    NxU32 references = 0;
};

NxClothMesh::NxClothMesh() : m_Impl(std::make_unique<Impl>()) {}
NxClothMesh::~NxClothMesh() = default;
NxU32 NxClothMesh::getNbVertices() const
{
    return NxU32(m_Impl->points.size() / 3);
}
NxU32 NxClothMesh::getNbTriangles() const
{
    return NxU32(m_Impl->triangles.size() / 3);
}
NxU32 NxClothMesh::getFlags() const
{
    return m_Impl->flags;
}
NxU32 NxClothMesh::getReferenceCount() const
{
    return m_Impl->references;
}

// Stream layout: five header dwords, the points, the triangles, then the hash of all of that. A
// mesh of 4 vertices and 2 triangles takes 20 + 48 + 12 + 4 = 84 bytes. All input is checked
// before the first write, so a refused mesh leaves nothing in the stream.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream)
{
    if (desc.points == nullptr || desc.triangles == nullptr || desc.numVertices == 0 ||
        desc.numVertices > kClothMaxVertices || desc.numTriangles == 0 ||
        desc.numTriangles > kClothMaxTriangles || desc.pointStrideBytes < 12 ||
        (desc.flags & NX_MF_16_BIT_INDICES) == 0 || desc.triangleStrideBytes < 6)
        return false;
    std::vector<float> points(size_t(desc.numVertices) * 3);
    for (NxU32 i = 0; i < desc.numVertices; ++i)
    {
        // Copied bytewise because the stride may be any number from 12 up, so a source vertex need
        // not be aligned for float access.
        std::memcpy(&points[i * 3],
                    static_cast<const uint8_t*>(desc.points) + size_t(i) * desc.pointStrideBytes, 12);
        for (int c = 0; c < 3; ++c)
            if (!ClothFinite(points[i * 3 + c]))
                return false;
    }
    std::vector<uint16_t> triangles(size_t(desc.numTriangles) * 3);
    for (NxU32 t = 0; t < desc.numTriangles; ++t)
    {
        std::memcpy(&triangles[t * 3],
                    static_cast<const uint8_t*>(desc.triangles) + size_t(t) * desc.triangleStrideBytes, 6);
        // A corner past the last vertex would later index outside the particle arrays. With 4
        // vertices, corner 3 passes and corner 4 fails the whole cook.
        for (int c = 0; c < 3; ++c)
            if (triangles[t * 3 + c] >= desc.numVertices)
                return false;
    }
    ClothFnv fnv;
    const NxU32 header[5] = {kClothMagic, kClothVersion, desc.flags, desc.numVertices, desc.numTriangles};
    for (NxU32 h : header)
    {
        stream.storeDword(h);
        fnv.AddU32(h);
    }
    stream.storeBuffer(points.data(), NxU32(points.size() * 4));
    fnv.Add(points.data(), points.size() * 4);
    stream.storeBuffer(triangles.data(), NxU32(triangles.size() * 2));
    fnv.Add(triangles.data(), triangles.size() * 2);
    stream.storeDword(fnv.hash);
    return true;
}

// Reads what NxCookClothMesh wrote, in the same order, hashing along the way. Reports an error and
// returns null for a foreign or damaged stream; a mesh that is returned sits in the registry until
// releaseClothMesh.
NxClothMesh* NxPhysicsSDK::createClothMesh(const NxStream& stream)
{
    ClothFnv fnv;
    NxU32 header[5];
    for (NxU32& h : header)
    {
        h = stream.readDword();
        fnv.AddU32(h);
    }
    // The counts are checked before anything is sized by them. The hash comes last in the stream,
    // so it cannot yet vouch for the header, and the limits keep a bad count from asking for a
    // huge allocation.
    if (header[0] != kClothMagic || header[1] != kClothVersion || header[3] == 0 ||
        header[3] > kClothMaxVertices || header[4] == 0 || header[4] > kClothMaxTriangles)
    {
        NX_CLOTH_REPORT(*this, "NxPhysicsSDK::createClothMesh: not a cooked cloth mesh");
        return nullptr;
    }
    auto* mesh = new NxClothMesh();
    NxClothMesh::Impl& im = *mesh->impl();
    im.flags = header[2];
    im.points.resize(size_t(header[3]) * 3);
    im.triangles.resize(size_t(header[4]) * 3);
    stream.readBuffer(im.points.data(), NxU32(im.points.size() * 4));
    fnv.Add(im.points.data(), im.points.size() * 4);
    stream.readBuffer(im.triangles.data(), NxU32(im.triangles.size() * 2));
    fnv.Add(im.triangles.data(), im.triangles.size() * 2);
    // The hash shows that the bytes are the ones cooked; the loops below check again that points
    // are finite and corners in range, as the cloth code indexes by them without further tests.
    bool ok = stream.readDword() == fnv.hash;
    for (float p : im.points)
        ok = ok && ClothFinite(p);
    for (uint16_t t : im.triangles)
        ok = ok && t < header[3];
    if (!ok)
    {
        delete mesh;
        NX_CLOTH_REPORT(*this, "NxPhysicsSDK::createClothMesh: the cooked cloth mesh is damaged");
        return nullptr;
    }
    ClothMeshRegistry().push_back(mesh);
    return mesh;
}

void NxPhysicsSDK::releaseClothMesh(NxClothMesh& mesh)
{
    // A cloth keeps a plain pointer to its mesh and reads its flags whenever it looks for tears,
    // so the mesh has to outlive the last cloth using it.
    if (mesh.impl()->references != 0)
    {
        reportError(NXE_INVALID_OPERATION,
                    "NxPhysicsSDK::releaseClothMesh: the mesh is still used by a cloth", __FILE__, __LINE__);
        return;
    }
    auto& meshes = ClothMeshRegistry();
    auto it = std::find(meshes.begin(), meshes.end(), &mesh);
    if (it == meshes.end())
        return;
    meshes.erase(it);
    delete &mesh;
}

NxU32 NxPhysicsSDK::getNbClothMeshes() const
{
    return NxU32(ClothMeshRegistry().size());
}

// Returns the reason for the first test that fails, or null for a valid description. The null mesh
// has to be tested first, because the buffer tests at the end ask the mesh for its counts.
const char* NxClothDesc::whyInvalid() const
{
    // Written as two comparisons that must both hold, so NaN fails too, without a separate finite
    // test.
    auto unit = [](float v) { return v >= 0 && v <= 1; };
    if (clothMesh == nullptr)
        return "no cloth mesh";
    if (!ClothFinite(thickness) || thickness < 0)
        return "thickness below 0";
    if (!ClothFinite(selfCollisionThickness) || selfCollisionThickness <= 0)
        return "self-collision thickness not above 0";
    if (!ClothFinite(density) || density <= 0)
        return "density not above 0";
    if (!unit(bendingStiffness) || !unit(dampingCoefficient) || !unit(friction) ||
        !unit(attachmentResponseCoefficient))
        return "bending stiffness, damping, friction or attachment response outside [0, 1]";
    // The negated form also turns away NaN. Zero is excluded here, though bending allows it, since
    // Bullet divides by a material's stiffness in its link constants.
    if (!(stretchingStiffness > 0 && stretchingStiffness <= 1))
        return "stretching stiffness outside (0, 1]";
    if (!ClothFinite(pressure) || pressure < 0 || !ClothFinite(collisionResponseCoefficient) ||
        collisionResponseCoefficient < 0)
        return "pressure or collision response below 0";
    // A link at its rest length has a stretch ratio of 1, so a factor of 1 or less would tear a
    // cloth that is merely lying still.
    if (!ClothFinite(tearFactor) || tearFactor <= 1 || !ClothFinite(attachmentTearFactor) ||
        attachmentTearFactor <= 1)
        return "tear factor or attachment tear factor not above 1";
    if (solverIterations == 0)
        return "0 solver iterations";
    if (!ClothFinite(externalAcceleration.x) || !ClothFinite(externalAcceleration.y) ||
        !ClothFinite(externalAcceleration.z) || !ClothFinite(wakeUpCounter) || !ClothFinite(globalPose.t.x) ||
        !ClothFinite(globalPose.t.y) || !ClothFinite(globalPose.t.z))
        return "a value that is not finite";
    // The buffers need room for at least the untorn mesh. Room beyond that is what tearing may
    // use: createCloth derives its particle and index limits from these maxima.
    const NxU32 vertices = clothMesh->getNbVertices();
    if (meshData.verticesPosBegin == nullptr || meshData.numVerticesPtr == nullptr ||
        meshData.maxVertices < vertices || meshData.verticesPosByteStride < 12)
        return "mesh data without room for the cloth's vertices";
    if (meshData.indicesBegin != nullptr &&
        (meshData.maxIndices < clothMesh->getNbTriangles() * 3 || meshData.indicesByteStride < 2))
        return "mesh data without room for the cloth's indices";
    return nullptr;
}

// One particle held by a shape. Without NX_CLOTH_ATTACHMENT_TWOWAY the particle is placed on its
// target in each sub-step and has infinite mass; with it, a Bullet anchor pulls both cloth and
// body.
struct ClothPin
{
    int node;
    // Borrowed, not owned: processPins reads the pose of the shape's actor through it in every
    // sub-step.
    const NxShape* shape;
    btVector3 local; // in the shape's actor body frame
    NxU32 flags;
};

// The cloth's state beside Bullet's body. Entry i of rest, parent and inverseMass belongs to node
// i of the body, and triangle t in faces to face t of the body, so whatever adds or renumbers
// particles must change both sides.
struct NxCloth::Impl
{
    NxScene* scene = nullptr;
    NxClothMesh* mesh = nullptr;
    NxClothDesc desc;
    // Owned by the cloth and deleted in its destructor. The two materials below belong to the body
    // and go with it.
    btSoftBody* body = nullptr;
    btSoftBody::Material* stretch = nullptr;
    btSoftBody::Material* bend = nullptr;
    std::vector<btVector3> rest;  // rest position of each particle
    std::vector<uint16_t> parent; // the particle each one was torn from (itself for the mesh's own)
    // Starts as a copy of the mesh's triangles and is then rewritten by tearing, so the shared
    // mesh stays whole for other cloths.
    std::vector<int> faces;       // three per triangle
    std::vector<float> inverseMass;
    std::vector<ClothPin> pins;
    std::vector<NxClothConstrainCoefficients> coefficients;
    std::vector<btVector3> constrainPositions, constrainNormals;
    // Dynamic bodies this cloth touches in the current step, with their
    // velocities from before the cloth's solve (see NxClothSceneAfterSolve).
    struct Touched
    {
        btRigidBody* body;
        btVector3 linear, angular;
    };
    std::vector<Touched> touched;
    // The value in use. It is copied from the description at creation, and setExternalAcceleration
    // changes this one, not the description.
    NxVec3 external;
    float wakeCounter = 0.4f;
    bool sleeping = false;
    bool sleepDue = false; // the wake counter ran out in a step: asleep once the step is over
    bool inWorld = false;
    float restVolume = 0;
    NxU32 capacity = 0;      // particles
    NxU32 indexCapacity = 0; // triangle corners

    void syncWorld();
    void applyMaterial();
    void rebuildLinks();
    void computeMasses();
    bool tearAt(int node, int other);
    bool tearAcross(int a, int b);
    void processTears();
    void processPins(float dt);
    void applyConstraints();
};

namespace
{
// Half the length of the cross product of two edges; 0 when the corners lie on one line.
float ClothTriangleArea(const btVector3& a, const btVector3& b, const btVector3& c)
{
    return 0.5f * (b - a).cross(c - a).length();
}
} // namespace

// Gives each particle a third of the mass of every triangle around it, measured on the rest shape
// so that stretching does not change it. With density 1, a right triangle with legs of 1 has area
// 0.5 and adds about 0.167 to each corner. Needed again after any change to faces or pins,
// followed by an update of the link constants, which are built from these masses.
void NxCloth::Impl::computeMasses()
{
    const size_t n = rest.size();
    std::vector<float> mass(n, 0.0f);
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
    {
        const float share =
            desc.density * ClothTriangleArea(rest[faces[f]], rest[faces[f + 1]], rest[faces[f + 2]]) / 3.0f;
        for (int c = 0; c < 3; ++c)
            mass[faces[f + c]] += share;
    }
    inverseMass.resize(n);
    // A particle with no triangle area around it would divide by zero, so it gets a very large
    // inverse mass instead and counts as almost weightless.
    for (size_t i = 0; i < n; ++i)
        inverseMass[i] = mass[i] > 1e-9f ? 1.0f / mass[i] : 1e9f;
    for (size_t i = 0; i < n; ++i)
        body->m_nodes[int(i)].m_im = inverseMass[i];
    // Has to follow the loop above, which would overwrite it. An inverse mass of 0 makes the
    // solver treat the particle as immovable; particles pinned both ways keep their mass so that
    // the anchor can move them.
    for (const ClothPin& p : pins)
        if ((p.flags & NX_CLOTH_ATTACHMENT_TWOWAY) == 0)
            body->m_nodes[p.node].m_im = 0;
}

// Builds the links anew from the triangles: a stretch link per edge and, with NX_CLF_BENDING, a
// link between the far corners of two triangles sharing an edge. The quad (0,1,2), (0,2,3) gives
// stretch links 0-1, 1-2, 0-2, 2-3 and 0-3 and the bending link 1-3.
void NxCloth::Impl::rebuildLinks()
{
    body->m_links.resize(0);
    // Edges in first-seen order, and for each the two triangles' far corners.
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    // Links are added in this order rather than the map's sorted one, so the solver meets them as
    // the triangles list them.
    std::vector<std::pair<int, int>> order;
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
        for (int c = 0; c < 3; ++c)
        {
            int a = faces[f + c], b = faces[f + (c + 1) % 3], o = faces[f + (c + 2) % 3];
            // The smaller number goes first, so that two triangles running along an edge in
            // opposite directions find the same entry.
            std::pair<int, int> key(std::min(a, b), std::max(a, b));
            auto it = edges.find(key);
            if (it == edges.end())
            {
                edges.emplace(key, std::make_pair(o, -1));
                order.push_back(key);
            }
            else if (it->second.second < 0)
                it->second.second = o;
        }
    // The rest length comes from the rest positions, not from where the particles are now: links
    // rebuilt in the middle of a tear must not take the stretched shape for the natural one. m_c1
    // is the squared rest length, which Bullet's solver reads, and has to change together with
    // m_rl.
    auto add = [&](int a, int b, btSoftBody::Material* material, bool bending)
    {
        body->appendLink(a, b, material, false);
        btSoftBody::Link& l = body->m_links[body->m_links.size() - 1];
        l.m_rl = (rest[a] - rest[b]).length();
        l.m_c1 = l.m_rl * l.m_rl;
        l.m_bbending = bending ? 1 : 0;
    };
    for (const auto& key : order)
        add(key.first, key.second, stretch, false);
    if ((desc.flags & NX_CLF_BENDING) != 0)
        for (const auto& key : order)
        {
            // A border edge has no second triangle and gets no bending link. Equal far corners
            // mean two triangles on the same three particles, where the link would join a particle
            // to itself.
            const auto& far = edges[key];
            if (far.second >= 0 && far.first != far.second)
                add(far.first, far.second, bend, true);
        }
    // Appending links and faces raises this flag, and at the next prediction Bullet would then
    // measure all rest lengths from the current positions. It is cleared, and the two updates
    // still needed are made directly.
    body->m_bUpdateRtCst = false;
    body->updateLinkConstants();
    body->updateArea();
}

// Carries the description's values into Bullet's materials and configuration. It runs at creation,
// after each setter or flag change and after a tear, and it relies on restVolume having been
// measured before.
void NxCloth::Impl::applyMaterial()
{
    // Link constants depend on the stiffness as well as the masses, which is why the function ends
    // by updating them.
    stretch->m_kLST = desc.stretchingStiffness;
    bend->m_kLST = desc.bendingStiffness;
    btSoftBody::Config& cfg = body->m_cfg;
    cfg.kDP = (desc.flags & NX_CLF_DAMPING) != 0 ? desc.dampingCoefficient : 0;
    cfg.kDF = desc.friction;
    // The collision response is how much of the contact impulses reaches the
    // bodies (NxClothSceneAfterSolve), not how hard the cloth is pushed out.
    cfg.kCHR = 1;
    // Clamped because the setter checks just that the value is finite; after creation a 1.7 can
    // arrive here and is used as 1.
    cfg.kAHR = std::min(1.0f, std::max(0.0f, desc.attachmentResponseCoefficient));
    cfg.piterations = int(desc.solverIterations);
    // Assigned afresh rather than added to, so that turning self-collision off really drops the
    // extra bit set below.
    cfg.collisions = btSoftBody::fCollision::SDF_RS;
    if ((desc.flags & NX_CLF_SELFCOLLISION) != 0)
        cfg.collisions |= btSoftBody::fCollision::VF_SS;
    const bool pressure = (desc.flags & NX_CLF_PRESSURE) != 0 && desc.pressure > 0;
    cfg.kVC = pressure ? 20.0f : 0.0f;
    // The volume that Bullet steers towards: a pressure of 1 holds the rest volume and 1.5 aims at
    // half as much again. It counts just while m_bvolume is set.
    body->m_pose.m_volume = restVolume * desc.pressure;
    body->m_pose.m_bvolume = pressure;
    // The margin is the distance at which contacts begin. The lower bound keeps it above 0 even
    // for a cloth of no thickness.
    body->getCollisionShape()->setMargin(std::max(desc.thickness, 0.001f));
    body->updateLinkConstants();
}

// Brings membership in the Bullet world in line with the sleeping and static states. Calling it
// twice changes nothing, so callers set the state first and then call it. It alters the world's
// list of soft bodies and must not run while the world walks that list.
void NxCloth::Impl::syncWorld()
{
    const bool want = !sleeping && (desc.flags & NX_CLF_STATIC) == 0;
    btSoftRigidDynamicsWorld& world = NxSceneSoftWorld(*scene);
    if (want && !inWorld)
    {
        world.addSoftBody(body);
        inWorld = true;
    }
    else if (!want && inWorld)
    {
        world.removeSoftBody(body);
        inWorld = false;
    }
}

// Splits a particle: the triangles on one side of the stretched edge
// (node, other) get a new particle torn from it, so the sheet opens there.
bool NxCloth::Impl::tearAt(int node, int other)
{
    std::vector<int> fan; // triangle numbers around node
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
        if (faces[f] == node || faces[f + 1] == node || faces[f + 2] == node)
            fan.push_back(int(f / 3));
    // Both the old and the new particle must keep at least one triangle, so a particle with a
    // single one cannot be split.
    if (fan.size() < 2)
        return false;
    // Gives the two corners of a triangle in the fan that are not the split particle.
    auto corners = [&](int t, int& a, int& b)
    {
        int k = 0;
        int c[2] = {-1, -1};
        for (int i = 0; i < 3; ++i)
            if (faces[size_t(t) * 3 + i] != node)
                c[k++] = faces[size_t(t) * 3 + i];
        a = c[0];
        b = c[1];
    };
    int start = -1;
    for (int t : fan)
    {
        int a, b;
        corners(t, a, b);
        if (a == other || b == other)
        {
            start = t;
            break;
        }
    }
    if (start < 0)
        return false;
    // Walk around the particle from the torn edge.
    std::vector<int> walk{start};
    // The walk goes from triangle to triangle over shared edges. The variable edge holds the far
    // end of the edge it will cross next, starting with the one that leads away from other.
    int a, b;
    corners(start, a, b);
    int edge = a == other ? b : a;
    bool closed = false;
    for (;;)
    {
        int next = -1;
        for (int t : fan)
        {
            if (std::find(walk.begin(), walk.end(), t) != walk.end())
                continue;
            int x, y;
            corners(t, x, y);
            if (x == edge || y == edge)
            {
                next = t;
                edge = x == edge ? y : x;
                break;
            }
        }
        if (next < 0)
            break;
        walk.push_back(next);
        // Back at the torn edge, so the triangles form a full ring around the particle. If no
        // neighbour is found first, the walk has ended at a border or an earlier tear.
        if (edge == other)
        {
            closed = true;
            break;
        }
    }
    // A ring has no second border to open towards, so half of it is cut away: 3 of 6 triangles. In
    // an open fan the walk holds what lies on one side of the torn edge, and all of it goes.
    size_t take = closed ? std::max<size_t>(1, walk.size() / 2) : walk.size();
    // When the torn edge is itself the border, the walk covers the whole fan, and moving all of it
    // would split nothing. One triangle stays: of 3, the new particle takes 2.
    if (take >= fan.size())
        take = fan.size() - 1;
    if (take == 0)
        return false;
    // The next free number in rest, parent and the body's nodes alike. The caller has checked that
    // there is room for one more particle.
    const int fresh = int(rest.size());
    const btSoftBody::Node& source = body->m_nodes[node];
    const btVector3 x = source.m_x, v = source.m_v;
    // The mass of 1 is a placeholder until computeMasses below. The reference to the source node
    // is read again after this call, which relies on the node storage reserved in createCloth not
    // moving.
    body->appendNode(x, 1.0f);
    btSoftBody::Node& n = body->m_nodes[fresh];
    n.m_v = v;
    n.m_q = source.m_q;
    rest.push_back(rest[size_t(node)]);
    // The parent may itself be a torn particle, so getting back to a vertex of the mesh can take
    // several steps through this list.
    parent.push_back(uint16_t(node));
    for (size_t i = 0; i < take; ++i)
    {
        const size_t t = size_t(walk[i]) * 3;
        // The corner is changed in both copies: the number in faces, used for links, masses and
        // output, and the node pointer in Bullet's face.
        for (int c = 0; c < 3; ++c)
            if (faces[t + c] == node)
            {
                faces[t + c] = fresh;
                body->m_faces[int(t / 3)].m_n[c] = &body->m_nodes[fresh];
            }
    }
    computeMasses();
    return true;
}

// Tears the stretched edge (a, b) across: each triangle on it is cut from
// the edge's middle to its far corner, so the sheet opens between two new
// particles, one on a's side (torn from a) and one on b's side (torn from
// b). The two halves of the edge snap back to their rest lengths. An inner
// edge adds two triangles, a border edge one.
bool NxCloth::Impl::tearAcross(int a, int b)
{
    std::vector<int> on; // triangles holding the edge
    for (size_t f = 0; f + 2 < faces.size(); f += 3)
    {
        int hits = 0;
        for (int c = 0; c < 3; ++c)
            hits += faces[f + c] == a || faces[f + c] == b;
        if (hits == 2)
            on.push_back(int(f / 3));
    }
    // An edge shared by more than two triangles is left to tearAt. Two particles and one triangle
    // for each one cut must fit the limits; without an index buffer the second test always fails,
    // as no triangle can be added.
    if (on.empty() || on.size() > 2 || rest.size() + 2 > capacity ||
        faces.size() + 3 * on.size() > indexCapacity)
        return false;
    const btSoftBody::Node& na = body->m_nodes[a];
    const btSoftBody::Node& nb = body->m_nodes[b];
    btVector3 along = nb.m_x - na.m_x;
    const float length = along.length();
    if (length <= 1e-9f)
        return false;
    along /= length;
    const float half = 0.5f * (rest[size_t(a)] - rest[size_t(b)]).length();
    const btVector3 restMiddle = 0.5f * (rest[size_t(a)] + rest[size_t(b)]);
    const int sideA = int(rest.size()), sideB = sideA + 1;
    // Each new end lies half the rest length from its own particle. An edge of rest length 1
    // stretched to 3 gets ends at 0.5 and 2.5, leaving a gap of 2.
    const btVector3 xa = na.m_x + along * half, xb = nb.m_x - along * half;
    const btVector3 va = na.m_v, vb = nb.m_v;
    body->appendNode(xa, 1.0f);
    body->m_nodes[sideA].m_v = va;
    // Bullet derives a particle's velocity from its position minus m_q, so both are set alike and
    // the new end's placement is not taken for motion.
    body->m_nodes[sideA].m_q = xa;
    body->appendNode(xb, 1.0f);
    body->m_nodes[sideB].m_v = vb;
    body->m_nodes[sideB].m_q = xb;
    // Both new particles share the middle of the edge as their rest position, so rebuildLinks
    // gives each half edge half the old rest length.
    rest.push_back(restMiddle);
    rest.push_back(restMiddle);
    parent.push_back(uint16_t(a));
    parent.push_back(uint16_t(b));
    for (int t : on)
    {
        const size_t f = size_t(t) * 3;
        // Copied before the loop changes the triangle. For corners (a, b, o) the old slot becomes
        // (a, sideA, o) and the appended triangle (sideB, b, o).
        int half2[3] = {faces[f], faces[f + 1], faces[f + 2]};
        for (int c = 0; c < 3; ++c)
        {
            if (faces[f + c] == b)
            {
                faces[f + c] = sideA; // the a half keeps the slot and its winding
                body->m_faces[t].m_n[c] = &body->m_nodes[sideA];
            }
            if (half2[c] == a)
                half2[c] = sideB; // the b half, same winding
        }
        faces.insert(faces.end(), {half2[0], half2[1], half2[2]});
        body->appendFace(half2[0], half2[1], half2[2], stretch);
    }
    computeMasses();
    return true;
}

// Tears the most stretched link first and then looks again, since each tear relieves its
// neighbours. Both the cloth and its mesh must carry their tearable flag. The caller runs it
// between prediction and solve.
void NxCloth::Impl::processTears()
{
    if ((desc.flags & NX_CLF_TEARABLE) == 0 || (mesh->getFlags() & NX_CLOTH_MESH_TEARABLE) == 0)
        return;
    for (int round = 0; round < kClothTearsPerTick; ++round)
    {
        // Without a buffer for parent indices, or with vertex room for just the mesh, the capacity
        // equals the particle count from the start, and the cloth does not tear at all.
        if (rest.size() >= capacity)
            return;
        int worst = -1;
        // Starting at the tear factor means that just links beyond it are considered. With a
        // factor of 1.5, a link of rest length 0.2 tears once it is longer than 0.3.
        float worstRatio = desc.tearFactor;
        for (int i = 0; i < body->m_links.size(); ++i)
        {
            const btSoftBody::Link& l = body->m_links[i];
            // Bending links cross from triangle to triangle and follow no edge that could be
            // opened.
            if (l.m_bbending || l.m_rl <= 0)
                continue;
            const float ratio = (l.m_n[0]->m_x - l.m_n[1]->m_x).length() / l.m_rl;
            if (ratio > worstRatio)
            {
                worstRatio = ratio;
                worst = i;
            }
        }
        if (worst < 0)
            return;
        // Links hold node pointers; as the nodes lie in one array, the distance from the first
        // gives the particle number.
        const int a = int(body->m_links[worst].m_n[0] - &body->m_nodes[0]);
        const int b = int(body->m_links[worst].m_n[1] - &body->m_nodes[0]);
        if (!tearAcross(a, b) && !tearAt(a, b) && !tearAt(b, a))
        {
            // Nothing left to split there: the edge lets go of its stretch.
            body->m_links[worst].m_rl *= desc.tearFactor;
            body->m_links[worst].m_c1 = body->m_links[worst].m_rl * body->m_links[worst].m_rl;
            continue;
        }
        // The tear changed corners and masses, so links and their constants are stale. Rebuilding
        // also returns to its true rest length any link that was let go as above.
        rebuildLinks();
        // A torn cloth no longer holds its volume.
        desc.flags &= ~NxU32(NX_CLF_PRESSURE);
        applyMaterial();
    }
}

// Runs before the prediction of each sub-step: drops tearable attachments that are overstretched
// and moves one-way pins to where their bodies are now. The index advances just for pins that
// stay, because an erase moves the next pin into the same slot.
void NxCloth::Impl::processPins(float dt)
{
    bool changed = false;
    for (size_t i = 0; i < pins.size();)
    {
        ClothPin& p = pins[i];
        btRigidBody& rigid = NxActorBody(p.shape->getActor());
        const btVector3 target = rigid.getWorldTransform() * p.local;
        btSoftBody::Node& n = body->m_nodes[p.node];
        if ((p.flags & NX_CLOTH_ATTACHMENT_TEARABLE) != 0)
        {
            // An attachment lets go when a link at its particle is stretched
            // beyond the attachment tear factor.
            bool tear = false;
            for (int k = 0; k < body->m_links.size() && !tear; ++k)
            {
                const btSoftBody::Link& l = body->m_links[k];
                if (l.m_bbending || (l.m_n[0] != &n && l.m_n[1] != &n) || l.m_rl <= 0)
                    continue;
                // The factor is applied to the rest length rather than dividing by it: with a
                // factor of 2 and a rest length of 0.1, the pin goes when the link is longer than
                // 0.2.
                tear = (l.m_n[0]->m_x - l.m_n[1]->m_x).length() > desc.attachmentTearFactor * l.m_rl;
            }
            if (tear)
            {
                if ((p.flags & NX_CLOTH_ATTACHMENT_TWOWAY) != 0)
                    body->removeAnchor(p.node);
                pins.erase(pins.begin() + long(i));
                changed = true;
                continue;
            }
        }
        if ((p.flags & NX_CLOTH_ATTACHMENT_TWOWAY) == 0)
        {
            n.m_v = dt > 0 ? (target - n.m_x) / dt : btVector3(0, 0, 0);
            // Position and previous position are set together, so that being carried along by the
            // body does not turn into velocity when Bullet compares the two.
            n.m_x = target;
            n.m_q = target;
            n.m_v = btVector3(0, 0, 0);
        }
        ++i;
    }
    // A released particle gets its finite mass back here; until then a one-way pin's particle
    // would stay immovable. The link constants follow the masses.
    if (changed)
    {
        computeMasses();
        body->updateLinkConstants();
    }
}

// Where a particle may go around its constrain position: a sphere of the
// maximum distance for a bias of 0; a positive bias stretches it along the
// constrain normal and narrows it across (a segment along the normal at 1),
// a negative bias flattens it onto the tangent plane (a disc at -1). The
// normal half-axis is distance * (1 + bias), the tangent ones distance *
// (1 - bias). An offset outside is pulled back towards the position until
// it lies on the surface.
namespace
{
// Expects a normal of unit length. Example: maximum distance 2 and bias 0.5 give half-axes of 3
// along and 1 across; an offset of 2 straight across has q = 4, is scaled by 0.5 and ends at 1.
btVector3 ClothConstrainedOffset(const btVector3& d, const btVector3& normal, float maxDistance, float bias)
{
    if (maxDistance <= 0)
        return btVector3(0, 0, 0);
    bias = ClothFinite(bias) ? std::min(1.0f, std::max(-1.0f, bias)) : 0.0f;
    const float along = maxDistance * (1 + bias), across = maxDistance * (1 - bias);
    const float dn = d.dot(normal);
    btVector3 tangent = d - normal * dn;
    float t = tangent.length();
    float n = dn;
    // A half-axis of 0 leaves no freedom in that direction. The part is dropped and left out of q
    // below, which would otherwise divide by zero.
    if (along <= 0)
        n = 0;
    if (across <= 0)
        t = 0;
    // The ellipsoid's equation: up to 1 the offset lies inside and is kept, and beyond 1 dividing
    // by the root puts it on the surface.
    const float q =
        (along > 0 ? (n / along) * (n / along) : 0) + (across > 0 ? (t / across) * (t / across) : 0);
    const float scale = q > 1 ? 1 / std::sqrt(q) : 1;
    const float tangentLength = tangent.length();
    const btVector3 tangentPart =
        tangentLength > 1e-12f ? tangent * (t * scale / tangentLength) : btVector3(0, 0, 0);
    return normal * (n * scale) + tangentPart;
}
} // namespace

// Skinned targets: each particle stays within the region its maximum
// distance and bias give around its constrain position (at it for 0) and
// outside its collision sphere, which sits the sphere distance behind the
// position along the constrain normal.
void NxCloth::Impl::applyConstraints()
{
    // Covers just particles that have both a coefficient and a position. Those torn off after the
    // last upload have neither and move freely until the caller sends arrays of the new size.
    const size_t n = std::min(coefficients.size(), constrainPositions.size());
    for (size_t i = 0; i < n && int(i) < body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = body->m_nodes[int(i)];
        const NxClothConstrainCoefficients& c = coefficients[i];
        const btVector3 target = constrainPositions[i];
        const btVector3 d = node.m_x - target;
        const float maxDistance = std::max(0.0f, c.maxDistance);
        const bool hasNormal = i < constrainNormals.size() && constrainNormals[i].length2() > 1e-12f;
        if (maxDistance <= 0)
            node.m_x = target;
        else if (c.maxDistanceBias == 0 || !hasNormal)
        {
            // The plain sphere. At a maximum distance of 0.1, a particle 0.4 away has its offset
            // scaled by 0.25.
            const float length = d.length();
            if (length > maxDistance)
                node.m_x = target + d * (maxDistance / length);
        }
        else
            node.m_x = target + ClothConstrainedOffset(d, constrainNormals[i].normalized(), maxDistance,
                                                       c.maxDistanceBias);
        // Done after the distance limit, so the sphere wins where the two disagree. With radius
        // and distance both 1 and a unit normal, the sphere touches the target, and a particle 0.5
        // behind the target is pushed back up to it.
        if (c.collisionSphereRadius > 0 && i < constrainNormals.size())
        {
            const btVector3 centre = target - constrainNormals[i] * c.collisionSphereDistance;
            btVector3 out = node.m_x - centre;
            const float r = out.length();
            if (r < c.collisionSphereRadius)
                node.m_x = r > 1e-9f ? centre + out * (c.collisionSphereRadius / r)
                                     : centre + constrainNormals[i] * c.collisionSphereRadius;
        }
    }
}

NxCloth::NxCloth() : m_Impl(std::make_unique<Impl>()) {}
// The body must already be out of the Bullet world, which releaseCloth sees to before deleting the
// cloth.
NxCloth::~NxCloth()
{
    delete m_Impl->body;
}

// Returns null after reporting an invalid description. The order inside matters: nodes and faces
// first, then masses, links, the rest volume and finally the material, each step using the results
// of those before it.
NxCloth* NxScene::createCloth(const NxClothDesc& desc)
{
    if (const char* why = desc.whyInvalid())
    {
        std::string message = std::string("NxScene::createCloth: invalid cloth description: ") + why;
        m_Sdk->reportError(NXE_INVALID_PARAMETER, message.c_str(), __FILE__, __LINE__);
        return nullptr;
    }
    auto* cloth = new NxCloth();
    NxCloth::Impl& im = *cloth->impl();
    im.scene = this;
    im.mesh = desc.clothMesh;
    im.desc = desc;
    im.external = desc.externalAcceleration;
    im.wakeCounter = desc.wakeUpCounter;
    cloth->userData = desc.userData;
    NxClothMesh::Impl& mesh = *desc.clothMesh->impl();
    const NxU32 n = desc.clothMesh->getNbVertices();
    // How far tearing may grow the cloth: the smaller of the vertex and parent buffers, within the
    // 16-bit limit. A mesh of 100 vertices with room for 150 vertices and 120 parents can gain 20
    // particles.
    im.capacity = std::min<NxU32>(desc.meshData.maxVertices, kClothMaxVertices);
    if (desc.meshData.parentIndicesBegin != nullptr)
        im.capacity = std::min(im.capacity, desc.meshData.maxParentIndices);
    else
        im.capacity = n; // torn particles could not be told apart from their parents
    // A parent buffer smaller than the mesh must not push the limit below the particles that exist
    // from the start.
    im.capacity = std::max(im.capacity, n);
    const NxU32 corners = desc.clothMesh->getNbTriangles() * 3;
    // Split triangles are reported through the index buffer; without one
    // the cloth tears only by splitting particles.
    im.indexCapacity = desc.meshData.indicesBegin != nullptr
                           ? std::max(std::min(desc.meshData.maxIndices, kClothMaxTriangles * 3), corners)
                           : corners;

    btSoftRigidDynamicsWorld& world = NxSceneSoftWorld(*this);
    btSoftBodyWorldInfo& info = world.getWorldInfo();
    // These settings belong to the world and so apply to all its soft bodies. If gravity stayed
    // set here, Bullet would add it on top of what NxClothScenePreTick adds.
    info.m_gravity.setZero(); // gravity is applied per cloth (NX_CLF_GRAVITY)
    info.air_density = 0;
    im.body = new btSoftBody(&info);
    // Reserved for the largest size the cloth can reach, so that nodes stay in place while
    // tearing: faces, links and references in the tearing code point straight at them.
    im.body->m_nodes.reserve(int(im.capacity));
    im.body->m_faces.reserve(int(im.indexCapacity / 3)); // faces never move while torn
    // NxClothNeedsBroadphase gets from the Bullet body back to the cloth through this pointer.
    im.body->setUserPointer(cloth);
    im.stretch = im.body->appendMaterial();
    im.bend = im.body->appendMaterial();
    NxMat33 m = desc.globalPose.M;
    btMatrix3x3 rot(m.m[0], m.m[1], m.m[2], m.m[3], m.m[4], m.m[5], m.m[6], m.m[7], m.m[8]);
    const btVector3 t = ClothToBt(desc.globalPose.t);
    for (NxU32 i = 0; i < n; ++i)
    {
        // The pose is applied once, here. From now on particles are in world space, and so are the
        // rest positions, which serve for lengths, areas and midpoints that moving or turning the
        // whole does not change.
        btVector3 p = rot * btVector3(mesh.points[i * 3], mesh.points[i * 3 + 1], mesh.points[i * 3 + 2]) + t;
        im.body->appendNode(p, 1.0f);
        im.rest.push_back(p);
        im.parent.push_back(uint16_t(i));
    }
    im.faces.assign(mesh.triangles.begin(), mesh.triangles.end());
    for (size_t f = 0; f + 2 < im.faces.size(); f += 3)
        im.body->appendFace(im.faces[f], im.faces[f + 1], im.faces[f + 2], im.stretch);
    // Masses come before links because the link constants are computed from them.
    im.computeMasses();
    im.rebuildLinks();
    // Makes Bullet measure the volume enclosed by the faces while they are still in their rest
    // shape. applyMaterial needs it as the base for pressure, so it is stored first.
    im.body->setPose(true, false);
    im.restVolume = im.body->m_pose.m_volume;
    im.applyMaterial();
    im.body->getCollisionShape()->setUserPointer(nullptr);
    mesh.references++;
    ClothSceneRegistry()[this].push_back(cloth);
    im.syncWorld();
    // This refreshes all cloths of the scene, not just the new one, and may put due ones to sleep,
    // so a cloth must not be created while a step is running.
    NxClothSceneFetch(*this); // the receive buffers hold the cloth from the start
    return cloth;
}

// A cloth that is not in this scene's list is ignored. The body leaves the world before the cloth
// is deleted, since the world keeps a plain pointer to it.
void NxScene::releaseCloth(NxCloth& cloth)
{
    auto& list = ClothSceneRegistry()[this];
    auto it = std::find(list.begin(), list.end(), &cloth);
    if (it == list.end())
        return;
    list.erase(it);
    NxCloth::Impl& im = *cloth.impl();
    if (im.inWorld)
        NxSceneSoftWorld(*this).removeSoftBody(im.body);
    im.inWorld = false;
    im.mesh->impl()->references--;
    delete &cloth;
}

NxU32 NxScene::getNbCloths() const
{
    auto& reg = ClothSceneRegistry();
    auto it = reg.find(this);
    return it == reg.end() ? 0 : NxU32(it->second.size());
}

// Points into the scene's own list, so creating or releasing a cloth makes it stale. Null when the
// scene has no cloths.
NxCloth** NxScene::getCloths()
{
    auto& list = ClothSceneRegistry()[this];
    return list.empty() ? nullptr : list.data();
}

void NxClothSceneRelease(NxScene& scene)
{
    auto& reg = ClothSceneRegistry();
    auto it = reg.find(&scene);
    if (it == reg.end())
        return;
    // releaseCloth removes the cloth from this same list, so the loop takes the last one until
    // none is left rather than iterating. The map entry goes afterwards, as releaseCloth still
    // looks it up.
    while (!it->second.empty())
        scene.releaseCloth(*it->second.back());
    reg.erase(it);
}

// Bullet's soft bodies hand every contact impulse to the rigid bodies they
// touch, always in full. The kit's cloth does so only with two-way collision,
// and scaled by the collision response coefficient: a body keeps that share
// of the velocity change the cloths' solve made (the mean of the touching
// cloths' shares when several touch it; none without two-way collision). A
// body a cloth is attached to both ways keeps the whole change, as the
// attachment's pull comes through the same solve.
void NxClothSceneAfterSolve(NxScene& scene)
{
    auto& reg = ClothSceneRegistry();
    auto it = reg.find(&scene);
    if (it == reg.end())
        return;
    struct Share
    {
        NxCloth::Impl::Touched before;
        float sum;
        int count;
    };
    // One entry per body over all cloths. The starting velocities may come from whichever cloth
    // names the body first, as all cloths record them in the same post-tick pass, before their
    // solve.
    std::vector<Share> shares;
    for (NxCloth* cloth : it->second)
    {
        NxCloth::Impl& im = *cloth->impl();
        const float factor = (im.desc.flags & NX_CLF_COLLISION_TWOWAY) != 0
                                 ? std::max(0.0f, im.desc.collisionResponseCoefficient)
                                 : 0.0f;
        for (const NxCloth::Impl::Touched& t : im.touched)
        {
            auto share = std::find_if(shares.begin(), shares.end(),
                                      [&](const Share& s) { return s.before.body == t.body; });
            if (share == shares.end())
                shares.push_back(Share{t, factor, 1});
            else
            {
                share->sum += factor;
                share->count++;
            }
        }
        // Clearing the list makes a second call harmless: without recorded bodies nothing is
        // scaled again.
        im.touched.clear();
    }
    for (const Share& s : shares)
    {
        // Example: a body at speed 2 leaves the solve at 5, touched by one cloth with a response
        // of 0.5 and one without two-way collision. The mean share is 0.25, so it keeps 2 + 3 *
        // 0.25 = 2.75.
        const float f = s.sum / float(s.count);
        btRigidBody& body = *s.before.body;
        body.setLinearVelocity(s.before.linear + (body.getLinearVelocity() - s.before.linear) * f);
        body.setAngularVelocity(s.before.angular + (body.getAngularVelocity() - s.before.angular) * f);
    }
}

void NxClothScenePreTick(NxScene& scene, NxReal dt)
{
    auto& reg = ClothSceneRegistry();
    auto it = reg.find(&scene);
    if (it == reg.end())
        return;
    // Comes first, because it compares the bodies' present velocities with the recorded ones;
    // anything that moves them in between would be scaled as if the cloth had done it.
    NxClothSceneAfterSolve(scene); // the previous sub-step's
    NxVec3 g;
    scene.getGravity(g);
    for (NxCloth* cloth : it->second)
    {
        NxCloth::Impl& im = *cloth->impl();
        if (!im.inWorld)
            continue;
        im.processPins(dt);
        im.applyConstraints();
        btVector3 a = ClothToBt(im.external);
        if ((im.desc.flags & NX_CLF_GRAVITY) != 0)
            a += ClothToBt(g);
        // Accelerations become a velocity change for this sub-step: 9.81 at dt 0.02 adds about
        // 0.196. Bullet skips particles with an inverse mass of 0, so one-way pins stay on their
        // targets.
        im.body->addVelocity(a * dt);
    }
}

// Works on cloths in the world, in a fixed order: tears first, then the bodies in contact, then
// the sleep counter.
void NxClothScenePostTick(NxScene& scene, NxReal dt)
{
    auto& reg = ClothSceneRegistry();
    auto it = reg.find(&scene);
    if (it == reg.end())
        return;
    const float sleepSquared = scene.getPhysicsSDK().getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED);
    for (NxCloth* cloth : it->second)
    {
        NxCloth::Impl& im = *cloth->impl();
        if (!im.inWorld)
            continue;
        // Between the step's prediction and its constraint solve the links
        // show the load on them: that is where the cloth tears.
        im.processTears();
        im.touched.clear();
        for (int c = 0; c < im.body->m_rcontacts.size(); ++c)
        {
            btRigidBody* rigid =
                btRigidBody::upcast(const_cast<btCollisionObject*>(im.body->m_rcontacts[c].m_cti.m_colObj));
            // Static and kinematic bodies have no inverse mass and cannot be pushed, so there is
            // no velocity to share out.
            if (rigid == nullptr || rigid->getInvMass() <= 0)
                continue;
            const bool attached = std::any_of(im.pins.begin(), im.pins.end(),
                                              [&](const ClothPin& p) {
                                                  return (p.flags & NX_CLOTH_ATTACHMENT_TWOWAY) != 0 &&
                                                         &NxActorBody(p.shape->getActor()) == rigid;
                                              });
            const bool seen = std::any_of(im.touched.begin(), im.touched.end(),
                                          [&](const NxCloth::Impl::Touched& t) { return t.body == rigid; });
            if (!attached && !seen)
                im.touched.push_back({rigid, rigid->getLinearVelocity(), rigid->getAngularVelocity()});
        }
        // A negative value in the description selects the SDK's default, which is already squared.
        // With 0 the cloth does not fall asleep by itself, as no speed is below the threshold.
        const float threshold = im.desc.sleepLinearVelocity >= 0
                                    ? im.desc.sleepLinearVelocity * im.desc.sleepLinearVelocity
                                    : sleepSquared;
        float fastest = 0;
        for (int i = 0; i < im.body->m_nodes.size(); ++i)
            fastest = std::max(fastest, float(im.body->m_nodes[i].m_v.length2()));
        // One fast particle keeps the whole cloth awake and lifts the counter back to at least
        // 0.4. Otherwise it runs down by dt, so at 0.02 a sleep takes about 20 slow sub-steps in a
        // row.
        if (fastest >= threshold)
            im.wakeCounter = std::max(im.wakeCounter, 0.4f);
        else
        {
            im.wakeCounter -= dt;
            // Not while the world steps over its soft bodies: at the fetch.
            if (im.wakeCounter <= 0)
                im.sleepDue = true;
        }
    }
}

// Needs the world to be at rest, as it may take bodies out of it. Sleeping and static cloths are
// written as well, so the caller's buffers must stay valid for as long as the cloth exists.
void NxClothSceneFetch(NxScene& scene)
{
    auto& reg = ClothSceneRegistry();
    auto it = reg.find(&scene);
    if (it == reg.end())
        return;
    for (NxCloth* cloth : it->second)
    {
        NxCloth::Impl& im = *cloth->impl();
        if (im.sleepDue)
        {
            im.sleepDue = false;
            // Checked again because a later sub-step of the same step may have found the cloth
            // moving and lifted the counter after sleep became due.
            if (im.wakeCounter <= 0)
                cloth->putToSleep();
        }
        // Applied a second time because the solve may have carried particles out of their regions
        // after the pre-tick; the caller should not see those positions.
        im.applyConstraints();
        const NxMeshData& data = im.desc.meshData;
        const NxU32 count = std::min<NxU32>(NxU32(im.rest.size()), data.maxVertices);
        // Each triangle adds its cross product unscaled. Its length is twice the area, so large
        // triangles weigh more in the corner normals than small ones.
        std::vector<btVector3> normals(count, btVector3(0, 0, 0));
        for (size_t f = 0; f + 2 < im.faces.size(); f += 3)
        {
            const int a = im.faces[f], b = im.faces[f + 1], c = im.faces[f + 2];
            const btVector3 nrm = (im.body->m_nodes[b].m_x - im.body->m_nodes[a].m_x)
                                      .cross(im.body->m_nodes[c].m_x - im.body->m_nodes[a].m_x);
            for (int k : {a, b, c})
                if (NxU32(k) < count)
                    normals[size_t(k)] += nrm;
        }
        for (NxU32 i = 0; i < count; ++i)
        {
            const btVector3& x = im.body->m_nodes[int(i)].m_x;
            const float p[3] = {float(x.x()), float(x.y()), float(x.z())};
            std::memcpy(static_cast<uint8_t*>(data.verticesPosBegin) + size_t(i) * data.verticesPosByteStride,
                        p, 12);
            if (data.verticesNormalBegin != nullptr)
            {
                btVector3 nrm = normals[i];
                const float len = nrm.length();
                // A particle whose triangles have no area, or cancel out, gets a zero normal
                // instead of a division by zero.
                nrm = len > 1e-12f ? nrm / len : btVector3(0, 0, 0);
                const float q[3] = {float(nrm.x()), float(nrm.y()), float(nrm.z())};
                std::memcpy(static_cast<uint8_t*>(data.verticesNormalBegin) +
                                size_t(i) * data.verticesNormalByteStride,
                            q, 12);
            }
        }
        *data.numVerticesPtr = count;
        // Written anew in each fetch, since tearing both redirects corners and adds triangles.
        if (data.indicesBegin != nullptr && data.numIndicesPtr != nullptr)
        {
            const NxU32 indices = std::min<NxU32>(NxU32(im.faces.size()), data.maxIndices);
            for (NxU32 i = 0; i < indices; ++i)
            {
                const uint16_t v = uint16_t(im.faces[i]);
                std::memcpy(static_cast<uint8_t*>(data.indicesBegin) + size_t(i) * data.indicesByteStride, &v,
                            2);
            }
            *data.numIndicesPtr = indices;
        }
        // Lets the caller carry over data such as texture coordinates: an original vertex names
        // itself, a torn one the particle it came from.
        if (data.parentIndicesBegin != nullptr && data.numParentIndicesPtr != nullptr)
        {
            const NxU32 parents = std::min<NxU32>(NxU32(im.parent.size()), data.maxParentIndices);
            for (NxU32 i = 0; i < parents; ++i)
                std::memcpy(static_cast<uint8_t*>(data.parentIndicesBegin) +
                                size_t(i) * data.parentIndicesByteStride,
                            &im.parent[i], 2);
            *data.numParentIndicesPtr = parents;
        }
    }
    // Bullet caches distance samples of the shapes that cloths touch. Cells unused for some time
    // are dropped here, which keeps the cache from growing as cloths move about.
    NxSceneSoftWorld(scene).getWorldInfo().m_sparsesdf.GarbageCollect();
}

// Decides whether Bullet should look at a pair at all. At least one of the two must be a soft
// body, for otherwise b's user pointer would be read as a cloth. Cloths do not collide with each
// other, nor with objects that give no contact response.
bool NxClothNeedsBroadphase(NxScene& scene, const btCollisionObject* a, const btCollisionObject* b)
{
    const bool aSoft = a->getInternalType() == btCollisionObject::CO_SOFT_BODY;
    const bool bSoft = b->getInternalType() == btCollisionObject::CO_SOFT_BODY;
    if (aSoft && bSoft)
        return false;
    const btCollisionObject* softObject = aSoft ? a : b;
    const btCollisionObject* other = aSoft ? b : a;
    auto* cloth = static_cast<NxCloth*>(softObject->getUserPointer());
    if (cloth == nullptr || (cloth->getFlags() & NX_CLF_DISABLE_COLLISION) != 0 ||
        (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0)
        return false;
    NxActor* actor = nullptr;
    NxShape* shape = NxShapeOfObject(other, 0, &actor);
    if (shape == nullptr)
        return false;
    return scene.getGroupCollisionFlag(cloth->getGroup(), shape->getGroup());
}

NxClothMesh* NxCloth::getClothMesh() const
{
    return m_Impl->mesh;
}
NxScene& NxCloth::getScene() const
{
    return *m_Impl->scene;
}

// Makes a setter and getter pair for one field of the description. A value that is not finite is
// reported and the old one kept. applyMaterial passes on what Bullet holds itself, while the tear
// factors and collision response are read from the description where they are used. A sleeping
// cloth is not woken.
#define NX_CLOTH_SETTER(Name, field)                                                                         \
    void NxCloth::set##Name(NxReal value)                                                                    \
    {                                                                                                        \
        if (!ClothFinite(value))                                                                             \
        {                                                                                                    \
            NX_CLOTH_REPORT(m_Impl->scene->getPhysicsSDK(), "NxCloth::set" #Name ": value is not finite");   \
            return;                                                                                          \
        }                                                                                                    \
        m_Impl->desc.field = value;                                                                          \
        m_Impl->applyMaterial();                                                                             \
    }                                                                                                        \
    NxReal NxCloth::get##Name() const                                                                        \
    {                                                                                                        \
        return m_Impl->desc.field;                                                                           \
    }

NX_CLOTH_SETTER(Thickness, thickness)
NX_CLOTH_SETTER(SelfCollisionThickness, selfCollisionThickness)
NX_CLOTH_SETTER(BendingStiffness, bendingStiffness)
NX_CLOTH_SETTER(StretchingStiffness, stretchingStiffness)
NX_CLOTH_SETTER(DampingCoefficient, dampingCoefficient)
NX_CLOTH_SETTER(Friction, friction)
NX_CLOTH_SETTER(Pressure, pressure)
NX_CLOTH_SETTER(CollisionResponseCoefficient, collisionResponseCoefficient)
NX_CLOTH_SETTER(TearFactor, tearFactor)
NX_CLOTH_SETTER(AttachmentTearFactor, attachmentTearFactor)
NX_CLOTH_SETTER(AttachmentResponseCoefficient, attachmentResponseCoefficient)
#undef NX_CLOTH_SETTER

NxReal NxCloth::getDensity() const
{
    return m_Impl->desc.density;
}

NxU32 NxCloth::getFlags() const
{
    return m_Impl->desc.flags;
}

// Replaces the whole word, so a single change starts from getFlags(). A tear clears
// NX_CLF_PRESSURE, and passing an older copy of the flags would switch it on again.
void NxCloth::setFlags(NxU32 flags)
{
    const NxU32 before = m_Impl->desc.flags;
    m_Impl->desc.flags = flags;
    // Bending links either exist or do not, so just a change of this bit needs new links; the
    // other flags take effect through the two calls below or where they are read.
    if (((before ^ flags) & NX_CLF_BENDING) != 0)
        m_Impl->rebuildLinks();
    m_Impl->applyMaterial();
    m_Impl->syncWorld();
}

NxCollisionGroup NxCloth::getGroup() const
{
    return m_Impl->desc.collisionGroup;
}

void NxCloth::setExternalAcceleration(const NxVec3& acceleration)
{
    if (!ClothFinite(acceleration.x) || !ClothFinite(acceleration.y) || !ClothFinite(acceleration.z))
    {
        NX_CLOTH_REPORT(m_Impl->scene->getPhysicsSDK(),
                        "NxCloth::setExternalAcceleration: value is not finite");
        return;
    }
    m_Impl->external = acceleration;
}

NxVec3 NxCloth::getExternalAcceleration() const
{
    return m_Impl->external;
}

// Also cancels a sleep that is due but not yet carried out. A static cloth is marked awake yet
// stays out of the world.
void NxCloth::wakeUp(NxReal wakeCounter)
{
    m_Impl->sleepDue = false;
    m_Impl->wakeCounter = ClothFinite(wakeCounter) ? wakeCounter : 0.4f;
    m_Impl->sleeping = false;
    m_Impl->syncWorld();
}

void NxCloth::putToSleep()
{
    m_Impl->sleeping = true;
    m_Impl->wakeCounter = 0;
    // Velocities are cleared so that a later wakeUp starts from rest instead of carrying on with
    // the old motion.
    for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
        m_Impl->body->m_nodes[i].m_v.setZero();
    m_Impl->syncWorld();
}

bool NxCloth::isSleeping() const
{
    return m_Impl->sleeping;
}

namespace
{
// Tells whether a world-space point lies in the shape enlarged by grow. Box, sphere and capsule
// are tested exactly in the shape's frame, other types just against their world bounds, so points
// near but outside such a shape can count as inside.
bool ClothPointInShape(const NxShape& shape, const btVector3& world, float grow)
{
    const NxMat34 pose = shape.getGlobalPose();
    const NxReal* r = pose.M.m;
    const btVector3 d = world - ClothToBt(pose.t);
    // Into the shape's frame: the transpose of its rotation.
    const btVector3 p(r[0] * d.x() + r[3] * d.y() + r[6] * d.z(), r[1] * d.x() + r[4] * d.y() + r[7] * d.z(),
                      r[2] * d.x() + r[5] * d.y() + r[8] * d.z());
    switch (shape.getType())
    {
    case NX_SHAPE_BOX:
    {
        // Taken as half extents from the centre: with h.x = 1 and grow = 0.1, points up to 1.1
        // along x pass.
        const NxVec3 h = shape.getDimensions();
        return std::fabs(p.x()) <= h.x + grow && std::fabs(p.y()) <= h.y + grow &&
               std::fabs(p.z()) <= h.z + grow;
    }
    case NX_SHAPE_SPHERE:
        return p.length() <= shape.getRadius() + grow;
    case NX_SHAPE_CAPSULE:
    {
        const float half = shape.getHeight() * 0.5f;
        // The nearest point on the capsule's axis, which runs along local y. With height 2 and
        // radius 0.5, a point at y = 3 is measured from y = 1, so it is 2 away and outside.
        const float y = std::max(-half, std::min(half, float(p.y())));
        return (p - btVector3(0, y, 0)).length() <= shape.getRadius() + grow;
    }
    default:
    {
        NxBounds3 b;
        shape.getWorldBounds(b);
        return world.x() >= b.min.x - grow && world.x() <= b.max.x + grow && world.y() >= b.min.y - grow &&
               world.y() <= b.max.y + grow && world.z() >= b.min.z - grow && world.z() <= b.max.z + grow;
    }
    }
}
} // namespace

// Pins the particles that lie in the shape, or within the cloth's thickness of it, at this moment;
// ones that drift in later are not picked up. The shape must belong to the cloth's scene.
void NxCloth::attachToShape(const NxShape* shape, NxU32 attachmentFlags)
{
    if (shape == nullptr || &shape->getActor().getScene() != m_Impl->scene)
    {
        NX_CLOTH_REPORT(m_Impl->scene->getPhysicsSDK(),
                        "NxCloth::attachToShape: no shape of the cloth's scene");
        return;
    }
    Impl& im = *m_Impl;
    btRigidBody& rigid = NxActorBody(shape->getActor());
    // The target is stored relative to the body, so that processPins can get its world position
    // from the body's current pose alone.
    const btTransform inverse = rigid.getWorldTransform().inverse();
    for (int i = 0; i < im.body->m_nodes.size(); ++i)
    {
        const btVector3 x = im.body->m_nodes[i].m_x;
        if (!ClothPointInShape(*shape, x, im.desc.thickness))
            continue;
        bool already = false;
        for (const ClothPin& p : im.pins)
            already = already || p.node == i;
        // The first attachment wins: a particle already pinned, even to another shape, keeps its
        // pin and flags.
        if (already)
            continue;
        im.pins.push_back(ClothPin{i, shape, inverse * x, attachmentFlags});
        // The third argument stops collisions between this cloth and the body, which would
        // otherwise push out the very particles the anchor holds inside.
        if ((attachmentFlags & NX_CLOTH_ATTACHMENT_TWOWAY) != 0)
            im.body->appendAnchor(i, &rigid, true, 1.0f);
    }
    // One-way pins take effect here, by getting an inverse mass of 0, and the link constants have
    // to follow.
    im.computeMasses();
    im.body->updateLinkConstants();
}

NxU32 NxCloth::getNbAttachedParticles() const
{
    return NxU32(m_Impl->pins.size());
}

NxU32 NxCloth::getAttachmentFlags(NxU32 index) const
{
    return index < m_Impl->pins.size() ? m_Impl->pins[index].flags : 0;
}

NxU32 NxCloth::getNumberOfParticles() const
{
    return NxU32(m_Impl->rest.size());
}

// Takes world positions, one for each current particle including torn ones. Entries that are not
// finite are skipped. The rest shape stays as it was, so links pull back towards their old
// lengths, and a sleeping cloth is not woken.
void NxCloth::setPositions(const void* buffer, NxU32 byteStride)
{
    if (buffer == nullptr)
        return;
    for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
    {
        float p[3];
        std::memcpy(p, static_cast<const uint8_t*>(buffer) + size_t(i) * byteStride, 12);
        if (!ClothFinite(p[0]) || !ClothFinite(p[1]) || !ClothFinite(p[2]))
            continue;
        btSoftBody::Node& n = m_Impl->body->m_nodes[i];
        // The previous position moves along and the velocity is cleared, so the jump is not read
        // as speed.
        n.m_x = n.m_q = btVector3(p[0], p[1], p[2]);
        n.m_v.setZero();
    }
}

// The buffer needs room for getNumberOfParticles() entries, a number that grows as the cloth
// tears.
void NxCloth::getPositions(void* buffer, NxU32 byteStride) const
{
    for (int i = 0; i < m_Impl->body->m_nodes.size(); ++i)
    {
        const btVector3& x = m_Impl->body->m_nodes[i].m_x;
        const float p[3] = {float(x.x()), float(x.y()), float(x.z())};
        std::memcpy(static_cast<uint8_t*>(buffer) + size_t(i) * byteStride, p, 12);
    }
}

// Sized by the particles present now, so the buffer must also cover torn ones, and after a tear it
// has to be sent again to reach the new particles. The positions act just together with
// coefficients.
void NxCloth::setConstrainPositions(const void* buffer, NxU32 byteStride)
{
    const size_t n = m_Impl->rest.size();
    m_Impl->constrainPositions.resize(n);
    for (size_t i = 0; i < n && buffer != nullptr; ++i)
    {
        float p[3];
        std::memcpy(p, static_cast<const uint8_t*>(buffer) + i * byteStride, 12);
        m_Impl->constrainPositions[i] = btVector3(p[0], p[1], p[2]);
    }
}

// Sized like the positions. Without a normal, applyConstraints falls back to the plain distance
// sphere and leaves out the collision sphere.
void NxCloth::setConstrainNormals(const void* buffer, NxU32 byteStride)
{
    const size_t n = m_Impl->rest.size();
    m_Impl->constrainNormals.resize(n);
    for (size_t i = 0; i < n && buffer != nullptr; ++i)
    {
        float p[3];
        std::memcpy(p, static_cast<const uint8_t*>(buffer) + i * byteStride, 12);
        m_Impl->constrainNormals[i] = btVector3(p[0], p[1], p[2]);
    }
}

void NxCloth::setConstrainCoefficients(const NxClothConstrainCoefficients* coefficients, NxU32 byteStride)
{
    const size_t n = m_Impl->rest.size();
    m_Impl->coefficients.resize(n);
    for (size_t i = 0; i < n && coefficients != nullptr; ++i)
        std::memcpy(&m_Impl->coefficients[i], reinterpret_cast<const uint8_t*>(coefficients) + i * byteStride,
                    16);
}

// The pointer stays good until the next setConstrainCoefficients, which may move the array.
const NxClothConstrainCoefficients* NxCloth::getConstrainCoefficients() const
{
    return m_Impl->coefficients.empty() ? nullptr : m_Impl->coefficients.data();
}

#undef NX_CLOTH_REPORT
