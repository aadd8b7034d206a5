/*
 * Puts a shader pass on the graphics device for a draw and decides beforehand whether the device
 * can run it. Literals and material properties are resolved into blend, depth, raster and stencil
 * objects, which are cached by key so that a repeated draw only looks them up. Applying a normal
 * pass sets fog, programs, material and those objects in turn, then falls back to texture
 * combiners when no fragment shader is active. Grab passes take a separate path that copies the
 * camera's pixels and asks for no draw. The support check also builds the texture combiners, so it
 * has to run with a device before a fixed-function pass is applied.
 */
#include "Runtime/Shaders/ShaderPass.h"

#include "Runtime/Core/Hash.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Vexil
{
// Used by passes whose own fogMode is -1; 0 turns fog off for them.
int g_GlobalFogMode = 0;
// While false, ApplyState leaves the device's stencil state as the previous draw set it.
bool g_ApplyPassStencil = true;

namespace
{
// The index is the LightMode value, so the order must match that enum: GetLightMode stores the
// matching index as the mode.
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR",
};

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Accepts only ids that name a property and carry no built-in kind bits; -1 marks a literal value.
bool IsPlainProperty(int id)
{
    return id != -1 && (id & kBuiltinKindMask) == 0;
}

// A borrowed pointer that is never deleted here. While it is null, grab passes do nothing.
GrabPassCamera* gGrabCamera = nullptr;
// Named grabs done in the current camera's render.
std::vector<int>& NamedGrabs()
{
    // Built on first use, so it does not depend on the initialisation order of other static
    // objects.
    static std::vector<int> names;
    return names;
}
bool gHasUnnamedGrab = false;
} // namespace

const char* GetLightModeName(int lightMode)
{
    // An out-of-range mode, -1 included, gives an empty string rather than null, so the result can
    // be printed directly.
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
}

int ResolveInt(const ShaderValue& value, const PropertySheet* sheet)
{
    return (int)GraphicsHelper::EvaluateFloat(value, sheet);
}

// ---------------------------------------------------------------- state

ShaderState::ShaderState()
{
    alphaTestRef = shininess = stencilRef = LiteralValue(0);
    color = matDiffuse = matAmbient = matSpecular = matEmission = LiteralColor(0, 0, 0, 1);
    fogStart = fogEnd = fogDensity = LiteralValue(0);
    fogColor = LiteralColor(0, 0, 0, 0);
    blend.srcBlend = blend.srcBlendAlpha = LiteralValue(1);
    blend.dstBlend = blend.dstBlendAlpha = LiteralValue(0);
    blend.blendOp = blend.blendOpAlpha = LiteralValue(0);
    blend.colorMask = LiteralValue(15);
    blend.alphaTestFunc = LiteralValue(0);
    blend.alphaToMask = LiteralValue(0);
    depth.zWrite = LiteralValue(1);
    depth.zTest = LiteralValue(4);
    raster.cullMode = LiteralValue(2);
    raster.offsetUnits = raster.offsetFactor = LiteralValue(0);
    stencil.readMask = stencil.writeMask = LiteralValue(255);
    for (StencilFaceValues* face : {&stencil.both, &stencil.front, &stencil.back})
    {
        // Compare 8 with all operations 0 is what IsDefaultFace recognises as an unset face.
        // Change these values and that test together, or every pass will enable stencil.
        face->compare = LiteralValue(8);
        face->pass = face->fail = face->zFail = LiteralValue(0);
    }
}

ShaderState::~ShaderState()
{
    ReleasePrograms();
}

