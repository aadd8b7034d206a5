// The 3D physics manager: its class initialisation makes the kit and the
// two scenes, its registration the player-loop steps; its stored settings reach the kit
// converted and clamped; the layer matrix's upper triangle becomes the kit's
// group table; fixed steps and zero steps drive the main scene only.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRegistration.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// The manager and the material are enough here, since these tests make their actors directly in
// the kit instead of through collider and body components.
void PreRegisterPhysics()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
}

// Each test gets newly initialised classes and one awakened manager in the slot. The kit and its
// scenes come from the class initialisation, so tests may change kit parameters freely: the next
// test starts from a new kit.
class PhysicsManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEngineClasses(&PreRegisterPhysics, true);
        m_Manager = Object::Produce<PhysicsManager>(kMemBaseObject);
        m_Manager->Reset();
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        m_Manager->AwakeAfterLoad(kDidLoadThreaded);
    }

    void TearDown() override
    {
        // The slot is cleared while the manager still exists; then objects, message registry and
        // class data go in that order, as objects need their classes until they are destroyed.
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        UnloadAllObjects();
        DestroyMessageRegistry();
        Object::CleanupAllClasses();
        CleanupRenamedFields();
    }

    // The stored form with the solver iteration count replaced: it is the int
    // just before the raycast flag, the padding and the matrix.
    StreamBytes WithIterations(int count)
    {
        StreamBytes bytes = WriteObjectToBytes(*m_Manager);
        // Counted from the end, because the tail has a known size. With 32 rows the matrix takes 4
        // + 128 = 132 bytes including its count, then 4 for the padded flag and 4 for the
        // iteration count itself, so the int starts 140 bytes before the end. A field added behind
        // it would shift this.
        size_t offset = bytes.size() - (4 + 4 * m_Manager->GetLayerCollisionMatrix().size()) - 4 - 4;
        std::memcpy(bytes.data() + offset, &count, 4);
        return bytes;
    }

    // Makes a dynamic ball of radius 0.5 at height y. The descriptors are locals linked by
    // pointers, so all of them must stay alive until createActor returns; the scene owns the
    // actor.
    NxActor* Ball(NxScene* scene, float y)
    {
        NxSphereShapeDesc sphere;
        sphere.radius = 0.5f;
        NxBodyDesc body;
        body.mass = 1;
        NxActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.body = &body;
        desc.globalPose.t = NxVec3(0, y, 0);
        return scene->createActor(desc);
    }

    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsManagerTest, ClassInitialisationMakesTheKitAndScenes)
{
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    ASSERT_NE(GetMainPhysicsScene(), nullptr);
    ASSERT_NE(GetInactivePhysicsScene(), nullptr);
    EXPECT_NE(GetMainPhysicsScene(), GetInactivePhysicsScene());
    EXPECT_EQ(GetPhysicsManager(), m_Manager);
    NxScene* scene = GetMainPhysicsScene();
    // Contact-report groups: 0 nothing, 1 enter and exit, 2 also stay.
    EXPECT_EQ(scene->getActorGroupPairFlags(0, 0), 0u);
    EXPECT_EQ(scene->getActorGroupPairFlags(0, 1),
              (NxU32)(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH));
    EXPECT_EQ(scene->getActorGroupPairFlags(1, 2),
              (NxU32)(NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH));
    // Materials 1 (still) and 2 (no friction) besides the default.
    EXPECT_EQ(scene->getNbMaterials(), 3u);
    // Index 2 is the material without friction; its flags must be exactly this one bit.
    NxMaterialDesc wheel;
    scene->getMaterialFromIndex(2)->saveToDesc(wheel);
    EXPECT_EQ(wheel.flags, (NxU32)NX_MF_DISABLE_FRICTION);
    NxMaterialDesc def;
    scene->getMaterialFromIndex(0)->saveToDesc(def);
    EXPECT_FLOAT_EQ(def.dynamicFriction, 0.6f);
    EXPECT_FLOAT_EQ(def.staticFriction, 0.6f);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(NX_SKIN_WIDTH), 0.01f);
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->getParameter(NX_ADAPTIVE_FORCE), 0);
    // The misspelt name is what older data carries, so the expected string must keep its spelling
    // for such data to be matched to the field.
    const FormerFieldNames* former = FindFormerFieldNames("PhysicsManager", "m_BounceThreshold");
    ASSERT_NE(former, nullptr);
    EXPECT_STREQ(*former->begin(), "m_BounceTreshold");
}

