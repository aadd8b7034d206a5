// Ray casts into the main scene: the closest, any and all-hits queries (the
// native side of Physics.Raycast and RaycastAll), layer masks, the +infinity
// distance, the shared hit list, Collider.Raycast, and the IRaycast the
// physics manager registers with its single and batch casts. A seeded
// property test checks the closest hit against the shapes' own geometry
// (boxes, spheres, capsules and convex mesh colliders).
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace
{
// Stands for "no limit" where a test is not about distance; the table of distances below pins how
// the queries treat it.
constexpr float kRayInfinity = std::numeric_limits<float>::infinity();
// All 32 layer bits are set, so the mask leaves no layer out.
constexpr uint32_t kEverything = 0xFFFFFFFFu;

class RaycastTest : public Physics3DScene
{
protected:
    // The size is the full edge length, not half of it: a unit box centred at x = 5 has its near
    // face at x = 4.5, which is where the expected distances below come from.
    BoxCollider* Box(const char* name, const Vector3f& position, const Vector3f& size = Vector3f(1, 1, 1),
                     bool trigger = false)
    {
        return AddBox(MakeObject(name, position, false), size, trigger);
    }
};

// A miss leaves the collider null, so this gives "none" instead of following the pointer, and a
// failed comparison still prints something readable.
std::string NameOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetGameObject().GetName() : "none";
}

// It starts at the origin with a unit direction, so a hit's distance equals the x of its point.
const Ray kAlongX(Vector3f(0, 0, 0), Vector3f(1, 0, 0));

TEST_F(RaycastTest, TheClosestHitNamesTheNearestColliderWithItsPointNormalAndDistance)
{
    Box("near", Vector3f(5, 0, 0));
    Box("far", Vector3f(9, 0, 0));
    RaycastHit hit{};
    ASSERT_TRUE(RaycastClosestShape(kAlongX, hit, kEverything, kRayInfinity));
    EXPECT_EQ(NameOf(hit.collider), "near");
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-5f);
    // The normal points out of the face that was hit, back against the ray.
    EXPECT_NEAR(hit.normal.x, -1, 1e-6f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_TRUE(RaycastAnyShape(kAlongX, kEverything, kRayInfinity));
}

TEST_F(RaycastTest, DistancesAndMasksLimitWhatIsHit)
{
    BoxCollider* box = Box("box", Vector3f(5, 0, 0));
    // Layer n answers to bit n of a mask: layer 2 is the bit of value 4, the one bit that
    // 0xFFFFFFFB lacks.
    box->GetGameObject().SetLayer(2);
    struct Case
    {
        const char* what;
        float distance;
        uint32_t mask;
        bool hit;
    } cases[] = {
        {"+infinity casts as far as the largest float, not zero", kRayInfinity, kEverything, true},
        {"the largest float itself", std::numeric_limits<float>::max(), kEverything, true},
        {"a distance short of the box", 4.4f, kEverything, false},
        {"a distance just past its face", 4.501f, kEverything, true},
        {"zero", 0, kEverything, false},
        {"negative", -1, kEverything, false},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), kEverything, false},
        {"the default mask skips layer 2 (ignore ray casts)", kRayInfinity, 0xFFFFFFFBu, false},
        {"a mask of layer 2 alone", kRayInfinity, 1u << 2, true},
    };
    LogCapture log; // the kit reports the distance that is not a number
    // Each case goes through all three queries, which must agree. With a single box in the scene
    // the full list holds one hit or none.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RaycastHit hit{};
        EXPECT_EQ(RaycastClosestShape(kAlongX, hit, c.mask, c.distance), c.hit);
        EXPECT_EQ(RaycastAnyShape(kAlongX, c.mask, c.distance), c.hit);
        EXPECT_EQ(RaycastAllShapes(kAlongX, c.mask, c.distance).size(), c.hit ? 1u : 0u);
    }
}

TEST_F(RaycastTest, ARayMeetsOnlyTheOutsideOfAShapeItStartsIn)
{
    // This box spans -2 to 2 and holds the ray's origin. The ray leaves it through the face at x =
    // 2, yet that crossing must not count as a hit, so the next box, with its face at x = 5.5, is
    // the closest.
    Box("around", Vector3f(0, 0, 0), Vector3f(4, 4, 4));
    Box("beyond", Vector3f(6, 0, 0));
    RaycastHit hit{};
    ASSERT_TRUE(RaycastClosestShape(kAlongX, hit, kEverything, kRayInfinity));
    EXPECT_EQ(NameOf(hit.collider), "beyond");
}

