#pragma once
// Software decoding of PVRTC and ETC2 data into 32-bit RGBA pixels, for CPU
// reads of compressed pixels and for devices that cannot sample a format.
#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes one image into dest (red, green, blue, alpha bytes; rows destWidth
// x 4 bytes apart; first output row = first row of the data). False, with
// nothing written, for formats other than PVRTC (30-33) and ETC2 (45-47), and
// for PVRTC images whose block grid is not a power of two on each side (the
// twiddled block order addresses no other grid). Texels are written only
// inside destWidth x destHeight.
bool DecompressTextureImage(TextureFormat format, int32_t width, int32_t height, const uint8_t* source,
                            int32_t destWidth, int32_t destHeight, uint8_t* dest);
bool DecompressTextureImage(TextureFormat format, int32_t width, int32_t height, int32_t mipLevel,
                            const uint8_t* source, int32_t destWidth, int32_t destHeight, uint8_t* dest);

// Bytes the decoder reads for an image of the given size (0 for formats it
// refuses or for sizes below 1): outside data must hold at least this many.
size_t GetDecompressSourceBytes(TextureFormat format, int32_t width, int32_t height);

// The bytes a block reader may read for an image whose data holds only
// stored bytes: data itself when it holds needed bytes, else a copy in
// scratch, zero past the stored ones.
const uint8_t* PadBlockImageSource(const uint8_t* data, size_t stored, size_t needed,
                                   std::vector<uint8_t>& scratch);
// The same for a width x height image as stored in a texture
// (ComputeImageByteSize), read whole blocks or as the decoder reads it,
// whichever is more.
const uint8_t* PadStoredBlockImage(TextureFormat format, const uint8_t* data, int32_t width, int32_t height,
                                   std::vector<uint8_t>& scratch);

void DecodeETC2Image(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth,
                     int32_t destHeight, uint8_t* dest);
void DecodeETC2PunchThroughImage(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth,
                                 int32_t destHeight, uint8_t* dest);
void DecodeETC2AlphaImage(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth,
                          int32_t destHeight, uint8_t* dest);
// One 4x4 colour block (8 bytes, big-endian) into 16 RGBA texels, row by row.
// With punchThrough the opaque flag selects the punch-through interpretation.
void DecodeETC2Block(const uint8_t* block, uint8_t out[64], bool punchThrough);
