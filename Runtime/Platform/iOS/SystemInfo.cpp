#include "Runtime/Platform/iOS/SystemInfo.h"

#include "Runtime/Platform/iOS/AppShellInterface.h"

#include <cstdint>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
std::string Text(const char* (*query)())
{
    const char* text = query ? query() : nullptr;
    return text != nullptr ? text : "";
}
} // namespace

int QueryProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

int GetPhysicalMemoryMB()
{
    static const int s_MegaBytes = []
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        return static_cast<int>((static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)) >> 20);
    }();
    return s_MegaBytes;
}

std::string GetProcessorTypeString()
{
    struct utsname names;
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "UNKNOWN";
    return names.machine;
}

std::string GetOperatingSystemString()
{
    return GetSystemName() + " " + GetSystemVersion();
}

std::string GetDeviceUniqueIdentifier()
{
    static std::mutex s_Mutex;
    static std::string s_Identifier;
    std::lock_guard<std::mutex> lock(s_Mutex);
    if (s_Identifier.empty())
        s_Identifier = Text(AppShellGetVendorIdentifier);
    return s_Identifier;
}

std::string GetDeviceModel()
{
    return Text(AppShellGetDeviceModel);
}

std::string GetSystemName()
{
    return Text(AppShellGetSystemName);
}

std::string GetSystemVersion()
{
    return Text(AppShellGetSystemVersion);
}

int GetDeviceGeneration()
{
    return AppShellGetDeviceGeneration ? AppShellGetDeviceGeneration() : 0;
}
