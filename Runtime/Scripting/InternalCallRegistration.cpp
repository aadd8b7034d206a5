/*
 * Passes single registrations and lookups through to the nabrix runtime, and expands one list
 * macro both into registration calls and into a name table, so the two cannot drift apart.
 */
#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Scripting/InternalCallList.h"

void RegisterInternalCall(const char* name, const void* function)
{
    nabrix::AddInternalCall(name, function);
}

const void* ResolveInternalCall(const char* fullName)
{
    return nabrix::ResolveInternalCall(fullName);
}

void RegisterAllInternalCalls()
{
    VELMO_CALL_INTERNAL_CALL_REGISTRATIONS(VELMO_ENGINE_INTERNAL_CALLS)
}

void InitializeInternalCallsAndModules()
{
    static bool s_ModulesInitialized = false;
    RegisterAllInternalCalls();
    if (s_ModulesInitialized)
        return;
    // Set before the initialisers run, so a nested call made by one of them would not start the
    // modules a second time.
    s_ModulesInitialized = true;
    RunRuntimeModuleInits();
}

const InternalCallNamePair* GetEngineInternalCallNames()
{
    static constexpr InternalCallNamePair kNames[] =
        VELMO_INTERNAL_CALL_NAME_TABLE(VELMO_ENGINE_INTERNAL_CALLS);
    return kNames;
}
