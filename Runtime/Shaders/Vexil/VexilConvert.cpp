/*
 * Turns shader text into a runtime shader in two stages: VexilParseText builds a tree, and
 * VexilConvertShader walks it from properties through subshaders and passes down to programs. The
 * fallback's subshaders are then appended by reference, and a last step copies those this shader
 * must change and drops what cannot be drawn. Name lookups go through FindShaderForParse, which
 * may parse another shader in the middle of this one. Two globals are therefore shared by nested
 * parses: the list of shaders being parsed, which stops cycles and limits depth, and
 * VexilCurrentShaderName, which a lookup saves and restores.
 */
#include "Runtime/Shaders/Vexil/VexilConvert.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>

using namespace Vexil;

namespace
{
int TagNameToID(const char* name)
{
    return ShaderTagNameToID(name);
}

// An id of -1 marks a literal, and ids with built-in kind bits do not come from the material, so
// neither is counted as a property use.
bool IsPlainProperty(int id)
{
    return id != -1 && (id & kBuiltinKindMask) == 0;
}

// A value is either a literal or a property reference, never both: {2.0, no property} becomes
// {2.0, -1}, while a value naming property 17 becomes {0.0, 17} and its literal is dropped.
ShaderValue ConvertValue(const ParserValue& v)
{
    return v.property == -1 ? ShaderValue{v.value, -1} : ShaderValue{0.0f, v.property};
}

ShaderColorValue ConvertColor(const ParserColor& c)
{
    // One property for the whole colour takes precedence; the four component values of the parser
    // are then ignored.
    if (c.property != -1)
    {
        ShaderColorValue out = LiteralColor(0, 0, 0, 0);
        out.vectorPropertyID = c.property;
        return out;
    }
    ShaderColorValue out;
    out.components[0] = ConvertValue(c.x);
    out.components[1] = ConvertValue(c.y);
    out.components[2] = ConvertValue(c.z);
    out.components[3] = ConvertValue(c.w);
    out.vectorPropertyID = -1;
    return out;
}

// Does two separate pieces of bookkeeping: the pass's set with its byte total, and the subshader's
// list, which is shared by its passes and keeps the order of first use.
void RecordPropertyUse(std::vector<int>& subShaderProperties, UsedPropertySet& used, int id, int bytes)
{
    if (!IsPlainProperty(id))
        return;
    // Bytes are added only when the id is new to the pass. A colour property used twice adds 16
    // once, and an id first seen as a 4-byte float stays at 4 even if it is used as a colour
    // later.
    if (used.ids.insert(id).second)
        used.bytes += bytes;
    if (std::find(subShaderProperties.begin(), subShaderProperties.end(), id) == subShaderProperties.end())
        subShaderProperties.push_back(id);
}

void RecordColorUse(std::vector<int>& list, UsedPropertySet& used, const ShaderColorValue& c)
{
    // Either the vector id or the component ids count, since literals carry -1 and are filtered
    // out. Four different component properties add 4 * 4 = 16 bytes, the same as one vector
    // property.
    RecordPropertyUse(list, used, c.vectorPropertyID, 16);
    for (const ShaderValue& v : c.components)
        RecordPropertyUse(list, used, v.propertyID, 4);
}

StencilFaceValues ConvertFace(const ParserStencilFace& face)
{
    StencilFaceValues out;
    out.compare = ConvertValue(face.comp);
    out.pass = ConvertValue(face.pass);
    out.fail = ConvertValue(face.fail);
    out.zFail = ConvertValue(face.zFail);
    return out;
}

// Builds into a fresh object so that no earlier binding of the destination survives. A negative
// source means the target is unbound.
void CopyBindings(const ParserChannelBindings& from, VertexChannelBindings& to)
{
    VertexChannelBindings fresh;
    for (int t = 1; t < ParserChannelBindings::kTargetCount && t < kVertexTargetCount; ++t)
        if (from.source[t] >= 0)
            fresh.Bind(from.source[t], t);
    // The parser's masks are taken as they are, replacing whatever the Bind calls left there.
    fresh.targetMask = from.targetMask;
    fresh.sourceMask = from.sourceMask;
    to = fresh;
}

// Converts every state value, but records property use only for shininess, the colours, the fog
// values, the alpha test reference and the stencil reference. Properties behind raster, blend,
// depth and the other stencil values are converted without entering the list or the byte total.
void ConvertPassState(ShaderState& state, const ParserPassState& p, std::vector<int>& list,
                      UsedPropertySet& used)
{
    state.shininess = ConvertValue(p.shininess);
    RecordPropertyUse(list, used, state.shininess.propertyID, 4);
    state.lighting = p.lighting;
    state.color = ConvertColor(p.color);
    RecordColorUse(list, used, state.color);
    state.matDiffuse = ConvertColor(p.matDiffuse);
    state.matAmbient = ConvertColor(p.matAmbient);
    state.matSpecular = ConvertColor(p.matSpecular);
    state.matEmission = ConvertColor(p.matEmission);
    for (const ShaderColorValue* c :
         {&state.matDiffuse, &state.matAmbient, &state.matSpecular, &state.matEmission})
        RecordColorUse(list, used, *c);
    state.separateSpecular = p.separateSpecular;
    state.fogStart = ConvertValue(p.fogStart);
    state.fogEnd = ConvertValue(p.fogEnd);
    state.fogDensity = ConvertValue(p.fogDensity);
    for (const ShaderValue* v : {&state.fogStart, &state.fogEnd, &state.fogDensity})
        RecordPropertyUse(list, used, v->propertyID, 4);
    state.fogColor = ConvertColor(p.fogColor);
    RecordColorUse(list, used, state.fogColor);
    state.fogMode = p.fogMode;
    state.colorMaterial = p.colorMaterial;
    state.alphaTestRef = ConvertValue(p.alphaTestRef);
    RecordPropertyUse(list, used, state.alphaTestRef.propertyID, 4);
    state.raster.cullMode = ConvertValue(p.cullMode);
    state.raster.offsetUnits = ConvertValue(p.offsetUnits);
    state.raster.offsetFactor = ConvertValue(p.offsetFactor);
    state.blend.alphaTestFunc = ConvertValue(p.alphaTestFunc);
    state.blend.srcBlend = ConvertValue(p.srcBlend);
    state.blend.dstBlend = ConvertValue(p.dstBlend);
    state.blend.srcBlendAlpha = ConvertValue(p.srcBlendAlpha);
    state.blend.dstBlendAlpha = ConvertValue(p.dstBlendAlpha);
    state.blend.blendOp = ConvertValue(p.blendOp);
    state.blend.blendOpAlpha = ConvertValue(p.blendOpAlpha);
    state.blend.colorMask = ConvertValue(p.colorMask);
    state.blend.alphaToMask = ConvertValue(p.alphaToMask);
    state.depth.zWrite = ConvertValue(p.zWrite);
    state.depth.zTest = ConvertValue(p.zTest);
    state.stencilRef = ConvertValue(p.stencilRef);
    RecordPropertyUse(list, used, state.stencilRef.propertyID, 4);
    state.stencil.readMask = ConvertValue(p.stencilReadMask);
    state.stencil.writeMask = ConvertValue(p.stencilWriteMask);
    state.stencil.both = ConvertFace(p.stencilBoth);
    state.stencil.front = ConvertFace(p.stencilFront);
    state.stencil.back = ConvertFace(p.stencilBack);
    // Comes last, once all the fields above are filled; the result is not used here.
    state.GetStateObjects(0, GetGlobalPropertySheet());
}

// GLSL, Metal and the assembly program prefixes this engine knows.
bool IsKnownProgramText(const std::string& text)
{
    static const char* const kPrefixes[] = {"!!GLES3",    "!!GLES",     "metal_vs", "metal_fs",
                                            "!!ARBvp1.0", "!!ARBfp1.0", "!!error"};
    // Compares only the first characters, so the text may go on after the prefix. A text shorter
    // than the prefix, the empty one included, does not match it.
    for (const char* prefix : kPrefixes)
        if (text.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    return false;
}

// Shaders whose text is being parsed (nested through name lookups): a
// lookup that lands on one of them is a cycle and finds nothing.
std::vector<Shader*>& ShadersBeingParsed()
{
    static std::vector<Shader*> shaders;
    return shaders;
}

bool IsBeingParsed(Shader* shader)
{
    const auto& list = ShadersBeingParsed();
    return std::find(list.begin(), list.end(), shader) != list.end();
}

// False when the shader is still to be parsed: too many parses already run
// within each other.
bool ParsePendingShader(Shader* shader)
{
    // True also covers a shader in the middle of its own parse, which must not be entered again.
    // Callers that need a finished shader have to ask IsBeingParsed themselves.
    if (!shader->NeedsParse() || IsBeingParsed(shader))
        return true;
    // The list holds the parses already running: with 32 entries, 32 >= 32 refuses to start a 33rd
    // inside them.
    if (ShadersBeingParsed().size() >= kVexilMaxNestedShaderParses)
        return false;
    shader->EnsureParsed();
    return true;
}

void ReportTooDeep(const std::string& current, const std::string& name)
{
    ErrorString(
        FormatString("Shader '%s': shader '%s' is not parsed: shaders that name each other (Fallback, "
                     "UsePass, Dependency) nest more than %d deep",
                     current.c_str(), name.c_str(), (int)kVexilMaxNestedShaderParses)
            .c_str());
}

// Returns the passes of another shader by pointer, not copies. An empty result means the reference
// could not be resolved; only a malformed reference adds an error here.
std::vector<Pass*> ResolveUsePass(const std::string& reference, ShaderDependencies& dependencies, bool baked,
                                  ShaderErrors& errors)
{
    std::vector<Pass*> found;
    // Splits at the last slash because shader names may contain slashes themselves: "A/B/BASE"
    // gives shader "A/B" and pass "BASE". A slash at position 0 would leave an empty shader name
    // and is refused.
    const size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.AddError("UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
        return found;
    }
    // The shader name is held in a 256-byte record: longer names find nothing.
    if (slash > kUsePassMaxShaderName)
        return found;
    const std::string shaderName = reference.substr(0, slash);
    const std::string passName = reference.substr(slash + 1);
    Shader* shader = FindShaderForParse(shaderName, dependencies, baked);
    ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
        return found;
    // Only the first subshader of the named shader is searched, even if later ones hold a pass of
    // that name.
    parsed->GetSubShader(0).FindPassesByName(passName, found);
    return found;
}

// Returns null when a UsePass yields no pass: the whole subshader is given up rather than drawn
// with a pass missing. The caller then skips it and goes on with the next one.
SubShader* ConvertSubShader(const ParserSubShader& tree, ShaderDependencies& dependencies, bool baked,
                            ShaderErrors& errors, Shader* shader)
{
    SubShader* sub = new SubShader();
    // Only a starting size, as one UsePass can bring in several passes.
    sub->passes.reserve(tree.passes.size());
    for (const ParserBasePass* base : tree.passes)
    {
        switch (base->kind)
        {
        case ParserBasePass::kNormal:
            sub->AppendPass(
                VexilConvertPass(*static_cast<const ParserPass*>(base), errors, sub->propertyIds, shader));
            ++sub->passCount;
            break;
        case ParserBasePass::kGrabPass:
            sub->AppendPass(VexilConvertGrabPass(*static_cast<const ParserGrabPass*>(base)));
            ++sub->passCount;
            break;
        case ParserBasePass::kUsePass:
        {
            std::vector<Pass*> passes =
                ResolveUsePass(static_cast<const ParserUsePass*>(base)->name, dependencies, baked, errors);
            if (passes.empty())
            {
                delete sub;
                return nullptr;
            }
            for (Pass* pass : passes)
                sub->AppendPass(pass);
            // One UsePass may match several passes and each counts, so passCount can exceed the
            // number of passes in the tree.
            sub->passCount += (int)passes.size();
            break;
        }
        default:
            break;
        }
    }
    sub->tags = tree.tags;
    sub->lod = tree.lod;
    return sub;
}

// Appends the fallback's subshaders after the shader's own, so its own keep their place at the
// front. A fallback that cannot be found is only logged, and the shader goes on with what it has.
void AddFallbackSubShaders(ParsedShader& parsed, ShaderDependencies& dependencies, bool baked)
{
    if (parsed.fallbackName.empty())
        return;
    // This lookup may parse the fallback first, which in turn resolves that shader's own fallback.
    // Its list is therefore complete when it is read below.
    Shader* fallback = FindShaderForParse(parsed.fallbackName, dependencies, baked);
    ParsedShader* source = fallback != nullptr ? fallback->GetParsedShader() : nullptr;
    if (source == nullptr)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", VexilCurrentShaderName.c_str(),
                     parsed.fallbackName.c_str());
        return;
    }
    // A source with a chain of 31 is taken and gives this shader 32; a source at 32 is refused, so
    // no chain grows past the limit.
    if (source->fallbackChain >= kVexilMaxFallbackChain)
    {
        ErrorString(FormatString("Shader '%s': fallback shader '%s' is not taken: it already falls back "
                                 "through %d shaders",
                                 VexilCurrentShaderName.c_str(), parsed.fallbackName.c_str(),
                                 source->fallbackChain)
                        .c_str());
        return;
    }
    parsed.fallbackChain = source->fallbackChain + 1;
    // Many shaders may fall back to one with many subshaders: each holds
    // the fallback's subshaders themselves, not copies (those are made
    // below, where this shader's sheet changes one).
    parsed.subShaders.reserve(parsed.subShaders.size() + source->subShaders.size());
    for (SubShader* sub : source->subShaders)
    {
        // Each shader that lists the subshader holds one reference, given back by Release when the
        // entry is replaced or removed.
        sub->Retain();
        parsed.subShaders.push_back(sub);
    }
}

