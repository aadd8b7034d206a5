#include "Tests/Support/Physics3DFuzzing.h"

#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr const char* kInputName = "physics3d.assets";

void PreRegisterPhysics3D()
{
    PreRegisterEngineClass_PhysicsManager();
    PreRegisterEngineClass_PhysicMaterial();
    PreRegisterEngineClass_Rigidbody();
    PreRegisterEngineClass_Collider();
    PreRegisterEngineClass_BoxCollider();
    PreRegisterEngineClass_SphereCollider();
    PreRegisterEngineClass_CapsuleCollider();
    PreRegisterEngineClass_ConstantForce();
}
} // namespace

Physics3DFuzzer::Physics3DFuzzer()
{
    SetCurrentThreadAsMainThread();
    StartEngineClasses(&PreRegisterPhysics3D, /*resolveManagerSlots=*/true);
    PhysicsManager* manager = Object::Produce<PhysicsManager>(kMemBaseObject);
    manager->Reset();
    SetManagerInSlot(kPhysicsManagerSlot, manager);
    manager->AwakeAfterLoad(kDidLoadThreaded);
    char pattern[] = "/tmp/velmo-physics3dfuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    m_Folder = pattern;
    SetBaseFolder(m_Folder);
    CreatePathNamePersistentManager();
}

Physics3DFuzzer::~Physics3DFuzzer()
{
    Unload();
    DestroyPersistentManager();
    ClearBaseFolder();
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(kClassIDObject, &ids);
    for (InstanceID id : ids)
        if (Object* object = Object::FindLoadedObject(id))
            Object::Delete(object);
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
    std::error_code error;
    std::filesystem::remove_all(m_Folder, error);
}

Physics3DFuzzCounts Physics3DFuzzer::Run(const uint8_t* data, size_t size)
{
    if (!WriteBytesToFile(data, size, m_Folder + "/" + kInputName))
        std::abort();
    PersistentManager& persistent = GetPersistentManager();
    std::vector<int32_t> locals;
    persistent.Lock();
    if (SerializedFile* file = persistent.GetSerializedFile(kInputName))
        file->GetLoadableObjectIDs(locals);
    persistent.Unlock();
    // Kept by identifier: loading one object may destroy another already
    // loaded (a game object's surplus transform, say).
    std::vector<InstanceID> loaded;
    for (int32_t local : locals)
    {
        const InstanceID id = persistent.InstanceIDFromPathAndLocalID(kInputName, local);
        if (InstanceIDToObject(id) != nullptr)
            loaded.push_back(id);
    }
    // As a level's objects: no longer the file's, and the stored active game
    // objects activated (which awakes their components into the scene).
    for (InstanceID id : loaded)
        if (Object* object = Object::FindLoadedObject(id))
            Object::SetIsPersistent(object, false);
    for (InstanceID id : loaded)
    {
        auto* go = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id));
        if (go != nullptr && go->IsActive())
        {
            go->Deactivate(kNormalDeactivate);
            go->Activate();
        }
    }
    Physics3DFuzzCounts counts;
    if (NxScene* scene = GetMainPhysicsScene())
    {
        counts.bodies = (int)scene->getNbActors();
        counts.staticShapes = (int)scene->getNbStaticShapes();
    }
    if (PhysicsManager* manager = GetPhysicsManager())
    {
        for (int i = 0; i < 8; i++)
            manager->FixedUpdate();
        manager->SimulateZeroStep();
        manager->InterpolateBodies();
        for (int i = 0; i < 4; i++)
            manager->FixedUpdate();
    }
    Unload();
    return counts;
}

void Physics3DFuzzer::Unload()
{
    // Game objects first, as a level unload does, then everything else but
    // the manager (by identifier: destroying one may take others with it).
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(kClassIDGameObject, &ids);
    for (InstanceID id : ids)
        if (Object* go = Object::FindLoadedObject(id))
            DestroyObjectWithChecks(go);
    ids.clear();
    Object::FindInstanceIDsOfType(kClassIDObject, &ids);
    Object* manager = GetPhysicsManager();
    for (InstanceID id : ids)
        if (Object* object = Object::FindLoadedObject(id); object != nullptr && object != manager)
            Object::Delete(object);
    PersistentManager& persistent = GetPersistentManager();
    persistent.CloseFile(kInputName);
    persistent.RemoveFileMappings(kInputName);
}
