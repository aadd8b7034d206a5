/*
 * Numbers a list of objects consecutively and writes them through one SerializedFileWriter, and
 * gathers live objects that can form such a list.
 */
#include "tools/SerializedFileWriter/LevelFileWriter.h"

#include "Runtime/Objects/BaseObject.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

bool WriteObjectsToFile(const std::string& path, const std::vector<Object*>& objects,
                        int32_t firstLocalIdentifier)
{
    SerializedFileWriter writer;
    int32_t localIdentifier = firstLocalIdentifier;
    // Registering the whole list before writing lets an object refer to one later in the list,
    // since references are resolved during WriteToFile.
    for (Object* object : objects)
        writer.AddObject(object, localIdentifier++);
    return writer.WriteToFile(path);
}

void CollectRuntimeObjects(int32_t classID, std::vector<Object*>& out)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(classID, &all, true);
    // Run-time identifiers count down: the oldest object has the highest.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
    {
        // Persistent objects are left out; out is appended to, not cleared.
        if (!(*it)->IsPersistent())
            out.push_back(*it);
    }
}
