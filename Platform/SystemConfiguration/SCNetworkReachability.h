#pragma once
// Network reachability: whether packets to an address could leave this
// machine now, and over what. A reference is made for an address, its flags
// are read, and it is released. Here every address is answered from the
// default route: reachable (not over a cellular network) while a network
// interface other than loopback is up and running with an address; flags
// cannot be read when the interfaces cannot be listed. A test may set the
// flags (or make them unreadable) in place of the machine's answer. Any
// thread.
#include <cstdint>

struct sockaddr;

typedef uint32_t SCNetworkReachabilityFlags;
enum : SCNetworkReachabilityFlags
{
    kSCNetworkReachabilityFlagsTransientConnection = 1u << 0,
    kSCNetworkReachabilityFlagsReachable = 1u << 1,
    kSCNetworkReachabilityFlagsConnectionRequired = 1u << 2,
    kSCNetworkReachabilityFlagsConnectionOnTraffic = 1u << 3,
    kSCNetworkReachabilityFlagsInterventionRequired = 1u << 4,
    kSCNetworkReachabilityFlagsConnectionOnDemand = 1u << 5,
    kSCNetworkReachabilityFlagsIsLocalAddress = 1u << 16,
    kSCNetworkReachabilityFlagsIsDirect = 1u << 17,
    kSCNetworkReachabilityFlagsIsWWAN = 1u << 18,
};

struct __SCNetworkReachability;
typedef __SCNetworkReachability* SCNetworkReachabilityRef;

// Null for a null address or one of an unknown family or length.
SCNetworkReachabilityRef SCNetworkReachabilityCreateWithAddress(const sockaddr* address);
// False when the flags cannot be read (flags then untouched).
bool SCNetworkReachabilityGetFlags(SCNetworkReachabilityRef target, SCNetworkReachabilityFlags* flags);
// Releases a reference (the CFRelease of the platform); null is ignored.
void SCNetworkReachabilityRelease(SCNetworkReachabilityRef target);

// In place of the machine's answer: the flags every reference reads, or
// unreadable flags when readable is false. Cleared by
// SCNetworkReachabilityUseMachineForTesting.
void SCNetworkReachabilitySetFlagsForTesting(bool readable, SCNetworkReachabilityFlags flags);
void SCNetworkReachabilityUseMachineForTesting();
// References made and not yet released.
int SCNetworkReachabilityLiveReferencesForTesting();