TEST_F(PhysicsManagerTest, StoredSolverIterationsAreClampedWhenRead)
{
    // Each pair is the stored count and the count expected after reading. The range is 1 to 100: 0
    // and -5 rise to 1, 500 drops to 100, and both limits pass unchanged.
    const int cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {6, 6}, {100, 100}, {500, 100}};
    for (const auto& c : cases)
    {
        // A second manager does the reading and never enters the slot, so m_Manager stays the
        // unchanged source of the bytes for each case.
        PhysicsManager* other = Object::Produce<PhysicsManager>(kMemBaseObject);
        // Starts as true, so the check below also fails if the read never sets the flag.
        bool failed = true;
        ReadObjectFromBytes(*other, WithIterations(c[0]), &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(other->GetSolverIterationCount(), c[1]) << "stored " << c[0];
        DestroyObjectWithChecks(other);
    }
}

TEST_F(PhysicsManagerTest, KitSettingsAreStoredInTheirOwnUnits)
{
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // The kit wants the bounce threshold negative and the sleep velocities squared, while the
    // stored form is positive and plain. So -2 is stored as 2, 0.09 as 0.3 and 0.16 as 0.4; the
    // angular velocity of 9 is the same in both.
    sdk->setParameter(NX_BOUNCE_THRESHOLD, -2);
    sdk->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, 0.09f);
    sdk->setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, 0.16f);
    sdk->setParameter(NX_MAX_ANGULAR_VELOCITY, 9);
    StreamBytes stored = WriteObjectToBytes(*m_Manager);
    // Gravity (12 bytes) and the material reference come first; the five kit
    // values follow in order.
    const size_t kitValues = stored.size() - (4 + 4 * 32) - 4 - 4 - 5 * 4;
    // The five floats start 160 bytes before the end: 132 for the matrix with its count, 4 for the
    // padded flag, 4 for the iteration count and 20 for the floats themselves.
    float values[5];
    std::memcpy(values, stored.data() + kitValues, sizeof values);
    EXPECT_FLOAT_EQ(values[0], 2) << "bounce threshold stored positive";
    EXPECT_FLOAT_EQ(values[1], 0.3f);
    EXPECT_FLOAT_EQ(values[2], 0.4f);
    EXPECT_FLOAT_EQ(values[3], 9);
    EXPECT_FLOAT_EQ(values[4], 0.01f);

    // Reading a file sets the kit from it.
    values[0] = 3;
    values[1] = 0.5f;
    // The length doesn't change, so the bytes can be overwritten in place. Reading converts the
    // other way: 3 becomes -3 and 0.5 becomes 0.25.
    std::memcpy(stored.data() + kitValues, values, sizeof values);
    ReadObjectFromBytes(*m_Manager, stored);
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_BOUNCE_THRESHOLD), -3);
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED), 0.25f);

    // A value that is not finite is refused by the kit, which keeps its own.
    values[0] = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(stored.data() + kitValues, values, sizeof values);
    // Has to exist before the read to catch the message. The threshold expected afterwards is the
    // -3 from the previous read, not a default.
    LogCapture log;
    ReadObjectFromBytes(*m_Manager, stored);
    EXPECT_FLOAT_EQ(sdk->getParameter(NX_BOUNCE_THRESHOLD), -3);
    EXPECT_TRUE(log.Contains("not finite")) << log.Text();
}

// For a pair of layers the row of the lower number decides, at the bit of the higher one. Row 3
// lacks bit 5, so 3 and 5 don't collide although row 5 has bit 3 set. Row 7 lacks bit 2, but row 2
// still has bit 7, so 2 and 7 do collide.
TEST_F(PhysicsManagerTest, OnlyTheUpperTriangleOfTheLayerMatrixCounts)
{
    StreamBytes stored = WriteObjectToBytes(*m_Manager);
    // The rows are the last 128 bytes, 4 for each layer, so row 3 starts 12 bytes into them.
    const size_t matrix = stored.size() - 4 * 32;
    uint32_t row3 = 0xFFFFFFFFu & ~(1u << 5);
    uint32_t row5 = 0xFFFFFFFFu;
    uint32_t row7 = 0xFFFFFFFFu & ~(1u << 2); // lower triangle: ignored
    std::memcpy(stored.data() + matrix + 3 * 4, &row3, 4);
    std::memcpy(stored.data() + matrix + 5 * 4, &row5, 4);
    std::memcpy(stored.data() + matrix + 7 * 4, &row7, 4);
    ReadObjectFromBytes(*m_Manager, stored);
    m_Manager->AwakeAfterLoad(kDidLoadThreaded);
    NxScene* scene = GetMainPhysicsScene();
    EXPECT_FALSE(scene->getGroupCollisionFlag(3, 5));
    // The kit's table is symmetric: asking in the other order must give the same answer.
    EXPECT_FALSE(scene->getGroupCollisionFlag(5, 3));
    EXPECT_TRUE(scene->getGroupCollisionFlag(2, 7));
    EXPECT_TRUE(scene->getGroupCollisionFlag(3, 3)) << "the matrix overwrites the scene's first table";
}

