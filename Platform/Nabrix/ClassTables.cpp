// Registration of the classes a program links, without static initialisers:
// the libraries' tables (through the program's library registrations) and the
// section of accessors the program's own class definitions leave.
#include "Platform/Nabrix/Metadata.h"
#include "Platform/Nabrix/Runtime.h"

// Bounds of the section of the program's own class accessors, set by the
// linker; weak, so a program that defines no class links too.
extern "C" [[gnu::weak]] const nabrix::ClassGetter __start_nabrix_program_classes[];
extern "C" [[gnu::weak]] const nabrix::ClassGetter __stop_nabrix_program_classes[];

namespace nabrix
{
void RegisterClassTable(const ClassGetter* getters, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        getters[i]();
}

void RegisterProgramClasses()
{
    const ClassGetter* begin = __start_nabrix_program_classes;
    const ClassGetter* end = __stop_nabrix_program_classes;
    if (begin != nullptr && end != nullptr)
        RegisterClassTable(begin, size_t(end - begin));
}
} // namespace nabrix
