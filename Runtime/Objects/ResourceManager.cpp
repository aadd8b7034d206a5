/*
 * Answers two lookups by binary search over sorted vectors: from a resource path to its assets,
 * and from an asset to the assets it needs. Reading fills both vectors and sorts them at the end
 * of Transfer; AddResource and AddDependencies insert at the sorted place, so the order holds from
 * then on. GetPathRange and PreloadDependencies rely on that order and would miss entries without
 * it.
 */
#include "Runtime/Objects/ResourceManager.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <set>

namespace
{
bool KeyLess(const ResourceManager::Entry& entry, const std::string& key)
{
    return entry.first < key;
}

// Mirror of KeyLess: std::upper_bound passes the searched key first, std::lower_bound passes it
// second.
bool KeyGreater(const std::string& key, const ResourceManager::Entry& entry)
{
    return key < entry.first;
}

bool DependencyLess(const ResourceManager::Dependency& lhs, const ResourceManager::Dependency& rhs)
{
    return lhs.m_Object.GetInstanceID() < rhs.m_Object.GetInstanceID();
}

// Changes only the bytes A to Z, so the result does not depend on the locale and the bytes of
// multi-byte UTF-8 characters stay as they are.
std::string LowerASCII(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return lowered;
}
} // namespace

// "Textures/Wood" is searched as "textures/wood"; two assets under that key give a range of two
// entries, and an unknown path gives an empty range. The iterators point into m_Container, so an
// insertion by AddResource invalidates them.
ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    const std::string key = LowerASCII(path);
    return Range(std::lower_bound(m_Container.begin(), m_Container.end(), key, KeyLess),
                 std::upper_bound(m_Container.begin(), m_Container.end(), key, KeyGreater));
}

void ResourceManager::PreloadDependencies(InstanceID instanceID)
{
    // Depth first, as the recursive definition goes: a dependency is loaded,
    // then its own dependencies are visited, then the next one. Frames on a
    // work list keep long chains off the call stack; the set only guards
    // against cycles.
    struct Frame
    {
        std::vector<PPtr<Object>> dependencies;
        // Index of the next dependency to load; the frame is done when it reaches the list's size.
        size_t next;
    };
    std::set<InstanceID> visited;
    std::vector<Frame> frames;
    auto visit = [&](InstanceID current)
    {
        if (visited.count(current) != 0)
            return;
        Dependency probe;
        probe.m_Object.SetInstanceID(current);
        // Finds the first record of the object. An object without a record is a leaf: it gets no
        // frame and is not entered in the set.
        auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), probe, DependencyLess);
        if (it == m_DependentAssets.end() || it->m_Object.GetInstanceID() != current)
            return;
        visited.insert(current);
        // Copied: loading may run code that touches the index.
        frames.push_back(Frame{it->m_Dependencies, 0});
    };
    visit(instanceID);
    while (!frames.empty())
    {
        Frame& frame = frames.back();
        if (frame.next == frame.dependencies.size())
        {
            frames.pop_back();
            continue;
        }
        // The identifier is copied and the index advanced before visit runs, because its push_back
        // may move the frames and leave this reference dangling. If A needs B and C, and B needs
        // D, the load order is B, D, C.
        const InstanceID dependency = frame.dependencies[frame.next++].GetInstanceID();
        // Called for its effect of loading the object; the result is not needed.
        InstanceIDToObject(dependency);
        visit(dependency);
    }
}

void ResourceManager::AddResource(const std::string& path, const PPtr<Object>& asset)
{
    // The path is stored as given, so the caller passes it in lower case to match the lowered key
    // of GetPathRange.
    auto it = std::upper_bound(m_Container.begin(), m_Container.end(), path, KeyGreater);
    m_Container.insert(it, Entry(path, asset));
}

void ResourceManager::AddDependencies(const PPtr<Object>& asset,
                                      const std::vector<PPtr<Object>>& dependencies)
{
    Dependency record;
    record.m_Object = asset;
    record.m_Dependencies = dependencies;
    auto it = std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), record, DependencyLess);
    m_DependentAssets.insert(it, record);
}

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Container, "m_Container", "map");
    TRANSFER(m_DependentAssets);
    if constexpr (TransferFunction::IsReading())
    {
        // Equal keys keep their stored order, as a multimap's insertions do.
        std::stable_sort(m_Container.begin(), m_Container.end(),
                         [](const Entry& lhs, const Entry& rhs) { return lhs.first < rhs.first; });
        // The order is by instance identifier, while files store references as file and path
        // numbers, so the stored order cannot be relied on.
        std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
    }
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager* GetResourceManagerPointer()
{
    return ObjectCast<ResourceManager>(GetManagerFromSlot(kResourceManagerSlot));
}

ResourceManager& GetResourceManager()
{
    // Dereferences without a test: call it only once the manager is loaded, and use
    // GetResourceManagerPointer where it may be null.
    return *GetResourceManagerPointer();
}

VELMO_CLASS_PREREGISTRATION(ResourceManager, ResourceManager::PreRegister())
