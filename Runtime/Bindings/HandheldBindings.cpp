// The internal calls of VelmoEngine.Handheld (full-screen movies) and
// VelmoEngine.iPhone (the device generation).
#include "Runtime/Math/Color.h"
#include "Runtime/Platform/iOS/FullScreenMovie.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
unsigned char ColorByte(float component)
{
    // Clamping comes first because casting a float outside the byte's range is undefined.
    const float clamped = component < 0.0f ? 0.0f : (component > 1.0f ? 1.0f : component);
    return static_cast<unsigned char>(clamped * 255.0f + 0.5f);
}

bool Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie(ScriptingStringPtr path, const ColorRGBAf* bgColor,
                                                       int32_t controlMode, int32_t scalingMode)
{
    // A null path becomes an empty string, so the player gets a valid C string either way; the
    // local keeps its characters alive during the call.
    const std::string text = path != nullptr ? ScriptingStringToUtf8(path) : std::string();
    // Byte order is red, green, blue, alpha.
    const unsigned char color[4] = {ColorByte(bgColor->r), ColorByte(bgColor->g), ColorByte(bgColor->b),
                                    ColorByte(bgColor->a)};
    return PlayFullScreenMovie(text.c_str(), color, controlMode, scalingMode);
}

int32_t iPhone_CUSTOM_get_generation()
{
    return GetDeviceGeneration();
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Handheld_INTERNAL_CALL_PlayFullScreenMovie,
                                 Handheld_CUSTOM_INTERNAL_CALL_PlayFullScreenMovie)
VELMO_INTERNAL_CALL_REGISTRATION(iPhone_get_generation, iPhone_CUSTOM_get_generation)
