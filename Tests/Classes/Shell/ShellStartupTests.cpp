/*
 * Checks what the shell does as it starts: system version flags, the configuration folder, and
 * console text and uncaught exceptions sent on to the system log. It also checks how the player's
 * switches are read or refused. The fixture catches the system log in g_Logged and resets the
 * shared flags around its tests. The option tests work through the engine's stored command line:
 * ParseCommandLine keeps the arguments, then ReadPlayerOptions reads them, so the order is fixed
 * and the argument arrays must outlive the call.
 */
#include "Classes/AppShellInit.h"
#include "Classes/PlayerOptions.h"
#include "Classes/ShellFlags.h"
#include "Platform/Foundation/NSException.h"
#include "Platform/Foundation/NSLog.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// CaptureLog is a plain function with no object to write to, so the messages land in this global;
// SetUp empties it, and a test that logs twice empties it again in between.
std::vector<std::string> g_Logged;
void CaptureLog(const std::string& message)
{
    g_Logged.push_back(message);
}

class ShellStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ShellFlags = ShellFlags{};
        g_Logged.clear();
        NSLogSetSink(CaptureLog);
    }
    // The sink, the redirect, the device and the flags are shared by the whole program. Left in
    // place, they would send a later test's log text into g_Logged or give it the last version of
    // the table.
    void TearDown() override
    {
        NSLogSetSink(nullptr);
        SetLogRedirectCallback(nullptr);
        UIDevice::currentDevice()->setSystemVersion("9.0");
        g_ShellFlags = ShellFlags{};
    }
};

struct VersionCase
{
    const char* version;
    bool at6_0, at7_0, at8_0, at8_1, at8_2;
};

// A version with a third part counts by its leading parts: 8.0.2 reaches 8.0 but not 8.1. Compared
// as text, 10.0 would sort before 6.0 and lose all five flags.
TEST_F(ShellStartupTest, SystemVersionFlagsCompareNumerically)
{
    const VersionCase cases[] = {
        {"8.1", true, true, true, true, false},    {"9.0", true, true, true, true, true},
        {"10.0", true, true, true, true, true}, // not a text comparison
        {"8.0.2", true, true, true, false, false}, {"7.1", true, true, false, false, false},
        {"6.0", true, false, false, false, false}, {"5.1.1", false, false, false, false, false},
    };
    for (const VersionCase& c : cases)
    {
        // Starts from cleared flags, so that one set for the previous version cannot pass for a
        // result of this one. The version has to be in place before AppShellInit, which derives
        // the flags from it.
        g_ShellFlags = ShellFlags{};
        UIDevice::currentDevice()->setSystemVersion(c.version);
        AppShellInit();
        // These two hold for the whole table, even for 5.1.1, where the five version flags are
        // false.
        EXPECT_TRUE(g_ShellFlags.legacySystemFlag1 && g_ShellFlags.legacySystemFlag3) << c.version;
        EXPECT_EQ(g_ShellFlags.systemAtLeast6_0, c.at6_0) << c.version;
        EXPECT_EQ(g_ShellFlags.systemAtLeast7_0, c.at7_0) << c.version;
        EXPECT_EQ(g_ShellFlags.systemAtLeast8_0, c.at8_0) << c.version;
        EXPECT_EQ(g_ShellFlags.systemAtLeast8_1, c.at8_1) << c.version;
        EXPECT_EQ(g_ShellFlags.systemAtLeast8_2, c.at8_2) << c.version;
    }
}

TEST_F(ShellStartupTest, ConfigurationFolderIsReplacedWithDocuments)
{
    setenv("HOME", "/tmp/velmo-home", 1);
    // A value is put there beforehand to show that AppShellInit overwrites it and does not just
    // fill in a missing one. The new one is HOME with /Documents added.
    setenv("XDG_CONFIG_HOME", "/somewhere/else", 1);
    AppShellInit();
    EXPECT_STREQ(std::getenv("XDG_CONFIG_HOME"), "/tmp/velmo-home/Documents");
}

TEST_F(ShellStartupTest, SystemLogRedirectKeepsTheConsoleText)
{
    // The callback receives the text after formatting, so %d has become 42, and the line end stays
    // part of the single message.
    SetLogRedirectCallback(AppShellLogToSystemLog);
    PrintConsole("hello %d\n", 42);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_EQ(g_Logged[0], "hello 42\n");
}

