#pragma once
// The start-up check of the functions the engine calls in the app shell
// (AppShellInterface.h, CameraCaptureInterface.h, WWWConnectionInterface.h).
// They are declared weak so that programs without the shell (the engine's
// own tests) link, but the player starts only through the shell, and a
// function the shell does not define would be skipped without a word every
// time the engine asks for it: the start-up names every one missing instead.
#include <string>
#include <vector>

// The names of the shell functions the program does not define, in the
// order of the headers.
std::vector<std::string> FindMissingShellFunctions();

// The start-up's message for the functions named, empty when there are none.
std::string DescribeMissingShellFunctions(const std::vector<std::string>& names);

// Every shell function the check looks for, in the order of the headers.
std::vector<std::string> GetCheckedShellFunctionNames();
