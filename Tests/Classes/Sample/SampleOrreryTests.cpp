// The second level's orrery and score board through the built player. The
// orrery's script builds a dart-shaped gem (its faces shaded by the normals
// it works out, the mesh's own normals and bounds recalculated), orbits a
// moon round it a quarter turn every 30 frames by spherical interpolation,
// lets a chaser follow the moon at a capped speed and turns the gem after
// the moon with a damped turn; every 30 frames it logs where each one is,
// the moon in the gem's own frame and the moon's light off the gem's top.
// The score board tallies a score on a worker (an asynchronous delegate
// call), writes its line through String.Format, builds a URL-encoded and
// then a multipart form, keeps the run in two score tables (script objects
// it makes), posts the form 60 frames later to a loopback port that
// refuses, logs the error, and raises its stored event, whose listeners
// take a string, a float, an object of a named type and the event's own
// (no) arguments.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two taps on the sample's button load the second level during frame 10;
// its scripts start at frame 12.
PlayerFrame RunIntoTheSecondLevel(const PlayerFolder& folder, const char* frames)
{
    const std::string replay = folder.DataFolder() + "/../taps.replay";
    std::ofstream out(replay);
    out << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
    out.close();
    return folder.RunForFrame({"-scene", "Sample", "-frames", frames, "-replay", replay, "-verbose"});
}

