/*
 * Checks how a parsed command line answers questions about its switches: lookup in any letter
 * case, the values that follow a switch, and the batchmode, automated and interactive flags. A
 * test hands an argument list to ParseCommandLine, mostly through the fixture's Parse, and then
 * asks free functions that read the state shared by the whole process. Each new parse replaces the
 * result of the one before.
 */
#include "Runtime/Core/CommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Keeps the argument texts alive while the command line refers to them.
class CommandLineTest : public testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the global command line does not keep
    // pointers to freed strings.
    void TearDown() override { ParseCommandLine(0, nullptr); }

    void Parse(std::initializer_list<const char*> arguments)
    {
        texts.assign(arguments.begin(), arguments.end());
        pointers.clear();
        // Pointers are taken only once all strings are in place. A short string may keep its text
        // inside the object, so a vector that grew later would leave earlier pointers dangling.
        for (std::string& text : texts)
            pointers.push_back(text.data());
        // Ends the array with an uncounted null, as the argv of main does: two arguments give a
        // count of 2 and three pointers.
        pointers.push_back(nullptr);
        ParseCommandLine((int)texts.size(), pointers.data());
    }

    std::vector<std::string> texts;
    std::vector<char*> pointers;
};

using Values = std::vector<std::string>;
} // namespace

TEST_F(CommandLineTest, KeepsTheArgumentsByReference)
{
    Parse({"program", "-x"});
    EXPECT_EQ(GetArgc(), 2);
    EXPECT_EQ(GetArgv(), pointers.data());
}

TEST_F(CommandLineTest, SwitchesMatchInAnyLetterCase)
{
    struct Case
    {
        const char* argument;
        bool batchmode;
        bool automated;
    };
    // A match needs exactly one leading dash and the whole name, so a missing dash, a second dash
    // or a trailing 2 leaves the session interactive.
    const Case cases[] = {
        {"-batchmode", true, false},   {"-BatchMode", true, false}, {"-BATCHMODE", true, false},
        {"-Automated", false, true},   {"batchmode", false, false}, {"--batchmode", false, false},
        {"-batchmode2", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        Parse({"program", c.argument});
        EXPECT_EQ(IsBatchmode(), c.batchmode);
        EXPECT_EQ(IsAutomated(), c.automated);
        EXPECT_EQ(IsInteractiveSession(), !c.batchmode && !c.automated);
    }
}

TEST_F(CommandLineTest, FlagsComeFromTheParsedArguments)
{
    Parse({"program"});
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    Parse({"program", "-automated", "-batchmode"});
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_TRUE(IsBatchmode());
    EXPECT_TRUE(IsAutomated());
}

TEST_F(CommandLineTest, ProgramPathTakesPartInTheSearch)
{
    // The switch stands at index 0, where the program path normally is. It is still found, and its
    // value list is empty because nothing follows it.
    Parse({"-FmodProfiler"});
    EXPECT_TRUE(HasCommandLineArgument("fmodprofiler"));
    EXPECT_EQ(GetCommandLineValues("fmodprofiler"), Values{});
}

TEST_F(CommandLineTest, ValuesFollowTheSwitchUpToTheNextDash)
{
    Parse({"program", "-fmoddebuglevel", "3", "4", "-x", "5"});
    EXPECT_EQ(GetCommandLineValues("fmoddebuglevel"), (Values{"3", "4"}));
    EXPECT_EQ(GetCommandLineValue("fmoddebuglevel"), "3");
    EXPECT_EQ(GetCommandLineValues("x"), (Values{"5"}));
    EXPECT_TRUE(HasCommandLineArgument("FMODDEBUGLEVEL"));
    EXPECT_EQ(GetCommandLineValues("missing"), Values{});
    EXPECT_EQ(GetCommandLineValue("missing"), "");
}

TEST_F(CommandLineTest, ValueEdgeCases)
{
    // A switch without a value gives the same empty string as a missing switch; only
    // HasCommandLineArgument tells the two apart.
    Parse({"program", "-fmoddebuglevel"});
    EXPECT_EQ(GetCommandLineValue("fmoddebuglevel"), "");

    Parse({"program", "-a", "-b", "1"});
    EXPECT_EQ(GetCommandLineValues("a"), Values{}); // followed directly by another switch

    Parse({"program", "-a", "1", "-a", "2"});
    EXPECT_EQ(GetCommandLineValues("a"), (Values{"1"})); // only after the first occurrence

    Parse({"program", "-A", "one", "two"});
    EXPECT_EQ(GetCommandLineValues("a"), (Values{"one", "two"}));
}

TEST_F(CommandLineTest, NoArguments)
{
    // A count of zero with a null array is valid input and leaves both flags off, which makes the
    // session interactive.
    ParseCommandLine(0, nullptr);
    EXPECT_EQ(GetArgc(), 0);
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));
    EXPECT_EQ(GetCommandLineValue("x"), "");
    EXPECT_TRUE(IsInteractiveSession());
}
