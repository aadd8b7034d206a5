#include "Runtime/GfxDevice/Metal/MetalFixedFunction.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/TexEnv.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
std::string N(int n)
{
    return std::to_string(n);
}

bool IsCube(const FixedFunctionStateKeyMetal& key, int stage)
{
    return (key.cubeMask >> stage) & 1;
}

bool UsesSource(uint32_t word, int source)
{
    const TextureCombinerOperation op = DecodeTextureCombiner(word, true);
    if (op.operation >= 10)
        return false;
    return op.sources[0] == source || op.sources[1] == source || (op.sources[2] == source && (word & 0x8000));
}

// The vertex uniform block: type, member name, built-in name.
struct Member
{
    const char* type;
    std::string name;
    std::string builtin;
};
std::vector<Member> VertexMembers()
{
    std::vector<Member> m = {{"float4x4", "mvp", "glstate_matrix_mvp"},
                             {"float4x4", "mv", "glstate_matrix_modelview0"},
                             {"float4x4", "mv_invt", "glstate_matrix_invtrans_modelview0"},
                             {"float4x4", "normalMatrix", "_glesNormalMatrix"}};
    for (int i = 0; i < 8; ++i)
        m.push_back({"float4x4", "matrix_texture" + N(i), "glstate_matrix_texture" + N(i)});
    m.push_back({"float4", "fogColor", "_glesFogColor"});
    m.push_back({"float4", "fogParams", "_glesFogParams"});
    m.push_back({"float4", "lightmodel_ambient", "glstate_lightmodel_ambient"});
    m.push_back({"float4", "ff_color", "_glesFFColor"});
    m.push_back({"float4", "mat_ambient", "_glesFrontMaterial.ambient"});
    m.push_back({"float4", "mat_diffuse", "_glesFrontMaterial.diffuse"});
    m.push_back({"float4", "mat_specular", "_glesFrontMaterial.specular"});
    m.push_back({"float4", "mat_shininess", "_glesFrontMaterial.shininess"});
    m.push_back({"float4", "mat_emission", "_glesFrontMaterial.emission"});
    const char* lightParts[4][2] = {{"Diffuse", "velmo_LightColor"},
                                    {"Position", "velmo_LightPosition"},
                                    {"SpotDirection", "velmo_SpotDirection"},
                                    {"Atten", "velmo_LightAtten"}};
    for (const auto& part : lightParts)
        for (int i = 0; i < 8; ++i)
            m.push_back({"float4", "light" + N(i) + part[0], part[1] + N(i)});
    return m;
}

// Eight constant colours: every stage a key can hold may read its own.
std::vector<Member> FragmentMembers()
{
    std::vector<Member> m;
    for (int i = 0; i < 8; ++i)
        m.push_back({"float4", "textureEnvColor" + N(i), "_glesTextureEnvColor" + N(i)});
    m.push_back({"float4", "alphaTestReference", "_glesAlphaTestReference"});
    return m;
}

const char* TexCoordType(const FixedFunctionStateKeyMetal& key, int stage)
{
    if (key.texGen[stage] == 2)
        return "float4";
    return IsCube(key, stage) ? "float3" : "float2";
}

void WriteArgument(std::string& out, int stage, int kind, int modifier, int source)
{
    out += "(";
    if (modifier == 2 || modifier == 3)
        out += "float4(1.0) - ";
    switch (source)
    {
    case 0:
        out += "prev";
        break;
    case 1:
        out += "texture";
        break;
    case 2:
        out += "mtl_u.textureEnvColor" + N(stage);
        break;
    case 3:
        out += "mtl_i.v_color";
        break;
    default:
        PrintConsole("Error: Unsupported combiner source %d\n", source);
        out += "float4(1.0)";
        break;
    }
    out += ")";
    if (modifier >= 0 && modifier <= 3)
    {
        const bool alpha = modifier == 1 || modifier == 3;
        if (kind == 0)
            out += alpha ? ".aaaa" : ".rgba";
        else if (kind == 1)
            out += alpha ? ".aaa" : ".rgb";
        else
            out += ".a";
    }
}
} // namespace

