#pragma once
// Registration of the engine's internal calls with the managed runtime. The
// names come from one list (InternalCallList.h); docs/managed-code.md says
// how to add a call.

// Enters the name ("VelmoEngine.TextAsset::get_text", without a parameter
// list) and its adapter into the runtime's table; a second registration of a
// name replaces the first.
void RegisterInternalCall(const char* name, const void* function);

// The function registered for a managed member's full name: the exact name
// first (the class library's calls carry their parameter list), then the
// name cut before its first "(" (the engine's calls); null when neither is
// registered.
const void* ResolveInternalCall(const char* fullName);

// Calls every registration function of the engine's internal calls once.
void RegisterAllInternalCalls();

// The scripting runtime's start-up step before the managed runtime starts:
// every engine internal call, then the runtime modules' initialisers
// (RunRuntimeModuleInits), so a module may look up internal calls as it
// starts. The modules are initialised once per process: a later start-up
// (tests start the player several times) only registers the calls again.
void InitializeInternalCallsAndModules();
