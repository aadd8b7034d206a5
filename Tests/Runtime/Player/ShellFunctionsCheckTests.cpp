// The start-up check of the app shell's functions, in a program that links
// no shell: every one the engine calls is weak and absent here, so each must
// be named (a whole player's start-up, which links the shell, finds none
// missing: ClassesStartupTests).
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Platform/iOS/EntryPoints/ShellFunctionsCheck.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
// The functions the shell's headers declare weak, in their order.
std::vector<std::string> DeclaredShellFunctions()
{
    const char* headers[] = {"Runtime/Platform/AppShellInterface.h",
                             "Runtime/Platform/CameraCaptureInterface.h",
                             "Runtime/Platform/iOS/WWWConnectionInterface.h"};
    // A declaration: a line that opens with the header's weak marker, then
    // the return type and the name.
    const std::regex declaration(
        R"(\n(VELMO_SHELL_FUNCTION|VELMO_CAMERA_FUNCTION|VELMO_SHELL_WWW_FUNCTION)\s+[^;(#]*?(\w+)\s*\()");
    std::vector<std::string> names;
    for (const char* header : headers)
    {
        std::string text;
        EXPECT_TRUE(ReadFileToString(text, std::string(VELMO_SOURCE_DIR) + "/" + header)) << header;
        for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
            names.push_back((*it)[2]);
    }
    return names;
}
} // namespace

TEST(ShellFunctionsCheckTest, TheCheckLooksForEveryFunctionTheShellsHeadersDeclare)
{
    const std::vector<std::string> declared = DeclaredShellFunctions();
    EXPECT_EQ(declared.size(), 59u);
    EXPECT_EQ(GetCheckedShellFunctionNames(), declared);
}

TEST(ShellFunctionsCheckTest, WithoutTheShellEveryFunctionIsNamedMissing)
{
    const std::vector<std::string> missing = FindMissingShellFunctions();
    EXPECT_EQ(missing, GetCheckedShellFunctionNames());
    const std::string message = DescribeMissingShellFunctions(missing);
    EXPECT_EQ(
        message.rfind("the player's start-up found 59 functions of the app shell missing, which the engine "
                      "calls: VelmoSelectedRenderingAPI, AppShellGfxInited, ",
                      0),
        0u)
        << message;
    EXPECT_NE(message.find(", VelmoWWWRequestAbort"), std::string::npos) << message;
    EXPECT_EQ(DescribeMissingShellFunctions({"AppShellQuit"}),
              "the player's start-up found 1 function of the app shell missing, which the engine calls: "
              "AppShellQuit");
    EXPECT_EQ(DescribeMissingShellFunctions({}), "");
}
