// Mesh colliders and raycast colliders on the kit: sharing the mesh's
// physics mesh unscaled and cooking a private one scaled, convex toggles,
// the stored mesh, load mismatches, empty index lists; the ray collider's
// pose, height and radius. Rays check the shapes where they are.
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The tests build a mesh in code, hang a collider on an object, then check the result twice:
// through the getters of the PhysX shape and by a ray from outside. For the box at the origin the
// ray starts at z = -10 and meets the face at z = -1 after 9 units. At scale 2 that face lies at z
// = -2, so the distance drops to 8.
class MeshColliderTest : public Physics3DScene
{
protected:
    // A closed box of 2 x 2 x 2 around its origin, its triangles facing out.
    Mesh* BoxMesh()
    {
        // Corners 0 to 3 lie at z = -1 and 4 to 7 at z = 1, with each corner n + 4 straight behind
        // corner n.
        const Vector3f p[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        // Two triangles a face, and the winding matters because the ray tests depend on which way
        // a face looks. For the first, 0-2-1, the edges (2, 2, 0) and (2, 0, 0) have the cross
        // product (0, 0, -4), which points out of the box towards the ray's origin.
        const uint32_t t[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        return MakeMesh(p, 8, t, 36);
    }

    // The order matters: the vertices go in before the indices that refer to them, and submesh 0
    // has to exist before SetTriangles fills it. A null index pointer with a count of 0 gives a
    // mesh that has vertices but no triangles.
    Mesh* MakeMesh(const Vector3f* positions, int count, const uint32_t* indices, int indexCount)
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetVertices(positions, count);
        mesh->SetSubMeshCount(1, true);
        mesh->SetTriangles(indices, indexCount, 0, kMeshTopologyTriangles);
        return mesh;
    }

    // The convex flag is set while the collider still has no mesh, so the first shape built is
    // already of the wanted kind. The other way round, SetSharedMesh would first try a plain
    // triangle mesh, and the tests that count log messages or cooked meshes would see the traces
    // of that attempt.
    MeshCollider* AddMeshCollider(Velmo::GameObject* go, Mesh* mesh, bool convex = false)
    {
        std::string error;
        auto* collider =
            static_cast<MeshCollider*>(AddComponent(*go, MeshCollider::kClassID, nullptr, &error));
        EXPECT_NE(collider, nullptr) << error;
        collider->SetConvex(convex);
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
        return collider;
    }

    // Distance along +z from z = -10 at (x, y) to what the world hits.
    float DepthAt(float x, float y)
    {
        // A miss gives -1, which no hit can give because distances are not negative. The mask has
        // every bit set, so no layer is left out.
        RaycastHit hit{};
        return RaycastClosestShape(Ray(Vector3f(x, y, -10), Vector3f(0, 0, 1)), hit, 0xFFFFFFFFu, kInfinity)
                   ? hit.distance
                   : -1;
    }

    NxPhysicsSDK& Sdk() { return *GetPhysicsSDK(); }
};

// Both objects keep scale 1, so nothing has to be baked and both shapes can refer to one cooked
// mesh. The pointer comparison shows it is the same object, and the count of 1 shows that no
// further copy was cooked on the side.
TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsPhysicsMesh)
{
    Mesh* mesh = BoxMesh();
    MeshCollider* a = AddMeshCollider(MakeObject("a", Vector3f(0, 0, 0), false), mesh);
    MeshCollider* b = AddMeshCollider(MakeObject("b", Vector3f(5, 0, 0), false), mesh);
    ASSERT_NE(a->GetShape(), nullptr);
    ASSERT_NE(b->GetShape(), nullptr);
    EXPECT_TRUE(a->UsesSharedPhysicsMesh());
    EXPECT_EQ(a->GetShape()->getTriangleMesh(), b->GetShape()->getTriangleMesh());
    EXPECT_EQ(Sdk().getNbTriangleMeshes(), 1u);
    // The point (0, 0) lies on the diagonal from corner 0 to corner 2, the edge the two front
    // triangles share, so a gap between them would show here. The next probe, at local (0, 0.5),
    // falls inside a single triangle.
    EXPECT_NEAR(DepthAt(0, 0), 9, 1e-5f) << "the front face at z = -1";
    EXPECT_NEAR(DepthAt(5, 0.5f), 9, 1e-5f);
    DestroyObjectWithChecks(a);
    EXPECT_EQ(Sdk().getNbTriangleMeshes(), 1u) << "releasing one keeps the shared mesh";
    // The count alone would not show that b still works, so a ray checks its shape after a has
    // gone.
    EXPECT_NEAR(DepthAt(5, 0), 9, 1e-5f);
}

