// The player's check of the slots its start-up must have filled.
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerSlotsCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks that the player names the service and callback slots left null, and how it words the
// message about them. Filled puts the address of Step into each slot, and each case clears some
// slots and compares the names found. Services are named before callbacks, whatever order they
// were cleared in.
void Step() {}

// Every slot of both tables filled with something.
template <typename Table> Table Filled()
{
    Table table;
    void (*step)() = &Step;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&table);
    // Fills the table as raw memory, one function pointer at a time. This relies on the table
    // holding nothing but function pointers of one size; another kind of member would be
    // overwritten with the address of Step.
    for (size_t at = 0; at < sizeof(Table); at += sizeof(step))
        std::memcpy(bytes + at, &step, sizeof(step));
    return table;
}

TEST(PlayerSlotsCheck, NamesEverySlotLeftEmptyInTheOrderOfTheTables)
{
    const PlayerServices services = Filled<PlayerServices>();
    const PlayerLoopCallbacks callbacks = Filled<PlayerLoopCallbacks>();
    EXPECT_TRUE(FindEmptyPlayerSlots(services, callbacks).empty());
    EXPECT_EQ(DescribeEmptyPlayerSlots({}), "");

    struct Case
    {
        const char* what;
        void (*clear)(PlayerServices&, PlayerLoopCallbacks&);
        std::vector<std::string> named;
    } cases[] = {
        {"the first service",
         [](PlayerServices& s, PlayerLoopCallbacks&) { s.isGfxDeviceValid = nullptr; },
         {"isGfxDeviceValid"}},
        {"the last service",
         [](PlayerServices& s, PlayerLoopCallbacks&) { s.cancelHardwareStatisticsReport = nullptr; },
         {"cancelHardwareStatisticsReport"}},
        {"a callback",
         [](PlayerServices&, PlayerLoopCallbacks& c) { c.NavMeshUpdate = nullptr; },
         {"NavMeshUpdate"}},
        {"one subsystem's steps and a callback",
         [](PlayerServices& s, PlayerLoopCallbacks& c)
         {
             c.CanvasRenderForCamera = nullptr;
             s.advanceGlyphCacheFrame = nullptr;
             s.setDefaultGUIFont = nullptr;
         },
         {"advanceGlyphCacheFrame", "setDefaultGUIFont", "CanvasRenderForCamera"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case clears slots in its own copies, so an earlier case's empty slots do not show
        // up in a later one.
        PlayerServices s = services;
        PlayerLoopCallbacks l = callbacks;
        c.clear(s, l);
        EXPECT_EQ(FindEmptyPlayerSlots(s, l), c.named);
    }

    EXPECT_EQ(
        DescribeEmptyPlayerSlots({"updateAudio"}),
        "the player's start-up left 1 step empty, which its subsystem's registration fills: updateAudio");
    // One name gives "1 step" and two give "2 steps", with the names joined by a comma and a
    // space.
    EXPECT_EQ(
        DescribeEmptyPlayerSlots({"updateAudio", "NavMeshUpdate"}),
        "the player's start-up left 2 steps empty, which its subsystem's registration fills: updateAudio, "
        "NavMeshUpdate");
}

} // namespace
