// The kit's capsule controllers: descriptions it refuses, standing on the
// ground at the skin width, climbing a step as high as the step offset but
// not a higher one, sliding along a wall, stopped by a slope steeper than the
// limit but walking up a gentler one at the move's horizontal speed (no
// faster than an 80-degree slope rises), the groups a move collides with,
// and the hits reported during a move.
#include "Platform/PhysX/NxController.h"
#include "Platform/PhysX/NxPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
struct Stream : NxUserOutputStream
{
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override
    {
        errors.push_back(message);
    }
    NxAssertResponse reportAssertViolation(const char*, const char*, int) override { return NX_AR_CONTINUE; }
    void print(const char*) override {}
};

struct HitRecorder : NxUserControllerHitReport
{
    std::vector<NxControllerShapeHit> hits;
    int controllerHits = 0;
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override
    {
        hits.push_back(hit);
        return NX_ACTION_NONE;
    }
    NxControllerAction onControllerHit(const NxControllersHit&) override
    {
        ++controllerHits;
        return NX_ACTION_NONE;
    }
};

constexpr float kRadius = 0.3f, kHeight = 1.4f, kSkin = 0.08f;
// The centre of a capsule standing on y = 0.
constexpr float kStandY = kHeight / 2 + kRadius + kSkin;

class KitControllers : public testing::Test
{
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
        ASSERT_NE(sdk, nullptr);
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        scene = sdk->createScene(desc);
        manager = NxCreateControllerManager(nullptr);
        Box(NxVec3(0, -0.5f, 0), NxVec3(20, 0.5f, 20)); // the ground, top at y = 0
    }
    void TearDown() override
    {
        manager->release();
        sdk->release();
    }
    NxActor* Box(const NxVec3& centre, const NxVec3& half, NxCollisionGroup group = 0,
                 const NxMat33* rotation = nullptr)
    {
        NxBoxShapeDesc box;
        box.dimensions = half;
        box.group = group;
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        desc.globalPose.t = centre;
        if (rotation)
            desc.globalPose.M = *rotation;
        return scene->createActor(desc);
    }
    NxController* Controller(float x, float z = 0, float stepOffset = 0.3f, float slopeLimitDegrees = 45)
    {
        NxCapsuleControllerDesc desc;
        desc.position = NxExtendedVec3(x, kStandY, z);
        desc.radius = kRadius;
        desc.height = kHeight;
        desc.skinWidth = kSkin;
        desc.stepOffset = stepOffset;
        desc.slopeLimit = std::max(std::cos(slopeLimitDegrees * 3.1415927f / 180), 0.0f);
        desc.callback = &hits;
        desc.climbingMode = CLIMB_CONSTRAINED;
        return manager->createController(scene, desc);
    }
    // Walks along x in small moves with a little gravity, as a game would.
    NxU32 Walk(NxController* c, const NxVec3& step, int moves)
    {
        NxU32 flags = 0;
        for (int i = 0; i < moves; ++i)
            c->move(NxVec3(step.x, step.y - 0.05f, step.z), 0xffffffff, 0, flags);
        return flags;
    }

    Stream stream;
    HitRecorder hits;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
    NxControllerManager* manager = nullptr;
};
} // namespace

TEST_F(KitControllers, DescriptionsTheKitRefuseMakeNoController)
{
    struct Case
    {
        const char* name;
        void (*edit)(NxCapsuleControllerDesc&);
    } cases[] = {
        {"negative skin width", [](NxCapsuleControllerDesc& d) { d.skinWidth = -0.01f; }},
        {"negative step offset", [](NxCapsuleControllerDesc& d) { d.stepOffset = -1; }},
        {"negative slope limit", [](NxCapsuleControllerDesc& d) { d.slopeLimit = -0.1f; }},
        {"radius 0", [](NxCapsuleControllerDesc& d) { d.radius = 0; }},
        {"height 0", [](NxCapsuleControllerDesc& d) { d.height = 0; }},
        {"position not finite", [](NxCapsuleControllerDesc& d) { d.position.y = NAN; }},
    };
    for (const Case& c : cases)
    {
        NxCapsuleControllerDesc desc;
        desc.radius = 0.3f;
        desc.height = 1;
        c.edit(desc);
        EXPECT_EQ(manager->createController(scene, desc), nullptr) << c.name;
    }
    EXPECT_EQ(manager->getNbControllers(), 0u);
    EXPECT_EQ(stream.errors.size(), 6u);
}

