#include "Platform/SystemConfiguration/SCNetworkReachability.h"

#include <atomic>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

struct __SCNetworkReachability
{
    sockaddr_storage address;
};

namespace
{
std::mutex g_Mutex;
bool g_Override = false;
bool g_OverrideReadable = false;
SCNetworkReachabilityFlags g_OverrideFlags = 0;
std::atomic<int> g_LiveReferences{0};

// The default route's answer from the machine's interfaces.
bool MachineFlags(SCNetworkReachabilityFlags& flags)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool up = false;
    for (const ifaddrs* entry = list; entry != nullptr && !up; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = entry->ifa_addr->sa_family;
        up = (family == AF_INET || family == AF_INET6) && (entry->ifa_flags & IFF_UP) != 0 &&
             (entry->ifa_flags & IFF_RUNNING) != 0;
    }
    freeifaddrs(list);
    flags = up ? SCNetworkReachabilityFlags(kSCNetworkReachabilityFlagsReachable) : 0u;
    return true;
}
} // namespace

SCNetworkReachabilityRef SCNetworkReachabilityCreateWithAddress(const sockaddr* address)
{
    if (address == nullptr)
        return nullptr;
    size_t length = 0;
    if (address->sa_family == AF_INET)
        length = sizeof(sockaddr_in);
    else if (address->sa_family == AF_INET6)
        length = sizeof(sockaddr_in6);
    else
        return nullptr;
    SCNetworkReachabilityRef target = new __SCNetworkReachability();
    std::memcpy(&target->address, address, length);
    ++g_LiveReferences;
    return target;
}

bool SCNetworkReachabilityGetFlags(SCNetworkReachabilityRef target, SCNetworkReachabilityFlags* flags)
{
    if (target == nullptr || flags == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        if (g_Override)
        {
            if (g_OverrideReadable)
                *flags = g_OverrideFlags;
            return g_OverrideReadable;
        }
    }
    return MachineFlags(*flags);
}

void SCNetworkReachabilityRelease(SCNetworkReachabilityRef target)
{
    if (target == nullptr)
        return;
    --g_LiveReferences;
    delete target;
}

void SCNetworkReachabilitySetFlagsForTesting(bool readable, SCNetworkReachabilityFlags flags)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Override = true;
    g_OverrideReadable = readable;
    g_OverrideFlags = flags;
}

void SCNetworkReachabilityUseMachineForTesting()
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Override = false;
}

int SCNetworkReachabilityLiveReferencesForTesting()
{
    return g_LiveReferences;
}
