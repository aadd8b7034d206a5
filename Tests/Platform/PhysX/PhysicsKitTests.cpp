// The 3D physics kit over Bullet: SDK life and parameters, stepping, the
// collision-group table, trigger and contact reports from consecutive steps,
// the zero step, materials, body flags, values that are not finite, ray
// casts and cooked meshes.
#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxContactStream.h"
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxPhysics.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Runs small scenes through the SDK and compares poses, velocities and recorded events with values
// worked out by hand. A fixture owns the allocator, the error stream, one recorder and the SDK,
// and the scenes it makes all report into that one recorder, so a test that compares events over
// several phases or scenes clears them in between. A test builds actors with the fixture's
// helpers, advances them with simulate, flushStream and fetchResults in that order, then reads the
// results. Many refusals are checked twice, by the null or false result and by the number of
// messages added to the stream. The mesh tests cook into a stream in memory and build the mesh
// from the same bytes.
struct RecordingStream : NxUserOutputStream
{
    std::vector<std::string> errors;
    void reportError(NxErrorCode, const char* message, const char*, int) override
    {
        errors.push_back(message);
    }
    // Assertion messages go into the same list as errors, so tests that count messages would
    // notice an assertion too.
    NxAssertResponse reportAssertViolation(const char* message, const char*, int) override
    {
        errors.push_back(message);
        return NX_AR_CONTINUE;
    }
    void print(const char*) override {}
};

// Counts blocks, not bytes. The fixture expects live to be back at zero once the SDK is released,
// so each malloc needs its matching free through this object.
struct CountingAllocator : NxUserAllocator
{
    int live = 0;
    int total = 0;
    void* malloc(size_t size) override
    {
        ++live;
        ++total;
        return std::malloc(size);
    }
    // Resizing an existing block leaves both counts alone, since one block stays one block.
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    // Freeing null is legal and releases nothing, so it must not lower the count; otherwise live
    // would drop below the number of blocks still held.
    void free(void* memory) override
    {
        if (memory)
        {
            --live;
        }
        std::free(memory);
    }
};

struct Event
{
    std::string kind; // "enter", "stay", "leave", or contact events as bits
    // Creation sequences of the two sides: shapes for trigger events, actors for contact events.
    // Numbers of the two kinds must not be compared with each other.
    uint64_t first, second;
    // Number of the fixture step that was running when the report came, used to group events when
    // their order is checked.
    int step = 0;
    // The step is left out, so an expected event can be written as kind and pair alone, and whole
    // event lists can be compared without knowing the step numbers.
    bool operator==(const Event& o) const { return kind == o.kind && first == o.first && second == o.second; }
};

// GoogleTest prints events with this when a comparison fails, giving for example enter(4,7)
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << e.kind << "(" << e.first << "," << e.second << ")";
}

// One object serves as both reports, so trigger and contact events share a single list in the
// order they were delivered. The tests of ordering depend on that.
struct Recorder : NxUserTriggerReport, NxUserContactReport
{
    std::vector<Event> events;
    // Grows together with points, one entry per contact report. Clearing events leaves both
    // untouched, so their indexes match events only while no trigger has reported and nothing was
    // cleared.
    std::vector<NxContactPair> pairs;
    std::vector<std::vector<std::pair<NxVec3, NxVec3>>> points; // per contact report: (point, normal)
    // One entry per shape pair found in a stream, so a report whose stream holds several shape
    // pairs adds several entries and the index need not match pairs.
    std::vector<std::pair<NxShape*, NxShape*>> streamShapes;
    // Runs after the event has been stored, so a hook may release objects without spoiling the
    // record of the report that called it.
    std::function<void(NxShape&, NxShape&, NxTriggerFlag)> onTriggerHook;
    int currentStep = 0;
    void onTrigger(NxShape& trigger, NxShape& other, NxTriggerFlag status) override
    {
        // A status that is neither enter nor leave is recorded as stay.
        const char* kind = status == NX_TRIGGER_ON_ENTER   ? "enter"
                           : status == NX_TRIGGER_ON_LEAVE ? "leave"
                                                           : "stay";
        events.push_back({kind, trigger.getCreationSequence(), other.getCreationSequence(), currentStep});
        if (onTriggerHook)
        {
            onTriggerHook(trigger, other, status);
        }
    }
    void onContactNotify(NxContactPair& pair, NxU32 bits) override
    {
        // The letters are appended for the bits that are set, so a report carrying start and touch
        // together would read ST. Comparing with plain S therefore also shows that the other two
        // bits were clear.
        std::string kind;
        kind += (bits & NX_NOTIFY_ON_START_TOUCH) ? "S" : "";
        kind += (bits & NX_NOTIFY_ON_TOUCH) ? "T" : "";
        kind += (bits & NX_NOTIFY_ON_END_TOUCH) ? "E" : "";
        events.push_back({kind, pair.actors[0]->getCreationSequence(), pair.actors[1]->getCreationSequence(),
                          currentStep});
        pairs.push_back(pair);
        std::vector<std::pair<NxVec3, NxVec3>> list;
        // The stream is walked inside the callback, from shape pairs to patches to points, and the
        // points are copied out. The normal belongs to the patch, so the points of one patch are
        // stored with the same normal.
        NxContactStreamIterator it(pair.stream);
        while (it.goNextPair())
        {
            streamShapes.push_back({it.getShape(0), it.getShape(1)});
            while (it.goNextPatch())
            {
                while (it.goNextPoint())
                {
                    list.push_back({it.getPoint(), it.getPatchNormal()});
                }
            }
        }
        // Pushed even when the stream gave no points, which keeps points in step with pairs.
        points.push_back(list);
    }
};

