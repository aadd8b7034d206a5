// Outside JPEG bytes through the JPEG decoder and the memory source.
#include "Runtime/Textures/ImageCodecs.h"
#include "Tests/Runtime/Textures/RecordingImageTarget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordingImageTarget target;
    LoadJPEGIntoTexture(target, data, size);
    return 0;
}
