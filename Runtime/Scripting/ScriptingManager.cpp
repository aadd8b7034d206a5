/*
 * Links native class identifiers to managed classes and keeps a reference-counted registry of
 * script caches. ScriptingManager holds the tables and the registry; ScriptRuntimeManager adds the
 * assembly list and drives loading. AwakeAfterLoad runs in a fixed order: images are found and
 * published, the common types are filled, and then the class tables are built from both. The free
 * functions reach the manager through its slot, while ScriptingClassToClassID works from class
 * names and the current common types instead of the tables.
 */
#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Objects/EngineClassList.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/TransferFunctions.h"

namespace
{
// The loaded assembly of a file name ("VelmoEngine.dll"), or null.
ScriptingImagePtr LoadedImageForFileName(const std::string& fileName)
{
    // Reduces a path to the bare assembly name: "Managed/VelmoEngine.dll" becomes "VelmoEngine". A
    // name without the ending is looked up as it is.
    std::string assembly = fileName;
    const size_t slash = assembly.find_last_of('/');
    if (slash != std::string::npos)
        assembly.erase(0, slash + 1);
    if (assembly.size() > 4 && assembly.compare(assembly.size() - 4, 4, ".dll") == 0)
        assembly.resize(assembly.size() - 4);
    return nabrix::FindImage(assembly.c_str());
}

// The managed class named like the native class, if it is an engine object class.
ScriptingClassPtr FindEngineClassForClassID(int classID, ScriptingClassPtr engineObject)
{
    const std::string& name = Object::ClassIDToString(classID);
    if (name.empty() || !engineObject)
        return nullptr;
    static const char* const kNamespaces[] = {"VelmoEngine", "VelmoEngine.Audio"};
    for (const char* nameSpace : kNamespaces)
    {
        ScriptingClassPtr klass = ScriptingClassFromName("VelmoEngine.dll", nameSpace, name.c_str());
        // A matching name is not enough: a managed class that does not derive from the engine
        // object class is passed over and the next namespace is tried.
        if (klass && ScriptingClassIsSubclassOf(klass, engineObject))
            return klass;
    }
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------- ScriptingManager

ScriptingManager::ScriptingManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

ScriptingManager::~ScriptingManager()
{
    // The published pointer refers to a member of this object, so it must be withdrawn before the
    // member dies, but only if no other set of types has been published since.
    if (GetCoreManagedTypes() == &m_CommonTypes)
        SetCurrentCoreManagedTypes(nullptr);
    // Gives back the one reference that RegisterScriptCache took for each record.
    for (auto& entry : m_ScriptCaches)
        if (entry.second)
            entry.second->Release();
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int32_t> classIDs;
    Object::FindAllDerivedClasses(kClassIDObject, classIDs, false);
    int32_t largest = 0;
    for (int32_t id : classIDs)
        largest = std::max(largest, id);
    // Indexed directly by identifier: with identifiers 1, 4 and 115 the table has 116 entries, and
    // the gaps stay null. With no classes it holds a single null.
    m_ClassIDToScriptingClass.assign(classIDs.empty() ? 1 : (size_t)largest + 1, nullptr);
    m_ScriptingClassToClassID.clear();

    for (int32_t id : classIDs)
    {
        if (id < 0)
            continue;
        ScriptingClassPtr own = FindEngineClassForClassID(id, m_CommonTypes.engineObject);
        ScriptingClassPtr found = own;
        // A native class without a managed class of its own takes that of its nearest base that
        // has one. The walk ends after the root object class has been tried, so the entry can
        // remain null.
        for (int32_t base = id; !found && base != kClassIDObject;)
        {
            base = Object::GetSuperClassID(base);
            found = FindEngineClassForClassID(base, m_CommonTypes.engineObject);
        }
        m_ClassIDToScriptingClass[(size_t)id] = found;
        // Only a class's own match enters the reverse table; with inherited matches, several
        // identifiers would claim the same managed class.
        if (own)
            m_ScriptingClassToClassID.emplace_back(own, id);
    }

    // Ordered by class pointer for the binary search in ScriptingClassToClassIDExact. The stable
    // sort keeps equal classes in listing order, so the erase below leaves the identifier that was
    // listed first.
    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto last = std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; });
    m_ScriptingClassToClassID.erase(last, m_ScriptingClassToClassID.end());
}

ScriptingClassPtr ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    // Also covers the time before the first rebuild, when the table is empty.
    if (classID < 0 || (size_t)classID >= m_ClassIDToScriptingClass.size())
        return nullptr;
    return m_ClassIDToScriptingClass[(size_t)classID];
}

int ScriptingManager::ScriptingClassToClassIDExact(ScriptingClassPtr klass) const
{
    auto it = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                               [](const auto& pair, ScriptingClassPtr k) { return pair.first < k; });
    // The search stops at the first class not below the wanted one, which may be a different
    // class, hence the equality test.
    if (it == m_ScriptingClassToClassID.end() || it->first != klass)
        return -1;
    return it->second;
}

ScriptingObjectPtr ScriptingManager::CreateInstance(ScriptingClassPtr klass) const
{
    return ScriptingObjectNew(klass);
}

ScriptAssetCache* ScriptingManager::FindScriptCache(uint32_t key) const
{
    auto it = m_ScriptCaches.find(key);
    return it == m_ScriptCaches.end() ? nullptr : it->second;
}

void ScriptingManager::RegisterScriptCache(ScriptAssetCache* record)
{
    if (!record)
        return;
    // Indexing creates a null slot for a new key. A record already filed wins, and the one passed
    // in then gains no reference.
    ScriptAssetCache*& slot = m_ScriptCaches[record->key];
    if (slot)
        return;
    record->Retain();
    slot = record;
}