class PhysicsKit : public testing::Test
{
protected:
    void SetUp() override
    {
        sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &allocator, &stream);
        // A fatal failure here leaves SetUp before makeScene would use the null pointer. TearDown
        // still runs in that case, which is why it tests the pointer again.
        ASSERT_NE(sdk, nullptr);
        scene = makeScene();
    }

    void TearDown() override
    {
        if (sdk)
        {
            sdk->release();
        }
        // Must come after release, because scenes and actors a test left behind are only freed
        // there. The allocator is a member of the fixture and so outlives the SDK that uses it.
        EXPECT_EQ(allocator.live, 0) << "every allocation made through the SDK is freed by release";
    }

    // Makes a scene with downward gravity whose reports go to the shared recorder. Tests that loop
    // over cases take a new scene for each and release it, so that no state carries over from one
    // case to the next.
    NxScene* makeScene()
    {
        NxSceneDesc desc;
        desc.gravity = NxVec3(0, -9.81f, 0);
        NxScene* s = sdk->createScene(desc);
        // Variable timing makes one sub step of the time passed to simulate, so expected values
        // can be worked out from the dt given. The longest step used in these tests is 0.5 s,
        // below the 1.0 set here.
        s->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);
        s->setUserTriggerReport(&recorder);
        s->setUserContactReport(&recorder);
        for (NxActorGroup i = 0; i < 3; ++i)
        {
            for (NxActorGroup j = 0; j < 3; ++j)
            {
                // Contact reports depend on these flags. Turning on all pairs of actor groups 0 to
                // 2 lets a test see every contact by default; one that wants fewer reports
                // overrides a pair afterwards.
                s->setActorGroupPairFlags(
                    i, j, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH);
            }
        }
        return s;
    }

    static NxMat34 At(float x, float y, float z)
    {
        NxMat34 m;
        m.t = NxVec3(x, y, z);
        return m;
    }

    // Dimensions are half sizes, so this is a 20 by 1 by 20 slab whose centre at -0.5 puts its top
    // at y 0. Having no body makes it static.
    NxActor* floor(NxScene* s, NxCollisionGroup group = 0, NxMaterialIndex material = 0)
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(10, 0.5f, 10);
        box.group = group;
        box.materialIndex = material;
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        desc.globalPose = At(0, -0.5f, 0);
        return s->createActor(desc);
    }

    // A sphere of radius 0.5 and mass 1, so at rest on the floor its centre is at y 0.5. The
    // descriptions are locals that point at each other and have to live until createActor returns.
    NxActor* ball(NxScene* s, float y, NxCollisionGroup group = 0, NxMaterialIndex material = 0, float x = 0)
    {
        NxSphereShapeDesc sphere;
        sphere.radius = 0.5f;
        sphere.group = group;
        sphere.materialIndex = material;
        NxBodyDesc body;
        body.mass = 1;
        NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.body = &body;
        desc.globalPose = At(x, y, 0);
        return s->createActor(desc);
    }

    // A static box reaching half above and half below y. It reports overlaps and pushes nothing;
    // its flags are replaced as a whole by the trigger setting.
    NxActor* triggerBox(NxScene* s, float y, float half = 1)
    {
        NxBoxShapeDesc box;
        box.dimensions = NxVec3(half, half, half);
        box.shapeFlags = NX_TRIGGER_ENABLE;
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        desc.globalPose = At(0, y, 0);
        return s->createActor(desc);
    }

    // Advances count steps of dt each, waiting for the results of each one before the next. The
    // ASSERT only leaves this helper, so the calling test goes on after a failure.
    void step(NxScene* s, float dt = 0.02f, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // Raised before simulate, so that reports coming from this step carry its number. It
            // is not reset between scenes.
            ++recorder.currentStep;
            s->simulate(dt);
            s->flushStream();
            ASSERT_TRUE(s->fetchResults(NX_RIGID_BODY_FINISHED, true));
        }
    }

    // The SDK is given the addresses of the allocator and the stream, and the scenes that of the
    // recorder. As members they stay valid until after TearDown has released the SDK.
    CountingAllocator allocator;
    RecordingStream stream;
    Recorder recorder;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* scene = nullptr;
};

} // namespace

// A plain TEST, because the fixture would already hold the one SDK allowed at a time.
TEST(PhysicsKitSdk, OneSdkOfTheKnownVersionAtATime)
{
    RecordingStream stream;
    NxErrorCode code = NXE_NO_ERROR;
    EXPECT_EQ(NxCreatePhysicsSDK(0x02070000, nullptr, &stream, NxPhysicsSDKDesc(), &code), nullptr);
    EXPECT_EQ(code, NXE_INVALID_PARAMETER);
    NxPhysicsSDK* sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
    ASSERT_NE(sdk, nullptr);
    // Asked for while the first SDK is still alive: a right version is refused all the same, with
    // a different code from the wrong version above.
    EXPECT_EQ(NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream, NxPhysicsSDKDesc(), &code),
              nullptr);
    EXPECT_EQ(code, NXE_INVALID_OPERATION);
    // One message from each refusal; the successful creation between them adds none.
    EXPECT_EQ(stream.errors.size(), 2u);
    sdk->release();
    sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, nullptr, &stream);
    ASSERT_NE(sdk, nullptr) << "after release a new SDK can be made";
    sdk->release();
}

// Reads two defaults, then shows that a NaN value and a parameter number outside the known ones
// return false, leave the stored 0.01 as it was and report one error each.
TEST_F(PhysicsKit, ParametersKeepWhatIsSetAndRefuseWhatIsNotFinite)
{
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_BOUNCE_THRESHOLD), -2.0f);
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_MAX_ANGULAR_VELOCITY), 7.0f);
    EXPECT_TRUE(sdk->setParameter(NX_SKIN_WIDTH, 0.01f));
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.01f);
    EXPECT_FALSE(sdk->setParameter(NX_SKIN_WIDTH, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(sdk->setParameter((NxParameter)500, 1));
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_SKIN_WIDTH), 0.01f);
    EXPECT_EQ(stream.errors.size(), 2u);
}

TEST_F(PhysicsKit, VariableTimingAdvancesOneSubStepOfTheWholeTime)
{
    NxActor* body = ball(scene, 10);
    ASSERT_NE(body, nullptr);
    step(scene, 0.5f);
    // One semi-implicit Euler step: velocity first, then position.
    EXPECT_NEAR(body->getLinearVelocity().y, -9.81f * 0.5f, 1e-4f);
    // Speed after the step is 4.905, held for 0.5 s, so the ball drops 2.4525 to 7.5475. Two steps
    // of 0.25 s would end at the same speed but drop only about 1.84, so the position is what
    // shows a single sub step.
    EXPECT_NEAR(body->getGlobalPosition().y, 10 - 9.81f * 0.25f, 1e-4f);
}

TEST_F(PhysicsKit, BallComesToRestOnTheFloorAndFallsAsleep)
{
    NxActor* ground = floor(scene);
    NxActor* body = ball(scene, 2);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(body, nullptr);
    // The static floor is counted by its shapes, not as an actor, so only the ball appears here.
    EXPECT_EQ(scene->getNbActors(), 1u);
    EXPECT_EQ(scene->getNbStaticShapes(), 1u);
    // Eight simulated seconds: enough to fall, settle and then stay still long enough to be put to
    // sleep.
    step(scene, 0.02f, 400);
    EXPECT_NEAR(body->getGlobalPosition().y, 0.5f, 0.03f);
    EXPECT_TRUE(body->isSleeping());
    body->wakeUp();
    EXPECT_FALSE(body->isSleeping());
    body->putToSleep();
    EXPECT_TRUE(body->isSleeping());
}

// More resting contacts than a scene keeps ready-made: the rest are made as
// they come, every ball stands on the floor, each start of touch is reported,
// and releasing the SDK frees them all (the fixture checks).
TEST_F(PhysicsKit, HundredsOfBallsEachRestOnTheFloorAndReportTheirTouch)
{
    ASSERT_NE(floor(scene), nullptr);
    std::vector<NxActor*> balls;
    for (int row = 0; row < 19; ++row)
    {
        for (int column = 0; column < 19; ++column)
        {
            // Spacing of 1.05 exceeds the diameter of 1, so neighbours do not touch and the floor
            // is each ball's only contact. Nineteen of them run from -9.45 to 9.45, and with the
            // radius reach 9.95, just inside the floor's edge at 10.
            NxActor* b = ball(scene, 0.6f, 0, 0, -9.45f + 1.05f * (float)column);
            ASSERT_NE(b, nullptr);
            NxVec3 at = b->getGlobalPosition();
            // The helper places balls at z 0 only, so the row is applied by moving the ball before
            // the first step.
            at.z = -9.45f + 1.05f * (float)row;
            b->setGlobalPosition(at);
            balls.push_back(b);
        }
    }
    step(scene, 0.02f, 50);
    for (size_t i = 0; i < balls.size(); ++i)
        ASSERT_NEAR(balls[i]->getGlobalPosition().y, 0.5f, 0.03f) << "ball " << i;
    size_t touches = 0;
    for (const Event& e : recorder.events)
        touches += e.kind.find('S') != std::string::npos ? 1 : 0;
    // Exactly one start per ball, 361 in all: a ball that bounced off and touched again would
    // raise the count.
    EXPECT_EQ(touches, balls.size());
}

