#pragma once
// The player's start-up check of its slots: every step of the start-up and
// the frame that another subsystem provides (PlayerServices and the loop's
// callbacks) must be filled by that subsystem's registration. The rows are
// made from the same lists as the structs (PlayerServiceSlots.inl,
// PlayerLoopCallbackSlots.inl), so no slot can lack a row and no row can
// stand in for another. A slot left empty would be skipped in every frame
// without a word.
#include <string>
#include <vector>

struct PlayerLoopCallbacks;
struct PlayerServices;

// The names of the slots left empty, in the order the lists declare them
// (the services first, then the loop's callbacks).
std::vector<std::string> FindEmptyPlayerSlots(const PlayerServices& services,
                                              const PlayerLoopCallbacks& callbacks);

// The start-up's message for the slots named, empty when there are none.
std::string DescribeEmptyPlayerSlots(const std::vector<std::string>& names);

// Every slot of the two lists with the registration that fills it, in the
// lists' order.
struct PlayerSlotOwner
{
    const char* slot;
    const char* registration;
};
std::vector<PlayerSlotOwner> GetPlayerSlotOwners();