TEST_F(KitControllers, ACapsuleFallsToTheGroundAndStandsAtTheSkinWidth)
{
    NxController* c = Controller(0);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->setPosition(NxExtendedVec3(0, 3, 0)));
    NxU32 flags = 0;
    for (int i = 0; i < 40 && !(flags & NXCC_COLLISION_DOWN); ++i)
        c->move(NxVec3(0, -0.2f, 0), 0xffffffff, 0, flags);
    EXPECT_EQ(flags, (NxU32)NXCC_COLLISION_DOWN);
    EXPECT_NEAR(c->getPosition().y, kStandY, 2e-3);
    EXPECT_NEAR(c->getActor()->getGlobalPosition().y, kStandY, 2e-3) << "the actor follows";
    ASSERT_FALSE(hits.hits.empty());
    EXPECT_FALSE(hits.hits.back().shape->getActor().isDynamic()) << "the ground";
    EXPECT_NEAR(hits.hits.back().worldNormal.y, 1, 1e-3f);
    EXPECT_NEAR(hits.hits.back().dir.y, -1, 1e-5f);
}

// A box step in front of the capsule: one as high as the step offset is
// climbed, one a centimetre higher stops it at its face.
TEST_F(KitControllers, StepsAsHighAsTheStepOffsetAreClimbedHigherOnesAreNot)
{
    for (float height : {0.3f, 0.31f})
    {
        NxActor* step = Box(NxVec3(2, height / 2, 0), NxVec3(1, height / 2, 2));
        NxController* c = Controller(0);
        ASSERT_NE(c, nullptr);
        Walk(c, NxVec3(0.05f, 0, 0), 60);
        const NxExtendedVec3 p = c->getPosition();
        if (height == 0.3f)
        {
            EXPECT_GT(p.x, 2.0) << "on the step";
            EXPECT_NEAR(p.y, kStandY + height, 3e-3) << "standing on it";
        }
        else
        {
            // The lower cap meets the step's top edge (0.07 below the cap's
            // centre): stopped sqrt(R^2 - 0.07^2) before it, within the box's
            // margin.
            const double stop = 1 - std::sqrt((kRadius + kSkin) * (kRadius + kSkin) - 0.07 * 0.07);
            EXPECT_NEAR(p.x, stop, 0.01) << "stopped at its edge";
            EXPECT_NEAR(p.y, kStandY, 3e-3);
        }
        manager->releaseController(*c);
        scene->releaseActor(*step);
    }
}

