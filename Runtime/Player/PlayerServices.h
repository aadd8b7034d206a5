#pragma once
// What the player calls in the engine's other subsystems: one function slot
// per operation, declared once in PlayerServiceSlots.inl with the
// registration that fills it. The player's start-up fills every slot
// through the owning subsystem's registration function and refuses to start
// with one left empty (PlayerSlotsCheck.h). The loop skips an empty slot, so
// a test may run it with only the steps it watches. Written during
// start-up, read on the main thread.
#include "Runtime/Player/PlayerSlotFill.h"

#include <string>
#include <type_traits>

struct PlayerServices
{
#define VELMO_PLAYER_SERVICE(registration, slot, type) std::add_pointer_t<type> slot = nullptr;
#include "Runtime/Player/PlayerServiceSlots.inl"
#undef VELMO_PLAYER_SERVICE
};

PlayerServices& GetPlayerServices();