// Whether a fallback's subshader serves this shader's sheet as it stands:
// every pass drawable and the channels the same. Else the shader takes a
// private copy and prepares that, as a copy of its own.
bool SharedSubShaderFits(SubShader& sub, const PropertySheet* sheet)
{
    // A subshader that needs the default pass, or whose counted passes differ from the passes it
    // holds, was already adapted to another sheet and cannot be shared as it stands.
    if (sub.needsDefaultPass || sub.passCount != sub.GetTotalPassCount())
        return false;
    uint32_t channels = 0;
    for (Pass* pass : sub.passes)
    {
        if (!pass->IsSupported(sheet))
            return false;
        channels |= pass->PrepareChannelBindings(sheet);
    }
    // The channels needed under this sheet are gathered over all the passes and must equal those
    // stored in the subshader, since other shaders read the same stored value.
    return channels == sub.channelsUsed;
}

// The order of the steps matters: shared subshaders that do not fit are replaced by private copies
// first, so that the removal and channel steps after it change only subshaders this shader holds
// alone.
void ResolveShaderDependencies(ParsedShader& parsed, ShaderDependencies& dependencies, bool baked)
{
    // The lookup is also made for its side effect: when not baked, it enters the shader in the
    // dependency list. A missing one is logged and nothing more.
    for (const auto& dependency : parsed.dependencies)
        if (FindShaderForParse(dependency.second, dependencies, baked) == nullptr)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n",
                         VexilCurrentShaderName.c_str(), dependency.first.c_str(), dependency.second.c_str());
    // Takes the pointer by reference, so that the private copy replaces the shared entry in place
    // and the order of the subshaders is kept.
    for (SubShader*& sub : parsed.subShaders)
        if (sub->IsShared() && !SharedSubShaderFits(*sub, parsed.defaultProperties))
        {
            SubShader* own = new SubShader(*sub);
            sub->Release();
            sub = own;
        }
    // Runs backwards so that an erase does not shift entries still to be visited: three subshaders
    // are taken as 2, 1, 0, and an empty list ends at once. Shared ones are skipped, as they have
    // just been found to fit and belong to other shaders too.
    for (size_t i = parsed.subShaders.size(); i-- > 0;)
        if (!parsed.subShaders[i]->IsShared() &&
            !parsed.subShaders[i]->RemoveUnsupportedPasses(parsed.defaultProperties))
        {
            parsed.subShaders[i]->Release();
            parsed.subShaders.erase(parsed.subShaders.begin() + i);
        }
    for (SubShader* sub : parsed.subShaders)
    {
        if (!sub->IsShared())
            sub->PrepareChannels(parsed.defaultProperties);
        // Bounded by both counts because they can differ after passes were removed. Only normal
        // passes are asked for their state's properties.
        for (int p = 0; p < sub->passCount && p < sub->GetTotalPassCount(); ++p)
            if (sub->passes[p]->kind == Pass::kNormal)
                sub->passes[p]->state.CollectPropertyIds(parsed.defaultProperties, parsed.propertyIds);
    }
}
} // namespace

