// The internal calls of VelmoEngine.Terrain and VelmoEngine.TerrainData.
// Scripts hand the native terrain instance back as a plain address (the
// component's InstanceObject has a setter): every call takes only an
// instance made here and not yet freed, and raises ArgumentException for
// anything else; a neighbour that is not such an instance counts as none.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <cstdint>
#include <list>
#include <vector>

namespace
{
// The managed TreeInstance as it crosses by reference.
struct ManagedTreeInstance
{
    // Field order and sizes are the contract with managed code: a field moved or resized here
    // would shift what is read from the script's record.
    Vector3f position;
    float widthScale;
    float heightScale;
    // Bytes in the order red, green, blue, alpha, as AddTreeInstance reads them; lightmapColor
    // follows the same order.
    uint8_t color[4];
    uint8_t lightmapColor[4];
    int32_t index;
    // Present to keep the record's size and layout; AddTreeInstance does not copy it to the native
    // tree.
    float temporaryDistance;
};
// 12 bytes of position, 8 of scales, 8 of colours, 4 of index and 4 of distance make 36, with no
// padding between them.
static_assert(sizeof(ManagedTreeInstance) == 36, "the managed tree record");

// The gate for a call's own terrain: it turns the address from the script into a reference or
// raises. Calls go through it before they touch the instance, so a stale or foreign address ends
// in an exception rather than a member call on it.
TerrainInstance& Live(void* address)
{
    // The cast alone proves nothing about the address; only the IsLive test on the next line makes
    // the pointer usable.
    TerrainInstance* instance = static_cast<TerrainInstance*>(address);
    if (!TerrainInstance::IsLive(instance))
        RaiseArgumentException("The terrain instance is not a live terrain instance");
    // Reached only for a live instance, as the raise above does not come back.
    return *instance;
}

// The lenient counterpart of Live, used for neighbours, where a missing terrain is normal. Null in
// gives null out, whatever IsLive says of it.
TerrainInstance* LiveOrNone(void* address)
{
    TerrainInstance* instance = static_cast<TerrainInstance*>(address);
    return TerrainInstance::IsLive(instance) ? instance : nullptr;
}

// The managed Terrain component of the game object, or null.
ScriptingObjectPtr TerrainComponentOf(Velmo::GameObject* go)
{
    // Lets callers pass a terrain's game object on without testing it first.
    if (go == nullptr)
        return nullptr;
    // The class lookup may come back empty; the null test after it then ends the search with no
    // component.
    ScriptingClassPtr terrainClass = ScriptingGetEngineClass("Terrain", true);
    if (terrainClass == nullptr)
        return nullptr;
    // Walks the components in their order on the object and stops at the first match, so with two
    // Terrain components the earlier one is returned.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        // Components that are not script behaviours cast to null and are passed over.
        ScriptBehaviour* script = ObjectCast<ScriptBehaviour>(go->GetComponentAtIndex(i));
        if (script == nullptr)
            continue;
        // A script behaviour can be without a managed object; it has no class to compare and is
        // skipped by the null test below.
        ScriptingObjectPtr instance = script->GetInstance();
        if (instance != nullptr &&
            ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), terrainClass))
            return instance;
    }
    // Also the result for an object whose components hold no Terrain, so callers must accept null.
    return nullptr;
}

// Asks whether the terrain data lists a game object among its users. The data itself must exist,
// whereas the user may be missing.
int32_t TerrainData_CUSTOM_HasUser(ScriptingObjectPtr self, ScriptingObjectPtr user)
{
    TerrainData& data = *GetNativeObjectFromWrapper<TerrainData>(self);
    Velmo::GameObject* go = TryGetNativeObjectFromWrapper<Velmo::GameObject>(user);
    // Without a native game object the question is put with ID 0. The answer crosses as an int32,
    // 1 or 0, rather than as a C++ bool.
    return data.HasUserID(go != nullptr ? go->GetInstanceID() : 0) ? 1 : 0;
}

