/*
 * Both functions share one teardown order, and the folder variant adds the disk removal once the
 * persistent manager is gone.
 */
#include "Tests/Support/SceneFolderTeardown.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <filesystem>
#include <system_error>
#include <vector>

void DeleteAllObjectsAndPersistentManager()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kClassIDObject, &all);
    for (Object* object : all)
        Object::Delete(object);
    DestroyPersistentManager();
    ClearBaseFolder();
}

void DeleteAllObjectsAndSceneFolder(const std::string& folder)
{
    DeleteAllObjectsAndPersistentManager();
    // Passing an error code keeps a failed removal from throwing.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
