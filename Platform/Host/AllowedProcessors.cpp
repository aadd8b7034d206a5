/*
 * Takes the number of online processors, lowers it to the size of the process's affinity mask when
 * there is one, and falls back to 1.
 */
#include "Platform/Host/AllowedProcessors.h"

#include <algorithm>
#include <sched.h>
#include <unistd.h>

int AllowedProcessorCount()
{
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        processors = std::min<long>(processors > 0 ? processors : CPU_SETSIZE, CPU_COUNT(&allowed));
    return processors > 0 ? static_cast<int>(processors) : 1;
}
