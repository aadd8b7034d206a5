// The shape module: every shape's points lie in its volume (seeded property
// tests), directions, random direction, the box and cone edges, the mesh
// shape's vertex, edge and triangle placement over list and strip meshes,
// mesh deletion, and the closed-form box.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"

#include <cmath>
#include <vector>

namespace
{
// Runs particles through the initial module and then the shape module, and checks positions,
// velocities and rotation axes against the geometry of the shape. Most tests go through Sample,
// which needs neither a system nor a frame, so a seed alone fixes the outcome. Mesh tests build a
// small mesh with NewMesh and wake the shape first, since placement works from caches taken from
// the mesh. The mesh deletion test drives a real system frame by frame instead, and the last test
// checks a computed box without creating particles.
class ParticleShapeTest : public ParticleTestFixture
{
protected:
    // n particles started by the initial module (at the origin, moving
    // along +z at speed 1) and placed by the shape.
    ParticleArrays Sample(ShapeModule& shape, uint32_t seed, size_t n)
    {
        ParticleSystemMainSettings settings;
        settings.randomSeed = seed;
        ParticleSystemRuntimeState state;
        InitialModule initial;
        // Both modules restart their random sequence from the same settings, so a repeated call
        // with the same seed and shape gives the same particles, even when the shape was sampled
        // before.
        initial.ResetSeed(settings);
        shape.ResetSeed(settings);
        ParticleArrays particles;
        particles.Resize(n);
        Matrix4x4f identity;
        identity.SetIdentity();
        // The order matters: the initial module writes the position and velocity that the shape
        // then offsets and turns.
        initial.Start(settings, particles, identity, 0, 0.0f);
        shape.Start(settings, state, particles, identity, 0);
        return particles;
    }

    Mesh* NewMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices, int topology)
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetVertices(positions.data(), int(positions.size()));
        // Every normal is +z, so a particle sent along its normal must have velocity (0, 0, 1)
        // wherever it lands on the mesh.
        std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, 1));
        mesh->SetNormals(normals.data(), int(normals.size()));
        mesh->SetSubMeshCount(1, true);
        mesh->SetTriangles(indices.data(), int(indices.size()), 0, topology);
        return mesh;
    }
};

constexpr float kEps = 1e-4f;

