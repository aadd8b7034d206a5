// The kit's height fields and wheels over Bullet: refused descriptions,
// where rays meet the samples (scales, diagonals, holes, per-triangle
// materials), bodies resting on a height field, and a four-wheel body's
// suspension sag, rolling and sideways grip.
#include "Platform/PhysX/NxHeightField.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxWheelShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct TerrainStream : NxUserOutputStream
{
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override
    {
        errors.push_back(message);
    }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

constexpr float kGravity = 9.81f;

class KitTerrain : public testing::Test
{
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -kGravity, 0);
        scene = sdk->createScene(desc);
        scene->setTiming(0.02f, 8, NX_TIMESTEP_FIXED);
    }
    void TearDown() override { sdk->release(); }

    // rows x columns samples from f(row, column).
    template <class F> NxHeightField* Field(NxU32 rows, NxU32 columns, F&& f)
    {
        std::vector<NxHeightFieldSample> samples(size_t(rows) * columns);
        for (NxU32 r = 0; r < rows; ++r)
            for (NxU32 c = 0; c < columns; ++c)
                samples[r * columns + c] = f(r, c);
        NxHeightFieldDesc desc;
        desc.nbRows = rows;
        desc.nbColumns = columns;
        desc.samples = samples.data();
        desc.sampleStride = sizeof(NxHeightFieldSample);
        return sdk->createHeightField(desc);
    }
    NxShape* Place(NxHeightField* field, const NxVec3& position, float heightScale, float rowScale,
                   float columnScale, NxMaterialIndex highBits = 0, NxMaterialIndex hole = 1)
    {
        NxHeightFieldShapeDesc shape;
        shape.heightField = field;
        shape.heightScale = heightScale;
        shape.rowScale = rowScale;
        shape.columnScale = columnScale;
        shape.materialIndexHighBits = highBits;
        shape.holeMaterial = hole;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        desc.globalPose.t = position;
        NxActor* actor = scene->createActor(desc);
        return actor != nullptr ? actor->getShapes()[0] : nullptr;
    }
    // The height a ray straight down meets at (x, z); NaN when it misses.
    float HeightAt(float x, float z, NxRaycastHit* out = nullptr)
    {
        NxRaycastHit hit;
        if (!scene->raycastClosestShape(NxRay(NxVec3(x, 100, z), NxVec3(0, -1, 0)), NX_ALL_SHAPES, hit))
            return NAN;
        if (out != nullptr)
            *out = hit;
        return hit.worldImpact.y;
    }
    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            scene->simulate(0.02f);
            scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
        }
    }

    TerrainStream stream;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

NxHeightFieldSample Sample(int16_t height, NxU8 material = 0, bool tess = false)
{
    NxHeightFieldSample s;
    s.height = height;
    s.materialIndex0 = material;
    s.materialIndex1 = material;
    s.tessFlag = tess ? 1 : 0;
    return s;
}
} // namespace

TEST_F(KitTerrain, RefusesDescriptionsItCannotUse)
{
    const NxHeightFieldSample one[4];
    struct Case
    {
        NxU32 rows, columns, stride;
        const void* samples;
    } cases[] = {
        {1, 2, 0, one}, {2, 1, 0, one}, {2, 2, 0, nullptr}, {2, 2, 2, one}, {5000, 5000, 0, one},
    };
    for (const Case& k : cases)
    {
        NxHeightFieldDesc desc;
        desc.nbRows = k.rows;
        desc.nbColumns = k.columns;
        desc.sampleStride = k.stride;
        desc.samples = k.samples;
        EXPECT_EQ(sdk->createHeightField(desc), nullptr) << k.rows << "x" << k.columns;
    }
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
    NxHeightFieldShapeDesc noField;
    NxActorDesc desc;
    desc.shapes.push_back(&noField);
    EXPECT_EQ(scene->createActor(desc), nullptr);
}

TEST_F(KitTerrain, RaysMeetTheSamplesScaledAndPlaced)
{
    NxHeightField* field = Field(3, 4, [](NxU32 r, NxU32 c) { return Sample(int16_t(100 * r + 10 * c)); });
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getSample(2, 3).height, 230);
    EXPECT_EQ(field->getSample(9, 9).height, 230); // clamped
    NxShape* shape = Place(field, NxVec3(10, 1, -5), 0.01f, 2, 3);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getType(), NX_SHAPE_HEIGHTFIELD);
    EXPECT_EQ(field->getReferenceCount(), 1u);
    // Rows along x (2 m apart), columns along z (3 m apart); the corners
    // just inside.
    struct Case
    {
        float x, z, y;
    } cases[] = {{10.001f, -4.999f, 1},   {13.999f, -4.999f, 3}, {10.001f, 3.999f, 1.3f},
                 {13.999f, 3.999f, 3.3f}, {12, -2, 2.1f},        {11, 2.5f, 1.5f + 0.25f}};
    for (const Case& k : cases)
        EXPECT_NEAR(HeightAt(k.x, k.z), k.y, 2e-3f) << k.x << "," << k.z;
    EXPECT_TRUE(std::isnan(HeightAt(9, 0)));
    EXPECT_TRUE(std::isnan(HeightAt(10, 5)));
    // A field in use stays; released with its last shape gone.
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);
    scene->releaseActor(shape->getActor());
    sdk->releaseHeightField(*field);
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
}

