// The UI sample, "UISample", through the built player: a canvas with a name
// field (an InputField over an Image, its placeholder shown while it is
// empty, at most 12 characters) and a sound toggle, on. Replayed touches
// tap the field, which raises the on-screen keyboard; what is typed on it
// flows into the field and Return ends the editing; a tap on the toggle's
// box turns it off and hides its check. The frames are read by their pixels
// and the typed one is compared with its reference.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The field's inside, in fractions of the frame.
constexpr float kFieldLeft = 0.27f, kFieldRight = 0.73f, kFieldTop = 0.37f, kFieldBottom = 0.48f;

struct FieldInk
{
    int dark = 0, grey = 0;
    int rightmostDark = -1; // the last column with typed ink
};

FieldInk InkInTheField(const PlayerFrame& frame)
{
    FieldInk ink;
    const int x0 = int(kFieldLeft * float(frame.width)), x1 = int(kFieldRight * float(frame.width));
    const int y0 = int(kFieldTop * float(frame.height)), y1 = int(kFieldBottom * float(frame.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            if (p[0] < 80 && p[1] < 80 && p[2] < 90)
            {
                ++ink.dark;
                ink.rightmostDark = std::max(ink.rightmostDark, x);
            }
            // The placeholder's own grey (0.6, 0.6, 0.65), which the typed
            // text's softened edges on white never reach: they stay as blue
            // as red within a few steps.
            else if (std::abs(p[0] - 153) <= 8 && std::abs(p[1] - 153) <= 8 && std::abs(p[2] - 166) <= 8 &&
                     p[2] - p[0] >= 10)
                ++ink.grey;
        }
    return ink;
}

bool CheckShows(const PlayerFrame& frame)
{
    const std::vector<int> check = frame.At(0.414f, 0.66f);
    return check[1] > 150 && check[0] < 100;
}

// Taps the field, types the text and presses Return; then taps the toggle
// when asked.
std::string Replay(const char* typed, bool tapToggle)
{
    std::string replay;
    if (typed != nullptr)
        replay +=
            std::string("10 down 0 333 157\n11 up 0 333 157\n14 text \"") + typed + "\"\n16 key return\n";
    if (tapToggle)
        replay += "30 down 0 276 247\n31 up 0 276 247\n";
    return replay;
}

TEST(SampleUITest, TheNameFieldTakesWhatIsTypedUpToItsLimitAndTheToggleTurnsOff)
{
    struct Case
    {
        const char* name;
        const char* typed; // null: the field is not tapped
        bool tapToggle;
        bool placeholder, typedInk, check;
        const char* reference;
    } const cases[] = {
        {"nothing touched", nullptr, false, true, false, true, nullptr},
        {"a name typed", "Velmo", false, false, true, true, "Sample/ui-sample-typed.png"},
        {"twelve characters", "VelmoVelmoVe", false, false, true, true, nullptr},
        {"seventeen characters, cut to twelve", "VelmoVelmoVelmoVe", false, false, true, true, nullptr},
        {"the toggle tapped", nullptr, true, true, false, false, nullptr},
    };
    int twelveRight = -1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerFolder folder("velmo-ui-sample", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string replay = folder.DataFolder() + "/../ui.replay";
        std::ofstream(replay) << Replay(c.typed, c.tapToggle);
        const PlayerFrame frame =
            folder.RunForFrame({"-scene", "UISample", "-frames", "60", "-replay", replay});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        const FieldInk ink = InkInTheField(frame);
        EXPECT_EQ(ink.grey > 200, c.placeholder) << ink.grey << " placeholder pixels";
        EXPECT_EQ(ink.dark > 200, c.typedInk) << ink.dark << " typed pixels";
        EXPECT_EQ(CheckShows(frame), c.check);
        if (c.typed != nullptr && std::string(c.typed).size() == 12)
            twelveRight = ink.rightmostDark;
        if (c.typed != nullptr && std::string(c.typed).size() > 12)
            EXPECT_EQ(ink.rightmostDark, twelveRight) << "the field keeps twelve characters";
        if (c.reference != nullptr)
            EXPECT_TRUE(
                MatchesReferenceImage(c.reference, frame.pixels.data(), frame.width, frame.height, 8));
    }
}
} // namespace
