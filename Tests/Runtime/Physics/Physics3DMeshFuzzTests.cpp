// The fuzz routines for meshes, run on hostile meshes and cooked bytes:
// nothing aborts, hostile meshes give no shape or a sound one, arbitrary
// bytes are not taken as cooked meshes, and a real cooked mesh is.
#include "Platform/PhysX/NxCloth.h"
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics3DFuzzing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Packs a mesh into the byte form the fuzz routines take: one byte of flags, one byte for the
// number of vertices, the positions as floats, then the 16-bit indices. The count has to fit its
// byte, so 255 vertices are the most. The number of indices is not written. The box with the 18
// indices below comes to 2 + 96 + 36 = 134 bytes.
std::vector<uint8_t> MeshBytes(uint8_t flags, const std::vector<float>& positions,
                               const std::vector<uint16_t>& indices)
{
    std::vector<uint8_t> bytes;
    bytes.push_back(flags);
    bytes.push_back((uint8_t)(positions.size() / 3));
    // The values are copied as they lie in memory, so not-a-number and infinite floats arrive bit
    // for bit.
    const auto* p = reinterpret_cast<const uint8_t*>(positions.data());
    bytes.insert(bytes.end(), p, p + positions.size() * sizeof(float));
    const auto* i = reinterpret_cast<const uint8_t*>(indices.data());
    bytes.insert(bytes.end(), i, i + indices.size() * sizeof(uint16_t));
    return bytes;
}

TEST(Physics3DMeshFuzzTest, HostileMeshesUnderAMeshColliderNeverAbort)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Six triangles that cover three of the box's faces, z = -1, z = 1 and x = -1, so even the
    // sound mesh is an open one.
    const std::vector<uint16_t> cube = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3};
    const std::vector<float> box = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                                    -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int hits; // 1 some, 0 none, -1 either
    } cases[] = {
        {"a sound box", MeshBytes(0, box, cube), 1},
        {"a sound box, convex, scaled and mirrored", MeshBytes(0x1 | 0x4 | 0x8, box, cube), 1},
        {"not-a-number positions", MeshBytes(0, {nan, 0, 0, 1, nan, 0, 0, 1, 0}, {0, 1, 2}), 0},
        {"infinite positions", MeshBytes(0x1, {inf, 0, 0, 1, -inf, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 2, 1, 2, 3}),
         0},
        {"huge positions",
         MeshBytes(0, {3e38f, 0, 1, -3e38f, 0, 1, 0, 3e38f, 1, 0, 0, 3e38f}, {0, 1, 2, 0, 2, 3}), -1},
        {"huge positions scaled past the largest float",
         MeshBytes(0x5, {3e38f, 0, 0, -3e38f, 0, 0, 0, 3e38f, 0}, {0, 1, 2}), 0},
        {"degenerate triangles", MeshBytes(0x1, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {0, 1, 2, 2, 2, 2}), 0},
        {"indices out of range", MeshBytes(0, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 900}), 0},
        {"points", MeshBytes(0x20, box, cube), 0},
        {"a strip", MeshBytes(0x10, box, {0, 1, 3, 2, 7, 6}), 1},
        {"nothing", {}, 0},
    };
    // One fuzzer serves all cases, so anything a hostile mesh leaves behind would meet the cases
    // after it.
    Physics3DFuzzer fuzzer;
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int hits = fuzzer.RunMesh(c.bytes.data(), c.bytes.size());
        // For the huge positions both outcomes are acceptable, and the case only has to return.
        // Elsewhere just the presence of a hit is compared, not how many there were.
        if (c.hits >= 0)
        {
            EXPECT_EQ(hits > 0, c.hits == 1);
        }
    }
}

