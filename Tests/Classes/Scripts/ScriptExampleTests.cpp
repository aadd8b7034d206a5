// The worked example of docs/managed-code.md: the Blinker script tested with
// ScriptTestFixture, frame by frame on the fake clock.
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/Scripts/Blinker.h"
#include "Tests/Support/ScriptTestFixture.h"

using Example::Blinker;

namespace
{
std::string LogOf(Blinker* blinker)
{
    return ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(blinker->log));
}
} // namespace

using BlinkerTest = ScriptTestFixture; // scripts of "Game.dll"

TEST_F(BlinkerTest, SwitchesEveryHalfSecondOfGameTime)
{
    Blinker* blinker = AddScript<Blinker>(*MakeGameObject("Lamp"));
    EXPECT_EQ(LogOf(blinker), "Awake@0");

    RunFrames(2, 0.1); // Start in the first frame, the coroutine goes on in the second
    EXPECT_EQ(LogOf(blinker), "Awake@0 Start@1 Blinking@2");
    EXPECT_TRUE(blinker->lit);
    EXPECT_EQ(blinker->switches, 1);

    RunFrames(20, 0.1); // two more seconds
    EXPECT_EQ(blinker->updates, 22);
    EXPECT_EQ(blinker->switches, 5);
    EXPECT_NEAR(blinker->litSeconds, 1.0f, 0.15f);
}
