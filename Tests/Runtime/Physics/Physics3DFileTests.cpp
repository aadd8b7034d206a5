// 3D physics objects stored in a serialized file load into a working scene:
// the fuzz routine's path (load every object, step, unload), run on a file
// the writer made from a small scene, and on damaged copies of it.
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics3DFuzzing.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A floor, a falling box with a constant force, a ball, a capsule trigger,
// joints;
// written, then destroyed again.
std::vector<uint8_t> WriteScene()
{
    // Each object is followed by its components, and the position in this list decides its
    // identifier in the file.
    std::vector<Object*> objects;
    // Called only after all components are attached, so the joints added by AddComponent are
    // collected as well.
    auto add = [&objects](Velmo::GameObject* go)
    {
        objects.push_back(go);
        for (int i = 0; i < go->GetComponentCount(); i++)
            objects.push_back(go->GetComponentAtIndex(i));
    };
    // The class names form a variable argument list, which the closing nullptr ends.
    Velmo::GameObject* floor = CreateGameObject("floor", "Transform", "BoxCollider", nullptr);
    // The box is 1 high, so with its centre at -0.5 its top lies at y = 0.
    floor->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
    floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 1, 10));
    Velmo::GameObject* box =
        CreateGameObject("box", "Transform", "Rigidbody", "BoxCollider", "ConstantForce", nullptr);
    box->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    Velmo::GameObject* ball = CreateGameObject("ball", "Transform", "Rigidbody", "SphereCollider", nullptr);
    ball->GetTransform()->SetLocalPosition(Vector3f(2, 2, 0));
    Velmo::GameObject* zone = CreateGameObject("zone", "Transform", "CapsuleCollider", nullptr);
    // Joints of every kind: a hinge from the box to the ball, a spring and a
    // fixed joint to the world, a character and a configurable joint.
    auto* hinge = static_cast<HingeJoint*>(AddComponent(*box, HingeJoint::kClassID, nullptr, nullptr));
    // The ball is written to the same file, so the reference from the box's hinge can be followed
    // again after loading.
    hinge->SetConnectedBody(PPtr<Rigidbody>(ball->QueryComponent<Rigidbody>()));
    hinge->m_UseLimits = true;
    hinge->m_Limits.min = -30;
    hinge->m_Limits.max = 45;
    Velmo::GameObject* links[4];
    const int kinds[4] = {SpringJoint::kClassID, FixedJoint::kClassID, CharacterJoint::kClassID,
                          ConfigurableJoint::kClassID};
    // The links stand at x = -3, -4, -5 and -6. Each has a body of its own, which together with
    // the box and the ball makes the six bodies the test counts, and the four joints plus the
    // hinge make five.
    for (int i = 0; i < 4; i++)
    {
        links[i] = CreateGameObject("link", "Transform", "Rigidbody", "SphereCollider", nullptr);
        links[i]->GetTransform()->SetLocalPosition(Vector3f(-3.0f - i, 3, 0));
        AddComponent(*links[i], kinds[i], nullptr, nullptr);
    }
    for (Velmo::GameObject* go : {floor, box, ball, zone, links[0], links[1], links[2], links[3]})
        add(go);
    SerializedFileWriter writer;
    int32_t local = 1;
    // Every object is handed over before WriteToMemory, so a reference may point to one that comes
    // later in the list.
    for (Object* object : objects)
        writer.AddObject(object, local++);
    std::vector<uint8_t> bytes;
    // A fatal assertion needs a function that returns void, so this one only records the failure.
    // The tests check for an empty result themselves.
    EXPECT_TRUE(writer.WriteToMemory(bytes));
    // The writer needs the live objects, so they go only now. They have to go, though: left in the
    // world they would be counted among the actors and shapes the tests expect to be gone.
    for (Velmo::GameObject* go : {floor, box, ball, zone, links[0], links[1], links[2], links[3]})
        DestroyGameObject(go);
    return bytes;
}

