/*
 * Builds the engine's small fixed textures texel by texel and hands them out through getters.
 * CreateBuiltinTextures does the work once: a fill callback writes each 2D texture, the 3D and
 * cube ones are filled directly, and the results are kept as instance IDs in file-level variables.
 * The getters turn an ID back into an object on each call, so they give null or 0 before creation
 * and after ResetBuiltinTextures. Creation also publishes the per-dimension default textures and,
 * when a graphics device exists, binds the shader's built-in texture slots.
 */
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <cmath>
#include <cstring>

namespace
{
bool g_Created = false;
// IDs rather than pointers, so that a texture destroyed elsewhere is found missing by Resolve
// instead of leaving a dangling pointer. 0 means no texture.
InstanceID g_White = 0, g_Black = 0, g_Red = 0, g_Grey = 0, g_FlatNormal = 0, g_GreyRamp = 0,
           g_RandomRotation = 0, g_Halo = 0, g_Attenuation = 0, g_Default2D = 0, g_Default3D = 0,
           g_DefaultCube = 0, g_DitherMask = 0;

// Xorshift generator with 128 bits of state and a fixed seed, so a run of calls gives the same
// numbers each time. The state must not become all zero, or Next would return 0 for ever.
struct XorShift
{
    uint32_t x = 0, y = 1, z = 0x6C078966, w = 0x714ACB3F;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
XorShift g_Random;

// Null when the ID is 0, when no loaded object has it, or when the object is not a T.
template <class T> T* Resolve(InstanceID id)
{
    Object* object = id != 0 ? Object::FindLoadedObject(id) : nullptr;
    return object != nullptr ? dynamic_cast<T*>(object) : nullptr;
}

// Clamps to 0..1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    return (uint8_t)(int)(v * 255.0f + 0.5f);
}

template <uint8_t R, uint8_t G, uint8_t B, uint8_t A> void Solid(Texture2D*, uint8_t* t, int, int, int, int)
{
    t[0] = R;
    t[1] = G;
    t[2] = B;
    t[3] = A;
}

// The column number is the grey level, so the width must be 256 to cover 0 to 255 once; column 256
// would wrap to 0.
void GreyRamp(Texture2D*, uint8_t* t, int x, int, int, int)
{
    t[0] = t[1] = t[2] = t[3] = (uint8_t)x;
}

void RandomRotation(Texture2D*, uint8_t* t, int, int, int, int)
{
    // 23 random bits scaled by 2^-23 give a fraction in [0, 1), hence an angle below a full turn.
    const float angle = (float)(g_Random.Next() & 0x7FFFFF) * 1.1920930e-7f * 6.2831855f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The 2x2 rotation matrix (c, -s, s, c), moved from -1..1 to 0..1 to fit bytes. Angle 0 is
    // stored as 255, 128, 128, 255; a reader has to undo this with v * 2 - 1.
    t[0] = ToByte(c * 0.5f + 0.5f);
    t[1] = ToByte(-s * 0.5f + 0.5f);
    t[2] = ToByte(s * 0.5f + 0.5f);
    t[3] = ToByte(c * 0.5f + 0.5f);
}

void HaloFalloff(Texture2D*, uint8_t* t, int x, int y, int width, int height)
{
    const int hx = width / 2;
    const int hy = height / 2;
    const float u = (float)(x - hx) / (float)hx;
    const float v = (float)(y - hy) / (float)hy;
    // Squared distance from the centre texel, so no square root is needed. In a 64-wide texture
    // column 0 has u = -1 and is black throughout, while column 63 has u = 31/32 and still holds
    // 16 on the middle row.
    const float r = u * u + v * v;
    t[0] = r > 1.0f ? 0 : (uint8_t)(int)((1.0f - r) * 255.0f + 0.5f);
}

void AttenuationAlpha8(Texture2D*, uint8_t* t, int x, int, int, int)
{
    t[0] = (uint8_t)(int)(LightAttenuationFalloff((float)x / 1024.0f) * 255.0f + 0.5f);
}

void AttenuationR16(Texture2D*, uint8_t* t, int x, int, int, int)
{
    const uint16_t v = (uint16_t)(int)(LightAttenuationFalloff((float)x / 1024.0f) * 65535.0f + 0.5f);
    // Stored in the machine's own byte order; memcpy avoids an unaligned 16-bit write through the
    // byte pointer.
    std::memcpy(t, &v, 2);
}

void SetupBuiltin(Texture* texture, int wrap)
{
    texture->GetSettingsForWriting().m_Aniso = 0;
    texture->GetSettingsForWriting().m_WrapMode = wrap;
}

// The texels must hold width * height * depth texels, tightly packed. Null means no object was
// produced; if Init fails the object is still returned, without texels.
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, TextureFormat format,
                                  const uint8_t* texels)
{
    Texture3D* texture = Object::Produce<Texture3D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kHideAndDontSave);
    if (!texture->Init(width, height, depth, format, false))
        return texture;
    std::memcpy(const_cast<uint8_t*>(texture->GetImageData()), texels,
                (size_t)width * height * depth * GetBytesPerPixel(format));
    texture->GetSettingsForWriting().m_Aniso = 0;
    texture->AwakeAfterLoad(0);
    return texture;
}