TEST_F(RaycastTest, AllHitsComeInOneSharedListThatTheNextCallOverwrites)
{
    Box("a", Vector3f(3, 0, 0));
    Box("b", Vector3f(6, 0, 0));
    // This one lies off the x axis, so the first cast must leave it out and the cast along y must
    // find it alone.
    Box("c", Vector3f(0, 3, 0));
    const std::vector<RaycastHit>& first = RaycastAllShapes(kAlongX, kEverything, kRayInfinity);
    ASSERT_EQ(first.size(), 2u);
    // The names are copied out before the second cast, because `first` refers to the shared list
    // and shows the new hits afterwards. They are sorted so that the test does not depend on the
    // order in which hits are listed.
    std::vector<std::string> names{NameOf(first[0].collider), NameOf(first[1].collider)};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    const std::vector<RaycastHit>& second =
        RaycastAllShapes(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), kEverything, kRayInfinity);
    // Compares addresses, not contents: both calls must hand back the very same vector. A caller
    // that wants to keep hits past the next call has to copy them.
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(NameOf(second[0].collider), "c");
}

TEST_F(RaycastTest, AHitOnABodysColliderNamesTheCollider)
{
    Velmo::GameObject* go = MakeObject("body", Vector3f(5, 0, 0), false);
    AddBody(go);
    BoxCollider* box = AddBox(go, Vector3f(1, 1, 1));
    RaycastHit hit{};
    ASSERT_TRUE(RaycastClosestShape(kAlongX, hit, kEverything, kRayInfinity));
    EXPECT_EQ(hit.collider, box);
}

TEST_F(RaycastTest, ColliderRaycastTestsOnlyItsOwnShape)
{
    Box("in front", Vector3f(3, 0, 0));
    BoxCollider* behind = Box("behind", Vector3f(6, 0, 0));
    RaycastHit hit{};
    // The front box covers 2.5 to 3.5 on the same line and would win a scene query. Asked
    // directly, the rear collider reports its own face at 5.5.
    ASSERT_TRUE(behind->Raycast(kAlongX, hit, kRayInfinity));
    EXPECT_EQ(hit.collider, behind);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f);
    EXPECT_FALSE(behind->Raycast(kAlongX, hit, 5.0f)) << "the distance still limits it";
    EXPECT_FALSE(behind->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), hit, kRayInfinity));
}

TEST_F(RaycastTest, ThePhysicsManagerRegistersTheRaycastInterface)
{
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    BoxCollider* loose = Box("loose", Vector3f(5, 0, 0));
    Velmo::GameObject* carried = MakeObject("carried", Vector3f(0, 5, 0), false);
    Rigidbody* body = AddBody(carried);
    BoxCollider* onBody = AddBox(carried, Vector3f(1, 1, 1));
    struct Case
    {
        const char* what;
        Ray ray;
        // The expected identifiers: the collider's own, then that of the body carrying it, or the
        // collider's again where there is no body.
        int collider, body;
    } cases[] = {
        {"a collider without a body: both identifiers are the collider's", kAlongX, loose->GetInstanceID(),
         loose->GetInstanceID()},
        {"on a body: the body's identifier second", Ray(Vector3f(0, 0, 0), Vector3f(0, 1, 0)),
         onBody->GetInstanceID(), body->GetInstanceID()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RaycastHitRecord record{};
        ASSERT_TRUE(raycast->Raycast(c.ray, kEverything, record, kRayInfinity));
        EXPECT_EQ(record.colliderID, c.collider);
        EXPECT_EQ(record.bodyID, c.body);
    }
    RaycastHitRecord record{};
    // Both boxes lie off the z axis, so this cast has nothing to meet and must return false.
    EXPECT_FALSE(
        raycast->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), kEverything, record, kRayInfinity));
}

BatchedRaycast Segment(const Vector3f& from, const Vector3f& to)
{
    // The first member is zero in every segment made here, yet the results are expected to carry 0
    // and 2, so a result's index is the segment's position in the array and not this value.
    return BatchedRaycast{0, from, to};
}

