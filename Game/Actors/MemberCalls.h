#pragma once
// Calls a described instance method by name, for components whose classes
// the game holds as plain components (the legacy animation, the audio
// source). A managed exception of the call is raised again.
#include "Platform/Nabrix/Runtime.h"

namespace GameActors
{
// Invokes target.name() (argument null and argumentCount 0) or
// target.name(argument); `found` tells whether the method exists. The
// result is boxed for value types. A null target raises
// NullReferenceException.
System::Object* CallMemberByName(System::Object* target, const char* name, int argumentCount,
                                 System::Object* argument, bool& found);
} // namespace GameActors