TEST_F(KitTerrain, DiagonalsHolesAndMaterialsPerSample)
{
    // One cell, its far corner (1, 1) raised: the diagonal decides the height
    // at the cell's middle-of-edge points.
    for (bool tess : {false, true})
    {
        NxHeightField* field =
            Field(2, 2, [tess](NxU32 r, NxU32 c) { return Sample(r == 1 && c == 1 ? 100 : 0, 5, tess); });
        NxShape* shape = Place(field, NxVec3(0, 0, 0), 0.01f, 1, 1, 1);
        // Along the diagonal (0,0)-(1,1) the height rises linearly; along
        // (1,0)-(0,1) the middle is flat.
        NxRaycastHit hit;
        const float middle = HeightAt(0.5f, 0.5f, &hit);
        EXPECT_NEAR(middle, tess ? 0.5f : 0.0f, 1e-4f) << tess;
        EXPECT_EQ(hit.materialIndex, (1 << 7) | 5);
        scene->releaseActor(shape->getActor());
    }
    // Material 1 is the hole: the cell whose first sample names it is open
    // (both triangles), the other cells closed.
    NxHeightField* holed = Field(3, 2, [](NxU32 r, NxU32) { return Sample(0, r == 0 ? 1 : 3); });
    Place(holed, NxVec3(0, 0, 0), 1, 1, 1);
    EXPECT_TRUE(std::isnan(HeightAt(0.2f, 0.3f)));
    EXPECT_TRUE(std::isnan(HeightAt(0.8f, 0.7f)));
    EXPECT_NEAR(HeightAt(1.5f, 0.5f), 0, 1e-5f);
    // Every cell a hole: nothing to meet, nothing to crash on.
    NxHeightField* open = Field(2, 2, [](NxU32, NxU32) { return Sample(0, 1); });
    Place(open, NxVec3(5, 0, 5), 1, 1, 1);
    EXPECT_TRUE(std::isnan(HeightAt(5.5f, 5.5f)));
    Step(1);
}

TEST_F(KitTerrain, BodiesRestOnTheFieldWhereItsSamplesSay)
{
    // Two plateaus: rows 0-3 at raw 0, rows 5-8 at raw 2000 (scale 0.001).
    NxHeightField* field = Field(9, 9, [](NxU32 r, NxU32) { return Sample(r >= 5 ? 2000 : 0); });
    Place(field, NxVec3(0, 1, 0), 0.001f, 1, 1);
    std::vector<NxActor*> boxes;
    for (float x : {1.5f, 6.5f})
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
        NxBodyDesc body;
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        desc.body = &body;
        desc.density = 100;
        desc.globalPose.t = NxVec3(x, 5, 4);
        boxes.push_back(scene->createActor(desc));
    }
    Step(200);
    // Resting within 2 cm of the surface plus the half size.
    EXPECT_NEAR(boxes[0]->getGlobalPosition().y, 1 + 0.5f, 0.02f);
    EXPECT_NEAR(boxes[1]->getGlobalPosition().y, 1 + 2 + 0.5f, 0.02f);
    EXPECT_NEAR(boxes[0]->getGlobalPosition().x, 1.5f, 0.02f);
}