TEST_F(PhysicsKit, CollisionGroupTableDecidesWhichShapesMeet)
{
    struct Case
    {
        NxCollisionGroup floorGroup, ballGroup;
        bool disable1, disable2; // which entry of the table is switched off
        bool lands;
    };
    const Case cases[] = {
        {3, 5, false, false, true},
        {3, 5, true, false, false}, // setting (3, 5) also sets (5, 3)
        {3, 5, false, true, false},
        {3, 3, true, false, true}, // another pair switched off does not matter
    };
    for (const Case& c : cases)
    {
        NxScene* s = makeScene();
        if (c.disable1)
        {
            // When both groups are 3, the entry switched off is (7, 5), which neither actor uses,
            // so the ball must still land. In the other cases it is (3, 5), the pair under test.
            s->setGroupCollisionFlag(c.floorGroup == c.ballGroup ? 7 : 3, 5, false);
        }
        if (c.disable2)
        {
            s->setGroupCollisionFlag(5, 3, false);
        }
        // Setting either entry must show in both, whichever order the groups were given in.
        EXPECT_EQ(s->getGroupCollisionFlag(3, 5), s->getGroupCollisionFlag(5, 3));
        floor(s, c.floorGroup);
        NxActor* body = ball(s, 1, c.ballGroup);
        step(s, 0.02f, 100);
        // Two seconds of falling take a ball that misses the floor many metres down, while one
        // that lands stays near 0.5, so 0.3 separates the two clearly.
        EXPECT_EQ(body->getGlobalPosition().y > 0.3f, c.lands)
            << "groups " << c.floorGroup << "/" << c.ballGroup << " y " << body->getGlobalPosition().y;
        sdk->releaseScene(*s);
    }
}

// A ball sinks into a floor it may not meet; once they may meet again (by
// the table, the ball's group or its flag) the same pair is tested again and
// pushes the ball back out instead of letting it fall through.
TEST_F(PhysicsKit, ShapePairsMeetAgainOnceTheirGroupsOrFlagsAllowIt)
{
    struct Case
    {
        const char* name;
        // Plain function pointers, which the lambdas below can convert to because they capture
        // nothing. The scene and the ball's shape come in as arguments instead.
        void (*forbid)(NxScene*, NxShape*);
        void (*allow)(NxScene*, NxShape*);
    };
    const Case cases[] = {
        {"group table", [](NxScene* s, NxShape*) { s->setGroupCollisionFlag(3, 5, false); },
         [](NxScene* s, NxShape*) { s->setGroupCollisionFlag(3, 5, true); }},
        {"shape group",
         [](NxScene* s, NxShape* ball)
         {
             // Group 6 may not meet the floor's group 3 while group 5 may, so moving the ball from
             // 5 to 6 and back forbids and allows the pair without changing the table again.
             s->setGroupCollisionFlag(3, 6, false);
             ball->setGroup(6);
         },
         [](NxScene*, NxShape* ball) { ball->setGroup(5); }},
        {"shape flag", [](NxScene*, NxShape* ball) { ball->setFlag(NX_SF_DISABLE_COLLISION, true); },
         [](NxScene*, NxShape* ball) { ball->setFlag(NX_SF_DISABLE_COLLISION, false); }},
    };
    for (const Case& c : cases)
    {
        NxScene* s = makeScene();
        floor(s, 3);
        // Starts 0.05 deep in the floor, so the pair overlaps before, during and after the time it
        // is forbidden. No new overlap arises that could bring the pair back on its own.
        NxActor* body = ball(s, 0.45f, 5);
        c.forbid(s, body->getShapes()[0]);
        step(s, 0.02f, 3);
        // Three free steps drop the ball by 0.02 x 0.1962 x (1 + 2 + 3), about 0.024, to roughly
        // 0.426. A floor that still pushed would keep it from going below 0.44.
        EXPECT_LT(body->getGlobalPosition().y, 0.44f) << c.name << ": the ball sinks in";
        c.allow(s, body->getShapes()[0]);
        step(s, 0.02f, 100);
        EXPECT_NEAR(body->getGlobalPosition().y, 0.5f, 0.03f) << c.name << ": the floor carries it again";
        sdk->releaseScene(*s);
    }
}

// Static bounds are brought up to date only when a static actor moves; a
// floor moved after it has stood still for a while carries balls at its new
// place and no longer at its old one.
TEST_F(PhysicsKit, AStaticActorMovedAfterStandingStillCollidesWhereItIsNow)
{
    NxActor* ground = floor(scene);
    step(scene, 0.02f, 10);
    // The floor now covers x from 20 to 40, clear of its old range of -10 to 10, so a ball at 30
    // and one at 0 tell the new place from the old.
    ground->setGlobalPose(At(30, -0.5f, 0));
    step(scene, 0.02f, 10);
    NxActor* over = ball(scene, 1, 0, 0, 30);
    NxActor* away = ball(scene, 1, 0, 0, 0);
    step(scene, 0.02f, 100);
    EXPECT_NEAR(over->getGlobalPosition().y, 0.5f, 0.03f);
    EXPECT_LT(away->getGlobalPosition().y, -1);
}

TEST_F(PhysicsKit, ContactReportsStartTouchAndEndFromConsecutiveSteps)
{
    NxActor* ground = floor(scene);
    NxActor* body = ball(scene, 0.6f);
    step(scene, 0.02f, 30);
    ASSERT_FALSE(recorder.events.empty());
    uint64_t g = ground->getCreationSequence(), b = body->getCreationSequence();
    // The first report is a start alone and the last a touch alone, so the bits are not mixed at
    // either end of the contact.
    EXPECT_EQ(recorder.events.front(), (Event{"S", g, b}));
    EXPECT_EQ(recorder.events.back(), (Event{"T", g, b}));
    // Floor made first: it is the first actor; the normal points from the
    // ball towards it, and the points lie on the floor's top.
    ASSERT_FALSE(recorder.points.back().empty());
    for (auto& [point, normal] : recorder.points.back())
    {
        EXPECT_NEAR(normal.y, -1, 1e-3f);
        EXPECT_NEAR(point.y, 0, 0.03f);
    }
    // The normal points down towards the floor, so the force is negative in y and is negated here.
    // A 1 kg ball weighs about 9.81; half of that is the least accepted, since the force in a
    // single step may vary.
    EXPECT_GT(-recorder.pairs.back().sumNormalForce.y, 9.81f * 0.5f) << "the floor carries the ball's weight";
    EXPECT_EQ(recorder.streamShapes.back().first, ground->getShapes()[0]);
    EXPECT_EQ(recorder.streamShapes.back().second, body->getShapes()[0]);

    recorder.events.clear();
    // Moved far away by hand, so the pair is apart at the next step. That step must give exactly
    // one report, the end of touch.
    body->setGlobalPosition(NxVec3(0, 5, 0));
    step(scene);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], (Event{"E", g, b}));
}