// The caller owns the returned tree. An accepted parse may still have recorded errors, so a
// non-null result alone does not mean the text was free of them.
ParserShader* VexilParseText(const char* text, size_t length, int renderer, ShaderErrors& errors)
{
    errors.Clear();
    // Skips a UTF-8 byte order mark. The casts are needed where char is signed, since 0xEF would
    // otherwise compare as -17. A text of just the three mark bytes goes on with length 0.
    if (length > 2 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    VexilParseContext context;
    context.rendererType = renderer;
    context.propertyNameToId = &VexilPropertyNameToID;
    context.tagNameToId = &TagNameToID;
    context.keywordIndex = &GetShaderKeywordIndex;
    context.subProgramExcludedForDevice = &SubProgramExcludedForDevice;
    // The context keeps its own default limit unless the device reports one.
    if (gGraphicsCaps.gles.maxUniformBlockSize > 0)
        context.maxConstantBufferSize = gGraphicsCaps.gles.maxUniformBlockSize;
    // Cleared first so that messages from this parse cannot carry the name of the shader parsed
    // before it.
    VexilCurrentShaderName.clear();
    VexilCurrentShaderName.reserve(99);
    ParserShader* tree = new ParserShader();
    const int result = VexilParseTree(text, length, context, *tree, errors);
    VexilCurrentShaderName = std::string(VexilCurrentShaderName);
    if (result != kVexilParseAccepted)
    {
        delete tree;
        return nullptr;
    }
    return tree;
}

// With outTree set, the tree goes to the caller on every path, also when null is returned because
// of errors; without it, the tree is deleted here on each path.
ParsedShader* VexilParseShader(const char* text, size_t length, ShaderDependencies& dependencies, bool baked,
                               ParserShader** outTree, ShaderErrors& errors, int renderer, Shader* shader)
{
    ParserShader* tree = VexilParseText(text, length, renderer, errors);
    if (outTree != nullptr)
        *outTree = tree;
    if (tree == nullptr)
        return nullptr;
    // Tests what the parser recorded, before any conversion. Errors added by the conversion come
    // later and are not tested again; the result then depends on whether a subshader is left.
    if (errors.HasErrors())
    {
        if (outTree == nullptr)
            delete tree;
        return nullptr;
    }
    ParsedShader* parsed = VexilConvertShader(*tree, dependencies, baked, errors, shader);
    // Read now because the tree may be deleted on the next lines.
    const bool fallbackOff = tree->fallbackOff;
    if (outTree == nullptr)
        delete tree;
    if (!parsed->subShaders.empty())
        return parsed;
    // With the fallback switched off, having no usable subshader is accepted without an error,
    // though the result is still null.
    if (!fallbackOff)
        errors.AddError("No subshaders can run on this graphics card", -1, true);
    delete parsed;
    return nullptr;
}

ParsedShader* VexilConvertShader(const ParserShader& tree, ShaderDependencies& dependencies, bool baked,
                                 ShaderErrors& errors, Shader* shader)
{
    // When baked, the list is input and searched by the lookups; otherwise it is output, emptied
    // here and refilled by them.
    if (!baked)
        dependencies.clear();
    ParsedShader* parsed = new ParsedShader();
    // A shader naming itself leaves fallbackName empty, so AddFallbackSubShaders returns at once
    // and the rest of the shader is still converted.
    if (!tree.fallback.empty() && tree.fallback == tree.name)
        errors.AddError("can't fallback to the same shader name '" + tree.fallback + "'", 0, true);
    else
        parsed->fallbackName = tree.fallback;
    parsed->customEditor = tree.customEditor;
    parsed->dependencies = tree.dependencies;

    PropertySheet* sheet = new PropertySheet();
    for (const ParserProperty& property : tree.properties)
    {
        const FastPropertyName id = FastPropertyName::FromString(property.name.c_str());
        switch (property.kind)
        {
        case ParserProperty::kColor:
            // Colours and plain vectors store their value the same way; this extra call is what
            // sets a colour apart in the sheet.
            sheet->AddColorProperty(id);
            sheet->SetVector(id, property.defaultValue);
            break;
        case ParserProperty::kVector:
            sheet->SetVector(id, property.defaultValue);
            break;
        case ParserProperty::kFloat:
        case ParserProperty::kRange:
            // A range keeps only its default, held in the first component, just like a float.
            sheet->SetFloat(id, property.defaultValue[0]);
            break;
        case ParserProperty::kTexture:
        {
            // The entry may already hold a slot, which is deleted only after the new one is in
            // place. The new slot is tied to this sheet and to the entry's scale and offset before
            // the companions are created from the entry.
            TexEnvEntry& entry = sheet->GetOrCreateTexEnv(id);
            const TexEnv* old = entry.texEnv;
            entry.texEnv = VexilConvertTextureOptions(property.textureDefault);
            entry.texEnv->SetOwner(sheet);
            entry.texEnv->SetScaleOffsetVector(entry.scaleOffsetVector);
            delete old;
            sheet->CreateTexEnvCompanions(id, entry);
            break;
        }
        default:
            break;
        }
    }
    // Must be set before ResolveShaderDependencies, which tests passes and prepares channels
    // against these defaults.
    parsed->defaultProperties = sheet;

    parsed->subShaders.reserve(tree.subShaders.size());
    for (const ParserSubShader* sub : tree.subShaders)
        if (SubShader* converted = ConvertSubShader(*sub, dependencies, baked, errors, shader))
            parsed->subShaders.push_back(converted);
    // The fallback comes before the resolve step, so that its subshaders go through the same
    // checks as the shader's own.
    AddFallbackSubShaders(*parsed, dependencies, baked);
    ResolveShaderDependencies(*parsed, dependencies, baked);
    return parsed;
}

// Returns a shader that is already parsed, or null when it is missing, part of a cycle or too
// deeply nested. Parsing another shader overwrites the current name, hence the save here and the
// restores below.
Shader* FindShaderForParse(const std::string& name, ShaderDependencies& dependencies, bool baked)
{
    const std::string saved = VexilCurrentShaderName;
    Shader* result = nullptr;
    bool tooDeep = false;
    if (baked)
    {
        // A baked reference may use an older name, so a candidate matches under either the given
        // or the renamed one. Null means there is no other name to try.
        const char* renamed = ShaderRenameTable::Lookup(name.c_str());
        for (const PPtr<Shader>& reference : dependencies)
        {
            Shader* candidate = reference.Dereference();
            if (candidate == nullptr)
                continue;
            // Each candidate is parsed before its name is compared, even if it turns out to be
            // another shader. One that is too deep is passed over, and reported only if no later
            // candidate matches.
            if (!ParsePendingShader(candidate))
            {
                tooDeep = true;
                continue;
            }
            const std::string candidateName = candidate->GetShaderName();
            if (candidateName == name || (renamed != nullptr && candidateName == renamed))
            {
                result = candidate;
                break;
            }
        }
    }
    else
        result = FindShaderByName(name.c_str());
    VexilCurrentShaderName = saved;
    if (result == nullptr && tooDeep)
        ReportTooDeep(saved, name);
    // Catches cycles: if A falls back to B and B to A, the lookup made by B finds A still in the
    // list and returns null, so B is finished without it.
    if (result == nullptr || IsBeingParsed(result))
        return nullptr;
    const bool parsed = ParsePendingShader(result);
    VexilCurrentShaderName = saved;
    if (!parsed)
    {
        ReportTooDeep(saved, name);
        return nullptr;
    }
    // Recorded only after a successful lookup and once per shader, in order of first use. A baked
    // list is left unchanged.
    if (!baked &&
        std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(result)) == dependencies.end())
        dependencies.push_back(PPtr<Shader>(result));
    return result;
}