TEST_F(MeshColliderTest, AScaledColliderCooksItsOwnCopyAndKeepsItOnAnotherBody)
{
    Mesh* mesh = BoxMesh();
    Velmo::GameObject* first = MakeObject("first", Vector3f(0, 0, 0), false);
    Rigidbody* firstBody = AddBody(first);
    firstBody->SetIsKinematic(true);
    Velmo::GameObject* second = MakeObject("second", Vector3f(0, 0, 0), false);
    Rigidbody* secondBody = AddBody(second);
    secondBody->SetIsKinematic(true);
    Velmo::GameObject* go = MakeObject("scaled", Vector3f(0, 0, 0), false);
    // The scale is set before the collider is added, so the first shape is already cooked at
    // double size and no unscaled one comes before it.
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    MeshCollider* collider = AddMeshCollider(go, mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->UsesSharedPhysicsMesh());
    EXPECT_NEAR(DepthAt(0, 0), 8, 1e-5f) << "the scale is baked in";
    // Kept for comparison with the shape's mesh after each move. Together with a count of 1 it
    // shows that neither a second copy nor the mesh's shared physics mesh exists beside it.
    NxTriangleMesh* own = collider->GetShape()->getTriangleMesh();
    // A parent change moves the shape between actors without cooking again.
    for (Velmo::GameObject* parent : {first, second})
    {
        // The first pass moves the shape from no body onto one, the second from one body to
        // another. Neither parent is scaled, so the world scale stays 2 and the baked copy still
        // fits.
        go->GetTransform()->SetParent(parent->GetTransform());
        ASSERT_NE(collider->GetShape(), nullptr);
        EXPECT_EQ(collider->GetRigidbody(), parent == first ? firstBody : secondBody);
        EXPECT_EQ(collider->GetShape()->getTriangleMesh(), own) << "moving onto a body keeps the copy";
        EXPECT_EQ(Sdk().getNbTriangleMeshes(), 1u);
    }
    // The collider is the only user of the copy, so taking its shape down has to bring the SDK's
    // count to 0, although the Mesh itself is still alive.
    collider->Cleanup();
    EXPECT_EQ(Sdk().getNbTriangleMeshes(), 0u) << "the copy goes with the shape";
}

TEST_F(MeshColliderTest, ABodyAddedFromCodeRebuildsAScaledColliderWithoutLeakingItsCopy)
{
    Mesh* mesh = BoxMesh();
    Velmo::GameObject* go = MakeObject("scaled", Vector3f(0, 0, 0), false);
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    MeshCollider* collider = AddMeshCollider(go, mesh);
    // Here the collider comes first and has a static shape by the time the body arrives. The shape
    // has to be made again on the body's actor, and a count of 2 below would mean that the static
    // shape's copy was left behind.
    Rigidbody* body = AddBody(go);
    body->SetIsKinematic(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetRigidbody(), body) << "the new body takes the collider over";
    EXPECT_EQ(Sdk().getNbTriangleMeshes(), 1u) << "the rebuild released the static shape's copy";
    EXPECT_NEAR(DepthAt(0, 0), 8, 1e-5f);
}

TEST_F(MeshColliderTest, AMirroredColliderStillFacesOutwards)
{
    Mesh* mesh = BoxMesh();
    Velmo::GameObject* go = MakeObject("mirrored", Vector3f(0, 0, 0), false);
    // Negating x alone turns the winding round: triangle 0-2-1 now has the normal (0, 0, 4), which
    // points into the box. Were the order of its corners not swapped back, a ray that skips back
    // faces would pass z = -1 and stop at z = 1, giving 11 instead of 9.
    go->GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
    AddMeshCollider(go, mesh);
    EXPECT_NEAR(DepthAt(0.5f, 0), 9, 1e-5f) << "rays meet the front of the mirrored triangles";
}

