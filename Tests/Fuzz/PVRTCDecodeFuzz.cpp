// PVRTC block data at 2 and 4 bits per pixel through the software decoder.
#include "Tests/Fuzz/TextureDecompressionFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TextureFormat kFormats[] = {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2,
                                             kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4};
    FuzzDecompress(kFormats, 4, data, size);
    return 0;
}
