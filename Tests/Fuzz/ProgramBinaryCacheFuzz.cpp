// libFuzzer target: program binary cache files, which are outside input.
// The hashes a file is checked against are taken from the file itself so the
// fuzzer reaches the accepting path; an accepted file must be exactly what
// the writer makes of its contents.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz ProgramBinaryCache.
#include "Runtime/GfxDevice/GLES/ProgramBinaryCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint64_t driver = 0, source = 0;
    if (size >= 24)
    {
        memcpy(&driver, data + 8, 8);
        memcpy(&source, data + 16, 8);
    }
    uint32_t format = 0;
    std::vector<uint8_t> binary;
    if (!ParseProgramBinaryFile(data, size, driver, source, &format, &binary))
        return 0;
    const std::vector<uint8_t> again =
        MakeProgramBinaryFile(driver, source, format, binary.data(), static_cast<uint32_t>(binary.size()));
    if (again.size() != size || memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}
