/*
 * Gives each 2D physics test its own small engine and a log of the contacts it causes. SetUp
 * registers the classes, which also hooks the recorder's callback to the contact messages, then
 * puts fresh settings in their manager slot. The helpers build objects that carry a recorder, Step
 * runs fixed updates, and Record appends what arrives to one static list that TakeMessages hands
 * over and empties. TearDown removes the objects while their classes are still registered.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"

#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

std::vector<std::string> ContactRecorder2D::s_Messages;

namespace
{
// Casts without a check, so the object must be a component or null. Null, or a component on no
// game object, gives "?".
std::string NameOf(Object* object)
{
    auto* component = static_cast<Velmo::Component*>(object);
    Velmo::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetName() : "?";
}

void Record(Object* receiver, int messageID, MessageData& data)
{
    MessageRegistry* registry = GetMessageRegistry();
    std::string other;
    if (data.type == kMessageParameterCollision2D)
    {
        // A collision's record is shared by both sides, so seenFromA tells which collider is the
        // receiver's own; the other one is named. A trigger message carries the other collider
        // itself.
        const auto* record = data.GetData<const ContactRecord2D*>();
        other = NameOf(record->seenFromA ? (Object*)record->colliderB : (Object*)record->colliderA);
    }
    else
        other = NameOf(data.GetData<Object*>());
    ContactRecorder2D::s_Messages.push_back(NameOf(receiver) + ":" + registry->GetMessageName(messageID) +
                                            ":" + other);
}

void PreRegisterPhysicsClasses()
{
    PreRegisterEngineClass_Physics2DSettings();
    PreRegisterEngineClass_Rigidbody2D();
    PreRegisterEngineClass_Collider2D();
    PreRegisterEngineClass_CircleCollider2D();
    PreRegisterEngineClass_PolygonCollider2D();
    PreRegisterEngineClass_PolygonColliderBase2D();
    PreRegisterEngineClass_BoxCollider2D();
    PreRegisterEngineClass_EdgeCollider2D();
    PreRegisterEngineClass_Joint2D();
    PreRegisterEngineClass_AnchoredJoint2D();
    PreRegisterEngineClass_SpringJoint2D();
    PreRegisterEngineClass_DistanceJoint2D();
    PreRegisterEngineClass_HingeJoint2D();
    PreRegisterEngineClass_SliderJoint2D();
    PreRegisterEngineClass_WheelJoint2D();
    PreRegisterEngineClass_PhysicsMaterial2D();
    // The recorder is a test class, so it registers itself here along with the hook that installs
    // its message handlers.
    ContactRecorder2D::PreRegister(&ContactRecorder2D::InitializeClass);
}
} // namespace

void ContactRecorder2D::InitializeClass()
{
    // The last argument is the parameter type. Record tells the two groups apart by it: triggers
    // bring a Collider2D, collisions a contact record.
    for (const ScriptMessageId* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        Velmo::GameObject::InstallMessageRegistry(kClassID, *message, &Record, Collider2D::kClassID);
    for (const ScriptMessageId* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
        Velmo::GameObject::InstallMessageRegistry(kClassID, *message, &Record, kMessageParameterCollision2D);
}

void Physics2DScene::SetUp()
{
    StartEngineClasses(&PreRegisterPhysicsClasses, true);
    m_Settings = Object::Produce<Physics2DSettings>(kMemBaseObject);
    m_Settings->Reset();
    // The settings hold their default values before they go into the slot, and are in the slot
    // before they awake.
    SetManagerInSlot(kPhysics2DSettingsSlot, m_Settings);
    m_Settings->AwakeAfterLoad(kDidLoadThreaded);
    // The list is static and outlives the fixture, so messages an earlier test left untaken would
    // otherwise show up in this one.
    ContactRecorder2D::s_Messages.clear();
}

void Physics2DScene::TearDown()
{
    UnloadAllObjects();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
}

Velmo::GameObject* Physics2DScene::MakeObject(const char* name, const Vector3f& position)
{
    Velmo::GameObject* go = CreateGameObject(name, "Transform", nullptr);
    go->GetTransform()->SetLocalPosition(position);
    std::string error;
    AddComponent(*go, ContactRecorder2D::kClassID, nullptr, &error);
    return go;
}

Rigidbody2D* Physics2DScene::AddBody(Velmo::GameObject* go, BodyKind2D kind)
{
    // A body is added whatever the kind; only kKinematicBody changes it afterwards. Leaving a
    // static object without a body is up to the caller.
    std::string error;
    auto* rb = static_cast<Rigidbody2D*>(AddComponent(*go, Rigidbody2D::kClassID, nullptr, &error));
    EXPECT_NE(rb, nullptr) << error;
    if (rb != nullptr && kind == kKinematicBody)
        rb->SetIsKinematic(true);
    return rb;
}

BoxCollider2D* Physics2DScene::AddBox(Velmo::GameObject* go, const Vector2f& size, bool trigger)
{
    std::string error;
    auto* box = static_cast<BoxCollider2D*>(AddComponent(*go, BoxCollider2D::kClassID, nullptr, &error));
    EXPECT_NE(box, nullptr) << error;
    // EXPECT_NE lets the test run on after a failure, so null must be kept out here.
    if (box != nullptr)
    {
        box->SetSize(size);
        box->SetIsTrigger(trigger);
    }
    return box;
}

Velmo::GameObject* Physics2DScene::MakeBoxObject(const char* name, const Vector3f& position, BodyKind2D kind,
                                                 const Vector2f& size, bool trigger)
{
    Velmo::GameObject* go = MakeObject(name, position);
    // kStaticBody has the same value as kNoBody, so a static box gets a collider and no
    // Rigidbody2D. Otherwise the body is there before the collider is added.
    if (kind != kNoBody)
        AddBody(go, kind);
    AddBox(go, size, trigger);
    return go;
}

void Physics2DScene::Step(int count)
{
    for (int i = 0; i < count; i++)
        GetPhysics2DManager()->FixedUpdate();
}

std::vector<std::string> Physics2DScene::TakeMessages()
{
    std::vector<std::string> taken;
    // The swap leaves the shared list empty, so the next call returns just what was recorded since
    // this one.
    taken.swap(ContactRecorder2D::s_Messages);
    return taken;
}
