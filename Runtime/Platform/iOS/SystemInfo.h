#pragma once
// The engine's questions about the machine: processors, memory, processor
// architecture, and the device facts the app shell knows (model, vendor
// identifier, system name and version, generation). Any thread.
#include <string>

int QueryProcessorCount();
// Physical memory in MiB, computed once.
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