std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& start)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The moon's glow, added by the orrery's script (it needs the moon's
// sprite renderer), wakes inside AddComponent and pulses from the size the
// level gave the moon. The gem's first face (its top) faces up and towards
// the camera; the moon's tint follows the orrery's clip, which animates
// the script's colour field component by component (the same tint at
// frames 30 and 90, either side of the clip's middle); the moon
// starts on the gem's right and is a quarter point at each 30th frame (up,
// left, down); the chaser, 0.06 a frame from the bottom left, has caught up
// by frame 60 and falls behind as the moon turns down; the gem lags the moon
// by some 45 degrees, so the moon is outside the gem's bounds in its frame,
// and turns some 90 degrees between reports. The system's box takes the
// gem's bounds, the moon and the chaser; the moon's ray enters the gem's
// box some 1.15 in, and the reflected ray meets the floor below the gem
// only when it points down (not at frame 30). The chaser warms from white as
// it closes in; the moon's place on the level's camera (orthographic, 5
// units high each way) and through a 60-degree lens at the same place shows
// the lens's wider view. The picture at frame 90 shows the gem pointing down
// right, the moon below it with its ray drawn up to the gem (a GL line the
// orrery draws after the cameras), and the warmed chaser at its left.
TEST(SampleOrreryTest, TheGemTurnsAfterItsOrbitingMoonAndTheChaserFollowsIt)
{
    PlayerFolder folder("velmo-sample-orrery", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = RunIntoTheSecondLevel(folder, "90");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "orrery moon glows from (0.45, 0.45, 1.00) at frame 12",
        "orrery gem built, its bounds Center: (0.2, 0.0, -0.2), Extents: (0.6, 0.5, 0.2), its top facing "
        "(0.30, 0.80, -0.52) at frame 12",
        "orrery moon at (-5.50, -0.90, 0.00) tinted RGBA(0.762, 0.921, 0.671, 1.000), chaser at (-6.77, "
        "-3.33, 0.00) (2.75 behind) at frame 30",
        "orrery gem turned 44.8 degrees, the moon 45.2 off its tip, at (1.13, 1.13, 0.00) in its frame (the "
        "same by the inverse turn), outside its bounds at frame 30",
        "orrery moonlight off the gem's top goes (-0.54, 0.21, -0.81) at frame 30",
        "orrery system spans Center: (-5.7, -2.1, -0.2), Extents: (1.1, 1.3, 0.3); the moon's ray enters the "
        "gem's box after 1.15, its reflection never meets the floor, halfway to the chaser (-6.14, -2.12, "
        "0.00) at frame 30",
        "orrery gem turned 44.8 degrees since the last report; the chaser 2.75 from the moon heads 27.6 "
        "degrees off up, tinted RGBA(1.000, 1.000, 1.000, 1.000) at frame 30",
        "orrery moon on the level's camera at (0.19, 0.41), through a 60-degree lens at (0.23, 0.42) at "
        "frame 30",
        "orrery moon at (-7.10, -2.50, 0.00) tinted RGBA(0.788, 0.929, 0.629, 1.000), chaser at (-7.05, "
        "-2.30, 0.00) (0.20 behind) at frame 60",
        "orrery gem turned 136.3 degrees, the moon 43.7 off its tip, at (1.16, 1.11, 0.00) in its frame (the "
        "same by the inverse turn), outside its bounds at frame 60",
        "orrery moonlight off the gem's top goes (-0.18, -0.57, -0.80) at frame 60",
        "orrery system spans Center: (-5.9, -2.5, -0.2), Extents: (1.3, 0.6, 0.3); the moon's ray enters the "
        "gem's box after 1.20, its reflection meets the floor at (-5.97, -4.00, -2.12), halfway to the "
        "chaser (-7.07, -2.40, 0.00) at frame 60",
        "orrery gem turned 91.5 degrees since the last report; the chaser 0.20 from the moon heads 165.5 "
        "degrees off up, tinted RGBA(1.000, 0.450, 0.300, 1.000) at frame 60",
        "orrery moon on the level's camera at (0.10, 0.25), through a 60-degree lens at (0.15, 0.28) at "
        "frame 60",
        "orrery moon at (-5.50, -4.10, 0.00) tinted RGBA(0.762, 0.921, 0.671, 1.000), chaser at (-6.23, "
        "-3.76, 0.00) (0.80 behind) at frame 90",
        "orrery gem turned 226.4 degrees, the moon 43.6 off its tip, at (1.16, 1.10, 0.00) in its frame (the "
        "same by the inverse turn), outside its bounds at frame 90",
        "orrery moonlight off the gem's top goes (0.57, -0.18, -0.80) at frame 90",
        "orrery system spans Center: (-5.5, -3.1, -0.2), Extents: (0.9, 1.1, 0.3); the moon's ray enters the "
        "gem's box after 1.15, its reflection meets the floor at (-0.64, -4.00, -6.85), halfway to the "
        "chaser (-5.86, -3.93, 0.00) at frame 90",
        "orrery gem turned 90.1 degrees since the last report; the chaser 0.80 from the moon heads 115.0 "
        "degrees off up, tinted RGBA(1.000, 0.593, 0.483, 1.000) at frame 90",
        "orrery moon on the level's camera at (0.19, 0.09), through a 60-degree lens at (0.23, 0.14) at "
        "frame 90",
    };
    EXPECT_EQ(LinesStartingWith(frame.output, "orrery "), expected) << frame.output;
    EXPECT_TRUE(
        MatchesReferenceImage("Sample/sample-orrery.png", frame.pixels.data(), frame.width, frame.height, 8));
}

// The tally (3 stars of 3: 3 x 1250 and the 5000 for all) and its audit,
// one combined call, come back from the worker before the board writes; the
// tally without the audit (removed from the call) leaves the audit count;
// its short forms format the score and the time by themselves; the best run
// on the device is none on the first start and the first start's on the
// second; its label, at the top right in the level, mirrors to the top left
// for the right-to-left layout; measured by a generator of the board's own,
// its text (with the end of text, 12 characters) fills one line, the score
// starting 122 units in, and fitted by size into 60 x 20 it takes size 11
// of its 40; its dynamic font has the star and the V, and is the engine's
// built-in Arial, whose path as a texture gives the font's texture; a font
// asked for without a name is refused; the memory in use is counted; both
// tables are made (by type and by class
// name) and enabled at once, the all-time one already holding a better run,
// and found among the objects by their type; the board names its own type;
// the form's text fields go URL-encoded, the greeting skips the encoding the
// runtime lacks for Latin-1, and the greeting and the replay (written to a
// file and read back, its title in UTF-8, removed after the post; read back
// also by its file URL while the run settles: all 64 bytes, no headers, the
// text the bytes make in UTF-8) make the
// form multipart (its length fixed by the 40-character boundary). The posts
// of the form and of the same score as JSON to the refusing port fail with
// an error and only then do the event's four listeners run, in their stored
// order; today's table is gone once the unload of what it held (an
// operation the board yields) has finished.
TEST(SampleOrreryTest, TheScoreBoardTalliesOnAWorkerPostsItsFormAndRaisesItsStoredEvent)
{
    // Saves of its own: the second start finds the best run the first kept.
    PlayerFolder folder("velmo-sample-score", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The refused posts answer within frames of frame 72; 160 leaves room
    // on a busy machine.
    const std::string saves = folder.DataFolder() + "/../user";
    std::filesystem::create_directories(saves);
    ScopedEnvironment userData("VELMO_USER_DATA", saves.c_str());
    const char* const best[] = {
        "score best on this device was none, now 8,750 in 83.25 s at frame 12",
        "score best on this device was 8,750 in 83.25 s, now 8,750 in 83.25 s at frame 12"};
    for (int start = 0; start < 2; start++)
    {
        SCOPED_TRACE(start == 0 ? "the first start" : "the second start");
        const PlayerFrame frame = RunIntoTheSecondLevel(folder, "160");
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        EXPECT_EQ(frame.output.find("couldn't be created"), std::string::npos) << frame.output;
        EXPECT_EQ(frame.output.find("could not be loaded"), std::string::npos) << frame.output;
        const std::vector<std::string> lines = LinesStartingWith(frame.output, "score ");
        const std::vector<std::string> stamped = {
            "score the tally came back from a worker: 8750, audited 1 at frame 12",
            "score tallied again without the audit: 8750, audited 1 at frame 12",
            "score board |Velmo   |    8,750|100 %|026250|83.25 s|CC215FCE|{new} at frame 12",
            "score label mirrored: anchored at (0.0, 1.0), pivot (0.0, 1.0), placed at (24.0, -24.0) at "
            "frame 12",
            "score label measured whole: 12 characters on 1 line (1 listed, the first from character 0), the "
            "score from 122.0 across, 22.0 wide at frame 12",
            "score label fitted into 60 x 20 at size 11 of 40; its font dynamic, with a star yes, with a V "
            "yes at "
            "frame 12",
            "score label's font is the built-in Arial: yes; as a texture its Font Texture, without a name "
            "refused (Invalid path); memory in use counted at frame 12",
            "score in short 008750 in 83.3 s with 3 stars at frame 12",
            best[start],
            "score table ready at frame 12",
            "score table ready at frame 12",
            "score tables: today 1 run, best 8750 by Velmo; all time 2 runs, best 9000 by Ada at frame 12",
            "score board finds 2 score tables (2 with those not in the level) and itself by its type: yes at "
            "frame 12",
            "score board is a SampleScorePoster of Sample, on VelmoEngine.ScriptBehaviour, a script "
            "behaviour: yes at frame 12",
            "score form player=Velmo&score=8750 as application/x-www-form-urlencoded at frame 12",
            "score greeting skips ISO-8859-15: 'ISO-8859-15' is not a supported encoding name. at frame 12",
            "score replay kept: 64 bytes, 'Velmo's run — 3 ★' at frame 12",
            "score form of 704 bytes as multipart/form-data at frame 12",
            "score posting to http://127.0.0.1:9/scores at frame 72",
        };
        const std::vector<std::string> after = {
            "score replay read back: no error, 64 bytes, 0 headers, its text 60 characters, 'Velmo's run — 3 "
            "★'",
            "score replay removed",
            "score raises VelmoEngine.Events.VelmoEvent VelmoEngine.Events.VelmoEvent",
            "score note: all three stars",
            "score cheer 1.5",
            "score points at Bell",
            "score posting done",
            "score tables after the post: gone; all time 2 runs, best 9000 by Ada",
        };
        ASSERT_EQ(lines.size(), stamped.size() + 2 + after.size()) << frame.output;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + stamped.size()), stamped)
            << frame.output;
        // The form, then the JSON with its query (the player's name escaped):
        // each refused, done, with no answer.
        const char* const sentTo[] = {"http://127.0.0.1:9/scores: ",
                                      "http://127.0.0.1:9/scores?format=json&player=Velmo: "};
        for (size_t i = 0; i < 2; i++)
        {
            const std::string refused = std::string("score not posted to ") + sentTo[i];
            const std::string& answer = lines[stamped.size() + i];
            EXPECT_EQ(answer.rfind(refused, 0), 0u) << answer;
            EXPECT_NE(answer.find(" (100 %, 0 headers, 0 characters)"), std::string::npos) << answer;
            EXPECT_GT(answer.size(), refused.size() + std::string(" (100 %, 0 headers, 0 characters)").size())
                << answer;
        }
        EXPECT_EQ(std::vector<std::string>(lines.begin() + stamped.size() + 2, lines.end()), after)
            << frame.output;
    }
}
} // namespace

