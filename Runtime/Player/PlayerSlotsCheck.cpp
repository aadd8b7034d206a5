#include "Runtime/Player/PlayerSlotsCheck.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
struct ServiceSlot
{
    const char* name;
    const char* registration;
    bool (*filled)(const PlayerServices&);
};

struct CallbackSlot
{
    const char* name;
    const char* registration;
    bool (*filled)(const PlayerLoopCallbacks&);
};

// clang-format off
const ServiceSlot kServiceSlots[] = {
#define VELMO_PLAYER_SERVICE(registration, slot, type) \
    ServiceSlot{#slot, #registration, [](const PlayerServices& s) { return s.slot != nullptr; }},
#include "Runtime/Player/PlayerServiceSlots.inl"
#undef VELMO_PLAYER_SERVICE
};

const CallbackSlot kCallbackSlots[] = {
#define VELMO_PLAYER_LOOP_CALLBACK(registration, slot, type) \
    CallbackSlot{#slot, #registration, [](const PlayerLoopCallbacks& c) { return c.slot != nullptr; }},
#include "Runtime/Player/PlayerLoopCallbackSlots.inl"
#undef VELMO_PLAYER_LOOP_CALLBACK
};
// clang-format on
} // namespace

std::vector<std::string> FindEmptyPlayerSlots(const PlayerServices& services,
                                              const PlayerLoopCallbacks& callbacks)
{
    std::vector<std::string> empty;
    for (const ServiceSlot& slot : kServiceSlots)
        if (!slot.filled(services))
            empty.push_back(slot.name);
    for (const CallbackSlot& slot : kCallbackSlots)
        if (!slot.filled(callbacks))
            empty.push_back(slot.name);
    return empty;
}

std::string DescribeEmptyPlayerSlots(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::string();
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return "the player's start-up left " + std::to_string(names.size()) +
           (names.size() == 1 ? " step" : " steps") +
           " empty, which its subsystem's registration fills: " + list;
}

std::vector<PlayerSlotOwner> GetPlayerSlotOwners()
{
    std::vector<PlayerSlotOwner> owners;
    for (const ServiceSlot& slot : kServiceSlots)
        owners.push_back({slot.name, slot.registration});
    for (const CallbackSlot& slot : kCallbackSlots)
        owners.push_back({slot.name, slot.registration});
    return owners;
}