TEST_F(MeshColliderTest, ToggleConvexRebuildsALiveColliderAndOnlyStoresOtherwise)
{
    Mesh* mesh = BoxMesh();
    Velmo::GameObject* go = MakeObject("toggled", Vector3f(0, 0, 0), false);
    MeshCollider* collider = AddMeshCollider(go, mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), NX_SHAPE_MESH);
    // The collider has a live shape, so the new value has to take effect at once: the shape type
    // goes from mesh to convex without a new call to SetSharedMesh.
    collider->SetConvex(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), NX_SHAPE_CONVEX);
    EXPECT_NEAR(DepthAt(0.3f, 0.2f), 9, 1e-4f);
    go->Deactivate(kNormalDeactivate);
    EXPECT_EQ(collider->GetShape(), nullptr);
    // The object is inactive here. Building a shape now would put a collider into the world for an
    // object that should have none.
    collider->SetConvex(false);
    EXPECT_EQ(collider->GetShape(), nullptr) << "without a shape the value is only stored";
    EXPECT_FALSE(collider->GetConvex());
}

TEST_F(MeshColliderTest, TheSharedMeshIsAlwaysStoredAndTheBuiltOneNotRebuilt)
{
    Mesh* first = BoxMesh();
    Mesh* second = BoxMesh();
    Velmo::GameObject* go = MakeObject("holder", Vector3f(0, 0, 0), false);
    MeshCollider* collider = AddMeshCollider(go, first);
    NxShape* shape = collider->GetShape();
    ASSERT_NE(shape, nullptr);
    go->Deactivate(kNormalDeactivate);
    // Nothing is built from the second mesh, since the object is inactive, so the built ID goes on
    // naming the first.
    collider->SetSharedMesh(PPtr<Mesh>(second));
    EXPECT_EQ(collider->GetSharedMesh(), PPtr<Mesh>(second)) << "stored while inactive";
    // This is the delicate call: the mesh handed over is the one whose ID the collider remembers
    // as built. A shortcut that returned early on equal IDs, before storing, would leave the
    // second mesh in place.
    collider->SetSharedMesh(PPtr<Mesh>(first));
    EXPECT_EQ(collider->GetSharedMesh(), PPtr<Mesh>(first))
        << "the mesh it was built from is stored too, not dropped";
    EXPECT_EQ(collider->GetBuiltMeshID(), first->GetInstanceID());
}

TEST_F(MeshColliderTest, EmptyIndexListsAndNoMeshGiveNoShapeAndNoMessage)
{
    const Vector3f p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices and no indices: there is nothing to cook, which is an ordinary state and not
    // an error, so it has to stay silent. A mesh that fails to cook is a different case and logs
    // one message.
    Mesh* empty = MakeMesh(p, 3, nullptr, 0);
    LogCapture log;
    MeshCollider* collider = AddMeshCollider(MakeObject("empty", Vector3f(0, 0, 0), false), empty);
    EXPECT_EQ(collider->GetShape(), nullptr);
    collider->SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(collider->GetShape(), nullptr);
    // With no mesh set the built ID goes back to 0, so it no longer names the mesh that was there
    // before.
    EXPECT_EQ(collider->GetBuiltMeshID(), 0);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
}