TEST_F(ParticleShapeTest, SampledPointsLieInEachShapesVolume)
{
    const float radius = 2.0f, angleDeg = 30.0f, length = 3.0f;
    // 30 degrees is about 0.5236 radians, with cosine 0.866 and tangent 0.577; the cone limits
    // below use these.
    const float alpha = angleDeg / 360.0f * 2.0f * 3.1415927f;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (int type = 0; type <= 9; ++type)
        {
            // A mesh shape has no volume to test without a mesh; the placement tests below cover
            // it.
            if (type == ShapeModule::kMesh)
                continue;
            ShapeModule shape;
            shape.type = type;
            shape.radius = radius;
            shape.angle = angleDeg;
            shape.length = length;
            // Three different sides make a mix-up of axes show: the box is centred, so the limits
            // are 0.5, 1 and 1.5.
            shape.boxX = 1.0f;
            shape.boxY = 2.0f;
            shape.boxZ = 3.0f;
            const ParticleArrays p = Sample(shape, seed, 500);
            for (size_t i = 0; i < p.Count(); ++i)
            {
                const Vector3f& x = p.position[i];
                const float r = Magnitude(x);
                const float rxy = std::sqrt(x.x * x.x + x.y * x.y);
                const float speed = Magnitude(p.velocity[i]);
                // The shape may turn a velocity but not rescale the start speed of 1; a velocity
                // of exactly zero is accepted too.
                EXPECT_TRUE(std::fabs(speed - 1.0f) < kEps || speed == 0.0f) << type << " keeps the speed";
                switch (type)
                {
                case ShapeModule::kSphere:
                    ASSERT_LE(r, radius + kEps);
                    break;
                case ShapeModule::kSphereShell:
                    // A shell is checked for equality with the radius, where the full sphere has
                    // only an upper limit.
                    ASSERT_NEAR(r, radius, 1e-3f);
                    break;
                case ShapeModule::kHemisphere:
                    ASSERT_LE(r, radius + kEps);
                    ASSERT_GE(x.z, 0.0f);
                    break;
                case ShapeModule::kHemisphereShell:
                    ASSERT_NEAR(r, radius, 1e-3f);
                    ASSERT_GE(x.z, 0.0f);
                    break;
                case ShapeModule::kCone:
                    ASSERT_EQ(x.z, 0.0f);
                    ASSERT_LE(rxy, radius + kEps);
                    // At speed 1 the z velocity is the cosine of the angle to +z, so staying
                    // within 30 degrees means at least 0.866.
                    ASSERT_GE(p.velocity[i].z, std::cos(alpha) - kEps) << "within the cone angle";
                    break;
                case ShapeModule::kBox:
                    ASSERT_LE(std::fabs(x.x), 0.5f + kEps);
                    ASSERT_LE(std::fabs(x.y), 1.0f + kEps);
                    ASSERT_LE(std::fabs(x.z), 1.5f + kEps);
                    ASSERT_EQ(p.velocity[i], Vector3f(0, 0, 1));
                    break;
                case ShapeModule::kConeShell:
                    ASSERT_EQ(x.z, 0.0f);
                    ASSERT_NEAR(rxy, radius, 1e-3f);
                    ASSERT_NEAR(p.velocity[i].z, std::cos(alpha), 1e-4f) << "at the full angle";
                    break;
                case ShapeModule::kConeVolume:
                case ShapeModule::kConeVolumeShell:
                {
                    // Inside the cone, at most length along the direction.
                    ASSERT_GE(x.z, -kEps);
                    // On the shell each path leans at the full angle, so a length of 3 reaches
                    // only z = 3 x 0.866 = 2.598. Inside the volume a path may run straight up and
                    // reach z = 3.
                    ASSERT_LE(x.z,
                              (type == ShapeModule::kConeVolumeShell ? length * std::cos(alpha) : length) +
                                  kEps);
                    // The cone widens with height: at z = 2.598 the limit is 2 + 2.598 x 0.577 =
                    // 3.5.
                    const float allowed = radius + x.z * std::tan(alpha);
                    ASSERT_LE(rxy, allowed + 1e-3f);
                    if (type == ShapeModule::kConeVolumeShell)
                    {
                        ASSERT_NEAR(rxy, allowed, 1e-3f) << "on the side wall";
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
}

TEST_F(ParticleShapeTest, ConeAnglesAndFlatBox)
{
    // The type is left at its default, which these checks rely on being the cone.
    ShapeModule cone;
    cone.angle = 0.0f;
    ParticleArrays p = Sample(cone, 7, 100);
    for (size_t i = 0; i < p.Count(); ++i)
        ASSERT_EQ(p.velocity[i], Vector3f(0, 0, 1)) << "angle 0: straight along +z";
    // Only the angle changes and the seed stays. The check needs a tolerance because the cosine of
    // a right angle is not exactly 0 in float.
    cone.angle = 90.0f;
    p = Sample(cone, 7, 100);
    for (size_t i = 0; i < p.Count(); ++i)
        ASSERT_NEAR(p.velocity[i].z, 0.0f, 1e-6f) << "angle 90: in the xy plane";

    ShapeModule box;
    box.type = ShapeModule::kBox;
    // A side of zero must flatten the box to z = 0 exactly, with no stray offset.
    box.boxZ = 0.0f;
    p = Sample(box, 7, 100);
    for (size_t i = 0; i < p.Count(); ++i)
        ASSERT_EQ(p.position[i].z, 0.0f);
}

TEST_F(ParticleShapeTest, RandomDirectionGivesUnitDirectionsAnywhere)
{
    ShapeModule box;
    box.type = ShapeModule::kBox;
    box.randomDirection = true;
    const ParticleArrays p = Sample(box, 3, 400);
    int backwards = 0;
    for (size_t i = 0; i < p.Count(); ++i)
    {
        EXPECT_NEAR(Magnitude(p.velocity[i]), 1.0f, 1e-4f);
        // The comparison adds 1 for a particle moving towards -z and 0 otherwise.
        backwards += p.velocity[i].z < 0.0f;
    }
    // Directions spread evenly would send about 200 of the 400 backwards, so 100 leaves ample room
    // for chance, while an unturned box would give 0.
    EXPECT_GT(backwards, 100) << "no longer only +z";

    // The cone applies its own random direction inside the cone.
    ShapeModule cone;
    // The angle stays at its default, taken as 25 degrees below, so no z velocity may fall under
    // about 0.906.
    cone.randomDirection = true;
    const ParticleArrays c = Sample(cone, 3, 400);
    for (size_t i = 0; i < c.Count(); ++i)
        ASSERT_GE(c.velocity[i].z, std::cos(25.0f / 360.0f * 2.0f * 3.1415927f) - 1e-4f);
}

TEST_F(ParticleShapeTest, EmitterScaleStretchesOffsetsAndAxesFollowDirections)
{
    ShapeModule shape;
    shape.type = ShapeModule::kSphereShell;
    ParticleSystemMainSettings settings;
    settings.randomSeed = 9;
    ParticleSystemRuntimeState state;
    // Sample offers neither an emitter scale nor rotation axes, so its steps are repeated here
    // with both. Only x is scaled, which leaves y as the unscaled reference.
    state.emitterScale = Vector3f(2, 1, 1);
    InitialModule initial;
    initial.ResetSeed(settings);
    shape.ResetSeed(settings);
    ParticleArrays particles;
    // Axes are an optional array and have to be enabled before the shape starts the particles, or
    // there would be none to check.
    particles.EnableAxesOfRotation();
    particles.Resize(200);
    Matrix4x4f identity;
    identity.SetIdentity();
    initial.Start(settings, particles, identity, 0, 0.0f);
    shape.Start(settings, state, particles, identity, 0);
    float widest = 0.0f;
    for (size_t i = 0; i < particles.Count(); ++i)
    {
        widest = std::max(widest, std::fabs(particles.position[i].x));
        ASSERT_LE(std::fabs(particles.position[i].y), 1.0f + kEps);
        ASSERT_NEAR(Magnitude(particles.axisOfRotation[i]), 1.0f, 1e-4f);
        // A unit axis with no z part is perpendicular to +z, whichever way the particle leaves the
        // sphere.
        ASSERT_NEAR(particles.axisOfRotation[i].z, 0.0f, 1e-6f);
    }
    // On the unscaled sphere of radius 1 no x could pass 1, so a value over 1.5 shows that the
    // scale reached the offsets.
    EXPECT_GT(widest, 1.5f) << "x scaled by 2";
}

TEST_F(ParticleShapeTest, MeshPlacementByVertexEdgeAndTriangle)
{
    // One triangle: (0,0,0), (4,0,0), (0,4,0).
    Mesh* mesh = NewMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 1, 2}, kMeshTopologyTriangles);
    ShapeModule shape;
    shape.type = ShapeModule::kMesh;
    shape.meshID = mesh->GetInstanceID();
    ParticleSystemMainSettings settings;
    // Resolves the mesh from its ID and fills the triangle cache. The placement mode can change
    // afterwards without waking the shape again, as the three samplings below do.
    shape.AwakeFromLoad(nullptr, settings);
    ASSERT_EQ(shape.GetTriangleCache().size(), 1u);
    // The legs are both 4 long, so the area is 4 x 4 / 2 = 8.
    EXPECT_FLOAT_EQ(shape.GetTriangleCache()[0].area, 8.0f);

    shape.placementMode = ShapeModule::kVertex;
    ParticleArrays p = Sample(shape, 2, 60);
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const Vector3f& x = p.position[i];
        // Vertex placement does not blend corners, so each point must equal one of the three.
        ASSERT_TRUE(x == Vector3f(0, 0, 0) || x == Vector3f(4, 0, 0) || x == Vector3f(0, 4, 0));
        ASSERT_EQ(p.velocity[i], Vector3f(0, 0, 1)) << "along the normal";
    }
    shape.placementMode = ShapeModule::kTriangle;
    p = Sample(shape, 2, 300);
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const Vector3f& x = p.position[i];
        ASSERT_GE(x.x, -kEps);
        ASSERT_GE(x.y, -kEps);
        // The long side is the line x + y = 4; with x and y not negative, this keeps the point
        // inside the triangle.
        ASSERT_LE(x.x + x.y, 4.0f + kEps);
    }
    shape.placementMode = ShapeModule::kEdge;
    p = Sample(shape, 2, 300);
    for (size_t i = 0; i < p.Count(); ++i)
    {
        const Vector3f& x = p.position[i];
        // On the edge 0-2 (x = 0) or 1-2 (x + y = 4), never strictly
        // between vertices 0 and 1 (y = 0, 0 < x < 4).
        const bool onFirstToThird = std::fabs(x.x) < kEps;
        // For example (1, 3, 0) passes here as 1 + 3 - 4 = 0, while (2, 0, 0) fails both tests.
        // The corners themselves pass, since each lies on one of the two edges.
        const bool onSecondToThird = std::fabs(x.x + x.y - 4.0f) < kEps;
        ASSERT_TRUE(onFirstToThird || onSecondToThird) << x.x << " " << x.y;
    }
}

TEST_F(ParticleShapeTest, StripMeshesSampleTheirNonDegenerateTriangles)
{
    // A strip of a unit square plus a degenerate joint: two real triangles.
    Mesh* mesh =
        NewMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 3, 3}, kMeshTopologyTriangleStrip);
    ShapeModule shape;
    shape.type = ShapeModule::kMesh;
    shape.placementMode = ShapeModule::kTriangle;
    shape.meshID = mesh->GetInstanceID();
    ParticleSystemMainSettings settings;
    shape.AwakeFromLoad(nullptr, settings);
    // Five strip indices describe three triangles: 0 1 2, 1 2 3 and 2 3 3. The last repeats a
    // vertex and has no area, so two stay in the cache.
    ASSERT_EQ(shape.GetTriangleCache().size(), 2u);
    const ParticleArrays p = Sample(shape, 4, 200);
    for (size_t i = 0; i < p.Count(); ++i)
    {
        ASSERT_GE(p.position[i].x, -kEps);
        ASSERT_LE(p.position[i].x, 1.0f + kEps);
        ASSERT_GE(p.position[i].y, -kEps);
        ASSERT_LE(p.position[i].y, 1.0f + kEps);
    }
}

