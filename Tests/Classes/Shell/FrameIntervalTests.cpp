#include "Classes/VelmoAppController.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

namespace
{
struct IntervalCase
{
    int targetFrameRate;
    int intervalAtStart;  // display link made with this target
    int intervalOnChange; // scripts change the target later
};

// Ticks per second on the 60 Hz screen are 60 / interval.
TEST(DisplayLinkFrameInterval, RulesAtStartAndOnChange)
{
    const IntervalCase cases[] = {
        {0, 2, 1},   // 0 counts as 30 at start, but gives interval 1 later
        {-1, 2, 1},  // never set
        {-30, 2, 1}, // negative
        {1, 60, 60}, {10, 6, 6},   {15, 4, 4}, {20, 3, 3}, {25, 2, 2}, {30, 2, 2},
        {40, 1, 1},  {45, 1, 1},   {59, 1, 1}, {60, 1, 1}, {61, 1, 1}, // above 60 counts as 60
        {120, 1, 1}, {1000, 1, 1},                                     // 60/1000 rounds to 0, raised to 1
    };
    for (const IntervalCase& c : cases)
    {
        EXPECT_EQ(DisplayLinkIntervalAtStart(DisplayLinkFrameRateForTarget(c.targetFrameRate)),
                  c.intervalAtStart)
            << "target " << c.targetFrameRate << " at start";
        EXPECT_EQ(DisplayLinkIntervalForChange(c.targetFrameRate), c.intervalOnChange)
            << "target " << c.targetFrameRate << " changed later";
    }
}

TEST(DisplayLinkFrameInterval, EngineRateIsClampedTo30For0OrLessAnd60Above)
{
    const int cases[][2] = {{-5, 30}, {0, 30}, {1, 1}, {45, 45}, {60, 60}, {61, 60}, {240, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(DisplayLinkFrameRateForTarget(c[0]), c[1]) << "target " << c[0];
    // Nothing sets a target frame rate yet: the default of 30 per second.
    EXPECT_EQ(EngineGetDisplayLinkFrameRate(), 30);
}

TEST(EngineSettings, AntiAliasingIsClampedTo0Through4)
{
    EXPECT_EQ(EngineGetAntiAliasing(8), 4);
    EXPECT_EQ(EngineGetAntiAliasing(2), 2);
    EXPECT_EQ(EngineGetAntiAliasing(-1), 0);
}

TEST(EngineSettings, RenderingResolutionTakesEachRequestedSideAbove0)
{
    SetScreenManager(new ScreenManagerIPhone); // as the engine's start makes it
    EngineSetBackBufferSurfaces(nullptr, nullptr);
    EngineRequestResolution(0, 640);
    int width = -7, height = -7;
    EngineGetRenderingResolution(&width, &height);
    EXPECT_EQ(width, 0); // the current width (no back buffer: 0)
    EXPECT_EQ(height, 640);
    SetScreenManager(nullptr);
}
} // namespace
