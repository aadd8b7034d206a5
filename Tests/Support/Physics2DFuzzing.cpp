/*
 * Loads a serialized file made of the input bytes into a live 2D physics world, steps and queries
 * that world, and empties it again. The constructor sets up process-wide state (classes, base
 * folder, persistent manager) that Run relies on and the destructor takes down, so one fuzzer
 * serves many runs but two should not live at once. Within Run the order matters: load the
 * objects, detach them from the file, activate, rebuild joints, count, then step. Objects pass
 * between the loading stages as identifiers, looked up afresh each time.
 */
#include "Tests/Support/Physics2DFuzzing.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestTemporary.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace
{
constexpr const char* kPhysics2DInputName = "physics2d.assets";

void PreRegisterPhysics2D()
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
}
} // namespace

Physics2DFuzzer::Physics2DFuzzer()
{
    SetCurrentThreadAsMainThread();
    StartEngineClasses(&PreRegisterPhysics2D, /*resolveManagerSlots=*/true);
    std::string pattern = TestTemporaryPath("velmo-physics2dfuzz-XXXXXX");
    // mkdtemp fills in the X characters in place, so pattern holds the real folder name
    // afterwards. With no folder nothing can run, hence the abort.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
}

Physics2DFuzzer::~Physics2DFuzzer()
{
    // Unload goes through the persistent manager and the class registry, so it must come before
    // both are taken down.
    Unload();
    DestroyPersistentManager();
    ClearBaseFolder();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

Physics2DFuzzCounts Physics2DFuzzer::Run(const uint8_t* data, size_t size)
{
    // The bytes go through a real file so that the load takes the persistent manager's own path,
    // found by name in the base folder.
    if (!WriteBytesToFile(data, size, m_Folder + "/" + kPhysics2DInputName))
        std::abort();
    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> locals;
    manager.Lock();
    // Bytes that yield no serialized file leave locals empty; the rest then runs with nothing
    // loaded.
    if (SerializedFile* file = manager.GetSerializedFile(kPhysics2DInputName))
        file->GetLoadableObjectIDs(locals);
    manager.Unlock();
    // Kept by identifier: loading one object may destroy another already
    // loaded (a game object's surplus transform, say).
    std::vector<InstanceID> loaded;
    for (int32_t local : locals)
    {
        const InstanceID id = manager.InstanceIDFromPathAndLocalID(kPhysics2DInputName, local);
        Object* object = InstanceIDToObject(id);
        if (object == nullptr)
            continue;
        loaded.push_back(id);
        // A 2D settings object of the file becomes the world's settings.
        if (object->IsDerivedFrom(Physics2DSettings::kClassID) &&
            GetManagerFromSlot(kPhysics2DSettingsSlot) == nullptr)
            SetManagerInSlot(kPhysics2DSettingsSlot, object);
    }
    // As a level's objects: no longer the file's, and the stored active game
    // objects activated (which awakes their components into the world).
    for (InstanceID id : loaded)
        if (Object* object = Object::FindLoadedObject(id))
            Object::SetIsPersistent(object, false);
    for (InstanceID id : loaded)
    {
        // An identifier whose object has gone since gives null, as does one that is no game
        // object, and both are passed over.
        auto* go = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id));
        if (go != nullptr && go->IsActive())
        {
            go->Deactivate(kNormalDeactivate);
            go->Activate();
        }
    }
    // A level activates all its objects in one pass; here a joint may have
    // come before its connected body, so joints are built once more.
    for (InstanceID id : loaded)
        if (auto* joint = ObjectCast<Joint2D>(Object::FindLoadedObject(id)))
            joint->RecreateJoint(false);
    Physics2DFuzzCounts counts;
    if (b2World* box2d = GetPhysics2DWorld())
    {
        // Counted before the steps below, so the figures describe what the file set up. The ground
        // body is taken off: three bodies from the file make four in the world and three in the
        // result.
        counts.bodies = box2d->GetBodyCount() - 1;
        counts.joints = box2d->GetJointCount();
        for (b2Body* body = box2d->GetBodyList(); body != nullptr; body = body->GetNext())
            for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
                counts.fixtures++;
    }
    if (Physics2DManager* world = GetPhysics2DManager())
    {
        const float inf = std::numeric_limits<float>::infinity();
        // Stepping on both sides of the queries runs them on a world already in motion, and steps
        // that world again after it has been queried.
        for (int i = 0; i < 8; i++)
            world->FixedUpdate();
        std::vector<RaycastHit2DRecord> hits;
        world->RaycastAll(Vector2f(-50, 0.5f), Vector2f(1, 0.1f), -1, hits, inf, -inf, inf);
        world->OverlapPoint(Vector2f(0, 0), -1, -inf, inf);
        RaycastHit2DRecord buffer[4];
        world->GetRayIntersection(Vector3f(0, 0, -10), Vector3f(0.1f, 0, 1), -1, buffer, 4, inf);
        for (int i = 0; i < 4; i++)
            world->FixedUpdate();
    }
    Unload();
    return counts;
}

void Physics2DFuzzer::Unload()
{
    // Game objects first, as a level unload does, then everything else.
    // (by identifier: destroying one may take others with it).
    std::vector<InstanceID> ids;
    // The list is taken whole before the first object goes, so the destruction does not disturb
    // the walk.
    Object::FindInstanceIDsOfType(kClassIDGameObject, &ids);
    for (InstanceID id : ids)
        if (Object* go = Object::FindLoadedObject(id))
            DestroyObjectWithChecks(go);
    ids.clear();
    Object::FindInstanceIDsOfType(kClassIDObject, &ids);
    for (InstanceID id : ids)
        if (Object* object = Object::FindLoadedObject(id))
            Object::Delete(object);
    PersistentManager& manager = GetPersistentManager();
    // Every run uses the same file name, so the open file and its identifier mappings must go or
    // the next run would meet this one's.
    manager.CloseFile(kPhysics2DInputName);
    manager.RemoveFileMappings(kPhysics2DInputName);
}