// Must be paired with VexilEndShaderParse on every path: an entry left behind would hide the
// shader from later lookups and use up one level of the nesting limit.
void VexilBeginShaderParse(Shader* shader)
{
    ShadersBeingParsed().push_back(shader);
}

void VexilEndShaderParse(Shader* shader)
{
    // Searches for the entry instead of popping the last one, so a shader that is not listed does
    // no harm.
    auto& list = ShadersBeingParsed();
    auto it = std::find(list.begin(), list.end(), shader);
    if (it != list.end())
        list.erase(it);
}

// ---------------------------------------------------------------- passes

Pass* VexilConvertPass(const ParserPass& tree, ShaderErrors& errors, std::vector<int>& subShaderProperties,
                       Shader* shader)
{
    (void)shader;
    Pass* pass = new Pass(Pass::kNormal);
    // Records state uses in both the pass's set and the subshader's list, unlike the programs
    // below, which reach only the set.
    ConvertPassState(pass->state, tree.state, subShaderProperties, pass->usedProperties);
    CopyBindings(tree.state.channels, pass->channels);
    pass->tags = tree.state.tags;
    pass->name = tree.state.name;
    for (int slot = 0; slot < kProgramSlotCount && slot < kProgramTypeCount; ++slot)
    {
        if (tree.programs[slot] == nullptr)
            continue;
        Program* program = VexilConvertProgram(*tree.programs[slot], slot, tree.state.gpuProgramId, errors,
                                               pass->usedProperties);
        // The pass has to hold its own reference by now, because the one from the creation is
        // given up on the next line.
        pass->programChannels |= pass->SetProgram(slot, program);
        program->Release();
    }
    // Brings the properties found in program parameters into the subshader's list, skipping those
    // the state already put there.
    for (const int id : pass->usedProperties.ids)
        if (std::find(subShaderProperties.begin(), subShaderProperties.end(), id) ==
            subShaderProperties.end())
            subShaderProperties.push_back(id);
    // Stages keep the index they have in the tree.
    pass->textureStages.resize(tree.textureStages.size());
    for (size_t i = 0; i < tree.textureStages.size(); ++i)
    {
        const ParserTextureStage& from = tree.textureStages[i];
        TextureStage& to = pass->textureStages[i];
        to.textureName = from.textureName;
        RecordPropertyUse(subShaderProperties, pass->usedProperties, to.textureName, 88);
        to.matrixName = from.matrixName;
        RecordPropertyUse(subShaderProperties, pass->usedProperties, to.matrixName, 64);
        to.colorCombiner = from.colorCombiner;
        to.alphaCombiner = from.alphaCombiner;
        if (from.hasConstantColor)
        {
            to.constantColor = ConvertColor(from.constantColor);
            to.hasConstantColor = true;
            RecordColorUse(subShaderProperties, pass->usedProperties, to.constantColor);
        }
    }
    return pass;
}