TEST_F(KitTerrain, ContactsTakeTheMaterialOfTheTriangleTheyTouch)
{
    // Rows 0-3 of a flat field are of a material that bounces fully, rows 5-8
    // of one that does not; a ball thrown down onto each comes back up at
    // the speed its triangle's material gives.
    NxMaterialDesc bouncy, dead;
    bouncy.restitution = 1;
    bouncy.restitutionCombineMode = NX_CM_MAX;
    dead.restitution = 0;
    const NxMaterialIndex live = scene->createMaterial(bouncy)->getMaterialIndex();
    const NxMaterialIndex flat = scene->createMaterial(dead)->getMaterialIndex();
    NxHeightField* field = Field(9, 9, [&](NxU32 r, NxU32) { return Sample(0, NxU8(r <= 4 ? live : flat)); });
    // The shape's own material would bounce everything: the triangles' win.
    NxShape* ground = Place(field, NxVec3(0, 0, 0), 1, 1, 1, 0, 100);
    ground->setMaterial(live);
    // Bullet's push out of the surface leaves the dead ball a little speed.
    const struct
    {
        float x;
        float leastUp, mostUp;
    } cases[] = {{1.5f, 4.5f, 5.5f}, {6.5f, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        NxSphereShapeDesc sphere;
        sphere.radius = 0.25f;
        NxBodyDesc body;
        NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.body = &body;
        desc.density = 10;
        desc.globalPose.t = NxVec3(c.x, 0.5f, 4.5f);
        NxActor* ball = scene->createActor(desc);
        ball->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        ball->setLinearVelocity(NxVec3(0, -5, 0));
        float up = 0;
        for (int i = 0; i < 20; ++i)
        {
            Step(1);
            up = std::max(up, ball->getLinearVelocity().y);
        }
        EXPECT_GE(up, c.leastUp);
        EXPECT_LE(up, c.mostUp);
        scene->releaseActor(*ball);
    }
}

namespace
{
class KitWheels : public KitTerrain
{
protected:
    // A 2 x 0.4 x 4 box of the mass on four wheels at its corners, 0.3
    // below its centre, over a static floor whose top is at 0.
    NxActor* Car(float mass, const NxSpringDesc& spring, float travel, float radius, float y)
    {
        NxBoxShapeDesc floor;
        floor.dimensions = NxVec3(50, 0.5f, 50);
        NxActorDesc floorDesc;
        floorDesc.shapes.push_back(&floor);
        floorDesc.globalPose.t = NxVec3(0, -0.5f, 0);
        scene->createActor(floorDesc);

        NxBoxShapeDesc box;
        box.dimensions = NxVec3(1, 0.2f, 2);
        NxWheelShapeDesc wheels[4];
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        const float corners[4][2] = {{-1, -1.5f}, {1, -1.5f}, {-1, 1.5f}, {1, 1.5f}};
        for (int i = 0; i < 4; ++i)
        {
            wheels[i].radius = radius;
            wheels[i].suspensionTravel = travel;
            wheels[i].suspension = spring;
            wheels[i].inverseWheelMass = 1;
            wheels[i].longitudalTireForceFunction = Curve();
            wheels[i].lateralTireForceFunction = Curve();
            wheels[i].localPose.t = NxVec3(corners[i][0], -0.3f, corners[i][1]);
            wheels[i].materialIndex = 2;
            desc.shapes.push_back(&wheels[i]);
        }
        NxBodyDesc body;
        body.mass = mass;
        desc.body = &body;
        desc.globalPose.t = NxVec3(0, y, 0);
        return scene->createActor(desc);
    }
    static NxTireFunctionDesc Curve()
    {
        NxTireFunctionDesc c;
        c.extremumSlip = 1;
        c.extremumValue = 20000;
        c.asymptoteSlip = 2;
        c.asymptoteValue = 10000;
        c.stiffnessFactor = 1;
        return c;
    }
    static std::vector<NxShape*> WheelsOf(NxActor* actor)
    {
        std::vector<NxShape*> wheels;
        for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            if (actor->getShapes()[i]->getType() == NX_SHAPE_WHEEL)
                wheels.push_back(actor->getShapes()[i]);
        return wheels;
    }
};
} // namespace

TEST_F(KitWheels, RefusesWheelsItCannotUse)
{
    NxWheelShapeDesc onStatic;
    NxActorDesc staticDesc;
    staticDesc.shapes.push_back(&onStatic);
    EXPECT_EQ(scene->createActor(staticDesc), nullptr);
    NxTireFunctionDesc backwards;
    backwards.extremumSlip = 2;
    backwards.asymptoteSlip = 1;
    EXPECT_FALSE(backwards.isValid());
    NxTireFunctionDesc negative;
    negative.extremumValue = -1;
    EXPECT_FALSE(negative.isValid());
    EXPECT_TRUE(NxTireFunctionDesc().isValid());
    NxWheelShapeDesc massless;
    massless.inverseWheelMass = 0;
    EXPECT_FALSE(massless.isValid());
}

TEST_F(KitWheels, TireFunctionRisesToTheExtremumThenFallsToTheAsymptote)
{
    const NxTireFunctionDesc c = Curve();
    struct Case
    {
        float slip, force;
    } cases[] = {{0, 0}, {0.5f, 10000}, {1, 20000}, {1.5f, 15000}, {2, 10000}, {9, 10000}, {-0.5f, -10000}};
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(c.evaluate(k.slip), k.force) << k.slip;
}

TEST_F(KitWheels, FourWheelsSagByTheWeightOverFourSprings)
{
    const float mass = 1000, k = 35000, travel = 0.5f, radius = 0.4f;
    NxSpringDesc spring;
    spring.spring = k;
    spring.damper = 6000;
    // The wheels' origins at travel + radius above the floor: touching at
    // full extension.
    NxActor* car = Car(mass, spring, travel, radius, 0.3f + travel + radius);
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->getMass(), mass);
    Step(250);
    const float sag = mass * kGravity / (4 * k);
    for (NxShape* wheel : WheelsOf(car))
    {
        NxWheelContactData contact;
        ASSERT_NE(wheel->getContact(contact), nullptr);
        // Within 2% of m g / (4 k).
        EXPECT_NEAR(travel - contact.contactPosition, sag, 0.02f * sag);
        EXPECT_NEAR(contact.contactForce, mass * kGravity / 4, 0.02f * mass * kGravity / 4);
        EXPECT_NEAR(contact.contactNormal.y, 1, 1e-5f);
    }
    EXPECT_NEAR(car->getGlobalPosition().y, 0.3f + travel + radius - sag, 0.02f * sag);
    EXPECT_NEAR(car->getGlobalPosition().x, 0, 1e-3f);
    EXPECT_NEAR(car->getGlobalPosition().z, 0, 1e-3f);
}