// Clearing each slot makes a second call harmless. That is needed because ~Pass calls this and the
// ShaderState destructor then calls it again.
void ShaderState::ReleasePrograms()
{
    for (Program*& program : programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

bool ShaderState::HasShadowVariants() const
{
    for (Program* program : programs)
        if (program != nullptr && program->hasShadowVariants)
            return true;
    return false;
}

namespace
{
// A face bound to a property never counts as default, even if the property currently resolves to 8
// or 0, because its value may change between draws.
bool IsDefaultFace(const StencilFaceValues& face)
{
    return face.compare.propertyID == -1 && face.compare.literal == 8 && face.pass.propertyID == -1 &&
           face.pass.literal == 0 && face.fail.propertyID == -1 && face.fail.literal == 0 &&
           face.zFail.propertyID == -1 && face.zFail.literal == 0;
}

void ResolveFace(const StencilFaceValues& face, const PropertySheet* sheet, int& compare, int& pass,
                 int& fail, int& zFail)
{
    // Values may come from material properties, so each is forced into the accepted range: a
    // compare of 12 becomes 8 and an operation of -1 becomes 0.
    compare = Clamp(ResolveInt(face.compare, sheet), 0, 8);
    pass = Clamp(ResolveInt(face.pass, sheet), 0, 7);
    fail = Clamp(ResolveInt(face.fail, sheet), 0, 7);
    zFail = Clamp(ResolveInt(face.zFail, sheet), 0, 7);
}
} // namespace

// Does nothing when the key is already cached, whatever the sheet holds. The key therefore has to
// change whenever a property used by these objects changes; ComputeStateKey provides such a key.
void ShaderState::GetStateObjects(int key, const PropertySheet* sheet)
{
    for (const DeviceStateSet& set : stateCache)
        if (set.key == key)
            return;
    // Shaders parsed before a device exists get their state objects when
    // first applied.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();

    GfxBlendState b{};
    b.srcBlend = Clamp(ResolveInt(blend.srcBlend, sheet), 0, 10);
    b.dstBlend = Clamp(ResolveInt(blend.dstBlend, sheet), 0, 10);
    b.srcBlendAlpha = Clamp(ResolveInt(blend.srcBlendAlpha, sheet), 0, 10);
    b.dstBlendAlpha = Clamp(ResolveInt(blend.dstBlendAlpha, sheet), 0, 10);
    b.blendOp = Clamp(ResolveInt(blend.blendOp, sheet), 0, 20);
    b.blendOpAlpha = Clamp(ResolveInt(blend.blendOpAlpha, sheet), 0, 20);
    b.renderTargetWriteMask = Clamp(ResolveInt(blend.colorMask, sheet), 0, 15);
    b.alphaTest = Clamp(ResolveInt(blend.alphaTestFunc, sheet), 0, 8);
    b.alphaToMask = ResolveInt(blend.alphaToMask, sheet) != 0;

    GfxDepthState d{};
    d.depthWrite = ResolveInt(depth.zWrite, sheet) != 0;
    d.depthFunc = Clamp(ResolveInt(depth.zTest, sheet), 0, 8);

    GfxRasterState r{};
    r.cullMode = Clamp(ResolveInt(raster.cullMode, sheet), 0, 2);
    r.depthBias = ResolveInt(raster.offsetUnits, sheet);
    r.slopeScaledDepthBias = GraphicsHelper::EvaluateFloat(raster.offsetFactor, sheet);

    GfxStencilState s{};
    s.stencilEnable = false;
    // The masks keep their low eight bits instead of being clamped, so -1 gives 255.
    s.readMask = (uint8_t)ResolveInt(stencil.readMask, sheet);
    s.writeMask = (uint8_t)ResolveInt(stencil.writeMask, sheet);
    // Both faces start at the default compare, which stays in force for a face that is not
    // resolved below.
    s.stencilFuncFront = s.stencilFuncBack = 8;
    const StencilFaceValues* front = &stencil.front;
    const StencilFaceValues* back = &stencil.back;
    // A general stencil block, when set, replaces the block of the face that stays in use under
    // the cull mode, or of both faces for mode 0. With mode 2 and a general compare of 3, the
    // front gets 3 while the back keeps its own block.
    if (!IsDefaultFace(stencil.both))
    {
        if (r.cullMode == 0)
            front = back = &stencil.both;
        else if (r.cullMode == 1)
            back = &stencil.both;
        else
            front = &stencil.both;
    }
    // Either face being set is enough to enable stencil; the other then runs with compare 8 and
    // operations 0.
    if (!IsDefaultFace(*front))
    {
        ResolveFace(*front, sheet, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront,
                    s.stencilZFailOpFront);
        s.stencilEnable = true;
    }
    if (!IsDefaultFace(*back))
    {
        ResolveFace(*back, sheet, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack,
                    s.stencilZFailOpBack);
        s.stencilEnable = true;
    }

    DeviceStateSet set;
    set.key = key;
    set.blend = device.CreateBlendState(b);
    set.depth = device.CreateDepthState(d);
    set.raster = device.CreateRasterState(r);
    set.stencil = device.CreateStencilState(s);
    // Growing the vector can move its elements, so a reference obtained from FindStateSet must not
    // be kept across a call that may add a set.
    stateCache.push_back(set);
}

// An unknown key yields the first set. The cache must not be empty, since front() on an empty
// vector is undefined; ApplyState checks this before calling.
const DeviceStateSet& ShaderState::FindStateSet(int key) const
{
    for (const DeviceStateSet& set : stateCache)
        if (set.key == key)
            return set;
    return stateCache.front();
}

bool ShaderState::CollectPropertyIds(const PropertySheet* defaults, std::vector<int>& shaderPropertyIds)
{
    // Only values baked into the state objects belong here. The alpha test and stencil references
    // are resolved at each draw, so they need no separate object per value. A new state value that
    // goes into an object must be added, or changes to it will not alter the key.
    const ShaderValue* values[] = {
        &blend.alphaTestFunc,   &blend.srcBlend,      &blend.dstBlend,     &blend.srcBlendAlpha,
        &blend.dstBlendAlpha,   &blend.colorMask,     &blend.alphaToMask,  &blend.blendOp,
        &blend.blendOpAlpha,    &depth.zWrite,        &depth.zTest,        &raster.cullMode,
        &raster.offsetUnits,    &raster.offsetFactor, &stencil.readMask,   &stencil.writeMask,
        &stencil.both.compare,  &stencil.both.pass,   &stencil.both.fail,  &stencil.both.zFail,
        &stencil.front.compare, &stencil.front.pass,  &stencil.front.fail, &stencil.front.zFail,
        &stencil.back.compare,  &stencil.back.pass,   &stencil.back.fail,  &stencil.back.zFail,
    };
    bool global = false;
    for (const ShaderValue* value : values)
    {
        const int id = value->propertyID;
        if (!IsPlainProperty(id))
            continue;
        if (std::find(propertyIds.begin(), propertyIds.end(), id) == propertyIds.end())
            propertyIds.push_back(id);
        // A property without a float default in the shader counts as global. Its value can change
        // without the material changing, so the key has to be computed again at draw time. With no
        // defaults sheet, every plain property counts as global.
        if (defaults == nullptr || defaults->GetFloats().count(FastPropertyName(id)) == 0)
            global = true;
    }
    dependsOnProperties = global;
    // The shader's list gets the same ids without duplicates, so passes that share a property add
    // it once.
    for (int id : propertyIds)
        if (std::find(shaderPropertyIds.begin(), shaderPropertyIds.end(), id) == shaderPropertyIds.end())
            shaderPropertyIds.push_back(id);
    return global;
}

bool ShaderState::IsSupportedByDevice() const
{
    if (hasUnsupportedProgram)
        return false;
    // With no objects created yet there is nothing to compare, so the state passes.
    if (stateCache.empty())
        return true;
    // The first cached set stands for the whole state; sets created later for other property
    // values are not examined.
    const GfxBlendState& b = stateCache.front().blend->sourceState;
    const GfxCapabilities& caps = gGraphicsCaps;
    if (!caps.hasBlendColorFactors &&
        (b.srcBlend == 3 || b.srcBlend == 6 || b.dstBlend == 2 || b.dstBlend == 4))
        return false;
    if (!caps.hasSeparateAlphaBlend &&
        (b.srcBlend != b.srcBlendAlpha || b.dstBlend != b.dstBlendAlpha || b.blendOp != b.blendOpAlpha))
        return false;
    // Colour and alpha operations are tested alike, since either one can require the missing
    // feature.
    for (int op : {b.blendOp, b.blendOpAlpha})
    {
        if ((op == 1 || op == 2) && !caps.hasBlendSubtract)
            return false;
        if ((op == 3 || op == 4) && !caps.hasBlendMinMax)
            return false;
    }
    if (b.blendOp >= 5 && !caps.hasBlendLogicOps)
        return false;
    return true;
}

// ---------------------------------------------------------------- pass

Pass::Pass(int k) : kind(k) {}

Pass::~Pass()
{
    state.ReleasePrograms();
    // The device is told about the combiners only while it exists; the object itself is deleted in
    // both cases.
    if (textureCombiners != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteTextureCombiners(textureCombiners);
    delete textureCombiners;
}

void Pass::Release()
{
    // The count starts at 1 for the creator, so a new pass dies at its first unmatched Release. It
    // is a plain int, so Retain and Release must not run concurrently.
    if (--refCount == 0)
        delete this;
}

void Pass::ReleaseDeviceResources()
{
    state.ReleasePrograms();
    if (textureCombiners != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteTextureCombiners(textureCombiners);
    delete textureCombiners;
    // Cleared so that the destructor does not delete it again and IsSupported can build new
    // combiners.
    textureCombiners = nullptr;
}

uint32_t Pass::SetProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kProgramSlotCount)
        return 0;
    if (!program->IsUsable())
    {
        // An unusable program leaves the slot as it was but marks the whole state, which makes
        // IsSupportedByDevice reject the pass.
        state.hasUnsupportedProgram = true;
        return 0;
    }
    // The new reference is taken before the old one is dropped. Setting the same program again
    // could otherwise destroy it when the slot held its last reference.
    program->AddRef();
    if (state.programs[slot] != nullptr)
        state.programs[slot]->Release();
    state.programs[slot] = program;
    return program->GetChannelMask();
}

void Pass::SelectSubPrograms(Shader* shader, SubProgram* out[kProgramSlotCount])
{
    const KeywordMask mask = g_GlobalShaderKeywords;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        out[slot] =
            state.programs[slot] != nullptr ? state.programs[slot]->GetMatchingSubProgram(mask) : nullptr;
    SubProgram* fragment = out[kProgramFragment];
    // The chosen variants stand unless there is a fragment variant of program kind 6 with no
    // vertex variant beside it.
    if (out[kProgramVertex] != nullptr || fragment == nullptr || fragment->gpuProgram == nullptr ||
        fragment->gpuProgram->GetProgramKind() != 6)
        return;
    // A GLSL program holds both stages: a fragment variant without its
    // vertex variant cannot draw, so the error shader's programs do.
    Shader* errorShader = Shader::GetErrorShader();
    ParsedShader* errorParsed = errorShader != nullptr ? errorShader->GetParsedShader() : nullptr;
    Pass* errorPass = nullptr;
    if (errorParsed != nullptr && errorParsed->GetSubShaderCount() > 0 &&
        errorParsed->GetActiveSubShader().GetTotalPassCount() > 0)
        errorPass = errorParsed->GetActiveSubShader().GetPass(0);
    // Every slot is replaced, not just the vertex one, so programs of two shaders are never mixed.
    // Without a usable error pass all slots become null.
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* program = errorPass != nullptr ? errorPass->state.programs[slot] : nullptr;
        out[slot] =
            program != nullptr && program->GetSubProgramCount() > 0 ? program->GetSubProgram(0) : nullptr;
    }
    Shader::QueueRuntimeRelease(shader);
}

// Returns the channels of the chosen vertex variant, or null when there is none, in which case
// Apply uses the pass's own channels. The pointer refers into the sub-program and lasts only as
// long as it does.
const VertexChannelBindings* Pass::ApplyState(int key, const PropertySheet* sheet, Shader* shader)
{
    GfxDevice& device = GetGfxDevice();
    const int mode = state.fogMode != -1 ? state.fogMode : g_GlobalFogMode;
    if (mode == 0)
        device.DisableFog();
    else
        GraphicsHelper::EnableFog(mode, state.fogStart, state.fogEnd, state.fogDensity, state.fogColor,
                                  sheet);

    SubProgram* subPrograms[kProgramSlotCount];
    SelectSubPrograms(shader, subPrograms);
    SetPassShaders(subPrograms, sheet);
    const VertexChannelBindings* bindings =
        subPrograms[kProgramVertex] != nullptr ? &subPrograms[kProgramVertex]->channels : nullptr;

    device.SetFixedFunctionLighting(state.lighting, state.separateSpecular, state.colorMaterial);
    if (state.lighting || state.programs[kProgramVertex] != nullptr)
        GraphicsHelper::SetMaterial(state.matAmbient, state.matDiffuse, state.matSpecular, state.matEmission,
                                    state.shininess, sheet);
    GraphicsHelper::SetColor(state.color, sheet);

    // Global properties may have changed since the caller worked out its key, so that key is
    // replaced by one computed from the current values, and a matching set is created if needed.
    if (state.dependsOnProperties)
    {
        key = (int)ComputeStateKey(state.propertyIds, sheet);
        state.GetStateObjects(key, sheet);
    }
    // Covers a state whose objects could not be created earlier because no device existed.
    if (state.stateCache.empty())
        state.GetStateObjects(0, GetGlobalPropertySheet());
    if (state.stateCache.empty())
        return bindings;
    const DeviceStateSet& set = state.FindStateSet(key);
    GraphicsHelper::SetBlendState(set.blend, state.alphaTestRef, sheet);
    device.SetDepthState(set.depth);
    device.SetRasterState(set.raster);
    // The stencil reference is resolved here, outside the cached object, so materials that differ
    // only in it share one set.
    if (g_ApplyPassStencil)
        device.SetStencilState(set.stencil, ResolveInt(state.stencilRef, sheet));
    return bindings;
}

const VertexChannelBindings* Pass::Apply(int key, const PropertySheet* sheet, Shader* shader)
{
    // Every path through a grab pass returns null, which tells the caller that there is nothing to
    // draw.
    if (kind == kGrabPass)
    {
        if (gGrabCamera == nullptr)
            return nullptr;
        float rect[4];
        gGrabCamera->GetPixelRect(rect);
        // Adding 0.5 before truncation rounds to the nearest pixel: 639.6 becomes 640, where a
        // plain cast would give 639.
        const int width = int(rect[2] + 0.5f);
        const int height = int(rect[3] + 0.5f);
        bool grab = true;
        if (grabTextureName == -1)
            gHasUnnamedGrab = true;
        else
        {
            // A named texture is grabbed by the first pass that uses the name; later passes send
            // grab as false and share that result until the list is cleared. Unnamed passes grab
            // each time.
            std::vector<int>& names = NamedGrabs();
            if (std::find(names.begin(), names.end(), grabTextureName) != names.end())
                grab = false;
            else
                names.push_back(grabTextureName);
        }
        const int textureName =
            grabTextureName != -1 ? grabTextureName : FastPropertyName::FromString("_GrabTexture").index;
        if (!gGrabCamera->GrabInto(textureName, grab, width, height))
            return nullptr;
        if (PropertySheet* global = GetGlobalPropertySheet())
        {
            float projection[16];
            gGrabCamera->GetProjectionMatrix(projection);
            // The grab's first row is the screen's bottom on the OpenGL ES
            // devices (a framebuffer copy), its top on Metal unless the
            // projection is inverted: the screen's y maps onto the texture's
            // v accordingly.
            const GfxDevice& device = GetGfxDevice();
            const bool bottomFirst = device.GetRenderer() == kGfxRendererOpenGLES20 ||
                                     device.GetRenderer() == kGfxRendererOpenGLES30 ||
                                     device.GetInvertProjectionMatrix();
            const float s = bottomFirst ? 0.5f : -0.5f;
            // Column by column, this scales by 0.5 and adds 0.5, taking the clip range -1 to 1
            // into 0 to 1. For y = 1 the result is 1 when s is 0.5, and 0 when s is -0.5.
            const float g[16] = {0.5f, 0, 0, 0, 0, s, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
            float m[16];
            // Computes g times projection with both stored by columns, so the projection is
            // applied first and the bias second.
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                {
                    float sum = 0;
                    for (int k = 0; k < 4; ++k)
                        sum += g[k * 4 + r] * projection[c * 4 + k];
                    m[c * 4 + r] = sum;
                }
            TexEnv& env = *global->GetOrCreateTexEnv(FastPropertyName(textureName)).texEnv;
            env.SetMatrix(m);
            env.SetTexGenMode(3);
        }
        return nullptr;
    }
    if (kind != kNormal)
        return nullptr;
    const VertexChannelBindings* bindings = ApplyState(key, sheet, shader);
    // Must follow ApplyState, which sets the programs: combiners are used only when no fragment
    // shader ended up active.
    if (!GetGfxDevice().IsShaderActive(kProgramFragment))
        GetGfxDevice().SetTextureCombiners(textureCombiners, sheet);
    return bindings != nullptr ? bindings : &channels;
}

// Not a pure query: the first successful check with a device creates the texture combiners that
// Apply uses, and later checks reuse them.
bool Pass::IsSupported(const PropertySheet* sheet)
{
    if (kind == kUsePass)
        return false;
    if (kind == kGrabPass)
        return gGraphicsCaps.hasRenderToTexture && gGraphicsCaps.npotRenderTextures >= 1 &&
               gGraphicsCaps.hasGrabPass;
    if (!gGraphicsCaps.hasFixedFunction &&
        (state.programs[kProgramVertex] == nullptr || state.programs[kProgramFragment] == nullptr))
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Pass '%s' has no shader programs (Fixed-Function not supported)\n",
                     VexilCurrentShaderName.c_str(), name.c_str());
        return false;
    }
    if (!state.IsSupportedByDevice())
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Pass '%s' shader state not supported\n",
                     VexilCurrentShaderName.c_str(), name.c_str());
        return false;
    }
    // Without a device the combiners cannot be built, so the pass is accepted for now and a later
    // call creates them.
    if (textureCombiners != nullptr || !IsGfxDevice())
        return true;
    // Bit 2 of the target mask is the colour target, as numbered in PrepareChannelBindings.
    const bool needsVertexData = state.lighting || state.programs[kProgramVertex] != nullptr ||
                                 (channels.targetMask & (1u << 2)) != 0 || state.colorMaterial != 0;
    textureCombiners = GetGfxDevice().CreateTextureCombiners((int)textureStages.size(), textureStages.data(),
                                                             sheet, needsVertexData, state.separateSpecular);
    if (textureCombiners == nullptr)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Invalid texture combiner\n", VexilCurrentShaderName.c_str());
        return false;
    }
    return true;
}

