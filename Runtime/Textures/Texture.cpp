#include "Runtime/Textures/Texture.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// Process-wide texture settings the quality level drives.
int g_MasterTextureLimit = 0;
int g_AnisoMode = 1;
constexpr int kForcedMinAniso = 9;
constexpr int kMaxAniso = 16;
int g_UserMinAniso = 1;
int g_UserMaxAniso = 16;

std::map<TextureID, Texture*>& TextureIDMap()
{
    static std::map<TextureID, Texture*> map;
    return map;
}

// Texture classes loaded now, skipping procedural textures (class 186).
std::vector<InstanceID> CollectLoadedTextures(bool skipProcedural)
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(Texture::kClassID, &ids, true);
    if (skipProcedural)
    {
        ids.erase(std::remove_if(ids.begin(), ids.end(),
                                 [](InstanceID id)
                                 {
                                     Object* o = Object::FindLoadedObject(id);
                                     return o == nullptr || o->GetClassIDVirtual() == 186;
                                 }),
                  ids.end());
    }
    return ids;
}
} // namespace

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

void GLTextureSettings::Apply(TextureID id, int dimension, bool hasMipMap, int colorSpace) const
{
    int aniso;
    int filter = m_FilterMode;
    if (m_Aniso == 0 || m_FilterMode == kFilterPoint)
        aniso = 1;
    else if (m_Aniso < g_UserMinAniso)
        aniso = g_UserMinAniso;
    else
        aniso = std::min(m_Aniso, g_UserMaxAniso);
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(id, dimension, filter, m_WrapMode, aniso, hasMipMap, colorSpace,
                                    m_MipBias);
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TexID(IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0),
      m_LightmapFormat(0), m_ColorSpace(0), m_UVScaleX(1.0f), m_UVScaleY(1.0f), m_TexelSizeX(1.0f),
      m_TexelSizeY(1.0f)
{
}

Texture::~Texture()
{
    Texture::ReleaseBeforeDestroy();
}

int Texture::ReleaseBeforeDestroy()
{
    if (m_TexID != 0)
    {
        UnregisterTextureID(m_TexID);
        if (IsGfxDevice())
            GetGfxDevice().FreeTextureID(m_TexID);
        m_TexID = 0;
    }
    DetachAllTexEnvUsers();
    return 1;
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::GetTexelSize(float out[4]) const
{
    out[0] = m_TexelSizeX;
    out[1] = m_TexelSizeY;
    out[2] = m_TexelSizeX != 0.0f ? 1.0f / m_TexelSizeX : 0.0f;
    out[3] = m_TexelSizeY != 0.0f ? 1.0f / m_TexelSizeY : 0.0f;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

intptr_t Texture::GetNativeTexturePtr() const
{
    return IsGfxDevice() ? GetGfxDevice().GetNativeTexturePointer(m_TexID) : 0;
}

unsigned Texture::GetNativeTextureID() const
{
    return IsGfxDevice() ? GetGfxDevice().GetNativeTextureID(m_TexID) : 0;
}

Texture* Texture::FindTextureByID(TextureID id)
{
    auto& map = TextureIDMap();
    auto it = map.find(id);
    return it != map.end() ? it->second : nullptr;
}

void Texture::RegisterTextureID(TextureID id)
{
    if (id != 0)
        TextureIDMap().emplace(id, this);
}

void Texture::UnregisterTextureID(TextureID id)
{
    TextureIDMap().erase(id);
}

bool IsNPOTTextureSupported(bool withMipMaps)
{
    return withMipMaps ? gGraphicsCaps.npotTextures >= 2 : gGraphicsCaps.npotTextures >= 1;
}

int GetMasterTextureLimit()
{
    return g_MasterTextureLimit;
}

namespace
{
void (*g_TexturesReloaded)() = nullptr;

void NotifyTexturesReloaded()
{
    if (g_TexturesReloaded != nullptr)
        g_TexturesReloaded();
}
} // namespace

void SetTexturesReloadedCallback(void (*callback)())
{
    g_TexturesReloaded = callback;
}

void SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == g_MasterTextureLimit)
        return;
    g_MasterTextureLimit = limit;
    if (!reload)
        return;
    for (InstanceID id : CollectLoadedTextures(true))
        if (Texture* texture = static_cast<Texture*>(Object::FindLoadedObject(id)))
        {
            texture->UnloadFromDevice(false);
            texture->UploadToDevice();
        }
    NotifyTexturesReloaded();
}

void SetAnisoLimit(int mode, bool force)
{
    if (mode == g_AnisoMode && !force)
        return;
    g_AnisoMode = mode;
    if (mode == 2)
        SetGlobalAnisoLimits(kForcedMinAniso, kMaxAniso);
    else if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else
        SetGlobalAnisoLimits(1, kMaxAniso);
    for (InstanceID id : CollectLoadedTextures(false))
        if (Texture* texture = static_cast<Texture*>(Object::FindLoadedObject(id)))
            texture->ApplySettings();
}

void SetGlobalAnisoLimits(int minimum, int maximum)
{
    g_UserMinAniso = minimum;
    g_UserMaxAniso = maximum;
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void GetGlobalAnisoLimits(int& minimum, int& maximum)
{
    minimum = g_UserMinAniso;
    maximum = g_UserMaxAniso;
}

void ReloadAllTextures(bool unload, bool upload, bool forceUnload)
{
    for (InstanceID id : CollectLoadedTextures(true))
    {
        Texture* texture = static_cast<Texture*>(Object::FindLoadedObject(id));
        if (texture == nullptr)
            continue;
        if (unload)
        {
            texture->UnloadFromDevice(forceUnload);
            texture->DetachAllUsers();
        }
        if (upload)
            texture->UploadToDevice();
    }
    NotifyTexturesReloaded();
}