TEST_F(KitControllers, ACapsuleSlidesAlongAWallItWalksInto)
{
    Box(NxVec3(2, 1, 0), NxVec3(0.5f, 1, 10)); // a wall across x = 1.5
    NxController* c = Controller(0);
    ASSERT_NE(c, nullptr);
    NxU32 flags = Walk(c, NxVec3(0.1f, 0, 0.1f), 40);
    EXPECT_NE(flags & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(c->getPosition().x, 1.5 - kRadius - kSkin, 3e-3) << "kept off the wall";
    EXPECT_NEAR(c->getPosition().z, 4.0, 0.05) << "the z part goes on along it";
}

// A ramp rising along +x at the given angle, its foot at x = 1, walked at
// with and without a step offset: a slope within the 45 degree limit is
// walked up by sliding along it (no step needed), a steeper one stops the
// capsule at its foot even when the step lifts it onto the slope.
TEST_F(KitControllers, SlopesSteeperThanTheLimitStopTheCapsuleGentlerOnesAreWalkedUp)
{
    for (float stepOffset : {0.0f, 0.3f})
        for (float degrees : {10.0f, 30.0f, 40.0f, 50.0f, 60.0f})
        {
            SCOPED_TRACE(testing::Message() << "step offset " << stepOffset << ", " << degrees << " degrees");
            const float a = degrees * 3.1415927f / 180;
            NxMat33 rotation;
            rotation.fromQuat(NxQuat(0, 0, std::sin(a / 2), std::cos(a / 2)));
            // A thin slab of length 8 turned about z, placed so its top
            // surface passes through (1, 0).
            const float half = 4, thick = 0.25f;
            const NxVec3 centre(1 + half * std::cos(a) + thick * std::sin(a),
                                half * std::sin(a) - thick * std::cos(a), 0);
            NxActor* ramp = Box(centre, NxVec3(half, thick, 3), 0, &rotation);
            NxController* c = Controller(0, 0, stepOffset);
            ASSERT_NE(c, nullptr);
            const NxU32 flags = Walk(c, NxVec3(0.05f, 0, 0), 80);
            const NxExtendedVec3 p = c->getPosition();
            if (degrees < 45)
            {
                EXPECT_GT(p.x, 2.0) << "walked up";
                // Standing on the slope: the capsule's lowest point rests on
                // the surface below its centre (cap of radius R touching the
                // plane: centre R / cos a above it).
                const double surface = (p.x - 1) * std::tan(a);
                const double standing = surface + (kRadius + kSkin) / std::cos(a) + kHeight / 2;
                EXPECT_NEAR(p.y, standing, 0.02) << "on the slope";
                EXPECT_NE(flags & NXCC_COLLISION_DOWN, 0u);
            }
            else
            {
                EXPECT_NEAR(p.y, kStandY, 0.05) << "stopped at the foot";
                EXPECT_LT(p.x, 1.0);
            }
            manager->releaseController(*c);
            scene->releaseActor(*ramp);
        }
}

// On a walkable slope the capsule keeps its horizontal speed whether a step
// offset lifts it onto the slope or it slides up along it: straight up the
// slope or across it at an angle, each move's horizontal part is walked in
// full (the slide rises with the slope rather than giving up a share of the
// move to it).
TEST_F(KitControllers, WalkableSlopesAreClimbedAtTheMovesHorizontalSpeedWithOrWithoutAStep)
{
    for (float stepOffset : {0.0f, 0.3f})
        for (float degrees : {10.0f, 25.0f, 40.0f})
            for (float heading : {0.0f, 40.0f}) // degrees from straight up the slope
            {
                SCOPED_TRACE(testing::Message() << "step offset " << stepOffset << ", " << degrees
                                                << " degrees, heading " << heading);
                const float a = degrees * 3.1415927f / 180, h = heading * 3.1415927f / 180;
                NxMat33 rotation;
                rotation.fromQuat(NxQuat(0, 0, std::sin(a / 2), std::cos(a / 2)));
                // A slab of length 8 and width 12 turned about z, its top
                // surface through (1, 0).
                const float half = 4, thick = 0.25f;
                const NxVec3 centre(1 + half * std::cos(a) + thick * std::sin(a),
                                    half * std::sin(a) - thick * std::cos(a), 0);
                NxActor* ramp = Box(centre, NxVec3(half, thick, 6), 0, &rotation);
                NxController* c = Controller(0, -2, stepOffset);
                ASSERT_NE(c, nullptr);
                const NxVec3 move(0.05f * std::cos(h), 0, 0.05f * std::sin(h));
                Walk(c, move, 40); // onto the slope
                const NxExtendedVec3 from = c->getPosition();
                ASSERT_GT(from.x, 1.4) << "on the slope";
                Walk(c, move, 20);
                const NxExtendedVec3 to = c->getPosition();
                EXPECT_NEAR(to.x - from.x, 20 * move.x, 0.01);
                EXPECT_NEAR(to.z - from.z, 20 * move.z, 0.01);
                const double surface = (to.x - 1) * std::tan(a);
                EXPECT_NEAR(to.y, surface + (kRadius + kSkin) / std::cos(a) + kHeight / 2, 0.02)
                    << "on the slope";
                manager->releaseController(*c);
                scene->releaseActor(*ramp);
            }
}

// Under a slope limit of 90 degrees every surface facing up at all is
// walkable, up to one a hair from upright. Up to 80 degrees the slide keeps
// the move's horizontal speed; steeper, it rises no faster than on an
// 80-degree slope (kept whole, the horizontal part of a move into a surface
// half a degree from upright would lift the capsule a hundred times the move).
TEST_F(KitControllers, SurfacesSteeperThanEightyDegreesAreClimbedNoFasterThanAnEightyDegreeSlope)
{
    const float tan80 = std::tan(80 * 3.1415927f / 180);
    for (float degrees : {70.0f, 85.0f, 89.5f})
    {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        const float a = degrees * 3.1415927f / 180;
        NxMat33 rotation;
        rotation.fromQuat(NxQuat(0, 0, std::sin(a / 2), std::cos(a / 2)));
        const float half = 8, thick = 0.25f;
        const NxVec3 centre(1 + half * std::cos(a) + thick * std::sin(a),
                            half * std::sin(a) - thick * std::cos(a), 0);
        NxActor* ramp = Box(centre, NxVec3(half, thick, 6), 0, &rotation);
        NxController* c = Controller(0, 0, 0, 90);
        ASSERT_NE(c, nullptr);
        const NxVec3 move(0.05f, 0, 0);
        Walk(c, move, 20); // against the surface
        const NxExtendedVec3 from = c->getPosition();
        ASSERT_GT(from.y, kStandY + 0.05) << "climbing";
        float steepestRise = 0;
        for (int i = 0; i < 10; ++i)
        {
            const double before = c->getPosition().y;
            Walk(c, move, 1);
            steepestRise = std::max(steepestRise, float(c->getPosition().y - before));
        }
        const NxExtendedVec3 to = c->getPosition();
        const float climb = std::min(std::tan(a), tan80);
        // Each move rises with the surface by the horizontal part it keeps
        // (the walk's bit of gravity meets the surface at once).
        EXPECT_LT(steepestRise, climb * move.x + 0.01f);
        EXPECT_GT(to.y - from.y, 5 * climb * move.x) << "still climbing";
        if (degrees < 80)
        {
            EXPECT_NEAR(to.x - from.x, 10 * move.x, 0.01) << "at the move's horizontal speed";
        }
        manager->releaseController(*c);
        scene->releaseActor(*ramp);
    }
}

TEST_F(KitControllers, ShapesOutsideTheActiveGroupsArePassedThrough)
{
    Box(NxVec3(2, 1, 0), NxVec3(0.5f, 1, 10), 5);
    NxController* c = Controller(0);
    ASSERT_NE(c, nullptr);
    NxU32 flags = 0;
    c->move(NxVec3(4, 0, 0), ~(1u << 5), 0, flags);
    EXPECT_NEAR(c->getPosition().x, 4, 1e-4);
    c->move(NxVec3(-4, 0, 0), 0xffffffff, 0, flags);
    EXPECT_NE(flags & NXCC_COLLISION_SIDES, 0u);
    EXPECT_NEAR(c->getPosition().x, 2.5 + kRadius + kSkin, 3e-3);
    c->setCollision(false);
    c->move(NxVec3(-4, 0, 0), 0xffffffff, 0, flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_NEAR(c->getPosition().x, 2.5 + kRadius + kSkin - 4, 3e-3) << "through everything";
}

TEST_F(KitControllers, MovesShorterThanTheMinimumDistanceDoNothing)
{
    NxController* c = Controller(0);
    ASSERT_NE(c, nullptr);
    NxU32 flags = 0;
    c->move(NxVec3(0.01f, 0, 0), 0xffffffff, 0.02f, flags);
    EXPECT_EQ(c->getPosition().x, 0);
    c->move(NxVec3(0.03f, 0, 0), 0xffffffff, 0.02f, flags);
    EXPECT_NEAR(c->getPosition().x, 0.03, 1e-5);
}

TEST_F(KitControllers, AnotherControllerIsReportedAsAControllerNotAShape)
{
    NxController* a = Controller(0);
    NxController* b = Controller(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    hits.hits.clear();
    NxU32 flags = 0;
    a->move(NxVec3(2, 0, 0), 0xffffffff, 0, flags);
    EXPECT_EQ(hits.controllerHits, 1);
    EXPECT_TRUE(hits.hits.empty());
    EXPECT_LT(a->getPosition().x, 2 - 2 * kRadius);
}
