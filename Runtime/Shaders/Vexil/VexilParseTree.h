#pragma once
// The parse tree of one Vexil shader text: plain records that the parser
// fills in text order and the conversion reads once. Values are either
// literals or references to material properties (by property-name id).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

// Vertex channels of a mesh that a binding can read.
enum ShaderSourceChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
};

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT" in any case
// give 0 to 5; anything else -1.
int ShaderChannelFromName(const char* name);

// Accepts the combinations a device can feed; anything else adds
// "Invalid channel binding (%d to %d)" at line 0 and returns false.
bool ValidateChannelBinding(int source, int target, ShaderErrors& errors);

namespace Vexil
{
using TagMap = std::map<int, int>; // tag-name id -> tag-value id

enum ProgramType
{
    kProgramVertex = 1,
    kProgramFragment,
    kProgramGeometry,
    kProgramHull,
    kProgramDomain,
    kProgramTypeCount
};

struct ParserValue
{
    float value = 0.0f;
    int property = -1; // -1: a literal

    static ParserValue Literal(float v) { return ParserValue{v, -1}; }
};

struct ParserColor
{
    ParserValue x, y, z, w;
    int property = -1; // the whole colour comes from this property when set
};

struct ParserStencilFace
{
    ParserValue pass = ParserValue::Literal(0);
    ParserValue fail = ParserValue::Literal(0);
    ParserValue zFail = ParserValue::Literal(0);
    ParserValue comp = ParserValue::Literal(8);
};

struct ParserChannelBindings
{
    static constexpr int kTargetCount = 29;
    int source[kTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannelBindings();
    // With check set, a binding ValidateChannelBinding refuses changes nothing.
    static void Bind(ParserChannelBindings& bindings, int source, int target, bool check,
                     ShaderErrors* errors);
    static void Merge(ParserChannelBindings& into, const ParserChannelBindings& from);
};

struct ParserPassState
{
    std::string name;
    ParserValue zTest = ParserValue::Literal(4);
    ParserValue zWrite = ParserValue::Literal(1);
    ParserValue alphaTestFunc = ParserValue::Literal(0);
    ParserValue alphaTestRef = ParserValue::Literal(0);
    ParserValue shininess = ParserValue::Literal(0);
    ParserValue cullMode = ParserValue::Literal(2);
    ParserValue offsetFactor = ParserValue::Literal(0);
    ParserValue offsetUnits = ParserValue::Literal(0);
    bool lighting = false;
    ParserValue alphaToMask = ParserValue::Literal(0);
    ParserValue srcBlend = ParserValue::Literal(1);
    ParserValue dstBlend = ParserValue::Literal(0);
    ParserValue srcBlendAlpha = ParserValue::Literal(1);
    ParserValue dstBlendAlpha = ParserValue::Literal(0);
    ParserValue blendOp = ParserValue::Literal(0);
    ParserValue blendOpAlpha = ParserValue::Literal(0);
    ParserValue colorMask = ParserValue::Literal(15);
    ParserColor color = OpaqueBlack();
    ParserColor matDiffuse = OpaqueBlack();
    ParserColor matAmbient = OpaqueBlack();
    ParserColor matSpecular = OpaqueBlack();
    ParserColor matEmission = OpaqueBlack();
    bool separateSpecular = false;
    ParserStencilFace stencilBoth;
    ParserStencilFace stencilFront;
    ParserStencilFace stencilBack;
    ParserValue stencilReadMask = ParserValue::Literal(255);
    ParserValue stencilWriteMask = ParserValue::Literal(255);
    ParserValue stencilRef = ParserValue::Literal(0);
    ParserValue fogStart;   // property "velmo_FogStart"
    ParserValue fogEnd;     // property "velmo_FogEnd"
    ParserValue fogDensity; // property "velmo_FogDensity"
    ParserColor fogColor;   // whole-colour property "velmo_FogColor"
    int fogMode = -1;       // -1: the global fog mode
    int gpuProgramId = -1;
    int colorMaterial = 0;
    ParserChannelBindings channels;
    TagMap tags;
    int lod = 0;

    // The fog fields name material properties; their ids come from the
    // property-name table of whoever parses.
    explicit ParserPassState(int (*propertyId)(const char*));

private:
    static ParserColor OpaqueBlack();
};

struct ParserTextureStage
{
    int textureName = -1;
    int matrixName = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    ParserColor constantColor;
    bool hasConstantColor = false;
};

struct ParserTextureOptions
{
    std::string matrixName;
    std::string defaultTexture;
    int dimension = 5;
    int texGenMode = 0;
};

struct ParserProperty
{
    enum Kind
    {
        kColor,
        kVector,
        kFloat,
        kRange,
        kTexture
    };
    enum Flags : uint32_t
    {
        kHideInInspector = 1,
        kPerRendererData = 2
    };
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int kind = kColor;
    uint32_t flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    ParserTextureOptions textureDefault;

    // "HideInInspector" and "PerRendererData" (any case) become flags; the
    // other attributes are kept in order.
    void SetAttributes(const std::vector<std::string>& texts);
};

struct ParserVectorParam
{
    std::string name;
    int type = 0; // 0 float, 1 int, 2 bool, 3 half, 4 short
    int index = 0;
    int dimension = 0;
};

struct ParserMatrixParam
{
    std::string name;
    int type = 0; // 0 float, 3 half
    int index = 0;
    int rowCount = 0;
};

struct ParserTextureParam
{
    std::string name;
    int index = 0;
    int dimension = 0;
    int samplerIndex = 0;
};

struct ParserBufferParam
{
    std::string name;
    int index = 0;
};

struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserVectorParam> vectorParams;
    int size = 0;
};

struct ParserSubProgram
{
    std::string text;
    ParserChannelBindings channels;
    uint64_t keywords = 0;
    std::vector<ParserVectorParam> vectorParams;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserBufferParam> bufferParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserBufferParam> constantBufferBindings;

    // keywordIndex gives 0..63 for a keyword, 64 when the table is full.
    void SetKeywords(const std::vector<std::string>& names, int (*keywordIndex)(const char*));
    void AddConstantBuffer(const std::string& name, int size);
    void AddConstantBufferBinding(const std::string& name, int index);
    // Vector and matrix parameters go into the last constant buffer added,
    // or into the global lists when there is none.
    void AddVectorParam(int type, int index, int dimension, const std::string& name);
    void AddMatrixParam(int type, int index, const std::string& name, int rowCount);
    void AddTextureParam(int index, const std::string& name, int dimension, int samplerIndex);
    void AddBufferParam(int index, const std::string& name);
};

struct ParserProgram
{
    std::vector<ParserSubProgram*> subPrograms;

    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

struct ParserBasePass
{
    enum Kind
    {
        kNormal = 0,
        kUsePass = 1,
        kGrabPass = 2
    };
    int kind;

    explicit ParserBasePass(int k) : kind(k) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;
};

struct ParserUsePass : ParserBasePass
{
    std::string name;
    explicit ParserUsePass(std::string n) : ParserBasePass(kUsePass), name(std::move(n)) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string name;
    std::string textureName;
    TagMap tags;
    ParserGrabPass() : ParserBasePass(kGrabPass) {}
};

struct ParserPass : ParserBasePass
{
    ParserPassState state;
    std::vector<ParserTextureStage> textureStages;
    ParserProgram* programs[kProgramTypeCount] = {};

    explicit ParserPass(const ParserPassState& s) : ParserBasePass(kNormal), state(s) {}
    ~ParserPass() override;
};

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    TagMap tags;
    int lod = 0;

    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();
};
} // namespace Vexil
