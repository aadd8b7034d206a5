// Outside PNG bytes through the texture loader: any input either decodes or
// leaves the error image, never a crash or a read outside the data.
#include "Runtime/Textures/ImageCodecs.h"
#include "Tests/Runtime/Textures/RecordingImageTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingImageTarget target;
    LoadPNGIntoTexture(target, data, size);
    RecordingImageTarget fallback(2, 2, kTexFormatARGB32, true);
    LoadMemoryImageIntoTexture(fallback, data, size, false);
    return 0;
}
