/*
 * Owns the physics kit for the run and drives it. InitializeClass makes the SDK and the scenes,
 * CleanupClass takes them down, and g_Physics holds the pointers that the getters hand out. The
 * player loop reaches the manager through callbacks: FixedUpdate steps the main scene, writes
 * poses back to transforms and delivers the reports that ReportSinks gathered, while
 * InterpolateBodies shifts transforms between steps and ResetInterpolatedPoses puts them back.
 * Poses coming from the kit are written with transform messages off or without notification, so
 * they do not return to the kit as moves. RecreateSceneIfEmpty swaps the main scene.
 */
#include "Runtime/Physics/PhysicsManager.h"
#include "Platform/PhysX/NxCloth.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/PhysicsRegistration.h"
#include "Runtime/Physics/SkinnedCloth.h"

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsMath.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsRaycast.h"

#include "Platform/PhysX/NxContactStream.h"
#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

namespace
{
constexpr int kKitDebugWarning = 206;

// Every kit allocation carries the Physics label.
class NovodexAllocator : public NxUserAllocator
{
public:
    void* malloc(size_t size) override { return MallocWithLabel(size, 16, kMemPhysics); }
    void* realloc(void* memory, size_t size) override
    {
        return ReallocWithLabel(memory, size, 16, kMemPhysics);
    }
    void free(void* memory) override { FreeWithLabel(memory, kMemPhysics); }
};

// Kit errors become engine log messages with the kit's file and line; its
// debug warnings are dropped.
class ErrorStream : public NxUserOutputStream
{
public:
    void reportError(NxErrorCode code, const char* message, const char* file, int line) override
    {
        if (code == kKitDebugWarning)
            return;
        LogMessage(message, 0, file, line, kLogModeError, 0, 0);
    }
    NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) override
    {
        LogMessage(message, 0, file, line, kLogModeAssert, 0, 0);
        return NX_AR_CONTINUE;
    }
    void print(const char* message) override { LogMessage(message, 0, "", 0, kLogModeLog, 0, 0); }
};

// Raw pointers, created by InitializeClass and CreatePhysicsScene and freed by CleanupClass. The
// allocator and the error stream must outlive the SDK that was given them. inactiveScene is made
// once and kept, while mainScene is replaced by a rebuild.
struct PhysicsWorld
{
    NovodexAllocator* allocator = nullptr;
    ErrorStream* errors = nullptr;
    NxPhysicsSDK* sdk = nullptr;
    NxScene* mainScene = nullptr;
    NxScene* inactiveScene = nullptr;
};
PhysicsWorld g_Physics;

void FixedUpdateCallback()
{
    if (PhysicsManager* manager = GetPhysicsManager(); manager != nullptr && IsWorldRunning())
        manager->FixedUpdate();
}

void ZeroStepCallback()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->SimulateZeroStep();
}

void ResetInterpolatedPosesCallback()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->ResetInterpolatedPoses();
}

void InterpolateCallback()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->InterpolateBodies();
}

