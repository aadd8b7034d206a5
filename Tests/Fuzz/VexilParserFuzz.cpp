// libFuzzer target: Vexil shader texts through the scanner and parser
// (VexilParseTree). Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz VexilParser.
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Runtime/Shaders/Vexil/VexilParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// Ids from a hash, so hostile names cost no memory between runs.
int NameId(const char* name)
{
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p)
        h = (h ^ uint8_t(*p)) * 16777619u;
    return int(h & 0xFFFF);
}
int KeywordIndex(const char* name)
{
    return NameId(name) % 65;
}
bool Excluded(int, const char* platform)
{
    return platform[0] == 'x';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The scan buffer is the only Shader-label block of a parse, so its heap
    // pool would be mapped and unmapped again for every input (slow under
    // the sanitizers); one block kept alive keeps the pool.
    static void* keepShaderPool = MallocWithLabel(16, 16, kMemShader);
    (void)keepShaderPool;
    VexilParseContext context;
    context.propertyNameToId = &NameId;
    context.tagNameToId = &NameId;
    context.keywordIndex = &KeywordIndex;
    context.subProgramExcludedForDevice = &Excluded;
    ShaderErrors errors;
    {
        Vexil::ParserShader tree;
        const int result = VexilParseTree(reinterpret_cast<const char*>(data), size, context, tree, errors);
        // A rejected text always says why, and every parse ends with the
        // state stack emptied.
        if ((result != kVexilParseAccepted && !errors.HasErrors()) || VexilPushState() != nullptr)
            abort();
    }
    return 0;
}
