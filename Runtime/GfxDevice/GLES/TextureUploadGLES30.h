#pragma once
// Texture uploads of the OpenGL ES 3.0 back end: whole 2D textures with their
// mip chain, a rectangle of one level, cube maps and 3D textures. Formats the
// driver cannot sample are decoded on the CPU (compressed ones) or converted
// to a neighbouring uncompressed format, with a warning once per format.
#include <cstddef>
#include <cstdint>

struct TextureFormatRowGLES3
{
    uint32_t kind; // 0 none, 1 native, 2 converted, 3 compressed
    uint32_t internalFormat;
    uint32_t internalFormatSRGB;
    uint32_t format;
    uint32_t type;
    uint32_t convertTo;
};

// Row of a texture format (0..59); formats outside give the all-zero row.
const TextureFormatRowGLES3& GetTextureFormatRowGLES3(int format);
const char* GetCompressedFormatFamilyName(int format);

void UploadTexture2DGLES30(int textureID, int dimension, const uint8_t* data, int width, int height,
                           int format, int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DGLES30(int textureID, const uint8_t* data, int mipLevel, int x, int y, int width,
                                  int height, int format);
void UploadTextureCubeGLES30(int textureID, const uint8_t* data, int faceDataSize, int size, int format,
                             int mipCount, int colorSpace);
void UploadTexture3DGLES30(int textureID, const uint8_t* data, int width, int height, int depth, int format,
                           int mipCount);

// Forgets which formats' fallbacks were reported: a new device reports each
// one again, once.
void ResetTextureFormatWarningsGLES30();