// The handler is a plain function too, so it counts its calls here.
int g_PreviousCalls = 0;
void PreviousHandler(const NSException&)
{
    ++g_PreviousCalls;
}

TEST_F(ShellStartupTest, UncaughtExceptionIsLoggedOnceThenChained)
{
    // With no earlier handler there is nothing to chain to, and the logger must cope with that. It
    // is called directly, because an exception that really went uncaught would end the test
    // program.
    NSSetUncaughtExceptionHandler(nullptr);
    InstallUncaughtExceptionLogger();
    UncaughtExceptionLogger(NSException("NSRangeException", "index 3 beyond bounds"));
    ASSERT_EQ(g_Logged.size(), 1u);
    // rfind with position 0 looks at the start alone, which makes this a prefix test: what follows
    // the first line of the message is left open.
    EXPECT_EQ(g_Logged[0].rfind("Uncaught exception: NSRangeException: index 3 beyond bounds\n", 0), 0u);

    g_Logged.clear();
    g_PreviousCalls = 0;
    // The earlier handler has to be set before the logger is installed, since installing is the
    // moment at which the logger can find the handler to call after itself.
    NSSetUncaughtExceptionHandler(PreviousHandler);
    InstallUncaughtExceptionLogger();
    UncaughtExceptionLogger(NSException("NSRangeException", "again"));
    EXPECT_EQ(g_Logged.size(), 1u);
    EXPECT_EQ(g_PreviousCalls, 1);
    EXPECT_EQ(NSGetUncaughtExceptionHandler(), &UncaughtExceptionLogger);
}

TEST(SystemFontFolders, FixedListEndsWithNull)
{
    const char* const* folders = AppShellGetSystemFontFolders();
    std::vector<std::string> names;
    // The null entry is the list's end mark; without it this loop would run past the array.
    for (; *folders; ++folders)
        names.push_back(*folders);
    EXPECT_EQ(names,
              (std::vector<std::string>{"/System/Library/Fonts/Cache", "/System/Library/Fonts/AppFonts",
                                        "/System/Library/Fonts/Core", "/System/Library/Fonts/Extra"}));
}

struct OptionsCase
{
    // The first entry is the program's name, as in the arguments of main, so the switches start at
    // the second.
    std::vector<const char*> args;
    bool ok;
    bool window;
    long frames;
    const char* png;
    // Left empty, it matches at position 0 of whatever message comes, so such a row asks only that
    // there is a message.
    const char* error = ""; // part of the refusal, when not ok
};

