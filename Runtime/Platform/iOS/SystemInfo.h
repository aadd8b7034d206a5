#pragma once
#include "Runtime/Platform/PlatformHooks.h"
// The engine's questions about the machine and the user: processors, memory,
// processor architecture, preferred language, internet reachability, capture
// permissions, and the device facts the app shell knows (model, vendor
// identifier, system name and version, generation). Any thread, except
// QueryCaptureAuthorization (main thread).
#include <cstdint>
#include <string>

// The kernel's processor count.
int QueryProcessorCount();
int GetProcessorCount();
// Physical memory in MiB: the hardware's memory size, or when the kernel does
// not tell it, the free, active, inactive and wired pages together; 0 when
// neither can be read. Computed on the first call and remembered (a 0 is
// computed again on the next call).
int GetPhysicalMemoryMB();
// The processor architecture's name, "UNKNOWN" when the system gives none.
std::string GetProcessorTypeString();
// System name and version joined by one space.
std::string GetOperatingSystemString();
// The vendor identifier, computed once; "" when the system gives none.
std::string GetDeviceUniqueIdentifier();
// The hardware model identifier; "" without the shell.
std::string GetDeviceModel();
std::string GetSystemName();
std::string GetSystemVersion();
// The device generation (0 unknown).
int GetDeviceGeneration();

// Whether the system version is at least minimum and below limit, the
// versions compared part by part as numbers ("4.3", "10.0.2").
bool IsSystemVersionInRange(const char* minimum, const char* limit);

// The main bundle's launch storyboard name ("UILaunchStoryboardName" of its
// information dictionary), read once per run, also when there is none; null
// when the bundle names none. The text lives as long as the process.
const char* GetLaunchStoryboardName();

// Text between the platform and the engine. Platform text is always valid
// UTF-8: text that is not (and null) becomes the empty string either way.
// Main thread (Game Center's callers).
std::string PlatformStringToEngine(const std::string* platformString);
std::string EngineStringToPlatform(const std::string& text);
std::string CStringToPlatform(const char* text);

// The scripting API's SystemLanguage of a language code such as "pt-BR",
// matched on its first two characters; 40 (Unknown) for any other code.
int32_t LanguageFromCode(const char* code);
// The language of the user's first preferred language (the user defaults'
// "AppleLanguages"), 40 when there is none; read once per run.
int32_t GetPreferredLanguage();
int32_t GetSystemLanguage();

// The scripting API's NetworkReachability of reachability flags: 0 not
// reachable, 1 over the carrier's data network, 2 over a local network.
int32_t ReachabilityFromFlags(uint32_t flags);
// The reachability of the default route now; 0 when it cannot be read.
int32_t GetInternetReachability();

// Whether the user allowed capture: kind 1 the camera, 2 the microphone.
// 0 not asked yet, 1 allowed, 2 not allowed (also for any other kind); 1 on
// systems whose capture devices cannot tell (before 7.0).
int32_t QueryCaptureAuthorization(int32_t kind);

// What GetPhysicalMemoryMB and GetProcessorTypeString ask the system; a test
// replaces them (null restores the machine's), which also forgets the
// remembered memory size.
struct VMPageCounts
{
    uint64_t freePages = 0, activePages = 0, inactivePages = 0, wiredPages = 0, pageSize = 0;
};
typedef bool (*HardwareMemoryQuery)(uint64_t& bytes);
typedef bool (*VMStatisticsQuery)(VMPageCounts& counts);
typedef const char* (*ArchitectureNameQuery)();
void SetPhysicalMemoryQueriesForTesting(HardwareMemoryQuery hardware, VMStatisticsQuery statistics);
void SetArchitectureNameQueryForTesting(ArchitectureNameQuery query);
// Forgets the remembered preferred language.
void ResetPreferredLanguageForTesting();
// Forgets the remembered launch storyboard name (the text given out stays valid).
void ResetLaunchStoryboardNameForTesting();