Cubemap* CreateBuiltinGreyCubemap()
{
    Cubemap* cube = Object::Produce<Cubemap>(kMemTexture);
    if (cube == nullptr)
        return nullptr;
    cube->Reset();
    cube->SetHideFlags(kHideAndDontSave);
    if (cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6))
        std::memset(cube->GetImageDataForWriting(), 128, (size_t)6 * cube->GetCompleteImageSize());
    cube->GetSettingsForWriting().m_WrapMode = GLTextureSettings::kWrapClamp;
    cube->AwakeAfterLoad(0);
    return cube;
}

InstanceID IDOf(Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

// The curve 1 / (1 + 25x), faded linearly to reach exactly 0 at x = 1. The fade starts with factor
// 1 at 0.64, so there is no step there; at 0.82 the factor is 0.5 and the result about 0.0465 *
// 0.5 = 0.023. Expects x of 0 or more.
float LightAttenuationFalloff(float x)
{
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < 0.64f)
        return a;
    if (x > 1.0f)
        return 0.0f;
    return a * (1.0f - (x - 0.64f) / 0.36f);
}

Texture2D* CreateBuiltinTexture2D(int width, int height, TextureFormat format, BuiltinTexelFill fill,
                                  bool mipmaps)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kHideAndDontSave);
    if (!texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0, 1))
        return texture;
    texture->GetSettingsForWriting().m_Aniso = 0;
    uint8_t* data = texture->GetImageDataForWriting();
    const int bpp = GetBytesPerPixel(format);
    // Row by row, x fastest. The order matters to RandomRotation, which draws one number per
    // texel. The fill must write exactly the format's bytes per texel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(texture, data + ((size_t)y * width + x) * bpp, x, y, width, height);
    // Smaller levels are derived from level 0, so this has to follow the fill.
    if (mipmaps)
        texture->RebuildMipLevels();
    texture->AwakeAfterLoad(0);
    return texture;
}

