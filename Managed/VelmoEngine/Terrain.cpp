#include "Managed/VelmoEngine/Terrain.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <vector>

using VelmoEngine::GameObject;
using VelmoEngine::Material;
using VelmoEngine::Terrain;
using VelmoEngine::TerrainChangedFlags;
using VelmoEngine::TerrainCollider;
using VelmoEngine::TerrainData;
using VelmoEngine::TerrainRenderFlags;
using VelmoEngine::TreeInstance;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;

NABRIX_DEFINE_ENUM(VelmoEngine::TerrainChangedFlags, "VelmoEngine", "VelmoEngine", "TerrainChangedFlags")
{
    b.Value("NoChange", 0);
    b.Value("Heightmap", 1);
    b.Value("TreeInstances", 2);
    b.Value("DelayedHeightmapUpdate", 4);
    b.Value("FlushEverythingImmediately", 8);
    b.Value("RemoveDirtyDetailsImmediately", 16);
    b.Value("WillBeDestroyed", 256);
}

NABRIX_DEFINE_ENUM(VelmoEngine::TerrainRenderFlags, "VelmoEngine", "VelmoEngine", "TerrainRenderFlags")
{
    b.Value("heightmap", 1);
    b.Value("trees", 2);
    b.Value("details", 4);
    b.Value("all", 7);
}

NABRIX_DEFINE_VALUETYPE(TreeInstance, "VelmoEngine", "VelmoEngine", "TreeInstance")
{
    b.Field<&TreeInstance::position>("m_Position", nabrix::kFieldAttrPublic);
    b.Field<&TreeInstance::widthScale>("m_WidthScale", nabrix::kFieldAttrPublic);
    b.Field<&TreeInstance::heightScale>("m_HeightScale", nabrix::kFieldAttrPublic);
    b.Field<&TreeInstance::color>("m_Color", nabrix::kFieldAttrPublic);
    b.Field<&TreeInstance::lightmapColor>("m_LightmapColor", nabrix::kFieldAttrPublic);
    b.Field<&TreeInstance::index>("m_Index", nabrix::kFieldAttrPublic);
    b.Field<&TreeInstance::temporaryDistance>("m_TemporaryDistance", nabrix::kFieldAttrPublic);
}