Vector3f FromKit(const NxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

Quaternionf FromKit(const NxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// userData is cast unchecked, so whatever builds a shape must put its Collider there or leave it
// null.
Collider* ColliderOf(NxShape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

// Contact-report groups: an actor in group 0 reports nothing by itself,
// group 1 start and end of touch, group 2 also every step of touch.
const NxU32 kGroupReportFlags[3] = {0, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH,
                                    NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH};
} // namespace

// The kit's report callbacks append to the manager's lists.
struct PhysicsManager::ReportSinks : NxUserTriggerReport, NxUserContactReport, NxUserNotify
{
    explicit ReportSinks(PhysicsManager& owner) : manager(owner) {}
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) override
    {
        manager.m_TriggerReports.push_back({(int)status, ColliderOf(&triggerShape), ColliderOf(&otherShape)});
    }
    // Copies what the message needs out of the pair and its stream into a report of its own,
    // because delivery waits until ProcessContactReports runs after the step.
    void onContactNotify(NxContactPair& pair, NxU32 events) override
    {
        CollisionReport report;
        report.events = (int)events;
        report.isSecondSide = false;
        Collider* firstShapes[2] = {nullptr, nullptr};
        Vector3f velocity[2];
        Rigidbody* bodies[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; i++)
        {
            NxActor* actor = pair.actors[i];
            if (actor == nullptr)
                continue;
            bodies[i] = static_cast<Rigidbody*>(actor->userData);
            // The actor's first shape stands for a side that has no Rigidbody, and
            // DeliverCollision then sends to that collider.
            firstShapes[i] = actor->getNbShapes() > 0 ? ColliderOf(actor->getShapes()[0]) : nullptr;
            velocity[i] = actor->isDynamic() ? FromKit(actor->getLinearVelocity()) : Vector3f(0, 0, 0);
        }
        report.firstBody = bodies[0];
        report.secondBody = bodies[1];
        report.firstCollider = firstShapes[0];
        report.secondCollider = firstShapes[1];
        report.normalForceSum = FromKit(pair.sumNormalForce);
        report.frictionForceSum = FromKit(pair.sumFrictionForce);
        // The first side's motion as seen from the second: a body moving at (2, 0, 0) into a
        // static actor gives (2, 0, 0), and with the sides swapped (-2, 0, 0).
        report.relativeVelocity = velocity[0] - velocity[1];
        NxContactStreamIterator it(pair.stream);
        while (it.goNextPair())
        {
            const NxU32 flags = it.getShapeFlags();
            // The flag says the shape is gone, so its userData must not be looked at; the contact
            // point stays, with a null collider.
            Collider* first = (flags & NX_SF_DELETED_SHAPE_0) ? nullptr : ColliderOf(it.getShape(0));
            Collider* second = (flags & NX_SF_DELETED_SHAPE_1) ? nullptr : ColliderOf(it.getShape(1));
            while (it.goNextPatch())
            {
                const Vector3f normal = FromKit(it.getPatchNormal());
                while (it.goNextPoint())
                    report.contacts.push_back({first, second, FromKit(it.getPoint()), normal});
            }
        }
        manager.m_CollisionReports.push_back(std::move(report));
    }
    bool onJointBreak(NxReal breakingImpulse, NxJoint& brokenJoint) override
    {
        // The kit releases the joint once this returns: the component forgets
        // it, and hears of the break after the step.
        if (auto* joint = static_cast<Joint*>(brokenJoint.userData))
        {
            joint->ForgetKitJoint();
            manager.m_JointBreakReports.push_back({breakingImpulse, joint->GetInstanceID()});
        }
        return true;
    }
    void onWake(NxActor**, NxU32) override {}
    void onSleep(NxActor**, NxU32) override {}
    PhysicsManager& manager;
};

NxPhysicsSDK* GetPhysicsSDK()
{
    return g_Physics.sdk;
}

NxScene* GetMainPhysicsScene()
{
    return g_Physics.mainScene;
}

NxScene* GetInactivePhysicsScene()
{
    return g_Physics.inactiveScene;
}

PhysicsManager* GetPhysicsManager()
{
    Object* manager = GetManagerFromSlot(kPhysicsManagerSlot);
    return manager != nullptr && manager->IsDerivedFrom(PhysicsManager::kClassID)
               ? static_cast<PhysicsManager*>(manager)
               : nullptr;
}

// Needs a live SDK. Runs at start and again for each rebuild, and leaves a scene with default
// gravity and without the manager's stored settings, which AwakeAfterLoad applies.
void CreatePhysicsScene()
{
    NxSceneDesc desc;
    desc.gravity = NxVec3(0, 0, 0);
    desc.maxTimestep = 1.0f / 60.0f;
    desc.maxIter = 8;
    desc.timeStepMethod = NX_TIMESTEP_FIXED;
    desc.flags = 0x40;
    if (g_Physics.inactiveScene == nullptr)
        g_Physics.inactiveScene = g_Physics.sdk->createScene(desc);
    NxScene* scene = g_Physics.sdk->createScene(desc);
    g_Physics.mainScene = scene;
    scene->setGravity(NxVec3(0, -9.81f, 0));
    // One sub-step of the whole fixed step.
    scene->setTiming(1.0f, 8, NX_TIMESTEP_VARIABLE);
    // A pair gets the flags of both groups together: group 0 against group 2 reports start, end
    // and every step, while 0 against 0 reports nothing.
    for (NxActorGroup i = 0; i < 3; i++)
        for (NxActorGroup j = 0; j < 3; j++)
            scene->setActorGroupPairFlags(i, j, kGroupReportFlags[i] | kGroupReportFlags[j]);
    scene->setGroupCollisionFlag(3, 3, false);
    // Material 1: no friction, no bounce; material 2: friction disabled (wheels).
    NxMaterialDesc still;
    // Both have to be created before any PhysicMaterial's kit material to get these indices, which
    // is why RecreateSceneIfEmpty restores the saved materials only after this function.
    scene->createMaterial(still);
    still.flags = NX_MF_DISABLE_FRICTION;
    scene->createMaterial(still);
}

void PhysicsManager::InitializeClass()
{
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    // One kit per run: a second initialisation without clean-up keeps it.
    if (g_Physics.sdk != nullptr)
        return;
    CreatePhysicsModule();
    CreateRaycastInterface();
    g_Physics.allocator = new NovodexAllocator();
    g_Physics.errors = new ErrorStream();
    NxPhysicsSDKDesc desc;
    desc.hwPageSize = 65536;
    desc.hwPageMax = 256;
    desc.hwConvexMax = 2048;
    desc.cookerThreadMask = 0;
    desc.flags = 0x80000000u;
    desc.gpuHeapSize = 128;
    desc.meshCacheSize = 0xFFFFFFFFu;
    g_Physics.sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, g_Physics.allocator, g_Physics.errors, desc);
    // On failure no scene exists and the getters return null, so code that uses the kit has to
    // check for that.
    if (g_Physics.sdk == nullptr)
    {
        LogMessage("Couldn't load physics", 0, __FILE__, __LINE__, kLogModeError | kLogModeFatal, 0, 0);
        return;
    }
    g_Physics.sdk->setParameter(NX_ADAPTIVE_FORCE, 0);
    CreatePhysicsScene();
    SetClothSceneSlotCount(ClothSceneSlotsForProcessors((int)std::thread::hardware_concurrency()));
    CreateControllerManager();
    GetGlobalCallbacks().afterSceneObjectsDestroyed.Register(&RecreatePhysicsSceneIfEmpty);
}