TEST_F(PhysicsManagerTest, AShortLayerMatrixReadsMissingRowsAsAllSet)
{
    StreamBytes stored = WriteObjectToBytes(*m_Manager);
    // Despite its name this is a length in bytes: everything before the matrix's own count. The
    // resize drops that count and all 32 rows, and a matrix of two rows is appended instead.
    const size_t count = stored.size() - 4 * 32 - 4;
    stored.resize(count);
    AppendInt32(stored, 2);
    AppendInt32(stored, (int32_t)(0xFFFFFFFFu & ~(1u << 20))); // row 0: not with layer 20
    AppendInt32(stored, (int32_t)(0xFFFFFFFFu & ~(1u << 1)));  // row 1: not with itself
    ReadObjectFromBytes(*m_Manager, stored);
    m_Manager->AwakeAfterLoad(kDidLoadThreaded);
    NxScene* scene = GetMainPhysicsScene();
    EXPECT_FALSE(scene->getGroupCollisionFlag(0, 20));
    EXPECT_FALSE(scene->getGroupCollisionFlag(1, 1));
    // Rows 10 and 31 weren't in the data, so these pairs show that a missing row counts as all
    // bits set.
    EXPECT_TRUE(scene->getGroupCollisionFlag(10, 20));
    EXPECT_TRUE(scene->getGroupCollisionFlag(31, 31));
    // Reset must leave a full matrix without losing what was read: row 1 still lacks its own bit,
    // and row 2, which was absent, has every bit.
    m_Manager->Reset();
    ASSERT_EQ(m_Manager->GetLayerCollisionMatrix().size(), 32u);
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix()[1], 0xFFFFFFFFu & ~(1u << 1)) << "rows kept by Reset";
    EXPECT_EQ(m_Manager->GetLayerCollisionMatrix()[2], 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTest, FixedStepsMoveTheMainSceneAndZeroStepsOnlyReport)
{
    NxScene* main = GetMainPhysicsScene();
    // Two equal balls at the same height, one in each scene, so any difference after the step
    // comes from the scene alone.
    NxActor* falling = Ball(main, 10);
    NxActor* parked = Ball(GetInactivePhysicsScene(), 10);
    m_Manager->FixedUpdate();
    EXPECT_LT(falling->getGlobalPosition().y, 10);
    EXPECT_EQ(parked->getGlobalPosition().y, 10) << "the inactive scene is never stepped";

    // A ball inside a static trigger: the zero step finds it, moves nothing.
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(2, 2, 2);
    box.shapeFlags = NX_TRIGGER_ENABLE;
    NxActorDesc zone;
    zone.shapes.push_back(&box);
    // The zone is centred on the ball's position after the step. Box dimensions are half sizes in
    // this kit, so it reaches 2 to each side and holds the ball of radius 0.5 completely. It has
    // no body and is therefore static.
    zone.globalPose.t = falling->getGlobalPosition();
    ASSERT_NE(main->createActor(zone), nullptr);
    NxVec3 before = falling->getGlobalPosition();
    // The scene is stepped directly, not through the manager, so that the report is still waiting
    // and can be inspected. SimulateZeroStep would process it before returning.
    main->simulate(0);
    main->fetchResults(NX_RIGID_BODY_FINISHED, true);
    ASSERT_EQ(m_Manager->GetTriggerReports().size(), 1u);
    EXPECT_EQ(m_Manager->GetTriggerReports()[0].status, NX_TRIGGER_ON_ENTER);
    // Processing empties the list, so the last check of this test can't be met by leftovers.
    m_Manager->ProcessContactReports();
    EXPECT_TRUE(m_Manager->GetTriggerReports().empty());
    m_Manager->SimulateZeroStep();
    // An exact comparison is right here: with no time passing, gravity may not move the ball at
    // all.
    EXPECT_EQ(falling->getGlobalPosition(), before);
    EXPECT_TRUE(m_Manager->GetTriggerReports().empty()) << "processed at the end of the zero step";
}

