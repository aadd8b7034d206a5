// The deferred lighting path (a light pre-pass): the opaque objects whose
// shaders have a pre-pass subshader draw their normals into a screen-sized
// buffer with stencil marks, every visible light is accumulated from depth
// and normals into a light buffer, and the objects draw again reading the
// light buffer. Objects without a pre-pass subshader go back to the forward
// path.
#include "Runtime/Rendering/DeferredRenderLoop.h"

#include "Runtime/GfxDevice/CachedPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Meshes/CustomPropertiesOnMaterial.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/ForwardLights.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/ReplacementRenderLoop.h"
#include "Runtime/Rendering/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// ---- rules ----

void BuildDeferredLayerStencilTable(int32_t table[kDeferredLayerStencilTableSize], uint32_t mask)
{
    // Each layer in the mask is meant to get one of four low stencil bits. Entry 0 keeps the mask,
    // entry 1 + layer holds the layer's bit number or -1, and entry 33 holds the number of layers
    // in the mask. For mask 0x120 (layers 5 and 8), entry 6 becomes 3, entry 9 becomes 2 and entry
    // 33 becomes 2.
    table[0] = int32_t(mask);
    int count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        table[1 + layer] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        // Bits go out from 3 down to 0 in rising layer order, so they stay below the values 16 to
        // 192 that carry the other marks. From the fifth layer of the mask on, the entry stays -1
        // while the count goes on, so entry 33 can be larger than 4.
        if (count < 4)
            table[1 + layer] = 3 - count;
        ++count;
    }
    table[33] = count;
}

// Returns the layers that at least one of the lights leaves out: the complement of the AND of all
// masks. Masks 0xFFFFFFFF and 0xFFFFFEFF give 0x100. A mask of 0 is skipped, since it would mark
// all 32 layers as excluded. With no lights the result is 0 and no layer needs a stencil bit.
uint32_t DeferredExcludedLayerMask(const uint32_t* cullingMasks, int count)
{
    uint32_t all = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i)
        if (cullingMasks[i] != 0)
            all &= cullingMasks[i];
    return ~all;
}

// Packs what the lighting passes must know of a pixel into its stencil value: 128 for a drawn
// object, 64 more when it has neither lightmap nor probe light, 32 when it lies beyond the shadow
// range, and its layer bit (0 to 3). An object without lightmap, beyond the range and with layer
// bit 3 gets 192 + 32 + 8 = 232. Bit 4 (16) stays free for marking light volumes.
int DeferredBaseStencilValue(bool lightmapped, bool probeLit, bool beyondShadowRange, int layerBit)
{
    int value = lightmapped || probeLit ? 128 : 192;
    if (beyondShadowRange)
        value += 32;
    if (layerBit >= 0)
        value += 1 << layerBit;
    return value;
}

// Gives the number of times a light is drawn and, for each time, the value of the 64 bit it looks
// for. bits[1] is written only when the result is 2, so a caller that reads both entries has to
// initialise them.
int DeferredLightPasses(int mode, bool dualLightmaps, int bits[2])
{
    if (mode == 0)
    {
        bits[0] = 0;
        return 1;
    }
    if (mode == 1 && !dualLightmaps)
    {
        bits[0] = 64;
        return 1;
    }
    // Two passes: the first aims at pixels with the 64 bit (no lightmap or probe light), the
    // second at pixels without it. Mode 1 comes here only with dual lightmaps; with single ones it
    // stops at the first kind.
    bits[0] = 64;
    bits[1] = 0;
    return 2;
}

// Chooses the stencil bits a lighting pass compares. Mode 0 looks at 128 alone, so the 64 bit
// makes no difference to it. Other modes use 192 in the first pass and 224 in the second, which
// adds the bit for objects beyond the shadow range. The light's layer bits are added on top.
int DeferredLightReadMask(int mode, int passIndex, int layerBits)
{
    const int mask = mode != 0 ? (passIndex != 0 ? 224 : 192) : 128;
    return mask | layerBits;
}

// Collects the stencil bits of the layers this light leaves out. If layer 5 has bit 3 in the table
// and the light excludes layer 5, the result contains 8. Layers whose entry is -1 add nothing.
// RenderDeferredLight puts these bits into the read mask but not into the reference, so a pixel of
// an excluded layer shows a set bit where the reference has a clear one.
int DeferredLightLayerBits(const int32_t table[kDeferredLayerStencilTableSize], uint32_t cullingMask)
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table[1 + layer] >= 0)
            bits |= 1 << table[1 + layer];
    return bits;
}

// ---- the loop ----

namespace
{
// The light mode the pass stored when its shader was analysed; a pass that
// requires options keeps only those in its word, so it is read again.
int PassLightMode(Vexil::Pass* pass)
{
    // The low 16 bits are the options; when they are all clear, the high 16 bits hold the light
    // mode and no call is needed.
    if ((pass->lightModeInfo & 0xFFFFu) != 0)
        return pass->GetLightMode();
    return int(pass->lightModeInfo >> 16);
}

int DeferredBuiltinVector(const char* name)
{
    // Starting from -1 means that a lookup which writes no index yields -1, and SetDeferredVector
    // then leaves the device's values alone.
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int DeferredBuiltinMatrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, &index);
    return index;
}

void SetDeferredVector(const char* name, float x, float y, float z, float w)
{
    const int index = DeferredBuiltinVector(name);
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

// Like SetDeferredVector, it looks the name up on each call and skips a name without an index. The
// value goes straight into the device's built-in parameters, so it stays in force for later passes
// until something sets it again.
void SetDeferredMatrix(const char* name, const Matrix4x4f& m)
{
    const int index = DeferredBuiltinMatrix(name);
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetMatrix(index, m.GetPtr());
}

// Converts a colour for shading in linear space, or passes it through unchanged otherwise. Alpha
// is not a colour channel and keeps its value in both cases.
ColorRGBAf DeferredShadingColor(const ColorRGBAf& c, bool linear)
{
    if (!linear)
        return c;
    return ColorRGBAf(GammaToLinearChannel(c.r), GammaToLinearChannel(c.g), GammaToLinearChannel(c.b), c.a);
}

// Made once per run from the built-in shaders and kept.
InstanceID g_DeferredLightingMaterial = 0;
// These hold instance ids, not pointers. The helpers below dereference them on each use and find
// or make the object again when an id leads to nothing, so 0 simply means not made yet.
InstanceID g_DeferredCollectMaterial = 0;
InstanceID g_DeferredCombineMaterial = 0;
// Set at the first attempt, whether or not it finds the shader. A missing combine shader is
// therefore not searched for again on each camera; CleanupDeferredRenderLoop clears the flag.
bool g_DeferredCombineLookedUp = false;
InstanceID g_DeferredLightMeshes[3] = {0, 0, 0};

// Returns the cached material or makes it from the named shader and stores its id in the caller's
// variable. The result is null when the shader is not found or the material cannot be made; no
// success is recorded then, so the next call tries again.
Material* DeferredMaterialOf(InstanceID& id, const char* shaderName)
{
    if (Material* material = PPtr<Material>::FromInstanceID(id).Dereference())
        return material;
    Shader* shader = FindShaderByName(shaderName);
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, 13);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The argument must be 0 to 2, as it indexes both arrays: 0 and 1 are the finer and coarser shape
// for point lights, 2 the shape for spot lights. A mesh that is not found gives null, and
// DrawDeferredLightShape then draws nothing.
Mesh* DeferredLightMesh(int which)
{
    static const char* const kNames[3] = {"icosphere.fbx", "icosahedron.fbx", "pyramid.fbx"};
    if (Mesh* mesh = PPtr<Mesh>::FromInstanceID(g_DeferredLightMeshes[which]).Dereference())
        return mesh;
    Mesh* mesh = static_cast<Mesh*>(GetBuiltinResourceOfType(Mesh::kClassID, kNames[which]));
    g_DeferredLightMeshes[which] = mesh != nullptr ? mesh->GetInstanceID() : 0;
    return mesh;
}

// The camera's target as the path binds it again and again.
struct DeferredTarget
{
    RenderTexture* texture = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;

    // Binds a colour surface of the caller's choice together with the camera's own depth surface.
    // The normals buffer and the light buffer both go through here, which is how the stencil marks
    // written with the normals are still there when the lights are drawn.
    void Bind(RenderSurfaceBase* colorSurface, int flags) const
    {
        RenderSurfaceBase* c = colorSurface;
        SetRenderTargets(1, &c, depth, texture, 0, -1, flags);
    }
    void Activate() const { Bind(color, 0); }
};

// Takes a target from the pool and makes sure it is created, because callers ask for its surfaces
// right away. Null means no target. The caller has to give it back, either by handing it to the
// loop with AddTemporary or through ReleaseDeferredTemporary, but not both.
RenderTexture* DeferredTemporary(int width, int height, int depthFormat, int format)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* rt = pool->GetTemporary(width, height, depthFormat, format, 0, 1, 1);
    if (rt == nullptr)
        return nullptr;
    rt->SetFilterMode(0);
    rt->ApplySettings();
    EnsureRenderTextureCreated(rt);
    return rt;
}