// Order matters. The rebuild callback is taken off while the kit still exists, so a late call
// cannot make a new scene; the sinks, controllers and cloth scenes go before the SDK; the
// allocator goes last, as the SDK frees its memory through it.
void PhysicsManager::CleanupClass()
{
    DestroyPhysicsModule();
    DestroyRaycastInterface();
    GetGlobalCallbacks().afterSceneObjectsDestroyed.Unregister(&RecreatePhysicsSceneIfEmpty);
    if (g_Physics.sdk != nullptr)
    {
        if (PhysicsManager* manager = GetPhysicsManager())
            manager->RemoveReportCallbacks();
        DestroyControllerManager();
        ReleaseClothScenes();
        g_Physics.sdk->release();
    }
    // From here on the getters give null, and destructors that run later, such as
    // PhysicMaterial's, leave the kit alone.
    g_Physics.sdk = nullptr;
    g_Physics.mainScene = nullptr;
    g_Physics.inactiveScene = nullptr;
    delete g_Physics.errors;
    delete g_Physics.allocator;
    g_Physics = PhysicsWorld();
}

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Gravity(0, -9.81f, 0), m_CachedDefaultMaterial(nullptr),
      m_SolverIterationCount(kDefaultSolverIterations), m_RaycastsHitTriggers(true),
      m_TransformMessagesEnabled(true), m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu), m_Sinks(nullptr)
{
    Object::FindAllDerivedClasses(Collider::kClassID, m_ColliderClasses, false);
    if (NxPhysicsSDK* sdk = GetPhysicsSDK())
    {
        sdk->setParameter(NX_SKIN_WIDTH, 0.01f);
        sdk->setParameter(NX_CONTINUOUS_CD, 1.0f);
        sdk->setParameter(NX_CCD_EPSILON, 0.01f);
        ApplyDefaultMaterial();
        InstallReportCallbacks();
    }
}

PhysicsManager::~PhysicsManager()
{
    // The scene can outlive this object and would then go on calling the deleted sinks.
    RemoveReportCallbacks();
    // Bodies outlive a manager only in tests; they keep working without it.
    for (RigidbodyListNode& list : m_WriteBackLists)
        while (list.IsLinked())
            list.next->Unlink();
    // The nodes belong to the bodies; left linked, they would point at list heads that are
    // destroyed with the manager.
    while (m_InterpolatedBodies.IsLinked())
        m_InterpolatedBodies.next->Unlink();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
    m_Gravity = Vector3f(0, -9.81f, 0);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = kDefaultSolverIterations;
    GetPhysicsSDK()->setParameter(NX_SKIN_WIDTH, 0.01f);
}

void PhysicsManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (GetPhysicsSDK() == nullptr)
        return;
    SetGravity(m_Gravity);
    ApplyLayerCollisionMatrix();
    if (IsManagerSlotFilled(kPhysicsManagerSlot))
        ApplyDefaultMaterial();
}

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // A gravity that is not finite never reaches the kit.
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z))
        return;
    m_Gravity = gravity;
    if (NxScene* scene = GetMainPhysicsScene())
        scene->setGravity(NxVec3(gravity.x, gravity.y, gravity.z));
}

// The pair is ordered first, so both argument orders read the same bit: (5, 2) looks in row 2 at
// bit 5, mask 32. A layer out of range collides with nothing.
bool PhysicsManager::GetLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount)
        return false;
    int low = std::min(layerA, layerB);
    int high = std::max(layerA, layerB);
    // Rows missing from a short matrix read as all bits set, as Reset makes them.
    uint32_t row =
        (size_t)low < m_LayerCollisionMatrix.size() ? m_LayerCollisionMatrix[(size_t)low] : 0xFFFFFFFFu;
    return (row & (1u << high)) != 0;
}

void PhysicsManager::ApplyLayerCollisionMatrix()
{
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    // Only the upper triangle is read: row i, bits i..31.
    for (int i = 0; i < kLayerCount; i++)
        for (int j = i; j < kLayerCount; j++)
            scene->setGroupCollisionFlag((NxCollisionGroup)i, (NxCollisionGroup)j, GetLayerCollision(i, j));
}

// Fills the scene's material 0, which shapes without a material of their own use. If the chosen
// material has no kit material yet, nothing is copied here; its own AwakeAfterLoad finds itself in
// m_CachedDefaultMaterial and copies then. So the cached pointer is set before the copy is tried.
void PhysicsManager::ApplyDefaultMaterial()
{
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    m_CachedDefaultMaterial = m_DefaultMaterial;
    if (m_CachedDefaultMaterial != nullptr)
    {
        m_CachedDefaultMaterial->CopyToDefaultMaterial();
        return;
    }
    NxMaterialDesc desc;
    desc.dynamicFriction = 0.6f;
    desc.staticFriction = 0.6f;
    desc.restitution = 0;
    desc.dirOfAnisotropy = NxVec3(1, 0, 0);
    desc.flags = 0;
    desc.frictionCombineMode = NX_CM_AVERAGE;
    desc.restitutionCombineMode = NX_CM_AVERAGE;
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

void PhysicsManager::InstallReportCallbacks()
{
    RemoveReportCallbacks();
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    m_Sinks = new ReportSinks(*this);
    scene->setUserTriggerReport(m_Sinks);
    scene->setUserContactReport(m_Sinks);
    scene->setUserNotify(m_Sinks);
}

// Clears a report slot only when it still holds these sinks, so sinks that another manager
// installed since stay in place. The sinks are deleted even if there is no scene.
void PhysicsManager::RemoveReportCallbacks()
{
    if (m_Sinks == nullptr)
        return;
    if (NxScene* scene = GetMainPhysicsScene())
    {
        if (scene->getUserTriggerReport() == m_Sinks)
            scene->setUserTriggerReport(nullptr);
        if (scene->getUserContactReport() == m_Sinks)
            scene->setUserContactReport(nullptr);
        if (scene->getUserNotify() == m_Sinks)
            scene->setUserNotify(nullptr);
    }
    delete m_Sinks;
    m_Sinks = nullptr;
}

// Switches the transform-changed message for the collider classes. With it on, a pose written from
// the kit would reach colliders such as MeshCollider, whose TransformChanged moves the shape the
// kit has just placed.
void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    if (MessageRegistry* registry = GetMessageRegistry())
        for (int32_t classID : m_ColliderClasses)
            registry->SetEntry(classID, kOnTransformChanged.GetMessageID(), enabled, true);
    m_TransformMessagesEnabled = enabled;
}

