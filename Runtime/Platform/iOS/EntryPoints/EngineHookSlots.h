#pragma once
// The start-up check of the hooks through which a lower layer of the engine
// reaches a higher one (besides the player's own slots, PlayerSlotsCheck.h):
// each is installed by the higher layer's registration (or follows the
// lifetime of what provides it, which start-up has made by then), and one
// left empty would silently do nothing (an OnGUI script never drawn, a
// yielded download never waited for). Each hook is listed once
// (EngineHookList.inl), with the registration it depends on and the query
// that tells whether it is filled.
#include <string>
#include <vector>

// The names of the hooks left empty, in table order.
std::vector<std::string> FindEmptyEngineHooks();
// Every hook of the table, in order.
std::vector<std::string> GetEngineHookNames();

// Every hook with the registration whose absence leaves it empty ("None":
// no single one), in table order.
struct EngineHookOwner
{
    const char* hook;
    const char* registration;
};
std::vector<EngineHookOwner> GetEngineHookOwners();

// The shell's own tests start a player whose engine start-up steps are
// stand-ins (no content, no classes started): the hooks the engine's start-up
// makes are then not looked for; every registration's still are.
void SetPlayerStartsWithoutEngineForTesting(bool without);
