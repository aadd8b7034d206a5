// The joints sample's other joint kinds, through the built player: up right
// a lantern hangs from the world on a CharacterJoint with its cap held on by
// a FixedJoint, and a plumb on a ConfigurableJoint (free only up and down,
// within 0.6 units) drops to its limit and stays there; down right a "Pogo
// Ball", free only up and down, sits on a SpringJoint to a kinematic "Pogo
// Mount" (no collider) 0.7 below it, its minimum distance 1.2: the spring
// pushes it up to where its push holds the ball's weight (30 a unit against
// 9.81, so 0.87 above the mount), where without the minimum it would fall
// past the mount to its 1.8 maximum, out of view. Read from the -png
// frame after two seconds on the stepped clock: each body stands where its
// joint keeps it, where without the joint it would have fallen out of view.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The sample's orthographic camera shows x -8.9..8.9 and y -5..5.
std::vector<int> AtWorld(const PlayerFrame& frame, float x, float y)
{
    return frame.At((x + 8.8933f) / 17.7867f, (5.0f - y) / 10.0f);
}

bool Painted(const std::vector<int>& p)
{
    return p[0] > 150 && p[1] < 120;
}

TEST(SampleJointKindsTest, TheLanternHangsWithItsCapAndThePlumbStopsAtItsLimit)
{
    PlayerFolder folder("velmo-sample-joint-kinds", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "JointsSample", "-frames", "120"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("NxScene::createJoint"), std::string::npos) << "every joint was made";
    struct Spot
    {
        const char* what;
        float x, y;
        bool painted;
    } const spots[] = {
        {"the lantern, on its character joint", 6.0f, 2.4f, true},
        {"the lantern's cap, fixed to it", 6.0f, 2.9f, true},
        {"the plumb at its limit, 0.6 below its start", 7.8f, 2.2f, true},
        {"where the plumb started", 7.8f, 2.8f, false},
        {"below the lantern", 6.0f, 1.5f, false},
        {"the pogo ball, held up by its spring's minimum distance", 8.1f, -3.75f, true},
        {"between the pogo ball and its mount", 8.1f, -4.3f, false},
    };
    for (const Spot& s : spots)
    {
        const std::vector<int> p = AtWorld(frame, s.x, s.y);
        EXPECT_EQ(Painted(p), s.painted) << s.what << ": " << p[0] << " " << p[1] << " " << p[2];
    }
}
} // namespace

