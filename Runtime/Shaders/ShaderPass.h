#pragma once
// A pass of a runtime shader: render state, fixed-function state, fog,
// stencil, six program slots, channel bindings, fixed-function texture
// stages and tags. Apply sets all of it on the device for the next draw.
// Every state value is a literal or a material property, resolved per draw.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Shader;
struct TextureCombiners;

namespace Vexil
{
class PropertySheet;
class Program;
class SubProgram;

// Integer settings are stored as floats and truncated toward zero.
int ResolveInt(const ShaderValue& value, const PropertySheet* sheet);

using TagMap = std::map<int, int>;

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrepassBase,
    kLightModePrepassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeCount
};
// "ALWAYS" .. "SHADOWCOLLECTOR".
const char* GetLightModeName(int lightMode);

struct DeviceStateSet
{
    int key;
    const BlendStateObject* blend;
    const DepthStateObject* depth;
    const RasterStateObject* raster;
    const StencilStateObject* stencil;
};

struct BlendValues
{
    ShaderValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    ShaderValue blendOp, blendOpAlpha;
    ShaderValue colorMask;
    ShaderValue alphaTestFunc;
    ShaderValue alphaToMask;
};

struct DepthValues
{
    ShaderValue zWrite, zTest;
};

struct RasterValues
{
    ShaderValue cullMode, offsetUnits, offsetFactor;
};

struct StencilFaceValues
{
    ShaderValue compare, pass, fail, zFail;
};

struct StencilValues
{
    ShaderValue readMask, writeMask;
    StencilFaceValues both, front, back;
};

enum
{
    kProgramSlotCount = 6
};

struct ShaderState
{
    ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;
    ~ShaderState();

    // Makes sure a state set with this key exists (objects resolved against
    // the sheet and created by the device).
    void GetStateObjects(int key, const PropertySheet* sheet);
    // Appends the material properties the render state reads to this state's
    // list and the shader's; true when one of them is a global property.
    bool CollectPropertyIds(const PropertySheet* defaults, std::vector<int>& shaderPropertyIds);
    bool IsSupportedByDevice() const;
    void ReleasePrograms();
    bool HasShadowVariants() const;
    const DeviceStateSet& FindStateSet(int key) const;

    std::vector<DeviceStateSet> stateCache;
    ShaderValue alphaTestRef, shininess;
    ShaderColorValue color, matDiffuse, matAmbient, matSpecular, matEmission;
    ShaderValue stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    ShaderValue fogStart, fogEnd, fogDensity;
    ShaderColorValue fogColor;
    int fogMode = -1;
    int colorMaterial = 0;
    Program* programs[kProgramSlotCount] = {};
    bool hasUnsupportedProgram = false;
    std::vector<int> propertyIds;
    bool dependsOnProperties = false;
    BlendValues blend;
    DepthValues depth;
    RasterValues raster;
    StencilValues stencil;
};

class Pass
{
public:
    enum Kind
    {
        kNormal = 0,
        kUsePass = 1,
        kGrabPass = 2
    };

    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++refCount; }
    // Destroys the pass with its last reference.
    void Release();

    // Sets the pass for the next draw; null when nothing is to be drawn.
    const VertexChannelBindings* Apply(int key, const PropertySheet* sheet, Shader* shader);
    const VertexChannelBindings* ApplyState(int key, const PropertySheet* sheet, Shader* shader);
    bool IsSupported(const PropertySheet* sheet);
    int GetLightMode();
    uint32_t PrepareChannelBindings(const PropertySheet* sheet);
    void ReleaseDeviceResources();
    // Stores a usable program with one more reference; returns its channel
    // mask (0 when refused or null).
    uint32_t SetProgram(int slot, Program* program);
    // The variants for the current global keyword mask, with the fallback
    // to the error shader's programs.
    void SelectSubPrograms(Shader* shader, SubProgram* out[kProgramSlotCount]);
    // Hash of the pass, the keyword mask and the values its programs read.
    uint32_t ComputeStateHash(KeywordMask mask, const PropertySheet* sheet, Shader* shader);
    bool HasTag(int tagName) const { return tags.count(tagName) != 0; }
    int GetTag(int tagName) const
    {
        auto it = tags.find(tagName);
        return it != tags.end() ? it->second : -1;
    }

    ShaderState state;
    VertexChannelBindings channels;
    uint32_t programChannels = 0;
    std::string name;
    int kind;
    std::vector<TextureStage> textureStages;
    TextureCombiners* textureCombiners = nullptr;
    int refCount = 1;
    uint32_t lightModeInfo = 0;
    TagMap tags;
    int grabTextureName = -1;
    UsedPropertySet usedProperties;

private:
    ~Pass();
};

// The shader set-up of a pass: makes missing fog variants, prepares each
// chosen variant's parameter values from the sheet and binds them.
void SetPassShaders(SubProgram* const subPrograms[kProgramSlotCount], const PropertySheet* sheet);

// The hash of the current values of the listed properties (0 for none).
uint32_t ComputeStateKey(const std::vector<int>& propertyIds, const PropertySheet* sheet);

// True when a sub-program block written for the platform text must be
// skipped on the renderer.
bool SubProgramExcludedForDevice(int renderer, const char* platform);

// Process-wide switches of pass application.
extern int g_GlobalFogMode;
extern bool g_ApplyPassStencil;

// The camera the render loop is drawing with, as GrabPasses need it; the
// render loop installs it (none: a GrabPass draws nothing and grabs nothing).
struct GrabPassCamera
{
    // Pixel rectangle of the camera's viewport and its projection matrix.
    virtual void GetPixelRect(float rect[4]) const = 0;
    virtual void GetProjectionMatrix(float out[16]) const = 0;
    virtual bool IsHDR() const = 0;
    // Grabs the camera's pixels into a temporary texture bound to the
    // global texture property; false when no texture could be had.
    virtual bool GrabInto(int grabTextureName, bool grab, int width, int height) = 0;

protected:
    ~GrabPassCamera() = default;
};
void SetGrabPassCamera(GrabPassCamera* camera);
void ReleaseGrabTextures();
void ForgetGrabTextures();
} // namespace Vexil