bool FFPStageUsesTexture(const FixedFunctionStateKeyMetal& key, int stage)
{
    if (stage >= key.stageCount)
        return false;
    return UsesSource(key.colorCombiners[stage], 1) || UsesSource(key.alphaCombiners[stage], 1);
}

void WriteFFPCombiner(std::string& out, int stage, uint32_t word, int kind)
{
    const TextureCombinerOperation op = DecodeTextureCombiner(word, true);
    const char* T = kind == 0 ? "float4" : kind == 1 ? "float3" : "float";
    const char* S = kind == 0 ? "" : kind == 1 ? ".rgb" : ".a";
    auto arg = [&](int which, int k)
    {
        std::string s;
        WriteArgument(s, stage, k, op.modifiers[which], op.sources[which]);
        return s;
    };
    const std::string A = arg(0, kind), B = arg(1, kind);
    out += std::string("        color") + S + " = ";
    switch (op.operation)
    {
    case 0:
        out += A;
        break;
    case 1:
        out += A + " * " + B;
        break;
    case 2:
        out += "(" + A + " + " + B + ")";
        break;
    case 3:
        out += "(" + A + " + " + B + " - " + T + "(0.5)" + ")";
        break;
    case 4:
        out += "(" + A + " - " + B + ")";
        break;
    case 5:
        out += "mix(" + B + ", " + A + ", " + arg(2, 2) + ")";
        break;
    case 6:
        if (kind == 0)
            out += std::string(T) + "(float3(4.0 * dot(" + arg(0, 1) + " - float3(0.5), " + arg(1, 1) +
                   " - float3(0.5))), " + arg(0, 2) + ")";
        else
            out += std::string(T) + "(4.0* dot(" + arg(0, 1) + " - float3(0.5), " + arg(1, 1) +
                   " - float3(0.5)))";
        break;
    case 7:
        out +=
            std::string(T) + "(4.0 * dot(" + arg(0, 1) + " - float3(0.5), " + arg(1, 1) + " - float3(0.5)))";
        break;
    case 8:
        out += "(" + A + " * " + arg(2, kind) + " + " + B + ")";
        break;
    case 9:
        out += "(" + A + " * " + arg(2, kind) + " - " + B + ")";
        break;
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error: Unknown combiner operation %d\n", op.operation);
        ErrorString(message);
        out += std::string(T) + "(1.0)";
        break;
    }
    }
    if (op.scale != 1)
        out += " * float(" + N(op.scale) + ".0)";
    out += ";\n";
}

