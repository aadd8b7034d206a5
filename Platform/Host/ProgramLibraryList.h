#pragma once
// The part of Platform/Host/ProgramLibraries.h that the file each program's
// build writes (RegisterProgramLibraries: velmo_link_program in
// cmake/VelmoTargets.cmake) needs. Without the standard string and vector
// headers that file, written and compiled once for every program, compiles
// in a fraction of the time.
#include <cstddef>

struct ProgramLibrary
{
    const char* name; // what the registration registers, as start-up names it
    void (*registration)();
};

// Defined by every program (written by its build); registers the program's
// libraries through RegisterLibraries.
void RegisterProgramLibraries();

// Runs each library's registration once, in the order given, except one
// left out for testing, which the start-up check then names.
void RegisterLibraries(const ProgramLibrary* libraries, size_t count);
