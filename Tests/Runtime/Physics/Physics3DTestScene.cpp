/*
 * Gives physics tests a world to run in and turns the messages that world sends into text the
 * tests can compare. SetUp starts the classes and puts a physics manager in its slot, the helpers
 * add objects and components, and Step advances the manager. During a step, messages reach the
 * handlers installed by InitializeClass, which append to the recorder's static lists. Those lists
 * are shared by all recorders and outlive a single test, so SetUp empties them, and TakeMessages
 * hands the text over and starts a new list.
 */
#include "Tests/Runtime/Physics/Physics3DTestScene.h"

#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

std::vector<std::string> ContactRecorder3D::s_Messages;
std::vector<CollisionReport> ContactRecorder3D::s_Collisions;
std::vector<float> ContactRecorder3D::s_BreakForces;
void (*ContactRecorder3D::s_OnTrigger)(ContactRecorder3D&, Object*) = nullptr;

namespace
{
// The cast is unchecked, so the argument must be a component or null. Null, and a component
// without a game object, both give "?", which keeps the recorded text in three parts.
std::string NameOf(Object* object)
{
    auto* component = static_cast<Velmo::Component*>(object);
    Velmo::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetName() : "?";
}

// Handles all six trigger and collision messages. The parameter type decides how the data is read:
// a collision carries a pointer to a report, a trigger carries the other object itself.
void Record(Object* receiver, int messageID, MessageData& data)
{
    MessageRegistry* registry = GetMessageRegistry();
    std::string other;
    if (data.type == kMessageParameterCollision)
    {
        const CollisionReport& report = *data.GetData<CollisionReport*>();
        // The report is copied, so a test can look at it after the step that delivered it.
        ContactRecorder3D::s_Collisions.push_back(report);
        // One report serves both receivers, and the flag tells which side this one is on. With A
        // as first collider and B as second, B's message has isSecondSide set, so the other side
        // is A; A's message names B.
        Object* otherSide =
            report.isSecondSide ? (Object*)report.firstCollider : (Object*)report.secondCollider;
        other = NameOf(otherSide);
    }
    else
        other = NameOf(data.GetData<Object*>());
    ContactRecorder3D::s_Messages.push_back(NameOf(receiver) + ":" + registry->GetMessageName(messageID) +
                                            ":" + other);
    // The hook runs after the push, so messages it causes are listed behind the one that triggered
    // it. The cast to the recorder holds because Record is installed under the recorder's class ID
    // only.
    if (data.type != kMessageParameterCollision && ContactRecorder3D::s_OnTrigger != nullptr)
        ContactRecorder3D::s_OnTrigger(*static_cast<ContactRecorder3D*>(receiver), data.GetData<Object*>());
}

void PreRegisterPhysicsClasses()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_SphereCollider();
    PreRegisterEngineClass_CapsuleCollider();
    PreRegisterEngineClass_ConstantForce();
    PreRegisterEngineClass_NamedObject();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshCollider();
    PreRegisterEngineClass_RaycastCollider();
    PreRegisterEngineClass_Joint();
    PreRegisterEngineClass_FixedJoint();
    PreRegisterEngineClass_SpringJoint();
    PreRegisterEngineClass_HingeJoint();
    PreRegisterEngineClass_CharacterJoint();
    PreRegisterEngineClass_ConfigurableJoint();
    PreRegisterEngineClass_CharacterController();
    PreRegisterEngineClass_WheelCollider();
    PreRegisterEngineClass_TerrainData();
    PreRegisterEngineClass_TerrainCollider();
    PreRegisterEngineClass_Cloth();
    PreRegisterEngineClass_InteractiveCloth();
    PreRegisterEngineClass_Renderer();
    PreRegisterEngineClass_ClothRenderer();
    PreRegisterEngineClass_SkinnedMeshRenderer();
    PreRegisterEngineClass_SkinnedCloth();
    // The recorder is registered along with the engine's classes and passes on InitializeClass,
    // which connects its message handlers.
    ContactRecorder3D::PreRegister(&ContactRecorder3D::InitializeClass);
}
} // namespace

// A joint break carries only a force and no other object, so its text has two parts instead of
// three. Each call adds one entry to both lists: the nth force belongs to the nth OnJointBreak
// recorded since SetUp.
static void RecordJointBreak(Object* receiver, int, MessageData& data)
{
    ContactRecorder3D::s_Messages.push_back(NameOf(receiver) + ":OnJointBreak");
    ContactRecorder3D::s_BreakForces.push_back(data.GetData<float>());
}