void WriteFFPVertexProgram(std::string& out, const FixedFunctionStateKeyMetal& key)
{
    const bool lighting = key.flags & 0x001;
    const bool noColor = key.flags & 0x010;
    const bool lightingWithoutMaterial = (key.flags & 0x61) == 1;
    const bool readsColor = !noColor && !lightingWithoutMaterial;
    const bool fog = key.fogMode != 0;
    int attribute = 0;
    out += "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(" + N(attribute++) + ")]];\n";
    if (readsColor)
        out += "\tfloat4 color [[attribute(" + N(attribute++) + ")]];\n";
    if (key.flags & 0x100)
        out += "\tfloat3 normal [[attribute(" + N(attribute++) + ")]];\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (FFPStageUsesTexture(key, i))
            out += "\tfloat3 texcoord" + N(i) + " [[attribute(" + N(attribute++) + ")]];\n";
    out += "};\n";

    out += "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (FFPStageUsesTexture(key, i))
            out.append("\t").append(TexCoordType(key, i)).append(" texcoord").append(N(i)).append(";\n");
    if (fog)
        out += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out += "\tfloat\tpoint_sz [[point_size]];\n};\n\n";

    out += "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
           "\tfloat3\tspotDirection;\n};\n";
    out +=
        "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";

    if (lighting)
    {
        out +=
            "float3 direction(float4 from, float4 to);\n"
            "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
            "MaterialParameters mat);\n"
            "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
            "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
            "MaterialParameters mat);\n"
            "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
            "MaterialParameters mat);\n";
        out += "float3 direction(float4 from, float4 to)\n{\n\treturn (to.xyz * from.w - from.xyz * "
               "to.w);\n}\n\n";
        out += "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
               "MaterialParameters mat)\n{\n"
               "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
               "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
        if (key.flags & 0x002)
            out += "\tif (NdotL > 0.0)\n\t{\n"
                   "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
                   "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                   "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
                   "    }\n";
        out += "\treturn color;\n}\n\n";
        out += "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters "
               "mat)\n{\n"
               "    float3 dirToLight = light.position.xyz;\n"
               "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        const char* pointHead = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                                "    float distSqr = dot(dirToLight, dirToLight);\n"
                                "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                "    dirToLight *= rsqrt(distSqr);\n";
        out += std::string("float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 "
                           "eyeNormal, MaterialParameters mat)\n{\n") +
               pointHead +
               "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n}\n\n";
        out += std::string("float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 "
                           "eyeNormal, MaterialParameters mat)\n{\n") +
               pointHead +
               "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
               "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
               "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
               "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, "
               "1.0);\n}\n";
    }

    out += "struct ffpMtlVProgUniform\n{\n";
    for (const Member& m : VertexMembers())
        out += std::string("\t") + m.type + "\t" + m.name + ";\n";
    out += "};\n";

    out += "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant "
           "ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n{\n"
           "\tffpMtlVProgOutput mtl_o;\n"
           "\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
           "\tmtl_o.point_sz = 1.0f;\n";

    bool sphereOrReflect = false;
    for (int i = 0; i < key.stageCount; ++i)
        sphereOrReflect |= key.texGen[i] == 1 || key.texGen[i] == 4;
    const bool allDirectional = key.flags & 0x004;
    if ((lighting && key.lightCount > 0 && !allDirectional) || sphereOrReflect)
        out += "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";

    for (int i = 0; i < key.stageCount; ++i)
    {
        if (!FFPStageUsesTexture(key, i))
            continue;
        const std::string n = N(i);
        if (IsCube(key, i))
        {
            out += "\tmtl_o.texcoord" + n + " = (mtl_u.matrix_texture" + n + " * float4(mtl_i.texcoord" + n +
                   ", 0)).xyz;\n";
            if (key.texGen[i] == 4)
                out += "\tmtl_o.texcoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" +
                       n + ");\n";
        }
        else if (key.texGen[i] == 1)
        {
            out += "{\n    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" + n +
                   ", 0));\n"
                   "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n"
                   "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
                   "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n"
                   "    mtl_o.texcoord" +
                   n + " = (mtl_u.matrix_texture" + n + " * float4(texCoord, 0, 0)).xy;\n}\n";
        }
        else if (key.texGen[i] == 2)
            out += "    mtl_o.texcoord" + n + " = mtl_u.matrix_texture" + n + " * float4(mtl_i.texcoord" + n +
                   ", 1);\n";
        else if ((key.texMatrixBits >> (2 * i)) & 1)
        {
            out += "    float4 tmpTexCoord" + n + " = mtl_u.matrix_texture" + n + " * float4(mtl_i.texcoord" +
                   n + ", 1);\n";
            out += "    mtl_o.texcoord" + n + " = tmpTexCoord" + n +
                   (((key.texMatrixBits >> (2 * i + 1)) & 1) ? ".xy / tmpTexCoord" + n + ".w;\n" : ".xy;\n");
        }
        else
            out += "\tmtl_o.texcoord" + n + " = mtl_i.texcoord" + n + ".xy;\n";
    }

    if (!lightingWithoutMaterial)
        out += noColor ? "\tfloat4 vertexColor = mtl_u.ff_color;\n" : "\tfloat4 vertexColor = mtl_i.color;\n";

    if (lighting)
    {
        const std::string A = (key.flags & 0x020) ? "vertexColor" : "mtl_u.mat_ambient";
        const std::string D = (key.flags & 0x020) ? "vertexColor" : "mtl_u.mat_diffuse";
        const std::string E = (key.flags & 0x040) ? "vertexColor" : "mtl_u.mat_emission";
        out += "\tfloat3 color = " + E + ".rgb + " + A + ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
        if (key.lightCount > 0 && (key.flags & 0x100))
        {
            out += "\tMaterialParameters mat;\n\tmat.diffuse = " + D +
                   ";\n"
                   "\tmat.specular = mtl_u.mat_specular;\n\tmat.shininess = mtl_u.mat_shininess.x;\n"
                   "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
            for (int i = 0; i < key.lightCount; ++i)
            {
                const std::string n = N(i);
                out += "\tLightSourceParameters light" + n + ";\n";
                out += "\tlight" + n + ".diffuse = mtl_u.light" + n + "Diffuse;\n";
                out += "\tlight" + n + ".position = mtl_u.light" + n + "Position;\n";
                out += "\tlight" + n + ".spotDirection = mtl_u.light" + n + "SpotDirection.xyz;\n";
                out += "\tlight" + n + ".atten = mtl_u.light" + n + "Atten;\n";
                const int type = (key.lightTypes >> (4 * i)) & 0xF;
                if (type == 0)
                    out += "\tcolor += computeSpotLight(light" + n + ", eyePosition, eyeNormal, mat);\n";
                else if (type == 1)
                    out += "\tcolor += computeDirLight(light" + n + ", eyeNormal, mat);\n";
                else
                    out += "\tcolor += computePointLight(light" + n + ", eyePosition, eyeNormal, mat);\n";
            }
        }
        out += "    float alpha = " + D + ".a;\n    mtl_o.v_color = float4(color, alpha);\n";
    }
    else
        out += "    mtl_o.v_color = vertexColor;\n";

    if (key.fogMode == 3)
        out += "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * "
               "_patchFog;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
    else if (key.fogMode == 2)
        out += "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
    else if (key.fogMode == 1)
        out +=
            "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, "
            "1.0));\n";
    if (key.fogMode >= 1 && key.fogMode <= 3)
        out += "\tmtl_o.fogVar.a = 1.0;\n\tmtl_o.fogColorPreMul = mtl_u.fogColor * "
               "(float4(1.0)-mtl_o.fogVar);\n";
    out += "\treturn mtl_o;\n};\n";
}

