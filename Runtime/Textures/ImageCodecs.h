#pragma once
// PNG and JPEG: compressed image files held in memory become texture pixels,
// and image records become PNG or JPEG bytes.
#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ImageDecodeTarget;
class PixelImageRef;
template <class T> class LabeledArray;
struct jpeg_decompress_struct;

// Decoded images larger than this on a side, or with more pixels than
// kMaxDecodedImagePixels (256 MB of ARGB32), are refused: the sizes come from
// outside data.
constexpr int32_t kMaxDecodedImageSide = 65535;
constexpr int64_t kMaxDecodedImagePixels = int64_t(8192) * 8192;
// The most libpng may allocate for one chunk's data: the widest row of a
// decoded image at its largest depth (65535 pixels of 16-bit RGBA).
constexpr size_t kMaxPNGChunkBytes = size_t(kMaxDecodedImageSide) * 8 + 1;

// Decodes JPEG, else PNG, into the texture and uploads it. When neither
// decoder accepts the data the texture shows the 8 x 8 error image, is still
// uploaded, and the call returns false.
bool LoadMemoryImageIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size,
                                bool markNonReadable);
bool LoadJPEGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size);
bool LoadPNGIntoTexture(ImageDecodeTarget& texture, const uint8_t* data, size_t size);

// The error image: 8 x 8 RGB24, a red question mark on white, first row first.
void GetErrorImagePixels(uint8_t out[8 * 8 * 3]);

// Encoders append to out; they feed the record's last row first.
bool ConvertImageToPNG(const PixelImageRef& image, LabeledArray<uint8_t>& out);
bool ConvertImageToJPEG(const PixelImageRef& image, LabeledArray<uint8_t>& out, int quality);
bool ConvertImageToPNGFile(const PixelImageRef& image, const std::string& path);

// Installs a source manager that reads the given bytes.
void SetJPEGMemorySource(jpeg_decompress_struct* decompressor, const uint8_t* data, size_t size);