TEST_F(KitWheels, WheelsRollAlongAndGripSideways)
{
    NxSpringDesc spring;
    spring.spring = 35000;
    spring.damper = 6000;
    NxActor* car = Car(1000, spring, 0.5f, 0.4f, 1.2f);
    Step(50);
    // Rolling forward (local z): the wheels spin up to the ground speed and
    // the car keeps most of its speed.
    car->setLinearVelocity(NxVec3(0, 0, 5));
    Step(50);
    EXPECT_GT(car->getLinearVelocity().z, 4.5f);
    for (NxShape* wheel : WheelsOf(car))
        EXPECT_NEAR(wheel->getAxleSpeed() * 0.4f, car->getLinearVelocity().z, 0.05f);
    // Sliding sideways (local x): the lateral grip stops it.
    car->setLinearVelocity(NxVec3(3, 0, 0));
    Step(100);
    EXPECT_NEAR(car->getLinearVelocity().x, 0, 0.05f);
}

TEST_F(KitWheels, SettingsReachTheWheelAndBadOnesAreRefused)
{
    NxActor* car = Car(100, NxSpringDesc(), 0.5f, 0.4f, 3);
    NxShape* wheel = WheelsOf(car)[0];
    EXPECT_EQ(wheel->getMaterial(), 2);
    EXPECT_FALSE(wheel->getFlag(NX_TRIGGER_ENABLE));
    wheel->setRadius(0.7f);
    wheel->setSuspensionTravel(0.25f);
    wheel->setInverseWheelMass(4);
    NxBounds3 bounds;
    wheel->getWorldBounds(bounds);
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 1.4f, 0.01f);
    EXPECT_FLOAT_EQ(wheel->getRadius(), 0.7f);
    EXPECT_FLOAT_EQ(wheel->getSuspensionTravel(), 0.25f);
    EXPECT_FLOAT_EQ(wheel->getInverseWheelMass(), 4);
    stream.errors.clear();
    wheel->setSuspensionTravel(-1);
    wheel->setInverseWheelMass(0);
    NxTireFunctionDesc bad;
    bad.stiffnessFactor = NAN;
    wheel->setLateralTireForceFunction(bad);
    EXPECT_EQ(stream.errors.size(), 3u);
    EXPECT_FLOAT_EQ(wheel->getSuspensionTravel(), 0.25f);
    EXPECT_FLOAT_EQ(wheel->getInverseWheelMass(), 4);
    // The wheel adds no mass and no collision volume: the car falls onto the
    // floor on its box (no spring) and the wheel never touches anything.
    Step(100);
    EXPECT_NEAR(car->getGlobalPosition().y, 0.2f, 0.03f);
}

TEST_F(KitWheels, AWheelForgetsGroundThatIsReleased)
{
    NxSpringDesc spring;
    spring.spring = 35000;
    spring.damper = 6000;
    NxActor* car = Car(1000, spring, 0.5f, 0.4f, 1.2f);
    Step(5);
    NxShape* wheel = WheelsOf(car)[0];
    NxWheelContactData contact;
    NxShape* ground = wheel->getContact(contact);
    ASSERT_NE(ground, nullptr);
    scene->releaseActor(ground->getActor());
    EXPECT_EQ(wheel->getContact(contact), nullptr);
    // Nothing under it any more: it falls with no contact.
    Step(5);
    EXPECT_EQ(wheel->getContact(contact), nullptr);
    EXPECT_FLOAT_EQ(contact.contactPosition, 0.5f);
}