TEST_F(PhysicsManagerTest, GravityThatIsNotFiniteIsRefused)
{
    m_Manager->SetGravity(Vector3f(0, -2, 0));
    // The valid value set first is what must survive, in the manager as well as in the scene.
    // Checking both shows that the two don't drift apart when a value is refused.
    m_Manager->SetGravity(Vector3f(0, std::numeric_limits<float>::infinity(), 0));
    EXPECT_EQ(m_Manager->GetGravity().y, -2);
    NxVec3 kit;
    GetMainPhysicsScene()->getGravity(kit);
    EXPECT_EQ(kit.y, -2);
}

TEST_F(PhysicsManagerTest, MaterialsReachTheKitLimitedAndWithTheirAnisotropy)
{
    struct Case
    {
        float bounciness;
        Vector3f direction;
        float kitRestitution;
        bool anisotropic;
        NxVec3 kitDirection;
    };
    // Bounciness is limited to 0 to 1 on its way to the kit, so 1.5 arrives as 1 and -0.2 as 0. A
    // friction direction of length 0.05 counts as none and gives no anisotropy, while (0, 0, 2)
    // switches it on and arrives with length 1.
    const Case cases[] = {
        {0.5f, Vector3f(0, 0, 0), 0.5f, false, NxVec3(0, 0, 0)},
        {1.5f, Vector3f(0, 0, 0), 1.0f, false, NxVec3(0, 0, 0)},
        {-0.2f, Vector3f(0, 0, 0), 0.0f, false, NxVec3(0, 0, 0)},
        {0, Vector3f(0, 0.05f, 0), 0, false, NxVec3(0, 0, 0)},
        {0, Vector3f(0, 0, 2), 0, true, NxVec3(0, 0, 1)},
    };
    NxScene* scene = GetMainPhysicsScene();
    for (const Case& c : cases)
    {
        PhysicMaterial* material = Object::Produce<PhysicMaterial>(kMemBaseObject);
        material->Reset();
        // No index yet: the kit material is made by AwakeAfterLoad, not by producing or resetting
        // the object.
        EXPECT_EQ(material->GetMaterialIndex(), -1);
        material->SetBounciness(c.bounciness);
        material->SetFrictionDirection2(c.direction);
        material->SetFrictionCombine(NX_CM_MAX);
        material->AwakeAfterLoad(kDidLoadThreaded);
        ASSERT_NE(material->GetKitMaterial(), nullptr);
        EXPECT_GE(material->GetMaterialIndex(), 3) << "after the manager's three";
        NxMaterialDesc desc;
        material->GetKitMaterial()->saveToDesc(desc);
        EXPECT_FLOAT_EQ(desc.restitution, c.kitRestitution) << c.bounciness;
        EXPECT_EQ((desc.flags & NX_MF_ANISOTROPIC) != 0, c.anisotropic);
        EXPECT_EQ(desc.dirOfAnisotropy, c.kitDirection);
        EXPECT_EQ(desc.frictionCombineMode, NX_CM_MAX);
        // Only the kit's copy is limited. The object still reports 1.5 or -0.2, so writing it out
        // again loses nothing.
        EXPECT_FLOAT_EQ(material->GetBounciness(), c.bounciness) << "the stored value stays";
        // A second awakening updates the same kit material.
        NxMaterial* kit = material->GetKitMaterial();
        // Setters are followed by another awakening, which must reuse the kit material: a new one
        // would change the pointer held in kit.
        material->SetDynamicFriction(0.9f);
        material->AwakeAfterLoad(kDidLoadThreaded);
        EXPECT_EQ(material->GetKitMaterial(), kit);
        kit->saveToDesc(desc);
        EXPECT_FLOAT_EQ(desc.dynamicFriction, 0.9f);
        // Counted right before the destruction, so the difference of one can only come from this
        // material.
        NxU32 count = scene->getNbMaterials();
        DestroyObjectWithChecks(material);
        EXPECT_EQ(scene->getNbMaterials(), count - 1) << "destruction releases the kit material";
    }
    const FormerFieldNames* former = FindFormerFieldNames("PhysicMaterial", "bounciness");
    ASSERT_NE(former, nullptr);
    EXPECT_STREQ(*former->begin(), "bouncyness");
}