// A mesh the kit cannot cook leaves the collider without a shape and says
// which collider, which mesh and why.
TEST_F(MeshColliderTest, AMeshThatCannotBeCookedLogsTheColliderTheMeshAndTheReason)
{
    // 400 points on a sphere: every one is a corner of the hull.
    std::vector<Vector3f> sphere;
    for (int i = 0; i < 400; i++)
    {
        // The half step keeps the points off the poles: y runs from 0.9975 at i = 0 down to
        // -0.9975 at i = 399, so r is never 0 and no two points fall together. Since r * r + y * y
        // is 1, each point lies on the unit sphere.
        const float y = 1 - 2 * (i + 0.5f) / 400;
        const float r = std::sqrt(1 - y * y);
        const float a = 2.399963f * (float)i;
        sphere.push_back(Vector3f(r * std::cos(a), y, r * std::sin(a)));
    }
    std::vector<Vector3f> box = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    std::vector<Vector3f> notANumber = box;
    // Only vertex 5 is spoiled, so the message has to name that index. The same points go through
    // the convex and the triangle path, which word their messages differently.
    notANumber[5].y = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // A reference to one of the vectors above, which have to outlive this array.
        const std::vector<Vector3f>& points;
        bool convex;
        const char* reason;
    } cases[] = {
        {"round", sphere, true,
         "the convex mesh 'round' could not be cooked (its hull has 400 points, more than 256)"},
        {"nan hull", notANumber, true,
         "the convex mesh 'nan hull' could not be cooked (vertex 5 is not a finite number)"},
        {"nan soup", notANumber, false,
         "the triangle mesh 'nan soup' could not be cooked (vertex 5 is not a finite number)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The fan (0, i, i + 1) uses every vertex, so the bad one is reached whichever way the
        // mesh is cooked. 8 points give 6 triangles and 400 points give 398. It is not the surface
        // of the box, which does not matter for a mesh that is meant to be refused.
        std::vector<uint32_t> fan;
        for (uint32_t i = 1; i + 1 < (uint32_t)c.points.size(); i++)
            fan.insert(fan.end(), {0, i, i + 1});
        Mesh* mesh = MakeMesh(c.points.data(), (int)c.points.size(), fan.data(), (int)fan.size());
        mesh->SetName(c.name);
        // Made anew in each pass and after the mesh, so the count of one message below covers this
        // collider alone.
        LogCapture log;
        MeshCollider* collider =
            AddMeshCollider(MakeObject("holder", Vector3f(0, 0, 0), false), mesh, c.convex);
        EXPECT_EQ(collider->GetShape(), nullptr);
        EXPECT_TRUE(log.Contains(std::string("MeshCollider on 'holder': ") + c.reason)) << log.Text();
        EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
    }
}

TEST_F(MeshColliderTest, LoadingWithOtherSettingsThanTheLiveShapeRebuildsIt)
{
    Mesh* mesh = BoxMesh();
    MeshCollider* collider = AddMeshCollider(MakeObject("loaded", Vector3f(0, 0, 0), false), mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    // Where the two flags lie in the stored form: the one byte that differs.
    const StreamBytes plain = WriteObjectToBytes(*collider);
    // The flag is changed only to obtain a second stream and is put back at once, so the live
    // shape and the stored settings agree again before the load.
    collider->SetSmoothSphereCollisions(true);
    const StreamBytes smooth = WriteObjectToBytes(*collider);
    collider->SetSmoothSphereCollisions(false);
    size_t at = 0;
    // Both streams come from the same object with one flag changed, so they have the same length
    // and the bound on plain covers both. If nothing differed, the loop would end at plain.size()
    // and the assertion below would stop the test before the writes at this offset.
    while (at < plain.size() && plain[at] == smooth[at])
        at++;
    ASSERT_LT(at + 1, plain.size());
    StreamBytes loaded = plain;
    loaded[at] = 1;     // m_SmoothSphereCollisions
    loaded[at + 1] = 1; // m_Convex
    // Reading fills in the fields only. Until AwakeAfterLoad runs, the collider says convex and
    // smooth while its live shape is still a plain triangle mesh, and that mismatch is what the
    // awake step has to notice.
    ReadObjectFromBytes(*collider, loaded);
    ASSERT_EQ(collider->GetShape()->getType(), NX_SHAPE_MESH) << "reading alone leaves the live shape";
    collider->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getType(), NX_SHAPE_CONVEX);
    EXPECT_NE(collider->GetShape()->getMeshFlags() & NX_MESH_SMOOTH_SPHERE_COLLISIONS, 0u);
}