void ReleaseDeferredTemporary(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseTemporary(rt);
}

// An index already chosen for the item wins; otherwise the shader's subshader for this path is
// used. -1 means there is none, and the base pass then sends the item to the fallback list. The
// later passes must use this same function so that they pick the subshader the base pass drew.
int DeferredPrePassSubShader(const RenderQueueItem& item)
{
    if (item.subshaderIndex != -1)
        return item.subshaderIndex;
    Vexil::ParsedShader* parsed = item.shader != nullptr ? item.shader->GetParsedShader() : nullptr;
    return parsed != nullptr ? parsed->renderPathSubShader[3] : -1;
}

bool DeferredUsesProbes(const BaseRenderer* renderer)
{
    // The type test has to come first: the cast to Renderer does not hold for an intermediate
    // renderer, and the short circuit keeps it from being evaluated.
    return renderer->GetRendererType() != kRendererIntermediate &&
           static_cast<const Renderer*>(renderer)->GetUseLightProbes();
}

// The batch a run of equal statically batched objects may share.
struct DeferredRun
{
    int transformType = -1;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subshader = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    int lightmapIndex = -1;
    float scaleOffset[4] = {1, 1, 0, 0};
    uint32_t propertiesHash = 0;
    bool valid = false;
};

// Tells whether an item can go on with the state set for the previous one. Items outside a static
// batch (index 0) always start afresh. The base pass allows a fade difference below 0.0625, so
// fades 0.50 and 0.55 stay together there, while the final pass with 1e-6 splits them. The
// lightmap and its scale and offset matter in the final pass alone, where lightmaps are read.
bool DeferredContinuesRun(const DeferredRun& run, const RenderQueueItem& item, int subshader,
                          float lodTolerance, bool final, const float scaleOffset[4])
{
    if (!run.valid || item.staticBatchIndex == 0)
        return false;
    if (run.transformType != item.node->transformType || run.material != item.material ||
        run.shader != item.shader || run.subshader != subshader ||
        std::fabs(run.invScale - item.node->invScale) >= 1e-6f ||
        std::fabs(run.lodFade - item.node->lodFade) >= lodTolerance ||
        run.propertiesHash != item.node->renderer->GetCustomPropertiesHash())
        return false;
    if (final && (run.lightmapIndex != uint16_t(item.lightmapIndex) ||
                  std::memcmp(run.scaleOffset, scaleOffset, sizeof(run.scaleOffset)) != 0))
        return false;
    return true;
}

void DeferredRememberRun(DeferredRun& run, const RenderQueueItem& item, int subshader,
                         const float scaleOffset[4])
{
    run.transformType = item.node->transformType;
    run.material = item.material;
    run.shader = item.shader;
    run.subshader = subshader;
    run.invScale = item.node->invScale;
    run.lodFade = item.node->lodFade;
    // Stored through the same 16-bit cast the comparison uses. An index of -1 becomes 65535 on
    // both sides; stored as -1 it would not match.
    run.lightmapIndex = uint16_t(item.lightmapIndex);
    std::memcpy(run.scaleOffset, scaleOffset, sizeof(run.scaleOffset));
    run.propertiesHash = item.node->renderer->GetCustomPropertiesHash();
    run.valid = true;
}

// Intermediate renderers draw themselves at once, the others are collected. The flush before the
// direct draw keeps the drawing order and gets the collected objects out before the world matrix
// changes. channels must not be null.
void AddDeferredToBatch(DynamicBatchCollector& batch, const RenderQueueItem& item,
                        const VertexChannelBindings* channels)
{
    BaseRenderer* renderer = item.node->renderer;
    if (renderer->GetRendererType() == kRendererIntermediate)
    {
        batch.Flush();
        GetGfxDevice().SetWorldMatrixAndType(item.node->worldMatrix.GetPtr(), item.node->transformType);
        renderer->Render(item.subsetIndex, *channels);
        return;
    }
    batch.Add(static_cast<Renderer*>(renderer), item.subsetIndex, channels, item.node->worldMatrix,
              item.node->transformType);
}

// Builds a stencil state with the same function and operations for front and back faces. It is
// cleared first so that fields not set here have a defined value.
GfxStencilState DeferredStencil(bool enable, int readMask, int writeMask, int func, int pass, int fail,
                                int zfail)
{
    GfxStencilState s;
    std::memset(&s, 0, sizeof(s));
    s.stencilEnable = enable;
    s.readMask = uint8_t(readMask);
    s.writeMask = uint8_t(writeMask);
    s.stencilFuncFront = s.stencilFuncBack = func;
    s.stencilPassOpFront = s.stencilPassOpBack = pass;
    s.stencilFailOpFront = s.stencilFailOpBack = fail;
    s.stencilZFailOpFront = s.stencilZFailOpBack = zfail;
    return s;
}

// Sets culling and the depth test with depth writes off. The light shapes are drawn against the
// camera's own depth surface, and the final pass still needs the depth that the objects left
// there.
void SetDeferredRasterAndDepth(GfxDevice& device, int cull, int depthFunc)
{
    GfxRasterState raster;
    std::memset(&raster, 0, sizeof(raster));
    raster.cullMode = cull;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    std::memset(&depth, 0, sizeof(depth));
    depth.depthWrite = false;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

void SetDeferredColorWrites(GfxDevice& device, int writeMask)
{
    GfxBlendState blend;
    std::memset(&blend, 0, sizeof(blend));
    blend.srcBlend = blend.srcBlendAlpha = 1;
    blend.dstBlend = blend.dstBlendAlpha = 0;
    blend.renderTargetWriteMask = writeMask;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
}

// Saves the device's world, view and projection matrices.
struct DeferredMatrixBackup
{
    float world[16], view[16], projection[16];
    // Takes the matrices the device holds at this moment, so it must be made before anything loads
    // other ones. Nothing is restored on destruction; the owner calls one of the two restore
    // methods.
    explicit DeferredMatrixBackup(GfxDevice& device)
    {
        device.GetWorldMatrix(world);
        device.GetViewMatrix(view);
        device.GetProjectionMatrix(projection);
    }
    void RestoreViewProjection(GfxDevice& device) const
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
    }
    void Restore(GfxDevice& device) const
    {
        RestoreViewProjection(device);
        device.SetWorldMatrix(world);
    }
};

// Maps x and y from 0 to 1 onto the whole target, with view and world matrices set to identity, so
// viewport coordinates can be used as vertices. All three device matrices are replaced, and
// callers put back what they need.
void LoadDeferredScreenOrtho(GfxDevice& device, float farPlane)
{
    Matrix4x4f identity, ortho;
    identity.SetIdentity();
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, farPlane);
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
}

// Restores the wireframe setting also when the pass is left early.
struct DeferredWireframeOff
{
    GfxDevice& device;
    bool saved;
    explicit DeferredWireframeOff(GfxDevice& d) : device(d), saved(d.GetWireframe())
    {
        d.SetWireframe(false);
    }
    ~DeferredWireframeOff() { device.SetWireframe(saved); }
    DeferredWireframeOff(const DeferredWireframeOff&) = delete;
    DeferredWireframeOff& operator=(const DeferredWireframeOff&) = delete;
};

// What the steps of one camera's run share. The pointers have no defaults, and
// RunDeferredRenderLoop sets them before the first step. order holds indices into items, so items
// must not be sorted or resized once it has been filled.
struct DeferredState
{
    RenderPathLoop* loop;
    Camera* camera;
    const CameraCullingOutput* output;
    std::vector<RenderQueueItem>* items;
    std::vector<int32_t> order;
    int width = 0;
    int height = 0;
    bool hdr = false;
    bool linear = false;
};