// Also refreshes lightModeInfo, so call it again after changing the tags or the lighting flag. A
// pass without the tag is Vertex when lit and Always otherwise; an unknown name is logged and
// treated as Always.
int Pass::GetLightMode()
{
    const int lightModeTag = ShaderTagNameToID("LIGHTMODE");
    const int requireOptionsTag = ShaderTagNameToID("REQUIREOPTIONS");
    int mode;
    const int value = GetTag(lightModeTag);
    if (value == -1)
        mode = state.lighting ? kLightModeVertex : kLightModeAlways;
    else
    {
        const char* text = ShaderTagIDToName(value);
        mode = -1;
        for (int i = 0; i < kLightModeCount && mode == -1; ++i)
            if (CompareIgnoreCase(text, kLightModeNames[i]) == 0)
                mode = i;
        if (mode == -1)
        {
            ErrorString((std::string("Invalid lightMode: ") + text).c_str());
            mode = kLightModeAlways;
        }
    }
    bool softVegetation = false;
    const int options = GetTag(requireOptionsTag);
    if (options != -1)
    {
        std::string upper = ShaderTagIDToName(options);
        // Only ASCII letters are raised, so the result does not depend on the locale. The search
        // below then finds the option anywhere in the text.
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        softVegetation = upper.find("SOFTVEGETATION") != std::string::npos;
    }
    // The mode sits in the upper 16 bits: ForwardBase, which is 4, is stored as 4 << 16 = 262144.
    lightModeInfo = softVegetation ? 1u : uint32_t(mode) << 16;
    return mode;
}