TEST_F(PhysicsManagerTest, AMaterialTheKitRefusesActsAsTheDefault)
{
    PhysicMaterial* material = Object::Produce<PhysicMaterial>(kMemBaseObject);
    material->Reset();
    material->SetName("slippery");
    // Not a number is what makes the kit refuse the descriptor. The material then uses index 0,
    // the default, and holds no kit material of its own.
    material->SetDynamicFriction(std::numeric_limits<float>::quiet_NaN());
    LogCapture log;
    material->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(material->GetMaterialIndex(), 0);
    EXPECT_EQ(material->GetKitMaterial(), nullptr);
    EXPECT_TRUE(log.Contains("Invalid physics material slippery")) << log.Text();
    // The refusal isn't final: the next awakening tries again, and an index above 0 shows the
    // material no longer falls back.
    material->SetDynamicFriction(0.2f);
    material->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_GT(material->GetMaterialIndex(), 0) << "a later awakening with good values creates it";
}

TEST_F(PhysicsManagerTest, TheNamedDefaultMaterialFillsMaterialZero)
{
    PhysicMaterial* material = Object::Produce<PhysicMaterial>(kMemBaseObject);
    material->Reset();
    material->SetDynamicFriction(0.1f);
    // Awakened before the manager refers to it, so it is complete when the manager's own awakening
    // copies its values into material 0.
    material->AwakeAfterLoad(kDidLoadThreaded);
    m_Manager->SetDefaultMaterial(PPtr<PhysicMaterial>(material));
    m_Manager->AwakeAfterLoad(kDidLoadThreaded);
    EXPECT_EQ(m_Manager->GetCachedDefaultMaterial(), material);
    NxMaterialDesc zero;
    GetMainPhysicsScene()->getMaterialFromIndex(0)->saveToDesc(zero);
    EXPECT_FLOAT_EQ(zero.dynamicFriction, 0.1f);
    // Changing and re-awakening it changes material 0 again.
    material->SetDynamicFriction(0.3f);
    // The manager isn't awakened this time. The material itself must notice that it is the cached
    // default and update material 0.
    material->AwakeAfterLoad(kDidLoadThreaded);
    GetMainPhysicsScene()->getMaterialFromIndex(0)->saveToDesc(zero);
    EXPECT_FLOAT_EQ(zero.dynamicFriction, 0.3f);
}

TEST_F(PhysicsManagerTest, TheModuleInterfaceAnswersGravityAndNullWhereClassesAreMissing)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    m_Manager->SetGravity(Vector3f(0, -3, 1));
    EXPECT_EQ(physics->GetGravity(), Vector3f(0, -3, 1));
    // There is no result to compare; the call only has to return when given null.
    physics->DeleteMemoryStream(nullptr);
}

// Stands outside the fixture because it needs to see the state before the classes start and after
// they are cleaned up. It relies on earlier tests having removed their kit, or the first check for
// a missing interface would fail.
TEST(PhysicsManagerClass, CleanupReleasesTheKitAndTheRegisteredLoopStepsThenDoNothing)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // The callbacks are global. Clearing them first means that the non-null checks prove what
    // RegisterPhysics set, and clearing them at the end keeps the steps from reaching later tests.
    callbacks = PlayerLoopCallbacks();
    PlayerServices services;
    RegisterPhysics(services);
    for (PlayerLoopCallback step :
         {callbacks.PhysicsFixedUpdate, callbacks.PhysicsZeroTimeScaleUpdate,
          callbacks.PhysicsResetInterpolatedPoses, callbacks.PhysicsInterpolate, callbacks.ClothUpdate})
        EXPECT_NE(step, nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr) << "no interface before the class initialisation";
    StartEngineClasses(&PreRegisterPhysics, true);
    EXPECT_NE(GetPhysicsSDK(), nullptr);
    EXPECT_NE(GetIPhysics(), nullptr);
    // No object was produced here, so there is nothing to unload before the classes go.
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetMainPhysicsScene(), nullptr);
    // The player's frame still reaches them: without the kit they do nothing.
    callbacks.PhysicsResetInterpolatedPoses();
    callbacks.PhysicsFixedUpdate();
    callbacks.PhysicsInterpolate();
    callbacks.PhysicsZeroTimeScaleUpdate();
    callbacks.ClothUpdate();
    // Still null after all five steps, so none of them has brought the kit back.
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    callbacks = PlayerLoopCallbacks();
}
} // namespace
