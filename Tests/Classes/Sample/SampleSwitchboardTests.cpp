// The second level's switchboard through the built player: messages sent
// by name to its game object, each receiver given a value of the kind it
// takes or one the language widens to it (the conversions a script writer
// relies on: small integers to larger ones, integers to floating point, a
// char to an integer, a floating point value to an int toward zero), a
// point, a name, a switch, any object (shown by its own text), and a
// message that starts a coroutine; messages nobody receives are no error;
// a receiver that needs a value sent none is named in the log, and the
// board goes on to log its wiring: the kinds of what it passes (a value
// type, an enum, an interface, an abstract class, which slot takes which),
// a letter of its name and one past its end (refused), its handlers
// compared (the same handler alike and hashed alike, lists alike only in
// one order) and a handler of another kind refused; last its fault report: a
// fault it caught wrapped with what it was doing, the report's first line
// the kind and words of both, then where the cause was thrown, and a fault
// made without words naming its kind. The trinket box adds script components at run time and
// the engine adds what each needs first, down a chain (a trinket needs its
// light, which needs a sprite renderer; both trinket scripts are on the
// script list, which a required script must be) and through a base class (a charm is a trinket); what a game
// object refuses is named: a second trinket, a charm beside a trinket or a
// trinket beside a charm (one to an object), the abstract base (named by
// its class, its asset made at run time), a script object. Beside it the device report names the device, its
// screen density and each display's sizes and buffers, and asks the main display to render at the size it
// has.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Two taps on the sample's button load the second level during frame 10;
// the switchboard sends 30 frames into it.
PlayerFrame RunTheSwitchboard()
{
    PlayerFolder folder("velmo-sample-switchboard", VELMO_PLAYER_PATH);
    EXPECT_TRUE(folder.Ready());
    EXPECT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../taps.replay";
    std::ofstream out(replay);
    out << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
    out.close();
    return folder.RunForFrame({"-scene", "Sample", "-frames", "50", "-replay", replay, "-verbose"});
}

std::string Machine()
{
    struct utsname names;
    return uname(&names) == 0 ? names.machine : "";
}
} // namespace

TEST(SampleSwitchboardTest, EachReceiverGetsItsValueWidenedAndTheSlipIsNamed)
{
    const PlayerFrame frame = RunTheSwitchboard();
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    const std::vector<std::string> expected = {
        "switchboard sends at frame 42",
        "switchboard tilt 3 at frame 42",
        "switchboard tilt 5 at frame 42",
        "switchboard tilt 6 at frame 42",
        "switchboard weigh 1.5 at frame 42",
        "switchboard weigh 7 at frame 42",
        "switchboard weigh -8 at frame 42",
        "switchboard shade -2 at frame 42",
        "switchboard shade 200 at frame 42",
        "switchboard hue 65 at frame 42",
        "switchboard hue 9 at frame 42",
        "switchboard count -300 at frame 42",
        "switchboard count 60000 at frame 42",
        "switchboard count 122 at frame 42",
        "switchboard count 2 at frame 42",
        "switchboard tally 7 at frame 42",
        "switchboard tally 255 at frame 42",
        "switchboard stamp -40 at frame 42",
        "switchboard stamp 4000000000 at frame 42",
        "switchboard serial 12 at frame 42",
        "switchboard serial 13 at frame 42",
        "switchboard place (1.0, 2.0, 3.0) at frame 42",
        "switchboard name 'board' at frame 42",
        "switchboard light on at frame 42",
        "switchboard any RGBA(1.000, 0.500, 0.000, 1.000) at frame 42",
        "switchboard any text at frame 42",
        "switchboard glide 1 of 2 at frame 42",
        "switchboard sent at frame 42",
        "switchboard done at frame 42",
        "switchboard wiring: VelmoEngine.Vector3 a value yes, an enum no; SendMessageOptions an "
        "enum yes; IEnumerator an interface yes; SampleTrinketBase abstract yes, SampleSwitchboard "
        "abstract no; a Component slot takes the board yes, the board's slot a component no; "
        "Sample.SampleSwitchboard's eighth letter S, its hundredth none (Index was outside the "
        "bounds of the array.) at frame 42",
        "switchboard handlers: the same twice alike yes (hash alike yes), another alike no; two "
        "lists in one order alike yes, in the other order no, a list and one handler no; a handler "
        "of another kind refused (Delegates must be of the same type.) at frame 42",
        "switchboard fault: 'the board could not read its plug', caused by 'Index was outside the bounds of "
        "the array.'; its report gives its kind and words, the cause's after an arrow yes, then where the "
        "cause came from yes; a bare fault's words name its kind yes at frame 42",
        "switchboard glide 2 of 2 at frame 43",
    };
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("switchboard ", 0) == 0)
            lines.push_back(line);
    EXPECT_EQ(lines, expected) << frame.output;
    // The slip, between "sent" and "done": named with the method, its class
    // and what it needs, once.
    const std::string slip = "Failed to call function Count of class SampleSwitchboard\n"
                             "Calling function Count with no parameters but the function requires 1.";
    const size_t at = frame.output.find(slip);
    ASSERT_NE(at, std::string::npos) << frame.output;
    EXPECT_GT(at, frame.output.find("switchboard sent"));
    EXPECT_LT(at, frame.output.find("switchboard done"));
    EXPECT_EQ(frame.output.find("Failed to call function", at + 1), std::string::npos) << frame.output;
}