TEST_F(PhysicsKit, ActorGroupPairFlagsChooseTheReports)
{
    struct Case
    {
        NxU32 flags;
        std::vector<std::string> kinds; // over a landing and a lift-off
    };
    const Case cases[] = {
        {0, {}},
        {NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH, {"S", "E"}},
        {NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH, {"S", "T", "E"}},
    };
    for (const Case& c : cases)
    {
        NxScene* s = makeScene();
        s->setActorGroupPairFlags(0, 1, c.flags);
        // The ball is moved to actor group 1 below, so only the pair (0, 1) set above decides what
        // is reported in this case.
        s->setActorGroupPairFlags(1, 1, 0);
        NxActor* ground = floor(s);
        NxActor* body = ball(s, 0.5f);
        body->setGroup(1);
        // The recorder is shared by the scenes of all the cases, so the events of the case before
        // must go first.
        recorder.events.clear();
        // The ball starts just touching: the first step gives the start, the second the touch, and
        // the step after the move away the end. That is one event of each kind when all flags are
        // set.
        step(s, 0.02f, 2);
        body->setGlobalPosition(NxVec3(0, 5, 0));
        step(s);
        std::vector<std::string> kinds;
        for (const Event& e : recorder.events)
        {
            kinds.push_back(e.kind);
        }
        EXPECT_EQ(kinds, c.kinds) << "flags " << c.flags;
        // Read with the groups swapped, which shows that the pair's order does not matter.
        EXPECT_EQ(s->getActorGroupPairFlags(1, 0), c.flags);
        (void)ground;
        sdk->releaseScene(*s);
    }
}

TEST_F(PhysicsKit, TriggerReportsEnterStayAndLeave)
{
    NxActor* zone = triggerBox(scene, 0);
    NxActor* body = ball(scene, 3);
    body->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    body->setLinearVelocity(NxVec3(0, -10, 0));
    uint64_t t = zone->getShapes()[0]->getCreationSequence(), o = body->getShapes()[0]->getCreationSequence();
    // The ball moves 1 down per step from y 3 and overlaps the zone while its centre is within 1.5
    // of 0, that is at 1, 0 and -1. Those give enter, stay and stay, and -2 gives leave; six steps
    // cover all of them.
    step(scene, 0.1f, 6);
    std::vector<Event> expected = {{"enter", t, o}, {"stay", t, o}, {"stay", t, o}, {"leave", t, o}};
    EXPECT_EQ(recorder.events, expected);
    EXPECT_NEAR(body->getLinearVelocity().y, -10, 1e-4f) << "a trigger does not push";
}

TEST_F(PhysicsKit, TriggerFlagsFilterStatusesAndStaticPairsNeverReport)
{
    NxActor* zone = triggerBox(scene, 0);
    zone->getShapes()[0]->setFlag(NX_TRIGGER_ON_STAY, false);
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.2f, 0.2f, 0.2f);
    NxActorDesc still;
    still.shapes.push_back(&box);
    // The small box lies within the trigger but clear of the ball: its nearest corner at (0.5,
    // 0.5) is about 0.71 from the ball's centre, beyond the radius of 0.5. A contact report would
    // otherwise add to the count below.
    still.globalPose = At(0.7f, 0.7f, 0);
    ASSERT_NE(scene->createActor(still), nullptr); // a static box inside the trigger
    NxActor* body = ball(scene, 0);
    body->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    step(scene, 0.02f, 3);
    ASSERT_EQ(recorder.events.size(), 1u) << "enter only: stays are switched off, static pairs never meet";
    EXPECT_EQ(recorder.events[0].kind, "enter");
    EXPECT_EQ(recorder.events[0].second, body->getShapes()[0]->getCreationSequence());
}

// With a dt of zero the overlap is still found and reported, and a second such step counts as a
// later one, turning enter into stay. The ball has a velocity, so an unchanged position shows that
// no time passed.
TEST_F(PhysicsKit, ZeroStepDetectsAndReportsButMovesNothing)
{
    triggerBox(scene, 0);
    NxActor* body = ball(scene, 0);
    body->setLinearVelocity(NxVec3(1, 0, 0));
    step(scene, 0);
    step(scene, 0);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].kind, "enter");
    EXPECT_EQ(recorder.events[1].kind, "stay");
    EXPECT_EQ(body->getGlobalPosition(), NxVec3(0, 0, 0));
    // Each simulate is answered by one fetchResults, already called inside the helper. Asking
    // again without a new simulate returns false.
    EXPECT_FALSE(scene->fetchResults(NX_RIGID_BODY_FINISHED, true)) << "nothing pending after delivery";
}

TEST_F(PhysicsKit, ReportsComeInCreationOrderAndRepeatExactly)
{
    // Builds and runs the same scene from nothing and returns copies of the events and final
    // poses, because the second run clears the recorder.
    auto run = [this]()
    {
        recorder.events.clear();
        NxScene* s = makeScene();
        floor(s);
        triggerBox(s, 1.5f, 3);
        std::vector<NxActor*> balls;
        for (int i = 0; i < 6; ++i)
        {
            balls.push_back(ball(s, 1 + i * 0.7f, 0, 0, -2.5f + i));
        }
        step(s, 0.02f, 120);
        std::vector<float> poses;
        for (NxActor* a : balls)
        {
            NxVec3 p = a->getGlobalPosition();
            poses.insert(poses.end(), {p.x, p.y, p.z});
        }
        sdk->releaseScene(*s);
        return std::make_pair(recorder.events, poses);
    };
    auto first = run();
    auto second = run();
    ASSERT_FALSE(first.first.empty());
    // Compared exactly, without tolerance: the same calls in the same order must give the same
    // bits.
    EXPECT_EQ(first.second, second.second) << "same scene, same poses";
    ASSERT_EQ(first.first.size(), second.first.size());
    for (size_t i = 0; i < first.first.size(); ++i)
    {
        // Sequences differ between runs by a fixed offset; kinds and order match.
        EXPECT_EQ(first.first[i].kind, second.first[i].kind) << i;
    }
    // Within one step, trigger reports precede contact reports and each kind
    // is sorted by its pair of creation sequences.
    const std::vector<Event>& events = first.first;
    for (size_t i = 1; i < events.size(); ++i)
    {
        const Event& a = events[i - 1];
        const Event& b = events[i];
        // Order is only promised within one step, so neighbours from different steps are not
        // compared.
        if (a.step != b.step)
        {
            continue;
        }
        // Trigger kinds are lower-case words and contact kinds upper-case letters, so the first
        // character tells which report an event came from.
        bool aTrigger = std::islower(a.kind[0]), bTrigger = std::islower(b.kind[0]);
        // False only when a contact report stands directly before a trigger report of the same
        // step.
        EXPECT_TRUE(aTrigger >= bTrigger) << "triggers first, at " << i;
        if (aTrigger == bTrigger)
        {
            // Strictly less, so this also rules out the same pair being reported twice by one kind
            // of report within a step.
            EXPECT_LT(std::make_pair(a.first, a.second), std::make_pair(b.first, b.second))
                << "sorted, at " << i;
        }
    }
}

TEST_F(PhysicsKit, ReleasingInsideACallbackDropsThatObjectsLaterReports)
{
    NxActor* zone = triggerBox(scene, 0, 3);
    // Made before the other ball, so its enter is delivered first and the hook can release the
    // second ball while that ball's own report is still waiting. The two are 2 apart and do not
    // touch, so no contact reports interfere.
    NxActor* first = ball(scene, 0, 0, 0, -1);
    NxActor* second = ball(scene, 0, 0, 0, 1);
    (void)zone;
    int calls = 0;
    recorder.onTriggerHook = [&](NxShape&, NxShape& other, NxTriggerFlag)
    {
        ++calls;
        if (&other.getActor() == first)
        {
            scene->releaseActor(*second);
        }
    };
    step(scene, 0);
    EXPECT_EQ(calls, 1) << "the second ball's enter is not delivered once it is gone";
}

