// The second level's shelf and timers through the built player: the shelf's
// script fields of every kind are read from the level as the content build
// wrote them and logged through the values' own ToString and String.Format;
// the copy the shelf makes of itself logs the same values; the timers'
// coroutines (started by name with an argument the method widens, waiting
// for a fixed step, for ends of frames, for another coroutine, for one that
// had finished, and stopped by their Coroutine and by their enumerator) log
// their steps at their frames; a log watcher hears the level's lines while
// it listens.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two taps on the sample's button load the second level during frame 10.
PlayerFrame RunIntoTheSecondLevel(const char* name, const char* frames = "40")
{
    PlayerFolder folder(name, VELMO_PLAYER_PATH);
    EXPECT_TRUE(folder.Ready());
    EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../taps.replay";
    std::ofstream out(replay);
    out << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
    out.close();
    return folder.RunForFrame({"-scene", "Sample", "-frames", frames, "-replay", replay, "-verbose"});
}

std::vector<std::string> LinesStartingWith(const std::string& output, const std::vector<std::string>& starts)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        for (const std::string& start : starts)
            if (line.rfind(start, 0) == 0)
            {
                lines.push_back(line);
                break;
            }
    return lines;
}

// What the shelf logs of each field: (field, value).
const std::pair<const char*, const char*> kStored[] = {
    {"numbers", "lit True, stars AB, tilt  -12|, count 0042, speed 2.50, share 12.5 % (1.250E-001), "
                "42,000 in all"},
    {"title", "Second level"},
    {"light", "Bright (4), finish Painted"},
    {"size", "(1.5, 0.8)"},
    {"spot", "(1.0, 2.3, -3.0) (1.00, 2.25, -3.00)"},
    {"weights", "(0.1, 0.2, 0.3, 0.4)"},
    {"area", "(x:10.00, y:20.00, width:300.00, height:40.00)"},
    {"turn", "(0.0, 0.0, 0.7, 0.7)"},
    {"place", "moves (1, 1, 1) to (7.0, 1.0, 2.0)"},
    {"box", "Center: (0.0, 1.0, 0.0), Extents: (0.5, 1.0, 2.0)"},
    {"tint", "RGBA(1.000, 0.500, 0.250, 1.000)"},
    {"paint", "RGBA(255, 128, 128, 255)"},
    {"layers", "33 (Default and UI)"},
    {"margin", "RectOffset (l:4 r:8 t:2 b:6)"},
    {"fade", "a gradient"},
    {"ramp", "2 keys, 1.00 at the middle"},
    {"anchor", "Bell"},
    {"label", "'Top shelf' written 1 read 1"},
    {"slot", "row 3 width 1.25"},
    {"steps", "1; 2; 3; 5; 8"},
    {"names", "jar; box; lamp"},
    {"path", "(0.0, 0.0, 0.0); (1.0, 0.5, 0.0)"},
    {"palette", "RGBA(1.000, 0.000, 0.000, 1.000); RGBA(0.000, 0.000, 1.000, 0.500)"},
    {"marks", "Tile 1; Tile 4"},
    {"slots", "1/0.5; 2/0.75"},
    {"slots alike", "the first and its copy yes (hashed alike yes), the first and the second no, a slot and "
                    "nothing no; a label and itself yes (hashed alike yes), the two labels no"},
    {"labels", "'Left' written 1 read 1; 'Right' written 1 read 1"},
    {"heights", "0.5; 1.75"},
    {"tags", "dusty; full"},
    {"notes", "'Mind the lamp' written 1 read 1"},
};

// The shelf's fields come back from the level each as it was stored, and
// its copy (Object.Instantiate) holds the same values (slots compare by
// their values, labels by who they are): the labels' callbacks
// ran once each way at the load (the reading, and the references' pass
// before it) and the copy's read once more (its references' pass after).
TEST(SampleStoredFieldsTest, TheShelfLogsEveryKindOfStoredFieldAndItsCopyTheSame)
{
    const PlayerFrame frame = RunIntoTheSecondLevel("velmo-sample-shelf");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    std::vector<std::string> expected;
    for (const char* prefix : {"stored ", "copied "})
        for (const auto& [field, value] : kStored)
        {
            std::string text = value;
            if (std::string(prefix) == "copied ")
                for (size_t at; (at = text.find("read 1")) != std::string::npos;)
                    text.replace(at, 6, "read 2");
            expected.push_back(prefix + std::string(field) + ": " + text);
        }
    EXPECT_EQ(LinesStartingWith(frame.output, {"stored ", "copied "}), expected) << frame.output;
}

// The shelf's bracket holds a brace that holds a bracket again: the engine
// names the cycle once, at the class where its depth limit stopped it, and
// the shelf loads and logs its fields all the same (its copy too).
TEST(SampleStoredFieldsTest, TheShelfsBracketCycleIsNamedOnceAndTheShelfLoadsAllTheSame)
{
    const PlayerFrame frame = RunIntoTheSecondLevel("velmo-sample-bracket");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    const std::string named = "Serialization depth limit exceeded at 'Sample::ShelfBrace'. There may be an "
                              "object composition cycle in one or more of your serialized classes.";
    const size_t at = frame.output.find(named);
    ASSERT_NE(at, std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find(named, at + 1), std::string::npos) << "named once";
    EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
    EXPECT_EQ(LinesStartingWith(frame.output, {"stored numbers: "}).size(), 1u) << frame.output;
    EXPECT_EQ(LinesStartingWith(frame.output, {"copied numbers: "}).size(), 1u) << frame.output;
}

