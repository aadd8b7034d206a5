#pragma once
// VelmoEngine.Debug: scripts write to the engine log and report exceptions.
// Entries carry the script's stack trace and, with a context object, its
// instance identifier, so the entry refers to that object.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct Object;
struct Vector3;
struct Color;

struct Debug : System::Object
{
    NABRIX_CLASS_BODY(Debug);

    // A null message logs "Null".
    static void Log(System::Object* message);
    static void Log(System::Object* message, VelmoEngine::Object* context);
    // A null message logs "Null".
    static void LogError(System::Object* message);
    // A null message raises NullReferenceException and logs nothing.
    static void LogError(System::Object* message, VelmoEngine::Object* context);
    static void LogWarning(System::Object* message);
    static void LogWarning(System::Object* message, VelmoEngine::Object* context);
    static void LogException(System::Exception* exception);
    static void LogException(System::Exception* exception, VelmoEngine::Object* context);
    // The player draws no debug lines.
    static void DrawLine(Vector3 start, Vector3 end, Color color);
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration,
                                       bool depthTest);
    // level 0 log, 1 warning, anything else error.
    static void Internal_Log(int32_t level, System::String* msg, VelmoEngine::Object* obj);
    static void Internal_LogException(System::Exception* exception, VelmoEngine::Object* obj);
    static bool get_isDebugBuild();
};
} // namespace VelmoEngine
