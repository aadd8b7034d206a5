#include "Runtime/Core/CommandLine.h"

#include "Runtime/Core/StringHelpers.h"

namespace
{
// Set once by ParseCommandLine at start-up; read-only afterwards.
int g_Argc = 0;
char** g_Argv = nullptr;
bool g_Batchmode = false;
bool g_Automated = false;

bool IsSwitch(const char* argument, const std::string& switchText)
{
    return argument != nullptr && CompareIgnoreCase(argument, switchText.c_str()) == 0;
}
} // namespace

void ParseCommandLine(int argc, char** argv)
{
    g_Argc = argv != nullptr && argc > 0 ? argc : 0;
    g_Argv = argv;
    g_Batchmode = HasCommandLineArgument("batchmode");
    g_Automated = HasCommandLineArgument("automated");
}

int GetArgc()
{
    return g_Argc;
}

char** GetArgv()
{
    return g_Argv;
}

bool HasCommandLineArgument(const char* name)
{
    const std::string switchText = std::string("-") + name;
    for (int i = 0; i < g_Argc; ++i)
    {
        if (IsSwitch(g_Argv[i], switchText))
            return true;
    }
    return false;
}

std::vector<std::string> GetCommandLineValues(const char* name)
{
    const std::string switchText = std::string("-") + name;
    std::vector<std::string> values;
    int i = 0;
    while (i < g_Argc && !IsSwitch(g_Argv[i], switchText))
        ++i;
    for (++i; i < g_Argc; ++i)
    {
        const char* argument = g_Argv[i];
        if (argument == nullptr || argument[0] == '-')
            break;
        values.push_back(argument);
    }
    return values;
}

std::string GetCommandLineValue(const char* name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values.front();
}

bool IsBatchmode()
{
    return g_Batchmode;
}

bool IsAutomated()
{
    return g_Automated;
}

bool IsInteractiveSession()
{
    return !g_Batchmode && !g_Automated;
}

bool GetPreferenceBool(const char* key, bool defaultValue)
{
    const std::string value = GetPreferenceString(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPreferenceBool(const char* key, bool value)
{
    SetPreferenceString(key, value ? "yes" : "no");
}
