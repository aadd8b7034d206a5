#include "Runtime/Rendering/LightmapSettings.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Rendering/RenderingRegistration.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
TextureID ResolveTextureID(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference.Dereference();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

struct LightmapKeywords
{
    KeywordMask off, on, dirOff, dirOn;
};

const LightmapKeywords& Keywords()
{
    static const LightmapKeywords keywords = {
        ShaderKeywordBit(GetShaderKeywordIndex("LIGHTMAP_OFF")),
        ShaderKeywordBit(GetShaderKeywordIndex("LIGHTMAP_ON")),
        ShaderKeywordBit(GetShaderKeywordIndex("DIRLIGHTMAP_OFF")),
        ShaderKeywordBit(GetShaderKeywordIndex("DIRLIGHTMAP_ON")),
    };
    return keywords;
}

void BindBuiltinTexture(BuiltinShaderParamValues& values, const char* name, TextureID id)
{
    int index = -1;
    if (FindBuiltinTextureParam(name, &index))
        values.GetTexEnv(index).SetTexture(id, kTexDim2D, nullptr, nullptr);
}
} // namespace

template <class TransferFunction> void LightmapData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Lightmap);
    TRANSFER(m_IndirectLightmap);
}

LightmapSettings* GetLightmapSettings()
{
    return ObjectCast<LightmapSettings>(GetManagerFromSlot(kLightmapSettingsSlot));
}

const char* GetLightmapsModeName(int mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps",
                                         "RNM"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "";
}

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

void LightmapSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    RebuildLightmapTextures();
}

void LightmapSettings::RebuildLightmapTextures()
{
    m_Table.assign(m_Lightmaps.size(), TextureRow());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_Table[i].lightmap = ResolveTextureID(m_Lightmaps[i].m_Lightmap);
        m_Table[i].indirect = ResolveTextureID(m_Lightmaps[i].m_IndirectLightmap);
        m_Table[i].third = ResolveTextureID(m_Lightmaps[i].m_ThirdLightmap);
    }
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = int(m_Lightmaps.size());
    int count = int(std::min<size_t>(lightmaps.size(), 0x7fffffff));
    if (count + current > kMaxLightmaps)
    {
        const int kept = std::max(0, kMaxLightmaps - current);
        const std::string message = FormatString(
            "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending "
            "only %i lightmaps. Objects that use lightmaps past that limit won't get proper "
            "lightmaps.",
            count, int(kMaxLightmaps), kept);
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        count = kept;
    }
    if (count <= 0)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RebuildLightmapTextures();
}

Object* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.Dereference();
}

bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const float scaleOffset[4],
                    bool setMatrix)
{
    const LightmapKeywords& k = Keywords();
    const std::vector<LightmapSettings::TextureRow>* table =
        settings ? &settings->GetTextureTable() : nullptr;
    if (table == nullptr || lightmapIndex < 0 || lightmapIndex >= int(table->size()) ||
        (*table)[size_t(lightmapIndex)].lightmap == 0)
    {
        g_GlobalShaderKeywords = (g_GlobalShaderKeywords | k.off | k.dirOff) & ~(k.on | k.dirOn);
        return false;
    }
    const LightmapSettings::TextureRow& row = (*table)[size_t(lightmapIndex)];
    g_GlobalShaderKeywords = (g_GlobalShaderKeywords | k.on) & ~k.off;
    if (settings->GetLightmapsMode() == kDirectionalLightmapsMode)
        g_GlobalShaderKeywords = (g_GlobalShaderKeywords | k.dirOn) & ~k.dirOff;
    else
        g_GlobalShaderKeywords = (g_GlobalShaderKeywords | k.dirOff) & ~k.dirOn;
    if (!IsGfxDevice())
        return true;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const TextureID black = GetBlackTextureID();
    BindBuiltinTexture(values, "velmo_Lightmap", row.lightmap);
    BindBuiltinTexture(values, "velmo_LightmapInd", row.indirect != 0 ? row.indirect : black);
    BindBuiltinTexture(values, "velmo_LightmapThird", row.third != 0 ? row.third : black);
    int index = -1;
    if (FindBuiltinVectorParam("velmo_LightmapST", &index))
        values.SetVector(index, scaleOffset[0], scaleOffset[1], scaleOffset[2], scaleOffset[3]);
    if (setMatrix && FindBuiltinMatrixParam("velmo_LightmapMatrix", &index))
    {
        // Column-major: (u, v, 0, 1) becomes (u x + z, v y + w, 0, 1).
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m[0] = scaleOffset[0];
        m[5] = scaleOffset[1];
        m[12] = scaleOffset[2];
        m[13] = scaleOffset[3];
        values.SetMatrix(index, m);
    }
    return true;
}