void ContactRecorder3D::InitializeClass()
{
    // The parameter type given here must match what the handler reads, as the data is untyped
    // until GetData: RecordJointBreak takes a float.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnJointBreak, &RecordJointBreak,
                                              kMessageParameterFloat);
    // Registered with the collider class as parameter, which sends Record down its plain object
    // branch; the collision messages below use the type it tests for.
    for (const ScriptMessageId* message : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit})
        Velmo::GameObject::InstallMessageRegistry(kClassID, *message, &Record, Collider::kClassID);
    for (const ScriptMessageId* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit})
        Velmo::GameObject::InstallMessageRegistry(kClassID, *message, &Record, kMessageParameterCollision);
}

void Physics3DScene::SetUp()
{
    // Must come first: the manager can only be produced once its class is registered.
    StartEngineClasses(&PreRegisterPhysicsClasses, true);
    m_Manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    m_Manager->Reset();
    // The slot is filled before the awakening, so code that looks up the current physics manager
    // finds this one from then on.
    SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
    m_Manager->AwakeAfterLoad(kDidLoadThreaded);
    ContactRecorder3D::s_Messages.clear();
    ContactRecorder3D::s_Collisions.clear();
    ContactRecorder3D::s_BreakForces.clear();
    ContactRecorder3D::s_OnTrigger = nullptr;
}

void Physics3DScene::TearDown()
{
    // The copied reports refer to this test's colliders, which UnloadAllObjects is about to
    // destroy.
    ContactRecorder3D::s_Collisions.clear();
    // Emptied before the objects go, so the slot never points at a destroyed manager. The objects
    // in turn go before the class data they depend on.
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}

Velmo::GameObject* Physics3DScene::MakeObject(const char* name, const Vector3f& position, bool recorder)
{
    // The null ends the list of component names.
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    if (recorder)
    {
        std::string error;
        AddComponent(*go, ContactRecorder3D::kClassID, nullptr, &error);
    }
    return go;
}

Rigidbody* Physics3DScene::AddBody(Velmo::GameObject* go)
{
    std::string error;
    auto* body = static_cast<Rigidbody*>(AddComponent(*go, Rigidbody::kClassID, nullptr, &error));
    // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that returns a
    // value. On failure the test is marked failed and the caller gets null.
    EXPECT_NE(body, nullptr) << error;
    return body;
}

BoxCollider* Physics3DScene::AddBox(Velmo::GameObject* go, const Vector3f& size, bool trigger)
{
    std::string error;
    auto* box = static_cast<BoxCollider*>(AddComponent(*go, BoxCollider::kClassID, nullptr, &error));
    EXPECT_NE(box, nullptr) << error;
    // The failed expectation above doesn't stop the function, so null has to be tested before the
    // settings are applied.
    if (box != nullptr)
    {
        box->SetSize(size);
        box->SetIsTrigger(trigger);
    }
    return box;
}

SphereCollider* Physics3DScene::AddSphere(Velmo::GameObject* go, float radius, bool trigger)
{
    std::string error;
    auto* sphere = static_cast<SphereCollider*>(AddComponent(*go, SphereCollider::kClassID, nullptr, &error));
    EXPECT_NE(sphere, nullptr) << error;
    if (sphere != nullptr)
    {
        sphere->SetRadius(radius);
        sphere->SetIsTrigger(trigger);
    }
    return sphere;
}

// Sets no dimensions or trigger flag: the capsule stays as AddComponent made it.
CapsuleCollider* Physics3DScene::AddCapsule(Velmo::GameObject* go)
{
    std::string error;
    auto* capsule =
        static_cast<CapsuleCollider*>(AddComponent(*go, CapsuleCollider::kClassID, nullptr, &error));
    EXPECT_NE(capsule, nullptr) << error;
    return capsule;
}

void Physics3DScene::Step(int count)
{
    // A count of zero or less does nothing. Messages from several steps pile up in order until
    // TakeMessages is called.
    for (int i = 0; i < count; i++)
        m_Manager->FixedUpdate();
}

std::vector<std::string> Physics3DScene::TakeMessages()
{
    std::vector<std::string> messages;
    // The swap leaves the shared list empty, so a second call with no step between returns
    // nothing. Collision reports and break forces are not touched and keep growing until the next
    // SetUp.
    messages.swap(ContactRecorder3D::s_Messages);
    return messages;
}