void WriteFFPFragmentProgram(std::string& out, const FixedFunctionStateKeyMetal& key)
{
    const bool fog = key.fogMode != 0;
    out += "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (FFPStageUsesTexture(key, i))
            out.append("\t").append(TexCoordType(key, i)).append(" texcoord").append(N(i)).append(";\n");
    if (fog)
        out += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
    out += "};\n";
    out += "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    out += "struct ffpMtlFShaderUniform\n{\n";
    for (const Member& m : FragmentMembers())
        out += std::string("\t") + m.type + "\t" + m.name + ";\n";
    out += "};\n";
    out += "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    for (int i = 0; i < key.stageCount; ++i)
        out += std::string("\t") + (IsCube(key, i) ? "texturecube<float>" : "texture2d<float>") + " tex" +
               N(i) + " [[texture(" + N(i) + ")]], sampler smp" + N(i) + " [[sampler(" + N(i) + ")]],\n";
    out += "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n)\n{\n\tffpMtlFShaderOutput mtl_o;\n"
           "    float4 color = mtl_i.v_color;\n";
    for (int i = 0; i < key.stageCount; ++i)
    {
        const std::string n = N(i);
        out += "    {\n        /* Combiner " + n + " */\n";
        if (FFPStageUsesTexture(key, i))
        {
            const bool projected = key.texGen[i] == 2 && !IsCube(key, i);
            if (projected)
                out +=
                    "\tfloat2 texCoord" + n + " = mtl_i.texcoord" + n + ".xy / mtl_i.texcoord" + n + ".w;\n";
            out += "\t\tfloat4 texture = tex" + n + ".sample(smp" + n + ", " +
                   (projected ? "texCoord" : "mtl_i.texcoord") + n + "." + (IsCube(key, i) ? "xyz" : "xy") +
                   ");\n";
        }
        out +=
            std::string("\t\tfloat4 prev = ") + (i == 0 ? "mtl_i.v_color" : "color") + ";\n\t\t(void)prev;\n";
        if (key.colorCombiners[i] != key.alphaCombiners[i])
        {
            WriteFFPCombiner(out, i, key.colorCombiners[i], 1);
            WriteFFPCombiner(out, i, key.alphaCombiners[i], 2);
        }
        else
            WriteFFPCombiner(out, i, key.colorCombiners[i], 0);
        out += "    }\n";
    }
    if (fog)
        out += "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    static const char* const kOpposite[8] = {nullptr, nullptr, " >= ", " != ", " > ", " <= ", " == ", " < "};
    if (key.alphaTest == 1)
        out += "        discard_fragment();\n";
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
        out += std::string("    if(color.a") + kOpposite[key.alphaTest] + "mtl_u.alphaTestReference.a)\n" +
               "        discard_fragment();\n";
    out += "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
}

namespace
{
const char* const kHeader = "#include <metal_stdlib>\nusing namespace metal;\n";
}

std::string GenerateFFPMetalSource(const FixedFunctionStateKeyMetal& key)
{
    std::string out = kHeader;
    out += "\n\n/* Vertex Program */\n\n";
    WriteFFPVertexProgram(out, key);
    out += "\n\n/* Fragment Shader */\n\n";
    WriteFFPFragmentProgram(out, key);
    return out;
}

std::string GenerateFFPMetalVertexSource(const FixedFunctionStateKeyMetal& key)
{
    std::string out = kHeader;
    WriteFFPVertexProgram(out, key);
    return out;
}

std::string GenerateFFPMetalFragmentSource(const FixedFunctionStateKeyMetal& key)
{
    std::string out = kHeader;
    WriteFFPFragmentProgram(out, key);
    return out;
}

namespace
{
GpuProgramParamTable* MakeTable(const char* blockName, const std::vector<Member>& members)
{
    auto* table = new GpuProgramParamTable();
    int size = 0;
    for (const Member& m : members)
        size += std::strcmp(m.type, "float4x4") == 0 ? 64 : 16;
    const int cb = table->AddConstantBuffer(blockName, size, 0);
    int offset = 0;
    for (const Member& m : members)
    {
        if (std::strcmp(m.type, "float4x4") == 0)
        {
            table->AddMatrixParam(offset, 0, m.builtin.c_str(), 4, 4, cb, nullptr);
            offset += 64;
        }
        else
        {
            table->AddVectorParam(offset, 0, 4, m.builtin.c_str(), cb, nullptr);
            offset += 16;
        }
    }
    table->MakeReady();
    return table;
}

bool VertexLess(const FixedFunctionStateKeyMetal& a, const FixedFunctionStateKeyMetal& b)
{
    const uint32_t av[] = {a.lightTypes, a.texMatrixBits, a.cubeMask, a.stageCount,
                           a.lightCount, a.fogMode,       a.flags};
    const uint32_t bv[] = {b.lightTypes, b.texMatrixBits, b.cubeMask, b.stageCount,
                           b.lightCount, b.fogMode,       b.flags};
    for (int i = 0; i < 7; ++i)
        if (av[i] != bv[i])
            return av[i] < bv[i];
    for (int i = 0; i < a.stageCount; ++i)
    {
        const uint32_t x[] = {uint32_t(a.texGen[i]), a.colorCombiners[i], a.alphaCombiners[i]};
        const uint32_t y[] = {uint32_t(b.texGen[i]), b.colorCombiners[i], b.alphaCombiners[i]};
        for (int j = 0; j < 3; ++j)
            if (x[j] != y[j])
                return x[j] < y[j];
    }
    return false;
}

bool FragmentLess(const FixedFunctionStateKeyMetal& a, const FixedFunctionStateKeyMetal& b)
{
    const uint32_t av[] = {a.cubeMask, a.stageCount, a.fogMode, a.alphaTest};
    const uint32_t bv[] = {b.cubeMask, b.stageCount, b.fogMode, b.alphaTest};
    for (int i = 0; i < 4; ++i)
        if (av[i] != bv[i])
            return av[i] < bv[i];
    for (int i = 0; i < a.stageCount; ++i)
    {
        const uint32_t x[] = {uint32_t(a.texGen[i]), a.colorCombiners[i], a.alphaCombiners[i]};
        const uint32_t y[] = {uint32_t(b.texGen[i]), b.colorCombiners[i], b.alphaCombiners[i]};
        for (int j = 0; j < 3; ++j)
            if (x[j] != y[j])
                return x[j] < y[j];
    }
    return false;
}

struct VertexKeyLess
{
    bool operator()(const FixedFunctionStateKeyMetal& a, const FixedFunctionStateKeyMetal& b) const
    {
        return VertexLess(a, b);
    }
};
struct FragmentKeyLess
{
    bool operator()(const FixedFunctionStateKeyMetal& a, const FixedFunctionStateKeyMetal& b) const
    {
        return FragmentLess(a, b);
    }
};

// A null value records a key whose text did not compile.
std::map<FixedFunctionStateKeyMetal, GpuProgramMetal*, VertexKeyLess>& VertexCache()
{
    static auto* cache = new std::map<FixedFunctionStateKeyMetal, GpuProgramMetal*, VertexKeyLess>();
    return *cache;
}
std::map<FixedFunctionStateKeyMetal, GpuProgramMetal*, FragmentKeyLess>& FragmentCache()
{
    static auto* cache = new std::map<FixedFunctionStateKeyMetal, GpuProgramMetal*, FragmentKeyLess>();
    return *cache;
}
} // namespace

GpuProgramParamTable& FFPVertexParamTable()
{
    static GpuProgramParamTable* table = MakeTable("ffpMtlVProgUniform", VertexMembers());
    return *table;
}

GpuProgramParamTable& FFPFragmentParamTable()
{
    static GpuProgramParamTable* table = MakeTable("ffpMtlFShaderUniform", FragmentMembers());
    return *table;
}

bool GetFFPPrograms(const FixedFunctionStateKeyMetal& key, GpuProgramMetal*& vertex,
                    GpuProgramMetal*& fragment)
{
    auto v = VertexCache().find(key);
    auto f = FragmentCache().find(key);
    if (v == VertexCache().end() && f == FragmentCache().end())
    {
        MTLRef<MTLLibrary> library = CompileMetalLibrary(GenerateFFPMetalSource(key));
        v = VertexCache()
                .emplace(key, GpuProgramMetal::CreateFromLibrary(1, library, "ffpMtlVProgMain"))
                .first;
        f = FragmentCache()
                .emplace(key, GpuProgramMetal::CreateFromLibrary(2, library, "ffpMtlFShaderMain"))
                .first;
    }
    else if (v == VertexCache().end())
        v = VertexCache()
                .emplace(key, GpuProgramMetal::CreateFromSource(1, GenerateFFPMetalVertexSource(key),
                                                                "ffpMtlVProgMain"))
                .first;
    else if (f == FragmentCache().end())
        f = FragmentCache()
                .emplace(key, GpuProgramMetal::CreateFromSource(2, GenerateFFPMetalFragmentSource(key),
                                                                "ffpMtlFShaderMain"))
                .first;
    vertex = v->second;
    fragment = f->second;
    if (!vertex || !fragment)
    {
        vertex = fragment = nullptr;
        return false;
    }
    return true;
}

size_t FFPCachedProgramCount()
{
    return VertexCache().size() + FragmentCache().size();
}
