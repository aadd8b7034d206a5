// Cooked collision meshes: the memory stream's growth and its reads past
// the data, cooking a Mesh (one triangle, mirrored scales, strips with
// degenerate triangles, point meshes, unreadable meshes), the kit's check
// of cooked data, and the mesh's collision cache.
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/MeshCollisionCache.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <cstring>
#include <thread>
#include <vector>

namespace
{
// A stream that has to grow adds the larger of 4096 and twice the store: 5000 bytes add 10000, 10
// bytes add 4096. It grows as soon as length plus store reaches the capacity, not only past it, so
// 90 + 10 in a stream of 100 already gives 4196.
TEST(MemoryStreamTest, GrowsByAtLeast4096BytesAndTwiceALargeStore)
{
    struct Case
    {
        const char* what;
        uint32_t start, fill, store, capacity;
    } cases[] = {
        {"5000 bytes into an empty stream: 10000 more", 0, 0, 5000, 10000},
        {"10 bytes into a full stream: 4096 more", 100, 100, 10, 4196},
        {"10 bytes with room to spare: no growth", 100, 20, 10, 100},
        {"a store that would just fill it grows it", 100, 90, 10, 4196},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MemoryStream stream(nullptr, c.start);
        // Sized for the larger of the two stores, so one buffer can feed both.
        std::vector<uint8_t> bytes(std::max(c.fill, c.store), 0x5A);
        // In the first case this stores zero bytes, which must not grow the empty stream, or the
        // capacity would not end at exactly 10000.
        stream.storeBuffer(bytes.data(), c.fill);
        stream.storeBuffer(bytes.data(), c.store);
        EXPECT_EQ(stream.GetCapacity(), c.capacity);
        EXPECT_EQ(stream.GetLength(), c.fill + c.store);
        EXPECT_EQ(stream.GetData()[c.fill + c.store - 1], 0x5A) << "the bytes written before are kept";
    }
}

TEST(MemoryStreamTest, ReadsStopAtTheDataPresentAndGiveZeroBeyond)
{
    MemoryStream owned(nullptr, 64);
    // Six bytes go into a store of 64. Reading keeps a position of its own that starts at 0, so no
    // rewind is needed after writing.
    owned.storeDword(0x11223344u).storeWord(0x5566);
    EXPECT_EQ(owned.readDword(), 0x11223344u);
    EXPECT_EQ(owned.GetPosition(), 4u);
    EXPECT_EQ(owned.readDword(), 0u) << "two bytes are left: nothing is read";
    EXPECT_EQ(owned.GetPosition(), 4u) << "and the position stays";
    // The refused four-byte read consumed nothing, so the last two bytes can still be read as a
    // word.
    EXPECT_EQ(owned.readWord(), 0x5566);
    EXPECT_EQ(owned.readByte(), 0) << "past the written length, never the unset bytes of the capacity";
    EXPECT_EQ(owned.readDouble(), 0.0);

    // Read in the machine's little-endian order, the first four bytes make 1. With caller memory
    // the given size counts as written data, whereas for an owned stream it is only capacity.
    uint8_t memory[6] = {1, 0, 0, 0, 7, 7};
    MemoryStream wrapped(memory, sizeof(memory));
    EXPECT_EQ(wrapped.readDword(), 1u);
    EXPECT_EQ(wrapped.readDword(), 0u) << "2 bytes before the wrapped size's end";
    EXPECT_EQ(wrapped.GetPosition(), 4u);
    wrapped.storeDword(9);
    EXPECT_EQ(wrapped.GetLength(), 6u) << "caller memory is only read";
    EXPECT_EQ(memory[0], 1);
}

// Builds small meshes by hand and cooks them through the engine's own functions. A kit mesh
// returned by Cook belongs to the test, which has to release it; one handed out by a
// MeshCollisionCache stays the cache's.
class CollisionMeshTest : public Physics3DScene
{
protected:
    // Returns a mesh with a single submesh. The object is reset and awakened before it is filled,
    // and the submesh count is set first because SetTriangles writes into submesh 0. Empty lists
    // are allowed and give a mesh with no vertices.
    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices,
                   int topology = kMeshTopologyTriangles)
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetVertices(positions.data(), (int)positions.size());
        mesh->SetSubMeshCount(1, true);
        mesh->SetTriangles(indices.data(), (int)indices.size(), 0, topology);
        return mesh;
    }

    // Cooks and loads the mesh as a triangle mesh.
    NxTriangleMesh* Cook(Mesh& mesh, const Matrix4x4f& matrix, int flags)
    {
        // The false asks for a triangle mesh rather than a convex one, and the cast relies on it.
        // A failed cook comes through as null.
        return static_cast<NxTriangleMesh*>(CreateNxMeshFromMesh(mesh, false, matrix, flags));
    }

    Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
};