// The score board's greeting, "Grüß" and a zombie past the first 65,536
// characters, in each encoding: four UTF-8 bytes for the zombie, its
// surrogate pair in either byte order, a question mark for each character
// ASCII lacks (two for the zombie) and for those Latin-1 lacks, each text
// back from its bytes. A lone half of a pair goes as the replacement's
// bytes; an odd last UTF-16 byte reads as the replacement, Latin-1's high
// half as its letters, the zombie's four bytes as its pair.
TEST(SampleOrreryTest, TheScoreBoardsGreetingGoesInEachEncodingAndBack)
{
    PlayerFolder folder("velmo-sample-greeting", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = RunIntoTheSecondLevel(folder, "20");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "greeting in utf-8: 11 bytes 4772C3BCC39F20F09FA79F, back the same at frame 12",
        "greeting in utf-16: 14 bytes 47007200FC00DF0020003ED8DFDD, back the same at frame 12",
        "greeting in utf-16BE: 14 bytes 0047007200FC00DF0020D83EDDDF, back the same at frame 12",
        "greeting in us-ascii: 7 bytes 47723F3F203F3F, back 'Gr?? ??' at frame 12",
        "greeting in iso-8859-1: 7 bytes 4772FCDF203F3F, back 'Gr\u00fc\u00df ??' at frame 12",
        "greeting with a lone half in utf-8: 41EFBFBD42 at frame 12",
        "greeting from odd utf-16 bytes: 2 characters, the last the replacement; latin-1 bytes read as "
        "'Gr\u00fc\u00df'; four utf-8 bytes read as 2 UTF-16 units, the zombie whole at frame 12",
    };
    EXPECT_EQ(LinesStartingWith(frame.output, "greeting "), expected) << frame.output;
}