TEST_F(PhysicsKit, MaterialsCombineRestitutionByTheStrongerMode)
{
    struct Case
    {
        float r0, r1;
        NxCombineMode m0, m1;
        float expected;
    };
    // When the modes differ, one wins: min over average gives 0.2, multiply over min gives 0.8 x
    // 0.5 = 0.4, and max over average gives 0.8. With average on both sides, 0.8 and 0.2 give 0.5.
    const Case cases[] = {
        {0.8f, 0.2f, NX_CM_AVERAGE, NX_CM_AVERAGE, 0.5f}, {0.8f, 0.2f, NX_CM_MIN, NX_CM_AVERAGE, 0.2f},
        {0.8f, 0.5f, NX_CM_MULTIPLY, NX_CM_MIN, 0.4f},    {0.8f, 0.2f, NX_CM_AVERAGE, NX_CM_MAX, 0.8f},
        {0.0f, 0.0f, NX_CM_AVERAGE, NX_CM_AVERAGE, 0.0f},
    };
    for (const Case& c : cases)
    {
        NxScene* s = makeScene();
        NxMaterialDesc d0, d1;
        d0.restitution = c.r0;
        d0.restitutionCombineMode = c.m0;
        d1.restitution = c.r1;
        d1.restitutionCombineMode = c.m1;
        NxMaterial* a = s->createMaterial(d0);
        NxMaterial* b = s->createMaterial(d1);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Index 0 is the scene's default material, so the first two made in a fresh scene get 1
        // and 2.
        EXPECT_EQ(a->getMaterialIndex(), 1);
        EXPECT_EQ(b->getMaterialIndex(), 2);
        floor(s, 0, a->getMaterialIndex());
        NxActor* body = ball(s, 0.6f, 0, b->getMaterialIndex());
        // Without gravity the ball arrives at exactly 5, so its highest upward speed divided by 5
        // is the combined restitution.
        body->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        body->setLinearVelocity(NxVec3(0, -5, 0));
        float up = 0;
        for (int i = 0; i < 20; ++i)
        {
            step(s, 0.01f);
            // The peak is kept because the step in which the bounce happens is not known
            // beforehand. The gap of 0.1 takes about two steps, well within the 20.
            up = std::max(up, body->getLinearVelocity().y);
        }
        EXPECT_NEAR(up / 5, c.expected, 0.05f) << c.r0 << " " << c.r1 << " modes " << c.m0 << " " << c.m1;
        sdk->releaseScene(*s);
    }
}

TEST_F(PhysicsKit, MaterialIndicesAreReusedAndBadDescriptionsRefused)
{
    NxMaterialDesc good;
    NxMaterial* a = scene->createMaterial(good);
    NxMaterial* b = scene->createMaterial(good);
    ASSERT_NE(a, nullptr);
    scene->releaseMaterial(*a);
    NxMaterial* c = scene->createMaterial(good);
    // The index freed by the release is given out again, while the second material keeps index 2.
    EXPECT_EQ(c->getMaterialIndex(), 1);
    EXPECT_EQ(scene->getMaterialFromIndex(2), b);
    // One fault each: restitution above 1, negative friction, infinite friction, and anisotropy
    // whose direction has no length. Each must add exactly one message.
    NxMaterialDesc bad[4];
    bad[0].restitution = 1.5f;
    bad[1].dynamicFriction = -1;
    bad[2].staticFriction = std::numeric_limits<float>::infinity();
    bad[3].flags = NX_MF_ANISOTROPIC;
    bad[3].dirOfAnisotropy = NxVec3(0, 0, 0);
    size_t errors = stream.errors.size();
    for (const NxMaterialDesc& d : bad)
    {
        EXPECT_EQ(scene->createMaterial(d), nullptr);
    }
    EXPECT_EQ(stream.errors.size(), errors + 4);
    NxMaterialDesc saved;
    scene->getMaterialFromIndex(0)->saveToDesc(saved);
    // Loading into an existing material has to check the description before writing, so that a
    // refusal does not leave it half changed.
    scene->getMaterialFromIndex(0)->loadFromDesc(bad[0]);
    NxMaterialDesc after;
    scene->getMaterialFromIndex(0)->saveToDesc(after);
    EXPECT_EQ(after.restitution, saved.restitution) << "a refused description changes nothing";
}

TEST_F(PhysicsKit, NonFiniteValuesNeverReachTheSimulation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    NxActor* body = ball(scene, 5);
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    NxMat34 badPose = At(0, nan, 0);
    // Each call must report exactly one error and change nothing. The zero quaternion is finite
    // but cannot be normalised to a rotation, and the step of -1 is finite but runs backwards.
    const Case cases[] = {
        {"position", [&] { body->setGlobalPosition(NxVec3(nan, 0, 0)); }},
        {"pose", [&] { body->setGlobalPose(badPose); }},
        {"rotation", [&] { body->setGlobalOrientationQuat(NxQuat(0, 0, 0, 0)); }},
        {"velocity", [&] { body->setLinearVelocity(NxVec3(0, inf, 0)); }},
        {"angular velocity", [&] { body->setAngularVelocity(NxVec3(0, 0, -inf)); }},
        {"force", [&] { body->addForce(NxVec3(nan, 0, 0), NX_IMPULSE); }},
        {"torque", [&] { body->addTorque(NxVec3(nan, 0, 0)); }},
        {"mass", [&] { body->setMass(nan); }},
        {"damping", [&] { body->setLinearDamping(inf); }},
        {"gravity", [&] { scene->setGravity(NxVec3(0, nan, 0)); }},
        {"step", [&] { scene->simulate(nan); }},
        {"negative step", [&] { scene->simulate(-1); }},
        {"shape pose", [&] { body->getShapes()[0]->setLocalPose(badPose); }},
        {"radius", [&] { body->getShapes()[0]->setRadius(inf); }},
    };
    for (const Case& c : cases)
    {
        size_t errors = stream.errors.size();
        c.call();
        EXPECT_EQ(stream.errors.size(), errors + 1) << c.what;
    }
    EXPECT_EQ(body->getGlobalPosition(), NxVec3(0, 5, 0));
    EXPECT_EQ(body->getLinearVelocity(), NxVec3(0, 0, 0));
    EXPECT_FLOAT_EQ(body->getMass(), 1);
    EXPECT_FLOAT_EQ(body->getShapes()[0]->getRadius(), 0.5f);
    // A step that still works shows that the two refused simulate calls left nothing pending. The
    // ball falling to a finite height shows that the NaN gravity did not replace the real one.
    step(scene, 0.02f);
    EXPECT_TRUE(std::isfinite(body->getGlobalPosition().y));
    EXPECT_LT(body->getGlobalPosition().y, 5);

    NxActorDesc desc;
    desc.globalPose = badPose;
    EXPECT_EQ(scene->createActor(desc), nullptr);
    NxSphereShapeDesc negative;
    negative.radius = -1;
    // The pose is made good again, so the negative radius is the only reason left to refuse.
    desc.globalPose = NxMat34();
    desc.shapes.push_back(&negative);
    EXPECT_EQ(scene->createActor(desc), nullptr);
    EXPECT_EQ(scene->getNbStaticShapes(), 0u) << "a refused actor leaves nothing behind";
}