// Switches match without regard to case, as -Frames and -PNG show. Without the switch frames is 0,
// yet an explicit 0 is refused, so 0 can stand for no count given.
TEST(PlayerOptions, SwitchesFromTheEngineCommandLine)
{
    const OptionsCase cases[] = {
        {{"VelmoPlayer"}, true, false, 0, ""},
        {{"VelmoPlayer", "-window"}, true, true, 0, ""},
        {{"VelmoPlayer", "-Frames", "12", "-PNG", "/tmp/x.png"}, true, false, 12, "/tmp/x.png"},
        {{"VelmoPlayer", "-frames", "0"}, false, false, 0, ""},
        {{"VelmoPlayer", "-frames", "3x"}, false, false, 0, ""},
        {{"VelmoPlayer", "-frames"}, false, false, 0, ""},
        {{"VelmoPlayer", "-png"}, false, false, 0, ""},
        // A refusal quotes the value given, even one that looks like a switch.
        {{"VelmoPlayer", "-frames", "-5"}, false, false, 0, "", "got '-5'"},
        {{"VelmoPlayer", "-FRAMES", "x", "-window"}, false, false, 0, "", "got 'x'"},
        {{"VelmoPlayer", "-frames"}, false, false, 0, "", "got ''"},
    };
    static std::vector<std::vector<char*>> keep; // the command line is kept by reference
    for (const OptionsCase& c : cases)
    {
        // When the outer vector grows it moves the inner ones, and a moved vector keeps its
        // buffer. The pointers handed over for earlier rows therefore stay good, while this
        // reference lasts just until the next emplace_back.
        std::vector<char*>& argv = keep.emplace_back();
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        // A null ends the array as it does for main, and the count passed on leaves it out.
        argv.push_back(nullptr);
        ParseCommandLine(static_cast<int>(c.args.size()), argv.data());
        PlayerOptions options;
        std::string error;
        EXPECT_EQ(ReadPlayerOptions(options, error), c.ok) << c.args.size() << " args: " << error;
        if (c.ok)
        {
            EXPECT_EQ(options.window, c.window);
            EXPECT_EQ(options.frames, c.frames);
            EXPECT_EQ(options.pngPath, c.png);
        }
        else
        {
            EXPECT_FALSE(error.empty());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// -seed takes the generator's whole 32-bit range and nothing else: a sign
// or a value past it would silently start another sequence.
TEST(PlayerOptions, SeedForTheScriptsGenerator)
{
    struct SeedCase
    {
        std::vector<const char*> args;
        bool ok;
        // Tells a seed of 0 that was given from no seed at all; the number is 0 in both cases.
        bool seeded;
        uint32_t seed;
    };
    // The range ends at 4294967295, which is 2 to the power 32 less 1; one more is refused rather
    // than wrapped round to 0.
    const SeedCase cases[] = {
        {{"VelmoPlayer"}, true, false, 0},
        {{"VelmoPlayer", "-seed", "0"}, true, true, 0},
        {{"VelmoPlayer", "-SEED", "20261218"}, true, true, 20261218u},
        {{"VelmoPlayer", "-seed", "4294967295"}, true, true, 4294967295u},
        {{"VelmoPlayer", "-seed", "4294967296"}, false, false, 0},
        {{"VelmoPlayer", "-seed", "-1"}, false, false, 0},
        {{"VelmoPlayer", "-seed", "+7"}, false, false, 0},
        {{"VelmoPlayer", "-seed", "7x"}, false, false, 0},
        {{"VelmoPlayer", "-seed"}, false, false, 0},
    };
    static std::vector<std::vector<char*>> keep; // the command line is kept by reference
    for (const SeedCase& c : cases)
    {
        std::vector<char*>& argv = keep.emplace_back();
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        ParseCommandLine(static_cast<int>(c.args.size()), argv.data());
        PlayerOptions options;
        std::string error;
        EXPECT_EQ(ReadPlayerOptions(options, error), c.ok) << c.args.back() << ": " << error;
        // Checked for refused rows as well: a bad seed must not leave the options marked as
        // seeded.
        EXPECT_EQ(options.seeded, c.seeded) << c.args.back();
        if (c.ok)
            EXPECT_EQ(options.seed, c.seed);
        else
            EXPECT_NE(error.find("-seed needs a whole number"), std::string::npos) << error;
    }
}

// -screen sets the main screen in points; anything but two whole sides of
// 1 to 8192 is refused and quoted.
TEST(PlayerOptions, ScreenSizeInPoints)
{
    struct ScreenCase
    {
        std::vector<const char*> args;
        bool ok;
        double width, height;
    };
    // Without the switch the screen is 375 by 667. Both ends of the range, 1 and 8192, are
    // accepted, and the separator may be a capital X. The zeros in refused rows are not compared.
    const ScreenCase cases[] = {
        {{"VelmoPlayer"}, true, 375, 667},
        {{"VelmoPlayer", "-screen", "1024x768"}, true, 1024, 768},
        {{"VelmoPlayer", "-SCREEN", "1X8192"}, true, 1, 8192},
        {{"VelmoPlayer", "-screen", "0x768"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "1024x8193"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "-1024x768"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "1024"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "1024x"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "1024 x768"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "10.5x768"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "1024x768x2"}, false, 0, 0},
        {{"VelmoPlayer", "-screen", "99999999999x1"}, false, 0, 0},
        {{"VelmoPlayer", "-screen"}, false, 0, 0},
    };
    static std::vector<std::vector<char*>> keep; // the command line is kept by reference
    for (const ScreenCase& c : cases)
    {
        std::vector<char*>& argv = keep.emplace_back();
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        ParseCommandLine(static_cast<int>(c.args.size()), argv.data());
        PlayerOptions options;
        std::string error;
        EXPECT_EQ(ReadPlayerOptions(options, error), c.ok) << c.args.back() << ": " << error;
        if (c.ok)
        {
            EXPECT_EQ(options.screenWidth, c.width);
            EXPECT_EQ(options.screenHeight, c.height);
        }
        else
            EXPECT_NE(error.find(std::string("got '") + (c.args.size() > 2 ? c.args[2] : "") + "'"),
                      std::string::npos)
                << error;
    }
}
} // namespace
