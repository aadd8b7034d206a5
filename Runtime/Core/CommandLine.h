#pragma once
// The process's argument list, kept from the first engine call, and the
// questions asked about its switches. A switch is an argument equal to "-"
// plus the switch name, letters compared in any case ("-BatchMode").
// Next to it: yes/no settings kept in the player preferences as "yes"/"no".
#include <string>
#include <vector>

// Keeps argc and argv (by reference, not copied: they must outlive the
// process's use of them) and reads the "batchmode" and "automated" switches.
void ParseCommandLine(int argc, char** argv);
int GetArgc();
char** GetArgv();

bool HasCommandLineArgument(const char* name);
// The arguments after the first occurrence of the switch, up to the next
// argument beginning with '-'.
std::vector<std::string> GetCommandLineValues(const char* name);
// The first of those values, or "".
std::string GetCommandLineValue(const char* name);

bool IsBatchmode();
bool IsAutomated();
// Neither batch mode nor automated.
bool IsInteractiveSession();

// A text player preference ("" when missing or not text); main thread, like
// the player preferences.
std::string GetPreferenceString(const char* key);
void SetPreferenceString(const char* key, const std::string& value);
// true for the stored text "yes", false for "no", defaultValue otherwise.
bool GetPreferenceBool(const char* key, bool defaultValue);
void SetPreferenceBool(const char* key, bool value);