// A terrain with a tree prototype and two trees, and a body on four wheels
// above it; written, then destroyed again.
std::vector<uint8_t> WriteTerrainScene()
{
    std::vector<Object*> objects;
    auto add = [&objects](Velmo::GameObject* go)
    {
        objects.push_back(go);
        for (int i = 0; i < go->GetComponentCount(); i++)
            objects.push_back(go->GetComponentAtIndex(i));
    };
    TerrainData* data = Object::Produce<TerrainData>(kMemBaseObject);
    // 17 x 17 samples in a ramp: the value rises by 100 from 0 to 1600 and starts again after
    // every 17th sample, so the ground is not flat.
    std::vector<int16_t> samples(17 * 17);
    for (size_t i = 0; i < samples.size(); i++)
        samples[i] = int16_t(100 * (i % 17));
    data->GetHeightmap().SetSamples(0, samples, Vector3f(1, 5, 1));
    Velmo::GameObject* tree = CreateGameObject("tree", "Transform", "CapsuleCollider", nullptr);
    // The prototype is itself an object in the scene, so its capsule counts as a static shape
    // beside the two trees made from it. At y = -50 it stays well away from the car.
    tree->GetTransform()->SetLocalPosition(Vector3f(0, -50, 0));
    data->GetTreeDatabase().GetPrototypes().push_back(TreePrototype{PPtr<Velmo::GameObject>(tree), 1});
    for (float x : {0.25f, 0.75f})
    {
        TreeInstance instance;
        instance.position = TerrainVector3(Vector3f(x, 0, 0.5f));
        instance.widthScale = 1;
        instance.heightScale = 1;
        data->GetTreeDatabase().GetInstances().push_back(instance);
    }
    Velmo::GameObject* ground = CreateGameObject("ground", "Transform", nullptr);
    auto* terrain =
        static_cast<TerrainCollider*>(AddComponent(*ground, TerrainCollider::kClassID, nullptr, nullptr));
    terrain->SetTerrainData(data);
    Velmo::GameObject* car = CreateGameObject("car", "Transform", "Rigidbody", "BoxCollider", nullptr);
    car->GetTransform()->SetLocalPosition(Vector3f(8, 5, 8));
    std::vector<Velmo::GameObject*> all{tree, ground, car};
    for (float x : {-0.5f, 0.5f})
        for (float z : {-1.0f, 1.0f})
        {
            Velmo::GameObject* wheel = CreateGameObject("wheel", "Transform", nullptr);
            // The parent is set first so that the position that follows is measured from the car
            // and the wheel ends up at one of its four corners.
            wheel->GetTransform()->SetParent(car->GetTransform());
            wheel->GetTransform()->SetLocalPosition(Vector3f(x, -0.5f, z));
            auto* w =
                static_cast<WheelCollider*>(AddComponent(*wheel, WheelCollider::kClassID, nullptr, nullptr));
            w->SetRadius(0.3f);
            w->SetSuspensionSpring(JointSpring{2000, 200, 0});
            all.push_back(wheel);
        }
    for (Velmo::GameObject* go : all)
        add(go);
    // The terrain data is an object but not a component, so add does not reach it and it is listed
    // by hand.
    objects.push_back(data);
    SerializedFileWriter writer;
    int32_t local = 1;
    for (Object* object : objects)
        writer.AddObject(object, local++);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToMemory(bytes));
    // The wheels are children of the car and go with it, so they are not named here, although they
    // had to be listed for writing.
    for (Velmo::GameObject* go : {tree, ground, car})
        DestroyGameObject(go);
    // Destroyed after the ground, whose terrain collider uses it.
    DestroyObjectWithChecks(data);
    return bytes;
}

