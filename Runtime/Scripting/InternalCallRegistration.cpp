#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Platform/Nabrix/Runtime.h"

void RegisterInternalCall(const char* name, const void* function)
{
    nabrix::AddInternalCall(name, function);
}

void RegisterAllInternalCalls()
{
    // The API areas' registration functions are listed here as they arrive.
}
