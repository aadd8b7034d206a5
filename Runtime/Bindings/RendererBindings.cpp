// The internal calls of VelmoEngine.Renderer, LineRenderer, QualitySettings
// and MeshFilter.
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Unwraps as the base Renderer, so the calls below serve each kind of renderer; the line-only
// calls use Line instead. The pointer is dereferenced unchecked, so the unwrap must not return
// null.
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

// The box is computed from the game object, not read from the renderer itself, so it is the
// object's world bounds that the script receives.
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    Renderer& renderer = Self(self);
    // A renderer without a game object answers with an empty box at the origin, so the output is
    // written on both paths.
    Velmo::GameObject* go = renderer.GetGameObjectPtr();
    *value = go != nullptr ? GetGameObjectWorldBounds(*go) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void Renderer_CUSTOM_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A null name is turned into an empty string here, so the conversion never sees null and the
    // engine always gets a string.
    Self(self).SetSortingLayerName(name != nullptr ? ScriptingStringToUtf8(name) : std::string());
}

int Renderer_CUSTOM_get_sortingLayerID(ScriptingObjectPtr self)
{
    return int(Self(self).GetSortingLayerID());
}

int Renderer_CUSTOM_get_sortingOrder(ScriptingObjectPtr self)
{
    return Self(self).GetSortingOrder();
}

void Renderer_CUSTOM_set_sortingOrder(ScriptingObjectPtr self, int order)
{
    // The order is kept in 16 bits. Values from -32768 to 32767 pass unchanged; others wrap by
    // 65536, so 40000 is stored as -25536 and the getter then returns that.
    Self(self).SetSortingOrder(int16_t(order));
}

// Goes through GetOwnMaterialCopy, so the script is given the renderer's own material and not the
// shared one. Reading this property can therefore change which material the renderer uses, unlike
// get_sharedMaterial below.
ScriptingObjectPtr Renderer_CUSTOM_get_material(ScriptingObjectPtr self)
{
    Renderer& renderer = Self(self);
    // Slot 0 must exist before it is asked for; a renderer with no slots answers null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(
        PPtr<Material>::FromInstanceID(renderer.GetOwnMaterialCopy(0, false)).Dereference());
}

void Renderer_CUSTOM_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = Self(self);
    // Makes sure slot 0 exists. With 0 or 1 slots the count becomes 1; with 3 it stays 3, so slots
    // 1 and 2 keep their materials and only the first is replaced.
    if (renderer.GetMaterialCount() < 2)
        renderer.SetMaterialCount(1);
    // The identifier is stored as the wrapper gives it, without resolving the material first.
    // SetMaterials below does resolve it.
    renderer.SetMaterial(0, ScriptingObjectToInstanceID(material));
}

// Reads the identifier in slot 0 and resolves it, making no copy, so changes a script makes to the
// result reach whatever else uses that material.
ScriptingObjectPtr Renderer_CUSTOM_get_sharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = Self(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return GetOrCreateScriptingWrapper(PPtr<Material>::FromInstanceID(renderer.GetMaterial(0)).Dereference());
}

// Each element resolved as a material: the resolved one's identifier, or 0.
void SetMaterials(Renderer& renderer, ScriptingArrayPtr materials)
{
    // A null array counts as an empty one, which removes all the slots.
    const int count = materials != nullptr ? ScriptingArrayLength(materials) : 0;
    // The count is set before the loop so that each index written below exists. It also drops
    // extra slots when the new array is shorter.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        const int32_t id = ScriptingObjectToInstanceID(ScriptingArrayGetRef(materials, i));
        Material* material = PPtr<Material>::FromInstanceID(id).Dereference();
        // An element that does not resolve keeps its place with identifier 0, so later ones do not
        // move up. An array of three whose second material is destroyed gives three slots, the
        // middle one empty.
        renderer.SetMaterial(i, material != nullptr ? material->GetInstanceID() : 0);
    }
}

// Null is accepted here and clears the materials, whereas set_materials below raises for it.
void Renderer_CUSTOM_set_sharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    SetMaterials(Self(self), materials);
}

void Renderer_CUSTOM_set_materials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    // The renderer is unwrapped before the array is checked, so a bad self is reported first when
    // both are wrong.
    Renderer& renderer = Self(self);
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    SetMaterials(renderer, materials);
}