TEST_F(PhysicsKit, ActorPoseStaysApartFromTheCentreOfMass)
{
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
    // Puts the box, and with it the centre of mass, 2 along x from the actor's origin. With the
    // actor at x 1 the centre lies at x 3 in the world, and the two must not be mixed up.
    box.localPose = At(2, 0, 0);
    NxBodyDesc body;
    body.mass = 3;
    NxActorDesc desc;
    desc.shapes.push_back(&box);
    desc.body = &body;
    desc.globalPose = At(1, 1, 1);
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_FLOAT_EQ(actor->getMass(), 3);
    EXPECT_NEAR(actor->getCMassLocalPose().t.x, 2, 1e-5f);
    EXPECT_NEAR(actor->getGlobalPosition().x, 1, 1e-5f);
    EXPECT_NEAR(actor->getShapes()[0]->getGlobalPose().t.x, 3, 1e-5f);
    // Spinning about the centre of mass swings the actor's origin round it.
    actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // Damping would slow the spin and leave the half turn unfinished.
    actor->setAngularDamping(0);
    actor->setAngularVelocity(NxVec3(0, 1, 0));
    // 3.14 s at 1 rad/s is half a turn. The centre stays at x 3 while the origin swings from 2 on
    // one side, x 1, to 2 on the other, x 5.
    step(scene, 0.01f, 314);
    EXPECT_NEAR(actor->getShapes()[0]->getGlobalPose().t.x, 3, 1e-2f);
    EXPECT_NEAR(actor->getGlobalPosition().x, 5, 0.05f);
}

