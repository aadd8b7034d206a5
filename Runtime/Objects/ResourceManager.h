#pragma once
// The index of the build's resources folders: a resource path (lower case)
// leads to the assets stored under it, and an asset may list the assets it
// needs. Global game manager of slot 12, read from "mainData"; scripts reach
// it through VelmoEngine.Resources.Load. Main thread only.
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

#include <string>
#include <utility>
#include <vector>

class ResourceManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(ResourceManager, 147, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::pair<std::string, PPtr<Object>> Entry;
    // Kept ordered by key (byte-wise); equal keys keep their stored order.
    typedef std::vector<Entry> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    struct Dependency
    {
        PPtr<Object> m_Object;
        std::vector<PPtr<Object>> m_Dependencies;

        static const char* GetTypeString() { return "ResourceManager_Dependency"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Object);
            TRANSFER(m_Dependencies);
        }
    };

    ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    // The entries whose key equals the path with its ASCII letters lowered;
    // stored keys are lower case, so a key stored with capitals never hits.
    Range GetPathRange(const std::string& path) const;
    // Loads every asset the object depends on, recursively, each once
    // (a cycle ends).
    void PreloadDependencies(InstanceID instanceID);

    // Adds an entry after those with an equal key, and a dependency record
    // kept sorted by object (for builders of the index).
    void AddResource(const std::string& path, const PPtr<Object>& asset);
    void AddDependencies(const PPtr<Object>& asset, const std::vector<PPtr<Object>>& dependencies);

    const Container& GetContainer() const { return m_Container; }
    const std::vector<Dependency>& GetDependentAssets() const { return m_DependentAssets; }

private:
    Container m_Container;
    // Sorted by m_Object's instance identifier after reading.
    std::vector<Dependency> m_DependentAssets;
};

// The manager of slot 12; null until the global managers were loaded.
ResourceManager* GetResourceManagerPointer();
ResourceManager& GetResourceManager();