Pass* VexilConvertGrabPass(const ParserGrabPass& tree)
{
    Pass* pass = new Pass(Pass::kGrabPass);
    pass->name = tree.name;
    pass->tags = tree.tags;
    // Without a texture name, grabTextureName keeps the value it got from the constructor.
    if (!tree.textureName.empty())
        pass->grabTextureName = FastPropertyName::FromString(tree.textureName.c_str()).index;
    return pass;
}

// Groups the variants by keyword mask in three parallel vectors, then offers the supported ones of
// each mask, or the unsupported ones if there are no others. Masks keep the order in which they
// first appear.
Program* VexilConvertProgram(const ParserProgram& tree, int programType, int gpuProgramId,
                             ShaderErrors& errors, UsedPropertySet& used)
{
    static const KeywordMask nativeShadowBit = ShaderKeywordBit(GetShaderKeywordIndex("SHADOWS_NATIVE"));
    const bool nullDevice = !IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull;
    std::vector<KeywordMask> masks;
    std::vector<std::vector<SubProgram*>> supported, unsupported;
    for (const ParserSubProgram* sub : tree.subPrograms)
    {
        auto at = std::find(masks.begin(), masks.end(), sub->keywords);
        // Taken before the push, which may invalidate the iterator. For a new mask it equals the
        // old size, which is exactly where the new entries land.
        size_t index = at - masks.begin();
        if (at == masks.end())
        {
            masks.push_back(sub->keywords);
            supported.emplace_back();
            unsupported.emplace_back();
        }
        // A variant skipped here or for unknown text leaves its mask with empty lists, which add
        // nothing to the pairs later.
        if ((sub->keywords & nativeShadowBit) && !nullDevice && !gGraphicsCaps.hasNativeShadowMap)
            continue;
        if (!IsKnownProgramText(sub->text))
            continue;
        SubProgram* converted = VexilConvertSubProgram(*sub, errors, used);
        if (converted->gpuProgram != nullptr && converted->gpuProgram->IsSupported())
            supported[index].push_back(converted);
        else
            unsupported[index].push_back(converted);
    }
    std::vector<std::pair<SubProgram*, KeywordMask>> pairs;
    for (size_t i = 0; i < masks.size(); ++i)
    {
        // With one supported and two unsupported variants under a mask, only the supported one is
        // offered; with two unsupported and none supported, both are.
        std::vector<SubProgram*>& taken = !supported[i].empty() ? supported[i] : unsupported[i];
        for (SubProgram* sub : taken)
            pairs.emplace_back(sub, masks[i]);
        // Unsupported variants of a mask that has a supported one are not
        // offered; nothing else holds them, so they go here.
        if (!supported[i].empty())
            for (SubProgram* sub : unsupported[i])
                delete sub;
    }
    Program* program = new Program((int)pairs.size(), programType);
    program->gpuProgramId = gpuProgramId;
    for (const auto& pair : pairs)
        program->AddSubProgram(pair.first, pair.second);
    return program;
}

