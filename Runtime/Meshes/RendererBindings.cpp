// The internal calls of VelmoEngine.Renderer and VelmoEngine.MeshFilter.
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Dereferences the lookup's result at once, so self has to resolve to a live renderer; the
// renderer calls below rely on that.
Renderer& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Renderer>(self);
}

bool Renderer_CUSTOM_get_enabled(ScriptingObjectPtr self)
{
    return Self(self).GetEnabled();
}

void Renderer_CUSTOM_set_enabled(ScriptingObjectPtr self, bool enabled)
{
    Self(self).SetEnabled(enabled);
}

// The box comes from the game object, not from the renderer's own transform info, and is written
// through the out pointer. A renderer without a game object reports a zero box at the origin.
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    Renderer& renderer = Self(self);
    Velmo::GameObject* go = renderer.GetGameObjectPtr();
    *value = go != nullptr ? GetGameObjectWorldBounds(*go) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// A null string is passed on as an empty name, so ScriptingStringToUtf8 is not called with null.
void Renderer_CUSTOM_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Self(self).SetSortingLayerName(name != nullptr ? ScriptingStringToUtf8(name) : std::string());
}

// The unsigned identifier keeps its bits in the cast: values from 0x80000000 up reach scripts as
// negative numbers.
int Renderer_CUSTOM_get_sortingLayerID(ScriptingObjectPtr self)
{
    return int(Self(self).GetSortingLayerID());
}

int Renderer_CUSTOM_get_sortingOrder(ScriptingObjectPtr self)
{
    return Self(self).GetSortingOrder();
}

// The order is held in 16 bits, so values from -32768 to 32767 arrive unchanged, while 40000 would
// arrive as -25536.
void Renderer_CUSTOM_set_sortingOrder(ScriptingObjectPtr self, int order)
{
    Self(self).SetSortingOrder(int16_t(order));
}

ScriptingObjectPtr MeshFilter_CUSTOM_get_sharedMesh(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GetNativeObjectFromWrapper<MeshFilter>(self)->GetSharedMeshPtr());
}

// The new mesh goes through the Try lookup and its result is handed on untested; self is
// dereferenced at once and has to resolve.
void MeshFilter_CUSTOM_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    GetNativeObjectFromWrapper<MeshFilter>(self)->SetSharedMesh(TryGetNativeObjectFromWrapper<Mesh>(mesh));
}
} // namespace

// The first argument is the name the call is registered under, the second the function above that
// serves it.
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_enabled, Renderer_CUSTOM_get_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_enabled, Renderer_CUSTOM_set_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_INTERNAL_get_bounds, Renderer_CUSTOM_INTERNAL_get_bounds)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_sortingLayerName, Renderer_CUSTOM_set_sortingLayerName)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_sortingLayerID, Renderer_CUSTOM_get_sortingLayerID)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_sortingOrder, Renderer_CUSTOM_get_sortingOrder)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_sortingOrder, Renderer_CUSTOM_set_sortingOrder)
VELMO_INTERNAL_CALL_REGISTRATION(MeshFilter_get_sharedMesh, MeshFilter_CUSTOM_get_sharedMesh)
VELMO_INTERNAL_CALL_REGISTRATION(MeshFilter_set_sharedMesh, MeshFilter_CUSTOM_set_sharedMesh)
// The mesh setter hands the object's identifier on in the same way.
VELMO_INTERNAL_CALL_REGISTRATION(MeshFilter_set_mesh, MeshFilter_CUSTOM_set_sharedMesh)
