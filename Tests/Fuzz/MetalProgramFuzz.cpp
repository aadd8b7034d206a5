// libFuzzer target: Metal sub-program texts (outside input: they come from
// shader files) into program creation and the fog patches. The last byte
// picks the fog mode (0 to 4, the out-of-range one included); the rest is
// the text, header included. A patch that succeeds must have inserted its
// fog structure, its buffer argument and its varying exactly once each.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz MetalProgram.
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

void* AppShellGetMetalDevice()
{
    return MetalStandIn::Device();
}

namespace
{
size_t Count(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

void CheckPatch(const std::string& before, const std::string& after, const char* structure,
                const char* argument)
{
    if (Count(after, structure) != Count(before, structure) + 1 ||
        Count(after, argument) != Count(before, argument) + 1 ||
        Count(after, "  half fogVar;\n") != Count(before, "  half fogVar;\n") + 1)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (MetalStandIn::Install(), true);
    (void)installed;
    if (size < 1)
        return 0;
    const int mode = data[size - 1] % 5;
    const std::string text(reinterpret_cast<const char*>(data), size - 1);

    std::string vertex = text;
    if (PatchVertexProgramForFog(vertex, mode))
        CheckPatch(text, vertex, "struct metalFogStruct { float4 fogParams; };\n",
                   "constant metalFogStruct& _mtl_fog [[buffer(6)]], ");
    std::string fragment = text;
    if (PatchFragmentProgramForFog(fragment))
        CheckPatch(text, fragment, "struct metalFogStruct { half4 fogColor; };\n",
                   "constant metalFogStruct& _mtl_fog [[buffer(1)]], ");

    GpuProgramMetal* program = GpuProgramMetal::CreateFromText(text);
    if (!program)
        std::abort();
    if (program->IsSupported())
    {
        const MTLRef<MTLFunction> function = program->GetFunctionForFogMode(mode);
        // The same mode again gives the same function, made or failed once.
        if (program->GetFunctionForFogMode(mode) != function)
            std::abort();
    }
    delete program;
    return 0;
}