// Results are packed: the call returns the number of hits and fills that many slots from the
// front, in segment order here. A segment without a hit takes no slot, so a caller must use the
// index to match a result to its segment.
TEST_F(RaycastTest, TheBatchCastGivesEachSegmentItsNearestSolidHit)
{
    // The trigger spans x from 1.5 to 2.5. The first segment crosses it on the way to the solid;
    // the last ends at x = 3, so it touches the trigger alone and must give no result.
    Box("trigger", Vector3f(2, 0, 0), Vector3f(1, 1, 1), true);
    Box("solid", Vector3f(5, 0, 0));
    Velmo::GameObject* moving = MakeObject("moving", Vector3f(0, 5, 0), false);
    AddBody(moving);
    AddBox(moving, Vector3f(1, 1, 1));
    const BatchedRaycast segments[] = {
        Segment(Vector3f(0, 0, 0), Vector3f(10, 0, 0)), // through the trigger to the solid
        Segment(Vector3f(1, 1, 1), Vector3f(1, 1, 1)),  // zero length: skipped
        Segment(Vector3f(0, 0, 0), Vector3f(0, 10, 0)), // the body
        Segment(Vector3f(0, 0, 0), Vector3f(0, 0, 10)), // nothing
        Segment(Vector3f(0, 0, 0), Vector3f(3, 0, 0)),  // the trigger alone
    };
    // One slot for each segment, enough even if all of them hit.
    BatchedRaycastResult results[5];
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    ASSERT_EQ(raycast->BatchRaycast(segments, 5, results, kEverything, false), 2);
    EXPECT_EQ(results[0].index, 0);
    EXPECT_NEAR(results[0].hit.point.x, 4.5f, 1e-5f) << "a trigger in front of a solid is passed over";
    EXPECT_EQ(results[1].index, 2);
    EXPECT_NEAR(results[1].hit.point.y, 4.5f, 1e-5f);
    // The last argument now drops the box on the body, which leaves the first segment as the only
    // hit. With a count of one, only the first slot is read.
    EXPECT_EQ(raycast->BatchRaycast(segments, 5, results, kEverything, true), 1) << "static colliders only";
    EXPECT_EQ(results[0].index, 0);
}

TEST_F(RaycastTest, TheBatchCastTestsAtMost256ShapesOfItsBounds)
{
    std::vector<BatchedRaycast> segments;
    for (int i = 0; i < 300; i++)
    {
        // The walls are 1 wide and 2 apart, and each segment runs through the middle of its own
        // wall alone. The number of hits therefore equals the number of shapes tested: without the
        // limit it would be 300.
        Box("wall", Vector3f(2.0f * i, 0, 5), Vector3f(1, 1, 1));
        segments.push_back(Segment(Vector3f(2.0f * i, 0, 0), Vector3f(2.0f * i, 0, 10)));
    }
    std::vector<BatchedRaycastResult> results(segments.size());
    EXPECT_EQ(GetIRaycast()->BatchRaycast(segments.data(), (int)segments.size(), results.data(), kEverything,
                                          false),
              256);
}

Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    // Computes v + 2w(u x v) + 2u x (u x v), which is a rotation only for a unit quaternion. A
    // quarter turn about z, (0, 0, 0.707, 0.707), takes (1, 0, 0) to (0, 1, 0): t is (0, 1.414,
    // 0), t * w adds (0, 1, 0) and Cross(u, t) adds (-1, 0, 0).
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quaternionf RandomRotation(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1, 1);
    // The shift keeps w at 0.5 or more, so the length is never near zero and normalizing is well
    // defined.
    return Normalize(Quaternionf(unit(random), unit(random), unit(random), unit(random) + 1.5f));
}

Vector3f Direction(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(-1, 1);
    // The small shift in z gives three draws of zero a length to normalize.
    return Normalize(Vector3f(unit(random), unit(random), unit(random) + 0.01f));
}

// The signed distance of a point to a box, sphere or capsule in the shape's
// own frame (negative inside), for a tetrahedron the largest distance beyond
// its four face planes (zero on the surface too): the oracle the property
// test checks hits against, independent of how the kit casts.
struct ShapeOracle
{
    // Selects which of the fields below count: `half` for a box, `radius` for a sphere or capsule,
    // `coreHalf` for a capsule, `corners` for a tetrahedron. Position and rotation serve them all
    // and must equal the pose of the object under test.
    int kind; // 0 box, 1 sphere, 2 capsule (along y), 3 convex tetrahedron
    Vector3f half;
    float radius, coreHalf;
    Vector3f corners[4];
    Vector3f position;
    Quaternionf rotation;