// Reads the lighting flags, texture stages and programs, so these must be set first. Bindings are
// derived when the pass declares none; otherwise only the entry for all texture coordinates is
// resolved. Returns the source channels needed by the pass and its programs together.
uint32_t Pass::PrepareChannelBindings(const PropertySheet* sheet)
{
    enum
    {
        kTargetVertex = 1,
        kTargetColor = 2,
        kTargetNormal = 3,
        kTargetAllTexCoords = 4,
        kTargetTexCoord0 = 5,
    };
    auto bindForTexGen = [&](int texGen, int set)
    {
        // Modes 1, 4 and 5 work from normals and mode 2 needs no extra channel. Others feed the
        // first coordinate set to the unit's own target, so unit 2 uses target 5 + 2 = 7. Units
        // beyond the target count are skipped.
        if (texGen == 1 || texGen == 4 || texGen == 5)
            channels.Bind(kShaderChannelNormal, kTargetNormal);
        else if (texGen != 2 && kTargetTexCoord0 + set < kVertexTargetCount)
            channels.Bind(kShaderChannelTexCoord0, kTargetTexCoord0 + set);
    };
    if (channels.targetMask == 0)
    {
        channels.Bind(kShaderChannelVertex, kTargetVertex);
        if (state.lighting)
            channels.Bind(kShaderChannelNormal, kTargetNormal);
        if (state.colorMaterial != 0)
            channels.Bind(kShaderChannelColor, kTargetColor);
        for (size_t i = 0; i < textureStages.size(); ++i)
        {
            int dimension, texGen;
            PropertySheet::FindTextureDimensionAndTexGen(
                sheet, FastPropertyName(textureStages[i].textureName), dimension, texGen);
            bindForTexGen(texGen, (int)i);
        }
        Program* fragment = state.programs[kProgramFragment];
        // A fragment program without a vertex program still relies on fixed-function coordinates,
        // so the textures read by each of its variants are bound as well, by unit.
        if (fragment != nullptr && state.programs[kProgramVertex] == nullptr)
            for (SubProgram* sub : fragment->subPrograms)
            {
                const GpuProgramParamTable* table = sub->paramTables[0];
                if (table == nullptr)
                    continue;
                for (const TextureParameter& t : table->GetTextureParams())
                {
                    int dimension, texGen;
                    PropertySheet::FindTextureDimensionAndTexGen(sheet, FastPropertyName(t.nameID), dimension,
                                                                 texGen);
                    bindForTexGen(texGen, t.unit);
                }
            }
    }
    else if (state.programs[kProgramVertex] != nullptr)
        channels.Unbind(kTargetAllTexCoords);
    else if (channels.targetMask & (1u << kTargetAllTexCoords))
    {
        // The source is read before Unbind removes the entry, then copied to each stage that has a
        // texture and uses plain coordinates.
        const int source = channels.sourceForTarget[kTargetAllTexCoords];
        for (size_t i = 0; i < textureStages.size(); ++i)
        {
            int dimension, texGen;
            PropertySheet::FindTextureDimensionAndTexGen(
                sheet, FastPropertyName(textureStages[i].textureName), dimension, texGen);
            if (dimension != -1 && texGen == 0 && kTargetTexCoord0 + (int)i < kVertexTargetCount)
                channels.Bind(source, kTargetTexCoord0 + (int)i);
        }
        channels.Unbind(kTargetAllTexCoords);
        channels.Bind(kShaderChannelVertex, kTargetVertex);
    }
    return channels.sourceMask | programChannels;
}

