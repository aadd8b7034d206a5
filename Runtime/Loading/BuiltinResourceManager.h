#pragma once
// The engine's own assets by fixed name: shaders, meshes, the default font
// and GUI skin, built-in scripts, all objects of the built-in resource file
// "Library/velmo default resources" (remapped by the player to its data
// folder). Filled once graphics exist; an entry's object loads on first use.
// Main thread only.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;

class BuiltinResourceManager
{
public:
    // Built-in objects of one class (the shaders) come from the engine's own
    // table rather than the file: the layer that owns the table installs
    // its lookup, which answers null for a name it does not know.
    static void SetEngineTableLookup(int32_t classID, Object* (*lookup)(const char* name));
    // Whether the class's lookup is installed (start-up's check).
    static bool HasEngineTableLookup(int32_t classID);

    struct Entry
    {
        const char* name;
        // -1 when the class is not part of this build.
        int32_t classID;
        int32_t localIdentifier;
        InstanceID instanceID;
    };

    // Sets the file path, opens access and enters the engine's list, sorted
    // by (name, class identifier); a repeated call starts the list over.
    void RegisterResources();
    // Empties the list and closes access again: its identifiers belong to
    // the persistent manager of the engine that registered them.
    void Forget();
    // The entry's object when its name and class identifier match one and it
    // loads as an object of that class; else the error "The resource <name>
    // could not be loaded from the resource file!" and null. Before
    // registration only the five shaders needed that early may be asked for
    // (others give null without a message).
    Object* GetResource(int32_t classID, const std::string& name);
    template <class T> T* GetResource(const std::string& name)
    {
        return static_cast<T*>(GetResource(T::kClassID, name));
    }

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const std::string& GetResourceFilePath() const { return m_ResourceFilePath; }
    bool IsAccessOpen() const { return m_AccessOpen; }

private:
    std::vector<Entry> m_Entries;
    std::string m_ResourceFilePath;
    // Closed until the list is registered.
    bool m_AccessOpen = false;
};

// Made by the engine's start-up registrations, destroyed at final clean-up.
BuiltinResourceManager& GetBuiltinResourceManager();
// The step of graphics start-up that fills the list.
void RegisterBuiltinResources();
// The engine's clean-up: the next engine's graphics start-up fills the list
// again under its own persistent manager.
void ForgetBuiltinResources();
// A built-in resource of the class and file name (GetResource).
Object* GetBuiltinResourceOfType(int32_t classID, const std::string& name);
// The identifier of the listed resource of that class and name once the list
// is registered, else 0.
InstanceID BuiltinResourceFileInstanceID(int32_t classID, const char* name);