void Terrain_CUSTOM_MakeSureObjectIsAlive(ScriptingObjectPtr self)
{
    (void)TryGetNativeObjectFromWrapper<ScriptBehaviour>(self);
}

// Creates the native half of a Terrain component and returns its address, which the script keeps
// and passes to the other calls. The instance lives on the heap until Cleanup is given that
// address; nothing here holds it in the meantime.
void* Terrain_CUSTOM_Construct(ScriptingObjectPtr self)
{
    // The strict unwrap comes first, so an instance is not allocated for a component that has no
    // native script.
    ScriptBehaviour& script = *GetNativeObjectFromWrapper<ScriptBehaviour>(self);
    return new TerrainInstance(script.GetGameObjectPtr());
}

// Frees what Construct made. Null is accepted quietly, so a component that has no instance can be
// cleaned up. The address is received by value and cannot be cleared here; the managed side has to
// forget it.
void Terrain_CUSTOM_Cleanup(ScriptingObjectPtr, void* terrainInstance)
{
    if (terrainInstance == nullptr)
        return;
    // Passing through Live before the delete means an address that is no longer a live instance
    // raises instead of being freed again.
    delete &Live(terrainInstance);
}

// The flags cross as a plain int32 in both directions, with no bit tested or masked here.
int32_t Terrain_CUSTOM_GetEditorRenderFlags(ScriptingObjectPtr, void* terrainInstance)
{
    return Live(terrainInstance).GetEditorRenderFlags();
}

void Terrain_CUSTOM_SetEditorRenderFlags(ScriptingObjectPtr, void* terrainInstance, int32_t flags)
{
    Live(terrainInstance).SetEditorRenderFlags(flags);
}

// Scripts receive the managed wrapper of the data, not its address; the wrapper is created if
// there is none yet.
ScriptingObjectPtr Terrain_CUSTOM_Internal_GetTerrainData(ScriptingObjectPtr, void* terrainInstance)
{
    return GetOrCreateScriptingWrapper(Live(terrainInstance).GetTerrainData());
}

void Terrain_CUSTOM_Internal_SetTerrainData(ScriptingObjectPtr, void* terrainInstance,
                                            ScriptingObjectPtr value)
{
    // The lenient unwrap lets a value without a native object reach SetTerrainData as null, so a
    // script can assign none.
    Live(terrainInstance).SetTerrainData(TryGetNativeObjectFromWrapper<TerrainData>(value));
}

// Produces the getter and setter of one setting, both gated by Live. For TreeDistance and float it
// yields Terrain_CUSTOM_Internal_GetTreeDistance and Terrain_CUSTOM_Internal_SetTreeDistance,
// which call GetTreeDistance and SetTreeDistance on the instance. Type is both the result and the
// argument type, so it must be the one the managed side declares. Values pass unchanged; any limit
// has to be applied by the instance.
#define VELMO_TERRAIN_SETTING(Name, Type)                                                                    \
    Type Terrain_CUSTOM_Internal_Get##Name(ScriptingObjectPtr, void* terrainInstance)                        \
    {                                                                                                        \
        return Live(terrainInstance).Get##Name();                                                            \
    }                                                                                                        \
    void Terrain_CUSTOM_Internal_Set##Name(ScriptingObjectPtr, void* terrainInstance, Type value)            \
    {                                                                                                        \
        Live(terrainInstance).Set##Name(value);                                                              \
    }
// A setting added here also needs its line in the registration list at the end, or scripts cannot
// reach the pair.
VELMO_TERRAIN_SETTING(TreeDistance, float)
VELMO_TERRAIN_SETTING(TreeBillboardDistance, float)
VELMO_TERRAIN_SETTING(TreeCrossFadeLength, float)
VELMO_TERRAIN_SETTING(TreeMaximumFullLODCount, int32_t)
VELMO_TERRAIN_SETTING(DetailObjectDistance, float)
VELMO_TERRAIN_SETTING(DetailObjectDensity, float)
VELMO_TERRAIN_SETTING(HeightmapPixelError, float)
VELMO_TERRAIN_SETTING(HeightmapMaximumLOD, int32_t)
VELMO_TERRAIN_SETTING(BasemapDistance, float)
VELMO_TERRAIN_SETTING(LightmapIndex, int32_t)
#undef VELMO_TERRAIN_SETTING