// The orrery's almanac, written once at frame 57 (45 frames into the level,
// the moon on the left of its orbit, the chaser just behind it): the box the
// orbit sweeps holds the moon's box and the chaser, so the chaser's rays
// meet it either way, and its halves above and below the gem differ; the
// gem's frame (twice the size, at the gem) inverts to a half-size frame
// that undoes it, a flattened one has no inverse, and a transpose's last
// row is the frame's place; the moon's place agrees across the vector
// kinds, and its fourth coordinate as a 3D point is a managed exception the
// almanac catches; a quarter turn about the view and its inverse take the
// moon there and back; the view's rect holds the moon; the chaser's tint
// halved (alpha too), through a vector and back, and as bytes; equal
// copies of every value kind compare and hash alike, different ones not.
// The level's camera draws the whole screen (all 1334 x 750 pixels); its
// projection set back as it was is kept, and reset to its own is the same;
// the moon stands 10 in front of it (the camera looks down its negative
// depth axis).
TEST(SampleOrreryTest, TheAlmanacWritesDownTheOrrerysGeometryOnce)
{
    PlayerFolder folder("velmo-sample-almanac", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const PlayerFrame frame = RunIntoTheSecondLevel(folder, "70");
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "almanac orbit Center: (-5.5, -2.5, 0.0), Extents: (1.8, 1.8, 0.2), the moon's box in it yes, the "
        "chaser 0.00 squared away, its sight of the moon crosses it yes, its look away yes; the upper "
        "half Center: (-5.5, -1.6, 0.0), Extents: (1.8, 0.9, 0.2), the lower Center: (-5.5, -3.4, 0.0), "
        "Extents: (1.8, 0.9, 0.2), halves alike no, a copy alike yes at frame 57",
        "almanac frame 2.0 0.0 0.0 -5.5 | 0.0 2.0 0.0 -2.5 | 0.0 0.0 1.0 0.0 | 0.0 0.0 0.0 1.0, inverts "
        "yes to a first row (0.5, 0.0, 0.0, 2.8), undoes itself yes, flattened inverts no, its place "
        "(-5.5, -2.5, 0.0, 1.0) is the transpose's last row yes, transposed twice alike yes, not zero "
        "yes, a copy alike yes, in full 135 characters, cell (1, 3) -2.50 at frame 57",
        "almanac moon (-7.1, -2.2, 0.0, 1.0), flat (-7.1, -2.2, 0.0, 0.0) (alike yes), from the gem 3.56 "
        "squared, doubled 14.24, along the first quarter -1.58, back and forth alike yes; on the screen "
        "(-7.1, -2.2) heading (-1.0, -0.3), opposite (7.1, 2.2); lifted (-7.1, -2.2, 1.0) (56.19 squared, "
        "moved yes), its fourth coordinate refused (Invalid Vector3 index!); copies alike yes at frame 57",
        "almanac turn (0.0, 0.0, 90.0) takes the moon to (-0.3, -1.6, 0.0), undone (-1.6, 0.3, 0.0), a "
        "copy alike yes at frame 57",
        "almanac view (x:-8.90, y:-5.00, width:17.80, height:10.00) holds the moon yes, the gem's spot "
        "(x:-6.00, y:-3.00, width:1.00, height:1.00) is another yes, a copy alike yes; the chaser's sight "
        "Origin: (-7.0, -2.1, 0.0), Dir: (-0.6, -0.8, 0.0), on the screen Origin: (-7.0, -2.1), Dir: "
        "(-0.6, -0.8) at frame 57",
        "almanac tints RGBA(0.500, 0.300, 0.100, 0.500) dimmed yes, through a vector alike yes, as bytes "
        "RGBA(255, 153, 51, 255); the chaser 0.15 away: 0 to 1, about 0, a step of 0.5 leaves 0.00, the "
        "gem's side lit 1.00, its slope 1.00 at frame 57",
        "almanac camera draws (x:0.00, y:0.00, width:1.00, height:1.00) of the screen, (x:0.00, y:0.00, "
        "width:1334.00, height:750.00) in pixels; its projection kept yes, reset alike yes; the moon at "
        "(-7.1, "
        "-2.2, -10.0) before it at frame 57",
    };
    EXPECT_EQ(LinesStartingWith(frame.output, "almanac "), expected) << frame.output;
}