// The order is fixed: start poses are noted before the step moves the bodies, and reports go out
// after the poses are written, so scripts in those messages see the transforms of the finished
// step.
void PhysicsManager::FixedUpdate()
{
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    for (RigidbodyListNode* n = m_InterpolatedBodies.next; n != &m_InterpolatedBodies; n = n->next)
    {
        auto& node = static_cast<RigidbodyInterpolationNode&>(*n);
        // A new step ends the skipping, so InterpolateBodies handles the body again.
        node.skip = 0;
        NxActor* actor = node.owner->GetActor();
        // Mode 1 blends from the last pose to the current one, so it alone needs the pose from
        // before the step.
        if (node.owner->GetInterpolation() == 1 && actor != nullptr)
        {
            node.previousPosition = FromKit(actor->getGlobalPosition());
            node.previousRotation = FromKit(actor->getGlobalOrientationQuat());
        }
    }
    TimeManager* time = GetTimeManager();
    float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    GetInactivePhysicsScene()->flushCaches();
    scene->simulate(dt);
    scene->flushStream();
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    SetTransformMessageEnabled(false);
    WriteBackPoses();
    SetTransformMessageEnabled(true);
    ProcessContactReports();
}

// Lists go from depth 0 up, so a parent body is written before a body nested under it. Setting a
// parent's pose carries its children along: with a child body at x = 3 and a parent moving from 0
// to 1, writing the child first would leave it at 4.
void PhysicsManager::WriteBackPoses()
{
    for (RigidbodyListNode& list : m_WriteBackLists)
    {
        // Writing a pose may not change the lists; still, take the next link
        // first so an unlinked node cannot end the walk early.
        for (RigidbodyListNode* n = list.next; n != &list;)
        {
            Rigidbody* body = n->owner;
            n = n->next;
            NxActor* actor = body->GetActor();
            // A sleeping body has not moved, and a body that follows its transform must not have
            // it overwritten.
            if (actor == nullptr || actor->isSleeping() || body->IsTransformDriven())
                continue;
            Velmo::GameObject& go = body->GetGameObject();
            go.GetTransform()->SetWorldPositionAndRotation(FromKit(actor->getGlobalPosition()),
                                                           FromKit(actor->getGlobalOrientationQuat()));
            if (go.GetSupportedMessages() & 0x20)
            {
                Vector3f velocity = FromKit(actor->getLinearVelocity());
                MessageData data;
                // The message carries a pointer to a local, valid only while SendMessage runs.
                data.SetData<Vector3f*>(&velocity, kMessageParameterVelocityChange);
                go.SendMessage(kOnDidVelocityChange, data);
            }
        }
    }
}