// Three points in the plane z = 0: enough for a triangle mesh, but with no volume for a convex
// hull. The cache and loading tests use it for that reason.
const std::vector<Vector3f> kTriangle = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};

// A mesh of one triangle comes out with two, both on the same three vertices, so the kit's
// triangle count can differ from the mesh's own.
TEST_F(CollisionMeshTest, ALoneTriangleCooksTwice)
{
    Mesh* mesh = MakeMesh(kTriangle, {0, 1, 2});
    NxTriangleMesh* cooked = Cook(*mesh, Identity(), 0);
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->getNbTriangles(), 2u);
    EXPECT_EQ(cooked->getNbVertices(), 3u);
    GetPhysicsSDK()->releaseTriangleMesh(*cooked);
}

TEST_F(CollisionMeshTest, AMirroredScaleFlipsTheTriangleMeshButNotTheHull)
{
    const std::vector<Vector3f> box = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                       {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Only two triangles are indexed, yet all eight corners are there. A hull built from the
    // points has the cube's six planes; one built from the triangles could not.
    Mesh* mesh = MakeMesh(box, {0, 1, 2, 0, 2, 3});
    Matrix4x4f mirror = Identity();
    // Negating a single axis makes the determinant -1, which turns the triangles' winding around;
    // the flag checked below makes up for that.
    mirror.Get(0, 0) = -1;
    NxTriangleMesh* plain = Cook(*mesh, Identity(), 0);
    NxTriangleMesh* mirrored = Cook(*mesh, mirror, 6);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(plain->getFlags() & NX_MF_FLIPNORMALS, 0u);
    EXPECT_NE(mirrored->getFlags() & NX_MF_FLIPNORMALS, 0u);
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(CookCollisionMesh(*mesh, true, mirror, 6, stream));
    // The comma expression puts the read position at the start before the kit gets the stream.
    NxConvexMesh* hull = GetPhysicsSDK()->createConvexMesh((stream.SetPosition(0), stream));
    ASSERT_NE(hull, nullptr) << "the hull is cooked from the points, without the flip";
    EXPECT_EQ(hull->getNbPlanes(), 6u);
    GetPhysicsSDK()->releaseTriangleMesh(*plain);
    GetPhysicsSDK()->releaseTriangleMesh(*mirrored);
    GetPhysicsSDK()->releaseConvexMesh(*hull);
}

TEST_F(CollisionMeshTest, AStripGivesOnlyItsNonDegenerateTriangles)
{
    const std::vector<Vector3f> strip = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    // 0 1 2 3 3 4 4 5: of its six triangles 012 and 123 are real, the
    // other four repeat an index.
    Mesh* mesh = MakeMesh(strip, {0, 1, 2, 3, 3, 4, 4, 5}, kMeshTopologyTriangleStrip);
    NxTriangleMesh* cooked = Cook(*mesh, Identity(), 0);
    ASSERT_NE(cooked, nullptr);
    // Eight indices make 8 - 2 = 6 candidate triangles. This line ties the cooked count to the
    // counting function, and the next pins the number itself, so the two can't agree on a wrong
    // one.
    EXPECT_EQ(cooked->getNbTriangles(), (NxU32)CountStripTriangles(mesh->GetSubMeshIndexData(0), 8));
    EXPECT_EQ(cooked->getNbTriangles(), 2u);
    GetPhysicsSDK()->releaseTriangleMesh(*cooked);
}

// Each case has to give null. Where a message is listed it must be logged; a null message means
// the failure must be silent, as for a mesh with no vertices, which is empty rather than wrong.
TEST_F(CollisionMeshTest, MeshesThatCannotCookSayWhy)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3f> positions;
        std::vector<uint32_t> indices;
        int topology;
        bool readable;
        const char* message;
    } cases[] = {
        {"points",
         kTriangle,
         {0, 1, 2},
         kMeshTopologyPoints,
         true,
         "Failed to extract collision data: non-triangle mesh."},
        {"lines",
         kTriangle,
         {0, 1, 1, 2},
         kMeshTopologyLines,
         true,
         "Failed to extract collision data: non-triangle mesh."},
        {"not readable",
         kTriangle,
         {0, 1, 2},
         kMeshTopologyTriangles,
         false,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        {"no vertices", {}, {}, kMeshTopologyTriangles, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = MakeMesh(c.positions, c.indices, c.topology);
        mesh->SetReadable(c.readable);
        // Opened after the mesh is built, so only what cooking logs is looked at.
        LogCapture log;
        EXPECT_EQ(Cook(*mesh, Identity(), 0), nullptr);
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        else
            EXPECT_TRUE(log.Entries().empty()) << log.Text();
    }
}

// Cooks a tetrahedron, then damages a fresh copy of the bytes in one place per case. The kit must
// refuse each copy, both as a triangle mesh and as a convex mesh, and keep nothing of it.
TEST_F(CollisionMeshTest, TheKitRefusesDataThatIsNotACookedMesh)
{
    Mesh* mesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
    MemoryStream good(nullptr, 0);
    ASSERT_TRUE(CookCollisionMesh(*mesh, false, Identity(), 0, good));
    struct Case
    {
        const char* what;
        size_t byte; // flipped, or cut there when cut is set
        bool cut;
    } cases[] = {
        {"a damaged magic word", 0, false},        {"another version", 4, false},
        {"a damaged vertex", 30, false},           {"a damaged index", good.GetLength() - 8, false},
        {"cut short", good.GetLength() - 3, true}, {"nothing at all", 0, true},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(good.GetData(), good.GetData() + good.GetLength());
        // A cut drops everything from the byte on, so a cut at 0 leaves no data. Otherwise one bit
        // is flipped, which is sure to change the byte whatever it held.
        if (c.cut)
            bytes.resize(c.byte);
        else
            bytes[c.byte] ^= 0x40;
        // The stream wraps the vector's memory without owning it, so the bytes have to outlive it.
        MemoryStream stream(bytes.data(), (uint32_t)bytes.size());
        EXPECT_EQ(GetPhysicsSDK()->createTriangleMesh(stream), nullptr);
        // The refused load may already have read part of the data, so the second one has to start
        // again from the beginning.
        stream.SetPosition(0);
        EXPECT_EQ(GetPhysicsSDK()->createConvexMesh(stream), nullptr);
    }
    // Refused data must not leave a half-made mesh registered with the kit.
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 0u);
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    uint8_t junk[3] = {1, 2, 3};
    // Three bytes end before even the version at byte 4. This goes through the physics interface,
    // which must refuse bad data just as the kit does.
    MemoryStream stream(junk, 3);
    EXPECT_EQ(physics->CreateNxMeshFromStream(false, stream), nullptr);
    // Deleting a null stream has to be accepted, so callers need no check of their own.
    physics->DeleteMemoryStream(nullptr);
}