TEST(Physics3DMeshFuzzTest, ArbitraryBytesAreNotTakenAsCookedMeshes)
{
    Physics3DFuzzer fuzzer;
    LogCapture log;
    std::vector<uint8_t> noise(4000);
    // A fixed pattern instead of random numbers, so a failure can be repeated. It begins 7, 138,
    // 13, because 2 * 131 + 7 = 269 wraps to 13 in a byte.
    for (size_t i = 0; i < noise.size(); i++)
        noise[i] = (uint8_t)(i * 131 + 7);
    // The lengths run from nothing at all, through less than one 32-bit word and exactly the 24
    // bytes of the header used below, to the whole buffer.
    for (size_t length : {0u, 3u, 24u, 100u, 4000u})
        EXPECT_FALSE(fuzzer.RunCookedStream(noise.data(), length)) << length;
    // A header that claims the most a cooked mesh may hold, and nothing
    // after it: refused without reading gigabytes.
    const uint32_t header[6] = {0x4B4D4356, 1, 1, 0, 65536, 1u << 21};
    EXPECT_FALSE(fuzzer.RunCookedStream(reinterpret_cast<const uint8_t*>(header), sizeof(header)));
    // The counterpart to the refusals: a triangle cooked by the real cooker has to be accepted, or
    // a routine that turned everything down would pass this test. Both strides are 12 bytes, for
    // three floats a point and three 32-bit indices a triangle.
    NxTriangleMeshDesc desc;
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint32_t triangle[3] = {0, 1, 2};
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points;
    desc.triangles = triangle;
    MemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(NxCookTriangleMesh(desc, cooked));
    EXPECT_TRUE(fuzzer.RunCookedStream(cooked.GetData(), cooked.GetLength()));
}
TEST(Physics3DMeshFuzzTest, HostileMeshesUnderClothNeverAbort)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A 3 x 3 sheet under the rail box.
    std::vector<float> sheet;
    // Row by row, so the vertex at column x and row y has the index y * 3 + x. Vertex 4, for
    // instance, is the middle one at (0, -0.5, 0).
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            sheet.insert(sheet.end(), {x * 0.5f - 0.5f, -y * 0.5f, 0});
    // Two triangles for each of the four cells, eight in all. The first cell has the corners 0, 1,
    // 3 and 4 and gives 0-3-1 and 1-3-4.
    const std::vector<uint16_t> grid = {0, 3, 1, 1, 3, 4, 1, 4, 2, 2, 4, 5,
                                        3, 6, 4, 4, 6, 7, 4, 7, 5, 5, 7, 8};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // The plain sheet has to keep its 9 vertices as 9 particles. Tearing can split vertices
        // and so add particles, which is why the torn case accepts any number.
        int particles; // -1: any
    } cases[] = {
        {"a sheet", MeshBytes(0, sheet, grid), 9},
        {"a torn, attached, pressed sheet", MeshBytes(0x1 | 0x2 | 0x4 | 0x8, sheet, grid), -1},
        {"a sheet without normals", MeshBytes(0x80, sheet, grid), 9},
        {"a skinned sheet", MeshBytes(0x40, sheet, grid), 9},
        {"not-a-number positions", MeshBytes(0x1, {nan, 0, 0, 1, nan, 0, 0, 1, 0}, {0, 1, 2}), 0},
        {"infinite positions", MeshBytes(0x5, {inf, 0, 0, 1, -inf, 0, 0, 1, 0}, {0, 1, 2}), 0},
        {"huge positions", MeshBytes(0x1, {3e38f, 0, 1, -3e38f, 0, 1, 0, 3e38f, 1}, {0, 1, 2}), -1},
        {"degenerate triangles", MeshBytes(0x1, {0, 0, 0, 0, 0, 0, 1, 1, 1}, {0, 1, 2, 2, 2, 2}), -1},
        {"indices out of range", MeshBytes(0x1, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 900}), 0},
        {"indices out of range, skinned", MeshBytes(0x40, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 900}), 0},
        {"points", MeshBytes(0x20, sheet, grid), 0},
        {"a strip", MeshBytes(0x11, sheet, {0, 3, 1, 4, 2, 5}), -1},
        {"nothing", {}, 0},
    };
    Physics3DFuzzer fuzzer;
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int particles = fuzzer.RunCloth(c.bytes.data(), c.bytes.size());
        // With -1 the case only has to return without an abort.
        if (c.particles >= 0)
        {
            EXPECT_EQ(particles, c.particles);
        }
    }
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); i++)
        noise[i] = (uint8_t)(i * 57 + 3);
    EXPECT_FALSE(fuzzer.RunCookedClothStream(noise.data(), noise.size()));
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t triangle[3] = {0, 1, 2};
    NxClothMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = points;
    desc.triangles = triangle;
    // The indices are 16 bits wide here, unlike in the triangle mesh test, and the descriptor has
    // to say so or they would be read at the wrong width. The flags come from two different enums,
    // hence the casts before they are combined.
    desc.flags = NxU32(NX_MF_16_BIT_INDICES) | NxU32(NX_CLOTH_MESH_TEARABLE);
    MemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(NxCookClothMesh(desc, cooked));
    // As with triangle meshes, really cooked bytes have to be accepted, so that the refusal of the
    // noise above means something.
    EXPECT_TRUE(fuzzer.RunCookedClothStream(cooked.GetData(), cooked.GetLength()));
}
} // namespace
