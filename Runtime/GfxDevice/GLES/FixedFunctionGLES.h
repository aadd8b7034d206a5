#pragma once
// Fixed-function emulation on OpenGL ES: draws that describe a pass by
// fixed-function state (lights and material, colour material, texture stages
// with combiners, texgen and texture matrices, fog, alpha test) get a vertex
// and a fragment program generated in GLSL ES from that state. The key holds
// everything the generated text depends on; the devices cache shaders and
// linked programs by it.
#include "Runtime/GfxDevice/GLES/GLSLUniforms.h"

#include <cstdint>
#include <string>

struct GLESTextureUnitRecord;
struct GLESDeviceState;
class GpuProgramParamTable;
class BuiltinShaderParamValues;

enum
{
    kFFPMaxStages = 8,
    kFFPMaxLightNibbles = 8,
};

enum FFPFeatureFlags
{
    kFFPLighting = 0x01,
    kFFPSpecular = 0x02,
    kFFPAllLightsDirectional = 0x04,
    kFFPPointSize = 0x08,
    kFFPConstantColor = 0x10,
    kFFPColorMaterialAmbientDiffuse = 0x20,
    kFFPColorMaterialEmission = 0x40,
};

// 112 bytes. Per-stage entries past stageCount keep the builder's 0xFF fill
// (stageTexGen: 0) and are never compared.
struct FFPProgramKey
{
    uint32_t stageColorCombiner[kFFPMaxStages];
    uint32_t stageAlphaCombiner[kFFPMaxStages];
    int32_t stageTexGen[kFFPMaxStages];
    uint32_t lightTypes;         // 4 bits per light: 0 spot, 1 directional, 2 point
    uint32_t stageTexCoordFlags; // bit 2i texture matrix used, 2i+1 projected
    uint16_t featureFlags;       // FFPFeatureFlags
    uint8_t cubeStageMask;
    uint8_t stageCount;
    uint8_t lightCount;
    int8_t fogMode;           // 0 none, 1 linear, 2 exp, 3 exp2
    int8_t alphaTestFunction; // 0: no test emitted
};
static_assert(sizeof(FFPProgramKey) == 112, "the key is compared field by field but kept compact");

// What the key is built from: the device's fixed-function state at the draw.
struct FFPFixedFunctionState
{
    bool lighting = false;
    bool separateSpecular = false;
    int colorMaterial = 0; // 0 none, 1 emission, 2 ambient and diffuse
    int lightCount = 0;
    const int* lightTypes = nullptr; // lightCount entries: 0 spot, 1 directional, 2 point
    bool vertexColor = false;        // the draw feeds a per-vertex colour
    int primitiveType = 0;           // 5: points
    int stageCount = 0;
    const GLESTextureUnitRecord* units = nullptr; // stageCount records
    int alphaTestFunction = 0;
    bool hasQCOMAlphaTest = false;
};

FFPProgramKey BuildFFPProgramKey(const FFPFixedFunctionState& state, int fogMode);

// Strict orderings: linked programs, vertex shaders (alpha test ignored) and
// fragment shaders (lights, texcoord and feature flags ignored).
struct FFPProgramKeyLess
{
    bool operator()(const FFPProgramKey& a, const FFPProgramKey& b) const;
};
struct FFPVertexProgramKeyLess
{
    bool operator()(const FFPProgramKey& a, const FFPProgramKey& b) const;
};
struct FFPFragmentProgramKeyLess
{
    bool operator()(const FFPProgramKey& a, const FFPProgramKey& b) const;
};

// GLSL version 200 (ES 2.0) or 300 (ES 3.0). Built-in matrices go into the
// "_ffTransform" and "_ffUVTransform" blocks when the capability record says
// builtinsInUniformBlocks.
std::string GenerateFFPVertexProgram(const FFPProgramKey& key, int glslVersion);
std::string GenerateFFPFragmentProgram(const FFPProgramKey& key, int glslVersion);

// One combiner statement of a stage (part 0 all components, 1 ".rgb",
// 2 ".a") and one operand of it, written to out.
void TranslateCombiner(std::string& out, int stage, uint32_t combiner, int part);
void WriteCombinerSource(std::string& out, int stage, int part, int modifier, int source);

// A linked fixed-function program. The shaders belong to the devices' shader
// maps, not to the record.
struct FFPProgramGLES
{
    UniformValueCache valueCache;
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    GpuProgramParamTable* params = nullptr;
};

// Called for every constant buffer a linked program lists (name id, size).
typedef void (*FFPConstantBufferMaker)(void* context, int nameID, int size);

// Links the two shaders with the fixed attribute locations. A failed link is
// logged and leaves program 0 in the record (which is still returned, so the
// caller caches it like any other).
FFPProgramGLES* CreateFFPProgram(uint32_t vertexShader, uint32_t fragmentShader,
                                 FFPConstantBufferMaker makeConstantBuffer = nullptr,
                                 void* makerContext = nullptr);
// Binds the program and uploads its table from the built-in values.
void ApplyFFPProgram(FFPProgramGLES& record, GLESDeviceState& state,
                     const BuiltinShaderParamValues& builtins);
void DestroyFFPProgram(FFPProgramGLES* record);

// Generates, compiles and links the program of a key for a GLSL version,
// reusing and filling the caller's shader maps. Both back ends' program
// caches go through this so they look shaders up the same way.
class FFPProgramCache
{
public:
    explicit FFPProgramCache(int glslVersion);
    ~FFPProgramCache();
    FFPProgramCache(const FFPProgramCache&) = delete;
    FFPProgramCache& operator=(const FFPProgramCache&) = delete;

    // The record of the key, made on a miss (a failed link is cached too).
    FFPProgramGLES* Get(const FFPProgramKey& key, FFPConstantBufferMaker maker = nullptr,
                        void* context = nullptr);
    // Deletes every shader and program (context loss, device teardown).
    void Clear();
    // Forgets every name without GL calls (the context that owned them died).
    void ForgetAll();

    size_t GetProgramCount() const;
    size_t GetVertexShaderCount() const;
    size_t GetFragmentShaderCount() const;

private:
    struct Maps;
    Maps* m_Maps;
    int m_Version;
};
