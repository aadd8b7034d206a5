/*
 * Builds the standard shapes from a table: a row names the object, its collider class, its
 * built-in mesh and the adjustment its collider needs. CreatePrimitive makes the object with its
 * components, then sets the mesh, adjusts the collider and sets the material, in that order.
 */
#include "Runtime/Physics/PrimitiveGameObjects.h"

#include "Runtime/Core/IPhysics.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr int32_t kClassIDCapsuleCollider = 136;

// What remains to be done to the collider once the mesh is in place: nothing, a capsule height of
// 2, or a reset followed by an awake.
enum ColliderFixUp
{
    kKeep,
    kHeightTwo,
    kResetAndAwake,
};

struct PrimitiveKind
{
    const char* name;
    const char* collider;
    const char* mesh;
    ColliderFixUp fixUp;
};

// Indexed directly by PrimitiveType, so the rows must keep the order of that enum.
const PrimitiveKind kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", kKeep},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", kHeightTwo},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", kHeightTwo},
    {"Cube", "BoxCollider", "Cube.fbx", kResetAndAwake},
    {"Plane", "MeshCollider", "New-Plane.fbx", kResetAndAwake},
    {"Quad", "MeshCollider", "Quad.fbx", kResetAndAwake},
};
} // namespace

Velmo::GameObject* CreatePrimitive(int type)
{
    // The cast makes a negative type huge, -1 becoming 4294967295, so one comparison rejects both
    // ends of the range.
    if ((unsigned)type >= sizeof(kPrimitives) / sizeof(kPrimitives[0]))
        return nullptr;
    const PrimitiveKind& kind = kPrimitives[type];
    // The closing null ends the variable list of component names.
    Velmo::GameObject* go = CreateGameObject(kind.name, "MeshFilter", kind.collider, "MeshRenderer", nullptr);
    if (go == nullptr)
        return nullptr;
    Object* mesh = GetBuiltinResourceOfType(Mesh::kClassID, kind.mesh);
    // A built-in mesh that cannot be found leaves ID 0, and the object is still returned.
    if (MeshFilter* filter = go->QueryComponent<MeshFilter>())
        filter->SetSharedMesh(mesh != nullptr ? mesh->GetInstanceID() : InstanceID(0));
    if (kind.fixUp == kHeightTwo)
    {
        Velmo::Component* capsule = go->QueryComponentByClassID(kClassIDCapsuleCollider);
        if (IPhysics* physics = GetIPhysics(); capsule != nullptr && physics != nullptr)
            physics->SetCapsuleColliderHeight(*static_cast<Collider*>(capsule), 2);
    }
    else if (kind.fixUp == kResetAndAwake)
    {
        // Has to follow SetSharedMesh: the collider was added while the filter was still empty, so
        // only now can a reset find the mesh.
        if (Velmo::Component* collider = go->QueryComponentByClassID(Collider::kClassID))
            ResetAndAwake(*collider);
    }
    if (Renderer* renderer = go->QueryComponent<Renderer>())
    {
        Material* material = Material::GetDefaultDiffuse();
        renderer->SetMaterial(0, material != nullptr ? material->GetInstanceID() : InstanceID(0));
    }
    return go;
}