// Normals and stencil marks of every pre-pass object.
RenderTexture* RenderDeferredBasePass(DeferredState& state, const DeferredTarget& target,
                                      const int32_t table[kDeferredLayerStencilTableSize],
                                      std::vector<RenderQueueItem>& fallback, MinMaxBox& receivers)
{
    GfxDevice& device = GetGfxDevice();
    device.SetNormalizationAndWinding(false, false);
    // The write mask 239 is 255 - 16: the base pass writes all bits except bit 4, which the light
    // volumes mark and use later.
    const StencilStateObject* baseStencil =
        device.CreateStencilState(DeferredStencil(true, 255, 239, 8, 2, 0, 0));
    RenderTexture* normals = DeferredTemporary(state.width, state.height, 0, kRTFormatARGB32);
    if (normals == nullptr)
        return nullptr;
    const bool clearNothing = state.camera->GetClearFlags() == 4;
    target.Bind(normals->GetColorSurface(), clearNothing ? 4 : 12);
    // From here on the loop owns the texture, so neither this function nor its caller releases it.
    state.loop->AddTemporary(normals);
    const float clear[4] = {0, 0, 0, 0};
    GraphicsHelper::Clear(clearNothing ? 1 : 7, clear, 1.0f, 0);
    device.SetViewMatrix(state.loop->GetViewMatrix().GetPtr());

    const LightProbeData* probes = GetLightProbes();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // With dual lightmaps, probe-lit objects are not marked as such: they keep the 64 bit and are
    // treated by the lights like objects without baked light. The final pass makes no such
    // exception and adds probe light to them in that mode too.
    const bool probeLighting = probes != nullptr && !probes->positions.empty() &&
                               (lightmaps == nullptr || lightmaps->GetLightmapsMode() != kDualLightmapsMode);
    fallback.reserve(state.items->size() / 16);
    const ShadowCullData& shadow = state.output->shadowCullData;
    const Matrix4x4f& view = state.loop->GetViewMatrix();
    // The third row of the view matrix is the camera's viewing axis in world space. Its sign does
    // not matter, because the components are used as absolute values.
    const Vector3f v(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));

    DynamicBatchCollector batch;
    DeferredRun run;
    int runCount = 0;
    int previousPass = -1;
    int previousStencil = -1;
    const VertexChannelBindings* channels = nullptr;
    const float noScaleOffset[4] = {1, 1, 0, 0};
    for (int32_t index : state.order)
    {
        const RenderQueueItem& item = (*state.items)[size_t(index)];
        BaseRenderer* renderer = item.node->renderer;
        const int subshader = DeferredPrePassSubShader(item);
        const AABB& box = item.node->worldAABB;
        const Vector3f& e = box.m_Extent;
        // Half the size of the world box measured along the viewing axis. For an extent of (1, 2,
        // 3) and a camera looking along z it is 3. An item at depth 52 with a shadow range of 50
        // then still counts as in range, since 52 - 3 = 49.
        const float reach = std::fabs(v.x) * e.x + std::fabs(v.y) * e.y + std::fabs(v.z) * e.z;
        const bool inRange =
            item.viewDepth <= shadow.shadowRange || item.viewDepth - reach <= shadow.shadowRange;
        const bool receiver = inRange && renderer->GetReceiveShadows();
        // An item without a pre-pass subshader is copied to the fallback list and gets no normals
        // or stencil value. When it receives shadows its box still counts, so that the shadow maps
        // are fitted to it as well.
        if (subshader == -1)
        {
            if (receiver)
            {
                receivers.Encapsulate(box.GetMin());
                receivers.Encapsulate(box.GetMax());
            }
            fallback.push_back(item);
            continue;
        }
        Vexil::ParsedShader* parsed = item.shader->GetParsedShader();
        if (parsed == nullptr || subshader >= parsed->GetSubShaderCount())
            continue;
        // runCount is the number of items that followed the first one with equal state. When a run
        // ends, the collected objects must be drawn before the fade and the material properties
        // below change for the next one.
        if (DeferredContinuesRun(run, item, subshader, 0.0625f, false, noScaleOffset))
            ++runCount;
        else
        {
            batch.Flush();
            runCount = 0;
            DeferredRememberRun(run, item, subshader, noScaleOffset);
        }
        SetupLODFade(device, item.node->lodFade, item.node->invScale);
        // A named object that lives to the end of this iteration, past the SetPassOfShader calls
        // below. As a temporary it would be gone before the first of them.
        const CustomPropertiesOnMaterial customProperties(*renderer, item.material, item.shader, subshader);
        // The cast turns an index of -1 into 65535, so it counts as not lightmapped along with 254
        // and above. 253 is the highest index that counts as a lightmap.
        const bool lightmapped = uint16_t(item.lightmapIndex) < 254;
        const bool probeLit = probeLighting && DeferredUsesProbes(renderer);
        const int layer = renderer->GetLayerForScene() & 31;
        const int stencil = DeferredBaseStencilValue(lightmapped, probeLit, !inRange, table[1 + layer]);
        Vexil::SubShader& sub = parsed->GetSubShader(subshader);
        const int passCount = sub.GetTotalPassCount();
        for (int j = 0; j < passCount; ++j)
        {
            if (PassLightMode(sub.GetPass(j)) != Vexil::kLightModePrepassBase)
                continue;
            // A new pass or stencil value cannot share a draw with what has been collected, so the
            // batch goes out and the run starts at 0 again even though the item itself matched.
            if (j != previousPass || stencil != previousStencil)
            {
                batch.Flush();
                runCount = 0;
            }
            bool set = false;
            // The first two items of a run set the state, the third and later ones reuse it:
            // runCount is 0, 1 and then 2 for them. The reference value belongs to the state, so a
            // different stencil value also forces it to be set again.
            if (!(j == previousPass && stencil == previousStencil && runCount > 1))
            {
                device.SetStencilState(baseStencil, stencil);
                channels = item.material->SetPassOfShader(item.shader, j, subshader);
                set = true;
            }
            previousPass = j;
            previousStencil = stencil;
            if (receiver)
            {
                receivers.Encapsulate(box.GetMin());
                receivers.Encapsulate(box.GetMax());
            }
            if (channels != nullptr && (set || runCount > 1))
                AddDeferredToBatch(batch, item, channels);
        }
    }
    // The last run is still waiting in the collector at this point; without this flush its objects
    // would be missing from the normals and the stencil.
    batch.Flush();
    return normals;
}

// The pre-pass objects' depth once more into a texture of its own, on the
// device that cannot read the depth buffer it draws into.
RenderTexture* RenderDeferredSeparateDepth(DeferredState& state)
{
    // Draws the same passes as the base pass, but one object at a time and without a stencil test,
    // because this texture brings a depth surface that does not hold the marks. Items without a
    // pre-pass subshader are left out; RunDeferredRenderLoop may add them afterwards.
    GfxDevice& device = GetGfxDevice();
    RenderTexture* depth = DeferredTemporary(state.width, state.height, RenderTexture::kDepth24, 1);
    if (depth == nullptr)
        return nullptr;
    SetActiveRenderTexture(depth, 0, -1, 0);
    state.loop->AddTemporary(depth);
    const float clear[4] = {0, 0, 0, 0};
    GraphicsHelper::Clear(7, clear, 1.0f, 0);
    device.SetViewMatrix(state.loop->GetViewMatrix().GetPtr());
    const StencilStateObject* off = device.CreateStencilState(DeferredStencil(false, 255, 255, 8, 0, 0, 0));
    device.SetStencilState(off, 0);
    for (int32_t index : state.order)
    {
        const RenderQueueItem& item = (*state.items)[size_t(index)];
        const int subshader = DeferredPrePassSubShader(item);
        if (subshader == -1)
            continue;
        Vexil::ParsedShader* parsed = item.shader->GetParsedShader();
        if (parsed == nullptr || subshader >= parsed->GetSubShaderCount())
            continue;
        SetupLODFade(device, item.node->lodFade, item.node->invScale);
        const CustomPropertiesOnMaterial customProperties(*item.node->renderer, item.material, item.shader,
                                                          subshader);
        Vexil::SubShader& sub = parsed->GetSubShader(subshader);
        for (int j = 0; j < sub.GetTotalPassCount(); ++j)
        {
            if (PassLightMode(sub.GetPass(j)) != Vexil::kLightModePrepassBase)
                continue;
            const VertexChannelBindings* channels = item.material->SetPassOfShader(item.shader, j, subshader);
            if (channels == nullptr)
                continue;
            device.SetWorldMatrixAndType(item.node->worldMatrix.GetPtr(), item.node->transformType);
            item.node->renderer->Render(item.subsetIndex, *channels);
        }
    }
    return depth;
}

// Everything the drawing of one light needs, set up once by RenderDeferredLighting and passed
// along for all lights. lightBuffer starts null and is made by the first light drawn. The pointers
// refer to objects of the caller, so the context must not outlive that call.
struct DeferredLightPassContext
{
    DeferredState* state;
    ShadowMapWork work;
    int qualityShadows;
    int lightmapMode;
    RenderTexture* lightBuffer = nullptr;
    const DeferredTarget* target;
    const StencilStateObject* neutral;
    const MinMaxBox* receivers;
    const DeferredMatrixBackup* backup;
    float fade[4];
    const int32_t* table;
    Material* lighting;
};

