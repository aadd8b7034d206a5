#pragma once
// The argument block of an invocation: up to ten typed arguments and the
// argument-pointer array the runtime's invoke receives.
#include "Runtime/Core/ScriptingTypes.h"

enum InvocationArgumentType
{
    kInvocationArgBoolean = 0,
    kInvocationArgInt = 1,
    kInvocationArgFloat = 2,
    kInvocationArgString = 3,
    kInvocationArgObject = 4,
    kInvocationArgStruct = 5,
    kInvocationArgIntPtr = 6,
};

struct InvocationArguments
{
    enum
    {
        kMaxArgs = 10
    };

    int32_t values[kMaxArgs];
    void* pointers[kMaxArgs];
    int32_t types[kMaxArgs];
    int32_t count;

    InvocationArguments() { Clear(); }
    // Values and types are written before they are read; argument pointers
    // past the count stay null, so a method that takes more parameters than
    // were added sees nulls, never stale arguments. Inline: every script
    // callback makes a block, most with no arguments.
    void Clear()
    {
        count = 0;
        for (void*& pointer : pointers)
            pointer = nullptr;
    }
    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* address);
    void AddIntPtr(void* pointer);
    int GetCount() const { return count; }
    // Drops surplus arguments when the method takes fewer.
    void AdjustArgumentCount(ScriptingMethodPtr method);
    bool MatchesParameterCount(ScriptingMethodPtr method) const;
    void** InArgs() { return pointers; }
};