// The pass address is part of the hash, so results are comparable only within one run and while
// the pass is alive.
uint32_t Pass::ComputeStateHash(KeywordMask mask, const PropertySheet* sheet, Shader* shader)
{
    (void)shader;
    SubProgram* chosen[kProgramSlotCount] = {};
    // The first 16 bytes hold the pass pointer at offset 0 and the mask at offset 8, with
    // parameter values after them. Tables of 64 and 32 bytes give a length of 112, the second
    // starting at offset 80.
    size_t length = 16;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (state.programs[slot] == nullptr)
            continue;
        chosen[slot] = state.programs[slot]->GetMatchingSubProgram(g_GlobalShaderKeywords);
        if (chosen[slot] != nullptr && chosen[slot]->paramTables[0] != nullptr)
            length += chosen[slot]->paramTables[0]->GetValuesSize();
    }
    // Zero filling keeps bytes that nothing writes, such as the upper half of a 32-bit pointer's
    // slot, from varying the hash.
    std::vector<uint8_t> buffer(length, 0);
    const Pass* self = this;
    std::memcpy(buffer.data(), &self, sizeof(self));
    std::memcpy(buffer.data() + 8, &mask, sizeof(mask));
    uint8_t* out = buffer.data() + 16;
    // Must visit the same tables as the sizing loop above, since each PrepareValues call writes
    // where the previous one stopped.
    for (SubProgram* sub : chosen)
        if (sub != nullptr && sub->paramTables[0] != nullptr)
            out = sub->paramTables[0]->PrepareValues(sheet, out);
    return MurmurHash2A(buffer.data(), length, 0x9747B28C);
}

