#pragma once
// Terrain data made in code for the terrain tests: heights from a function
// of the sample position, solid-colour splat textures and alpha maps.
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <functional>
#include <vector>

// A readable RGBA32 texture of one colour (with mips when asked).
inline Texture2D* MakeSolidTexture(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool mips = true)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    texture->InitTexture(size, size, kTexFormatRGBA32, mips ? Texture2D::kMipmapMask : 0, 1);
    uint8_t* data = texture->GetImageDataForWriting();
    for (int i = 0; i < size * size; ++i)
    {
        data[4 * i] = r;
        data[4 * i + 1] = g;
        data[4 * i + 2] = b;
        data[4 * i + 3] = a;
    }
    if (mips)
        texture->RebuildMipLevels();
    texture->AwakeAfterLoad(0);
    return texture;
}

// An RGBA32 alpha map whose pixel (column, row) weighs as weights says.
inline Texture2D* MakeAlphaMap(int size, const std::function<uint32_t(int column, int row)>& weights)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1);
    uint8_t* data = texture->GetImageDataForWriting();
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
        {
            const uint32_t w = weights(column, row);
            std::memcpy(data + 4 * (row * size + column), &w, 4);
        }
    texture->AwakeAfterLoad(0);
    return texture;
}

// Raw samples from a function of the sample position (x, z).
inline TerrainData* MakeTerrainData(int levels, const std::function<int16_t(int x, int z)>& height,
                                    const Vector3f& scale)
{
    TerrainData* data = Object::Produce<TerrainData>(kMemTerrain);
    data->Reset();
    data->SetName("Test Terrain");
    const int side = (16 << levels) + 1;
    std::vector<int16_t> samples(size_t(side) * side);
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            samples[size_t(x) * side + z] = height(x, z);
    data->GetHeightmap().SetSamples(levels, samples, scale);
    return data;
}

inline void AddSplat(TerrainData& data, Texture2D* texture, float tile)
{
    SplatPrototype splat;
    splat.texture = PPtr<Texture2D>(texture);
    splat.tileSize = TerrainVector2(tile, tile);
    data.GetSplatDatabase().GetSplats().push_back(splat);
}