// Files a body by its depth: 3 goes to list 3, -1 to list 0, and 70 to list 63 with an error. List
// 63 also takes what is deeper, in order of insertion, so nesting is not sorted there. At exactly
// 63 the error is given only for a node not linked yet.
void PhysicsManager::AddToWriteBackList(int depth, RigidbodyListNode& node)
{
    if (depth >= 63)
    {
        if (depth > 63 || node.next == &node)
            ErrorString(
                "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = 63;
    }
    node.InsertBefore(m_WriteBackLists[depth < 0 ? 0 : depth]);
}

void PhysicsManager::AddToInterpolationList(RigidbodyInterpolationNode& node)
{
    node.InsertBefore(m_InterpolatedBodies);
}

// Undoes InterpolateBodies by returning each awake body's transform to the kit's pose, so that the
// shown pose does not become the input of the next step.
void PhysicsManager::ResetInterpolatedPoses()
{
    for (RigidbodyListNode* n = m_InterpolatedBodies.next; n != &m_InterpolatedBodies; n = n->next)
    {
        NxActor* actor = n->owner->GetActor();
        if (actor == nullptr || actor->isSleeping())
            continue;
        n->owner->GetGameObject().GetTransform()->SetWorldPositionAndRotationWithoutNotification(
            FromKit(actor->getGlobalPosition()), FromKit(actor->getGlobalOrientationQuat()));
    }
}

void PhysicsManager::InterpolateBodies()
{
    MessageRegistry* registry = GetMessageRegistry();
    SetTransformMessageEnabled(false);
    // Rigidbodies are silenced as well as colliders; otherwise the shown pose would be taken as a
    // move of the body.
    if (registry != nullptr)
        registry->SetEntry(Rigidbody::kClassID, kOnTransformChanged.GetMessageID(), false, true);
    TimeManager* time = GetTimeManager();
    float dt = 0, t = 0;
    if (time != nullptr)
    {
        dt = (float)(time->GetFrameTime() - time->GetFixedTime());
        // t is how far the frame has got into the step: with fixed time 1.00, frame time 1.005 and
        // a step of 0.02, dt is 0.005 and t is 0.25. A step of 0 gives t = 1, the kit's own pose.
        t = time->GetFixedDeltaTime() > 0 ? std::clamp(dt / time->GetFixedDeltaTime(), 0.0f, 1.0f) : 1.0f;
    }
    for (RigidbodyListNode* n = m_InterpolatedBodies.next; n != &m_InterpolatedBodies; n = n->next)
    {
        auto& node = static_cast<RigidbodyInterpolationNode&>(*n);
        NxActor* actor = node.owner->GetActor();
        if (node.skip != 0 || actor == nullptr || actor->isSleeping())
            continue;
        const Vector3f p = FromKit(actor->getGlobalPosition());
        const Quaternionf r = FromKit(actor->getGlobalOrientationQuat());
        Vector3f position;
        Quaternionf rotation;
        // Mode 2 looks ahead from the current pose by dt, which is not clamped: at speed 4 and dt
        // 0.005 the body shows 0.02 further on.
        if (node.owner->GetInterpolation() == 2)
        {
            const Vector3f v = FromKit(actor->getLinearVelocity());
            const Vector3f w = FromKit(actor->getAngularVelocity());
            position = p + v * dt;
            const float speed = Magnitude(w);
            Quaternionf q = Quaternionf::Identity();
            if (speed > 0.00001f)
            {
                const float half = dt * speed * 0.5f;
                // w / speed is the unit axis, and the quaternion holds the sine and cosine of half
                // the angle. At speed 2 and dt 0.005 the angle is 0.01 and half is 0.005.
                const float s = std::sin(half) / speed;
                q = Quaternionf(w.x * s, w.y * s, w.z * s, std::cos(half));
                const float length = Magnitude(q);
                q = length < 0.00001f ? Quaternionf::Identity() : q * (1.0f / length);
            }
            // q comes first because the angular velocity is in world space, so its turn is applied
            // after r.
            rotation = q * r;
        }
        else if (node.owner->GetInterpolation() == 1)
        {
            // Shows the body up to one step late: t = 0.25 takes a quarter of the current position
            // and three quarters of the previous one.
            position = p * t + node.previousPosition * (1.0f - t);
            rotation = Slerp(node.previousRotation, r, t);
        }
        else
            continue;
        node.owner->GetGameObject().GetTransform()->SetWorldPositionAndRotation(position, rotation);
    }
    SetTransformMessageEnabled(true);
    if (registry != nullptr)
        registry->SetEntry(Rigidbody::kClassID, kOnTransformChanged.GetMessageID(), true, true);
}

// Lets the kit update with no time passing, so reports can still be delivered. Nothing is written
// back to the transforms.
void PhysicsManager::SimulateZeroStep()
{
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return;
    scene->simulate(0);
    scene->flushCaches();
    scene->flushStream();
    scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    ProcessContactReports();
}

template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Gravity, "m_Gravity", Vector3f::kTypeName, kEditorValue);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kEditorValue);
    // Five settings live in the kit's SDK parameters, converted here, in one
    // place: the bounce threshold is stored positive and the kit's negative,
    // sleep velocities are stored plain and the kit's squared.
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    // The locals start from the kit's values, which is what writing saves. A kit threshold of -2
    // is stored as 2, and a squared sleep velocity of 0.0225 as 0.15.
    float bounceThreshold = sdk != nullptr ? -sdk->getParameter(NX_BOUNCE_THRESHOLD) : 0;
    float sleepVelocity = sdk != nullptr ? std::sqrt(sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED)) : 0;
    float sleepAngularVelocity =
        sdk != nullptr ? std::sqrt(sdk->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED)) : 0;
    float maxAngularVelocity = sdk != nullptr ? sdk->getParameter(NX_MAX_ANGULAR_VELOCITY) : 0;
    float minPenetrationForPenalty = sdk != nullptr ? sdk->getParameter(NX_SKIN_WIDTH) : 0.01f;
    int solverIterationCount = m_SolverIterationCount;
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
    TRANSFER(m_RaycastsHitTriggers);
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
    // Without an SDK the values are still transferred, which keeps the data in step, but they go
    // no further.
    if (transfer.IsReading() && sdk != nullptr)
    {
        // Values that are not finite are refused by the kit and keep its own.
        sdk->setParameter(NX_BOUNCE_THRESHOLD, -bounceThreshold);
        sdk->setParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED, sleepVelocity * sleepVelocity);
        sdk->setParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED, sleepAngularVelocity * sleepAngularVelocity);
        sdk->setParameter(NX_MAX_ANGULAR_VELOCITY, maxAngularVelocity);
        sdk->setParameter(NX_SKIN_WIDTH, minPenetrationForPenalty);
        m_SolverIterationCount = std::clamp(solverIterationCount, 1, 100);
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