void SetPassShaders(SubProgram* const subPrograms[kProgramSlotCount], const PropertySheet* sheet)
{
    // The device sees the sub-programs: a threaded client prepares their
    // values itself (and records where property values went).
    SetShadersOnDevice(GetGfxDevice(), subPrograms, sheet);
}

uint32_t ComputeStateKey(const std::vector<int>& propertyIds, const PropertySheet* sheet)
{
    if (propertyIds.empty())
        return 0;
    std::vector<uint32_t> bits(propertyIds.size());
    // Raw float bits are hashed in list order, so 0.0 and -0.0 give different keys, as does the
    // same set of ids in another order.
    for (size_t i = 0; i < propertyIds.size(); ++i)
        std::memcpy(&bits[i], PropertySheet::FindFloat(sheet, FastPropertyName(propertyIds[i])), 4);
    return MurmurHash2A(bits.data(), bits.size() * 4, 0x9747B28C);
}

bool SubProgramExcludedForDevice(int renderer, const char* platform)
{
    // No platform text means no restriction; a renderer number not listed below is not restricted
    // either.
    if (platform == nullptr)
        return false;
    const char* word = nullptr;
    switch (renderer)
    {
    case 0:
        word = "opengl";
        break;
    case 1:
        word = "d3d9";
        break;
    case 2:
        word = "d3d11";
        break;
    case 3:
        word = "ps3";
        break;
    case 6:
        word = "xbox360";
        break;
    case 8:
        // The trailing space is significant: without it the word would also match inside
        // "glesdesktop ".
        word = "gles ";
        break;
    case 9:
        word = "flash";
        break;
    case 10:
        word = "glesdesktop ";
        break;
    case 12:
        word = "psp2";
        break;
    case 13:
        word = "ps4";
        break;
    case 14:
        word = "xboxone";
        break;
    default:
        return false;
    }
    // The search is case-sensitive and the text may name several platforms: "d3d9 d3d11" is kept
    // on renderer 2 and skipped on renderer 3.
    return std::strstr(platform, word) == nullptr;
}

void SetGrabPassCamera(GrabPassCamera* camera)
{
    // The camera is not owned, so pass null or another camera before destroying this one.
    gGrabCamera = camera;
}

void ReleaseGrabTextures()
{
    // Forgetting the names lets the next pass with the same name grab again. No texture is freed
    // here.
    NamedGrabs().clear();
    gHasUnnamedGrab = false;
}

void ForgetGrabTextures()
{
    NamedGrabs().clear();
    gHasUnnamedGrab = false;
}
} // namespace Vexil