void CreateBuiltinTextures()
{
    if (g_Created)
        return;
    g_Created = true;
    Texture2D* white = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &Solid<255, 255, 255, 255>, false);
    Texture2D* black = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &Solid<0, 0, 0, 0>, false);
    Texture2D* red = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &Solid<255, 0, 0, 0>, true);
    Texture2D* grey = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &Solid<127, 127, 127, 127>, false);
    Texture2D* bump = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, &Solid<127, 127, 255, 127>, false);
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kTexFormatRGBA32, &GreyRamp, false);
    Texture2D* rotation = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, &RandomRotation, false);
    Texture2D* halo = CreateBuiltinTexture2D(64, 64, kTexFormatAlpha8, &HaloFalloff, false);
    // The format and the fill are chosen by the same flag because they must agree: the R16 fill
    // writes two bytes per texel, the Alpha8 one a single byte.
    const bool r16 = gGraphicsCaps.textureFormatSupported[kTexFormatR16];
    Texture2D* attenuation = CreateBuiltinTexture2D(1024, 1, r16 ? kTexFormatR16 : kTexFormatAlpha8,
                                                    r16 ? &AttenuationR16 : &AttenuationAlpha8, false);
    Texture2D* default2D =
        CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, &Solid<128, 128, 128, 128>, false);
    // The comma keeps both calls under the null check. The wrap mode changes after AwakeAfterLoad
    // has already run, hence the ApplySettings.
    for (Texture2D* t : {ramp, halo, attenuation})
        if (t != nullptr)
            SetupBuiltin(t, GLTextureSettings::kWrapClamp), t->ApplySettings();

    Texture3D* default3D = nullptr;
    Texture3D* dither = nullptr;
    if (gGraphicsCaps.has3DTexture)
    {
        const uint8_t grey3D[4] = {128, 128, 128, 128};
        default3D = CreateBuiltinTexture3D(1, 1, 1, kTexFormatRGBA32, grey3D);
        static const uint8_t kThreshold[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
        uint8_t mask[16 * 16];
        // Slice i sets the texels whose threshold is below i, and slice 15 - i is its inverse.
        // Slice 3 sets the three texels with thresholds 0, 1 and 2, slice 12 the other thirteen.
        // The 9s are never below i, so they are set only in the upper eight slices.
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 16; ++j)
            {
                mask[i * 16 + j] = kThreshold[j] < i ? 255 : 0;
                mask[(15 - i) * 16 + j] = kThreshold[j] < i ? 0 : 255;
            }
        dither = Object::Produce<Texture3D>(kMemTexture);
        if (dither != nullptr)
        {
            dither->Reset();
            dither->SetHideFlags(kHideAndDontSave);
            // Point filtering keeps the mask at pure 0 or 255, with no blending between texels or
            // slices.
            dither->GetSettingsForWriting().m_FilterMode = GLTextureSettings::kFilterPoint;
            dither->GetSettingsForWriting().m_Aniso = 0;
            if (dither->Init(4, 4, 16, kTexFormatAlpha8, false))
                std::memcpy(const_cast<uint8_t*>(dither->GetImageData()), mask, sizeof(mask));
            dither->AwakeAfterLoad(0);
        }
    }
    Cubemap* cube = CreateBuiltinGreyCubemap();

    g_White = IDOf(white);
    g_Black = IDOf(black);
    g_Red = IDOf(red);
    g_Grey = IDOf(grey);
    g_FlatNormal = IDOf(bump);
    g_GreyRamp = IDOf(ramp);
    g_RandomRotation = IDOf(rotation);
    g_Halo = IDOf(halo);
    g_Attenuation = IDOf(attenuation);
    g_Default2D = IDOf(default2D);
    g_Default3D = IDOf(default3D);
    g_DefaultCube = IDOf(cube);
    g_DitherMask = IDOf(dither);

    // Must follow the ID assignments above, since the lookup resolves those IDs and would
    // otherwise publish 0.
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        SetBuiltinDefaultTextureID(dimension, GetDefaultTextureIDForDimension(dimension));

    if (!IsGfxDevice())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Position in this list is the slot number. The dither entry is null without 3D texture
    // support.
    Texture* bound[kBuiltinTextureCount] = {white, black, red,   grey,  grey,  ramp,   ramp,
                                            bump,  black, black, black, black, dither, rotation};
    for (int i = 0; i < kBuiltinTextureCount; ++i)
    {
        float texelSize[4];
        // Slots 0 to 11 pass 85 to 96, but 12 and 13 pass 99 and 100, so reordering the list also
        // means revisiting this expression.
        values.GetTexEnv(i).AssignTexture(bound[i], texelSize, i == 12 ? 99 : (i == 13 ? 100 : 85 + i));
    }
}

// Forgets the IDs and lets CreateBuiltinTextures run again; no texture object is destroyed here.
// Restarting the generator makes the next rotation texture identical to the first.
void ResetBuiltinTextures()
{
    g_Created = false;
    g_Random = XorShift();
    g_White = g_Black = g_Red = g_Grey = g_FlatNormal = g_GreyRamp = g_RandomRotation = g_Halo =
        g_Attenuation = g_Default2D = g_Default3D = g_DefaultCube = g_DitherMask = 0;
    for (int dimension = 0; dimension < kTexDimCount; ++dimension)
        SetBuiltinDefaultTextureID(dimension, 0);
}

Texture2D* GetWhiteTexture()
{
    return Resolve<Texture2D>(g_White);
}
Texture2D* GetBlackTexture()
{
    return Resolve<Texture2D>(g_Black);
}
Texture2D* GetAttenuationTexture()
{
    return Resolve<Texture2D>(g_Attenuation);
}
Texture2D* GetHaloFalloffTexture()
{
    return Resolve<Texture2D>(g_Halo);
}
TextureID GetBlackTextureID()
{
    Texture2D* black = GetBlackTexture();
    return black != nullptr ? black->GetTextureID() : 0;
}

// The 2D default also serves kTexDimAny. Other dimensions, and defaults that were not created,
// give 0.
TextureID GetDefaultTextureIDForDimension(int dimension)
{
    Texture* texture = nullptr;
    if (dimension == kTexDim2D || dimension == kTexDimAny)
        texture = Resolve<Texture>(g_Default2D);
    else if (dimension == kTexDim3D)
        texture = Resolve<Texture>(g_Default3D);
    else if (dimension == kTexDimCUBE)
        texture = Resolve<Texture>(g_DefaultCube);
    return texture != nullptr ? texture->GetTextureID() : 0;
}
