/*
 * Answers the engine's questions about the host by asking the kernel, the platform classes or the
 * app shell, and turns each answer into plain numbers and strings with a fixed fallback. Memory
 * size, preferred language, vendor identifier and launch storyboard name are remembered in shared
 * state, guarded by atomics or a mutex; the other queries ask again on each call. The memory and
 * architecture queries go through replaceable function pointers. Text crossing between platform
 * and engine passes one UTF-8 check, and text that fails it becomes empty.
 */
#include "Runtime/Platform/iOS/SystemInfo.h"

#include "Platform/AVFoundation/AVCaptureDevice.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int32_t kSystemLanguageUnknown = 40;
constexpr int32_t kNotReachable = 0;
constexpr int32_t kReachableViaCarrierDataNetwork = 1;
constexpr int32_t kReachableViaLocalAreaNetwork = 2;

// Takes the shell's function itself, so a function that is absent (null) and one that returns null
// both end as the empty string, and callers need no check of their own.
std::string Text(const char* (*query)())
{
    const char* text = query ? query() : nullptr;
    return text != nullptr ? text : "";
}

// The hardware's memory size in bytes as the kernel reports it.
bool MachineMemoryBytes(uint64_t& bytes)
{
    struct sysinfo info;
    if (sysinfo(&info) != 0 || info.totalram == 0)
        return false;
    // The kernel counts totalram in units of mem_unit bytes: 2097152 units of 4096 bytes are 8
    // GiB. The cast comes first so that the product is computed in 64 bits; a unit of 0 is taken
    // as one byte.
    bytes = static_cast<uint64_t>(info.totalram) * (info.mem_unit != 0 ? info.mem_unit : 1);
    return true;
}

// The virtual-memory page counts: free, active, inactive, and the pages the
// kernel will not evict (this host's wired pages).
bool MachineVMStatistics(VMPageCounts& counts)
{
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    std::ifstream meminfo("/proc/meminfo");
    if (pageSize <= 0 || !meminfo)
        return false;
    counts = VMPageCounts();
    counts.pageSize = static_cast<uint64_t>(pageSize);
    int found = 0;
    std::string key;
    uint64_t kilobytes = 0;
    while (meminfo >> key >> kilobytes)
    {
        // The file gives kilobytes, the struct wants pages: 8192 kB with 4096-byte pages become
        // 2048 pages.
        const uint64_t pages = kilobytes * 1024 / counts.pageSize;
        if (key == "MemFree:")
            counts.freePages = pages, ++found;
        else if (key == "Active:")
            counts.activePages = pages, ++found;
        else if (key == "Inactive:")
            counts.inactivePages = pages, ++found;
        else if (key == "Unevictable:")
            counts.wiredPages = pages, ++found;
        // Drops the rest of the line, the "kB" unit included. Left in the stream, "kB" would be
        // read as the next key, and the number expected after it would fail and end the loop.
        meminfo.ignore(256, '\n');
    }
    // A partial set would give too small a sum, so the counts are valid only when all four lines
    // were seen.
    return found == 4;
}

const char* MachineArchitectureName()
{
    // Built once, on the first call; being static, it keeps the returned pointer valid for later
    // callers. A failed uname leaves it empty, which is reported as null.
    static const std::string name = []
    {
        struct utsname names;
        return uname(&names) == 0 ? std::string(names.machine) : std::string();
    }();
    return name.empty() ? nullptr : name.c_str();
}

std::atomic<HardwareMemoryQuery> g_HardwareMemory{&MachineMemoryBytes};
std::atomic<VMStatisticsQuery> g_VMStatistics{&MachineVMStatistics};
std::atomic<ArchitectureNameQuery> g_ArchitectureName{&MachineArchitectureName};
// Concurrent first calls compute the same value; atomic only so that they
// may.
std::atomic<int> g_PhysicalMemoryMB{0};
// -1 means not read yet. It lies outside the language numbers 0 to 40, so Unknown can be
// remembered too.
std::atomic<int32_t> g_PreferredLanguage{-1};

struct LanguageRow
{
    // Two letters and the terminator.
    const char code[3];
    int32_t language;
};

