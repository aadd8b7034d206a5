#pragma once
// Textures for engine files: run-time texture objects made from pixel bytes,
// ready for SerializedFileWriter::AddObject or WriteObjectsToFile, which
// write them through their own transfer functions (the image bytes go to the
// file's "resG" resource image).
#include "Runtime/GfxDevice/TextureFormat.h"

#include <string>
#include <vector>

class Cubemap;
class Texture2D;
class Texture3D;

struct TextureSource
{
    std::string name;
    int width = 0;
    int height = 0;
    int depth = 1; // volumes only
    TextureFormat format = kTexFormatRGBA32;
    bool mipmaps = false;
    bool readable = true;
    int filterMode = 1;
    int wrapMode = 0;
    // Every image's whole chain, one after another (six for cube maps).
    // Empty: mip levels are built from level 0, which must then be given as
    // levelZero (uncompressed formats only).
    std::vector<uint8_t> data;
    std::vector<uint8_t> levelZero;
};

// Null, with an error logged, when the bytes do not match the description.
Texture2D* CreateTexture2DForWriting(const TextureSource& source);
Cubemap* CreateCubemapForWriting(const TextureSource& source);
Texture3D* CreateTexture3DForWriting(const TextureSource& source);
