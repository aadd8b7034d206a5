/*
 * Registers the movie and device generation enums with the managed runtime, along with two classes
 * that pass their calls to the engine. Movie playback goes through a public method that fixes the
 * scaling mode and then a private one that makes the engine call, whose bool result comes back
 * unchanged. The generation query is a single direct engine call.
 */
#include "Managed/VelmoEngine/Handheld.h"

#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using System::String;
using VelmoEngine::Color;
using VelmoEngine::FullScreenMovieControlMode;
using VelmoEngine::FullScreenMovieScalingMode;
using VelmoEngine::Handheld;
using VelmoEngine::iPhone;
using VelmoEngine::iPhoneGeneration;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_ENUM(VelmoEngine::FullScreenMovieControlMode, "VelmoEngine", "VelmoEngine",
                   "FullScreenMovieControlMode")
{
    b.Value("Full", 0);
    b.Value("Minimal", 1);
    b.Value("CancelOnInput", 2);
    b.Value("Hidden", 3);
}

NABRIX_DEFINE_ENUM(VelmoEngine::FullScreenMovieScalingMode, "VelmoEngine", "VelmoEngine",
                   "FullScreenMovieScalingMode")
{
    b.Value("None", 0);
    b.Value("AspectFit", 1);
    b.Value("AspectFill", 2);
    b.Value("Fill", 3);
}

// Names and numbers are kept in a table and registered in a loop. The values run without a gap
// from 0 to 24, then jump to 10001 to 10003 for the unknown models of each family, so a generation
// must not be used as an array index or compared as if a larger number meant a newer device.
NABRIX_DEFINE_ENUM(VelmoEngine::iPhoneGeneration, "VelmoEngine", "VelmoEngine", "iPhoneGeneration")
{
    const struct
    {
        const char* name;
        int32_t value;
    } values[] = {{"Unknown", 0},         {"iPhone", 1},
                  {"iPhone3G", 2},        {"iPhone3GS", 3},
                  {"iPodTouch1Gen", 4},   {"iPodTouch2Gen", 5},
                  {"iPodTouch3Gen", 6},   {"iPad1Gen", 7},
                  {"iPhone4", 8},         {"iPodTouch4Gen", 9},
                  {"iPad2Gen", 10},       {"iPhone4S", 11},
                  {"iPad3Gen", 12},       {"iPhone5", 13},
                  {"iPodTouch5Gen", 14},  {"iPadMini1Gen", 15},
                  {"iPad4Gen", 16},       {"iPhone5C", 17},
                  {"iPhone5S", 18},       {"iPad5Gen", 19},
                  {"iPadMini2Gen", 20},   {"iPhone6", 21},
                  {"iPhone6Plus", 22},    {"iPadMini3Gen", 23},
                  {"iPadAir2", 24},       {"iPhoneUnknown", 10001},
                  {"iPadUnknown", 10002}, {"iPodTouchUnknown", 10003}};
    for (const auto& v : values)
        b.Value(v.name, v.value);
}

NABRIX_DEFINE_CLASS(Handheld, System::Object, "VelmoEngine", "VelmoEngine", "Handheld")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&Handheld::PlayFullScreenMovie>("PlayFullScreenMovie");
    b.Method<&Handheld::INTERNAL_CALL_PlayFullScreenMovie>(
         "INTERNAL_CALL_PlayFullScreenMovie", nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(iPhone, System::Object, "VelmoEngine", "VelmoEngine", "iPhone")
{
    b.Flags(nabrix::kTypeAttrSealed);
    // Registered as a plain method under its accessor name, which is how the getter of a managed
    // property is named.
    b.Method<&iPhone::get_generation>("get_generation").Attribute<WrapperlessIcall>();
}

bool Handheld::PlayFullScreenMovie(String* path, Color bgColor, FullScreenMovieControlMode controlMode)
{
    // Scripts cannot choose the scaling through this method: AspectFit, value 1, is always sent.
    // bgColor is a local copy, which lets it bind to the Color reference.
    return INTERNAL_CALL_PlayFullScreenMovie(path, bgColor, controlMode,
                                             FullScreenMovieScalingMode::AspectFit);
}

bool Handheld::INTERNAL_CALL_PlayFullScreenMovie(String* path, Color& bgColor,
                                                 FullScreenMovieControlMode controlMode,
                                                 FullScreenMovieScalingMode scalingMode)
{
    // The static is bound on the first call. Its parameter order must follow the engine
    // function's, since the two enums are both int-sized values side by side.
    static nabrix::InternalCall<bool(String*, Color&, FullScreenMovieControlMode, FullScreenMovieScalingMode)>
        icall(kInternalCallLookup_Handheld_INTERNAL_CALL_PlayFullScreenMovie);
    return icall(path, bgColor, controlMode, scalingMode);
}

iPhoneGeneration iPhone::get_generation()
{
    // The engine's value is returned as it comes, without a check that it is one of the registered
    // names, so callers should allow for others.
    static nabrix::InternalCall<iPhoneGeneration()> icall(kInternalCallLookup_iPhone_get_generation);
    return icall();
}