// Several codes may share a number: "he" and "iw" both give 17, "id" and "in" 20, "no" and "nb"
// 26, "hr" and "sr" 31.
const LanguageRow kLanguages[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31},
    {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
    {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27},
    {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
    {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
} // namespace

int QueryProcessorCount()
{
    // Counts the processors online now, so the result may change between calls. sysconf reports
    // failure as -1, which becomes 1 here, so callers can divide by the count.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

int GetProcessorCount()
{
    return QueryProcessorCount();
}

int GetPhysicalMemoryMB()
{
    const int remembered = g_PhysicalMemoryMB.load(std::memory_order_relaxed);
    if (remembered != 0)
        return remembered;
    uint64_t bytes = 0;
    VMPageCounts counts;
    int megabytes = 0;
    // The page counts are asked for only if the hardware query fails. Both ways round down to
    // whole MiB: 262144 pages of 4096 bytes are 1073741824 bytes, and shifted right by 20 that is
    // 1024.
    if (g_HardwareMemory.load()(bytes))
        megabytes = static_cast<int>(bytes / 1048576);
    else if (g_VMStatistics.load()(counts))
        megabytes = static_cast<int>(
            ((counts.freePages + counts.activePages + counts.inactivePages + counts.wiredPages) *
             counts.pageSize) >>
            20);
    g_PhysicalMemoryMB.store(megabytes, std::memory_order_relaxed);
    return megabytes;
}

std::string GetProcessorTypeString()
{
    const char* name = g_ArchitectureName.load()();
    return name != nullptr && name[0] != '\0' ? name : "UNKNOWN";
}

std::string GetOperatingSystemString()
{
    return GetSystemName() + " " + GetSystemVersion();
}

std::string GetDeviceUniqueIdentifier()
{
    static std::mutex s_Mutex;
    static std::string s_Identifier;
    // Held through the shell's call and the copy into the return value, so concurrent first
    // callers ask one after another. An empty answer is not remembered: the next call asks the
    // shell again.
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

bool IsSystemVersionInRange(const char* minimum, const char* limit)
{
    // The range is half open: for "7.0" and "8.0", version "7.1" is inside and "8.0" is not.
    // Adjoining ranges can therefore share a bound without overlapping.
    const std::string& version = UIDevice::currentDevice()->systemVersion();
    return NSStringCompareNumeric(version, minimum != nullptr ? minimum : "") >= 0 &&
           NSStringCompareNumeric(version, limit != nullptr ? limit : "") < 0;
}

namespace
{
// Guards the two variables below. The separate flag is needed because a null name is also a valid
// result of reading.
std::mutex g_LaunchStoryboardMutex;
bool g_LaunchStoryboardRead = false;
const char* g_LaunchStoryboardName = nullptr;

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* text, size_t length)
{
    // Unsigned, so that bytes from 0x80 up compare as large values and not as negative ones.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + length;
    while (p < end)
    {
        const unsigned char lead = *p++;
        if (lead < 0x80)
            continue;
        int more = 0;
        uint32_t code = 0;
        // Leads below 0xC2 are refused: 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1
        // could only start overlong forms. This also makes a later length check for two-byte forms
        // needless.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            more = 1;
            code = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            more = 2;
            code = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            more = 3;
            code = lead & 0x07;
        }
        else
            return false;
        // A sequence cut off by the end of the text is invalid; checking here keeps the loop below
        // inside the buffer.
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += more;
        // Refuses what the lead byte alone cannot: E0 80 AF decodes to 0x2F, which is overlong, ED
        // A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}
} // namespace

const char* GetLaunchStoryboardName()
{
    std::lock_guard<std::mutex> lock(g_LaunchStoryboardMutex);
    if (!g_LaunchStoryboardRead)
    {
        // Set before the lookup, so that a bundle without the key is not searched again.
        g_LaunchStoryboardRead = true;
        if (const std::string* name =
                NSBundle::mainBundle()->objectForInfoDictionaryKey("UILaunchStoryboardName"))
            g_LaunchStoryboardName = strdup(name->c_str()); // kept for the process's life
    }
    return g_LaunchStoryboardName;
}

void ResetLaunchStoryboardNameForTesting()
{
    std::lock_guard<std::mutex> lock(g_LaunchStoryboardMutex);
    g_LaunchStoryboardRead = false;
    // The next read makes the name anew: the one read before is freed.
    free(const_cast<char*>(g_LaunchStoryboardName));
    g_LaunchStoryboardName = nullptr;
}

std::string PlatformStringToEngine(const std::string* platformString)
{
    if (platformString == nullptr || !IsValidUtf8(platformString->data(), platformString->size()))
        return std::string();
    return *platformString;
}

std::string EngineStringToPlatform(const std::string& text)
{
    return IsValidUtf8(text.data(), text.size()) ? text : std::string();
}

std::string CStringToPlatform(const char* text)
{
    if (text == nullptr)
        return std::string();
    return EngineStringToPlatform(text);
}

void NoOpHook(const void*) {}

void NoOpResumeHook(const void*) {}

int32_t LanguageFromCode(const char* code)
{
    if (code == nullptr)
        return kSystemLanguageUnknown;
    // Two characters decide, case included: "pt-BR" matches "pt" and gives 28, while "PT" finds no
    // row and gives 40. A one-letter code meets its terminator at the second character and matches
    // nothing.
    for (const LanguageRow& row : kLanguages)
        if (std::strncmp(code, row.code, 2) == 0)
            return row.language;
    return kSystemLanguageUnknown;
}

int32_t GetPreferredLanguage()
{
    const int32_t remembered = g_PreferredLanguage.load(std::memory_order_relaxed);
    if (remembered != -1)
        return remembered;
    int32_t language = kSystemLanguageUnknown;
    const std::vector<std::string> languages = NSUserDefaults::globalDomainStringArray("AppleLanguages");
    // Only the first entry counts; if it has no row, the result is Unknown and later entries are
    // not tried.
    if (!languages.empty())
        language = LanguageFromCode(languages.front().c_str());
    g_PreferredLanguage.store(language, std::memory_order_relaxed);
    return language;
}

int32_t GetSystemLanguage()
{
    return GetPreferredLanguage();
}

int32_t ReachabilityFromFlags(uint32_t flags)
{
    if ((flags & kSCNetworkReachabilityFlagsReachable) == 0)
        return kNotReachable;
    const bool cellular = (flags & kSCNetworkReachabilityFlagsIsWWAN) != 0;
    // A connection that must first be set up counts as unreachable on a local network, but not on
    // the carrier's: Reachable with ConnectionRequired gives 0, and with IsWWAN added it gives 1.
    if ((flags & kSCNetworkReachabilityFlagsConnectionRequired) != 0 && !cellular)
        return kNotReachable;
    return cellular ? kReachableViaCarrierDataNetwork : kReachableViaLocalAreaNetwork;
}

int32_t GetInternetReachability()
{
    // The default route: the zero IPv4 address.
    sockaddr_in zero;
    std::memset(&zero, 0, sizeof zero);
    zero.sin_family = AF_INET;
    SCNetworkReachabilityRef reachability =
        SCNetworkReachabilityCreateWithAddress(reinterpret_cast<const sockaddr*>(&zero));
    SCNetworkReachabilityFlags flags = 0;
    const bool read = SCNetworkReachabilityGetFlags(reachability, &flags);
    // The flags are already copied out, so the reference can be given back before they are judged.
    SCNetworkReachabilityRelease(reachability);
    return read ? ReachabilityFromFlags(flags) : kNotReachable;
}

int32_t QueryCaptureAuthorization(int32_t kind)
{
    constexpr int32_t kNotDetermined = 0, kAllowed = 1, kNotAllowed = 2;
    const char* mediaType = kind == 1 ? AVMediaTypeVideo : kind == 2 ? AVMediaTypeAudio : nullptr;
    if (mediaType == nullptr)
        return kNotAllowed;
    // Asked first, because systems without the authorization call have no status to query.
    if (!AVCaptureDevice::respondsToAuthorizationStatusForMediaType())
        return kAllowed;
    // The platform's numbering differs from the one returned here, so the status is translated,
    // not passed on. A status unknown to this switch counts as not allowed.
    switch (AVCaptureDevice::authorizationStatusForMediaType(mediaType))
    {
    case AVAuthorizationStatusNotDetermined:
        return kNotDetermined;
    case AVAuthorizationStatusAuthorized:
        return kAllowed;
    case AVAuthorizationStatusRestricted:
    case AVAuthorizationStatusDenied:
    default:
        return kNotAllowed;
    }
}

void SetPhysicalMemoryQueriesForTesting(HardwareMemoryQuery hardware, VMStatisticsQuery statistics)
{
    g_HardwareMemory = hardware != nullptr ? hardware : &MachineMemoryBytes;
    g_VMStatistics = statistics != nullptr ? statistics : &MachineVMStatistics;
    // Cleared after both queries are in place, so that the next GetPhysicalMemoryMB asks the new
    // ones.
    g_PhysicalMemoryMB = 0;
}

void SetArchitectureNameQueryForTesting(ArchitectureNameQuery query)
{
    g_ArchitectureName = query != nullptr ? query : &MachineArchitectureName;
}

void ResetPreferredLanguageForTesting()
{
    g_PreferredLanguage = -1;
}
