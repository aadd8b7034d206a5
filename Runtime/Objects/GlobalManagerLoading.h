#pragma once
// Loading the global game managers (manager slots 0-16) from the data
// folder's "mainData" during player start-up, and refilling the manager
// slots after every level load. Main thread only.
//
// Start-up: InitializeEngine -> PreloadGlobalManagers("mainData") (the
// settings the rest of start-up reads, before graphics exist) -> ... ->
// InitializeEngineGraphics -> PlayerLoadGlobalManagers("mainData") (every
// global manager; missing ones made from code) -> first level.
#include <string>

class AwakeQueue;

// The managers the player needs before graphics exist: player settings,
// input, build, graphics and quality settings, in this order. A slot whose
// class is not part of this build is skipped. Error text, empty on success.
std::string PreloadGlobalManagers(const std::string& path);
// Every global slot from the file, made from code when the file lacks it;
// then ValidateGlobalManagers and the reservation of the built-in identifier
// ranges. Error text, empty on success.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Fills every manager slot from the live managers: " Missing <class>" and
// " Too many instances of <class>" for global slots. Empty when valid.
std::string ValidateGlobalManagers();
// After a level's objects were read and entered in the map: awakes the
// managers among them (bucket 0) and fills every slot, making missing ones
// from code.
void AwakeAndCollectManagers(AwakeQueue& awakeQueue);
