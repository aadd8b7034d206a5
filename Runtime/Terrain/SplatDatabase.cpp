/*
 * Repairs the list of alpha maps after loading, unpacks them into one weight array, and blends the
 * splat textures by those weights into a base map that is rebuilt while its dirty flag is set. The
 * second half turns the same splats into draw materials, four splats to a material, and builds the
 * single material that shows the base map. Both halves take the tiling from the heightmap's size,
 * so the base map and the passes line up. The materials pick up whatever base map exists when they
 * are requested and never trigger its calculation. Base map and materials are owned here and
 * deleted here; splat textures, alpha maps and shaders are only referenced.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
FastPropertyName MainTexName()
{
    const FastPropertyName name = FastPropertyName::FromString("_MainTex");
    return name;
}
FastPropertyName ControlName()
{
    const FastPropertyName name = FastPropertyName::FromString("_Control");
    return name;
}

// A stored float into an int: clamped into the int range first (NaN: 0).
int32_t TruncateClamped(float value)
{
    if (!(value == value))
        return 0;
    // 2147483520 is 2^31 - 128, the largest float below 2^31. Converting a float outside the
    // int32_t range is undefined in C++, so both ends are cut off before the cast.
    if (value >= 2147483520.0f)
        return 2147483520;
    if (value <= -2147483520.0f)
        return -2147483520;
    return int32_t(value);
}

// A division by a stored size: 0 instead of infinity or NaN.
float SafeDivide(float a, float b)
{
    if (b == 0.0f || !std::isfinite(b))
        return 0.0f;
    const float q = a / b;
    // The quotient of two finite numbers can still overflow, for example 1e30 / 1e-30, and that
    // case gives 0 as well.
    return std::isfinite(q) ? q : 0.0f;
}

// The material's saved entry for a texture property exists before it is
// set, so the value survives the material rebuilding its sheet from what it
// saved (as it does when it is first drawn).
void SetSavedTexture(Material& material, FastPropertyName name, Texture2D* texture)
{
    // An entry that already exists is left alone; only a missing one is created.
    material.GetSavedPropertiesForEditing().m_TexEnvs.try_emplace(name);
    material.SetTexture(name, texture);
}

// Packs the horizontal extent into two components: y of the result is the terrain's z extent, not
// its height. Both are 0 for an empty heightmap, which SafeDivide then turns into zero scales.
Vector2f TerrainSizeXZ(TerrainData& data)
{
    const Vector3f size = data.GetHeightmap().GetSize();
    return Vector2f(size.x, size.z);
}
} // namespace

// Only the base map belongs to this object. Alpha maps are held through PPtr references and are
// not deleted here.
SplatDatabase::~SplatDatabase()
{
    if (m_BaseMap != nullptr)
        Object::Delete(m_BaseMap);
    m_BaseMap = nullptr;
}

// Stops at the first value out of range, and leaves reason untouched when it returns true. The
// number of splats is not checked here; the users of the list cap it at kMaxSplats themselves.
bool SplatDatabase::CheckCounts(std::string& reason) const
{
    if (m_AlphamapResolution < kMinResolution || m_AlphamapResolution > kMaxResolution)
    {
        reason = "m_AlphamapResolution " + std::to_string(m_AlphamapResolution) + " is outside 16..4096";
        return false;
    }
    if (m_BaseMapResolution < kMinResolution || m_BaseMapResolution > kMaxResolution)
    {
        reason = "m_BaseMapResolution " + std::to_string(m_BaseMapResolution) + " is outside 16..4096";
        return false;
    }
    return true;
}

// Restores the initial resolutions and drops the references. An existing base map object stays and
// is marked dirty, so the next RecalculateBasemapIfDirty fills it with white, the result for no
// splats.
void SplatDatabase::MakeEmpty()
{
    m_Splats.clear();
    m_AlphaTextures.clear();
    m_AlphamapResolution = 512;
    m_BaseMapResolution = 512;
    m_BaseMapDirty = true;
}

// Null for an index outside the list as well as for a reference that does not resolve, so callers
// need a single test.
Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[size_t(index)].Dereference();
}

void SplatDatabase::AwakeAfterLoad(int awakeMode)
{
    if (awakeMode & 2)
        return;
    const size_t splats = std::min(m_Splats.size(), size_t(kMaxSplats));
    // One map carries four splats, rounded up: 5 splats need (5 + 3) / 4 = 2 maps. Entries beyond
    // that count are neither filled nor removed.
    const size_t maps = (splats + 3) / 4;
    // A short list is grown: the splats it leaves out get maps of their own.
    if (m_AlphaTextures.size() < maps)
        m_AlphaTextures.resize(maps);
    for (size_t k = 0; k < maps; ++k)
        if (m_AlphaTextures[k].Dereference() == nullptr)
        {
            // The red channel is the weight of the first splat of a map. A new map 0 therefore
            // shows splat 0 at full weight everywhere, while later maps start at zero and add
            // nothing to the blend.
            Texture2D* map = AllocateAlphamap(k == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
            m_AlphaTextures[k] = PPtr<Texture2D>(map);
        }
    m_BaseMapDirty = true;
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& colour)
{
    Texture2D* map = Object::Produce<Texture2D>(kMemTerrain);
    if (map == nullptr)
        return nullptr;
    map->Reset();
    const int size = m_AlphamapResolution;
    map->InitTexture(size, size, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
    map->SetWrapMode(1);
    // Rounds to the nearest byte after clamping: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes 255.
    auto byteOf = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // ARGB32 keeps alpha in the first byte, hence the order a, r, g, b.
    const uint8_t pixel[4] = {byteOf(colour.a), byteOf(colour.r), byteOf(colour.g), byteOf(colour.b)};
    uint8_t* data = map->GetImageDataForWriting();
    if (data == nullptr)
        ErrorString("Unable to retrieve image reference");
    else
    {
        for (size_t p = 0; p < size_t(size) * size_t(size); ++p)
            std::memcpy(data + p * 4, pixel, 4);
        map->Apply(true, false);
    }
    char name[32];
    std::snprintf(name, sizeof name, "SplatAlpha %u", unsigned(m_AlphaTextures.size()));
    map->SetName(name);
    return map;
}

// Works in two passes: the first reports missing or mismatched maps and settles the resolution,
// the second reads pixels and interleaves them by splat. It may change m_AlphamapResolution, so
// callers must read the resolution after this call to index the result.
void SplatDatabase::GetAlphamaps(std::vector<uint8_t>& weights)
{
    const InstanceID owner = m_Owner.GetInstanceID();
    char text[200];
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* map = m_AlphaTextures[k].Dereference();
        if (map == nullptr)
        {
            std::snprintf(text, sizeof text, "splatdatabase alphamap %d is null", int(k));
            ErrorStringObject(text, owner);
            continue;
        }
        if (map->GetImageWidth() != m_AlphamapResolution)
        {
            // Only map 0 may override the stored resolution, and only within the permitted range.
            // The following maps are then compared with the adopted value, and one that differs is
            // reported and later read as zeros.
            if (k == 0 && map->GetImageWidth() >= kMinResolution && map->GetImageWidth() <= kMaxResolution)
            {
                std::snprintf(text, sizeof text,
                              "splatdatabase alphamap %d texture size doesn't match alphamap resolution "
                              "setting: please resave the terrain asset.",
                              int(k));
                WarningStringObject(text, owner);
                m_AlphamapResolution = map->GetImageWidth();
            }
            else
            {
                std::snprintf(
                    text, sizeof text,
                    "splatdatabase alphamap %d texture size doesn't match to other alphamap textures.",
                    int(k));
                ErrorStringObject(text, owner);
            }
        }
    }
    const size_t n = std::min(m_Splats.size(), size_t(kMaxSplats));
    const size_t a = size_t(m_AlphamapResolution);
    // Weights no alpha map covers stay 0.
    weights.assign(n * a * a, 0);
    std::vector<uint8_t> pixels(a * a * 4);
    for (size_t k = 0; k < m_AlphaTextures.size() && 4 * k < n; ++k)
    {
        // Map k supplies splats 4k to 4k + 3. Both sides must equal the resolution before reading,
        // because the pixel buffer is sized for exactly a * a pixels.
        Texture2D* map = m_AlphaTextures[k].Dereference();
        bool read = false;
        if (map != nullptr && size_t(map->GetImageWidth()) == a && size_t(map->GetImageHeight()) == a)
            read = map->ReadPixelsAsRGBA32(0, pixels.data());
        if (!read)
        {
            if (map != nullptr)
            {
                std::snprintf(text, sizeof text, "splatdatabase alphamap %d is invalid", int(k));
                ErrorStringObject(text, owner);
            }
            // The buffer is shared by all maps, so without clearing it a failed map would repeat
            // the weights of the one before.
            std::fill(pixels.begin(), pixels.end(), 0);
        }
        // The last map may be used in part: with 6 splats, map 1 copies 2 channels. Copying all 4
        // would run into the weights of the next pixel.
        const size_t channels = std::min<size_t>(4, n - 4 * k);
        for (size_t p = 0; p < a * a; ++p)
            std::memcpy(&weights[p * n + 4 * k], &pixels[p * 4], channels);
    }
}

// Gives every splat a 16.16 fixed-point cursor into a suitable mip level, then walks the base map
// pixel by pixel and sums the weighted texels. When the texture or its pixel memory is unavailable
// it returns early with the dirty flag still set, so a later RecalculateBasemapIfDirty tries
// again.
void SplatDatabase::RecalculateBasemap(bool upload)
{
    const int r = m_BaseMapResolution;
    if (m_BaseMap == nullptr)
    {
        m_BaseMap = Object::Produce<Texture2D>(kMemTerrain);
        if (m_BaseMap == nullptr)
            return;
        m_BaseMap->Reset();
        m_BaseMap->SetHideFlags(kHideAndDontSave);
        m_BaseMap->InitTexture(r, r, kTexFormatRGBA32, Texture2D::kMipmapMask, 1);
    }
    else if (m_BaseMap->GetImageWidth() != r || m_BaseMap->GetImageHeight() != r ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
        m_BaseMap->InitTexture(r, r, kTexFormatRGBA32, Texture2D::kMipmapMask, 1);
    uint32_t* out = reinterpret_cast<uint32_t*>(m_BaseMap->GetImageDataForWriting());
    if (out == nullptr)
        return;

    const Vector2f size = TerrainSizeXZ(m_Owner);
    const int n = int(std::min(m_Splats.size(), size_t(kMaxSplats)));
    struct Sampler
    {
        std::vector<uint32_t> texels;
        int32_t w = 1, h = 1;
        int32_t maskX = 0, maskY = 0, stepX = 0, stepY = 0, offX = 0, posX = 0, posY = 0;
    };
    std::vector<Sampler> samplers(static_cast<size_t>(n));
    bool linear = false;
    const InstanceID owner = m_Owner.GetInstanceID();
    for (int s = 0; s < n; ++s)
    {
        Sampler& sampler = samplers[size_t(s)];
        const SplatPrototype& splat = m_Splats[size_t(s)];
        Texture2D* texture = splat.texture.Dereference();
        if (texture == nullptr)
        {
            char text[64];
            std::snprintf(text, sizeof text, "Terrain splat %d is null.", s);
            ErrorStringObject(text, owner);
            // A missing texture becomes one white texel. Its masks and steps stay 0, so the cursor
            // remains on that texel while the splat's weight still counts.
            sampler.texels.assign(1, 0xFFFFFFFFu);
            continue;
        }
        const int W = texture->GetImageWidth(), H = texture->GetImageHeight();
        const float tx = SafeDivide(size.x, splat.tileSize.x);
        const float tz = SafeDivide(size.y, splat.tileSize.y);
        // The number of base map pixels one tile covers, at least 1 so that the division below has
        // a nonzero divisor.
        const int64_t perX = std::max<int64_t>(1, TruncateClamped(SafeDivide(float(r), tx)));
        const int64_t perZ = std::max<int64_t>(1, TruncateClamped(SafeDivide(float(r), tz)));
        const int64_t quotient = (int64_t(W) * int64_t(H)) / (perX * perZ);
        // Texels per pixel by area; half its log2 is the mip level at which one texel covers about
        // one pixel. For a 256 x 256 texture repeated 32 times over a 512 pixel base map, a tile
        // covers 16 pixels, 65536 / 256 = 256, and the level is 4, a 16 x 16 mip. A quotient of 0
        // means magnification and uses level 0, as log2 of 0 is not finite.
        int level = quotient > 0 ? TruncateClamped(0.5f * std::log2(float(quotient))) : 0;
        // The texture may store fewer levels than the ratio asks for; the smallest stored one is
        // used then.
        level = std::clamp(level, 0, std::max(0, texture->CountDataMipLevels() - 1));
        sampler.w = std::max(W >> level, 1);
        sampler.h = std::max(H >> level, 1);
        sampler.texels.assign(size_t(sampler.w) * size_t(sampler.h), 0);
        if (!texture->ReadPixelsAsRGBA32(level, reinterpret_cast<uint8_t*>(sampler.texels.data())))
        {
            ErrorStringObject("Failed to get pixels of splat texture", owner);
            std::fill(sampler.texels.begin(), sampler.texels.end(), 0);
        }
        // Texels are kept below 2^15 per side, so the 16.16 masks fit.
        sampler.w = std::min(sampler.w, 32767);
        sampler.h = std::min(sampler.h, 32767);
        // Masking a position wraps it at the texture edge when the side is a power of two. With 16
        // texels the mask is 1048575, and -65536, one texel left of the edge, becomes 983040,
        // which is texel 15.
        sampler.maskX = sampler.w * 65536 - 1;
        sampler.maskY = sampler.h * 65536 - 1;
        // Texels advanced per base map pixel, in 16.16: 32 repeats of 16 texels over 512 pixels
        // give 65536, exactly one texel.
        sampler.stepX = TruncateClamped(tx * float(sampler.w) / float(r) * 65536.0f);
        sampler.stepY = TruncateClamped(tz * float(sampler.h) / float(r) * 65536.0f);
        sampler.offX =
            TruncateClamped(tx * SafeDivide(splat.tileOffset.x, size.x) * float(sampler.w) * 65536.0f);
        const int32_t offY =
            TruncateClamped(tz * SafeDivide(splat.tileOffset.y, size.y) * float(sampler.h) * 65536.0f);
        // Half a step is added so that sampling happens at pixel centres rather than at their
        // edges.
        sampler.posY = (offY + sampler.stepY / 2) & sampler.maskY;
        // One splat texture with a nonzero stored colour space is enough to mark the whole base
        // map with colour space 1.
        linear |= texture->GetStoredColorSpace() != 0;
    }
    m_BaseMap->SetStoredColorSpaceNoApply(linear ? 1 : 0);

    std::vector<uint8_t> weights;
    GetAlphamaps(weights);
    // Read only after GetAlphamaps, which may have replaced the resolution; a value taken earlier
    // could disagree with the layout of weights.
    const int a = m_AlphamapResolution;
    // Alpha map pixels per base map pixel in 16.16, sampled without filtering. With a = 512 and r
    // = 1024 the step is 32768, so rows 2 and 3 both read alpha row 1.
    const int32_t stepA = int32_t((int64_t(a) * 65536) / r);
    for (int y = 0; y < r; ++y)
    {
        // The x cursors restart on each row, while the y cursors carry over and advance once per
        // row.
        for (Sampler& sampler : samplers)
            sampler.posX = (sampler.offX + sampler.stepX / 2) & sampler.maskX;
        const size_t alphaRow = size_t((int64_t(y) * stepA) >> 16) * size_t(a);
        for (int x = 0; x < r; ++x)
        {
            const size_t p = alphaRow + size_t((int64_t(x) * stepA) >> 16);
            uint32_t sum = 0;
            for (int s = 0; s < n; ++s)
            {
                Sampler& sampler = samplers[size_t(s)];
                const size_t row = size_t(sampler.posY >> 16) * size_t(sampler.w);
                const uint32_t c = sampler.texels[row + size_t(sampler.posX >> 16)];
                const uint32_t q = weights[p * size_t(n) + size_t(s)];
                // Multiplies two bytes at a time, 16 bits apart so that the products do not
                // overlap. A byte of 255 at weight 128 gives 32640 >> 8 = 127. The final mask
                // drops the top byte, so the alpha of the sum is 0. Bytes do not carry into each
                // other as long as the weights of a pixel total at most 255.
                sum += ((((c & 0x00FF00FFu) * q) >> 8) & 0x00FF00FFu) |
                       ((((c >> 8) & 0x00FF00FFu) * q) & 0x0000FF00u);
                sampler.posX = (sampler.posX + sampler.stepX) & sampler.maskX;
            }
            out[size_t(y) * size_t(r) + size_t(x)] = sum;
        }
        for (Sampler& sampler : samplers)
            sampler.posY = (sampler.posY + sampler.stepY) & sampler.maskY;
    }
    // Without splats the loop has written zeros, which are replaced here by opaque white.
    if (n == 0)
        std::memset(out, 255, size_t(r) * size_t(r) * 4);
    // Only level 0 was written above, so the smaller levels have to be derived from it afterwards.
    m_BaseMap->RebuildMipLevels();
    if (upload)
        UploadBasemap();
    // Cleared even when upload is false; the caller then has to call UploadBasemap itself, since
    // RecalculateBasemapIfDirty will no longer do so.
    m_BaseMapDirty = false;
}

void SplatDatabase::UploadBasemap()
{
    if (m_BaseMap == nullptr)
        return;
    m_BaseMap->SetHideFlags(kHideAndDontSave);
    m_BaseMap->SetWrapMode(1);
    m_BaseMap->AwakeAfterLoad(0);
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

// ---- splat materials ----

void SplatMaterials::Cleanup()
{
    // Shaders are only forgotten, whereas the materials below are deleted, so pointers handed out
    // by GetMaterials or GetSplatBaseMaterial are dead after this. The flag for the
    // too-many-splats message is kept, so the message is not repeated.
    m_BaseMapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    m_Template = 0;
    m_TemplateSeen = false;
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            Object::Delete(material);
        material = nullptr;
    }
    if (m_BaseMapMaterial != nullptr)
        Object::Delete(m_BaseMapMaterial);
    m_BaseMapMaterial = nullptr;
}

// Caches the three shaders per template. A change of template discards every material, because
// each was created with a shader chosen for the former one. Cleanup forces a fresh lookup.
void SplatMaterials::FindShaders(Material* templateMaterial)
{
    // ID 0 stands for no template, which is also the initial m_Template; m_TemplateSeen tells a
    // first call without a template from a repeated one.
    const InstanceID templateID = templateMaterial != nullptr ? templateMaterial->GetInstanceID() : 0;
    if (m_BaseMapShader != nullptr && m_TemplateSeen && templateID == m_Template)
        return;
    if (!m_TemplateSeen || templateID != m_Template)
    {
        Cleanup();
        m_Template = templateID;
        m_TemplateSeen = true;
    }
    if (templateMaterial != nullptr)
    {
        m_FirstPassShader = templateMaterial->GetShader();
        if (m_FirstPassShader != nullptr)
        {
            m_AddPassShader = m_FirstPassShader->GetDependency("AddPassShader");
            m_BaseMapShader = m_FirstPassShader->GetDependency("BaseMapShader");
        }
    }
    // Each shader falls back separately, so a template shader that names only one of the two
    // dependencies keeps that one.
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindShaderByName("Diffuse");
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    if (m_FirstPassShader == nullptr || m_AddPassShader == nullptr)
    {
        Shader* diffuse = FindShaderByName("Diffuse");
        if (m_FirstPassShader == nullptr)
            m_FirstPassShader = diffuse;
        if (m_AddPassShader == nullptr)
            m_AddPassShader = diffuse;
        ErrorString(
            "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
            "shader in Graphics settings.");
    }
}

void SplatMaterials::SetupSplat(Material& material, int slot, int splatIndex, TerrainData& data)
{
    static const char* const kSplat[4] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
    static const char* const kNormal[4] = {"_Normal0", "_Normal1", "_Normal2", "_Normal3"};
    const FastPropertyName splatName = FastPropertyName::FromString(kSplat[slot]);
    const FastPropertyName normalName = FastPropertyName::FromString(kNormal[slot]);
    const bool hasSplat = material.HasProperty(splatName);
    const bool hasNormal = material.HasProperty(normalName);
    const std::vector<SplatPrototype>& splats = data.GetSplatDatabase().GetSplats();
    // GetMaterials gets here only when there are no splats at all, asking for index 0; the
    // textures are cleared so that none from an earlier setup remains.
    if (splatIndex >= int(splats.size()))
    {
        if (hasSplat)
            SetSavedTexture(material, splatName, nullptr);
        if (hasNormal)
            SetSavedTexture(material, normalName, nullptr);
        return;
    }
    const SplatPrototype& splat = splats[size_t(splatIndex)];
    const Vector2f size = TerrainSizeXZ(data);
    const float scaleX = SafeDivide(size.x, splat.tileSize.x);
    const float scaleY = SafeDivide(size.y, splat.tileSize.y);
    // The offset ends up in tiles: for a size of 1000, a tile of 10 and an offset of 5, the scale
    // is 100 and the offset 0.005 * 100 = 0.5.
    const float offsetX = SafeDivide(splat.tileOffset.x, size.x) * scaleX;
    const float offsetY = SafeDivide(splat.tileOffset.y, size.y) * scaleY;
    if (hasSplat)
    {
        SetSavedTexture(material, splatName, splat.texture.Dereference());
        material.SetTextureScale(splatName, scaleX, scaleY);
        material.SetTextureOffset(splatName, offsetX, offsetY);
    }
    if (hasNormal)
        SetSavedTexture(material, normalName, splat.normalMap.Dereference());
}

// Creates pass materials on demand and refreshes their properties on every call. The returned
// table belongs to this object, and only its first passCount entries are meant for drawing: later
// entries can hold materials from a time with more splats.
Material** SplatMaterials::GetMaterials(Material* templateMaterial, int& passCount)
{
    passCount = 0;
    TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
    if (data == nullptr)
        return m_Materials;
    FindShaders(templateMaterial);
    SplatDatabase& splats = data->GetSplatDatabase();
    const int total = int(splats.GetSplats().size());
    if (total > SplatDatabase::kMaxSplats)
    {
        // One message per material set: the splats past the table are not drawn.
        if (!m_ReportedTooManySplats)
        {
            m_ReportedTooManySplats = true;
            ErrorStringObject(
                "The terrain has more than 128 splats; the splats after the 128th are not drawn",
                m_TerrainData);
        }
    }
    // At least one round, so a terrain without splats still gets its first pass.
    const int n = std::max(1, std::min(total, int(SplatDatabase::kMaxSplats)));
    int lastPass = 0;
    for (int i = 0; i < n; ++i)
    {
        const int pass = i / 4;
        const int slot = i % 4;
        Material* material = m_Materials[pass];
        if (slot == 0)
        {
            if (material == nullptr)
            {
                Shader* shader = pass == 0 ? m_FirstPassShader : m_AddPassShader;
                material = Material::CreateWithShader(shader, kHideAndDontSave);
                if (material == nullptr)
                    break;
                // Each pass is queued one step later than the one before, so the add passes draw
                // on top of the first pass.
                material->SetCustomRenderQueue(material->GetEffectiveRenderQueue() + pass);
                m_Materials[pass] = material;
            }
            if (templateMaterial != nullptr)
            {
                // Must come before the textures are set, or the template's values would overwrite
                // the terrain's own.
                material->CopyPropertiesFromMaterial(*templateMaterial);
                material->SetShaderKeywords(templateMaterial->GetShaderKeywords());
            }
            if (material->HasProperty(MainTexName()))
                SetSavedTexture(*material, MainTexName(), splats.GetBasemap());
            lastPass = pass;
            // A shader without the tag value 4 is not given splats: the loop ends with this pass
            // as the last, showing the base map if it has a _MainTex property.
            if (material->GetTag("SplatCount", false, "") != "4")
            {
                passCount = pass + 1;
                return m_Materials;
            }
        }
        if (material == nullptr)
            break;
        // Pass p takes alpha map p, whose four channels weight the splats in the slots of this
        // same pass.
        SetSavedTexture(*material, ControlName(), total == 0 ? nullptr : splats.GetAlphaTexture(pass));
        SetupSplat(*material, slot, i, *data);
    }
    passCount = lastPass + 1;
    return m_Materials;
}

Material* SplatMaterials::GetSplatBaseMaterial(Material* templateMaterial)
{
    TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
    FindShaders(templateMaterial);
    // A material left without a texture, such as one made before the base map existed, is remade.
    // This matters without a template, where the texture is set only at creation. Callers should
    // fetch the material again for each use, since this call may delete the previous one.
    if (m_BaseMapMaterial != nullptr && m_BaseMapMaterial->GetTexture(MainTexName()) == nullptr)
    {
        Object::Delete(m_BaseMapMaterial);
        m_BaseMapMaterial = nullptr;
    }
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    if (m_BaseMapMaterial == nullptr)
    {
        m_BaseMapMaterial = Material::CreateWithShader(m_BaseMapShader, kHideAndDontSave);
        if (m_BaseMapMaterial == nullptr)
            return nullptr;
        SetSavedTexture(*m_BaseMapMaterial, MainTexName(), basemap);
    }
    if (templateMaterial != nullptr)
    {
        m_BaseMapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
        m_BaseMapMaterial->SetShaderKeywords(templateMaterial->GetShaderKeywords());
        // The copy from the template may have replaced _MainTex, so the base map is set again
        // after it.
        SetSavedTexture(*m_BaseMapMaterial, MainTexName(), basemap);
    }
    return m_BaseMapMaterial;
}