// The joints' own powers, on the right below the lantern and up middle: a
// "Spinner" turned by its hinge's motor at 90 degrees a second, a "Vane"
// turned to 45 degrees by its hinge's spring, a "Slider" driven along x by a
// position drive towards its target (its drive holds it 0.4 to the left of
// where it was made: the target is the joint frame's offset from the body), a
// "Lift" raised by a velocity drive up to its 0.5 limit, a "Dial" turned 30
// degrees by a slerp drive, and a "Sign" on a fixed joint that the "Hammer"
// dropped on it breaks, so it lies on the tray below with its watcher's word
// in the log. After 75 frames (2.5 s on the stepped clock) each one shows it.
TEST(SampleJointKindsTest, MotorsSpringsDrivesAndABreakingJointEachShowWhatTheyDo)
{
    PlayerFolder folder("velmo-sample-joint-powers", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "JointsSample", "-frames", "75", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("NxScene::createJoint"), std::string::npos) << "every joint was made";
    EXPECT_NE(frame.output.find("Sign's joint broke under "), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    // Points 0.35 from a bar's pivot at 45 degrees lie on it once it has
    // turned there (the motor's bar at 225 degrees lies on the same line).
    const float d = 0.35f * 0.70710678f;
    struct Spot
    {
        const char* what;
        float x, y;
        bool painted;
    } const spots[] = {
        {"the spinner, turned through 225 degrees", 5.0f + d, -0.1f + d, true},
        {"the spinner, not turned the other way", 5.0f - d, -0.1f + d, false},
        {"the spinner, not standing where it began", 5.4f, -0.1f, false},
        {"the vane, at its spring's 45 degrees", 6.1f + d, -0.1f + d, true},
        {"the vane, not at -45 degrees", 6.1f - d, -0.1f + d, false},
        {"the slider, driven 0.4 to the left", 6.9f, 0.3f, true},
        {"the slider, gone from the right of its start", 7.45f, 0.3f, false},
        {"the lift, at its limit 0.5 above its start", 8.2f, 0.1f, true},
        {"the lift, gone from where it started", 8.2f, -0.45f, false},
        {"the dial's corner, turned 30 degrees", -8.0f + 0.078f, -1.8f + 0.29f, true},
        {"the dial's corner, not turned the other way", -8.0f - 0.078f, -1.8f + 0.29f, false},
        {"the sign, fallen on the tray", 0.5f, 1.35f, true},
        {"where the sign hung", 0.5f, 3.0f, false},
    };
    for (const Spot& s : spots)
    {
        const std::vector<int> p = AtWorld(frame, s.x, s.y);
        EXPECT_EQ(Painted(p), s.painted) << s.what << ": " << p[0] << " " << p[1] << " " << p[2];
    }
}

// The joints sample's "Climber", a CharacterController on the root motion of
// the walker's Animator (0.5 a second towards -x), low left in front of the
// walker's lane: it walks up the "Climb Ramp" (20 degrees, within its slope
// limit of 45) and stops against the "Climb Wall" at the ramp's top, its
// Sample.SampleClimbWatcher naming each once as its moves run into them
// (OnControllerColliderHit); 30 frames at the wall, the watcher puts it
// back where it began by its Transform (the controller goes there at once)
// and it climbs again. On the stepped clock: after 190 frames it stands at
// the wall on the ramp, its head higher than it reaches on the floor; after
// 240 it is on the floor again, walking from its start towards the ramp.
TEST(SampleJointKindsTest, TheClimberWalksUpTheRampStopsAtTheWallAndStartsAgain)
{
    struct Spot
    {
        const char* what;
        float x, y;
        bool painted;
    };
    struct Moment
    {
        const char* frames;
        int backToStart; // lines saying it went back
        std::vector<Spot> spots;
    } const moments[] = {
        {"190",
         0,
         {{"the climber at the wall", -5.45f, -1.5f, true},
          {"its head, above where it would reach on the floor", -5.45f, -0.95f, true},
          {"under it, the ramp's top above the floor", -5.45f, -2.1f, false},
          {"between it and the ramp's foot", -5.0f, -1.5f, false},
          {"where it began", -2.6f, -1.4f, false}}},
        {"240",
         1,
         {{"the climber on the floor again, near the ramp's foot", -3.3f, -1.7f, true},
          {"gone from the wall", -5.45f, -1.5f, false},
          {"its head, no higher than on the floor", -3.3f, -0.95f, false}}},
    };
    for (const Moment& m : moments)
    {
        SCOPED_TRACE(std::string("after ") + m.frames + " frames");
        PlayerFolder folder("velmo-sample-joint-climber", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const PlayerFrame frame =
            folder.RunForFrameOnTheSteppedClock({"-scene", "JointsSample", "-frames", m.frames, "-verbose"});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        const std::vector<std::string> lines = ScriptFrameLines(frame.output);
        const auto count = [&lines](const std::string& text)
        {
            int n = 0;
            for (const std::string& line : lines)
                n += line.rfind(text, 0) == 0 ? 1 : 0;
            return n;
        };
        EXPECT_EQ(count("Climber meets Climb Ramp: it climbs at frame "), 1) << frame.output;
        EXPECT_EQ(count("Climber meets Climb Wall: a wall, it stops at frame "), 1) << frame.output;
        EXPECT_EQ(count("Climber meets "), 2) << "nothing else stood in its way: " << frame.output;
        EXPECT_EQ(count("Climber goes back to its start at frame "), m.backToStart) << frame.output;
        for (const Spot& s : m.spots)
        {
            const std::vector<int> p = AtWorld(frame, s.x, s.y);
            EXPECT_EQ(Painted(p), s.painted) << s.what << ": " << p[0] << " " << p[1] << " " << p[2];
        }
    }
}
