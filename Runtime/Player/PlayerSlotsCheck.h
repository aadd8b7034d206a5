#pragma once
// The player's start-up check of its slots: every step of the start-up and
// the frame that another subsystem provides (PlayerServices and the loop's
// callbacks) must be filled by that subsystem's registration, unless the
// slot is listed as optional with the reason it may stay empty (none is: the
// player fills every one). A slot left empty would be skipped in every frame
// without a word.
#include <string>
#include <vector>

struct PlayerLoopCallbacks;
struct PlayerServices;

// The names of the slots left empty that are not optional, in the order the
// tables declare them.
std::vector<std::string> FindEmptyPlayerSlots(const PlayerServices& services,
                                              const PlayerLoopCallbacks& callbacks);

// The start-up's message for the slots named, empty when there are none.
std::string DescribeEmptyPlayerSlots(const std::vector<std::string>& names);