uint8_t GetPassRequirementOptions()
{
    const QualitySettings* quality = GetQualitySettingsPointer();
    return quality != nullptr && quality->GetCurrentLevel().softVegetation ? 1 : 0;
}

bool IsPassAllowedByQuality(int passIndex, Material* material)
{
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Vexil::ParsedShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
        return false;
    const Vexil::SubShader& sub = parsed->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= sub.GetTotalPassCount())
        return false;
    const uint32_t options = GetPassRequirementOptions();
    return (sub.GetPass(passIndex)->lightModeInfo & (options ^ 0xFFFFu)) == 0;
}

void SetWorldMatrixAndType(const float matrix[16], int transformType)
{
    if (IsGfxDevice())
        GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_LightProbes, "m_LightProbes", "PPtr<LightProbes>");
    TRANSFER(m_Lightmaps);
    TRANSFER(m_LightmapsMode);
    TRANSFER(m_BakedColorSpace);
    TRANSFER(m_UseDualLightmapsInForward);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)
VELMO_CLASS_PREREGISTRATION(LightmapSettings, LightmapSettings::PreRegister())

// An additive level's lightmaps join the current ones: its lightmapped
// renderers were baked against its own list, which now starts after the
// current lightmaps, so their indices move up by that many (254 and 255,
// no lightmap, stay).
void MergeAdditiveLightmaps(Object* loaded, const AwakeQueue& loadedObjects)
{
    LightmapSettings* current = GetLightmapSettings();
    if (current == nullptr || current == loaded || loaded->GetClassID() != LightmapSettings::kClassID)
        return;
    const LightmapSettings& incoming = *static_cast<LightmapSettings*>(loaded);
    if (incoming.GetLightmaps().empty())
        return;
    if (incoming.GetLightmapsMode() != current->GetLightmapsMode())
    {
        const std::string message = FormatString(
            "The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: "
            "%s. Will use: %s.",
            GetLightmapsModeName(current->GetLightmapsMode()),
            GetLightmapsModeName(incoming.GetLightmapsMode()),
            GetLightmapsModeName(current->GetLightmapsMode()));
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, 0, 0);
    }
    const int shift = int(current->GetLightmaps().size());
    if (shift > 0)
    {
        for (int bucket = 0; bucket < AwakeQueue::kBucketCount; ++bucket)
        {
            const LabeledArray<AwakeQueue::Entry>& entries = loadedObjects.GetBucket(bucket);
            for (size_t i = 0; i < entries.size(); ++i)
            {
                Object* object = Object::FindLoadedObject(entries[i].instanceID);
                if (object == nullptr || !object->IsDerivedFrom(Renderer::kClassID))
                    continue;
                Renderer* renderer = static_cast<Renderer*>(object);
                if (renderer->GetLightmapIndex() < 254)
                    renderer->SetLightmapIndex(renderer->GetLightmapIndex() + shift);
            }
        }
    }
    current->AppendLightmaps(incoming.GetLightmaps());
}

void InstallAdditiveLightmapsStep()
{
    SetAdditiveLightmapsStep(&MergeAdditiveLightmaps);
}