NABRIX_DEFINE_CLASS(TerrainData, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "TerrainData")
{
    b.Constructor<&TerrainData::Ctor>();
    b.Method<&TerrainData::HasUser>("HasUser").Attribute<VelmoEngine::WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(Terrain, VelmoEngine::ScriptBehaviour, "VelmoEngine", "VelmoEngine", "Terrain")
{
    using T = Terrain;
    constexpr uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    b.Field<&T::m_TerrainData>("m_TerrainData", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_TreeDistance>("m_TreeDistance", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_TreeBillboardDistance>("m_TreeBillboardDistance", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_TreeCrossFadeLength>("m_TreeCrossFadeLength", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_TreeMaximumFullLODCount>("m_TreeMaximumFullLODCount", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_DetailObjectDistance>("m_DetailObjectDistance", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_DetailObjectDensity>("m_DetailObjectDensity", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_HeightmapPixelError>("m_HeightmapPixelError", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_SplatMapDistance>("m_SplatMapDistance", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_HeightmapMaximumLOD>("m_HeightmapMaximumLOD", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_CastShadows>("m_CastShadows", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_LightmapIndex>("m_LightmapIndex", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_LightmapSize>("m_LightmapSize", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_DrawTreesAndFoliage>("m_DrawTreesAndFoliage", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_CollectDetailPatches>("m_CollectDetailPatches", kPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_MaterialTemplate>("m_MaterialTemplate", kPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&T::m_TerrainInstance>("m_TerrainInstance", kPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&T::Ctor>();
    b.Method<&T::get_InstanceObject>("get_InstanceObject");
    b.Method<&T::set_InstanceObject>("set_InstanceObject");
    b.Method<&T::get_terrainData>("get_terrainData");
    b.Method<&T::set_terrainData>("set_terrainData");
    b.Method<&T::get_treeDistance>("get_treeDistance");
    b.Method<&T::set_treeDistance>("set_treeDistance");
    b.Method<&T::get_treeBillboardDistance>("get_treeBillboardDistance");
    b.Method<&T::set_treeBillboardDistance>("set_treeBillboardDistance");
    b.Method<&T::get_treeCrossFadeLength>("get_treeCrossFadeLength");
    b.Method<&T::set_treeCrossFadeLength>("set_treeCrossFadeLength");
    b.Method<&T::get_treeMaximumFullLODCount>("get_treeMaximumFullLODCount");
    b.Method<&T::set_treeMaximumFullLODCount>("set_treeMaximumFullLODCount");
    b.Method<&T::get_detailObjectDistance>("get_detailObjectDistance");
    b.Method<&T::set_detailObjectDistance>("set_detailObjectDistance");
    b.Method<&T::get_detailObjectDensity>("get_detailObjectDensity");
    b.Method<&T::set_detailObjectDensity>("set_detailObjectDensity");
    b.Method<&T::get_heightmapPixelError>("get_heightmapPixelError");
    b.Method<&T::set_heightmapPixelError>("set_heightmapPixelError");
    b.Method<&T::get_heightmapMaximumLOD>("get_heightmapMaximumLOD");
    b.Method<&T::set_heightmapMaximumLOD>("set_heightmapMaximumLOD");
    b.Method<&T::get_basemapDistance>("get_basemapDistance");
    b.Method<&T::set_basemapDistance>("set_basemapDistance");
    b.Method<&T::get_splatmapDistance>("get_splatmapDistance");
    b.Method<&T::set_splatmapDistance>("set_splatmapDistance");
    b.Method<&T::get_lightmapIndex>("get_lightmapIndex");
    b.Method<&T::set_lightmapIndex>("set_lightmapIndex");
    b.Method<&T::get_lightmapSize>("get_lightmapSize");
    b.Method<&T::set_lightmapSize>("set_lightmapSize");
    b.Method<&T::get_castShadows>("get_castShadows");
    b.Method<&T::set_castShadows>("set_castShadows");
    b.Method<&T::get_materialTemplate>("get_materialTemplate");
    b.Method<&T::set_materialTemplate>("set_materialTemplate");
    b.Method<&T::get_drawTreesAndFoliage>("get_drawTreesAndFoliage");
    b.Method<&T::set_drawTreesAndFoliage>("set_drawTreesAndFoliage");
    b.Method<&T::get_collectDetailPatches>("get_collectDetailPatches");
    b.Method<&T::set_collectDetailPatches>("set_collectDetailPatches");
    b.Method<&T::get_editorRenderFlags>("get_editorRenderFlags");
    b.Method<&T::set_editorRenderFlags>("set_editorRenderFlags");
    b.Method<&T::SetLightmapIndex>("SetLightmapIndex");
    b.Method<&T::ShiftLightmapIndex>("ShiftLightmapIndex");
    b.Method<&T::SampleHeight>("SampleHeight");
    b.Method<&T::ApplyDelayedHeightmapModification>("ApplyDelayedHeightmapModification");
    b.Method<&T::AddTreeInstance>("AddTreeInstance");
    b.Method<&T::RemoveTrees>("RemoveTrees");
    b.Method<&T::SetNeighbors>("SetNeighbors");
    b.Method<&T::GetPosition>("GetPosition");
    b.Method<&T::Flush>("Flush");
    b.Method<&T::OnTerrainChanged>("OnTerrainChanged");
    b.Method<&T::OnEnable>("OnEnable", nabrix::kMethodAttrPrivate);
    b.Method<&T::OnDisable>("OnDisable", nabrix::kMethodAttrPrivate);
    b.Method<&T::OnDestroy>("OnDestroy", nabrix::kMethodAttrPrivate);
    b.Method<&T::get_activeTerrain>("get_activeTerrain").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&T::get_activeTerrains>("get_activeTerrains").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&T::CreateTerrainGameObject>("CreateTerrainGameObject");
    b.Method<&T::ReconnectTerrainData>("ReconnectTerrainData");
    b.Method<&T::MakeSureObjectIsAlive>("MakeSureObjectIsAlive", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&T::Construct>("Construct", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&T::Cleanup>("Cleanup", nabrix::kMethodAttrPrivate).Attribute<VelmoEngine::WrapperlessIcall>();
}

bool TerrainData::HasUser(GameObject* user)
{
    static nabrix::InternalCall<int32_t(TerrainData*, GameObject*)> icall(
        kInternalCallLookup_TerrainData_HasUser);
    return icall(this, user) != 0;
}

void Terrain::Ctor()
{
    m_TerrainData = nullptr;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_HeightmapPixelError = 5.0f;
    m_SplatMapDistance = 1000.0f;
    m_HeightmapMaximumLOD = 0;
    m_CastShadows = true;
    m_LightmapIndex = -1;
    m_LightmapSize = 1024;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_MaterialTemplate = nullptr;
    m_TerrainInstance = nullptr;
    ScriptBehaviour::Ctor();
}

void Terrain::MakeSureObjectIsAlive()
{
    static nabrix::InternalCall<void(Terrain*)> icall(kInternalCallLookup_Terrain_MakeSureObjectIsAlive);
    icall(this);
}

void* Terrain::Construct()
{
    static nabrix::InternalCall<void*(Terrain*)> icall(kInternalCallLookup_Terrain_Construct);
    return icall(this);
}

void Terrain::Cleanup(void* terrainInstance)
{
    static nabrix::InternalCall<void(Terrain*, void*)> icall(kInternalCallLookup_Terrain_Cleanup);
    icall(nullptr, terrainInstance);
}

// The setting calls of one kind: getter and setter by lookup name.
#define VELMO_TERRAIN_ICALL(Id, Signature)                                                                   \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Id)

namespace
{
template <class Value> struct SettingCalls
{
    using Get = Value(Terrain*, void*);
    using Set = void(Terrain*, void*, Value);
};
} // namespace

// Getter: the managed field wins; a differing native copy is overwritten.
#define VELMO_TERRAIN_PROPERTY(Property, Field, Name, Value)                                                 \
    Value Terrain::get_##Property()                                                                          \
    {                                                                                                        \
        static nabrix::InternalCall<SettingCalls<Value>::Get> getter(                                        \
            kInternalCallLookup_Terrain_Internal_Get##Name);                                                 \
        void* instance = get_InstanceObject();                                                               \
        if (getter(this, instance) != Field)                                                                 \
            set_##Property(Field);                                                                           \
        return Field;                                                                                        \
    }                                                                                                        \
    void Terrain::set_##Property(Value value)                                                                \
    {                                                                                                        \
        static nabrix::InternalCall<SettingCalls<Value>::Set> setter(                                        \
            kInternalCallLookup_Terrain_Internal_Set##Name);                                                 \
        Field = value;                                                                                       \
        setter(this, get_InstanceObject(), value);                                                           \
    }
VELMO_TERRAIN_PROPERTY(treeDistance, m_TreeDistance, TreeDistance, float)
VELMO_TERRAIN_PROPERTY(treeBillboardDistance, m_TreeBillboardDistance, TreeBillboardDistance, float)
VELMO_TERRAIN_PROPERTY(treeCrossFadeLength, m_TreeCrossFadeLength, TreeCrossFadeLength, float)
VELMO_TERRAIN_PROPERTY(treeMaximumFullLODCount, m_TreeMaximumFullLODCount, TreeMaximumFullLODCount, int32_t)
VELMO_TERRAIN_PROPERTY(detailObjectDistance, m_DetailObjectDistance, DetailObjectDistance, float)
VELMO_TERRAIN_PROPERTY(detailObjectDensity, m_DetailObjectDensity, DetailObjectDensity, float)
VELMO_TERRAIN_PROPERTY(heightmapPixelError, m_HeightmapPixelError, HeightmapPixelError, float)
VELMO_TERRAIN_PROPERTY(heightmapMaximumLOD, m_HeightmapMaximumLOD, HeightmapMaximumLOD, int32_t)
VELMO_TERRAIN_PROPERTY(basemapDistance, m_SplatMapDistance, BasemapDistance, float)
VELMO_TERRAIN_PROPERTY(lightmapIndex, m_LightmapIndex, LightmapIndex, int32_t)
VELMO_TERRAIN_PROPERTY(lightmapSize, m_LightmapSize, LightmapSize, int32_t)
#undef VELMO_TERRAIN_PROPERTY

// Booleans cross as 32-bit integers.
#define VELMO_TERRAIN_BOOL_PROPERTY(Property, Field, Name)                                                   \
    bool Terrain::get_##Property()                                                                           \
    {                                                                                                        \
        static nabrix::InternalCall<SettingCalls<int32_t>::Get> getter(                                      \
            kInternalCallLookup_Terrain_Internal_Get##Name);                                                 \
        void* instance = get_InstanceObject();                                                               \
        if ((getter(this, instance) != 0) != Field)                                                          \
            set_##Property(Field);                                                                           \
        return Field;                                                                                        \
    }                                                                                                        \
    void Terrain::set_##Property(bool value)                                                                 \
    {                                                                                                        \
        static nabrix::InternalCall<SettingCalls<int32_t>::Set> setter(                                      \
            kInternalCallLookup_Terrain_Internal_Set##Name);                                                 \
        Field = value;                                                                                       \
        setter(this, get_InstanceObject(), value ? 1 : 0);                                                   \
    }
VELMO_TERRAIN_BOOL_PROPERTY(castShadows, m_CastShadows, CastShadows)
VELMO_TERRAIN_BOOL_PROPERTY(drawTreesAndFoliage, m_DrawTreesAndFoliage, DrawTreesAndFoliage)
VELMO_TERRAIN_BOOL_PROPERTY(collectDetailPatches, m_CollectDetailPatches, CollectDetailPatches)
#undef VELMO_TERRAIN_BOOL_PROPERTY

void* Terrain::get_InstanceObject()
{
    MakeSureObjectIsAlive();
    if (m_TerrainInstance != nullptr)
        return m_TerrainInstance;
    m_TerrainInstance = Construct();
    set_terrainData(m_TerrainData);
    set_treeDistance(m_TreeDistance);
    set_treeBillboardDistance(m_TreeBillboardDistance);
    set_treeCrossFadeLength(m_TreeCrossFadeLength);
    set_treeMaximumFullLODCount(m_TreeMaximumFullLODCount);
    set_detailObjectDistance(m_DetailObjectDistance);
    set_detailObjectDensity(m_DetailObjectDensity);
    set_heightmapPixelError(m_HeightmapPixelError);
    set_basemapDistance(m_SplatMapDistance);
    set_heightmapMaximumLOD(m_HeightmapMaximumLOD);
    set_castShadows(m_CastShadows);
    set_lightmapIndex(m_LightmapIndex);
    set_lightmapSize(m_LightmapSize);
    set_drawTreesAndFoliage(m_DrawTreesAndFoliage);
    set_collectDetailPatches(m_CollectDetailPatches);
    set_materialTemplate(m_MaterialTemplate);
    return m_TerrainInstance;
}

nabrix::Ref<TerrainData> Terrain::get_terrainData()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_GetTerrainData, TerrainData * (Terrain*, void*));
    void* instance = get_InstanceObject();
    nabrix::Ref<TerrainData> native = icall(this, instance);
    if (Object::op_Inequality(native, m_TerrainData))
        set_terrainData(m_TerrainData);
    return m_TerrainData;
}

void Terrain::set_terrainData(TerrainData* value)
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_SetTerrainData, void(Terrain*, void*, TerrainData*));
    m_TerrainData = value;
    icall(this, get_InstanceObject(), value);
}

nabrix::Ref<Material> Terrain::get_materialTemplate()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_GetMaterialTemplate, Material * (Terrain*, void*));
    void* instance = get_InstanceObject();
    nabrix::Ref<Material> native = icall(this, instance);
    if (Object::op_Inequality(native, m_MaterialTemplate))
        set_materialTemplate(m_MaterialTemplate);
    return m_MaterialTemplate;
}

void Terrain::set_materialTemplate(Material* value)
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_SetMaterialTemplate, void(Terrain*, void*, Material*));
    m_MaterialTemplate = value;
    icall(this, get_InstanceObject(), value);
}

TerrainRenderFlags Terrain::get_editorRenderFlags()
{
    VELMO_TERRAIN_ICALL(Terrain_GetEditorRenderFlags, int32_t(Terrain*, void*));
    return TerrainRenderFlags(icall(this, get_InstanceObject()));
}

void Terrain::set_editorRenderFlags(TerrainRenderFlags value)
{
    VELMO_TERRAIN_ICALL(Terrain_SetEditorRenderFlags, void(Terrain*, void*, int32_t));
    icall(this, get_InstanceObject(), int32_t(value));
}

float Terrain::SampleHeight(Vector3 worldPosition)
{
    VELMO_TERRAIN_ICALL(Terrain_INTERNAL_CALL_Internal_SampleHeight, float(Terrain*, void*, Vector3&));
    return icall(this, get_InstanceObject(), worldPosition);
}

void Terrain::ApplyDelayedHeightmapModification()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_ApplyDelayedHeightmapModification, void(Terrain*, void*));
    icall(this, get_InstanceObject());
}

void Terrain::AddTreeInstance(TreeInstance instance)
{
    VELMO_TERRAIN_ICALL(Terrain_INTERNAL_CALL_Internal_AddTreeInstance, void(Terrain*, void*, TreeInstance&));
    icall(this, get_InstanceObject(), instance);
}

void Terrain::RemoveTrees(Vector2 position, float radius, int32_t prototypeIndex)
{
    VELMO_TERRAIN_ICALL(Terrain_INTERNAL_CALL_Internal_RemoveTrees,
                        void(Terrain*, void*, Vector2&, float, int32_t));
    icall(this, get_InstanceObject(), position, radius, prototypeIndex);
}

void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_SetNeighbors, void(Terrain*, void*, void*, void*, void*, void*));
    auto address = [](Terrain* terrain) -> void*
    { return Object::op_Implicit(terrain) ? terrain->get_InstanceObject() : nullptr; };
    void* l = address(left);
    void* t = address(top);
    void* r = address(right);
    void* b = address(bottom);
    icall(this, get_InstanceObject(), l, t, r, b);
}

Vector3 Terrain::GetPosition()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_GetPosition, Vector3(Terrain*, void*));
    return icall(this, get_InstanceObject());
}

void Terrain::Flush()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_Flush, void(Terrain*, void*));
    icall(this, get_InstanceObject());
}

void Terrain::OnTerrainChanged(TerrainChangedFlags flags)
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_OnTerrainChanged, void(Terrain*, void*, int32_t));
    icall(this, get_InstanceObject(), int32_t(flags));
}

void Terrain::OnEnable()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_OnEnable, void(Terrain*, void*));
    icall(this, get_InstanceObject());
}

void Terrain::OnDisable()
{
    VELMO_TERRAIN_ICALL(Terrain_Internal_OnDisable, void(Terrain*, void*));
    icall(this, get_InstanceObject());
}

void Terrain::OnDestroy()
{
    OnDisable();
    Cleanup(m_TerrainInstance);
    m_TerrainInstance = nullptr;
}

nabrix::Ref<Terrain> Terrain::get_activeTerrain()
{
    VELMO_TERRAIN_ICALL(Terrain_get_activeTerrain, Terrain * ());
    return icall();
}

nabrix::Ref<nabrix::ArrayOf<Terrain*>> Terrain::get_activeTerrains()
{
    VELMO_TERRAIN_ICALL(Terrain_get_activeTerrains, nabrix::ArrayOf<Terrain*> * ());
    return icall();
}

nabrix::Ref<GameObject> Terrain::CreateTerrainGameObject(TerrainData* assignTerrain)
{
    auto* types = nabrix::ArrayOf<System::Type*>::New(2);
    (*types)[0] = VelmoEngine::TypeOf<Terrain>().Get();
    (*types)[1] = VelmoEngine::TypeOf<TerrainCollider>().Get();
    nabrix::Ref<GameObject> go = nabrix::New<GameObject>(nabrix::StringNewUtf8("Terrain"), types);
    go->set_isStatic(true);
    nabrix::Ref<Terrain> terrain = go->GetComponent<Terrain>();
    nabrix::Ref<TerrainCollider> collider = go->GetComponent<TerrainCollider>();
    // The collider first: the terrain's data goes to the height field, then
    // to the terrain that draws it.
    nabrix::Checked(collider.Get())->set_terrainData(assignTerrain);
    nabrix::Checked(terrain.Get())->set_terrainData(assignTerrain);
    terrain->OnEnable();
    return go;
}

void Terrain::ReconnectTerrainData()
{
    // A copy: enabling a terrain changes the manager's list.
    nabrix::Ref<nabrix::ArrayOf<Terrain*>> terrains = get_activeTerrains();
    std::vector<nabrix::Ref<Terrain>> list;
    for (int32_t i = 0; terrains != nullptr && i < terrains->Length(); ++i)
        list.emplace_back(terrains->Items()[i]);
    for (const nabrix::Ref<Terrain>& terrain : list)
    {
        nabrix::Ref<TerrainData> data = terrain->get_terrainData();
        if (!VelmoEngine::Object::op_Implicit(data))
        {
            terrain->OnDisable();
            continue;
        }
        if (data->HasUser(terrain->get_gameObject().Get()))
            continue;
        terrain->OnDisable();
        terrain->OnEnable();
    }
}
