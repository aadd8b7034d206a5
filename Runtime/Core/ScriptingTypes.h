#pragma once
// The opaque handles through which the engine sees managed entities.
#include <cstddef>
#include <cstdint>

namespace nabrix
{
struct Image;
struct Class;
struct Type;
struct Method;
struct Field;
struct Domain;
struct Thread;
struct LivenessState;
} // namespace nabrix
namespace System
{
struct Object;
struct String;
struct Array;
} // namespace System

typedef nabrix::Image* ScriptingImagePtr;
typedef nabrix::Class* ScriptingClassPtr;
typedef nabrix::Type* ScriptingTypePtr;
typedef nabrix::Method* ScriptingMethodPtr;
typedef nabrix::Field* ScriptingFieldPtr;
typedef nabrix::Domain* ScriptingDomainPtr;
typedef nabrix::Thread* ScriptingThreadPtr;
typedef System::Object* ScriptingObjectPtr;
typedef System::String* ScriptingStringPtr;
typedef System::Array* ScriptingArrayPtr;
typedef uint32_t ScriptingGCHandle;
typedef nabrix::LivenessState ScriptingLivenessState;

constexpr std::nullptr_t ScriptingNullObject = nullptr;

// A parameterless method checked once for calling directly
// (ScriptingMakeDirectCall): the compiled entry and the runtime's kind of
// call, none when it must go through the general invocation.
struct ScriptingDirectCall
{
    ScriptingMethodPtr method = nullptr;
    void* pointer = nullptr;
    uint8_t kind = 0;
};

// Every managed object starts with these two words.
struct ScriptingObjectHeader
{
    ScriptingClassPtr klass;
    void* monitor;
};

// Bits of every method search.
enum ScriptingMethodSearchFlags
{
    kScriptingMethodSearchNone = 0,
    kScriptingMethodSearchInstanceOnly = 1,
    kScriptingMethodSearchStaticOnly = 2,
    kScriptingMethodSearchParameterless = 4,
    kScriptingMethodSearchDontLookInBaseClasses = 8,
};
