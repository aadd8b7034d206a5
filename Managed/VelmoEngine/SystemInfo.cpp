#include "Managed/VelmoEngine/SystemInfo.h"

#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::NPOTSupport;
using VelmoEngine::RenderTextureFormat;
using VelmoEngine::SystemInfo;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_ENUM(VelmoEngine::NPOTSupport, "VelmoEngine", "VelmoEngine", "NPOTSupport")
{
    b.Value("None", 0);
    b.Value("Restricted", 1);
    b.Value("Full", 2);
}

NABRIX_DEFINE_CLASS(SystemInfo, System::Object, "VelmoEngine", "VelmoEngine", "SystemInfo")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&SystemInfo::get_operatingSystem>("get_operatingSystem").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_processorType>("get_processorType").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_systemMemorySize>("get_systemMemorySize").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_graphicsShaderLevel>("get_graphicsShaderLevel").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_supportsRenderTextures>("get_supportsRenderTextures")
        .Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_supportsImageEffects>("get_supportsImageEffects").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_supports3DTextures>("get_supports3DTextures").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_supportsComputeShaders>("get_supportsComputeShaders")
        .Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::SupportsRenderTextureFormat>("SupportsRenderTextureFormat")
        .Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_npotSupport>("get_npotSupport").Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_deviceUniqueIdentifier>("get_deviceUniqueIdentifier")
        .Attribute<WrapperlessIcall>();
    b.Method<&SystemInfo::get_deviceModel>("get_deviceModel").Attribute<WrapperlessIcall>();
}

#define VELMO_SYSTEMINFO_GETTER_(Type, Member)                                                               \
    nabrix::ApiResult<Type> SystemInfo::Member()                                                             \
    {                                                                                                        \
        static nabrix::InternalCall<Type()> icall(kInternalCallLookup_SystemInfo_##Member);                  \
        return icall();                                                                                      \
    }
VELMO_SYSTEMINFO_GETTER_(System::String*, get_operatingSystem)
VELMO_SYSTEMINFO_GETTER_(System::String*, get_processorType)
VELMO_SYSTEMINFO_GETTER_(int32_t, get_systemMemorySize)
VELMO_SYSTEMINFO_GETTER_(int32_t, get_graphicsShaderLevel)
VELMO_SYSTEMINFO_GETTER_(bool, get_supportsRenderTextures)
VELMO_SYSTEMINFO_GETTER_(bool, get_supportsImageEffects)
VELMO_SYSTEMINFO_GETTER_(bool, get_supports3DTextures)
VELMO_SYSTEMINFO_GETTER_(bool, get_supportsComputeShaders)
VELMO_SYSTEMINFO_GETTER_(NPOTSupport, get_npotSupport)
VELMO_SYSTEMINFO_GETTER_(System::String*, get_deviceUniqueIdentifier)
VELMO_SYSTEMINFO_GETTER_(System::String*, get_deviceModel)
#undef VELMO_SYSTEMINFO_GETTER_

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format)
{
    static nabrix::InternalCall<bool(RenderTextureFormat)> icall(
        kInternalCallLookup_SystemInfo_SupportsRenderTextureFormat);
    return icall(format);
}
