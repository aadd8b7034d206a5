// The looks of the stage's objects as their states change, in the whole
// player on the shipped stages: the door fence of stage 3 shows shut, about
// to open, open and about to shut as its cycle turns; the fire spot the key
// puts out shows its "after" look once the key is used; the checkpoint of
// stage 1 shows opened once the player has stood on it. Each object's drawn
// sprites are written down in the order they first show.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using StageReplay::g_Seen;

const char* const kWatched[] = {"Door Fence Front Art", "Door Fence Back Art", "Door Fence Left Art",
                                "Door Fence Right Art", "Lock 1 Art",          "Lock 2 Art",
                                "Lock 3 Art",           "Checkpoint Art"};
// By object: the sprites it showed, each once, in the order they came.
std::map<std::string, std::string> g_Looks;

void WatchLooks()
{
    for (const char* name : kWatched)
    {
        VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(name)).Get();
        auto* sprite = o != nullptr ? o->GetComponent<Sk2D::sk2dSprite>().Get() : nullptr;
        auto* def = sprite != nullptr ? sprite->get_CurrentSprite() : nullptr;
        if (def == nullptr)
            continue;
        const std::string look = ZN::Utf8(def->name);
        std::string& seen = g_Looks[name];
        if ((" " + seen + " ").find(" " + look + " ") == std::string::npos)
            seen += (seen.empty() ? "" : " ") + look;
    }
}

struct LooksCase
{
    const char* name;
    int stage;
    const char* moves;
    std::map<std::string, std::string> looks;
};

void PrintTo(const LooksCase& c, std::ostream* out)
{
    *out << "stage " << c.stage;
}

const LooksCase kLooksCases[] = {
    // The key, the launcher's button, the fire spot at 2,5 and the door
    // fence at 3,7, as the stage's winning replay takes them (the fence is
    // laid out shut, then its cycle plays).
    {"Stage3KeyAndDoorFence",
     3,
     "RRRRRUUULLLUUDUDUDULUURRUUUURRRR",
     {{"Door Fence Left Art", "gate gate_open gate_to_close gate_to_open"},
      {"Lock 1 Art", "lock lock_after"}}},
    // Up column 3 over the checkpoint at 3,6.
    {"Stage1Checkpoint", 1, "UUUUUUUUUUU", {{"Checkpoint Art", "flag flag_open"}}},
};

class StageStateLooksPlayerTest : public StageReplay::StageReplayPlayerTest,
                                  public testing::WithParamInterface<LooksCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Looks.clear();
        StageReplay::g_Watch = &WatchLooks;
    }
};

TEST_P(StageStateLooksPlayerTest, EachStateShowsItsOwnLook)
{
    const LooksCase& c = GetParam();
    constexpr long kFirst = 420, kEvery = 60;
    const std::string moves = c.moves;
    LogCapture log;
    Run(c.stage, StageReplay::Swipes(moves, kFirst, kEvery), kFirst + (long)(moves.size() + 1) * kEvery, log);
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
    for (const auto& [object, looks] : c.looks)
    {
        SCOPED_TRACE(object);
        EXPECT_EQ(g_Looks[object], looks);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStages, StageStateLooksPlayerTest, testing::ValuesIn(kLooksCases),
                         [](const testing::TestParamInfo<LooksCase>& info)
                         { return std::string(info.param.name); });
} // namespace
