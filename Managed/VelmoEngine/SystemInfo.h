#pragma once
// VelmoEngine.SystemInfo: what scripts may know about the machine, the device
// and what its graphics device can do.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
enum class RenderTextureFormat : int32_t;

enum class NPOTSupport : int32_t
{
    None = 0,
    Restricted = 1,
    Full = 2,
};

struct SystemInfo : System::Object
{
    NABRIX_CLASS_BODY(SystemInfo);
    static nabrix::Ref<System::String> get_operatingSystem();
    static nabrix::Ref<System::String> get_processorType();
    static int32_t get_systemMemorySize();
    static int32_t get_graphicsShaderLevel();
    static bool get_supportsRenderTextures();
    static bool get_supportsImageEffects();
    static bool get_supports3DTextures();
    static bool get_supportsComputeShaders();
    // Raises ArgumentException for a value that is no RenderTextureFormat.
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    static NPOTSupport get_npotSupport();
    static nabrix::Ref<System::String> get_deviceUniqueIdentifier();
    static nabrix::Ref<System::String> get_deviceModel();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::NPOTSupport);