// The stand-in device of this machine: no known iPhone generation, the
// machine's model (what uname names it), no density; one display, the main one, rendering the
// default 375 x 667 points at two pixels a point (turned to landscape) on a
// screen of that size, with both buffers; asked to render at that size
// again, it does, and no display change came. The OpenGL ES device takes a
// projection as the engine makes it, on screen and into a texture alike
// (its depth runs -1 to 1 and its textures are not upside down); it has no
// compute shaders, yet a buffer is made, filled and released as on one
// that has (released twice without harm), and data for a released one is
// refused by a managed exception, not a crash.
// The settings beside: the build's version, the 33 levels of the build
// settings, playing, no web player and so no address, no authorization
// asked, the debug build the settings name; a windowed screen turned to
// the left; between the level's taps no touch, scroll, typing, axis, button
// or key; the UI layer 5 and Default 0 (a mask of both 33), a layer no one
// named -1 (a mask of it none); a random direction of length 1 and a point
// within the ball.
TEST(SampleSwitchboardTest, TheDeviceReportNamesTheDeviceAndItsDisplay)
{
    const PlayerFrame frame = RunTheSwitchboard();
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("device ", 0) == 0)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "device Unknown (generation 0), model '" + Machine() + "', 0 dots an inch at frame 47",
        "device display 1 of 1 (main) renders 1334 x 750 of a 1334 x 750 screen, its colour buffer given, "
        "its "
        "depth buffer given at frame 47",
        "device main display activated, asked for 1334 x 750 again, renders 1334 x 750, 0 display changes "
        "heard "
        "at frame 47",
        "device projection on screen keeps its depth range and keeps its way up, into a texture keeps its "
        "depth range and keeps its way up at frame 47",
        "device compute shaders not supported; the display's size kept in a buffer of 2 and an indirect "
        "draw's of 4, both released (the first twice), none left; data for a released buffer refused "
        "(GetRef) "
        "at frame 47",
        "device build Velmo '1.0.0', 33 levels, playing yes, a web player no, at '', asks for authorization "
        "0, "
        "a debug build yes at frame 47",
        "device screen full no, turned LandscapeLeft at frame 47",
        "device input: multi-touch yes, 0 touches, scrolled 0.00, 0.00, typed '', horizontal 0.00, fire "
        "pressed "
        "no, space held no, pressed no, let go no at frame 47",
        "device layers: UI 5, Default 0, Nowhere -1; the menus' mask 33, Nowhere's 0 at frame 47",
        "device shake: a direction 1.00 long, a point inside the ball yes at frame 47",
    };
    EXPECT_EQ(lines, expected) << frame.output;
}

