#pragma once
// The end of a test that loaded objects from files in a temporary folder:
// every object is deleted, then the persistent manager, the base-folder
// setting and the folder itself. Objects still waiting in the persistent
// manager's queues must be activated first by the caller, so they are found.
#include <string>

void DeleteAllObjectsAndSceneFolder(const std::string& folder);
// The same, leaving the folder in place (data a test only read).
void DeleteAllObjectsAndPersistentManager();
