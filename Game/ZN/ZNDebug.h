#pragma once
// ZN.ZNDebug: the game's log wrapper. Every line starts with the time prefix
// "hh:mm:ssU(hh:mm:ssL) => " (UTC, then local time, both from
// ZNTimeHelper's clock) and goes through the engine's script log. Two
// switches: isDebug for the game's own lines, isCoreDebug for the lines of
// the in-house library and the online services.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct Object;
}

namespace ZN
{
struct ZNDebug : System::Object
{
    NABRIX_CLASS_BODY(ZNDebug);

    static bool isCoreDebug;
    static bool isDebug;

    static void Log(System::Object* message);
    static void Log(System::Object* message, VelmoEngine::Object* context);
    static void LogWarning(System::Object* message);
    static void LogWarning(System::Object* message, VelmoEngine::Object* context);
    static void LogError(System::Object* message);
    static void LogError(System::Object* message, VelmoEngine::Object* context);
    static void LogException(System::Exception* exception);
    static void LogException(System::Exception* exception, VelmoEngine::Object* context);

    static void CoreLog(System::Object* message);
    static void CoreLog(System::Object* message, VelmoEngine::Object* context);
    static void CoreLogWarning(System::Object* message);
    static void CoreLogWarning(System::Object* message, VelmoEngine::Object* context);
    static void CoreLogError(System::Object* message);
    static void CoreLogError(System::Object* message, VelmoEngine::Object* context);
    static void CoreLogException(System::Exception* exception);
    static void CoreLogException(System::Exception* exception, VelmoEngine::Object* context);

    static System::String* GetFrontText();
};
} // namespace ZN
