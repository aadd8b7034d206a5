/*
 * Turns the log, exception and debug-line calls of scripts into internal calls to the engine. The
 * message overloads first make a string from the object and then meet in Internal_Log with a level
 * of 0, 1 or 2; exceptions skip that step and go to Internal_LogException as objects. The class
 * keeps no state apart from the internal calls, each built on first use. Overloads differ in how
 * they treat a null message, so one can't simply be replaced by another.
 */
#include "Managed/VelmoEngine/Debug.h"

#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Debug;
using VelmoEngine::WrapperlessIcall;
using EngineObject = VelmoEngine::Object;

NABRIX_DEFINE_CLASS(Debug, System::Object, "VelmoEngine", "VelmoEngine", "Debug")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    // Each overloaded name is registered once per signature, and the cast tells the compiler which
    // one is meant.
    b.Method<static_cast<void (*)(System::Object*)>(&Debug::Log)>("Log");
    b.Method<static_cast<void (*)(System::Object*, EngineObject*)>(&Debug::Log)>("Log");
    b.Method<static_cast<void (*)(System::Object*)>(&Debug::LogError)>("LogError");
    b.Method<static_cast<void (*)(System::Object*, EngineObject*)>(&Debug::LogError)>("LogError");
    b.Method<static_cast<void (*)(System::Object*)>(&Debug::LogWarning)>("LogWarning");
    b.Method<static_cast<void (*)(System::Object*, EngineObject*)>(&Debug::LogWarning)>("LogWarning");
    b.Method<static_cast<void (*)(System::Exception*)>(&Debug::LogException)>("LogException");
    b.Method<static_cast<void (*)(System::Exception*, EngineObject*)>(&Debug::LogException)>("LogException");
    b.Method<&Debug::DrawLine>("DrawLine");
    b.Method<&Debug::INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Debug::Internal_Log>("Internal_Log", nabrix::kMethodAttrPrivate).Attribute<WrapperlessIcall>();
    b.Method<&Debug::Internal_LogException>("Internal_LogException", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Debug::get_isDebugBuild>("get_isDebugBuild").Attribute<WrapperlessIcall>();
}

namespace
{
// message.ToString(), or "Null" for null.
System::String* TextOrNull(System::Object* message)
{
    if (message == nullptr)
        return nabrix::StringNewUtf8("Null");
    // The call is virtual, so a script class that overrides ToString decides its own log text.
    return nabrix::CallVirtual<&System::Object::ToString>(message);
}

// message.ToString(); a null message raises NullReferenceException.
System::String* TextOf(System::Object* message)
{
    // There is no null test, so a null message raises here, before Internal_Log is reached.
    return nabrix::CallVirtual<&System::Object::ToString>(message);
}
} // namespace

void Debug::Log(System::Object* message)
{
    Internal_Log(0, TextOrNull(message), nullptr);
}

void Debug::Log(System::Object* message, EngineObject* context)
{
    Internal_Log(0, TextOrNull(message), context);
}

void Debug::LogError(System::Object* message)
{
    // LogError(null) logs "Null" at level 2, while LogError(null, context) raises instead, because
    // that overload uses TextOf.
    Internal_Log(2, TextOrNull(message), nullptr);
}

void Debug::LogError(System::Object* message, EngineObject* context)
{
    Internal_Log(2, TextOf(message), context);
}

void Debug::LogWarning(System::Object* message)
{
    // Unlike Log and LogError with one argument, this raises on a null message.
    Internal_Log(1, TextOf(message), nullptr);
}

void Debug::LogWarning(System::Object* message, EngineObject* context)
{
    Internal_Log(1, TextOf(message), context);
}

void Debug::LogException(System::Exception* exception)
{
    // The exception is passed on whole, with no ToString call on this side.
    Internal_LogException(exception, nullptr);
}

void Debug::LogException(System::Exception* exception, EngineObject* context)
{
    Internal_LogException(exception, context);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color)
{
    // A duration of 0 and depth testing on are the fixed defaults. The three values are this
    // call's own copies, so the references handed on can't change the caller's variables.
    INTERNAL_CALL_DrawLine(start, end, color, 0.0f, true);
}

void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    static nabrix::InternalCall<void(Vector3*, Vector3*, Color*, float, int32_t)> icall(
        kInternalCallLookup_Debug_INTERNAL_CALL_DrawLine);
    // The structs cross as pointers that are valid for the length of this call, and the bool as a
    // 32-bit integer.
    icall(&start, &end, &color, duration, depthTest ? 1 : 0);
}

void Debug::Internal_Log(int32_t level, System::String* msg, EngineObject* obj)
{
    static nabrix::InternalCall<void(int32_t, System::String*, EngineObject*)> icall(
        kInternalCallLookup_Debug_Internal_Log);
    // A null obj means an entry without a context object; the overloads that take no context rely
    // on this.
    icall(level, msg, obj);
}

void Debug::Internal_LogException(System::Exception* exception, EngineObject* obj)
{
    static nabrix::InternalCall<void(System::Exception*, EngineObject*)> icall(
        kInternalCallLookup_Debug_Internal_LogException);
    icall(exception, obj);
}

bool Debug::get_isDebugBuild()
{
    static nabrix::InternalCall<bool()> icall(kInternalCallLookup_Debug_get_isDebugBuild);
    return icall();
}
