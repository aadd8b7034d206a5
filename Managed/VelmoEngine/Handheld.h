/*
 * Gives scripts a way to play a movie over the whole screen and to ask which iOS device generation
 * they run on. PlayFullScreenMovie has no scaling parameter, while the INTERNAL_CALL form takes
 * one and receives the colour by reference. The enums have explicit numbers, so adding or moving a
 * member does not change the others.
 */
#pragma once
// VelmoEngine.Handheld (full-screen movies) and VelmoEngine.iPhone (the
// device generation).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
// A forward declaration is enough because Color appears here just in function declarations; code
// that calls them needs the full type.
struct Color;

enum class FullScreenMovieControlMode : int32_t
{
    Full = 0,
    Minimal = 1,
    CancelOnInput = 2,
    Hidden = 3,
};

enum class FullScreenMovieScalingMode : int32_t
{
    None = 0,
    AspectFit = 1,
    AspectFill = 2,
    Fill = 3,
};

enum class iPhoneGeneration : int32_t
{
    Unknown = 0,
    iPhone = 1,
    iPhone3G = 2,
    iPhone3GS = 3,
    iPodTouch1Gen = 4,
    iPodTouch2Gen = 5,
    iPodTouch3Gen = 6,
    iPad1Gen = 7,
    iPhone4 = 8,
    iPodTouch4Gen = 9,
    iPad2Gen = 10,
    iPhone4S = 11,
    iPad3Gen = 12,
    iPhone5 = 13,
    iPodTouch5Gen = 14,
    iPadMini1Gen = 15,
    iPad4Gen = 16,
    iPhone5C = 17,
    iPhone5S = 18,
    iPad5Gen = 19,
    iPadMini2Gen = 20,
    iPhone6 = 21,
    iPhone6Plus = 22,
    iPadMini3Gen = 23,
    iPadAir2 = 24,
    // The three catch-all values start at 10001, so further models can go on from 25 without a
    // clash.
    iPhoneUnknown = 10001,
    iPadUnknown = 10002,
    iPodTouchUnknown = 10003,
};

struct Handheld : System::Object
{
    NABRIX_CLASS_BODY(Handheld);
    // Plays the movie over the whole screen, scaled to fit; the engine runs
    // no frame until it has gone. True also when no movie starts.
    static bool PlayFullScreenMovie(System::String* path, Color bgColor,
                                    FullScreenMovieControlMode controlMode);
    static bool INTERNAL_CALL_PlayFullScreenMovie(System::String* path, Color& bgColor,
                                                  FullScreenMovieControlMode controlMode,
                                                  FullScreenMovieScalingMode scalingMode);
};

struct iPhone : System::Object
{
    NABRIX_CLASS_BODY(iPhone);
    static iPhoneGeneration get_generation();
};
} // namespace VelmoEngine

// These stand outside the namespace, so the enum names are fully qualified.
NABRIX_DECLARE_ENUM(VelmoEngine::FullScreenMovieControlMode);
NABRIX_DECLARE_ENUM(VelmoEngine::FullScreenMovieScalingMode);
NABRIX_DECLARE_ENUM(VelmoEngine::iPhoneGeneration);