// The point of the viewport position (u, v) at the given distance in front
// of the camera, in the camera's own space (looking down +z): the ray through
// the far plane's point, scaled to the distance. The shaders rebuild world
// positions from it and the linear depth.
Vector3f DeferredCameraSpacePoint(Camera& camera, float u, float v, float depth)
{
    Matrix4x4f inverse;
    camera.GetProjectionMatrix().InvertGeneral(inverse);
    const float a = 2.0f * u - 1.0f, b = 2.0f * v - 1.0f;
    float p[4];
    // The inverse projection applied to the clip-space point (a, b, 1, 1). With z and w both 1,
    // the third and fourth columns are simply added. The middle of the viewport, u = v = 0.5,
    // gives a = b = 0.
    for (int row = 0; row < 4; ++row)
        p[row] =
            inverse.Get(row, 0) * a + inverse.Get(row, 1) * b + inverse.Get(row, 2) + inverse.Get(row, 3);
    // A w near zero cannot be divided by. The point straight ahead of the camera is returned
    // instead, and the same happens below for a view z near zero.
    if (std::fabs(p[3]) < 1e-12f)
        return Vector3f(0, 0, depth);
    const Vector3f view(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
    if (std::fabs(view.z) < 1e-12f)
        return Vector3f(0, 0, depth);
    // View space has negative z in front of the camera, hence the sign. A far-plane point (10, 5,
    // -100) and a depth of 20 give a scale of 0.2 and the result (2, 1, 20).
    const float scale = depth / -view.z;
    return Vector3f(view.x * scale, view.y * scale, depth);
}

// The world-space offset from the camera to the far plane's point at the
// viewport position (u, v).
Vector3f DeferredFarPlaneRay(Camera& camera, float u, float v)
{
    const Vector3f local = DeferredCameraSpacePoint(camera, u, v, camera.GetFar());
    Transform* transform =
        camera.GetGameObjectPtr() != nullptr ? camera.GetGameObjectPtr()->GetTransform() : nullptr;
    // Without a transform there is no rotation to apply, and the ray stays in camera space.
    // Otherwise the matrix without scale is used, so a scaled camera object does not change the
    // length of the ray.
    if (transform == nullptr)
        return local;
    return transform->GetLocalToWorldMatrixNoScale().MultiplyVector3(local);
}

float DeferredScreenRectHeight(const VisibleLight& light)
{
    return light.screenRect[3];
}

void DrawDeferredLightShape(DeferredLightPassContext& context, const VisibleLight& visible,
                            const Vector3f& position, const Matrix4x4f& lightToWorld, bool asQuad,
                            const VertexChannelBindings* channels)
{
    // Draws the area a light can reach, as a mesh around a point or spot light or as a screen
    // rectangle for the rest and whenever asQuad is set. The caller has already set the pass, the
    // stencil and the culling. The world matrix is left changed: each shape sets its own, and
    // RenderDeferredLighting restores the original at the end.
    GfxDevice& device = GetGfxDevice();
    const Light& light = *visible.light;
    Camera& camera = *context.state->camera;
    if (!asQuad && (visible.type == kLightPoint || visible.type == kLightSpot))
    {
        Mesh* mesh = nullptr;
        Matrix4x4f matrix;
        if (visible.type == kLightPoint)
        {
            // A light that covers more than a quarter of the viewport's height gets the finer
            // mesh, where its outline matters; smaller ones use the coarser one. The mesh is then
            // scaled by the range and moved to the light.
            mesh = DeferredLightMesh(DeferredScreenRectHeight(visible) > 0.25f ? 0 : 1);
            const float r = light.GetRange();
            matrix.SetTranslate(position);
            matrix.Get(0, 0) = r;
            matrix.Get(1, 1) = r;
            matrix.Get(2, 2) = r;
        }
        else
        {
            mesh = DeferredLightMesh(2);
            const float cot = light.GetSpotCotangent();
            // Half the width of the spot's base at full range: a range of 10 and a cotangent of 2
            // give 5. With a cotangent of 0 the range itself is used, which avoids the division.
            const float side = cot != 0.0f ? light.GetRange() / cot : light.GetRange();
            Matrix4x4f scale;
            scale.SetScale(Vector3f(side, side, light.GetRange()));
            matrix = lightToWorld * scale;
        }
        if (mesh == nullptr || channels == nullptr || mesh->GetSubMeshCount() == 0)
            return;
        VBO* vbo = mesh->GetSharedVBO(channels->sourceMask);
        if (vbo == nullptr)
            return;
        device.SetWorldMatrix(matrix.GetPtr());
        for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
        {
            const SubMesh& sm = mesh->GetSubMesh(i);
            vbo->DrawVBO(*channels, sm.firstByte, sm.indexCount, sm.topology, int(sm.firstVertex),
                         int(sm.vertexCount));
        }
        return;
    }
    // A screen rectangle. It is drawn without the camera's matrices, so the
    // lighting shader cannot turn camera space into world space here: the
    // normals carry the world-space offsets from the camera to the corners'
    // points on the far plane.
    float view[16], projection[16];
    // Reads the matrices back from the device, because the rectangle replaces them and the next
    // light's mesh needs the camera's again.
    device.GetViewMatrix(view);
    device.GetProjectionMatrix(projection);
    const float x = visible.screenRect[0], y = visible.screenRect[1];
    const float w = visible.screenRect[2], h = visible.screenRect[3];
    // The four corners in viewport coordinates. A rectangle of x 0.25, y 0.5, width 0.5 and height
    // 0.25 runs through (0.25, 0.5), (0.25, 0.75), (0.75, 0.75) and (0.75, 0.5).
    const float corners[4][2] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = DeferredFarPlaneRay(camera, corners[i][0], corners[i][1]);
    LoadDeferredScreenOrtho(device, camera.GetFar());
    device.ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 4; ++i)
    {
        // The normal has to be given before its vertex, since the vertex call takes the attributes
        // set up to then. Each corner thus carries its own ray, and the rasteriser interpolates
        // between them.
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
}

// The directional light's shadows resolved per pixel into a screen-sized
// texture. The collect quad is drawn without the camera's matrices; its
// normals are the world-space offsets from the camera to the far-plane
// corners, which the collect shader scales by the pixel's linear depth and
// adds to the camera's position.
RenderTexture* CollectDeferredDirectionalShadows(DeferredLightPassContext& context, const Light& light,
                                                 RenderTexture* map, int shadowType)
{
    GfxDevice& device = GetGfxDevice();
    DeferredState& state = *context.state;
    Material* collect =
        DeferredMaterialOf(g_DeferredCollectMaterial, "Hidden/Internal-PrePassCollectShadows");
    // A null result, here or when no texture is available, tells the caller to light without
    // shadows. The shadow map stays the caller's to release in either case.
    if (collect == nullptr)
        return nullptr;
    SetShadowsKeywords(kLightDirectional, shadowType, false, false);
    // The map was drawn from the light: the collect shader reads the
    // camera's values again.
    context.backup->RestoreViewProjection(device);
    state.camera->SetCameraShaderProps();
    RenderTexture* collected = DeferredTemporary(state.width, state.height, 0, kRTFormatARGB32);
    if (collected == nullptr)
        return nullptr;
    SetActiveRenderTexture(collected, 0, -1, 0);
    const float clear[4] = {1, 0, 1, 0};
    GraphicsHelper::Clear(3, clear, 1.0f, 0);
    Camera& camera = *state.camera;
    const float farPlane = camera.GetFar();
    (void)farPlane;
    Vector3f farCorners[4];
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        farCorners[i] = DeferredFarPlaneRay(camera, corners[i][0], corners[i][1]);
    LoadDeferredScreenOrtho(device, 100.0f);
    static CachedPropertyName shadowMapName("_ShadowMapTexture");
    // The light's map goes on the collect material itself. The global texture of the same name is
    // set later by the caller and then holds the collected result, which the lighting shader
    // reads.
    collect->SetTexture(shadowMapName.Get(), map);
    const StencilStateObject* off = device.CreateStencilState(DeferredStencil(false, 255, 255, 8, 0, 0, 0));
    device.SetStencilState(off, 0);
    collect->SetPass(0);
    device.ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateTexCoord(0, corners[i][0], corners[i][1], 0.0f);
        device.ImmediateNormal(farCorners[i].x, farCorners[i].y, farCorners[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.1f);
    }
    device.ImmediateEnd();
    (void)light;
    // The texture is not handed to the loop here. The caller owns it and may blur it before use.
    return collected;
}

// Draws one light into the light buffer: it makes the buffer if needed, sets the light's values,
// renders its shadows, optionally marks its volume, and then draws one or two lighting passes. The
// result is the shadow texture of the main light, now owned by the caller, or null. Shadow
// textures of other lights are released before returning.
RenderTexture* RenderDeferredLight(DeferredLightPassContext& context, const VisibleLight& visible,
                                   bool isMain)
{
    GfxDevice& device = GetGfxDevice();
    DeferredState& state = *context.state;
    const Light& light = *visible.light;
    const int type = light.GetType();
    // Area lights are treated as mode 2, which leads to two passes. A light that is not actually
    // lightmapped counts as mode 0 whatever its setting says.
    const int mode = type == kLightArea ? 2 : light.GetActuallyLightmapped() ? light.GetLightmapping() : 0;
    Transform* transform =
        light.GetGameObjectPtr() != nullptr ? light.GetGameObjectPtr()->GetTransform() : nullptr;
    Matrix4x4f lightToWorld;
    lightToWorld.SetIdentity();
    if (transform != nullptr)
        lightToWorld = transform->GetLocalToWorldMatrixNoScale();
    const Vector3f position = lightToWorld.GetPosition();
    // The third column of the matrix is the light's z axis in world space, the direction it shines
    // in.
    const Vector3f direction(lightToWorld.Get(0, 2), lightToWorld.Get(1, 2), lightToWorld.Get(2, 2));

    // The buffer is made when the first light needs it, so a view without lights does not pay for
    // a full-size one. If that fails, this light is skipped and the next one tries again. It is
    // bound with the camera's depth surface, whose stencil marks the passes below compare against.
    if (context.lightBuffer == nullptr)
    {
        const int format = state.hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32;
        context.lightBuffer = DeferredTemporary(state.width, state.height, 0, format);
        if (context.lightBuffer == nullptr)
            return nullptr;
        context.target->Bind(context.lightBuffer->GetColorSurface(), 4);
        // The value for no light is 0 in HDR and 1 otherwise. The small buffer made for a view
        // without lights and the substitute textures in the final pass follow the same rule, and
        // all three must agree.
        const float clear[4] = {state.hdr ? 0.0f : 1.0f, state.hdr ? 0.0f : 1.0f, state.hdr ? 0.0f : 1.0f,
                                state.hdr ? 0.0f : 1.0f};
        GraphicsHelper::Clear(1, clear, 1.0f, 0);
    }
    light.SetLightKeyword();
    const ColorRGBAf shading = DeferredShadingColor(light.GetColor(), state.linear);
    // The intensity is applied after the conversion to linear space, so doubling it doubles the
    // light in both colour spaces. White at intensity 0.5 gives a factor of 1.
    const float k = light.GetIntensity() * 2.0f;
    const ColorRGBAf color(shading.r * k, shading.g * k, shading.b * k, shading.a * k);

    // _LightMatrix0.
    const Matrix4x4f& worldToLight = light.GetWorldToLightMatrix();
    Matrix4x4f lightMatrix = worldToLight;
    if (type == kLightDirectional)
    {
        // Maps the light's x and y to cookie coordinates. With a cookie size of 10, a point 5
        // units to the side lands at 5 * 0.1 + 0.5 = 1, the edge of the cookie. A size of 0 gives
        // a scale of 0 and so 0.5 everywhere, without a division by zero.
        const float inverse = light.GetCookieSize() != 0.0f ? 1.0f / light.GetCookieSize() : 0.0f;
        Matrix4x4f t, s;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        s.SetScale(Vector3f(inverse, inverse, 0.0f));
        lightMatrix = t * s * worldToLight;
    }
    else if (type == kLightSpot)
    {
        Matrix4x4f t, s, p;
        t.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        s.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        p.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0f, light.GetRange());
        // The matrices apply from right to left: into light space, flipped and halved, projected,
        // then shifted. The shift comes after the projection, so its 0.5 is multiplied by w and is
        // exactly 0.5 again after the perspective divide.
        lightMatrix = t * p * s * worldToLight;
    }
    SetDeferredMatrix("_LightMatrix0", lightMatrix);

    static CachedPropertyName cookieName("_LightTexture0");
    static CachedPropertyName attenuationName("_LightTextureB0");
    static CachedPropertyName lightPosName("_LightPos");
    static CachedPropertyName lightDirName("_LightDir");
    static CachedPropertyName lightColorName("_LightColor");
    static CachedPropertyName asQuadName("_LightAsQuad");
    Material& lighting = *context.lighting;
    // The light's own cookie comes first. A spot light without one takes the scene's spot cookie;
    // for other types the slot keeps what it held.
    if (Texture* cookie = light.GetCookie())
        lighting.SetTexture(cookieName.Get(), cookie);
    else if (type == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettings())
            if (Texture2D* spotCookie = settings->GetSpotCookie())
                lighting.SetTexture(cookieName.Get(), spotCookie);

    // A volume that reaches through both the near and the far plane is cut open on both sides, so
    // its faces cannot stand for the pixels it covers. It is drawn as its screen rectangle, as a
    // directional light is, having no volume at all.
    const bool asQuad = (visible.crossesNearPlane && visible.crossesFarPlane) || type == kLightDirectional;
    Vexil::PropertySheet* global = GetGlobalPropertySheet();
    if (global != nullptr)
    {
        // The position's w is the inverse of the squared range, 0.01 for a range of 10, and 0 for
        // a light without range.
        const float range = light.GetRange();
        global->SetFloat(asQuadName.Get(), asQuad ? 1.0f : 0.0f);
        global->SetVectorXYZW(lightPosName.Get(), position.x, position.y, position.z,
                              range != 0.0f ? 1.0f / (range * range) : 0.0f);
        global->SetVectorXYZW(lightDirName.Get(), direction.x, direction.y, direction.z, 0.0f);
        global->SetVectorXYZW(lightColorName.Get(), color.r, color.g, color.b, color.a);
    }
    lighting.SetTexture(attenuationName.Get(), GetAttenuationTexture());

    // Shadows.
    RenderTexture* shadowTexture = nullptr;
    const float strength = light.GetShadowStrength();
    // Culling marks the lights that throw shadows into the view.
    if (visible.shadows && light.GetShadowType() != 0 && !context.receivers->IsEmpty() &&
        context.qualityShadows != 0)
    {
        // Reached when culling marked the light, it asks for shadows, something receives them and
        // the quality level allows them. At quality level 1 the shadow type is held to 1 whatever
        // the light asks for, which also rules out the blur below.
        const int shadowType = context.qualityShadows == 1 ? 1 : light.GetShadowType();
        SetShadowsKeywords(type, shadowType, false, true);
        device.SetViewMatrix(state.loop->GetViewMatrix().GetPtr());
        // The stencil test is switched off here; the shadow casters would otherwise be drawn with
        // the state the previous light left behind.
        device.SetStencilState(context.neutral, 0);
        Matrix4x4f matrices[4];
        RenderTexture* map = RenderShadowMap(context.work, visible, *context.receivers, matrices);
        if (map == nullptr)
            SetNoShadowsKeywords();
        else
        {
            SetDeferredVector("_LightShadowData", 1.0f - strength, 0, 0, 0);
            if (type == kLightSpot)
            {
                SetDeferredMatrix("_World2Shadow", matrices[0]);
                shadowTexture = map;
            }
            else if (type == kLightPoint)
            {
                const float range = light.GetRange();
                SetDeferredVector("_LightPositionRange", position.x, position.y, position.z,
                                  range != 0.0f ? 1.0f / range : 0.0f);
                shadowTexture = map;
            }
            else
            {
                SetDeferredMatrix("_World2Shadow", matrices[0]);
                SetCascadeShaderParams(matrices, context.work.splitDistances, context.work.splitSpheres);
                RenderTexture* collected = CollectDeferredDirectionalShadows(context, light, map, shadowType);
                // The map has been resolved into the screen-sized texture, or could not be, so it
                // is no longer needed. The keywords are then set again, because the collect pass
                // chose its own.
                ReleaseDeferredTemporary(map);
                SetShadowsKeywords(kLightDirectional, shadowType, true, true);
                if (collected != nullptr && shadowType == 2 && AreSoftShadowsEnabled())
                    collected =
                        BlurScreenSpaceShadows(collected, 2, state.camera->GetFar(),
                                               light.GetShadowSoftness(), light.GetShadowSoftnessFade());
                shadowTexture = collected;
                if (shadowTexture == nullptr)
                    SetNoShadowsKeywords();
            }
            if (shadowTexture != nullptr)
            {
                // Half a texel in each direction, as four sample offsets to the corners around a
                // pixel. A width of 1024 gives 0.5 / 1024, about 0.00049. The max guards against a
                // size of zero.
                const float e = 0.5f / float(std::max(shadowTexture->GetWidth(), 1));
                const float f = 0.5f / float(std::max(shadowTexture->GetHeight(), 1));
                SetDeferredVector("_ShadowOffsets0", -e, -f, 0, 0);
                SetDeferredVector("_ShadowOffsets1", e, -f, 0, 0);
                SetDeferredVector("_ShadowOffsets2", -e, f, 0, 0);
                SetDeferredVector("_ShadowOffsets3", e, f, 0, 0);
                // A global texture: bound as the pass's sampler declares it,
                // a cube map for a point light.
                SetGlobalShaderTexture(shadowTexture, "_ShadowMapTexture");
            }
            // Rendering the map and collecting it bound targets of their own. The light buffer
            // goes back together with the camera's depth surface, without a clear, so the lights
            // drawn so far are kept.
            context.target->Bind(context.lightBuffer != nullptr ? context.lightBuffer->GetColorSurface()
                                                                : context.target->color,
                                 0);
        }
        // The matrices and shader values still belong to the shadow map. Without this the light's
        // shape would be placed as seen from the light.
        context.backup->RestoreViewProjection(device);
        state.camera->SetCameraShaderProps();
        device.SetNormalizationAndWinding(false, false);
    }
    else
        SetNoShadowsKeywords();

    const bool dual = context.lightmapMode == kDualLightmapsMode;
    int bits[2] = {0, 0};
    const int passCount = DeferredLightPasses(mode, dual, bits);
    // The volume can be marked in the stencil only if it is closed, that is, cut by neither the
    // near nor the far plane. Mode 0 has a single lighting pass, so one mark serves one pass.
    // asQuad is false whenever this is true.
    const bool volumeMarking = !visible.crossesNearPlane && !visible.crossesFarPlane && mode == 0 &&
                               (type == kLightSpot || type == kLightPoint);
    const int layerBits = DeferredLightLayerBits(context.table, visible.cullingMask);
    // HDR uses the second pass of the lighting material if it has one; in all other cases it is
    // the first.
    const int lightPass = lighting.GetPassCount() >= 2 && state.hdr ? 1 : 0;

    if (volumeMarking)
    {
        // Marks the pixels inside the light's volume in bit 4, drawn with
        // colour writes off; the lighting pass's bindings carry the shape's
        // position and normal.
        const StencilStateObject* mark =
            device.CreateStencilState(DeferredStencil(true, 255, 16, layerBits != 0 ? 6 : 8, 0, 0, 5));
        // Colour writes, culling and stencil are set after SetPass, so they have the last word
        // over the pass's own states. The marking state writes through a mask of 16, which keeps
        // the values from the base pass intact.
        const VertexChannelBindings* shapeChannels = lighting.SetPass(lightPass);
        SetDeferredColorWrites(device, 0);
        SetDeferredRasterAndDepth(device, 0, 4);
        device.SetStencilState(mark, layerBits | 192);
        DrawDeferredLightShape(context, visible, position, lightToWorld, asQuad, shapeChannels);
        SetDeferredColorWrites(device, 15);
    }

    for (int i = 0; i < passCount; ++i)
    {
        const bool first = mode == 0 || i == 0;
        const float* fade = context.fade;
        // The last two fade values go to the shadow data in the first pass and to the lightmap
        // fade in the second, with zeros in the other vector. The two vectors are set anew for
        // each pass, since both passes use the same shader names.
        if (first)
        {
            SetDeferredVector("velmo_LightmapFade", fade[0], fade[1], 0, 0);
            SetDeferredVector("_LightShadowData", 1.0f - strength, fade[1], fade[2], fade[3]);
        }
        else
        {
            SetDeferredVector("velmo_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
            SetDeferredVector("_LightShadowData", 1.0f - strength, fade[1], 0, 0);
        }
        const VertexChannelBindings* channels = lighting.SetPass(lightPass);
        // In mode 2 the first pass has read mask 192 and reference 192, the second read mask 224
        // and reference 128. In mode 0 with layer bits 8 and a marked volume, the read mask is 128
        // + 8 + 16 = 152 and the reference 128 + 16 = 144.
        int readMask = DeferredLightReadMask(mode, i, layerBits);
        int reference = 128 + bits[i];
        int writeMask = 255;
        int op = 0;
        if (volumeMarking)
        {
            // Lighting looks at the mark as well and may write bit 4 alone. The operations act on
            // that bit, while the bits of the base pass stay for the next light.
            writeMask = 16;
            op = 1;
            readMask |= 16;
            reference |= 16;
        }
        device.SetStencilState(
            device.CreateStencilState(DeferredStencil(true, readMask, writeMask, 3, op, op, op)), reference);
        // When the volume reaches through the near plane, the camera may be inside it and the
        // faces towards the viewer are cut away. Another culling mode and depth test are then
        // needed than for a volume seen from outside.
        if ((type == kLightSpot || type == kLightPoint) && visible.crossesNearPlane &&
            !visible.crossesFarPlane && !asQuad)
            SetDeferredRasterAndDepth(device, 1, 5);
        else
            SetDeferredRasterAndDepth(device, 2, 4);
        DrawDeferredLightShape(context, visible, position, lightToWorld, asQuad, channels);
    }
    // The next light makes its own shadow texture, so this one goes back to the pool. The main
    // light's is kept, because objects drawn after this path can still use it.
    if (shadowTexture != nullptr && !isMain)
    {
        ReleaseDeferredTemporary(shadowTexture);
        return nullptr;
    }
    return isMain ? shadowTexture : nullptr;
}

void RenderDeferredLighting(DeferredState& state, const VisibleLightSet& lights, const DeferredTarget& target,
                            RenderTexture* depthTexture, RenderTexture* normals, RenderTexture*& lightBuffer,
                            const float fade[4], const int32_t* table, MinMaxBox& receivers,
                            RenderTexture*& mainShadow)
{
    GfxDevice& device = GetGfxDevice();
    const QualitySettings* quality = GetQualitySettingsPointer();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    DeferredLightPassContext context;
    context.state = &state;
    context.qualityShadows = quality != nullptr ? quality->GetCurrentLevel().shadows : 0;
    context.lightmapMode = lightmaps != nullptr ? lightmaps->GetLightmapsMode() : kSingleLightmapsMode;
    context.work.cull = state.output->shadowCullData;
    // Setting the quality to 0 is the one switch RenderDeferredLight looks at, so missing shadow
    // data or a device without shadows turns them off for all lights here.
    if (!state.output->hasShadowCullData || !DeviceSupportsShadows())
        context.qualityShadows = 0;
    // Widens the box by 0.01 on each side, which gives a flat receiver some thickness: a plane at
    // y = 0 becomes -0.01 to 0.01. An empty box is left alone, as it must still report that it is
    // empty.
    if (!receivers.IsEmpty())
    {
        receivers.m_Min = receivers.m_Min - Vector3f(0.01f, 0.01f, 0.01f);
        receivers.m_Max = receivers.m_Max + Vector3f(0.01f, 0.01f, 0.01f);
    }
    context.lighting = DeferredMaterialOf(g_DeferredLightingMaterial, "Hidden/Internal-PrePassLighting");
    for (int i = 0; i < 3; ++i)
        DeferredLightMesh(i);

    if (gGraphicsCaps.hasNativeDepthTexture && depthTexture != nullptr)
        SetGlobalShaderTexture(depthTexture, "_CameraDepthTexture");
    if (normals != nullptr)
        SetGlobalShaderTexture(normals, "_CameraNormalsTexture");

    // Light shapes have to be filled even in wireframe mode, or they would light just the pixels
    // along their edges. The destructor puts the setting back at the end of the function.
    DeferredWireframeOff wireframe(device);
    device.SetNormalizationAndWinding(false, false);
    const StencilStateObject* neutral =
        device.CreateStencilState(DeferredStencil(false, 255, 255, 8, 0, 0, 0));
    // The device still holds the camera's matrices here. This copy has to be taken before the
    // world matrix is reset below, and each light with shadows goes back to it.
    const DeferredMatrixBackup backup(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity.GetPtr());

    context.target = &target;
    context.neutral = neutral;
    context.receivers = &receivers;
    context.backup = &backup;
    std::memcpy(context.fade, fade, sizeof(context.fade));
    context.table = table;
    if (context.lighting != nullptr)
    {
        // The main light is first in the list but is drawn last, so no other light replaces the
        // shadow texture it sets globally. It is drawn without asking for its visible flag.
        const size_t first = lights.hasMainLight ? 1 : 0;
        for (size_t i = first; i < lights.lights.size(); ++i)
        {
            const VisibleLight& visible = lights.lights[i];
            if (!visible.visible || visible.light == nullptr)
                continue;
            RenderDeferredLight(context, visible, false);
        }
        if (lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr)
        {
            RenderTexture* shadow = RenderDeferredLight(context, lights.lights[0], true);
            if (shadow != nullptr)
            {
                // Handing the texture to the loop keeps it alive for the rest of the camera's
                // rendering; mainShadow is just a reference to it.
                state.loop->AddTemporary(shadow);
                mainShadow = shadow;
            }
        }
    }
    SetNoShadowsKeywords();
    // The lights have changed this vector pass by pass, so the final pass needs it set again.
    // Without dual lightmaps its last two values are 1.
    if (context.lightmapMode == kDualLightmapsMode)
        SetDeferredVector("velmo_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
    else
        SetDeferredVector("velmo_LightmapFade", fade[0], fade[1], 1.0f, 1.0f);
    device.SetStencilState(neutral, 0);
    lightBuffer = context.lightBuffer;
    // No light was drawn, or no buffer could be had. A buffer of one uniform value reads the same
    // at any size, so 16 by 16 is enough. If even this fails the result stays null, and the final
    // pass uses a black or white texture.
    if (lightBuffer == nullptr)
    {
        lightBuffer = DeferredTemporary(16, 16, 0, kRTFormatARGB32);
        if (lightBuffer != nullptr)
        {
            SetActiveRenderTexture(lightBuffer, 0, -1, 0);
            const float v = state.hdr ? 0.0f : 1.0f;
            const float clear[4] = {v, v, v, v};
            GraphicsHelper::Clear(1, clear, 1.0f, 0);
            device.MarkRestoreExpected(target.depth);
        }
    }
    backup.Restore(device);
}

void RenderDeferredFinalPass(DeferredState& state, const DeferredTarget& target, RenderTexture* lightBuffer)
{
    GfxDevice& device = GetGfxDevice();
    device.SetNormalizationAndWinding(false, false);
    target.Activate();
    // The device converts to sRGB on writing when shading is linear, the target is not HDR, and it
    // is the screen or an sRGB texture. It is switched off again at the end of this function so
    // that later draws do not inherit it.
    device.SetSRGBWrite(!state.hdr && state.linear &&
                        (target.texture == nullptr || target.texture->GetSRGBReadWrite()));
    state.camera->Clear(true);
    if (lightBuffer != nullptr)
        SetGlobalShaderTexture(lightBuffer, "_LightBuffer");
    else if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
    {
        static CachedPropertyName name("_LightBuffer");
        global->SetTextureWithScaleAndOffset(name.Get(), state.hdr ? GetBlackTexture() : GetWhiteTexture(), 1,
                                             1, 0, 0);
    }
    // The keyword is global and outlives this camera, so it has to be cleared as well as set;
    // otherwise an HDR camera would change how the next one draws.
    static const int hdrKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
    if (state.hdr)
        g_GlobalShaderKeywords |= ShaderKeywordBit(hdrKeyword);
    else
        g_GlobalShaderKeywords &= ~ShaderKeywordBit(hdrKeyword);

    const LightProbeData* probes = GetLightProbes();
    const bool probeLighting = probes != nullptr && !probes->positions.empty();
    const ColorRGBAf ambient = DeferredShadingColor(GetRenderSettingsAmbientLight(), state.linear);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const RenderSettings* renderSettings = GetRenderSettings();
    device.SetViewMatrix(state.loop->GetViewMatrix().GetPtr());

    DynamicBatchCollector batch;
    DeferredRun run;
    int runCount = 0;
    int previousPass = -1;
    const VertexChannelBindings* channels = nullptr;
    for (int32_t index : state.order)
    {
        const RenderQueueItem& item = (*state.items)[size_t(index)];
        BaseRenderer* renderer = item.node->renderer;
        const int subshader = DeferredPrePassSubShader(item);
        if (subshader == -1)
            continue;
        Vexil::ParsedShader* parsed = item.shader->GetParsedShader();
        if (parsed == nullptr || subshader >= parsed->GetSubShaderCount())
            continue;
        // Items in a static batch keep the neutral scale and offset. Since DeferredContinuesRun
        // accepts no others, these values are equal throughout a run.
        float scaleOffset[4] = {1, 1, 0, 0};
        if (item.staticBatchIndex == 0)
            std::memcpy(scaleOffset, renderer->GetLightmapTilingOffset(), sizeof(scaleOffset));
        if (DeferredContinuesRun(run, item, subshader, 1e-6f, true, scaleOffset))
            ++runCount;
        else
        {
            batch.Flush();
            runCount = 0;
            DeferredRememberRun(run, item, subshader, scaleOffset);
        }
        if (renderSettings != nullptr)
            renderSettings->SetupAmbient();
        SetupLODFade(device, item.node->lodFade, item.node->invScale);
        const CustomPropertiesOnMaterial customProperties(*renderer, item.material, item.shader, subshader);
        Vexil::SubShader& sub = parsed->GetSubShader(subshader);
        for (int j = 0; j < sub.GetTotalPassCount(); ++j)
        {
            if (PassLightMode(sub.GetPass(j)) != Vexil::kLightModePrepassFinal)
                continue;
            if (j != previousPass)
            {
                batch.Flush();
                runCount = 0;
            }
            bool set = false;
            // The same rule as in the base pass: the first two items of a run set lightmap, probe
            // light and pass, later ones reuse them. The stencil reference plays no part here.
            if (j != previousPass || runCount < 2)
            {
                SetupLightmaps(lightmaps, uint16_t(item.lightmapIndex), scaleOffset, false);
                SH9 sh;
                // The coefficients start at zero and are filled by the probes if the object uses
                // them. An object without probes ends up with the ambient light alone.
                std::fill(std::begin(sh.c), std::end(sh.c), 0.0f);
                if (probeLighting && DeferredUsesProbes(renderer))
                {
                    Renderer* probeRenderer = static_cast<Renderer*>(renderer);
                    int start = -1;
                    float weights[4];
                    float t = 0.0f;
                    GetInterpolatedLightProbeSH(
                        *probes, probeRenderer->GetLightProbePosition(item.node->worldAABB.m_Center),
                        probeRenderer, sh, start, weights, t);
                }
                const float k = 3.5449078f;
                // Ambient light has no direction, so it goes into the first coefficient of each
                // colour channel, on top of whatever the probes gave. The scale belongs to that
                // coefficient.
                sh.c[0] += ambient.r * k;
                sh.c[1] += ambient.g * k;
                sh.c[2] += ambient.b * k;
                SH9ToShaderConstants(sh);
                channels = item.material->SetPassOfShader(item.shader, j, subshader);
                set = true;
            }
            previousPass = j;
            if (channels != nullptr && (set || runCount >= 2))
                AddDeferredToBatch(batch, item, channels);
        }
    }
    batch.Flush();
    device.SetSRGBWrite(false);
}

// A quad over the whole active target with the material's first pass, its
// texture coordinates running 0..1.
void DrawDeferredScreenQuad(GfxDevice& device, Material& material)
{
    DeferredMatrixBackup backup(device);
    LoadDeferredScreenOrtho(device, 100.0f);
    material.SetPass(0);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& c : corners)
    {
        device.ImmediateTexCoord(0, c[0], c[1], 0.0f);
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateEnd();
    backup.Restore(device);
}

// Puts items that can share state next to each other, which is what lets DeferredContinuesRun find
// long runs. The two halves of sorting come first because they, and then the queue, fix an order
// that must hold; lightmap, static batch and material follow for the sake of grouping.
bool DeferredItemLess(const RenderQueueItem& a, const RenderQueueItem& b)
{
    // Each half is read as a signed 16-bit value. A sorting of 0x0001FFFF has -1 in its low half
    // and 1 in its high half, and goes before a sorting of 0.
    const int16_t la = int16_t(a.sorting & 0xFFFFu), lb = int16_t(b.sorting & 0xFFFFu);
    if (la != lb)
        return la < lb;
    const int16_t oa = int16_t(a.sorting >> 16), ob = int16_t(b.sorting >> 16);
    if (oa != ob)
        return oa < ob;
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (uint16_t(a.lightmapIndex) != uint16_t(b.lightmapIndex))
        return uint16_t(a.lightmapIndex) < uint16_t(b.lightmapIndex);
    // Higher batch indices go first, which puts the items without a batch (index 0) behind the
    // batched ones of the same lightmap.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
        return (a.material != nullptr ? a.material->GetInstanceID() : 0) <
               (b.material != nullptr ? b.material->GetInstanceID() : 0);
    if (a.sortKey != b.sortKey)
        return a.sortKey > b.sortKey;
    // The last criterion. Items equal in this too compare as neither less, and since std::sort is
    // not stable their order among each other is not fixed.
    return uint16_t(a.distanceSortingOrder) > uint16_t(b.distanceSortingOrder);
}
} // namespace

// Makes the order available outside this source file, whose own comparison is local to it.
bool DeferredOrderLess(const RenderQueueItem& a, const RenderQueueItem& b)
{
    return DeferredItemLess(a, b);
}

// Runs the path for one camera. items is sorted in place, and the culling output of the loop must
// exist. The order of steps is fixed: normals and stencil, depth, lights, final pass, then the
// optional depth-normals texture. The textures named in out belong to the loop; the caller must
// not release them.
void RunDeferredRenderLoop(RenderPathLoop& loop, std::vector<RenderQueueItem>& items,
                           const VisibleLightSet& lights, bool linear, DeferredOutputs& out)
{
    // Cleared before the first return, so a caller never sees results of an earlier camera.
    out = DeferredOutputs();
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    DeferredState state;
    state.loop = &loop;
    state.camera = &camera;
    state.output = loop.GetCullingOutput();
    state.items = &items;
    state.linear = linear;
    state.hdr = camera.GetHDR();
    const float* viewport = loop.GetViewport();
    // Rounds the viewport to whole pixels, so 799.6 becomes 800, and allows no size below 1, since
    // targets of this size are made from it.
    state.width = std::max(1, int(viewport[2] + 0.5f));
    state.height = std::max(1, int(viewport[3] + 0.5f));
    std::sort(items.begin(), items.end(), DeferredItemLess);
    // Has to follow the sort, as the indices refer to the sorted positions.
    state.order.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        state.order[i] = int32_t(i);

    // Fades and ambient.
    float fade[4] = {0, 0, 0, 0};
    float centre[4] = {0, 0, 0, 0};
    CalculateShadowFadeParams(camera, state.output->shadowCullData.shadowRange, 1.0f, fade, centre);
    SetDeferredVector("velmo_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
    SetDeferredVector("velmo_ShadowFadeCenterAndType", centre[0], centre[1], centre[2], centre[3]);
    const ColorRGBAf ambient = DeferredShadingColor(GetRenderSettingsAmbientLight(), linear);
    SetDeferredVector("velmo_Ambient", ambient.r, ambient.g, ambient.b, ambient.a);

    DeferredTarget target;
    target.texture = camera.GetCurrentTargetTexture();
    if (target.texture != nullptr)
    {
        EnsureRenderTextureCreated(target.texture);
        target.color = target.texture->GetColorSurface();
        target.depth = target.texture->GetDepthSurface();
    }
    else
    {
        // Drawing goes to the screen or whatever is bound now. The surfaces must be read here,
        // because the base pass binds the normals buffer next.
        target.color = device.GetActiveRenderColorSurface(0);
        target.depth = device.GetActiveRenderDepthSurface();
    }

    // All registered lights count, not just those in view, so the layer bits do not depend on
    // which lights the camera happens to see.
    std::vector<uint32_t> masks;
    for (Light* light : GetLightRegistry().GetAllLights())
        masks.push_back(light->GetCullingMask());
    int32_t table[kDeferredLayerStencilTableSize];
    BuildDeferredLayerStencilTable(table, DeferredExcludedLayerMask(masks.data(), int(masks.size())));

    // From here to the end of lighting the stencil state is set by this code, and setting a shader
    // pass must not replace it. The flag is global: any way out added before it is set to true
    // again would leave pass stencils off for everything drawn later.
    Vexil::g_ApplyPassStencil = false;
    MinMaxBox receivers;
    RenderTexture* normals = RenderDeferredBasePass(state, target, table, out.fallback, receivers);
    // The normals buffer stands in as the depth target until one of the steps below provides a
    // texture with a depth surface of its own; ownDepth tells the two cases apart.
    out.depthTarget = normals;
    RenderTexture* depthTexture = nullptr;
    const int renderer = device.GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt)
    {
        depthTexture = RenderDeferredSeparateDepth(state);
        if (depthTexture != nullptr)
        {
            out.depthTarget = depthTexture;
            out.ownDepth = true;
        }
    }
    const VisibleLight* mainLight =
        lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    const bool mainShadows = mainLight != nullptr && mainLight->light != nullptr &&
                             mainLight->light->GetType() == kLightDirectional && mainLight->shadows &&
                             mainLight->light->GetShadowType() != 0;
    if (gGraphicsCaps.hasNativeDepthTexture && (mainShadows || (camera.GetDepthTextureMode() & 1)) &&
        !out.fallback.empty() && out.depthTarget != nullptr)
        if (Shader* depthShader = Camera::GetDepthTextureShader())
        {
            // The fallback objects are not in the depth yet, and directional shadows are resolved
            // from it pixel by pixel. If the camera asks for a depth texture, all of them are
            // drawn. If the main light's shadows are the sole reason, those that receive shadows
            // and have a subshader for the forward path are enough.
            std::vector<RenderQueueItem> chosen;
            const std::vector<RenderQueueItem>* list = &out.fallback;
            if ((camera.GetDepthTextureMode() & 1) == 0)
            {
                for (const RenderQueueItem& item : out.fallback)
                {
                    Vexil::ParsedShader* parsed =
                        item.shader != nullptr ? item.shader->GetParsedShader() : nullptr;
                    if (item.node->renderer->GetReceiveShadows() && parsed != nullptr &&
                        parsed->renderPathSubShader[2] != -1)
                        chosen.push_back(item);
                }
                list = &chosen;
            }
            if (!list->empty())
            {
                RenderSurfaceBase* color = out.depthTarget->GetColorSurface();
                SetRenderTargets(1, &color, out.ownDepth ? out.depthTarget->GetDepthSurface() : target.depth,
                                 out.depthTarget, 0, -1, 0);
                RenderReplacementItems(*list, depthShader, "RenderType");
            }
        }
    if (renderer == kGfxRendererOpenGLES30 && target.depth != nullptr)
    {
        RenderTexture* copy = DeferredTemporary(
            state.width, state.height,
            target.texture != nullptr ? target.texture->GetDepthFormat() : int(RenderTexture::kDepth24), 1);
        if (copy != nullptr)
        {
            loop.AddTemporary(copy);
            // Binds the camera's target again, as the base pass left the normals buffer bound. The
            // copy is made after the fallback objects were added, so it includes the depth they
            // wrote to the camera's surface.
            target.Activate();
            device.CopyDepthBufferInto(copy->GetColorSurface(), copy->GetDepthSurface());
            depthTexture = copy;
            out.depthTarget = copy;
            out.ownDepth = true;
        }
    }
    RenderTexture* lightBuffer = nullptr;
    RenderDeferredLighting(state, lights, target, depthTexture, normals, lightBuffer, fade, table, receivers,
                           out.mainShadow);
    // Must be on again before the final pass, where the objects' shaders use their own stencil
    // settings.
    Vexil::g_ApplyPassStencil = true;
    RenderDeferredFinalPass(state, target, lightBuffer);
    // Handed over after its last use here. The null test covers the case where no buffer could be
    // made at all.
    if (lightBuffer != nullptr)
        loop.AddTemporary(lightBuffer);

    if (camera.GetDepthTextureMode() & 2)
    {
        if (!g_DeferredCombineLookedUp)
        {
            // Set before the lookup, so one failure is remembered. Afterwards the material is
            // reached through its stored id, which stays 0 if the shader was missing and
            // dereferences to null.
            g_DeferredCombineLookedUp = true;
            DeferredMaterialOf(g_DeferredCombineMaterial, "Hidden/Internal-CombineDepthNormals");
        }
        Material* combine = PPtr<Material>::FromInstanceID(g_DeferredCombineMaterial).Dereference();
        if (combine != nullptr)
        {
            RenderTexture* depthNormals = DeferredTemporary(state.width, state.height, 0, kRTFormatARGB32);
            if (depthNormals != nullptr)
            {
                SetActiveRenderTexture(depthNormals, 0, -1, 0);
                const float clear[4] = {0.5f, 0.5f, 1.0f, 1.0f};
                GraphicsHelper::Clear(1, clear, 1.0f, 0);
                if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
                {
                    static CachedPropertyName rows[3] = {CachedPropertyName("_DepthNormalsView0"),
                                                         CachedPropertyName("_DepthNormalsView1"),
                                                         CachedPropertyName("_DepthNormalsView2")};
                    const Matrix4x4f& view = loop.GetViewMatrix();
                    // Passes the upper three rows of the view matrix without their translation,
                    // which has no meaning for a direction such as a normal.
                    for (int r = 0; r < 3; ++r)
                        global->SetVectorXYZW(rows[r].Get(), view.Get(r, 0), view.Get(r, 1), view.Get(r, 2),
                                              0);
                }
                DrawDeferredScreenQuad(device, *combine);
                loop.AddTemporary(depthNormals);
                SetGlobalShaderTexture(depthNormals, "_CameraDepthNormalsTexture");
                out.depthNormals = depthNormals;
            }
        }
        // The combine step bound its own texture, so the camera's target is bound again for
        // whatever draws next.
        target.Activate();
    }
    device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
    device.SetNormalizationAndWinding(false, false);
}

// Forgets the ids and destroys nothing. The next camera that uses this path finds or makes the
// materials and meshes again, and the cleared flag lets it look for the combine shader once more.
void CleanupDeferredRenderLoop()
{
    g_DeferredLightingMaterial = 0;
    g_DeferredCollectMaterial = 0;
    g_DeferredCombineMaterial = 0;
    g_DeferredCombineLookedUp = false;
    for (InstanceID& id : g_DeferredLightMeshes)
        id = 0;
}