// The timers start with the level (frame 12); each step's frame is fixed by
// the kind of its wait: the next frame for null, the same frame for the
// fixed step, the end of the frame and a coroutine that had already
// finished; a coroutine that yields nothing ends inside StartCoroutine,
// which then gives no handle.
TEST(SampleStoredFieldsTest, TheTimersCoroutinesOfEachKindStepAtTheirFrames)
{
    const PlayerFrame frame = RunIntoTheSecondLevel("velmo-sample-timers");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("'Countdown' couldn't be started"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "timers start at frame 12",
        "countdown 3 at frame 12",
        "done at once at frame 12",
        "a coroutine done at once has no handle at frame 12",
        "settled after a fixed step at frame 12",
        "blink 1 at the end of the frame at frame 12",
        "countdown 2 at frame 13",
        "brief over at frame 13",
        "blink 2 at the end of the frame at frame 13",
        "the blink ended at frame 13",
        "waited for a finished coroutine at frame 13",
        "hums stopped after 2 and 2 ticks at frame 13",
        "countdown 1 at frame 14",
        "countdown over, the hums at 2 and 2 at frame 15",
    };
    EXPECT_EQ(LinesStartingWith(frame.output, {"timers ", "countdown ", "settled ", "blink ", "the blink ",
                                               "done at once", "a coroutine ", "brief ", "waited ", "hums "}),
              expected)
        << frame.output;
}

// Beside the timers, the tangles a script writer makes, each named by the
// engine and none stopping the others: a yielded number waits a frame; of
// two coroutines waiting for one, the first goes on when it ends and the
// second is named and dropped; one that waits for itself is named and
// ends; a name no method has starts nothing; a timer on an object that
// sleeps starts nothing by its enumerator or by its name; a waiter stopped
// never goes on, and what it waited for ends all the same.
TEST(SampleStoredFieldsTest, TheTimersTanglesAreEachNamedAndTheRestGoesOn)
{
    const PlayerFrame frame = RunIntoTheSecondLevel("velmo-sample-tangles");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "tangles: a yielded number waited a frame at frame 13",
        "Another coroutine is already waiting for this coroutine!",
        "Currently only one coroutine can wait for another coroutine!",
        "Coroutine 'Nap' couldn't be started!",
        "tangles: a nap not started at frame 13",
        "Coroutine couldn't be started because the the game object 'Sleeper' is inactive!",
        "Coroutine 'Brief' couldn't be started because the the game object 'Sleeper' is inactive!",
        "tangles: the sleeper's timer not started by its enumerator, not started by its name at frame 13",
        "tangles: waiter 1 goes on at frame 14",
        "tangles: the knot waits for itself at frame 14",
        "A coroutine can't wait for itself! The coroutine ends here.",
        "tangles: over at frame 14",
    };
    EXPECT_EQ(LinesStartingWith(frame.output, {"tangles: ", "Another coroutine", "Currently only",
                                               "Coroutine ", "A coroutine "}),
              expected)
        << frame.output;
}

// The watcher beside the timers hears the log from the level's load for
// ten frames: at least the shelf's 58 lines and the timers' 14, no warning,
// the last the countdown's end; it logs that once it has stopped listening,
// so its own line is not among them.
TEST(SampleStoredFieldsTest, TheLogWatcherHearsTheLevelsLinesUntilItStopsListening)
{
    const PlayerFrame frame = RunIntoTheSecondLevel("velmo-sample-watcher");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    const std::vector<std::string> lines = LinesStartingWith(frame.output, {"the watcher heard "});
    ASSERT_EQ(lines.size(), 1u) << frame.output;
    int heard = 0, warnings = -1;
    char last[128] = {};
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "the watcher heard %d lines (%d warnings), the last '%127[^']'",
                          &heard, &warnings, last),
              3)
        << lines[0];
    EXPECT_GE(heard, 58 + 14) << lines[0];
    EXPECT_EQ(warnings, 0) << lines[0];
    EXPECT_STREQ(last, "countdown over, the hums at 2 and 2 at frame 15");
    EXPECT_NE(lines[0].find("' at frame 22"), std::string::npos) << lines[0];
}

// The shelf's clip flickers its lamp, the alpha of its stored tint (a
// component of a script's colour field), on a one-second loop: the shelf
// logs it every 25 frames (after the watcher has stopped listening). The stored and copied
// tints above are the level's, from before the clip's first sample.
TEST(SampleStoredFieldsTest, TheShelfsClipFlickersTheAlphaOfItsStoredTint)
{
    const PlayerFrame frame = RunIntoTheSecondLevel("velmo-sample-lamp", "100");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "shelf lamp at 0.68 at frame 25",
        "shelf lamp at 0.87 at frame 50",
        "shelf lamp at 1.00 at frame 75",
        "shelf lamp at 0.92 at frame 100",
    };
    EXPECT_EQ(LinesStartingWith(frame.output, {"shelf lamp "}), expected) << frame.output;
}
} // namespace