TEST_F(CollisionMeshTest, TheCacheMakesEachSharedMeshOnceAndGoesOutOfDateWhenTheMeshChanges)
{
    Mesh* mesh = MakeMesh(kTriangle, {0, 1, 2});
    MeshCollisionCache& cache = mesh->GetCollisionCache();
    cache.MarkChanged();
    EXPECT_FALSE(cache.IsDirty()) << "an empty cache has nothing to be out of date";
    void* first = cache.GetTriangleMesh(*mesh);
    ASSERT_NE(first, nullptr);
    // The second request returns the stored pointer, and the kit's count of 1 shows that nothing
    // was cooked again.
    EXPECT_EQ(cache.GetTriangleMesh(*mesh), first);
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 1u);
    EXPECT_EQ(cache.GetConvexMesh(*mesh), nullptr) << "three points hold no volume";
    // The vertices are the same as before: setting them is enough to put the cache out of date,
    // with no comparison of the values.
    mesh->SetVertices(kTriangle.data(), 3);
    EXPECT_TRUE(cache.IsDirty());
    // The test doesn't release the mesh it was handed, because the cache inside the Mesh owns it
    // and frees it here.
    DestroyObjectWithChecks(mesh);
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 0u) << "the shared mesh goes with the mesh";
}

// PrepareOnLoadingThread only cooks into streams, and FinishAfterLoad turns those into kit meshes.
// A cache can therefore die holding either kind, and has to free each in its own way.
TEST_F(CollisionMeshTest, StreamsKeptWhileLoadingBecomeMeshesAndAreNeverReleasedAsMeshes)
{
    const std::vector<Vector3f> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Mesh* mesh = MakeMesh(tetra, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
    {
        MeshCollisionCache cache;
        cache.PrepareOnLoadingThread(*mesh,
                                     MeshCollisionCache::kCookConvex | MeshCollisionCache::kCookTriangles);
        EXPECT_EQ(cache.PeekTriangleMesh(), nullptr) << "streams only, while loading";
        // The cache goes before loading finished: the streams are freed as
        // streams (no kit release sees them).
    }
    EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 0u);
    MeshCollisionCache cache;
    cache.PrepareOnLoadingThread(*mesh, MeshCollisionCache::kCookConvex | MeshCollisionCache::kCookTriangles);
    // 3 has bit 0 set, so the streams become meshes that count as up to date. The 2 passed further
    // down lacks that bit and marks what the cache holds as out of date.
    cache.FinishAfterLoad(3);
    EXPECT_NE(cache.PeekTriangleMesh(), nullptr);
    EXPECT_NE(cache.PeekConvexMesh(), nullptr);
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_EQ(GetPhysicsSDK()->getNbConvexMeshes(), 1u);
    // Releasing by hand empties the cache early, so the kit's count can be checked while the cache
    // object still exists.
    cache.Release();
    EXPECT_EQ(GetPhysicsSDK()->getNbConvexMeshes(), 0u);
    MeshCollisionCache loaded;
    // Made on request this time, not from a stream, so there is a finished mesh for the next call
    // to mark.
    loaded.GetTriangleMesh(*mesh);
    loaded.FinishAfterLoad(2);
    EXPECT_TRUE(loaded.IsDirty()) << "awake without bit 0: what was kept is out of date";
}