    double Distance(const Vector3f& world) const
    {
        // Brings the point into the shape's own frame. The conjugate undoes the rotation because
        // the quaternion has unit length, and as no scale is involved, distances stay the same.
        const Vector3f p = Rotate(Conjugate(rotation), world - position);
        switch (kind)
        {
        case 0:
        {
            // Per axis, how far the point lies beyond the face, negative within. With half edges
            // of 1, (4, 5, 0) gives (3, 4, -1) and a distance of 5. The inside point (0.5, 0, 0)
            // gives (-0.5, -1, -1): `outside` is 0 and the nearest face makes it -0.5.
            const double q[3] = {std::fabs(p.x) - half.x, std::fabs(p.y) - half.y, std::fabs(p.z) - half.z};
            const double outside = std::sqrt(std::max(q[0], 0.0) * std::max(q[0], 0.0) +
                                             std::max(q[1], 0.0) * std::max(q[1], 0.0) +
                                             std::max(q[2], 0.0) * std::max(q[2], 0.0));
            return outside + std::min(std::max(q[0], std::max(q[1], q[2])), 0.0);
        }
        case 1:
            return Magnitude(p) - radius;
        case 3:
        {
            double most = -1e30;
            for (int face = 0; face < 4; face++)
            {
                // Each turn takes three corners as a face and leaves the fourth as the one
                // opposite. Random corners have no fixed winding, so the normal is flipped where
                // it points towards that fourth corner.
                const Vector3f& a = corners[face];
                const Vector3f& b = corners[(face + 1) % 4];
                const Vector3f& c = corners[(face + 2) % 4];
                const Vector3f& away = corners[(face + 3) % 4];
                Vector3f n = Normalize(Cross(b - a, c - a));
                if (Dot(n, away - a) > 0)
                    n = -n;
                // Inside, every plane gives a negative value, so the largest is negative too.
                // Outside near an edge or corner this can be less than the true distance, but it
                // stays positive, and the checks need just the sign and the zero at the surface.
                most = std::max(most, (double)Dot(n, p - a));
            }
            return most;
        }
        default:
        {
            // Clamps to the nearest point of the core segment, then measures as for a sphere. With
            // a radius of 0.5 and coreHalf of 1, the point (0, 2, 0) is measured from y = 1: 1 -
            // 0.5 = 0.5.
            const float y = std::max(-coreHalf, std::min(coreHalf, p.y));
            return Magnitude(Vector3f(p.x, p.y - y, p.z)) - radius;
        }
        }
    }
};

// The least distance along the segment (convex along a line, so a golden
// section search finds it).
double LeastDistance(const ShapeOracle& shape, const Ray& ray, double from, double to)
{
    double a = from, b = to;
    // Each turn keeps 0.618 of the interval, so a length of 30 shrinks below 1e-7 in about 41
    // turns; the count of 200 is just an upper bound.
    for (int i = 0; i < 200 && b - a > 1e-7; i++)
    {
        const double m1 = a + (b - a) * 0.382, m2 = a + (b - a) * 0.618;
        // The distance falls and then rises along the line, so the part beyond the worse probe
        // cannot hold the minimum and is dropped.
        if (shape.Distance(ray.GetPoint((float)m1)) < shape.Distance(ray.GetPoint((float)m2)))
            b = m2;
        else
            a = m1;
    }
    return shape.Distance(ray.GetPoint((float)((a + b) * 0.5)));
}

