// 2D physics objects stored in a serialized file load into a working world:
// the fuzz routine's path (load every object, step, query, unload), run on a
// file the writer made from a small scene, and on damaged copies of it.
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics2DFuzzing.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// A floor, a falling box on a hinge to a second box, a trigger and a
// polygon; written, then deleted again.
std::vector<uint8_t> WriteScene()
{
    std::vector<Object*> objects;
    auto add = [&objects](Velmo::GameObject* go)
    {
        objects.push_back(go);
        for (int i = 0; i < go->GetComponentCount(); i++)
            objects.push_back(go->GetComponentAtIndex(i));
    };
    std::string error;
    Velmo::GameObject* floor = CreateGameObject("floor", "Transform", "BoxCollider2D", nullptr);
    floor->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
    floor->QueryComponent<BoxCollider2D>()->SetSize(Vector2f(10, 1));
    Velmo::GameObject* box = CreateGameObject("box", "Transform", "Rigidbody2D", "BoxCollider2D", nullptr);
    box->GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    Velmo::GameObject* other =
        CreateGameObject("other", "Transform", "Rigidbody2D", "BoxCollider2D", nullptr);
    other->GetTransform()->SetLocalPosition(Vector3f(1, 2, 0));
    auto* hinge = static_cast<HingeJoint2D*>(AddComponent(*box, HingeJoint2D::kClassID, nullptr, &error));
    hinge->SetConnectedRigidBody(PPtr<Rigidbody2D>(other->QueryComponent<Rigidbody2D>()));
    Velmo::GameObject* trap = CreateGameObject("trap", "Transform", "BoxCollider2D", nullptr);
    trap->QueryComponent<BoxCollider2D>()->SetIsTrigger(true);
    Velmo::GameObject* rock = CreateGameObject("rock", "Transform", "PolygonCollider2D", nullptr);
    rock->GetTransform()->SetLocalPosition(Vector3f(4, 0.5f, 0));
    for (Velmo::GameObject* go : {floor, box, other, trap, rock})
        add(go);
    SerializedFileWriter writer;
    int32_t local = 1;
    for (Object* object : objects)
        writer.AddObject(object, local++);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToMemory(bytes));
    for (Velmo::GameObject* go : {floor, box, other, trap, rock})
        DestroyGameObject(go);
    return bytes;
}

TEST(Physics2DFileTest, StoredObjectsLoadIntoAWorkingWorldAndDamagedCopiesNeverAbort)
{
    Physics2DFuzzer fuzzer;
    const std::vector<uint8_t> scene = WriteScene();
    ASSERT_FALSE(scene.empty());
    LogCapture log;
    const Physics2DFuzzCounts counts = fuzzer.Run(scene.data(), scene.size());
    EXPECT_EQ(counts.bodies, 2) << log.Text();
    EXPECT_EQ(counts.joints, 1);
    EXPECT_EQ(counts.fixtures, 5) << "floor, two boxes, the trap and the rock's pentagon";
    EXPECT_FALSE(log.Contains("corrupted")) << log.Text();
    // The world is empty again afterwards but for its ground body.
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), 1);
    EXPECT_EQ(GetPhysics2DWorld()->GetJointCount(), 0);

    // Damaged copies: every 7th byte of the objects' data flipped in turn.
    for (size_t i = scene.size() / 2; i < scene.size(); i += 7)
    {
        std::vector<uint8_t> damaged = scene;
        damaged[i] ^= 0xA5;
        fuzzer.Run(damaged.data(), damaged.size());
    }
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), 1);
}

// A stored edge collider reaching 1e20 units each way, on a body that falls
// onto a box within the fuzz routine's steps: the edge is refused with an
// error instead of Box2D aborting in its time-of-impact check.
std::vector<uint8_t> WriteFarEdgeScene()
{
    std::vector<Object*> objects;
    std::string error;
    Velmo::GameObject* floor = CreateGameObject("floor", "Transform", "BoxCollider2D", nullptr);
    floor->GetTransform()->SetLocalPosition(Vector3f(0, -0.52f, 0));
    Velmo::GameObject* rail = CreateGameObject("rail", "Transform", "Rigidbody2D", nullptr);
    auto* edge = static_cast<EdgeCollider2D*>(AddComponent(*rail, EdgeCollider2D::kClassID, nullptr, &error));
    const Vector2f points[2] = {{-1e20f, 0}, {1e20f, 0}};
    edge->SetPoints(points, 2);
    for (Velmo::GameObject* go : {floor, rail})
    {
        objects.push_back(go);
        for (int i = 0; i < go->GetComponentCount(); i++)
            objects.push_back(go->GetComponentAtIndex(i));
    }
    SerializedFileWriter writer;
    int32_t local = 1;
    for (Object* object : objects)
        writer.AddObject(object, local++);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToMemory(bytes));
    DestroyGameObject(floor);
    DestroyGameObject(rail);
    return bytes;
}

TEST(Physics2DFileTest, AStoredShapeReachingTooFarIsRefusedInsteadOfAborting)
{
    Physics2DFuzzer fuzzer;
    std::vector<uint8_t> scene;
    {
        LogCapture writing;
        scene = WriteFarEdgeScene();
    }
    ASSERT_FALSE(scene.empty());
    LogCapture log;
    const Physics2DFuzzCounts counts = fuzzer.Run(scene.data(), scene.size());
    EXPECT_EQ(counts.bodies, 1);
    EXPECT_EQ(counts.fixtures, 1) << "the floor's; the edge has none";
    EXPECT_TRUE(log.Contains("The 2D collider on 'rail' has a shape reaching more than")) << log.Text();
}

// Every input with which the fuzz target once found a fault loads, steps
// and unloads (Tests/Fixtures/Fuzz/Physics2D).
TEST(Physics2DFileTest, InputsTheFuzzerFoundLoadAndStepWithoutAnAbort)
{
    const std::string folder = std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Fuzz/Physics2D";
    std::vector<std::string> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.push_back(entry.path().string());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    Physics2DFuzzer fuzzer;
    LogCapture quiet;
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::ifstream in(input, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        fuzzer.Run(bytes.data(), bytes.size());
    }
    EXPECT_EQ(GetPhysics2DWorld()->GetBodyCount(), 1);
}
} // namespace