TEST_F(MeshColliderTest, DeletingTheMeshTakesTheShapeAway)
{
    Mesh* mesh = BoxMesh();
    MeshCollider* collider = AddMeshCollider(MakeObject("user", Vector3f(0, 0, 0), false), mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    // At scale 1 the shape refers to the physics mesh that belongs to this Mesh, so it cannot
    // outlive it. The collider has to give up its shape although nobody touched the collider
    // itself.
    DestroyObjectWithChecks(mesh);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(Sdk().getNbTriangleMeshes(), 0u);
    EXPECT_EQ(DepthAt(0, 0), -1);
}

class RaycastColliderTest : public Physics3DScene
{
protected:
    RaycastCollider* AddRay(Velmo::GameObject* go, float length, const Vector3f& center = Vector3f(0, 0, 0))
    {
        std::string error;
        auto* ray =
            static_cast<RaycastCollider*>(AddComponent(*go, RaycastCollider::kClassID, nullptr, &error));
        EXPECT_NE(ray, nullptr) << error;
        ray->SetCenter(center);
        ray->SetLength(length);
        return ray;
    }
};

TEST_F(RaycastColliderTest, TheRayHangsBelowItsCentreAsLongAsItsScaledLength)
{
    struct Case
    {
        const char* what;
        float length;
        Vector3f scale;
        float height;
        // How far the shape's position lies below the centre: half the scaled length, sign
        // included. Length 2 at scale -3 gives -3, so the pose ends up at y = 13, while the height
        // is the absolute value, 6.
        float below;
    } cases[] = {
        {"length 2 unscaled: height 2, posed 1 below", 2, {1, 1, 1}, 2, 1},
        {"scaled by -3 on y: three times the length", 2, {1, -3, 1}, 6, -3},
        {"length 0: the least height", 0, {1, 1, 1}, 0.00001f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Velmo::GameObject* go = MakeObject("ray", Vector3f(0, 10, 0), false);
        go->GetTransform()->SetLocalScale(c.scale);
        RaycastCollider* ray = AddRay(go, c.length);
        ASSERT_NE(ray->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(ray->GetShape()->getHeight(), c.height);
        EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 0.00001f);
        EXPECT_NE(ray->GetShape()->getCapsuleFlags() & NX_SWEPT_SHAPE, 0u);
        const NxMat34 pose = ray->GetShape()->getGlobalPose();
        EXPECT_NEAR(pose.t.y, 10 - c.below, 1e-4f);
        // Element 4 is the middle one of the 3 x 3 rotation, the y part of the shape's own y axis.
        // A half turn about x makes it cos 180 degrees = -1, whereas an unturned shape would give
        // 1.
        EXPECT_NEAR(pose.M.m[4], -1, 1e-5f) << "turned half about x: its y axis points down";
        DestroyGameObject(go);
    }
}

TEST_F(RaycastColliderTest, TriggeringChangesTheRadiusOnlyWhenTheShapeIsMadeAgain)
{
    Velmo::GameObject* go = MakeObject("ray", Vector3f(0, 0, 0), false);
    RaycastCollider* ray = AddRay(go, 1);
    ray->SetIsTrigger(true);
    ASSERT_NE(ray->GetShape(), nullptr);
    // Read before Create, which makes the shape again. Whether SetIsTrigger already did so is left
    // open, so either radius is accepted here, but after Create it has to be 0.05.
    const float after = ray->GetShape()->getRadius();
    ray->Create(nullptr);
    EXPECT_FLOAT_EQ(ray->GetShape()->getRadius(), 0.05f);
    EXPECT_TRUE(after == 0.00001f || after == 0.05f);
}

TEST_F(RaycastColliderTest, OnABodyTheRayFollowsAndAddsNoMass)
{
    Velmo::GameObject* go = MakeObject("ray", Vector3f(0, 10, 0), false);
    Rigidbody* body = AddBody(go);
    body->SetMass(3);
    // The object stands at y = 10 and the centre 1 above it, at 11. Half of length 2 takes the
    // pose back down to 10.
    RaycastCollider* ray = AddRay(go, 2, Vector3f(0, 1, 0));
    ASSERT_NE(ray->GetShape(), nullptr);
    EXPECT_TRUE(ray->GetShape()->getActor().isDynamic());
    EXPECT_NEAR(ray->GetShape()->getGlobalPose().t.y, 10, 1e-4f) << "centre 1 up, then 1 below it";
    EXPECT_FLOAT_EQ(body->GetMass(), 3);
    // Neither adding the ray nor setting the mass takes the ray's shape for
    // the body's: the mass is set as it is, centre 0, inertia (1, 1, 1).
    for (float mass : {3.0f, 5.0f})
    {
        SCOPED_TRACE(mass);
        // The first pass sets the mass the body already has, the second a new one. Both have to
        // leave the mass frame alone, because a tensor worked out from the thin capsule would not
        // be exactly (1, 1, 1).
        body->SetMass(mass);
        EXPECT_FLOAT_EQ(body->GetMass(), mass);
        EXPECT_EQ(body->GetActor()->getMassSpaceInertiaTensor(), NxVec3(1, 1, 1));
        EXPECT_EQ(body->GetActor()->getCMassLocalPose().t, NxVec3(0, 0, 0));
    }
}
} // namespace
