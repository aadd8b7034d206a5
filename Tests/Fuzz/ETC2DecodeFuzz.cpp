// ETC2 colour, punch-through and EAC-alpha block data through the software decoder.
#include "Tests/Fuzz/TextureDecompressionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TextureFormat kFormats[] = {kTexFormatETC2_RGB, kTexFormatETC2_RGBA1, kTexFormatETC2_RGBA8};
    FuzzDecompress(kFormats, 3, data, size);
    return 0;
}