// Two small balls on a diagonal: the body turns freely about the line
// through them (almost no inertia) and hard about the two axes across it.
// The mass frame takes the tensor's principal axes, so spinning about the
// diagonal stays about it instead of wobbling.
TEST_F(PhysicsKit, InertiaKeepsItsPrincipalAxesNotJustItsDiagonal)
{
    NxSphereShapeDesc a, b;
    a.radius = b.radius = 0.05f;
    a.localPose = At(1, 1, 0);
    b.localPose = At(-1, -1, 0);
    NxBodyDesc body;
    body.mass = 2;
    NxActorDesc desc;
    desc.shapes = {&a, &b};
    desc.body = &body;
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    const NxVec3 moments = actor->getMassSpaceInertiaTensor();
    const NxMat33 axes = actor->getCMassLocalPose().M;
    // Per ball: mass 1 at distance sqrt 2 from the centre, so 2 across the
    // diagonal (and about z), and only the balls' own 0.4 m r^2 along it.
    const float own = 2 * 0.4f * 1 * 0.05f * 0.05f;
    int along = -1;
    for (int i = 0; i < 3; ++i)
    {
        const float m = i == 0 ? moments.x : i == 1 ? moments.y : moments.z;
        // The moments are about 0.002 along the line and 4.002 across it, so 0.1 separates them.
        // Taking only the tensor's diagonal would give about 2, 2 and 4, no axis would pass, and
        // along would stay -1.
        if (m < 0.1f)
        {
            along = i;
            EXPECT_NEAR(m, own, 1e-4f);
        }
        else
        {
            EXPECT_NEAR(m, 4 + own, 1e-3f);
        }
    }
    ASSERT_GE(along, 0) << moments.x << " " << moments.y << " " << moments.z;
    // That axis (a column of the mass frame) lies along (1, 1, 0).
    const float x = axes.m[0 * 3 + along], y = axes.m[1 * 3 + along], z = axes.m[2 * 3 + along];
    EXPECT_NEAR(std::fabs(x), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(std::fabs(y), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(z, 0, 1e-3f);
    // The axis may come out pointing either way, so only the product is checked: x and y must have
    // the same sign, which excludes the other diagonal (1, -1, 0).
    EXPECT_GT(x * y, 0);

    actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    actor->setAngularDamping(0);
    actor->setAngularVelocity(NxVec3(std::sqrt(0.5f), std::sqrt(0.5f), 0));
    // One second of spin, about one radian. Around a wrong axis the balls would have left their
    // places visibly by then.
    step(scene, 0.01f, 100);
    const NxVec3 w = actor->getAngularVelocity();
    EXPECT_NEAR(w.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(w.y, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(w.z, 0, 1e-3f) << "no wobble";
    EXPECT_NEAR(actor->getShapes()[0]->getGlobalPose().t.x, 1, 1e-3f) << "the balls stay on the axis";
}

// Each body keeps its own solver iteration count: two like stacks of boxes
// apart from each other (two islands), one asking for 1 iteration and one
// for 60, settle differently; the few iterations leave the top box lower.
TEST_F(PhysicsKit, SolverIterationsAreEachIslandsOwn)
{
    NxBoxShapeDesc floorBox;
    floorBox.dimensions = NxVec3(20, 0.5f, 20);
    NxActorDesc floorDesc;
    floorDesc.shapes.push_back(&floorBox);
    floorDesc.globalPose = At(0, -0.5f, 0);
    ASSERT_NE(scene->createActor(floorDesc), nullptr);
    NxActor* tops[2] = {};
    const NxU32 counts[2] = {1, 60};
    for (int s = 0; s < 2; ++s)
        for (int level = 0; level < 8; ++level)
        {
            NxBoxShapeDesc box;
            box.dimensions = NxVec3(0.5f, 0.5f, 0.5f);
            NxBodyDesc body;
            body.mass = 1;
            body.solverIterationCount = counts[s];
            NxActorDesc desc;
            desc.shapes.push_back(&box);
            desc.body = &body;
            desc.globalPose = At(s == 0 ? -6.0f : 6.0f, 0.5f + (float)level, 0);
            // Overwritten at each level, so after the loop it holds the topmost box, with its
            // centre at 0.5 + 7 = 7.5.
            tops[s] = scene->createActor(desc);
            ASSERT_NE(tops[s], nullptr);
            EXPECT_EQ(tops[s]->getSolverIterationCount(), counts[s]);
        }
    // One second in 60 steps, the same for both stacks because they share a scene; only their
    // iteration counts and places differ.
    step(scene, 1.0f / 60, 60);
    const float few = tops[0]->getGlobalPosition().y, many = tops[1]->getGlobalPosition().y;
    EXPECT_NEAR(many, 7.5f, 0.05f) << "60 iterations hold the stack up";
    EXPECT_LT(few, many - 0.01f) << "1 iteration lets it sink further";
}

TEST_F(PhysicsKit, BodyFlagsFreezeKinematicAndGravity)
{
    NxActor* frozen = ball(scene, 5, 0, 0, -3);
    frozen->raiseBodyFlag(NX_BF_FROZEN_POS_Y);
    NxActor* weightless = ball(scene, 5, 0, 0, 0);
    weightless->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    NxActor* moved = ball(scene, 5, 0, 0, 3);
    moved->raiseBodyFlag(NX_BF_KINEMATIC);
    // Gives a kinematic body its target, which it reaches in the next step rather than at once.
    moved->moveGlobalPosition(NxVec3(3, 6, 0));
    step(scene, 0.02f);
    EXPECT_FLOAT_EQ(frozen->getGlobalPosition().y, 5);
    EXPECT_FLOAT_EQ(weightless->getGlobalPosition().y, 5);
    EXPECT_NEAR(moved->getGlobalPosition().y, 6, 1e-5f);
    step(scene, 0.02f, 5);
    EXPECT_NEAR(moved->getGlobalPosition().y, 6, 1e-5f) << "a kinematic body stays where it was moved";
    moved->clearBodyFlag(NX_BF_KINEMATIC);
    step(scene, 0.02f, 5);
    // Once the flag is cleared, gravity takes hold again from the height it was moved to.
    EXPECT_LT(moved->getGlobalPosition().y, 6);

    // Statics refuse body calls.
    NxActor* ground = floor(scene);
    size_t errors = stream.errors.size();
    ground->setLinearVelocity(NxVec3(1, 0, 0));
    ground->raiseBodyFlag(NX_BF_KINEMATIC);
    // One message for each of the two refused calls.
    EXPECT_EQ(stream.errors.size(), errors + 2);
}

TEST_F(PhysicsKit, ForceModesScaleByMassOrNot)
{
    struct Case
    {
        NxForceMode mode;
        float expectedVelocity; // after one step of 0.5 s with 2 units on a 4 kg body
    };
    // The force is spread over the step and divided by mass, giving 0.25; acceleration ignores
    // mass, giving 1; an impulse is divided by mass but not scaled by time, giving 0.5; a velocity
    // change is taken as it is, giving 2.
    const Case cases[] = {
        {NX_FORCE, 2.0f / 4 * 0.5f},
        {NX_ACCELERATION, 2.0f * 0.5f},
        {NX_IMPULSE, 2.0f / 4},
        {NX_VELOCITY_CHANGE, 2.0f},
    };
    for (const Case& c : cases)
    {
        NxActor* body = ball(scene, 50);
        body->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        // With the helper's mass of 1, force and acceleration would give the same speed, as would
        // impulse and velocity change, and the modes could not be told apart.
        body->setMass(4);
        body->addForce(NxVec3(2, 0, 0), c.mode);
        step(scene, 0.5f);
        EXPECT_NEAR(body->getLinearVelocity().x, c.expectedVelocity, 1e-4f) << "mode " << c.mode;
        // The next case puts its ball in the same place, so this one has to go first or the two
        // would collide.
        scene->releaseActor(*body);
    }
}

TEST_F(PhysicsKit, ShapesResizeAndTriggersFollowTheirBody)
{
    NxActor* ground = floor(scene);
    NxActor* body = ball(scene, 3);
    body->getShapes()[0]->setRadius(1);
    NxSphereShapeDesc sensor;
    sensor.radius = 0.2f;
    // Sits 2 above the ball's centre and follows the body, so it is at y 3 once the enlarged ball
    // rests at 1.
    sensor.localPose = At(0, 2, 0);
    sensor.shapeFlags = NX_TRIGGER_ENABLE;
    NxShape* trigger = body->createShape(sensor);
    ASSERT_NE(trigger, nullptr);
    step(scene, 0.02f, 300);
    EXPECT_NEAR(body->getGlobalPosition().y, 1, 0.03f) << "the larger radius holds it higher";
    EXPECT_NEAR(trigger->getGlobalPose().t.y, 3, 0.05f);
    // The floor's centre stays at -0.5, so a half height of 1.5 raises its top to 1 and the ball
    // of radius 1 must rest at 2.
    ground->getShapes()[0]->setDimensions(NxVec3(10, 1.5f, 10));
    // After six seconds at rest the ball may be asleep, and a sleeping body is not simulated, so
    // it is woken to respond to the raised floor.
    body->wakeUp();
    step(scene, 0.02f, 300);
    EXPECT_NEAR(body->getGlobalPosition().y, 2, 0.05f);
    body->releaseShape(*trigger);
    EXPECT_EQ(body->getNbShapes(), 1u);
}

TEST_F(PhysicsKit, AllocationsGoThroughTheSdksAllocator)
{
    ball(scene, 1);
    floor(scene);
    step(scene, 0.02f, 10);
    // Counts all mallocs since the SDK was created, and unlike live it does not go down on free.
    EXPECT_GT(allocator.total, 0);
}

namespace
{
struct StopAfter : NxUserRaycastReport
{
    int wanted, seen = 0;
    explicit StopAfter(int n) : wanted(n) {}
    // Returning false ends the query. With wanted at 1 the first hit already stops it; with 10,
    // three hits all come through.
    bool onHit(const NxRaycastHit&) override { return ++seen < wanted; }
};

// Keeps cooked data in memory: writes append at the end, reads go on from their own position. One
// object can therefore take the cooked mesh and then be handed straight to the SDK.
struct CookedStream : NxStream
{
    std::vector<uint8_t> bytes;
    // Mutable because the stream interface declares its read methods const, though reading moves
    // the position on.
    mutable size_t at = 0;
    void readBuffer(void* buffer, NxU32 size) const override
    {
        // A read past the end copies nothing and leaves the position alone. The typed readers
        // start from a zero value, so they return zero in that case.
        if (at + size > bytes.size())
            return;
        std::memcpy(buffer, bytes.data() + at, size);
        at += size;
    }
    template <class T> T read() const
    {
        T v{};
        readBuffer(&v, sizeof(v));
        return v;
    }
    NxU8 readByte() const override { return read<NxU8>(); }
    NxU16 readWord() const override { return read<NxU16>(); }
    NxU32 readDword() const override { return read<NxU32>(); }
    NxReal readFloat() const override { return read<NxReal>(); }
    NxF64 readDouble() const override { return read<NxF64>(); }
    NxStream& storeBuffer(const void* buffer, NxU32 size) override
    {
        bytes.insert(bytes.end(), (const uint8_t*)buffer, (const uint8_t*)buffer + size);
        return *this;
    }
    NxStream& storeByte(NxU8 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeWord(NxU16 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeDword(NxU32 v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeFloat(NxReal v) override { return storeBuffer(&v, sizeof(v)); }
    NxStream& storeDouble(NxF64 v) override { return storeBuffer(&v, sizeof(v)); }
};

// Starts at y 10 above the origin with unit direction, so a hit's distance is 10 minus the height
// of the surface: 7.5 for the top of a ball centred at 2, and 10 for the floor.
const NxRay kDown(NxVec3(0, 10, 0), NxVec3(0, -1, 0));
} // namespace

TEST_F(PhysicsKit, RaysMeetTheOutsideOfTheShapesOfTheKindsAndGroupsAsked)
{
    floor(scene, 3);
    NxActor* moving = ball(scene, 2, 4);
    struct Case
    {
        const char* what;
        NxRay ray;
        NxShapesType kinds;
        // One bit per collision group: the floor is in group 3 and the ball in group 4, so a mask
        // of bit 5 alone matches neither.
        NxU32 groups;
        float distance; // of the closest hit, -1 for none
    } cases[] = {
        {"from above: the ball first", kDown, NX_ALL_SHAPES, 0xFFFFFFFFu, 7.5f},
        {"static shapes only: the floor", kDown, NX_STATIC_SHAPES, 0xFFFFFFFFu, 10},
        {"dynamic shapes only: the ball", kDown, NX_DYNAMIC_SHAPES, 0xFFFFFFFFu, 7.5f},
        {"the floor's group alone", kDown, NX_ALL_SHAPES, 1u << 3, 10},
        {"neither group", kDown, NX_ALL_SHAPES, 1u << 5, -1},
        {"from inside the ball: the floor beneath", NxRay(NxVec3(0, 2, 0), NxVec3(0, -1, 0)), NX_ALL_SHAPES,
         0xFFFFFFFFu, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NxRaycastHit hit;
        NxShape* shape = scene->raycastClosestShape(c.ray, c.kinds, hit, c.groups);
        EXPECT_EQ(shape != nullptr, c.distance >= 0);
        if (shape != nullptr)
        {
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        }
        // The yes-or-no query must agree with the closest-hit query for the same ray and filters.
        EXPECT_EQ(scene->raycastAnyShape(c.ray, c.kinds, c.groups), c.distance >= 0);
    }
    moving->getShapes()[0]->setFlag(NX_SF_DISABLE_RAYCASTING, true);
    NxRaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape(kDown, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_NEAR(hit.distance, 10, 1e-5f) << "a shape that disables ray casting is never hit";
}

TEST_F(PhysicsKit, AllHitsGoToTheReportUntilItStops)
{
    floor(scene);
    ball(scene, 2);
    ball(scene, 4);
    StopAfter all(10), one(1);
    // The ray passes through both balls and the floor, which gives three hits. The return value
    // counts hits delivered, so the report that stops early yields 1.
    EXPECT_EQ(scene->raycastAllShapes(kDown, all, NX_ALL_SHAPES), 3u);
    EXPECT_EQ(all.seen, 3);
    EXPECT_EQ(scene->raycastAllShapes(kDown, one, NX_ALL_SHAPES), 1u);
}

TEST_F(PhysicsKit, AMovedActorAndItsTriggerAreFoundBeforeTheNextStep)
{
    NxActor* trigger = triggerBox(scene, -20, 1);
    NxActor* body = ball(scene, -20);
    // Both actors are moved by hand with no step in between, so the queries below only succeed if
    // they look at the new places rather than the bounds from creation.
    body->setGlobalPosition(NxVec3(0, 3, 0));
    trigger->setGlobalPosition(NxVec3(0, 6, 0));
    NxRaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape(kDown, NX_ALL_SHAPES, hit), nullptr);
    // The trigger's top is at 6 + 1 = 7, so the distance is 3. The ball below it, with its top at
    // 3.5, would have given 6.5.
    EXPECT_NEAR(hit.distance, 3, 1e-5f) << "the trigger, moved without a step";
    NxShape* shapes[4];
    NxBounds3 around;
    around.min = NxVec3(-1, 2, -1);
    around.max = NxVec3(1, 4, 1);
    // The box spans y 2 to 4 around the ball. The trigger is static and higher up, so one shape is
    // found of the four there is room for.
    EXPECT_EQ(scene->overlapAABBShapes(around, NX_DYNAMIC_SHAPES, 4, shapes), 1u);
}

// Contacts with a mesh arrive with the touched triangle, not the mesh shape:
// they still combine the mesh shape's material.
TEST_F(PhysicsKit, ContactsWithAMeshUseTheMeshShapesMaterial)
{
    const float points[9] = {-20, 0, -20, 20, 0, -20, 0, 0, 20};
    // The corners are listed in the order that turns the triangle's front upward, towards the
    // falling ball; listed as 0, 1, 2 it would face down.
    const uint16_t up[3] = {0, 2, 1};
    NxTriangleMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    // Three packed floats per point and three 16-bit indices per triangle. The strides and the
    // index flag have to agree with the arrays, because the data is reached through untyped
    // pointers.
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = points;
    desc.triangles = up;
    desc.flags = NX_MF_16_BIT_INDICES;
    CookedStream cooked;
    ASSERT_TRUE(NxCookTriangleMesh(desc, cooked));
    NxTriangleMesh* mesh = sdk->createTriangleMesh(cooked);
    ASSERT_NE(mesh, nullptr);
    NxMaterialDesc bouncy;
    bouncy.restitution = 0.8f;
    // The stronger mode makes the mesh's 0.8 decide against the ball's default material, so a
    // rebound of about 4 from 5 shows that the mesh shape's material was used.
    bouncy.restitutionCombineMode = NX_CM_MAX;
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    shape.materialIndex = scene->createMaterial(bouncy)->getMaterialIndex();
    NxActorDesc actor;
    actor.shapes.push_back(&shape);
    ASSERT_NE(scene->createActor(actor), nullptr);
    NxActor* body = ball(scene, 0.6f);
    body->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    body->setLinearVelocity(NxVec3(0, -5, 0));
    float upward = 0;
    for (int i = 0; i < 20; ++i)
    {
        step(scene, 0.01f);
        upward = std::max(upward, body->getLinearVelocity().y);
    }
    EXPECT_NEAR(upward / 5, 0.8f, 0.05f);
}

// One flat triangle: a plane's mesh has no depth at all.
TEST_F(PhysicsKit, CookedMeshesAreCheckedAndKeptWhileShapesUseThem)
{
    const float points[9] = {-1, 0, -1, 1, 0, -1, 0, 0, 1};
    const uint16_t up[3] = {0, 2, 1}; // (v1 - v0) x (v2 - v0) points up
    NxTriangleMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = points;
    desc.triangles = up;
    desc.flags = NX_MF_16_BIT_INDICES;
    CookedStream cooked;
    ASSERT_TRUE(NxCookTriangleMesh(desc, cooked));
    NxTriangleMesh* mesh = sdk->createTriangleMesh(cooked);
    ASSERT_NE(mesh, nullptr);
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    NxActorDesc actor;
    actor.shapes.push_back(&shape);
    NxActor* made = scene->createActor(actor);
    ASSERT_NE(made, nullptr);
    NxRaycastHit hit;
    ASSERT_NE(scene->raycastClosestShape(kDown, NX_ALL_SHAPES, hit), nullptr) << "the front, from above";
    EXPECT_NEAR(hit.worldNormal.y, 1, 1e-6f);
    // The same triangle from below: rays pass through the back of a mesh triangle.
    EXPECT_EQ(scene->raycastClosestShape(NxRay(NxVec3(0, -10, 0), NxVec3(0, 1, 0)), NX_ALL_SHAPES, hit),
              nullptr)
        << "not the back";
    // Refused with an error while the actor's shape refers to the mesh, so the actor must be
    // released before the second attempt below can succeed.
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u) << "a shape still uses it";
    EXPECT_FALSE(stream.errors.empty());
    scene->releaseActor(*made);
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);

    // With three vertices the valid indices are 0 to 2. The rest of the description is kept from
    // above, so the index 3 is the only reason for the refusal.
    const uint16_t outOfRange[3] = {0, 1, 3};
    desc.triangles = outOfRange;
    CookedStream refused;
    EXPECT_FALSE(NxCookTriangleMesh(desc, refused));
    // The four corners of a unit square, all at y 0.
    const float flat[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1};
    NxConvexMeshDesc hull;
    hull.numVertices = 4;
    hull.pointStrideBytes = 12;
    hull.points = flat;
    hull.flags = NX_CF_COMPUTE_CONVEX;
    EXPECT_FALSE(NxCookConvexMesh(hull, refused)) << "points in one plane hold no volume";
    // Creating the mesh moved the read position on, so it is set back to the start. The hull is
    // then refused for what the data is, not because there was nothing left to read.
    cooked.at = 0;
    EXPECT_EQ(sdk->createConvexMesh(cooked), nullptr) << "triangle data is not a hull";
}
