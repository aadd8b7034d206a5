#pragma once
// Small readers the actors share when they set themselves up from a stage
// record.
#include "Platform/Nabrix/Corlib/Corlib.h"

#include <string>
#include <utility>

namespace GameActors
{
// "a,b" as two integers; "none", empty or anything else gives {0, 0}.
std::pair<int32_t, int32_t> TurnPair(System::String* text);
} // namespace GameActors
