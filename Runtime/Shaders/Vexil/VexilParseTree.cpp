/*
 * Gives the parse-tree records their behaviour: checking and recording vertex channel bindings,
 * filling a pass's starting values, sorting parameters into their lists, and freeing the tree. A
 * binding goes from a channel name to a number, through an optional check, into a per-target table
 * with two bit masks. Ownership runs downwards through raw pointers, so deleting a shader frees
 * its subshaders, their passes, programs and sub-programs.
 */
#include "Runtime/Shaders/Vexil/VexilParseTree.h"

#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/ShaderErrors.h"

int ShaderChannelFromName(const char* name)
{
    static const char* const kNames[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    // The position in kNames is the result, so the names must keep the order of
    // ShaderSourceChannel and the bound must match the array.
    for (int i = 0; i < 6; ++i)
    {
        if (CompareIgnoreCase(name, kNames[i]) == 0)
            return i;
    }
    return kShaderChannelNone;
}

bool ValidateChannelBinding(int source, int target, ShaderErrors& errors)
{
    bool ok;
    // Target 0 and targets 13 to 28 take whatever source is given, even -1. Otherwise the source
    // decides: source 3 to target 4 passes, source 0 to target 2 is refused.
    if (target == 0 || (target >= 13 && target <= 28))
        ok = true;
    else if (source == kShaderChannelVertex)
        ok = target == 1;
    else if (source == kShaderChannelNormal)
        ok = target == 3;
    else if (source == kShaderChannelColor)
        ok = target == 2;
    else if (source == kShaderChannelTexCoord0 || source == kShaderChannelTexCoord1 ||
             source == kShaderChannelTangent)
        ok = target >= 4 && target <= 12;
    else
        ok = false;
    if (!ok)
        errors.AddError(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
    return ok;
}

namespace Vexil
{
// Unbound has to be -1, because 0 is a real source, the vertex channel.
ParserChannelBindings::ParserChannelBindings()
{
    for (int& s : source)
        s = -1;
}

void ParserChannelBindings::Bind(ParserChannelBindings& bindings, int source, int target, bool check,
                                 ShaderErrors* errors)
{
    // Keeps the index inside the table and the shift below within 32 bits.
    if (target < 0 || target >= kTargetCount)
        return;
    if (check && errors != nullptr && !ValidateChannelBinding(source, target, *errors))
        return;
    if (target != 0)
    {
        bindings.source[target] = source;
        bindings.targetMask |= 1u << target;
    }
    // An unknown source (-1) has no bit to mark.
    if (source >= 0 && source < 32)
        bindings.sourceMask |= 1u << source;
}

// Replays the bound targets of from over into, so from wins where both bind a target and the other
// targets of into stay.
void ParserChannelBindings::Merge(ParserChannelBindings& into, const ParserChannelBindings& from)
{
    for (int target = 0; target < kTargetCount; ++target)
    {
        if (from.source[target] != -1)
            Bind(into, from.source[target], target, false, nullptr);
    }
}

// Fog starts as references to properties. With a null lookup the ids are -1, so the fog values
// read as literal zeros.
ParserPassState::ParserPassState(int (*propertyId)(const char*))
{
    fogStart.property = propertyId ? propertyId("velmo_FogStart") : -1;
    fogEnd.property = propertyId ? propertyId("velmo_FogEnd") : -1;
    fogDensity.property = propertyId ? propertyId("velmo_FogDensity") : -1;
    fogColor.property = propertyId ? propertyId("velmo_FogColor") : -1;
}

ParserColor ParserPassState::OpaqueBlack()
{
    ParserColor c;
    c.w.value = 1.0f;
    return c;
}

void ParserProperty::SetAttributes(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
    {
        if (CompareIgnoreCase(text.c_str(), "HideInInspector") == 0)
            flags |= kHideInInspector;
        else if (CompareIgnoreCase(text.c_str(), "PerRendererData") == 0)
            flags |= kPerRendererData;
        else
            attributes.push_back(text);
    }
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& names, int (*keywordIndex)(const char*))
{
    keywords = 0;
    for (const std::string& name : names)
    {
        // Index 64, from a full table or a null callback, sets no bit and reports nothing. The
        // mask was cleared above, so a second call replaces the first.
        int index = keywordIndex ? keywordIndex(name.c_str()) : 64;
        if (index >= 0 && index < 64)
            keywords |= uint64_t(1) << index;
    }
}

void ParserSubProgram::AddConstantBuffer(const std::string& name, int size)
{
    ParserConstantBuffer cb;
    cb.name = name;
    cb.size = size;
    constantBuffers.push_back(std::move(cb));
}

void ParserSubProgram::AddConstantBufferBinding(const std::string& name, int index)
{
    constantBufferBindings.push_back(ParserBufferParam{name, index});
}

// No call closes a buffer, so global parameters have to be added before the first
// AddConstantBuffer.
void ParserSubProgram::AddVectorParam(int type, int index, int dimension, const std::string& name)
{
    ParserVectorParam p{name, type, index, dimension};
    if (constantBuffers.empty())
        vectorParams.push_back(std::move(p));
    else
        constantBuffers.back().vectorParams.push_back(std::move(p));
}

void ParserSubProgram::AddMatrixParam(int type, int index, const std::string& name, int rowCount)
{
    ParserMatrixParam p{name, type, index, rowCount};
    if (constantBuffers.empty())
        matrixParams.push_back(std::move(p));
    else
        constantBuffers.back().matrixParams.push_back(std::move(p));
}

void ParserSubProgram::AddTextureParam(int index, const std::string& name, int dimension, int samplerIndex)
{
    textureParams.push_back(ParserTextureParam{name, index, dimension, samplerIndex});
}

void ParserSubProgram::AddBufferParam(int index, const std::string& name)
{
    bufferParams.push_back(ParserBufferParam{name, index});
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* sp : subPrograms)
        delete sp;
}

ParserPass::~ParserPass()
{
    for (ParserProgram* p : programs)
        delete p;
}

ParserSubShader::~ParserSubShader()
{
    // The three kinds of pass are deleted through the base pointer, which relies on the virtual
    // destructor of ParserBasePass.
    for (ParserBasePass* p : passes)
        delete p;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* s : subShaders)
        delete s;
}
} // namespace Vexil
