#pragma once
// Registration of the engine's internal calls with the managed runtime.

// Enters the name ("VelmoEngine.TextAsset::get_text", without a parameter
// list) and its adapter into the runtime's table; a second registration of a
// name replaces the first.
void RegisterInternalCall(const char* name, const void* function);

// Calls every registration function of the engine's internal calls once.
void RegisterAllInternalCalls();
