/*
 * Maps the names of built-in shader parameters to table indices, and computes and stores values
 * that belong to those indices. The name tables and aliases are gathered into one registry of
 * sorted lists, which a lookup builds if it does not exist yet; the Find functions then search it
 * by binary search, and the slot setters record where a shader wants a matrix or the scale. On the
 * value side, StoreViewProjectionBuiltins fills the camera matrices and SetupLightInViewSpace
 * reads the view matrix back, so the camera has to be stored before the lights.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/Core/Mutex.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// An entry's position is its index, so reordering changes what a stored index means. The array
// takes its size from the count constant: a name too many does not compile, while one too few
// leaves a null pointer that SortList would hand to strcmp. Both spellings, gray and grey, have an
// index of their own.
const char* const kTextureNames[kBuiltinTextureCount] = {"white",
                                                         "black",
                                                         "red",
                                                         "gray",
                                                         "grey",
                                                         "grayscaleRamp",
                                                         "greyscaleRamp",
                                                         "bump",
                                                         "lightmap",
                                                         "velmo_Lightmap",
                                                         "velmo_LightmapInd",
                                                         "velmo_LightmapThird",
                                                         "_DitherMaskLOD",
                                                         "velmo_RandomRotation16"};

const char* const kMatrixNames[kBuiltinMatrixCount] = {"velmo_MatrixV",  "glstate_matrix_projection",
                                                       "velmo_MatrixVP", "_WorldToCamera",
                                                       "_CameraToWorld", "_World2Shadow",
                                                       "_World2Shadow1", "_World2Shadow2",
                                                       "_World2Shadow3", "velmo_LightmapMatrix",
                                                       "_Projector",     "_ProjectorDistance",
                                                       "_ProjectorClip", "_GUIClipTextureMatrix",
                                                       "_LightMatrix0"};

// ComputeBuiltinStateMatrices writes its results in this order by literal index, for example 3 for
// _World2Object and 6 to 13 for the eight texture matrices, so the two must change together.
const char* const kStateMatrixNames[kBuiltinStateMatrixCount] = {"glstate_matrix_mvp",
                                                                 "glstate_matrix_modelview0",
                                                                 "_Object2World",
                                                                 "_World2Object",
                                                                 "glstate_matrix_transpose_modelview0",
                                                                 "glstate_matrix_invtrans_modelview0",
                                                                 "glstate_matrix_texture0",
                                                                 "glstate_matrix_texture1",
                                                                 "glstate_matrix_texture2",
                                                                 "glstate_matrix_texture3",
                                                                 "glstate_matrix_texture4",
                                                                 "glstate_matrix_texture5",
                                                                 "glstate_matrix_texture6",
                                                                 "glstate_matrix_texture7",
                                                                 "_glesNormalMatrix"};

// The light vectors come in runs of eight, so light i is found by adding i to the run's first
// index: colors start at 0, positions at 8, spot directions at 16 and attenuations at 24.
// kVectorAliases relies on these numbers. The _TexelSize names do not run parallel to
// kTextureNames: two others stand before _DitherMaskLOD_TexelSize.
const char* const kVectorNames[kBuiltinVectorCount] = {"velmo_LightColor0",
                                                       "velmo_LightColor1",
                                                       "velmo_LightColor2",
                                                       "velmo_LightColor3",
                                                       "velmo_LightColor4",
                                                       "velmo_LightColor5",
                                                       "velmo_LightColor6",
                                                       "velmo_LightColor7",
                                                       "velmo_LightPosition0",
                                                       "velmo_LightPosition1",
                                                       "velmo_LightPosition2",
                                                       "velmo_LightPosition3",
                                                       "velmo_LightPosition4",
                                                       "velmo_LightPosition5",
                                                       "velmo_LightPosition6",
                                                       "velmo_LightPosition7",
                                                       "velmo_SpotDirection0",
                                                       "velmo_SpotDirection1",
                                                       "velmo_SpotDirection2",
                                                       "velmo_SpotDirection3",
                                                       "velmo_SpotDirection4",
                                                       "velmo_SpotDirection5",
                                                       "velmo_SpotDirection6",
                                                       "velmo_SpotDirection7",
                                                       "velmo_LightAtten0",
                                                       "velmo_LightAtten1",
                                                       "velmo_LightAtten2",
                                                       "velmo_LightAtten3",
                                                       "velmo_LightAtten4",
                                                       "velmo_LightAtten5",
                                                       "velmo_LightAtten6",
                                                       "velmo_LightAtten7",
                                                       "glstate_lightmodel_ambient",
                                                       "_WorldSpaceLightPos0",
                                                       "_LightColor0",
                                                       "_WorldSpaceCameraPos",
                                                       "_ProjectionParams",
                                                       "_ScreenParams",
                                                       "_ZBufferParams",
                                                       "_LightPositionRange",
                                                       "velmo_Ambient",
                                                       "velmo_LightmapFade",
                                                       "_ShadowOffsets0",
                                                       "_ShadowOffsets1",
                                                       "_ShadowOffsets2",
                                                       "_ShadowOffsets3",
                                                       "_LightShadowData",
                                                       "velmo_LightShadowBias",
                                                       "_LightSplitsNear",
                                                       "_LightSplitsFar",
                                                       "velmo_ShadowSplitSpheres0",
                                                       "velmo_ShadowSplitSpheres1",
                                                       "velmo_ShadowSplitSpheres2",
                                                       "velmo_ShadowSplitSpheres3",
                                                       "velmo_ShadowSplitSqRadii",
                                                       "velmo_ShadowFadeCenterAndType",
                                                       "velmo_SHAr",
                                                       "velmo_SHAg",
                                                       "velmo_SHAb",
                                                       "velmo_SHBr",
                                                       "velmo_SHBg",
                                                       "velmo_SHBb",
                                                       "velmo_SHC",
                                                       "_Time",
                                                       "_SinTime",
                                                       "_CosTime",
                                                       "_PiTime",
                                                       "velmo_DeltaTime",
                                                       "velmo_4LightPosX0",
                                                       "velmo_4LightPosY0",
                                                       "velmo_4LightPosZ0",
                                                       "velmo_4LightAtten0",
                                                       "velmo_LightmapST",
                                                       "velmo_FogStart",
                                                       "velmo_FogEnd",
                                                       "velmo_FogDensity",
                                                       "velmo_FogColor",
                                                       "velmo_ColorSpaceGrey",
                                                       "velmo_NPOTScale",
                                                       "velmo_CameraWorldClipPlanes0",
                                                       "velmo_CameraWorldClipPlanes1",
                                                       "velmo_CameraWorldClipPlanes2",
                                                       "velmo_CameraWorldClipPlanes3",
                                                       "velmo_CameraWorldClipPlanes4",
                                                       "velmo_CameraWorldClipPlanes5",
                                                       "white_TexelSize",
                                                       "black_TexelSize",
                                                       "red_TexelSize",
                                                       "gray_TexelSize",
                                                       "grey_TexelSize",
                                                       "grayscaleRamp_TexelSize",
                                                       "greyscaleRamp_TexelSize",
                                                       "bump_TexelSize",
                                                       "lightmap_TexelSize",
                                                       "velmo_Lightmap_TexelSize",
                                                       "velmo_LightmapInd_TexelSize",
                                                       "velmo_LightmapThird_TexelSize",
                                                       "_LightTextureB0_TexelSize",
                                                       "_GUIClipTexture_TexelSize",
                                                       "_DitherMaskLOD_TexelSize",
                                                       "velmo_RandomRotation16_TexelSize",
                                                       "_glesFFColor",
                                                       "_glesTextureEnvColor0",
                                                       "_glesTextureEnvColor1",
                                                       "_glesTextureEnvColor2",
                                                       "_glesTextureEnvColor3",
                                                       "_glesTextureEnvColor4",
                                                       "_glesTextureEnvColor5",
                                                       "_glesTextureEnvColor6",
                                                       "_glesTextureEnvColor7",
                                                       "_glesFrontMaterial.emission",
                                                       "_glesFrontMaterial.ambient",
                                                       "_glesFrontMaterial.diffuse",
                                                       "_glesFrontMaterial.specular",
                                                       "_glesFrontMaterial.shininess",
                                                       "_glesAlphaTestReference",
                                                       "_glesFogColor",
                                                       "_glesFogParams"};

struct NamedIndex
{
    const char* name;
    int index;
};

// Second names for the first four lights. Each leads to the same index as the main name, so
// glstate_light1_position and velmo_LightPosition1 both give 9. GetBuiltinShaderParamName reads
// only the main table, so an index found through an alias turns back into the main name.
const NamedIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},        {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24},   {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
};

// The numbers are positions in kMatrixNames and have to move with them. The bare name and the one
// ending in 0 both mean _World2Shadow at 5.
const NamedIndex kMatrixAliases[] = {
    {"velmo_World2Shadow", 5},  {"velmo_World2Shadow0", 5}, {"velmo_World2Shadow1", 6},
    {"velmo_World2Shadow2", 7}, {"velmo_World2Shadow3", 8},
};

const char* const kScaleName = "velmo_Scale";

typedef std::vector<NamedIndex> NameList;

// One list per kind, because an index is only unique within its kind: 0 is velmo_MatrixV among the
// matrices and white among the textures.
struct BuiltinParamRegistry
{
    NameList stateMatrices, scale, vectors, matrices, textures;
};

BuiltinParamRegistry* gRegistry = nullptr;
// Interning builds the registry under its own lock; parameter tables may
// build it too, so creation is guarded here as well.
Mutex& RegistryMutex()
{
    static Mutex mutex;
    return mutex;
}

// The table position becomes the index here, before sorting moves the entries about; afterwards
// the index kept in the entry is what leads back to the table.
void AddNames(NameList& list, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back({names[i], i});
}

void SortList(NameList& list)
{
    // strcmp makes order and matching case-sensitive, and FindInList has to use the same
    // comparison for its binary search to work. Stability keeps equal names in the order they were
    // added, so a main name would win over an identical alias.
    std::stable_sort(list.begin(), list.end(),
                     [](const NamedIndex& a, const NamedIndex& b)
                     { return std::strcmp(a.name, b.name) < 0; });
}

// Takes a member pointer rather than a list, since the list may not exist yet: the registry is
// created first and the member looked up in it afterwards. On a miss outIndex keeps its old value.
bool FindInList(const NameList BuiltinParamRegistry::*which, const char* name, int* outIndex)
{
    if (name == nullptr)
        return false;
    if (gRegistry == nullptr)
        CreateBuiltinParamRegistry();
    const NameList& list = gRegistry->*which;
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const NamedIndex& a, const char* n) { return std::strcmp(a.name, n) < 0; });
    // lower_bound gives the first entry not less than the name, which may be a different name or
    // the end, so equality still has to be checked.
    if (it == list.end() || std::strcmp(it->name, name) != 0)
        return false;
    if (outIndex)
        *outIndex = it->index;
    return true;
}
} // namespace

// Like the other three name getters, this indexes its table unchecked, so index must be at least 0
// and below the count for its kind. The pointer returned is to a literal and outlives the
// registry.
const char* GetBuiltinTextureName(int index)
{
    return kTextureNames[index];
}
const char* GetBuiltinMatrixName(int index)
{
    return kMatrixNames[index];
}
const char* GetBuiltinStateMatrixName(int index)
{
    return kStateMatrixNames[index];
}
const char* GetBuiltinShaderParamName(int index)
{
    return kVectorNames[index];
}

void CreateBuiltinParamRegistry()
{
    Mutex::AutoLock lock(RegistryMutex());
    // Tested under the lock, so when two threads both found no registry, the second to get in
    // keeps the first one's instead of building another.
    if (gRegistry)
        return;
    BuiltinParamRegistry* r = new BuiltinParamRegistry();
    AddNames(r->stateMatrices, kStateMatrixNames, kBuiltinStateMatrixCount);
    r->scale.push_back({kScaleName, 0});
    AddNames(r->vectors, kVectorNames, kBuiltinVectorCount);
    r->vectors.insert(r->vectors.end(), std::begin(kVectorAliases), std::end(kVectorAliases));
    AddNames(r->matrices, kMatrixNames, kBuiltinMatrixCount);
    r->matrices.insert(r->matrices.end(), std::begin(kMatrixAliases), std::end(kMatrixAliases));
    AddNames(r->textures, kTextureNames, kBuiltinTextureCount);
    SortList(r->stateMatrices);
    SortList(r->scale);
    SortList(r->vectors);
    SortList(r->matrices);
    SortList(r->textures);
    // Set last, because lookups take a non-null pointer to mean that the lists are filled and
    // sorted.
    gRegistry = r;
}

// Deleting null does nothing, so this may be called without a registry or twice. Indices handed
// out earlier keep their meaning, as they refer to the constant tables, and the next lookup builds
// a new registry.
void DestroyBuiltinParamRegistry()
{
    Mutex::AutoLock lock(RegistryMutex());
    delete gRegistry;
    gRegistry = nullptr;
}

bool IsBuiltinParamRegistryCreated()
{
    return gRegistry != nullptr;
}

bool FindBuiltinVectorParam(const char* name, int* outIndex)
{
    return FindInList(&BuiltinParamRegistry::vectors, name, outIndex);
}
bool FindBuiltinMatrixParam(const char* name, int* outIndex)
{
    return FindInList(&BuiltinParamRegistry::matrices, name, outIndex);
}
bool FindBuiltinTextureParam(const char* name, int* outIndex)
{
    return FindInList(&BuiltinParamRegistry::textures, name, outIndex);
}
// The index found here selects both the slot in SetBuiltinStateMatrixSlot and the row of out in
// ComputeBuiltinStateMatrices.
bool FindBuiltinStateMatrix(const char* name, int* outIndex)
{
    return FindInList(&BuiltinParamRegistry::stateMatrices, name, outIndex);
}
bool FindBuiltinScaleParam(const char* name, int* outIndex)
{
    return FindInList(&BuiltinParamRegistry::scale, name, outIndex);
}

// slots must have room for kBuiltinStateMatrixCount entries, since the index found picks the slot.
// An unknown name returns false with the slots unchanged, and a name seen again overwrites its
// slot.
bool SetBuiltinStateMatrixSlot(BuiltinMatrixParamSlot* slots, const char* name, int location, int rows,
                               int columns, int constantBufferNameID)
{
    int index;
    if (!FindBuiltinStateMatrix(name, &index))
        return false;
    BuiltinMatrixParamSlot& slot = slots[index];
    slot.location = location;
    slot.rows = short(rows);
    slot.columns = short(columns);
    slot.constantBufferNameID = constantBufferNameID;
    return true;
}

bool SetBuiltinScaleSlot(BuiltinScaleParamSlot& slot, const char* name, int location, int columns,
                         int constantBufferNameID)
{
    // The scale list holds one name, so the index is of no interest and the caller passes a single
    // slot instead of an array.
    if (!FindBuiltinScaleParam(name, nullptr))
        return false;
    slot.location = location;
    slot.columns = columns;
    slot.constantBufferNameID = constantBufferNameID;
    return true;
}

// Gives the position in kChannels, or -1 for a null or unknown name. The whole name must match
// apart from ASCII case: texcoord gives 3 and TexCoord1 gives 4.
int GetVertexChannelFromName(const char* name)
{
    static const char* const kChannels[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (name == nullptr)
        return -1;
    std::string upper(name);
    for (char& c : upper)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    for (int i = 0; i < 6; ++i)
    {
        if (upper == kChannels[i])
            return i;
    }
    return -1;
}

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    std::memset(m_Vectors, 0, sizeof(m_Vectors));
    std::memset(m_Matrices, 0, sizeof(m_Matrices));
    std::memset(m_LODFade, 0, sizeof(m_LODFade));
    // Each light position starts as (1, 0, 0, 0); with w at 0 this reads as a direction, the form
    // SetupLightInViewSpace gives to lights of type 1.
    for (int i = 0; i < 8; ++i)
        m_Vectors[kShaderVecLightPosition0 + i][0] = 1.0f;
}

BuiltinShaderParamValues::~BuiltinShaderParamValues()
{
    for (Vexil::TexEnv& env : m_TexEnvs)
        env.DetachTexture();
}

void BuiltinShaderParamValues::SetVector(int index, float x, float y, float z, float w)
{
    float* v = m_Vectors[index];
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}

// Copies 16 floats, so the caller's array need not outlive the call, but it must not be the stored
// matrix itself, as memcpy forbids overlap. The layout is kept as given; SetupLightInViewSpace
// reads the view matrix as column-major.
void BuiltinShaderParamValues::SetMatrix(int index, const float* values)
{
    std::memcpy(m_Matrices[index], values, sizeof(float) * 16);
}

// Turns one light into the four vectors of its index. index must be 0 to 7, since by the name
// table 8 would write a color over light 0's position. The results are in view space, so the
// stored view matrix has to be current, and a change of view calls for setting the lights up
// again.
void SetupLightInViewSpace(BuiltinShaderParamValues& values, int index, const GfxVertexLight& light)
{
    const float* v = values.GetMatrix(kShaderMatView);
    values.SetVector(kShaderVecLightColor0 + index, light.color[0], light.color[1], light.color[2],
                     light.color[3]);
    // Applies only the upper 3x3 part of the view matrix, where row r of column c is v[c * 4 + r].
    // The translation in v[12] to v[14] is left out, so the same code serves directions and
    // positions.
    auto rotate = [v](const float* d, float out[3])
    {
        for (int r = 0; r < 3; ++r)
            out[r] = v[0 * 4 + r] * d[0] + v[1 * 4 + r] * d[1] + v[2 * 4 + r] * d[2];
    };
    float p[3];
    rotate(light.position, p);
    // Type 1 keeps a direction in position: it is negated, gets no translation and has w = 0.
    // Other types are real points, so they are translated and have w = 1.
    if (light.type == 1)
        values.SetVector(kShaderVecLightPosition0 + index, -p[0], -p[1], -p[2], 0.0f);
    else
        values.SetVector(kShaderVecLightPosition0 + index, p[0] + v[12], p[1] + v[13], p[2] + v[14], 1.0f);
    const float rangeSq = light.range * light.range;
    if (light.spotAngle > 0.0f)
    {
        float s[3];
        rotate(light.spotDirection, s);
        values.SetVector(kShaderVecSpotDirection0 + index, -s[0], -s[1], -s[2], 0.0f);
        // spotAngle is the full cone in degrees and a the same in radians, so a / 2 is the angle
        // from axis to rim. For 60 degrees, c2 = cos 30 = 0.866, c1 = cos 15 = 0.966, and the
        // stored scale is 1 / 0.100, about 10. With these, (cosine - c2) * scale runs from 0 at
        // the rim to 1 halfway to the axis.
        const float a = light.spotAngle / 360.0f * 2.0f * 3.14159265358979f;
        const float c1 = std::cos(a / 4.0f);
        const float c2 = std::cos(a / 2.0f);
        const float diff = c1 - c2;
        // For a tiny angle both cosines round to 1 and diff is 0; the scale then falls back to 1
        // instead of dividing by zero.
        values.SetVector(kShaderVecLightAtten0 + index, c2, diff == 0.0f ? 1.0f : 1.0f / diff,
                         light.quadAtten, rangeSq);
    }
    else
    {
        values.SetVector(kShaderVecSpotDirection0 + index, 0.0f, 0.0f, 1.0f, 0.0f);
        // -1 is the lowest cosine there is, so no direction lies outside the cone: (cosine + 1) *
        // 1 is not negative.
        values.SetVector(kShaderVecLightAtten0 + index, -1.0f, 1.0f, light.quadAtten, rangeSq);
    }
}

BuiltinShaderParamValues& GetBuiltinParamValuesForLookup()
{
    if (IsGfxDevice())
        return GetGfxDevice().GetBuiltinParamValues();
    // Allocated once and not deleted, so references to it stay valid through static destruction.
    // This function does not carry what was written here over to a device created later.
    static BuiltinShaderParamValues* sDetached = new BuiltinShaderParamValues();
    return *sDetached;
}

void StoreViewProjectionBuiltins(BuiltinShaderParamValues& values, const float view[16], const float proj[16])
{
    Matrix4x4f v, p;
    v.CopyFromArray(view);
    p.CopyFromArray(proj);
    values.SetMatrix(kShaderMatView, view);
    values.SetMatrix(kShaderMatProj, proj);
    Matrix4x4f vp = p;
    vp *= v;
    values.SetMatrix(kShaderMatViewProj, vp.GetPtr());
    Matrix4x4f worldToCamera = v;
    // Flip z: the camera's own space looks down +z.
    for (int c = 0; c < 4; ++c)
        worldToCamera.Get(2, c) = -worldToCamera.Get(2, c);
    // The view matrix stored above keeps its sign: a point 5 units ahead of the camera has z = -5
    // there and z = 5 here.
    values.SetMatrix(kShaderMatWorldToCamera, worldToCamera.GetPtr());
    Matrix4x4f cameraToWorld;
    // Inverts the flipped matrix, so the two camera matrices are inverses of each other. A view
    // that cannot be inverted, such as one with a zero scale, gives the identity, while
    // worldToCamera is stored as it is.
    if (!worldToCamera.InvertGeneral(cameraToWorld))
        cameraToWorld.SetIdentity();
    values.SetMatrix(kShaderMatCameraToWorld, cameraToWorld.GetPtr());
}

// Fills out from the three inputs and leaves stored values alone. The inputs must not point into
// out: world is read again after out[0] and out[1] have been written.
void ComputeBuiltinStateMatrices(const float world[16], const float view[16], const float proj[16],
                                 float out[kBuiltinStateMatrixCount][16])
{
    Matrix4x4f w, v, p;
    w.CopyFromArray(world);
    v.CopyFromArray(view);
    p.CopyFromArray(proj);
    Matrix4x4f modelView = v;
    modelView *= w;
    Matrix4x4f mvp = p;
    mvp *= modelView;
    Matrix4x4f worldToObject;
    // The two inversions fall back separately. An object scaled to zero on one axis gets the
    // identity for both, yet keeps its true world, modelView and mvp matrices.
    if (!w.InvertGeneral(worldToObject))
        worldToObject.SetIdentity();
    Matrix4x4f transposed = modelView;
    transposed.Transpose();
    Matrix4x4f invTrans;
    if (!modelView.InvertGeneral(invTrans))
        invTrans.SetIdentity();
    // Normals need the inverse transpose: a scale of 2 along x becomes 0.5 here, which keeps them
    // perpendicular to the stretched surface. Transposing the identity fallback changes nothing.
    invTrans.Transpose();
    std::memcpy(out[0], mvp.GetPtr(), sizeof(float) * 16);
    std::memcpy(out[1], modelView.GetPtr(), sizeof(float) * 16);
    std::memcpy(out[2], world, sizeof(float) * 16);
    std::memcpy(out[3], worldToObject.GetPtr(), sizeof(float) * 16);
    std::memcpy(out[4], transposed.GetPtr(), sizeof(float) * 16);
    std::memcpy(out[5], invTrans.GetPtr(), sizeof(float) * 16);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The eight texture matrices have no source among the inputs, so they are identity and leave
    // texture coordinates as they are.
    for (int i = 6; i < 14; ++i)
        std::memcpy(out[i], identity.GetPtr(), sizeof(float) * 16);
    std::memcpy(out[14], invTrans.GetPtr(), sizeof(float) * 16);
}