TEST_F(ParticleShapeTest, DeletedMeshLeavesParticlesAtTheEmissionOrigin)
{
    ParticleSystem* system = NewSystem();
    Mesh* mesh = NewMesh({{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}, {0, 1, 2}, kMeshTopologyTriangles);
    ShapeModule& shape = system->GetShapeModule();
    shape.type = ShapeModule::kMesh;
    shape.meshID = mesh->GetInstanceID();
    // Waking the system resolves the mesh ID set just before; the next check depends on it.
    system->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    ASSERT_EQ(shape.GetResolvedMesh(), mesh);
    system->GetEmissionModule().rate.SetScalar(100.0f);
    Restart(*system);
    Frame(0.1f);
    ASSERT_GT(system->GetParticles().Count(), 0u);
    // Changing the mesh while the jobs run waits for them first.
    ParticleSystem::BeginUpdateAll(0.1f);
    // The message reaches the shape as a user of the mesh. The geometry is unchanged, so the
    // rebuilt cache must hold one triangle again, not a second copy.
    mesh->SendMessageToUsers(kOnDidModifyMesh);
    EXPECT_EQ(shape.GetTriangleCache().size(), 1u);
    ParticleSystem::EndUpdateAll();

    DestroyObjectWithChecks(mesh);
    // The shape must drop both the pointer and the triangles taken from the mesh, or later
    // emission would read freed data.
    EXPECT_EQ(shape.GetResolvedMesh(), nullptr);
    EXPECT_TRUE(shape.GetTriangleCache().empty());
    // Particles born before the deletion lie on the old triangle, so they are removed and only new
    // ones are checked.
    system->Clear(false);
    // With no speed a new particle stays where it was born, which makes the exact comparison with
    // the origin valid.
    system->GetInitialModule().startSpeed.SetScalar(0.0f);
    Frame(0.1f);
    ASSERT_GT(system->GetParticles().Count(), 0u);
    for (size_t i = 0; i < system->GetParticles().Count(); ++i)
        EXPECT_EQ(system->GetParticles().position[i], Vector3f(0, 0, 0));
}

TEST_F(ParticleShapeTest, ClosedFormBoxOfAConeAndABox)
{
    ShapeModule cone;
    cone.radius = 1.0f;
    cone.angle = 30.0f;
    MinMaxBox box;
    cone.CalculateClosedFormBounds(box, Vector3f(1, 1, 1), 0.0f, 2.0f);
    // The sine of 30 degrees is 0.5, so a travel of 2 widens the radius from 1 to 2 on each side.
    // Height still reaches the full 2, as a particle may go straight up.
    const float s = std::sin(30.0f / 360.0f * 2.0f * 3.1415927f);
    EXPECT_NEAR(box.m_Min.x, -1.0f - 2.0f * s, 1e-5f);
    EXPECT_NEAR(box.m_Max.x, 1.0f + 2.0f * s, 1e-5f);
    EXPECT_NEAR(box.m_Min.z, 0.0f, 1e-6f);
    EXPECT_NEAR(box.m_Max.z, 2.0f, 1e-6f);

    ShapeModule flat;
    flat.type = ShapeModule::kBox;
    flat.boxX = 2.0f;
    // The same box variable is used again: its z maximum has to drop from 2 to 1.5, so the call
    // must overwrite the old box and not grow it.
    flat.CalculateClosedFormBounds(box, Vector3f(3, 1, 1), 0.0f, 1.0f);
    // Half of the side 2 is 1, times the x scale 3 gives 3.
    EXPECT_EQ(box.m_Min.x, -3.0f) << "scaled by the emitter";
    EXPECT_EQ(box.m_Max.x, 3.0f);
    EXPECT_EQ(box.m_Max.z, 1.5f) << "half the box plus the travel along +z";
}
} // namespace