// A mesh read on the loading thread cooks the physics meshes its usage flags
// ask for there (ThreadAwake, on a thread of its own here as in loading),
// and its awake after a threaded load makes them: the cache holds them
// before any collider asks. A load on the main thread, or no flags, makes
// nothing until asked; a mesh that cannot be cooked leaves nothing behind.
TEST_F(CollisionMeshTest, AMeshLoadedOnTheLoadingThreadHasThePhysicsMeshesItsFlagsAskFor)
{
    const std::vector<Vector3f> tetra = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<uint32_t> faces = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    struct Case
    {
        const char* name;
        // 0x4 asks for the triangle mesh and 0x2 for the convex one, so 0x6 asks for both.
        int usage;
        bool flat; // three points: no convex hull
        // What the cache should hold after the awake. In the last case both are asked for but the
        // flat mesh has no hull, so only the triangle mesh is expected.
        bool triangle, convex;
    } cases[] = {
        {"triangles", 0x4, false, true, false},
        {"convex", 0x2, false, false, true},
        {"both", 0x6, false, true, true},
        {"no flags", 0, false, false, false},
        {"a convex hull of no volume", 0x6, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = c.flat ? MakeMesh(kTriangle, {0, 1, 2}) : MakeMesh(tetra, faces);
        mesh->SetMeshUsageFlags(c.usage);
        std::thread loading([mesh] { mesh->ThreadAwake(); });
        // The join comes before the main thread touches the mesh again, so the two threads don't
        // use it at the same time and no lock is needed.
        loading.join();
        EXPECT_EQ(mesh->GetCollisionCache().PeekTriangleMesh(), nullptr) << "made only at the awake";
        // The awake flag for a threaded load is what makes the cache turn its streams into kit
        // meshes, back on the main thread.
        mesh->AwakeAfterLoad(kDidLoadThreaded);
        MeshCollisionCache& cache = mesh->GetCollisionCache();
        EXPECT_EQ(cache.PeekTriangleMesh() != nullptr, c.triangle);
        EXPECT_EQ(cache.PeekConvexMesh() != nullptr, c.convex);
        // Holds in every case, also with no flags, where the cache is empty, and when the hull
        // could not be made.
        EXPECT_FALSE(cache.IsDirty());
        EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), c.triangle ? 1u : 0u);
        if (c.triangle)
        {
            void* kept = cache.PeekTriangleMesh();
            EXPECT_EQ(cache.GetTriangleMesh(*mesh), kept) << "a collider's request takes the cooked one";
        }
        DestroyObjectWithChecks(mesh);
        // Both counts have to be back at zero before the next case, whose own checks expect
        // exactly one mesh or none.
        EXPECT_EQ(GetPhysicsSDK()->getNbTriangleMeshes(), 0u);
        EXPECT_EQ(GetPhysicsSDK()->getNbConvexMeshes(), 0u);
    }
    Mesh* mesh = MakeMesh(tetra, faces);
    mesh->SetMeshUsageFlags(0x6);
    // The same flags as in the "both" case, but with no ThreadAwake and the awake flag of a plain
    // disk load, so nothing is cooked ahead of a request.
    mesh->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(mesh->GetCollisionCache().PeekTriangleMesh(), nullptr) << "read on the main thread";
    DestroyObjectWithChecks(mesh);
}
} // namespace
