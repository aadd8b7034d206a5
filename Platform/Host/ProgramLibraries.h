#pragma once
// What a program's libraries register to be found by name: the platform's
// frameworks (the class library and the kits' managed classes), the engine's
// managed classes, the game's scripts and the shell's application delegate.
// Nothing of theirs registers during static initialisation, so programs link
// the libraries as ordinary archives: each library's registration refers to
// everything it registers, and a program takes a library's registered parts
// by calling its registration. Each program's build writes
// RegisterProgramLibraries from the libraries it links, lowest layer first
// (velmo_link_program in cmake/VelmoTargets.cmake); the scripting runtime's
// start-up, the first class lookup by name and UIApplicationMain call it.
#include "Platform/Host/ProgramLibraryList.h"

#include <string>
#include <vector>

// A test's start-up that lacks one library's registration: call before
// anything registers (the library's things are then never found by name).
void LeaveLibraryOutForTesting(const char* name);

// The registrations a start-up left out, by name, in the program's order.
std::vector<std::string> GetLibrariesLeftOut();

// The start-up's message for the registrations named, empty when there are none.
std::string DescribeLibrariesLeftOut(const std::vector<std::string>& names);
