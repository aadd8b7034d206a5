// The internal calls of VelmoEngine.SystemInfo: the machine and device facts
// and the graphics device's capabilities.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Answers script queries about the machine and its graphics device. Each query is stateless: it
// reads a platform function, AreRenderTexturesSupported or the shared gGraphicsCaps record at the
// moment of the call and keeps nothing. Text answers pass through this helper, which hands over
// the length with the bytes, so the string's end does not depend on a terminating zero. The
// registrations at the end tie each function to the name it is called by.
ScriptingStringPtr NewString(const std::string& text)
{
    return ScriptingStringNewWithLength(text.data(), static_cast<int>(text.size()));
}

ScriptingStringPtr SystemInfo_CUSTOM_get_operatingSystem()
{
    return NewString(GetOperatingSystemString());
}

ScriptingStringPtr SystemInfo_CUSTOM_get_processorType()
{
    return NewString(GetProcessorTypeString());
}

int32_t SystemInfo_CUSTOM_get_systemMemorySize()
{
    return GetPhysicalMemoryMB();
}

int32_t SystemInfo_CUSTOM_get_graphicsShaderLevel()
{
    return gGraphicsCaps.shaderLevel;
}

bool SystemInfo_CUSTOM_get_supportsRenderTextures()
{
    return AreRenderTexturesSupported();
}

// Needs two things at once: render textures at all, and a record that reports some support for
// non-power-of-two render textures. A level of 0 gives false and 1 or more gives true.
bool SystemInfo_CUSTOM_get_supportsImageEffects()
{
    constexpr int kNPOTNone = 0;
    return AreRenderTexturesSupported() && gGraphicsCaps.npotRenderTextures > kNPOTNone;
}

bool SystemInfo_CUSTOM_get_supports3DTextures()
{
    return gGraphicsCaps.has3DTexture;
}

bool SystemInfo_CUSTOM_get_supportsComputeShaders()
{
    // The capability record's compute flag: compute buffers and the
    // shaders that fill them come together.
    return gGraphicsCaps.hasComputeBuffers;
}

// An invalid number raises even where render textures are unsupported, because the range test
// comes first. So -1 and 21 raise, while 20 passes on to the lookup.
bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int32_t format)
{
    // The scripting API's RenderTextureFormat numbers 0 to 20.
    constexpr int32_t kLastRenderTextureFormat = 20;
    // The raise must not return: a negative format going on would pass the upper bound below and
    // index before the start of the table.
    if (format < 0 || format > kLastRenderTextureFormat)
        RaiseArgumentException(
            "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    if (!AreRenderTexturesSupported())
        return false;
    // Formats the record has no flag for are ones no back end renders to.
    return format < kRTFormatCount && gGraphicsCaps.renderTextureFormatSupported[format];
}

// Hands the record's level over as a plain number, not as a yes or no.
int32_t SystemInfo_CUSTOM_get_npotSupport()
{
    return gGraphicsCaps.npotTextures;
}

ScriptingStringPtr SystemInfo_CUSTOM_get_deviceUniqueIdentifier()
{
    return NewString(GetDeviceUniqueIdentifier());
}

ScriptingStringPtr SystemInfo_CUSTOM_get_deviceModel()
{
    return NewString(GetDeviceModel());
}
} // namespace

// The first argument is the name of the internal call, the second the function that serves it; the
// function's signature has to match the managed declaration.
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_operatingSystem, SystemInfo_CUSTOM_get_operatingSystem)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_processorType, SystemInfo_CUSTOM_get_processorType)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_systemMemorySize, SystemInfo_CUSTOM_get_systemMemorySize)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_graphicsShaderLevel,
                                 SystemInfo_CUSTOM_get_graphicsShaderLevel)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_supportsRenderTextures,
                                 SystemInfo_CUSTOM_get_supportsRenderTextures)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_supportsImageEffects,
                                 SystemInfo_CUSTOM_get_supportsImageEffects)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_supports3DTextures, SystemInfo_CUSTOM_get_supports3DTextures)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_supportsComputeShaders,
                                 SystemInfo_CUSTOM_get_supportsComputeShaders)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_SupportsRenderTextureFormat,
                                 SystemInfo_CUSTOM_SupportsRenderTextureFormat)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_npotSupport, SystemInfo_CUSTOM_get_npotSupport)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_deviceUniqueIdentifier,
                                 SystemInfo_CUSTOM_get_deviceUniqueIdentifier)
VELMO_INTERNAL_CALL_REGISTRATION(SystemInfo_get_deviceModel, SystemInfo_CUSTOM_get_deviceModel)