int32_t Terrain_CUSTOM_Internal_GetLightmapSize(ScriptingObjectPtr, void* terrainInstance)
{
    // Reads the instance, so the answer stays the same whatever a script has passed to the setter
    // below.
    return Live(terrainInstance).GetLightmapSize();
}

// The lightmap size is reported to scripts only; the instance keeps 1024.
void Terrain_CUSTOM_Internal_SetLightmapSize(ScriptingObjectPtr, void* terrainInstance, int32_t)
{
    (void)Live(terrainInstance);
}

// The variant for flags, which cross as int32: the getter gives exactly 1 or 0, and the setter
// turns the number back into a bool before the instance sees it. For CastShadows the getter
// returns 1 when GetCastShadows is true.
#define VELMO_TERRAIN_BOOL_SETTING(Name)                                                                     \
    int32_t Terrain_CUSTOM_Internal_Get##Name(ScriptingObjectPtr, void* terrainInstance)                     \
    {                                                                                                        \
        return Live(terrainInstance).Get##Name() ? 1 : 0;                                                    \
    }                                                                                                        \
    void Terrain_CUSTOM_Internal_Set##Name(ScriptingObjectPtr, void* terrainInstance, int32_t value)         \
    {                                                                                                        \
        Live(terrainInstance).Set##Name(ScriptingBoolToBool(value));                                         \
    }
// These names too must appear in the registration list, which uses the same name pattern for
// numbers and flags.
VELMO_TERRAIN_BOOL_SETTING(CastShadows)
VELMO_TERRAIN_BOOL_SETTING(DrawTreesAndFoliage)
VELMO_TERRAIN_BOOL_SETTING(CollectDetailPatches)
#undef VELMO_TERRAIN_BOOL_SETTING

ScriptingObjectPtr Terrain_CUSTOM_Internal_GetMaterialTemplate(ScriptingObjectPtr, void* terrainInstance)
{
    // Works like the terrain data getter: the native material is returned through its managed
    // wrapper.
    return GetOrCreateScriptingWrapper(Live(terrainInstance).GetMaterialTemplate());
}

void Terrain_CUSTOM_Internal_SetMaterialTemplate(ScriptingObjectPtr, void* terrainInstance,
                                                 ScriptingObjectPtr value)
{
    // A value with no native material is passed on as null and so takes the template away.
    Live(terrainInstance).SetMaterialTemplate(TryGetNativeObjectFromWrapper<Material>(value));
}

// The position crosses by reference, hence the pointer.
float Terrain_CUSTOM_INTERNAL_CALL_Internal_SampleHeight(ScriptingObjectPtr, void* terrainInstance,
                                                         const Vector3f* worldPosition)
{
    // Live runs before the position is tested, so a dead terrain raises even when the position is
    // null; a live one with a null position gives 0.
    TerrainInstance& instance = Live(terrainInstance);
    return worldPosition != nullptr ? instance.SampleHeight(*worldPosition) : 0.0f;
}

void Terrain_CUSTOM_Internal_ApplyDelayedHeightmapModification(ScriptingObjectPtr, void* terrainInstance)
{
    Live(terrainInstance).ApplyDelayedHeightmapModification();
}

// Converts the managed tree record to the native one and adds it through the instance. A terrain
// without data, or a null record, leaves everything unchanged and raises nothing.
void Terrain_CUSTOM_INTERNAL_CALL_Internal_AddTreeInstance(ScriptingObjectPtr, void* terrainInstance,
                                                           const ManagedTreeInstance* tree)
{
    TerrainInstance& instance = Live(terrainInstance);
    // The data is fetched only to learn that it exists; the tree itself is added through the
    // instance.
    TerrainData* data = instance.GetTerrainData();
    if (data == nullptr || tree == nullptr)
        return;
    // The two records are separate types, so the values go over one by one instead of as a block
    // of memory.
    TreeInstance native;
    native.position = TerrainVector3(tree->position);
    native.widthScale = tree->widthScale;
    native.heightScale = tree->heightScale;
    native.color.r = tree->color[0];
    native.color.g = tree->color[1];
    native.color.b = tree->color[2];
    native.color.a = tree->color[3];
    native.lightmapColor.r = tree->lightmapColor[0];
    native.lightmapColor.g = tree->lightmapColor[1];
    native.lightmapColor.b = tree->lightmapColor[2];
    native.lightmapColor.a = tree->lightmapColor[3];
    // Passed on as given, with no comparison against the number of tree prototypes here.
    native.index = tree->index;
    instance.AddTreeInstance(native);
}

