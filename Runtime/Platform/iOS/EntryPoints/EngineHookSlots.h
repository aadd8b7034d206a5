#pragma once
// The start-up check of the hooks through which a lower layer of the engine
// reaches a higher one (besides the player's own slots, PlayerSlotsCheck.h):
// each is installed by the higher layer's registration, and one left empty
// would silently do nothing (an OnGUI script never drawn, a yielded download
// never waited for). A hook that may stay empty is listed as optional with
// its reason.
#include <string>
#include <vector>

// The names of the hooks left empty that are not optional, in table order.
std::vector<std::string> FindEmptyEngineHooks();