// Separate from Self because the calls below need LineRenderer's own methods, which the base class
// reference would not offer.
LineRenderer& Line(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<LineRenderer>(self);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(ScriptingObjectPtr self, float start, float end)
{
    Line(self).SetWidth(start, end);
}

// Both colours arrive by pointer and are dereferenced without a check, so the caller has to pass
// two valid structs.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(ScriptingObjectPtr self, const ColorRGBAf* start,
                                                 const ColorRGBAf* end)
{
    Line(self).SetColors(*start, *end);
}

void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(ScriptingObjectPtr self, int count)
{
    Line(self).SetVertexCount(count);
}

// The index is passed on untested; it is counted against the number given to SetVertexCount, so a
// script sets the count first.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(ScriptingObjectPtr self, int index,
                                                   const Vector3f* position)
{
    Line(self).SetPosition(index, *position);
}

// A static property, so there is no self to unwrap.
int QualitySettings_CUSTOM_get_activeColorSpace()
{
    return GetActiveColorSpace();
}

ScriptingObjectPtr MeshFilter_CUSTOM_get_sharedMesh(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GetNativeObjectFromWrapper<MeshFilter>(self)->GetSharedMeshPtr());
}

// The reference as the script gave it, resolved on use (a destroyed mesh's
// identifier stays).
void MeshFilter_CUSTOM_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // The explicit InstanceID conversion picks the overload of SetSharedMesh that takes an
    // identifier. The setter below passes a Mesh pointer and so reaches the other one.
    GetNativeObjectFromWrapper<MeshFilter>(self)->SetSharedMesh(
        InstanceID(ScriptingObjectToInstanceID(mesh)));
}

// Only a live mesh: anything else leaves the filter without one.
void MeshFilter_CUSTOM_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    GetNativeObjectFromWrapper<MeshFilter>(self)->SetSharedMesh(TryGetNativeObjectFromWrapper<Mesh>(mesh));
}
} // namespace

// Both material array setters are registered separately although they share SetMaterials, because
// they differ on a null array.
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_enabled, Renderer_CUSTOM_get_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_enabled, Renderer_CUSTOM_set_enabled)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_INTERNAL_get_bounds, Renderer_CUSTOM_INTERNAL_get_bounds)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_sortingLayerName, Renderer_CUSTOM_set_sortingLayerName)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_sortingLayerID, Renderer_CUSTOM_get_sortingLayerID)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_sortingOrder, Renderer_CUSTOM_get_sortingOrder)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_sortingOrder, Renderer_CUSTOM_set_sortingOrder)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_material, Renderer_CUSTOM_get_material)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_material, Renderer_CUSTOM_set_material)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_get_sharedMaterial, Renderer_CUSTOM_get_sharedMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_sharedMaterials, Renderer_CUSTOM_set_sharedMaterials)
VELMO_INTERNAL_CALL_REGISTRATION(Renderer_set_materials, Renderer_CUSTOM_set_materials)
VELMO_INTERNAL_CALL_REGISTRATION(LineRenderer_INTERNAL_CALL_SetWidth,
                                 LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth)
VELMO_INTERNAL_CALL_REGISTRATION(LineRenderer_INTERNAL_CALL_SetColors,
                                 LineRenderer_CUSTOM_INTERNAL_CALL_SetColors)
VELMO_INTERNAL_CALL_REGISTRATION(LineRenderer_INTERNAL_CALL_SetVertexCount,
                                 LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount)
VELMO_INTERNAL_CALL_REGISTRATION(LineRenderer_INTERNAL_CALL_SetPosition,
                                 LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition)
VELMO_INTERNAL_CALL_REGISTRATION(QualitySettings_get_activeColorSpace,
                                 QualitySettings_CUSTOM_get_activeColorSpace)
VELMO_INTERNAL_CALL_REGISTRATION(MeshFilter_get_sharedMesh, MeshFilter_CUSTOM_get_sharedMesh)
VELMO_INTERNAL_CALL_REGISTRATION(MeshFilter_set_sharedMesh, MeshFilter_CUSTOM_set_sharedMesh)
VELMO_INTERNAL_CALL_REGISTRATION(MeshFilter_set_mesh, MeshFilter_CUSTOM_set_mesh)