TEST_F(RaycastTest, TheClosestHitLiesOnTheSurfaceOfRandomBoxesSpheresCapsulesAndHulls)
{
    // The fixed seed repeats the same sequence on each run, so a round named in a failure's trace
    // can be run again.
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.2f, 2.0f);
    int hits = 0;
    for (int round = 0; round < 300; round++)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        ShapeOracle shape{};
        // The 300 rounds give 75 of each kind.
        shape.kind = round % 4;
        shape.position = Vector3f(unit(random) * 3, unit(random) * 3, unit(random) * 3);
        shape.rotation = RandomRotation(random);
        Velmo::GameObject* go = MakeObject("shape", shape.position, false);
        go->GetTransform()->SetRotation(shape.rotation);
        Collider* collider = nullptr;
        Mesh* mesh = nullptr;
        if (shape.kind == 3)
        {
            // Four corners that span a fair volume, as a mesh collider's hull.
            do
                for (Vector3f& corner : shape.corners)
                    corner = Vector3f(unit(random), unit(random), unit(random)) * 0.9f;
            // The triple product is six times the volume, so corners spanning less than 0.05 are
            // drawn again. A nearly flat tetrahedron would give the oracle unreliable face
            // normals.
            while (
                std::fabs(Dot(Cross(shape.corners[1] - shape.corners[0], shape.corners[2] - shape.corners[0]),
                              shape.corners[3] - shape.corners[0])) < 0.3f);
            mesh = Object::Produce<Mesh>(kMemBaseObject);
            mesh->Reset();
            mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
            mesh->SetVertices(shape.corners, 4);
            mesh->SetSubMeshCount(1, true);
            // The four triples of corners, each once. Every edge is used twice, in opposite
            // directions, so the surface is closed and wound consistently.
            const uint32_t faces[12] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
            mesh->SetTriangles(faces, 12, 0, kMeshTopologyTriangles);
            std::string error;
            auto* hull =
                static_cast<MeshCollider*>(AddComponent(*go, MeshCollider::kClassID, nullptr, &error));
            ASSERT_NE(hull, nullptr) << error;
            hull->SetConvex(true);
            hull->SetSharedMesh(PPtr<Mesh>(mesh));
            // Stops here if no hull was made; otherwise the ray would miss and the failure would
            // look like a wrong cast.
            ASSERT_NE(hull->GetShape(), nullptr);
            collider = hull;
        }
        else if (shape.kind == 0)
        {
            const Vector3f full(size(random), size(random), size(random));
            // The collider takes full edges and the oracle half edges.
            shape.half = full * 0.5f;
            collider = AddBox(go, full);
        }
        else if (shape.kind == 1)
        {
            shape.radius = size(random) * 0.5f;
            collider = AddSphere(go, shape.radius);
        }
        else
        {
            CapsuleCollider* capsule = AddCapsule(go);
            shape.radius = size(random) * 0.5f;
            // The height includes both round caps, so adding a draw of at least 0.2 keeps a
            // straight part between them. A radius of 0.5 and a draw of 1 give a height of 2 and a
            // coreHalf of 0.5.
            const float height = 2 * shape.radius + size(random);
            capsule->SetRadius(shape.radius);
            capsule->SetHeight(height);
            shape.coreHalf = height * 0.5f - shape.radius;
            collider = capsule;
        }
        // Rays from a shell around the scene towards a point near the shape.
        const Vector3f origin = Direction(random) * 12.0f;
        // The offset of up to 0.6 on each axis can exceed a small shape's size, so both hits and
        // misses can come up.
        const Vector3f aim = shape.position + Vector3f(unit(random), unit(random), unit(random)) * 0.6f;
        const Ray ray(origin, Normalize(aim - origin));
        // Longer than the 19.2 or so to the far side of the farthest shape, so a miss is due to
        // the ray's direction and not to its length.
        const float reach = 30;
        RaycastHit hit{};
        const bool found = RaycastClosestShape(ray, hit, kEverything, reach);
        if (found)
        {
            hits++;
            EXPECT_EQ(hit.collider, collider);
            EXPECT_NEAR(shape.Distance(hit.point), 0, 1e-4) << "the hit lies on the surface";
            EXPECT_NEAR(hit.distance, Magnitude(hit.point - ray.origin), 1e-4);
            // The search ends 0.001 short of the hit, where the distance is zero by design. A
            // clearly negative minimum before that would mean the ray had already entered the
            // shape and the reported hit was not the first.
            EXPECT_GT(LeastDistance(shape, ray, 0, std::max(0.0f, hit.distance - 1e-3f)), -1e-4)
                << "nothing of the shape lies before the hit";
        }
        else
            EXPECT_GT(LeastDistance(shape, ray, 0, reach), -1e-4) << "a miss passes the shape by";
        // Each round must leave the scene empty, or the next ray could meet an old shape the
        // oracle knows nothing of. The mesh goes after the collider that refers to it.
        DestroyGameObject(go);
        if (mesh != nullptr)
            DestroyObjectWithChecks(mesh);
    }
    // Guards against a cast that finds too little: rounds that miss skip the checks on the point,
    // the distance and the collider.
    EXPECT_GT(hits, 100) << "the rays hit often enough to mean something";
}
} // namespace