TEST(Physics3DFileTest, StoredWheelsAndTerrainsLoadAndDamagedCopiesNeverAbort)
{
    Physics3DFuzzer fuzzer;
    const std::vector<uint8_t> scene = WriteTerrainScene();
    ASSERT_FALSE(scene.empty());
    LogCapture log;
    // The undamaged file runs first. Without proof that it loads in full, the damaged copies below
    // could pass merely because nothing is ever loaded.
    const Physics3DFuzzCounts counts = fuzzer.Run(scene.data(), scene.size());
    // Only the car has a Rigidbody; the four wheels hang on it and add none.
    EXPECT_EQ(counts.bodies, 1) << log.Text();
    // The height field, the tree prefab's own capsule and the two trees.
    EXPECT_EQ(counts.staticShapes, 4) << log.Text();
    EXPECT_FALSE(log.Contains("corrupted")) << log.Text();
    EXPECT_EQ(GetMainPhysicsScene()->getNbActors(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbStaticShapes(), 0u);
    // Height fields belong to the SDK and not to the scene, so an empty scene would not show that
    // this one was released.
    EXPECT_EQ(GetPhysicsSDK()->getNbHeightFields(), 0u);
    for (size_t i = scene.size() / 3; i < scene.size(); i += 5)
    {
        // A fresh copy each time, so exactly one byte differs from the sound file and damage does
        // not pile up. The mask is not 0, so the byte really changes: 0x00 becomes 0x5A. What the
        // run returns is ignored, since a damaged file may load in part; it only has to come back
        // and leave the scene empty.
        std::vector<uint8_t> damaged = scene;
        damaged[i] ^= 0x5A;
        fuzzer.Run(damaged.data(), damaged.size());
    }
    EXPECT_EQ(GetMainPhysicsScene()->getNbActors(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbStaticShapes(), 0u);
}

TEST(Physics3DFileTest, StoredObjectsLoadIntoAWorkingSceneAndDamagedCopiesNeverAbort)
{
    Physics3DFuzzer fuzzer;
    const std::vector<uint8_t> scene = WriteScene();
    ASSERT_FALSE(scene.empty());
    LogCapture log;
    const Physics3DFuzzCounts counts = fuzzer.Run(scene.data(), scene.size());
    // The box, the ball and the four links.
    EXPECT_EQ(counts.bodies, 6) << log.Text();
    EXPECT_EQ(counts.staticShapes, 2) << "the floor and the zone";
    EXPECT_EQ(counts.joints, 5) << "one of each kind, loaded and made";
    EXPECT_FALSE(log.Contains("corrupted")) << log.Text();
    // The scene is empty again afterwards.
    EXPECT_EQ(GetMainPhysicsScene()->getNbActors(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbStaticShapes(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);

    // Damaged copies: every 7th byte of the objects' data flipped in turn.
    for (size_t i = scene.size() / 2; i < scene.size(); i += 7)
    {
        std::vector<uint8_t> damaged = scene;
        damaged[i] ^= 0xA5;
        fuzzer.Run(damaged.data(), damaged.size());
    }
    EXPECT_EQ(GetMainPhysicsScene()->getNbActors(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbStaticShapes(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);
}
// Every input with which the fuzz target once found a fault runs through the
// target's routine its first byte selects (Tests/Fixtures/Fuzz/Physics3D).
TEST(Physics3DFileTest, InputsTheFuzzerFoundRunWithoutAnAbort)
{
    const std::string folder = std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Fuzz/Physics3D";
    std::vector<std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path().string());
    // A directory is listed in no fixed order. All inputs share one fuzzer, so sorting keeps the
    // sequence, and with it any effect one input has on the next, the same from run to run.
    std::sort(inputs.begin(), inputs.end());
    // An empty folder would otherwise let the test pass without running anything.
    ASSERT_FALSE(inputs.empty());
    Physics3DFuzzer fuzzer;
    LogCapture quiet;
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::ifstream in(input, std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        // The selector below reads the first byte, so there has to be one.
        ASSERT_FALSE(bytes.empty());
        // The first byte only chooses the routine and is not passed on. A first byte of 7 leaves 1
        // and goes to RunMesh, while a file of one byte gives the routine a length of 0.
        if (bytes[0] % 3 == 0)
            fuzzer.Run(bytes.data() + 1, bytes.size() - 1);
        else if (bytes[0] % 3 == 1)
            fuzzer.RunMesh(bytes.data() + 1, bytes.size() - 1);
        else
            fuzzer.RunCookedStream(bytes.data() + 1, bytes.size() - 1);
    }
    EXPECT_EQ(GetMainPhysicsScene()->getNbActors(), 0u);
    EXPECT_EQ(GetMainPhysicsScene()->getNbJoints(), 0u);
}
} // namespace