// The terrain itself must be live, but each neighbour is judged alone: a freed one on the left
// becomes null while the other three are still set. The order left, top, right, bottom must stay
// the same as in the native SetNeighbors.
void Terrain_CUSTOM_Internal_SetNeighbors(ScriptingObjectPtr, void* terrainInstance, void* left, void* top,
                                          void* right, void* bottom)
{
    Live(terrainInstance)
        .SetNeighbors(LiveOrNone(left), LiveOrNone(top), LiveOrNone(right), LiveOrNone(bottom));
}

Vector3f Terrain_CUSTOM_Internal_GetPosition(ScriptingObjectPtr, void* terrainInstance)
{
    return Live(terrainInstance).GetPosition();
}

void Terrain_CUSTOM_Internal_Flush(ScriptingObjectPtr, void* terrainInstance)
{
    Live(terrainInstance).Flush();
}

// Takes a two-component position, a radius and a prototype number, all handed on unchanged. As
// with adding, a terrain without data or a null position makes the call do nothing.
void Terrain_CUSTOM_INTERNAL_CALL_Internal_RemoveTrees(ScriptingObjectPtr, void* terrainInstance,
                                                       const Vector2f* position, float radius,
                                                       int32_t prototype)
{
    TerrainInstance& instance = Live(terrainInstance);
    TerrainData* data = instance.GetTerrainData();
    if (data == nullptr || position == nullptr)
        return;
    instance.RemoveTrees(*position, radius, prototype);
}

// The change flags go to the instance uninterpreted.
void Terrain_CUSTOM_Internal_OnTerrainChanged(ScriptingObjectPtr, void* terrainInstance, int32_t flags)
{
    Live(terrainInstance).OnTerrainChanged(flags);
}

// Forwards the component's enabling to the instance; OnDisable below is its counterpart.
void Terrain_CUSTOM_Internal_OnEnable(ScriptingObjectPtr, void* terrainInstance)
{
    Live(terrainInstance).OnEnable();
}

void Terrain_CUSTOM_Internal_OnDisable(ScriptingObjectPtr, void* terrainInstance)
{
    Live(terrainInstance).OnDisable();
}

// Goes from the manager's native terrain through its game object to the managed component. No
// manager, no active terrain and no Terrain component on the object all give null.
ScriptingObjectPtr Terrain_CUSTOM_get_activeTerrain()
{
    TerrainManager* manager = GetTerrainManager();
    TerrainInstance* active = manager != nullptr ? manager->GetActiveTerrain() : nullptr;
    return active != nullptr ? TerrainComponentOf(active->GetGameObject()) : nullptr;
}

// Returns a new managed array in the manager's order. Without a manager it is empty, not null.
ScriptingArrayPtr Terrain_CUSTOM_get_activeTerrains()
{
    TerrainManager* manager = GetTerrainManager();
    // A local copy gives a fixed count and index access, so the array's length and the loop below
    // agree.
    std::vector<TerrainInstance*> terrains;
    if (manager != nullptr)
        terrains.assign(manager->GetActiveTerrains().begin(), manager->GetActiveTerrains().end());
    ScriptingArrayPtr array = ScriptingArrayNew(ScriptingGetEngineClass("Terrain"), int(terrains.size()));
    // Each terrain keeps its slot: one whose game object has no managed Terrain component leaves
    // null at its index instead of shortening the array.
    for (size_t i = 0; i < terrains.size(); ++i)
        ScriptingArraySetRef(array, int(i), TerrainComponentOf(terrains[i]->GetGameObject()));
    return array;
}
} // namespace