void ScriptingManager::UnregisterScriptCache(uint32_t key)
{
    auto it = m_ScriptCaches.find(key);
    if (it == m_ScriptCaches.end())
        return;
    ScriptAssetCache* record = it->second;
    // One reference is the registry's own, so a count of 2 or more means somebody still uses the
    // record and it stays filed.
    if (record && record->GetReferenceCount() >= 2)
        return;
    // Erased before the release, so the map does not hold a pointer to a record that the release
    // may end.
    m_ScriptCaches.erase(it);
    if (record)
        record->Release();
}

// ---------------------------------------------------------------- ScriptRuntimeManager

ScriptRuntimeManager::ScriptRuntimeManager(MemoryLabel label, ObjectCreationMode mode)
    : ScriptingManager(label, mode)
{
    SetManagerInSlot(kScriptRuntimeManagerSlot, this);
}

ScriptRuntimeManager::~ScriptRuntimeManager()
{
    SetLogPreprocessCallback(nullptr);
    // The published list is emptied only if it still equals this manager's; a different list stays
    // in place.
    if (GetScriptingAssemblyImages() == m_AssemblyImages)
        SetScriptingAssemblyImages({});
}

void ScriptRuntimeManager::AwakeAfterLoad(int awakeMode)
{
    ScriptingManager::AwakeAfterLoad(awakeMode);
    LoadAssemblies();
    // Must precede the rebuild, which compares against engineObject and would leave every entry
    // null without it. The rebuild also finds classes by name, so the images have to be published
    // first.
    m_CommonTypes.Fill();
    SetCurrentCoreManagedTypes(&m_CommonTypes);
    RebuildClassIDToScriptingClass();
    SetLogPreprocessCallback(&ScriptingLogPreprocess);
}

void ScriptRuntimeManager::LoadAssemblies()
{
    // Kept parallel to the names: an empty name or an assembly that is not found leaves null in
    // its place, so the indices of the others do not shift.
    m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i].empty())
            continue;
        ScriptingGetCurrentDomain();
        m_AssemblyImages[i] = LoadedImageForFileName(m_AssemblyNames[i]);
    }
    // The class searches by name go through the published list.
    SetScriptingAssemblyImages(m_AssemblyImages);
}

ScriptingImagePtr ScriptRuntimeManager::GetAssemblyImage(int index) const
{
    if (index < 0 || (size_t)index >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[(size_t)index];
}

int ScriptRuntimeManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
        if (m_AssemblyImages[i] == image)
            return (int)i;
    return -1;
}

ScriptingClassPtr ScriptRuntimeManager::FindEngineClass(const char* name, bool optional) const
{
    // Searches entry 0 alone, so the engine's assembly has to be the first name in
    // m_AssemblyNames.
    ScriptingClassPtr klass = ScriptingClassFromImage(GetAssemblyImage(0), "VelmoEngine", name);
    if (!klass && !optional)
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "Script Class %s couldn't be found! This might lead to random crashes later on!",
                 name ? name : "");
        ErrorString(message);
    }
    return klass;
}

template <class TransferFunction> void ScriptRuntimeManager::Transfer(TransferFunction& transfer)
{
    // The GlobalGameManager part transfers nothing.
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(m_Scripts, "m_Scripts", "set");
    if constexpr (TransferFunction::IsReading())
    {
        // A set: sorted by identifier, each script once.
        std::sort(m_Scripts.begin(), m_Scripts.end());
        m_Scripts.erase(std::unique(m_Scripts.begin(), m_Scripts.end()), m_Scripts.end());
    }
    // Only the names are serialized; LoadAssemblies finds the images again from them.
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(ScriptRuntimeManager)

// ---------------------------------------------------------------- free functions

ScriptingManager* GetScriptingManager()
{
    return GetScriptRuntimeManager();
}

ScriptRuntimeManager* GetScriptRuntimeManager()
{
    Object* manager = GetManagerFromSlot(kScriptRuntimeManagerSlot);
    // The slot hands out a plain Object, so its class is checked before the cast.
    if (!manager || !manager->IsDerivedFrom(ScriptRuntimeManager::kClassID))
        return nullptr;
    return static_cast<ScriptRuntimeManager*>(manager);
}

Object* GetScriptRuntimeManagerIfExists()
{
    // Returns whatever the slot holds, without the class check made above.
    return GetManagerFromSlot(kScriptRuntimeManagerSlot);
}

int ScriptingClassToClassID(ScriptingClassPtr klass)
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    if (!types || !klass || !ScriptingClassIsSubclassOf(klass, types->engineObject))
        return -1;
    for (ScriptingClassPtr k = klass; k; k = ScriptingClassGetParent(k))
    {
        const char* name = ScriptingClassGetName(k);
        // Scriptable objects share the native script class, so the name is swapped before the
        // lookup.
        if (strcmp(name, "ScriptableObject") == 0 &&
            strcmp(ScriptingClassGetNamespace(k), "VelmoEngine") == 0)
            name = "ScriptBehaviour";
        int32_t classID = Object::StringToClassID(name);
        const bool isScriptClass =
            (types->scriptBehaviour && ScriptingClassIsSubclassOf(k, types->scriptBehaviour)) ||
            (types->scriptableObject && ScriptingClassIsSubclassOf(k, types->scriptableObject));
        // Both sides must agree on being a script class. A script behaviour that a game names
        // "Transform" would match the native Transform by name; it is rejected here, and the walk
        // goes on to its base ScriptBehaviour, which gives 114.
        if (classID != -1 && isScriptClass != Object::IsDerivedFromClassID(classID, kClassIDScriptBehaviour))
            classID = -1;
        if (classID != -1)
            return classID;
    }
    return -1;
}

VELMO_CLASS_PREREGISTRATION(ScriptRuntimeManager, ScriptRuntimeManager::PreRegister())