// The caller owns the new object; VexilConvertShader places it in the sheet's entry.
TexEnv* VexilConvertTextureOptions(const ParserTextureOptions& options)
{
    return new TexEnv(options.dimension, options.defaultTexture.c_str(), options.matrixName.c_str(),
                      options.texGenMode);
}

SubProgram* VexilConvertSubProgram(const ParserSubProgram& tree, ShaderErrors& errors, UsedPropertySet& used)
{
    SubProgram* sub = new SubProgram(tree.text.c_str(), errors);
    // Channels come from the first source that has any: the program text, then the tree, then a
    // lone vertex binding.
    if (sub->channels.targetMask == 0)
        CopyBindings(tree.channels, sub->channels);
    if (sub->channels.targetMask == 0)
        sub->channels.Bind(kShaderChannelVertex, 1);
    GpuProgramParamTable& table = *sub->paramTables[0];
    // The buffer index -1 marks a parameter outside any constant buffer. Passing the set lets the
    // table record property use for the pass.
    for (const ParserVectorParam& p : tree.vectorParams)
        table.AddVectorParam(p.index, p.type, p.dimension, p.name.c_str(), -1, &used);
    for (const ParserMatrixParam& p : tree.matrixParams)
        table.AddMatrixParam(p.index, p.type, p.name.c_str(), p.rowCount, 4, -1, &used);
    if (!tree.constantBuffers.empty())
    {
        for (const ParserConstantBuffer& buffer : tree.constantBuffers)
        {
            // Stays -1 when no binding carries the buffer's name; if several do, the last one
            // wins.
            int binding = -1;
            for (const ParserBufferParam& b : tree.constantBufferBindings)
                if (b.name == buffer.name)
                    binding = b.index;
            // Rounded up to whole vectors without leaving the int range.
            const int size =
                (int)std::min<int64_t>(((int64_t)buffer.size + 15) & ~int64_t(15), INT_MAX & ~15);
            // Table and device get the same rounded size: 20 bytes become (20 + 15) & ~15 = 32,
            // and 16 stay 16. The returned index ties the parameters below to this buffer.
            const int index = table.AddConstantBuffer(buffer.name.c_str(), size, binding);
            // Without a device the table is still filled in full.
            if (IsGfxDevice())
                GetGfxDevice().CreateConstantBuffer(FastPropertyName::FromString(buffer.name.c_str()).index,
                                                    size);
            for (const ParserVectorParam& p : buffer.vectorParams)
                table.AddVectorParam(p.index, p.type, p.dimension, p.name.c_str(), index, &used);
            for (const ParserMatrixParam& p : buffer.matrixParams)
                table.AddMatrixParam(p.index, p.type, p.name.c_str(), p.rowCount, 4, index, &used);
        }
    }
    // Keep this place in the order: vector, matrix and constant buffer entries go in before it,
    // texture and buffer parameters after it.
    table.MakeReady();
    for (const ParserTextureParam& p : tree.textureParams)
        table.AddTextureParam(p.index, p.samplerIndex, p.name.c_str(), p.dimension, &used);
    // With 16 units, a 17th texture marks the program unsupported. This has to happen before
    // VexilConvertProgram sorts the variants by IsSupported.
    if (sub->gpuProgram != nullptr && (int)table.GetTextureParams().size() > gGraphicsCaps.maxTexUnits)
        sub->gpuProgram->MarkUnsupported();
    for (const ParserBufferParam& p : tree.bufferParams)
        table.AddBufferParam(p.index, p.name.c_str(), &used);
    return sub;
}
