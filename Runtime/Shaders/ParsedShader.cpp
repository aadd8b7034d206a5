/*
 * Prepares loaded subshaders for drawing: it drops passes the device cannot draw, then derives
 * from the pass and subshader tags which subshader serves each render path, the shadow passes and
 * the render queue. PostLoad drives the second half, running AnalyzePasses on each subshader
 * before it reads their renderPaths. Shadow passes are remembered as indexes into the pass list,
 * so passes must be removed or inserted before that analysis. Subshaders and passes are reference
 * counted, because several shaders can hold the same ones.
 */
#include "Runtime/Shaders/ParsedShader.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Vexil
{
int g_GlobalMaximumLOD = INT_MAX;

// Matches a queue name as a prefix and adds the number behind it: "Transparent+100" gives 3100 and
// "Geometry-10" gives 1990. Text after the number is ignored, but a known name followed by
// something that is not a number fails. On false, outQueue is left untouched.
bool ParseRenderQueue(const std::string& text, int& outQueue)
{
    static const struct
    {
        const char* name;
        int queue;
    } kQueues[] = {{"BACKGROUND", 1000},
                   {"GEOMETRY", 2000},
                   {"ALPHATEST", 2450},
                   {"TRANSPARENT", 3000},
                   {"OVERLAY", 4000}};
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const auto& q : kQueues)
    {
        const size_t length = std::strlen(q.name);
        if (upper.size() < length || upper.compare(0, length, q.name) != 0)
            continue;
        if (upper.size() == length)
        {
            outQueue = q.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        if (end != rest)
        {
            const long long value = (long long)q.queue + offset;
            outQueue = (int)(value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- subshader

SubShader::SubShader(const SubShader& other)
    : passes(other.passes), passCount((int)other.passes.size()), tags(other.tags),
      channelsUsed(other.channelsUsed), lod(other.lod), castsShadows(other.castsShadows),
      shadowCasterPass(other.shadowCasterPass), shadowCollectorPass(other.shadowCollectorPass)
{
    // The destructor releases each pass, so the copied pointers need references of their own. The
    // copy's renderPaths, queue and forward-add flags stay at their defaults until AnalyzePasses
    // runs on it, and its passCount again covers the whole list.
    for (Pass* pass : passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : passes)
        pass->Release();
}

void SubShader::Release()
{
    // The count starts at 1 for the creator. The caller must not use the pointer after giving up
    // its reference.
    if (--m_References == 0)
        delete this;
}

// Takes its own reference and keeps passCount in step, whereas AppendPass takes over the caller's
// reference and leaves passCount alone. Existing indexes shift by one, so shadowCasterPass and
// shadowCollectorPass need a new AnalyzePasses.
void SubShader::InsertPassAtFront(Pass* pass)
{
    passes.insert(passes.begin(), pass);
    pass->Retain();
    ++passCount;
}

void SubShader::FindPassesByName(const std::string& name, std::vector<Pass*>& out) const
{
    // The output list is not cleared, so matches from several subshaders can be gathered in one.
    // The caller has to release each pass it receives.
    for (Pass* pass : passes)
        if (pass->name == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
}

int SubShader::FindPassWithLightMode(int lightMode) const
{
    const int lightModeTag = ShaderTagNameToID("LIGHTMODE");
    // passCount can be below the list's size, because RemoveUnsupportedPasses counts unsupported
    // shadow passes out without erasing them. With five passes and one counted out, indexes 0 to 3
    // are searched.
    for (int i = 0; i < passCount && i < (int)passes.size(); ++i)
    {
        const int value = passes[i]->GetTag(lightModeTag);
        if (value != -1 && CompareIgnoreCase(ShaderTagIDToName(value), GetLightModeName(lightMode)) == 0)
            return i;
    }
    return -1;
}

void SubShader::AnalyzePasses()
{
    const int shadowSupportTag = ShaderTagNameToID("SHADOWSUPPORT");
    const int forceNoShadowTag = ShaderTagNameToID("ForceNoShadowCasting");
    const int trueValue = ShaderTagNameToID("true");
    const int queueTag = ShaderTagNameToID("QUEUE");
    // One bit per render path: 1 for vertex, 2 for lightmapped vertex, 4 for forward base, 8 for
    // prepass. PostLoad tests them as 1 << path. A ForwardAdd pass sets no bit, so it does not
    // make a subshader usable for forward by itself.
    renderPaths = 0;
    forwardAddHasShadows = false;
    bool sawAlways = false;
    for (Pass* pass : passes)
    {
        switch (pass->GetLightMode())
        {
        case kLightModeVertex:
            renderPaths |= 1;
            break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            renderPaths |= 2;
            break;
        case kLightModeForwardBase:
            renderPaths |= 4;
            break;
        case kLightModePrepassBase:
        case kLightModePrepassFinal:
            renderPaths |= 8;
            break;
        case kLightModeForwardAdd:
            hasForwardAdd = true;
            if (pass->state.HasShadowVariants() || pass->HasTag(shadowSupportTag))
                forwardAddHasShadows = true;
            break;
        case kLightModeAlways:
            sawAlways = true;
            break;
        default:
            break;
        }
    }
    // A subshader whose only recognised passes are Always passes serves vertex and forward (1 +
    // 4). With a PrepassBase pass beside them the mask stays 8.
    if (renderPaths == 0 && sawAlways)
        renderPaths = 5;
    shadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
    shadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
    auto force = tags.find(forceNoShadowTag);
    if (force != tags.end() && force->second == trueValue)
        castsShadows = false;
    // -1 means no usable queue of its own, whether the tag is absent or does not parse;
    // GetSubShaderRenderQueue then falls back to the shader's queue.
    queue = -1;
    auto q = tags.find(queueTag);
    if (q != tags.end())
    {
        const char* name = ShaderTagIDToName(q->second);
        int value;
        if (ParseRenderQueue(name, value))
            queue = value;
        else
            ErrorString((std::string("Undefined Queue: '") + name + "'").c_str());
    }
}

void SubShader::PrepareChannels(const PropertySheet* sheet)
{
    channelsUsed = 0;
    for (Pass* pass : passes)
        channelsUsed |= pass->PrepareChannelBindings(sheet);
}

void SubShader::ReleaseDeviceResources()
{
    for (Pass* pass : passes)
        pass->ReleaseDeviceResources();
}

// Run this once per subshader: unsupported shadow passes stay in the list, so a second run would
// lower passCount for them again. False can come after some passes are already erased, so a
// rejected subshader is not left as it was.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet)
{
    const int lightModeTag = ShaderTagNameToID("LIGHTMODE");
    const int casterValue = ShaderTagNameToID("SHADOWCASTER");
    const int collectorValue = ShaderTagNameToID("SHADOWCOLLECTOR");
    const int rgbmValue = ShaderTagNameToID("VertexLMRGBM");
    auto isShadowPass = [&](const Pass* pass)
    {
        const int value = pass->GetTag(lightModeTag);
        return value == casterValue || value == collectorValue;
    };
    if (passes.empty())
        return true;
    bool removed = false;
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        if (pass->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        // An unsupported shadow pass does not disqualify the subshader; it is only counted out.
        if (isShadowPass(pass))
        {
            --passCount;
            ++i;
            continue;
        }
        // Without fixed function, unsupported passes are erased and the verdict waits until the
        // end of the loop. With it, the first unsupported pass rejects the subshader, except a
        // VertexLMRGBM pass, which is dropped without a warning.
        if (!gGraphicsCaps.hasFixedFunction)
        {
            PrintConsole("WARNING: Shader ");
            PrintConsole("Unsupported: '%s' - Pass '%s' removed.\n", VexilCurrentShaderName.c_str(),
                         pass->name.c_str());
            removed = true;
        }
        else if (pass->GetTag(lightModeTag) != rgbmValue)
            return false;
        // The list's reference is given back before the pointer goes. The index stays put, since
        // the next pass moves into this slot.
        pass->Release();
        passes.erase(passes.begin() + i);
        --passCount;
    }
    if (!removed)
        return true;
    if (passes.empty())
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - All passes removed\n", VexilCurrentShaderName.c_str());
        return false;
    }
    // If only shadow passes remain, the subshader is kept and marked as needing a default pass. If
    // Base is erased from Base and ShadowCaster, the result is true; if another ordinary pass
    // survives, it is false.
    bool onlyShadow = true;
    for (const Pass* pass : passes)
        if (!isShadowPass(pass))
            onlyShadow = false;
    if (onlyShadow)
    {
        needsDefaultPass = true;
        return true;
    }
    PrintConsole("WARNING: Shader ");
    PrintConsole("Unsupported: '%s' - Has unsupported passes\n", VexilCurrentShaderName.c_str());
    return false;
}

// ---------------------------------------------------------------- parsed shader

ParsedShader::~ParsedShader()
{
    if (defaultProperties != nullptr)
        defaultProperties->Release();
    // Released rather than deleted, because another shader may still hold a fallback's subshader.
    for (SubShader* sub : subShaders)
        sub->Release();
}

void ParsedShader::PostLoad()
{
    const int queueTag = ShaderTagNameToID("QUEUE");
    const int ignoreProjectorTag = ShaderTagNameToID("IGNOREPROJECTOR");
    const int trueValue = ShaderTagNameToID("true");
    for (SubShader* sub : subShaders)
        sub->AnalyzePasses();
    // The shader's own limit wins over the global one; -1 means it has none. The first subshader
    // within the limit becomes active: with LODs 600, 300 and 150 and a limit of 300, that is
    // index 1. If none fits, index 0 stays active.
    const int maxLOD = maximumLOD != -1 ? maximumLOD : g_GlobalMaximumLOD;
    activeSubShader = 0;
    for (size_t i = 0; i < subShaders.size(); ++i)
        if (subShaders[i]->lod <= maxLOD)
        {
            activeSubShader = (int)i;
            break;
        }
    for (int path = 0; path < 4; ++path)
    {
        int found = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
            if (subShaders[i]->lod <= maxLOD && (subShaders[i]->renderPaths & (1u << path)))
            {
                found = (int)i;
                break;
            }
        // Forward and prepass give way to an earlier subshader already chosen for a lower path. If
        // subshader 0 serves only vertex and subshader 1 only forward, the forward entry becomes
        // -1. This needs the paths filled in ascending order.
        if (path >= 2 && found != -1)
            for (int k = 0; k < path; ++k)
                if (renderPathSubShader[k] != -1 && renderPathSubShader[k] < found)
                {
                    found = -1;
                    break;
                }
        renderPathSubShader[path] = found;
    }
    renderQueue = 2000;
    ignoreProjector = false;
    // The defaults are set before this exit, so a shader with no subshaders still has a queue of
    // 2000, and the active one is not indexed.
    if (subShaders.empty())
        return;
    const SubShader& active = *subShaders[activeSubShader];
    auto q = active.tags.find(queueTag);
    if (q != active.tags.end())
    {
        const char* name = ShaderTagIDToName(q->second);
        int value;
        if (ParseRenderQueue(name, value))
            renderQueue = value;
        else
            ErrorString((std::string("Undefined Queue: '") + name + "'").c_str());
    }
    auto ip = active.tags.find(ignoreProjectorTag);
    ignoreProjector = ip != active.tags.end() && ip->second == trueValue;
}

int ParsedShader::GetTag(int tagName, bool activeOnly) const
{
    if (activeOnly)
    {
        if (subShaders.empty())
            return -1;
        auto it = subShaders[activeSubShader]->tags.find(tagName);
        return it != subShaders[activeSubShader]->tags.end() ? it->second : -1;
    }
    // The first subshader that has the tag wins, whatever its LOD, so the shader's own come before
    // its fallbacks'.
    for (const SubShader* sub : subShaders)
    {
        auto it = sub->tags.find(tagName);
        if (it != sub->tags.end())
            return it->second;
    }
    return -1;
}

int ParsedShader::GetSubShaderRenderQueue(int index) const
{
    const int own = subShaders[index]->queue;
    return own != -1 ? own : renderQueue;
}

void ParsedShader::CreateStateObjects(int key, const PropertySheet* sheet)
{
    for (SubShader* sub : subShaders)
        for (Pass* pass : sub->passes)
            if (pass->kind == Pass::kNormal)
                pass->state.GetStateObjects(key, sheet);
}

void ParsedShader::ReleaseDeviceResources()
{
    for (SubShader* sub : subShaders)
        sub->ReleaseDeviceResources();
}

// Searches the subshaders in order, regardless of LOD or which is active. Unlike FindPassesByName
// it adds no reference, so the result is valid only while something else holds the pass.
Pass* ParsedShader::FindPassWithLightMode(int lightMode) const
{
    for (const SubShader* sub : subShaders)
    {
        const int index = sub->FindPassWithLightMode(lightMode);
        if (index != -1)
            return sub->passes[index];
    }
    return nullptr;
}
} // namespace Vexil
