#pragma once
// Shared by the compressed-format fuzz targets: the first bytes choose the
// format variant and the image size, the rest is block data. Images are kept
// to the sizes callers pass (multiples of the decode granularity) and the
// source is checked against the bytes the decoder reads.
#include "Runtime/GfxDevice/TextureDecompression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void FuzzDecompress(const TextureFormat* formats, int formatCount, const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    const TextureFormat format = formats[data[0] % formatCount];
    const int32_t granularity = GetDecompressGranularity(format);
    const int32_t width = granularity * (1 + data[1] % 16);
    const int32_t height = granularity * (1 + data[2] % 16);
    data += 3;
    size -= 3;
    const size_t needed = GetDecompressSourceBytes(format, width, height);
    if (needed == 0 || size < needed)
        return;
    // Exactly the bytes the decoder may read, so any over-read is caught.
    std::vector<uint8_t> source(data, data + needed);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    DecompressTextureImage(format, width, height, source.data(), width, height, out.data());
}
