// The sample's Animators through the player's own start-up and frame on the
// built data folder: "Switch" plays the controller "Switch Controller",
// whose bool IsRight the sample's script sets for thirty frames, clears for
// thirty; its clips hold the token (a star) left or right. The button's
// Animator plays "Button Controller", which its Animation transition steers
// by triggers.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
// Checks the sample's animations by the transforms they leave behind in each frame, and by a
// picture. For the fixture's tests, RecordTheToken takes the place of the player's skinning step
// and stores positions and scales in g_Seen under the frame number; the test bodies read them once
// RunPlayer has returned. The picture test shares none of this: it starts the player as a program
// of its own on a copy of the data folder and compares the frame it gets back.
struct Seen
{
    std::map<int, Vector3f> token; // by frame
    std::map<int, Vector3f> buttonScale;
    bool switchHasObjects = false;
    bool buttonHasObjects = false;
};
Seen g_Seen;

// Returns the first object of the class with exactly this name, or null. The cast is unchecked, so
// classID has to be the class of T.
template <class T> T* FindNamed(int32_t classID, const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(classID, &objects);
    for (Object* o : objects)
        if (std::strcmp(o->GetName(), name) == 0)
            return static_cast<T*>(o);
    return nullptr;
}

// In the frame's skinning step, after the Animators' passes.
void RecordTheToken()
{
    // This function replaces the player's skinning step, so it has to do the skinning itself
    // before it looks at anything.
    RunSkinningForRenderPass();
    Velmo::GameObject* token = FindNamed<Velmo::GameObject>(Velmo::GameObject::kClassID, "Token");
    Velmo::GameObject* switcher = FindNamed<Velmo::GameObject>(Velmo::GameObject::kClassID, "Switch");
    Velmo::GameObject* button = FindNamed<Velmo::GameObject>(Velmo::GameObject::kClassID, "Button");
    // A frame without these objects leaves no entry, which the tests notice through count().
    if (token == nullptr || switcher == nullptr)
        return;
    g_Seen.token[GetTimeManager()->GetFrameCount()] = token->GetTransform()->GetLocalPosition();
    if (Animator* a = switcher->QueryComponent<Animator>())
        g_Seen.switchHasObjects = a->HasObjects();
    if (button != nullptr)
    {
        g_Seen.buttonScale[GetTimeManager()->GetFrameCount()] = button->GetTransform()->GetLocalScale();
        if (Animator* a = button->QueryComponent<Animator>())
            g_Seen.buttonHasObjects = a->HasObjects();
    }
}

class SampleAnimatorTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        // g_Seen is shared by the tests, so entries of an earlier run would otherwise pass for
        // this one's.
        g_Seen = Seen();
        GetPlayerServices().runSkinning = &RecordTheToken;
    }
};

TEST_F(SampleAnimatorTest, TheScriptsBoolSwitchesTheTokenBetweenItsClips)
{
    Host().SetFrameLimit(70);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("damaged"), std::string::npos) << log.Text();
    EXPECT_TRUE(g_Seen.switchHasObjects);
    EXPECT_TRUE(g_Seen.buttonHasObjects);
    struct Case
    {
        // The frames sit on both sides of each switch: 29 is still left and 30 already right, 59
        // still right and 60 left again. The full 2.2 is expected in the very frame of the change,
        // with no position in between.
        int frame;
        float x;
    } cases[] = {{10, -2.2f}, {29, -2.2f}, {30, 2.2f}, {45, 2.2f}, {59, 2.2f}, {60, -2.2f}};
    for (const Case& c : cases)
    {
        // Checked first because operator[] would quietly insert an entry for a frame that was
        // never recorded.
        ASSERT_TRUE(g_Seen.token.count(c.frame)) << c.frame;
        EXPECT_FLOAT_EQ(g_Seen.token[c.frame].x, c.x) << c.frame;
        EXPECT_FLOAT_EQ(g_Seen.token[c.frame].y, 1.6f) << c.frame;
    }
}

// The button's centre in the replay's points (see SamplePlayerTests).
TEST_F(SampleAnimatorTest, AHeldTapPressesTheButtonThroughItsAnimationTransition)
{
    // Each line starts with its frame: the pointer goes down in frame 5 and up in frame 40.
    UseReplay("5 down 0 333 310\n40 up 0 333 310\n");
    Host().SetFrameLimit(50);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    struct Case
    {
        // Frame 4 is before the press, 20 and 39 are within the hold, and by 45, five frames after
        // the release, the scale must be back at 1.
        int frame;
        float scale;
    } cases[] = {{4, 1}, {20, 0.85f}, {39, 0.85f}, {45, 1}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(g_Seen.buttonScale.count(c.frame)) << c.frame;
        EXPECT_FLOAT_EQ(g_Seen.buttonScale[c.frame].x, c.scale) << c.frame;
        EXPECT_FLOAT_EQ(g_Seen.buttonScale[c.frame].y, c.scale) << c.frame;
    }
    // Frame 35 lies in the script's second stretch of thirty, so the token is on the right even
    // while the button is held.
    EXPECT_FLOAT_EQ(g_Seen.token[35].x, 2.2f);
}

TEST(SampleAnimatorPicture, TheHeldButtonAndTheTokenOnTheRight)
{
    PlayerFolder folder("velmo-sample-animator", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    std::error_code error;
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    std::filesystem::copy(built, folder.DataFolder(), std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    const std::string replay = folder.DataFolder() + "/../held.replay";
    // The stream is a temporary that closes at the end of this statement, so the replay is written
    // out before the player starts. It has no "up" line, which keeps the button held to the last
    // frame.
    std::ofstream(replay) << "5 down 0 333 310\n";
    // Thirty-five frames are enough for both states to show: the press comes at frame 5 and the
    // token moves right at frame 30.
    const PlayerFrame frame = folder.RunForFrame({"-scene", "Sample", "-frames", "35", "-replay", replay});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    EXPECT_TRUE(MatchesReferenceImage("Sample/sample-animator-held.png", frame.pixels.data(), frame.width,
                                      frame.height, 8));
}
} // namespace
