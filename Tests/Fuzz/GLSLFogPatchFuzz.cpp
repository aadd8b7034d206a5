// libFuzzer target: the fog patcher, which edits program texts that come
// from shader files (outside input). The last byte picks the fog mode and
// the form, the rest splits at the first NUL into the vertex and fragment
// texts. A successful patch must leave the fog factor computed in the vertex
// text and the renamed output blended in the fragment text.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz GLSLFogPatch.
#include "Runtime/GfxDevice/GLES/GLSLFog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The last byte is the mode: -1 to 3, the out-of-range ones included.
    const int mode = data[size - 1] % 5 - 1;
    const bool perVertex = (data[size - 1] & 0x80) != 0;
    const std::string rest(reinterpret_cast<const char*>(data), size - 1);
    const size_t split = rest.find('\0');
    std::string vertex = rest.substr(0, split);
    std::string fragment = split == std::string::npos ? std::string() : rest.substr(split + 1);

    if (SkipPreprocessorHead(vertex, 0) > vertex.size())
        std::abort();
    (void)ReadGLSLVersion(fragment);
    const bool ok = PatchFogIntoProgram(vertex, fragment, mode, perVertex);
    if (ok && (mode < 1 || vertex.find("_velmo_FogVar = ") == std::string::npos ||
               fragment.find("_patchFragColor") == std::string::npos))
        std::abort();
    return 0;
}