VELMO_CLASS_PREREGISTRATION(PhysicsManager,
                            PhysicsManager::PreRegister(&PhysicsManager::InitializeClass, nullptr,
                                                        &PhysicsManager::CleanupClass))

namespace
{
void RegisterPhysicsRuntimeModule()
{
    // The classes come with the engine's class list; the kit and its scenes
    // are created by the manager's class initialisation.
    RegisterRuntimeModule({nullptr, nullptr});
}
} // namespace

// Only hooks up the module and the loop slots. The manager may not exist yet, so its callbacks
// look it up on each call and do nothing without one.
void RegisterPhysics(PlayerServices&)
{
    SetBuiltinModuleRegistration(BuiltinModule::kPhysics, &RegisterPhysicsRuntimeModule);
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    FillSlot(callbacks.PhysicsFixedUpdate, &FixedUpdateCallback);
    FillSlot(callbacks.PhysicsZeroTimeScaleUpdate, &ZeroStepCallback);
    FillSlot(callbacks.PhysicsResetInterpolatedPoses, &ResetInterpolatedPosesCallback);
    FillSlot(callbacks.PhysicsInterpolate, &InterpolateCallback);
    FillSlot(callbacks.ClothUpdate, &StepClothScenesForFrame);
}

// What is needed to make a kit material again in a new scene, paired with the object it belongs
// to. The pointer is not owned.
struct SavedPhysicMaterial
{
    PhysicMaterial* material;
    NxMaterialDesc desc;
};

// Must run before the scene is released, since the kit materials live in it. A material without a
// kit material is not saved, and the rebuild leaves it alone.
void PhysicsManager::ReleasePhysicMaterials(std::vector<SavedPhysicMaterial>& saved)
{
    NxScene* scene = GetMainPhysicsScene();
    std::vector<Object*> materials;
    Object::FindObjectsOfType(PhysicMaterial::kClassID, &materials, true);
    for (Object* object : materials)
    {
        auto* material = static_cast<PhysicMaterial*>(object);
        NxMaterial* kit = material->GetKitMaterial();
        if (kit == nullptr)
            continue;
        SavedPhysicMaterial entry{material, NxMaterialDesc()};
        kit->saveToDesc(entry.desc);
        saved.push_back(entry);
        if (scene != nullptr)
            scene->releaseMaterial(*kit);
        material->SetKitMaterial(nullptr, 0);
    }
}

// Swaps the main scene for a new one when nothing is left in it. With no shapes in it, no old
// material index is in use, so the materials may come back under new ones.
void PhysicsManager::RecreateSceneIfEmpty()
{
    NxScene* scene = GetMainPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // A cloth still in the scene keeps it (its component holds the kit's cloth).
    if (scene->getNbActors() != 0 || scene->getNbStaticShapes() != 0 || scene->getNbJoints() != 0 ||
        scene->getNbCloths() != 0)
        return;
    std::vector<SavedPhysicMaterial> saved;
    ReleasePhysicMaterials(saved);
    // Needs the old scene, on which it clears the report slots, so it comes before the release.
    RemoveReportCallbacks();
    g_Physics.sdk->releaseScene(*scene);
    g_Physics.mainScene = nullptr;
    CreatePhysicsScene();
    InstallReportCallbacks();
    for (SavedPhysicMaterial& entry : saved)
    {
        NxMaterial* kit = g_Physics.mainScene->createMaterial(entry.desc);
        if (kit == nullptr)
        {
            ErrorString((std::string("Invalid physics material ") + entry.material->GetName()).c_str());
            entry.material->SetKitMaterial(nullptr, 0);
        }
        else
            entry.material->SetKitMaterial(kit, kit->getMaterialIndex());
        // Loads the fields over the restored description; if the kit refused the description, this
        // tries once more from the fields.
        entry.material->AwakeAfterLoad(0);
    }
    // The new scene has the built-in gravity, collision flags and material 0, so the manager's own
    // settings are applied again.
    AwakeAfterLoad(0);
}

void RecreatePhysicsSceneIfEmpty()
{
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->RecreateSceneIfEmpty();
}