// Then the box hangs both on a rack: its two children in the order they
// came, listed once (a list is not wound back, which the enumerator says
// by a managed exception), the charm box found by name and a name no child
// has not; turned a quarter about the world's depth axis, the rack's right
// points up and the charm box, a step to its right, stands a step above it
// by its matrix and by its own place; the trinket has its renderer, the
// rack none. A lamp given its light before its trinket keeps that one
// light: the trinket's need is met. Last the box tidies up: the trinket's transform is refused
// (named), a camera stays while the GUI layer beside it needs it (named
// with both) and goes once the layer has gone, and a keepsake whose
// OnDestroy destroys its own game object again is named for the slip and
// goes all the same, its script with it.
TEST(SampleSwitchboardTest, TheTrinketBoxGetsWhatEachTrinketNeedsAndEachRefusalIsNamed)
{
    const PlayerFrame frame = RunTheSwitchboard();
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trinket", 0) == 0 || line.rfind("Can't ", 0) == 0 ||
            line.rfind("A GameObject", 0) == 0 || line.rfind("Destroying", 0) == 0)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "trinket light wakes beside its renderer at frame 50",
        "trinket box: a trinket added at frame 50",
        "trinket box: Trinket has a trinket, its light, a renderer at frame 50",
        "Can't add 'SampleTrinket' to Trinket because a 'SampleTrinket' is already added to the game object!",
        "Can't add 'SampleTrinketCharm' to Trinket because a 'SampleTrinket' is already added to the game "
        "object!",
        "trinket box: a second trinket refused, a charm beside it refused at frame 50",
        "Can't add script behaviour SampleTrinketBase. The script class can't be abstract!",
        "Can't add component because 'SampleScoreTable' is not derived from Component.",
        "trinket box: the trinkets' base refused, a score table refused at frame 50",
        "trinket light wakes beside its renderer at frame 50",
        "Can't add 'SampleTrinket' to Charm Box because a 'SampleTrinketCharm' is already added to the game "
        "object!",
        "A GameObject can only contain one 'SampleTrinket' component",
        "trinket box: Charm Box has a trinket (a charm), its light, a renderer, a trinket beside the charm "
        "refused at frame 50",
        "trinket light wakes beside its renderer at frame 50",
        "trinket box: a trinket added to a lamp with its light, which has 1 light at frame 50",
        "trinket rack holds 2: Trinket, Charm Box, its list not wound back (Transform enumerators are not "
        "reset.); finds Charm Box yes, a Music Box no at frame 50",
        "trinket rack turned a quarter: its right points (0.0, 1.0, 0.0), the charm box (0.0, 1.0, 0.0) from "
        "it "
        "((0.0, 1.0, 0.0) as it stands), the trinket's renderer found, the rack's none at frame 50",
        "Can't destroy Transform component of 'Trinket'. If you want to destroy the game object, please call "
        "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
        "Can't remove Camera because GUILayer depends on it",
        "trinket tidy: the trinket's transform kept; the lens's camera kept beside its GUI layer, gone once "
        "the layer is gone at frame 50",
        "trinket keepsake goes, taking Keepsake with it at frame 50",
        "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or "
        "OnDestroy.",
        "trinket tidy: a keepsake added, then the keepsake gone and its script gone; the lens gone at frame "
        "50",
    };
    EXPECT_EQ(lines, expected) << frame.output;
}

// The reel, 40 frames into the level: its one clip, looping over 2
// seconds, plays from the start of the level; its state found twice is one
// state (the same, equal, hashed alike) and not none; wound to a quarter and
// sampled, the clip sets the reel's beat (0 to 1 over the clip) to 0.25 at
// once; stopped, nothing plays and the beat stays; it plays again by
// default, for all layers and by name; a clip it lacks is named in the log
// (the call answers true all the same). The cue the script makes keeps
// every value it is given; its data is its string under another name. The
// empty curve has no keys, evaluates to 0 and refuses its first key; keys
// given out of order are sorted by their time.
TEST(SampleSwitchboardTest, TheReelWindsStopsAndPlaysItsClipAndMakesItsCueAndCurves)
{
    PlayerFolder folder("velmo-sample-reel", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string replay = folder.DataFolder() + "/../taps.replay";
    std::ofstream out(replay);
    out << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
    out.close();
    const PlayerFrame frame =
        folder.RunForFrame({"-scene", "Sample", "-frames", "60", "-replay", replay, "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
    std::vector<std::string> lines;
    std::istringstream in(frame.output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("reel ", 0) == 0)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "reel holds 1 clip (2.00 s looping), playing yes, 'Reel Beat' yes at frame 52",
        "reel finds its clip's state again: the same yes, equal yes, hashed alike yes, the same as none no "
        "at "
        "frame 52",
        "reel wound to a quarter, beat 0.25 at frame 52",
        "reel stopped, playing no, beat kept at 0.25 at frame 52",
        "reel played by default yes, for all layers yes, by name yes, 'Reel Encore' (which it lacks, named "
        "in "
        "the log) yes; playing yes at frame 52",
        "reel cue OnCue at 1.00 s: 'verse' 1.50 4 on Reel, its data 'verse' (first 'drums'), no receiver "
        "needed, of no state at frame 52",
        "reel empty ease has 0 keys, gives 0.00, its first key refused (GetKey); the swell has 3 keys "
        "(0.00:0.00, 0.50:1.00, 1.00:0.00), 0.50 at a quarter, its middle key 1.00 at frame 52",
    };
    EXPECT_EQ(lines, expected) << frame.output;
    const std::string named =
        "The animation state Reel Encore could not be played because it couldn't be found!\n"
        "Please attach an animation clip with the name 'Reel Encore' or call this function "
        "only for existing animations.";
    const size_t at = frame.output.find(named);
    EXPECT_NE(at, std::string::npos) << frame.output;
    EXPECT_EQ(frame.output.find("The animation state", at + 1), std::string::npos) << frame.output;
}
