/*
 * Emulates the fixed-function pipeline by writing GLSL for the current state. BuildFFPProgramKey
 * reduces lighting, texture, fog and alpha-test state to a compact key, and FFPProgramCache::Get
 * looks that key up. On a miss it generates and compiles whichever of the two shaders no earlier
 * key has produced, links them through CreateFFPProgram and keeps the record; ApplyFFPProgram then
 * makes it current and sends its values. The two generators have to agree on the names and types
 * of the varyings. Whatever a generator reads from the key must also be compared by the matching
 * key ordering, or a shader made for another state would be reused.
 */
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace
{
const char* const kMVP = "glstate_matrix_mvp";
const char* const kMV = "glstate_matrix_modelview0";
const char* const kIT = "glstate_matrix_invtrans_modelview0";

// The block names go through the property-name table once, as every other
// name the programs and the device share.
const std::string& TransformBlockName()
{
    static const std::string name = FastPropertyName::GetName(FastPropertyName::FromString("_ffTransform"));
    return name;
}
const std::string& UVTransformBlockName()
{
    static const std::string name = FastPropertyName::GetName(FastPropertyName::FromString("_ffUVTransform"));
    return name;
}

// Without capabilities the matrices are plain uniforms. The vertex generator and ApplyFFPProgram
// both ask this, so the answer must not change while programs generated under it are in use.
bool BuiltinsInBlocks()
{
    return gGLESCaps && gGLESCaps->builtinsInUniformBlocks;
}

std::string TexMatrix(int stage)
{
    return "glstate_matrix_texture" + std::to_string(stage);
}

bool IsCubeStage(const FFPProgramKey& key, int stage)
{
    return (key.cubeStageMask >> stage) & 1;
}

// Each stage owns two bits of stageTexCoordFlags: bit 2i for the texture matrix and bit 2i+1 for
// projection. Stage 1 therefore uses bits 2 and 3.
bool UsesTexMatrix(const FFPProgramKey& key, int stage)
{
    return (key.stageTexCoordFlags >> (2 * stage)) & 1;
}

// A cube stage with no texgen and an identity matrix leaves bit 2i clear but
// still reads its texture matrix; declaring it then keeps the text valid
// (the device writes the identity into it).
bool DeclaresTexMatrix(const FFPProgramKey& key, int stage)
{
    return UsesTexMatrix(key, stage) || IsCubeStage(key, stage);
}

template <typename T> int CompareField(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Only stages below a.stageCount are compared, so the caller must already have found both counts
// equal. Entries past the count have no influence on the order.
int CompareStages(const FFPProgramKey& a, const FFPProgramKey& b)
{
    for (int i = 0; i < a.stageCount && i < kFFPMaxStages; ++i)
    {
        if (int c = CompareField(a.stageTexGen[i], b.stageTexGen[i]))
            return c;
        if (int c = CompareField(a.stageColorCombiner[i], b.stageColorCombiner[i]))
            return c;
        if (int c = CompareField(a.stageAlphaCombiner[i], b.stageAlphaCombiner[i]))
            return c;
    }
    return 0;
}

// Indexed by the two-bit source number of a combiner word; the third name is a prefix that gets
// the stage number appended. The two tables after it are indexed by part: 0 is the whole vec4, 1
// the colour and 2 the alpha.
const char* const kSourceNames[] = {"prev", "texture", "_glesTextureEnvColor", "v_color"};
const char* const kPartTypes[] = {"vec4", "vec3", "float"};
const char* const kPartTargets[] = {"", ".rgb", ".a"};
} // namespace

// Folds states that need the same shader text into equal keys, so that they share one program.
// Values that only change uniforms, such as colours or the alpha reference, have no place in the
// key.
FFPProgramKey BuildFFPProgramKey(const FFPFixedFunctionState& state, int fogMode)
{
    FFPProgramKey key;
    // Every byte gets a fixed value first, so fields that the state below leaves alone are equal
    // in any two keys. lightTypes, for one, is compared even with lighting off and then stays all
    // ones.
    memset(&key, 0xFF, sizeof(key));
    memset(key.stageTexGen, 0, sizeof(key.stageTexGen));
    key.cubeStageMask = 0;
    key.stageTexCoordFlags = 0;

    uint16_t features = state.lighting ? kFFPLighting : 0;
    if (state.lighting)
    {
        key.lightCount = static_cast<uint8_t>(
            state.lightCount < 0 ? 0 : (state.lightCount > 255 ? 255 : state.lightCount));
        // Stays true with no lights at all, so a lit state with zero lights also carries the
        // all-directional flag; the generator checks the light count as well.
        bool allDirectional = true;
        for (int i = 0; i < state.lightCount; ++i)
        {
            int type = state.lightTypes ? state.lightTypes[i] : 2;
            if (i < kFFPMaxLightNibbles)
            {
                // Each light has a four-bit slot, cleared before the type goes in because the
                // slots start as all ones. Light 0 of type 1 and light 1 of type 0 turn 0xFFFFFFFF
                // into 0xFFFFFFF1 and then 0xFFFFFF01.
                key.lightTypes &= ~(0xFu << (4 * i));
                key.lightTypes |= (static_cast<uint32_t>(type) & 0xFu) << (4 * i);
            }
            if (type != 1)
                allDirectional = false;
        }
        if (allDirectional)
            features |= kFFPAllLightsDirectional;
        if (state.separateSpecular)
            features |= kFFPSpecular;
        // At most one of the two flags is set. Any other nonzero mode is logged and leaves both
        // clear, so the material's own colours are used.
        if (state.colorMaterial == 1)
            features |= kFFPColorMaterialEmission;
        else if (state.colorMaterial == 2)
            features |= kFFPColorMaterialAmbientDiffuse;
        else if (state.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    else
        key.lightCount = 0;

    if (!state.vertexColor)
        features |= kFFPConstantColor;

    int stages =
        state.stageCount < 0 ? 0 : (state.stageCount > kFFPMaxStages ? kFFPMaxStages : state.stageCount);
    if (!state.units)
        stages = 0;
    key.stageCount = static_cast<uint8_t>(stages);
    for (int i = 0; i < stages; ++i)
    {
        const GLESTextureUnitRecord& unit = state.units[i];
        if (unit.dimension == 4)
            key.cubeStageMask |= static_cast<uint8_t>(1u << i);
        key.stageColorCombiner[i] = unit.colorCombiner;
        key.stageAlphaCombiner[i] = unit.alphaCombiner;
        key.stageTexGen[i] = unit.texGen;
        // Generated coordinates go through the texture matrix even when it is the identity, so
        // texgen sets the bit too. The texgen branches of the vertex generator rely on this, since
        // the matrix is only declared when the bit is set or the stage is a cube.
        if (unit.texGen > 0 || !unit.identityMatrix)
            key.stageTexCoordFlags |= 1u << (2 * i);
        // The generator looks at this bit only for a non-cube stage without texgen whose matrix
        // bit is also set.
        if (unit.projected)
            key.stageTexCoordFlags |= 1u << (2 * i + 1);
    }

    key.fogMode = static_cast<int8_t>(fogMode == -1 ? 0 : fogMode);

    int alpha = state.alphaTestFunction;
    // These cases need no discard in the shader. Storing 0 for each of them lets them share one
    // fragment shader.
    if (state.hasQCOMAlphaTest || alpha == 0 || alpha == 8 || alpha == 255)
        alpha = 0;
    key.alphaTestFunction = static_cast<int8_t>(alpha);

    if (state.primitiveType == 5)
        features |= kFFPPointSize;
    key.featureFlags = features;
    return key;
}

// Orders by every field that either shader depends on; the first difference decides. Two keys that
// compare equal get the same linked program, so a new key field that alters the text has to be
// added here and in the ordering of the shader it alters.
bool FFPProgramKeyLess::operator()(const FFPProgramKey& a, const FFPProgramKey& b) const
{
    int c = CompareField(a.lightTypes, b.lightTypes);
    if (!c)
        c = CompareField(a.stageTexCoordFlags, b.stageTexCoordFlags);
    if (!c)
        c = CompareField(a.cubeStageMask, b.cubeStageMask);
    if (!c)
        c = CompareField(a.stageCount, b.stageCount);
    if (!c)
        c = CompareField(a.lightCount, b.lightCount);
    if (!c)
        c = CompareField(a.fogMode, b.fogMode);
    if (!c)
        c = CompareField(a.alphaTestFunction, b.alphaTestFunction);
    if (!c)
        c = CompareField(a.featureFlags, b.featureFlags);
    if (!c)
        c = CompareStages(a, b);
    return c < 0;
}

// Leaves out alphaTestFunction, which the vertex text never reads. Keys that differ only there
// share one vertex shader and get separate fragment shaders.
bool FFPVertexProgramKeyLess::operator()(const FFPProgramKey& a, const FFPProgramKey& b) const
{
    int c = CompareField(a.lightTypes, b.lightTypes);
    if (!c)
        c = CompareField(a.stageTexCoordFlags, b.stageTexCoordFlags);
    if (!c)
        c = CompareField(a.cubeStageMask, b.cubeStageMask);
    if (!c)
        c = CompareField(a.stageCount, b.stageCount);
    if (!c)
        c = CompareField(a.lightCount, b.lightCount);
    if (!c)
        c = CompareField(a.fogMode, b.fogMode);
    if (!c)
        c = CompareField(a.featureFlags, b.featureFlags);
    if (!c)
        c = CompareStages(a, b);
    return c < 0;
}

// Lights, texture-coordinate flags and feature flags are absent because the fragment generator
// reads none of them. A lit and an unlit state with the same stages, fog and alpha test therefore
// share a fragment shader.
bool FFPFragmentProgramKeyLess::operator()(const FFPProgramKey& a, const FFPProgramKey& b) const
{
    int c = CompareField(a.cubeStageMask, b.cubeStageMask);
    if (!c)
        c = CompareField(a.stageCount, b.stageCount);
    if (!c)
        c = CompareField(a.fogMode, b.fogMode);
    if (!c)
        c = CompareField(a.alphaTestFunction, b.alphaTestFunction);
    if (!c)
        c = CompareStages(a, b);
    return c < 0;
}

// Builds the text in the order GLSL needs: version, matrices, attributes and varyings, lighting
// helpers, then main. Each optional piece is decided from the key, and a name used in main must
// have been declared under the same or a wider condition above.
std::string GenerateFFPVertexProgram(const FFPProgramKey& key, int version)
{
    const bool blocks = BuiltinsInBlocks();
    const std::string A = version >= 300 ? "in " : "attribute ";
    const std::string V = version >= 300 ? "out " : "varying ";
    // Members of a uniform block go without the uniform keyword; outside a block each matrix needs
    // its own.
    const std::string U = blocks ? " " : "uniform ";
    const int stages = key.stageCount > kFFPMaxStages ? int(kFFPMaxStages) : int(key.stageCount);
    const bool lighting = key.featureFlags & kFFPLighting;
    const int lightCount = lighting ? key.lightCount : 0;

    bool sphere = false, eyeTexGen = false;
    for (int i = 0; i < stages; ++i)
    {
        sphere |= key.stageTexGen[i] == 1;
        eyeTexGen |= key.stageTexGen[i] == 1 || key.stageTexGen[i] == 4;
    }
    // The eye-space position costs a matrix multiply, so it is computed only when something reads
    // it: a light that is not directional, or texgen 1 or 4. The same flag guards the declaration
    // of the modelview matrix and its use in main.
    const bool eye =
        (lighting && lightCount > 0 && !(key.featureFlags & kFFPAllLightsDirectional)) || eyeTexGen;
    // These strings are pasted both into main and into the body of computeLighting. That works
    // because main has a local called vertexColor and the helper has a parameter of the same name;
    // renaming either one breaks the text.
    const char* emissionSrc =
        (key.featureFlags & kFFPColorMaterialEmission) ? "vertexColor" : "_glesFrontMaterial.emission";
    const char* ambientSrc =
        (key.featureFlags & kFFPColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.ambient";
    const char* diffuseSrc =
        (key.featureFlags & kFFPColorMaterialAmbientDiffuse) ? "vertexColor" : "_glesFrontMaterial.diffuse";

    std::ostringstream s;
    // The directive has to be the very first line of the shader. Without one the compiler assumes
    // GLSL ES 1.00, which fits the attribute and varying keywords chosen for lower versions.
    if (version >= 300)
        s << "#version " << version << " es\n";

    // Only the matrices this program uses are listed, so the block differs in size from program to
    // program.
    if (blocks)
        s << "uniform " << TransformBlockName() << " {\n";
    s << "    " << U << "highp mat4 " << kMVP << ";\n";
    if (eye)
        s << "    " << U << "highp mat4 " << kMV << ";\n";
    if (sphere)
        s << "    " << U << "highp mat4 " << kIT << ";\n";
    if (blocks)
        s << "};\n";

    s << A << "highp vec4 _glesVertex;\n" << A << "mediump vec3 _glesNormal;\n";
    if (key.featureFlags & kFFPConstantColor)
        s << "uniform lowp vec4 _glesFFColor;\n";
    else
        s << A << "lowp vec4 _glesColor;\n";
    s << V << "lowp vec4 v_color;\n";
    // The fragment generator declares the same two varyings under the same test; the conditions
    // have to change together or the program may fail to link.
    if (key.fogMode > 0)
        s << "uniform highp vec4 _glesFogParams;\n"
          << "uniform lowp vec4 _glesFogColor;\n"
          << V << "lowp vec4 _glesFogColorPreMul;\n"
          << V << "lowp vec4 _glesFogVar;\n";

    bool anyTexMatrix = false;
    for (int i = 0; i < stages; ++i)
    {
        s << A << (UsesTexMatrix(key, i) ? "highp" : "mediump") << " vec4 _glesMultiTexCoord" << i << ";\n";
        // The cube test comes first and wins over texgen. Texgen 2 passes all four components
        // because its divide by w happens per fragment. The fragment generator repeats these
        // choices and must match them in name and type.
        if (IsCubeStage(key, i))
            s << V << "highp vec3 v_texCoord" << i << ";\n";
        else if (key.stageTexGen[i] == 2)
            s << V << "highp vec4 v_texGenObjCoord" << i << ";\n";
        else
            s << V << "mediump vec2 v_texCoord" << i << ";\n";
        anyTexMatrix |= DeclaresTexMatrix(key, i);
    }
    // A uniform block without members does not compile, so the block is written only if some stage
    // declares a matrix.
    if (anyTexMatrix)
    {
        if (blocks)
            s << "uniform " << UVTransformBlockName() << " {\n";
        for (int i = 0; i < stages; ++i)
            if (DeclaresTexMatrix(key, i))
                s << U << "highp mat4 " << TexMatrix(i) << ";\n";
        if (blocks)
            s << "};\n";
    }

    if (lighting)
    {
        s << "struct LightModelParameters {\n"
          << "    vec4 ambient;\n"
          << "};\n"
          << "struct MaterialParameters {\n"
          << "    vec4 emission;\n"
          << "    vec4 ambient;\n"
          << "    vec4 diffuse;\n"
          << "    vec4 specular;\n"
          << "    float shininess;\n"
          << "};\n"
          << "uniform LightModelParameters _glesLightModel;\n"
          << "uniform MaterialParameters _glesFrontMaterial;\n";
        if (lightCount > 0)
        {
            s << "struct LightSourceParameters {\n"
              << "    vec4 diffuse;\n"
              << "    vec4 position;\n"
              << "    vec3 spotDirection;\n"
              << "    vec4 atten;\n"
              << "};\n";
            s << "uniform vec4 glstate_lightmodel_ambient;\n";
            // All four slots are declared whatever the light count; main copies only those it
            // needs into its light structures.
            for (int j = 0; j < 4; ++j)
                s << "uniform vec4 velmo_LightColor" << j << ";\n"
                  << "uniform vec4 velmo_LightPosition" << j << ";\n"
                  << "uniform vec4 velmo_SpotDirection" << j << ";\n"
                  << "uniform vec4 velmo_LightAtten" << j << ";\n";
            s << "uniform mat3 _glesNormalMatrix;\n";
            // Scaling each point by the other's w lets one formula serve points and directions.
            // From (1,0,0,1) to (3,0,0,1) it gives (2,0,0); a target with w 0 yields its own xyz
            // times the other w, whatever the starting position.
            s << "\nvec3 direction(vec4 from, vec4 to)\n"
              << "{\n"
              << "    return (to.xyz * from.w - from.xyz * to.w);\n"
              << "}\n";
            s << "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 "
                 "vertexColor)\n"
              << "{\n"
              << "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
              << "    vec3 color = NdotL * " << diffuseSrc << ".rgb * light.diffuse.rgb;\n";
            // The half vector takes (0,0,1) as the direction to the viewer for every vertex, which
            // avoids needing the eye position. The NdotL test keeps highlights off surfaces that
            // face away from the light.
            if (key.featureFlags & kFFPSpecular)
                s << "    if (NdotL > 0.0)\n"
                  << "    {\n"
                  << "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
                  << "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
                  << "        color += pow(HdotN, _glesFrontMaterial.shininess) * "
                     "_glesFrontMaterial.specular.rgb * light.diffuse.rgb;\n"
                  << "    }\n";
            s << "    return color;\n"
              << "}\n";
            // The light position is used as the direction without being normalised, so the uniform
            // has to hold a unit vector.
            s << "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n"
              << "{\n"
              << "    vec3 dirToLight = light.position.xyz;\n"
              << "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n"
              << "}\n";
            // Shared by the point and spot helpers. The squared distance is taken before the
            // vector is normalised, since the attenuation needs it: with atten.z 0.25 and a
            // distance of 2, att is 1 / (1 + 0.25 * 4) = 0.5.
            const char* const pointHead = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                                          "    float distSqr = dot(dirToLight, dirToLight);\n"
                                          "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                          "    dirToLight *= inversesqrt(distSqr);\n";
            s << "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, "
                 "vec4 "
                 "vertexColor)\n"
              << "{\n"
              << pointHead
              << "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
                 "1.0);\n"
              << "}\n";
            // Adds a cone falloff to the point light. With atten.x 0.5 and atten.y 4, a rho of 0.5
            // or less gives no light and 0.75 or more gives full light, with a linear ramp between
            // them.
            s << "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, "
                 "vec4 "
                 "vertexColor)\n"
              << "{\n"
              << pointHead << "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
              << "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
              << "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
              << "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, "
                 "vertexColor), 0.0, "
                 "1.0);\n"
              << "}\n";
        }
    }

    s << "\nvoid main()\n"
      << "{\n"
      << "    gl_Position = " << kMVP << " * _glesVertex;\n";
    // When points are drawn, their size is undefined unless the vertex shader writes it.
    if (key.featureFlags & kFFPPointSize)
        s << "    gl_PointSize = 1.0;\n";
    // Either way a local vertexColor results, so the lighting and colour text below need not know
    // where the colour came from.
    if (key.featureFlags & kFFPConstantColor)
        s << "    vec4 vertexColor = _glesFFColor;\n";
    else
        s << "    vec4 vertexColor = _glesColor;\n";
    if (eye)
        s << "    highp vec4 eyePosition  = " << kMV << " * _glesVertex;\n";

    for (int i = 0; i < stages; ++i)
    {
        const int texGen = key.stageTexGen[i];
        if (IsCubeStage(key, i))
        {
            s << "    v_texCoord" << i << " = vec3(" << TexMatrix(i) << " * _glesMultiTexCoord" << i
              << ");\n";
            // Here the transformed coordinate serves as the normal for the reflection. The braces
            // in the emitted text give n its own scope, so several stages can each declare one.
            if (texGen == 4)
                s << "{\n"
                  << "    vec3 n = v_texCoord" << i << ".xyz;\n"
                  << "    v_texCoord" << i << " = reflect(eyePosition.xyz * eyePosition.w, n);\n"
                  << "}\n";
        }
        else if (texGen == 1)
            s << "{\n"
              << "    vec3 n = vec3(" << kIT << " * _glesMultiTexCoord" << i << ");\n"
              << "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n"
              << "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
              << "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n"
              << "    v_texCoord" << i << " = vec2(" << TexMatrix(i) << " * vec4(texCoord, 0,0));\n"
              << "}\n";
        else if (texGen == 2)
            s << "    v_texGenObjCoord" << i << " = (" << TexMatrix(i) << " * _glesMultiTexCoord" << i
              << ").xyzw;\n";
        else if (UsesTexMatrix(key, i))
        {
            // There are no braces around this text, so the stage number in the temporary's name
            // keeps two stages from declaring the same variable. Projection is divided out per
            // vertex here, unlike texgen 2.
            s << "    vec4 tmpTexCoord" << i << " = (" << TexMatrix(i) << " * _glesMultiTexCoord" << i
              << ").xyzw;\n";
            if ((key.stageTexCoordFlags >> (2 * i + 1)) & 1)
                s << "    v_texCoord" << i << " = tmpTexCoord" << i << ".xy / tmpTexCoord" << i << ".w;\n";
            else
                s << "    v_texCoord" << i << " = tmpTexCoord" << i << ".xy;\n";
        }
        else
            s << "    v_texCoord" << i << " = _glesMultiTexCoord" << i << ".xy;\n";
    }

    // Alpha is forced to 1 after the clamp so that fog leaves the fragment's alpha alone: the
    // final blend multiplies alpha by 1 and adds a premultiplied fog alpha of 0.
    const char* const fogVar =
        "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    // Modes 2 and 3 are exponential, 3 with the exponent squared, and mode 1 is linear. In mode 1
    // with z factor -0.1 and offset 1, a depth of 4 gives 0.6, so 60 percent of the surface colour
    // remains.
    switch (key.fogMode)
    {
    case 3:
        s << "    float _patchFog = _glesFogParams.x * gl_Position.z;\n"
          << "    _patchFog = _patchFog * _patchFog;\n"
          << fogVar;
        break;
    case 2:
        s << "    float _patchFog = _glesFogParams.y * gl_Position.z;\n" << fogVar;
        break;
    case 1:
        s << "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
        break;
    default:
        break;
    }
    // Has to follow the mode text, which assigns _glesFogVar. The fragment shader then needs just
    // one multiply and one add.
    if (key.fogMode >= 1 && key.fogMode <= 3)
        s << "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";

    if (lighting)
    {
        s << "    vec3 color        = " << emissionSrc << ".rgb + " << ambientSrc
          << ".rgb * _glesLightModel.ambient.rgb;\n";
        if (lightCount > 0)
        {
            s << "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
            // Lights beyond the fourth are ignored, matching the four uniform slots declared
            // above.
            for (int j = 0; j < lightCount && j < 4; ++j)
            {
                s << "    LightSourceParameters light" << j << ";\n"
                  << "    light" << j << ".diffuse = velmo_LightColor" << j << ";\n"
                  << "    light" << j << ".position = velmo_LightPosition" << j << ";\n"
                  << "    light" << j << ".spotDirection = velmo_SpotDirection" << j << ".xyz;\n"
                  << "    light" << j << ".atten = velmo_LightAtten" << j << ";\n";
                // Reads back the four-bit slot written by BuildFFPProgramKey: 0xFFFFFF01 means
                // light 0 is directional and light 1 is a spot. Types other than 0 and 1 become
                // point lights. Any type but 1 keeps the all-directional flag clear, which is why
                // eyePosition exists for these calls.
                const uint32_t type = (key.lightTypes >> (4 * j)) & 0xF;
                if (type == 1)
                    s << "    color += computeDirLight(light" << j << ", eyeNormal, vertexColor);\n";
                else if (type == 0)
                    s << "    color += computeSpotLight(light" << j
                      << ", eyePosition, eyeNormal, vertexColor);\n";
                else
                    s << "    color += computePointLight(light" << j
                      << ", eyePosition, eyeNormal, vertexColor);\n";
            }
        }
        // Lights add to the colour only; alpha comes straight from the diffuse source.
        s << "    float alpha = " << diffuseSrc << ".a;\n"
          << "    v_color = vec4(color, alpha);\n";
    }
    else
        s << "    v_color = vertexColor;\n";
    s << "}\n";
    return s.str();
}

// Appends one operand. Modifiers 1 and 3 select alpha, 2 and 3 invert, and 0 is the plain colour.
// Source 1 with modifier 3 in a colour statement gives (vec4(1.0) - texture).aaa; the parentheses
// make the swizzle apply to the whole difference.
void WriteCombinerSource(std::string& out, int stage, int part, int modifier, int source)
{
    out += "(";
    if (modifier == 2 || modifier == 3)
        out += "vec4(1.0) - ";
    if (source >= 0 && source <= 3)
    {
        out += kSourceNames[source];
        if (source == 2)
            out += std::to_string(stage);
    }
    else
    {
        PrintConsole("Error: Unsupported combiner source %d\n", source);
        out += "vec4(1.0)";
    }
    out += ")";
    // Modifiers above 3 (the three-operand form's 5 and 7 among them) add no
    // prefix, but the operand still takes the statement's components: a bare
    // vec4 in a vec3 or float statement would not compile, and the draw
    // would then bind no program at all.
    const bool alpha = modifier == 1 || modifier == 3;
    static const char* const alphaSwizzle[] = {".aaaa", ".aaa", ".a"};
    static const char* const colorSwizzle[] = {".rgba", ".rgb", ".a"};
    out += alpha ? alphaSwizzle[part] : colorSwizzle[part];
}

// Unpacks a combiner word and appends one assignment to color. The low byte is operand B, the next
// byte the operation, then operand A, then the scale; an operand keeps its source in two bits and
// its modifier in six. For part 0, 0x01010103 gives color = (texture).rgba * (v_color).rgba.
void TranslateCombiner(std::string& out, int stage, uint32_t word, int part)
{
    const int sourceA = (word >> 16) & 3;
    const int modifierA = (word >> 18) & 0x3F;
    const int sourceB = word & 3;
    const int modifierB = (word >> 2) & 0x3F;
    const int scale = (word >> 24) & 0xFF;
    int operation;
    int sourceC = 0, modifierC = 0;
    // With this bit set the second byte holds a third operand instead of an operation number. A
    // byte of 0xA0 has selector 1, so it becomes operation 8, A * C + B, with C being the alpha of
    // prev. The modifier formula yields only 1, 3, 5 or 7.
    if (word & 0x8000)
    {
        sourceC = (word >> 8) & 3;
        modifierC = static_cast<int>(((word >> 10) & 6) + 1);
        switch ((word >> 13) & 3)
        {
        case 1:
            operation = 8;
            break;
        case 3:
            operation = 9;
            break;
        case 2:
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
            operation = 5;
            break;
        default:
            operation = 5;
            break;
        }
    }
    else
    {
        operation = (word >> 8) & 0xFF;
        // Dot products assign all four components at once. As a colour combiner they therefore
        // switch to the whole vec4, and as a separate alpha combiner they write nothing.
        if (operation == 6 || operation == 7)
        {
            if (part == 2)
                return;
            part = 0;
        }
    }

    // The part is a parameter because some operands need another width than the statement: a lerp
    // factor is always one float and dot operands are always vec3.
    auto source = [&](int src, int modifier, int asPart)
    {
        std::string text;
        WriteCombinerSource(text, stage, asPart, modifier, src);
        return text;
    };
    const std::string A = source(sourceA, modifierA, part);
    const std::string B = source(sourceB, modifierB, part);
    std::string expression;
    switch (operation)
    {
    case 0:
        expression = A;
        break;
    case 1:
        expression = A + " * " + B;
        break;
    case 2:
        expression = "(" + A + " + " + B + ")";
        break;
    case 3:
        expression = "(" + A + " + " + B + " - " + kPartTypes[part] + "(0.5))";
        break;
    case 4:
        expression = "(" + A + " - " + B + ")";
        break;
    case 5:
        // mix takes the second argument where the factor is 1, so C at 1 gives A and C at 0 gives
        // B.
        expression = "mix(" + B + ", " + A + ", " + source(sourceC, modifierC, 2) + ")";
        break;
    case 6:
        // Subtracting 0.5 from each operand and multiplying by 4 is the same as expanding both
        // from 0..1 to -1..1. Two operands of (1, 0.5, 0.5) give 4 * 0.25 = 1. Operation 6 keeps
        // the alpha of A, while 7 puts the dot product there too.
        expression = "vec4(vec3(4.0 * dot(" + source(sourceA, modifierA, 1) + " - vec3(0.5), " +
                     source(sourceB, modifierB, 1) + " - vec3(0.5))), " + source(sourceA, modifierA, 2) + ")";
        break;
    case 7:
        expression = "vec4(4.0 * dot(" + source(sourceA, modifierA, 1) + " - vec3(0.5), " +
                     source(sourceB, modifierB, 1) + " - vec3(0.5)))";
        break;
    case 8:
        expression = "(" + A + " * " + source(sourceC, modifierC, part) + " + " + B + ")";
        break;
    case 9:
        expression = "(" + A + " * " + source(sourceC, modifierC, part) + " - " + B + ")";
        break;
    default:
    {
        char message[64];
        snprintf(message, sizeof(message), "Error: Unsupported combiner operation %d\n", operation);
        ErrorString(message);
        // A constant of the right type keeps the shader compilable after an unknown operation.
        expression = std::string(kPartTypes[part]) + "(1.0)";
        break;
    }
    }
    out += "        color";
    out += kPartTargets[part];
    out += " = ";
    out += expression;
    // The scale is appended as a plain factor, which is why the sums and differences above are
    // wrapped in parentheses.
    if (scale != 1)
        out += " * float(" + std::to_string(scale) + ".0)";
    out += ";\n";
}

// Writes the declarations, then one block per texture stage that refines color in turn, and
// finally fog and the alpha test. The declarations mirror the vertex generator's varyings for the
// same key.
std::string GenerateFFPFragmentProgram(const FFPProgramKey& key, int version)
{
    const std::string I = version >= 300 ? "in " : "varying ";
    const char* const output = version >= 300 ? "_glesFragColor" : "gl_FragColor";
    const int stages = key.stageCount > kFFPMaxStages ? int(kFFPMaxStages) : int(key.stageCount);
    const bool alphaTest = key.alphaTestFunction != 0 && key.alphaTestFunction != 8;

    std::string s;
    if (version >= 300)
        s += "#version " + std::to_string(version) + " es\n";
    s += I + "lowp vec4 v_color;\n";
    if (alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
        s += I + "lowp vec4 _glesFogColorPreMul;\n" + I + "lowp vec4 _glesFogVar;\n";
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = std::to_string(i);
        if (IsCubeStage(key, i))
            s += I + "highp vec3 v_texCoord" + n + ";\nuniform samplerCube u_sampler" + n + ";\n";
        else
            s += I + (key.stageTexGen[i] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") +
                 n + ";\nuniform sampler2D u_sampler" + n + ";\n";
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    // GLSL ES 3.00 has no gl_FragColor, so the output is declared under its own name.
    if (version >= 300)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    // The divide by w is done per fragment into a local named like the varying of ordinary stages,
    // so the sampling code below serves both.
    for (int i = 0; i < stages; ++i)
        if (!IsCubeStage(key, i) && key.stageTexGen[i] == 2)
        {
            const std::string n = std::to_string(i);
            s += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n +
                 ".w;\n";
        }
    for (int i = 0; i < stages; ++i)
    {
        const std::string n = std::to_string(i);
        const char* sample = version >= 300 ? "texture" : (IsCubeStage(key, i) ? "textureCube" : "texture2D");
        // Each stage gets its own scope because it declares a variable called texture, which hides
        // the built-in function of that name. Without the braces the next stage could not call the
        // function.
        s += "    {\n        /* Combiner " + n + " */\n";
        s += std::string("        lowp vec4 texture = ") + sample + "(u_sampler" + n + ", v_texCoord" + n +
             ");\n";
        // prev keeps the result of the stage before while color is being overwritten, so a
        // separate alpha statement does not see the colour statement's new value.
        s += std::string("        lowp vec4 prev = ") + (i > 0 ? "color" : "v_color") + ";\n";
        // Equal words need only one vec4 statement; otherwise colour and alpha are assigned
        // separately.
        if (key.stageColorCombiner[i] == key.stageAlphaCombiner[i])
            TranslateCombiner(s, i, key.stageColorCombiner[i], 0);
        else
        {
            TranslateCombiner(s, i, key.stageColorCombiner[i], 1);
            TranslateCombiner(s, i, key.stageAlphaCombiner[i], 2);
        }
        s += "    }\n";
    }
    if (key.fogMode > 0)
        s += std::string("    ") + output + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s += std::string("    ") + output + " = color;\n";
    if (alphaTest)
    {
        // The table holds the opposite of each comparison, since the shader discards what fails.
        // Function 5 writes <=, so only alpha above the reference survives. Function 1 writes no
        // condition and every fragment is discarded.
        static const char* const discardOps[] = {nullptr, nullptr, ">=", "!=", ">", "<=", "==", "<"};
        const int function = key.alphaTestFunction;
        if (function >= 2 && function <= 7)
            s += std::string("    if (color.a ") + discardOps[function] + "_glesAlphaTestReference)\n";
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}

// Always returns a record that the caller owns, even when linking fails; the cache stores it
// either way, so a broken combination is not linked again on each request. The shaders stay with
// the caller.
FFPProgramGLES* CreateFFPProgram(uint32_t vertexShader, uint32_t fragmentShader, FFPConstantBufferMaker maker,
                                 void* makerContext)
{
    FFPProgramGLES* record = new FFPProgramGLES;
    record->params = new GpuProgramParamTable;
    record->vertexShader = vertexShader;
    record->fragmentShader = fragmentShader;

    GLuint program = glCreateProgram();
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    BindFixedAttributeLocations(program);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        LogGLSLInfo(program, 2, nullptr);
        glDeleteProgram(program);
        record->valueCache.Init(*record->params, -1, -1);
        return record;
    }
    record->program = program;
    // glUniform1i below writes to the current program, so this one has to be made current first.
    // Going through the cached call keeps the device's record of the current program correct.
    if (gGLESState)
        UseProgramCached(*gGLESState, program);
    else
        glUseProgram(program);
    ReadProgramUniforms(program, *record->params, nullptr, false);
    for (int i = 0; i < kFFPMaxStages; ++i)
    {
        char name[16];
        snprintf(name, sizeof(name), "u_sampler%d", i);
        GLint location = glGetUniformLocation(program, name);
        // Ties sampler i to texture unit i once, as uniform values stay with the program. A
        // location of -1 means the linker found no active sampler of that name.
        if (location >= 0)
            glUniform1i(location, i);
    }
    for (const ConstantBuffer& buffer : record->params->GetConstantBuffers())
    {
        // A supplied maker replaces the device's own buffer set; with neither present no buffers
        // are created.
        if (maker)
            maker(makerContext, buffer.nameID, buffer.size);
        else if (gGLESState)
            gGLESState->uniformBuffers.Create(buffer.nameID, buffer.size);
    }
    // Comes after ReadProgramUniforms, because the cache is set up from the parameter table that
    // call fills.
    record->valueCache.Init(*record->params, -1, -1);
    return record;
}

void ApplyFFPProgram(FFPProgramGLES& record, GLESDeviceState& state, const BuiltinShaderParamValues& builtins)
{
    // Runs even when the link failed; the check below then skips the values, since there is no
    // program to receive them.
    UseProgramCached(state, record.program);
    if (BuiltinsInBlocks())
        state.uniformBuffers.ResetBindings();
    if (record.program && record.params)
        ApplyGpuProgramValues(record.valueCache, *record.params, &builtins, nullptr);
}

// Accepts null. The shaders are not touched because other programs may share them, and the value
// cache is freed before the parameter table it was initialised from.
void DestroyFFPProgram(FFPProgramGLES* record)
{
    if (!record)
        return;
    if (record->program)
        glDeleteProgram(record->program);
    record->valueCache.Free();
    delete record->params;
    delete record;
}

// The same key type is sorted three ways, so one shader can serve many programs. The program map
// owns its records.
struct FFPProgramCache::Maps
{
    std::map<FFPProgramKey, FFPProgramGLES*, FFPProgramKeyLess> programs;
    std::map<FFPProgramKey, uint32_t, FFPVertexProgramKeyLess> vertexShaders;
    std::map<FFPProgramKey, uint32_t, FFPFragmentProgramKeyLess> fragmentShaders;
};

FFPProgramCache::FFPProgramCache(int glslVersion) : m_Maps(new Maps), m_Version(glslVersion) {}

// Clear makes GL calls for whatever is still cached, so after a lost context ForgetAll has to run
// first; Clear then finds empty maps.
FFPProgramCache::~FFPProgramCache()
{
    Clear();
    delete m_Maps;
}

FFPProgramGLES* FFPProgramCache::Get(const FFPProgramKey& key, FFPConstantBufferMaker maker, void* context)
{
    auto found = m_Maps->programs.find(key);
    if (found != m_Maps->programs.end())
        return found->second;

    // operator[] inserts 0 for a new key, and 0 means not created yet. If two keys differ only in
    // alphaTestFunction, the second finds its vertex shader here and compiles just a fragment
    // shader. The compile results are not tested at this point; a bad shader shows up as a failed
    // link.
    uint32_t& vertex = m_Maps->vertexShaders[key];
    if (vertex == 0)
    {
        vertex = glCreateShader(GL_VERTEX_SHADER);
        const std::string text = GenerateFFPVertexProgram(key, m_Version);
        CompileGLSLShader(vertex, 0, text.c_str());
    }
    uint32_t& fragment = m_Maps->fragmentShaders[key];
    if (fragment == 0)
    {
        fragment = glCreateShader(GL_FRAGMENT_SHADER);
        const std::string text = GenerateFFPFragmentProgram(key, m_Version);
        CompileGLSLShader(fragment, 1, text.c_str());
    }
    FFPProgramGLES* record = CreateFFPProgram(vertex, fragment, maker, context);
    m_Maps->programs[key] = record;
    return record;
}

// Needs the context current. The shaders can go before the programs, since GL keeps a deleted
// shader alive until no program has it attached.
void FFPProgramCache::Clear()
{
    for (auto& entry : m_Maps->vertexShaders)
        if (entry.second)
            glDeleteShader(entry.second);
    for (auto& entry : m_Maps->fragmentShaders)
        if (entry.second)
            glDeleteShader(entry.second);
    for (auto& entry : m_Maps->programs)
        DestroyFFPProgram(entry.second);
    m_Maps->programs.clear();
    m_Maps->vertexShaders.clear();
    m_Maps->fragmentShaders.clear();
}

// Makes no GL calls: a zero program name has DestroyFFPProgram free only the memory, and the
// shader names are simply dropped.
void FFPProgramCache::ForgetAll()
{
    for (auto& entry : m_Maps->programs)
    {
        entry.second->program = 0;
        DestroyFFPProgram(entry.second);
    }
    m_Maps->programs.clear();
    m_Maps->vertexShaders.clear();
    m_Maps->fragmentShaders.clear();
}

// Records whose link failed are counted as well.
size_t FFPProgramCache::GetProgramCount() const
{
    return m_Maps->programs.size();
}
size_t FFPProgramCache::GetVertexShaderCount() const
{
    return m_Maps->vertexShaders.size();
}
size_t FFPProgramCache::GetFragmentShaderCount() const
{
    return m_Maps->fragmentShaders.size();
}
