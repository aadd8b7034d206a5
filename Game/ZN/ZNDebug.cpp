/*
 * Puts the time in front of a message and passes it to the engine's log at one of three levels.
 * The message methods differ only in the switch, the level and the context they pass, and they
 * meet in Write. The exception methods test the same switches but hand the exception straight to
 * the engine, without the time. The switches are read on each call, so a change takes effect with
 * the next line.
 */
#include "Game/ZN/ZNDebug.h"

#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTimeHelper.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Object.h"

#include <cstdio>

using ZN::ZNDebug;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::Debug;

// Both switches start on, so lines are written until some code clears them.
bool ZNDebug::isCoreDebug = true;
bool ZNDebug::isDebug = true;

NABRIX_DEFINE_CLASS(ZNDebug, System::Object, "Game", "ZN", "ZNDebug")
{
    // Abstract and sealed together are how .NET marks a static class.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("isCoreDebug", &ZNDebug::isCoreDebug);
    b.StaticField("isDebug", &ZNDebug::isDebug);
    using M1 = void (*)(System::Object*);
    using M2 = void (*)(System::Object*, EngineObject*);
    using E1 = void (*)(System::Exception*);
    using E2 = void (*)(System::Exception*, EngineObject*);
    // The cast picks one overload, since the bare name of an overloaded function is ambiguous as a
    // template argument. Both overloads are registered under one name and differ by their
    // parameters.
    b.Method<static_cast<M1>(&ZNDebug::Log)>("Log");
    b.Method<static_cast<M2>(&ZNDebug::Log)>("Log");
    b.Method<static_cast<M1>(&ZNDebug::LogWarning)>("LogWarning");
    b.Method<static_cast<M2>(&ZNDebug::LogWarning)>("LogWarning");
    b.Method<static_cast<M1>(&ZNDebug::LogError)>("LogError");
    b.Method<static_cast<M2>(&ZNDebug::LogError)>("LogError");
    b.Method<static_cast<E1>(&ZNDebug::LogException)>("LogException");
    b.Method<static_cast<E2>(&ZNDebug::LogException)>("LogException");
    b.Method<static_cast<M1>(&ZNDebug::CoreLog)>("CoreLog");
    b.Method<static_cast<M2>(&ZNDebug::CoreLog)>("CoreLog");
    b.Method<static_cast<M1>(&ZNDebug::CoreLogWarning)>("CoreLogWarning");
    b.Method<static_cast<M2>(&ZNDebug::CoreLogWarning)>("CoreLogWarning");
    b.Method<static_cast<M1>(&ZNDebug::CoreLogError)>("CoreLogError");
    b.Method<static_cast<M2>(&ZNDebug::CoreLogError)>("CoreLogError");
    b.Method<static_cast<E1>(&ZNDebug::CoreLogException)>("CoreLogException");
    b.Method<static_cast<E2>(&ZNDebug::CoreLogException)>("CoreLogException");
    b.Method<&ZNDebug::GetFrontText>("GetFrontText");
}

namespace
{
// Write's switch has no default: a level added here without a case there would print nothing.
enum class Level
{
    Log,
    Warning,
    Error,
};

void Write(bool enabled, Level level, System::Object* message, EngineObject* context)
{
    // Leaving before the text is built spares a disabled line the clock reads and the string work,
    // though the caller has already made its message.
    if (!enabled)
        return;
    System::String* line = ZN::Concat({ZNDebug::GetFrontText(), ZN::TextOf(message)});
    switch (level)
    {
    case Level::Log:
        Debug::Log(line, context);
        break;
    case Level::Warning:
        Debug::LogWarning(line, context);
        break;
    case Level::Error:
        Debug::LogError(line, context);
        break;
    }
}
} // namespace

System::String* ZNDebug::GetFrontText()
{
    System::DateTime local = ZNTimeHelper::get_currentDateTime().ToLocalTime();
    System::DateTime utc = ZNTimeHelper::get_currentDateTime();
    char text[64];
    // UTC fills the first three fields although local is computed first. At 03:04:05 UTC in a zone
    // nine hours ahead, the prefix is "03:04:05U(12:04:05L) => ".
    snprintf(text, sizeof(text), "%02d:%02d:%02dU(%02d:%02d:%02dL) => ", utc.get_Hour(), utc.get_Minute(),
             utc.get_Second(), local.get_Hour(), local.get_Minute(), local.get_Second());
    return ZN::Str(text);
}

// The overloads without a context pass null for it, so both kinds reach the same engine call.
void ZNDebug::Log(System::Object* m)
{
    Write(isDebug, Level::Log, m, nullptr);
}
void ZNDebug::Log(System::Object* m, EngineObject* c)
{
    Write(isDebug, Level::Log, m, c);
}
void ZNDebug::LogWarning(System::Object* m)
{
    Write(isDebug, Level::Warning, m, nullptr);
}
void ZNDebug::LogWarning(System::Object* m, EngineObject* c)
{
    Write(isDebug, Level::Warning, m, c);
}
void ZNDebug::LogError(System::Object* m)
{
    Write(isDebug, Level::Error, m, nullptr);
}
void ZNDebug::LogError(System::Object* m, EngineObject* c)
{
    Write(isDebug, Level::Error, m, c);
}
// The Core methods obey isCoreDebug alone; clearing isDebug does not silence them.
void ZNDebug::CoreLog(System::Object* m)
{
    Write(isCoreDebug, Level::Log, m, nullptr);
}
void ZNDebug::CoreLog(System::Object* m, EngineObject* c)
{
    Write(isCoreDebug, Level::Log, m, c);
}
void ZNDebug::CoreLogWarning(System::Object* m)
{
    Write(isCoreDebug, Level::Warning, m, nullptr);
}
void ZNDebug::CoreLogWarning(System::Object* m, EngineObject* c)
{
    Write(isCoreDebug, Level::Warning, m, c);
}
void ZNDebug::CoreLogError(System::Object* m)
{
    Write(isCoreDebug, Level::Error, m, nullptr);
}
void ZNDebug::CoreLogError(System::Object* m, EngineObject* c)
{
    Write(isCoreDebug, Level::Error, m, c);
}

// This bypasses Write, so the engine receives the exception object itself and not a line of text.
void ZNDebug::LogException(System::Exception* e)
{
    if (isDebug)
        Debug::LogException(e);
}
void ZNDebug::LogException(System::Exception* e, EngineObject* c)
{
    if (isDebug)
        Debug::LogException(e, c);
}
void ZNDebug::CoreLogException(System::Exception* e)
{
    if (isCoreDebug)
        Debug::LogException(e);
}
void ZNDebug::CoreLogException(System::Exception* e, EngineObject* c)
{
    if (isCoreDebug)
        Debug::LogException(e, c);
}