// Binds call names to the functions above. The pair macro further down relies on the shared Get
// and Set naming, which is why it also serves LightmapSize and MaterialTemplate, whose functions
// are written by hand.
VELMO_INTERNAL_CALL_REGISTRATION(TerrainData_HasUser, TerrainData_CUSTOM_HasUser)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_MakeSureObjectIsAlive, Terrain_CUSTOM_MakeSureObjectIsAlive)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Construct, Terrain_CUSTOM_Construct)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Cleanup, Terrain_CUSTOM_Cleanup)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_GetEditorRenderFlags, Terrain_CUSTOM_GetEditorRenderFlags)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_SetEditorRenderFlags, Terrain_CUSTOM_SetEditorRenderFlags)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_GetTerrainData, Terrain_CUSTOM_Internal_GetTerrainData)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_SetTerrainData, Terrain_CUSTOM_Internal_SetTerrainData)
#define VELMO_TERRAIN_REGISTER_PAIR(Name)                                                                    \
    VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_Get##Name, Terrain_CUSTOM_Internal_Get##Name)          \
    VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_Set##Name, Terrain_CUSTOM_Internal_Set##Name)
VELMO_TERRAIN_REGISTER_PAIR(TreeDistance)
VELMO_TERRAIN_REGISTER_PAIR(TreeBillboardDistance)
VELMO_TERRAIN_REGISTER_PAIR(TreeCrossFadeLength)
VELMO_TERRAIN_REGISTER_PAIR(TreeMaximumFullLODCount)
VELMO_TERRAIN_REGISTER_PAIR(DetailObjectDistance)
VELMO_TERRAIN_REGISTER_PAIR(DetailObjectDensity)
VELMO_TERRAIN_REGISTER_PAIR(HeightmapPixelError)
VELMO_TERRAIN_REGISTER_PAIR(HeightmapMaximumLOD)
VELMO_TERRAIN_REGISTER_PAIR(BasemapDistance)
VELMO_TERRAIN_REGISTER_PAIR(LightmapIndex)
VELMO_TERRAIN_REGISTER_PAIR(LightmapSize)
VELMO_TERRAIN_REGISTER_PAIR(CastShadows)
VELMO_TERRAIN_REGISTER_PAIR(DrawTreesAndFoliage)
VELMO_TERRAIN_REGISTER_PAIR(CollectDetailPatches)
VELMO_TERRAIN_REGISTER_PAIR(MaterialTemplate)
#undef VELMO_TERRAIN_REGISTER_PAIR
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_INTERNAL_CALL_Internal_SampleHeight,
                                 Terrain_CUSTOM_INTERNAL_CALL_Internal_SampleHeight)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_ApplyDelayedHeightmapModification,
                                 Terrain_CUSTOM_Internal_ApplyDelayedHeightmapModification)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_INTERNAL_CALL_Internal_AddTreeInstance,
                                 Terrain_CUSTOM_INTERNAL_CALL_Internal_AddTreeInstance)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_SetNeighbors, Terrain_CUSTOM_Internal_SetNeighbors)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_GetPosition, Terrain_CUSTOM_Internal_GetPosition)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_Flush, Terrain_CUSTOM_Internal_Flush)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_INTERNAL_CALL_Internal_RemoveTrees,
                                 Terrain_CUSTOM_INTERNAL_CALL_Internal_RemoveTrees)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_OnTerrainChanged, Terrain_CUSTOM_Internal_OnTerrainChanged)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_OnEnable, Terrain_CUSTOM_Internal_OnEnable)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_Internal_OnDisable, Terrain_CUSTOM_Internal_OnDisable)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_get_activeTerrain, Terrain_CUSTOM_get_activeTerrain)
VELMO_INTERNAL_CALL_REGISTRATION(Terrain_get_activeTerrains, Terrain_CUSTOM_get_activeTerrains)
