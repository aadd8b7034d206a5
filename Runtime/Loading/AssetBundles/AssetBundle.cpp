/*
 * Turns a downloaded archive into a usable bundle, looks assets up in it by name and takes it down
 * again. OpenAssetBundleFromStream registers the archive's files with the persistent manager, then
 * LoadAssetBundle finds or creates the AssetBundle object, ties it to the loader and may run
 * CheckCompatibility. The loader and the bundle refer to each other: the bundle holds a reference,
 * the loader holds the bundle's instance ID, which is how a second open finds the same bundle.
 * LoadAsset relies on the container being sorted by name, an order that AddAsset and Transfer both
 * keep. UnloadAssetBundle closes the files first and deletes the bundle last.
 */
#include "Runtime/Loading/AssetBundles/AssetBundle.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/Downloads/WWWCached.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ComponentLookup.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <set>

namespace
{
// Works on a copy and changes the bytes A to Z alone, so the result does not depend on the locale
// and the bytes of multi-byte UTF-8 characters stay as they are.
std::string LowerASCII(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // With a start position of 0, rfind can match at the very beginning and nowhere else, so a
    // long name is not searched through.
    return text.rfind(prefix, 0) == 0;
}

// The archive's directory, copied under the reader's lock.
std::vector<WebStreamDirectoryEntry> ArchiveFiles(WebStreamLoader* loader)
{
    std::vector<WebStreamDirectoryEntry> files;
    // A missing loader or reader gives an empty list, which callers treat as an archive without
    // files.
    if (loader == nullptr || loader->GetReader() == nullptr)
        return files;
    FileStream* reader = loader->GetReader();
    Mutex::AutoLock lock(reader->m_Mutex);
    files = reader->m_Files;
    return files;
}
} // namespace

// The same template serves reading and writing, so both directions visit the fields in the same
// order.
template <class TransferFunction> void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(preloadIndex);
    TRANSFER(preloadSize);
    TRANSFER(asset);
}

template <class TransferFunction> void AssetBundle::ScriptInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(className);
    TRANSFER(nameSpace);
    TRANSFER(assemblyName);
    TRANSFER(hash);
}

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    SetHideFlags(kDontSave);
}

AssetBundle::~AssetBundle()
{
    if (m_Loader != nullptr)
    {
        // The back link is cleared just when it still names this bundle; the loader may have been
        // given to another one since. This has to come before Release, which may free the loader.
        if (m_Loader->m_AssetBundle == GetInstanceID())
            m_Loader->m_AssetBundle = 0;
        m_Loader->Release();
        m_Loader = nullptr;
    }
}

void AssetBundle::SetLoader(WebStreamLoader* loader)
{
    // The new reference is taken before the old one is dropped, so passing the loader already held
    // cannot bring its count to zero in between.
    if (loader != nullptr)
        loader->AddRef();
    if (m_Loader != nullptr)
        m_Loader->Release();
    m_Loader = loader;
    // OpenAssetBundleFromStream reads this ID to return the bundle already made for the archive.
    if (loader != nullptr)
        loader->m_AssetBundle = GetInstanceID();
}

// The name is stored as given, while LoadAsset searches with a lower-cased key, so a name holding
// an ASCII capital is not found by it.
void AssetBundle::AddAsset(const std::string& name, const AssetInfo& info)
{
    // The upper bound lies behind equal names, so a new entry becomes the last of its name: adding
    // b to a, b, b, c puts it at index 3.
    auto it = std::upper_bound(m_Container.begin(), m_Container.end(), name,
                               [](const std::string& key, const ContainerEntry& entry)
                               { return key < entry.first; });
    m_Container.insert(it, ContainerEntry(name, info));
}

void AssetBundle::LoadPreloadRange(const AssetInfo& info)
{
    // The range is outside input: only the part inside the table is used.
    if (info.preloadIndex < 0 || info.preloadSize <= 0)
        return;
    // Both values are known to be non-negative here, and widening them before the sum keeps it
    // from overflowing int32_t. With a table of 10, index 8 and size 5 give begin 8 and end 10, so
    // entries 8 and 9 load; index 12 gives an end below begin and loads nothing.
    const size_t begin = (size_t)info.preloadIndex;
    const size_t end = std::min(m_PreloadTable.size(), begin + (size_t)info.preloadSize);
    for (size_t i = begin; i < end; i++)
        InstanceIDToObject(m_PreloadTable[i].GetInstanceID());
}

Object* AssetBundle::LoadAsset(const std::string& name, ScriptingClassPtr klass,
                               ScriptingObjectPtr* wrapperOut)
{
    const std::string key = LowerASCII(name);
    // The lower bound is the first entry of the name, so the walk below sees its duplicates in
    // stored order and stops at the next name. This is valid only while m_Container is sorted.
    auto first =
        std::lower_bound(m_Container.begin(), m_Container.end(), key,
                         [](const ContainerEntry& entry, const std::string& k) { return entry.first < k; });
    // Copied: loading may run code that changes the bundle.
    std::vector<ContainerEntry> entries;
    for (auto it = first; it != m_Container.end() && it->first == key; ++it)
        entries.push_back(*it);
    for (const ContainerEntry& entry : entries)
    {
        // An entry whose object cannot be resolved is passed over, and a later entry of the same
        // name may still match.
        Object* asset = entry.second.asset.Dereference();
        if (asset == nullptr)
            continue;
        // The class test runs on the managed wrapper, which is created here if the asset has none
        // yet.
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(asset);
        if (wrapper != nullptr && klass != nullptr &&
            ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
        {
            // The preload range is loaded for the matching entry alone; entries rejected by class
            // do not pull in their dependencies.
            LoadPreloadRange(entry.second);
            if (wrapperOut != nullptr)
                *wrapperOut = wrapper;
            return asset;
        }
        // Reached when the asset itself is not of the class. A game object can still answer a
        // request for one of its components.
        if (Velmo::GameObject* gameObject = ObjectCast<Velmo::GameObject>(asset))
        {
            if (ScriptingObjectPtr component = GetComponentByClass(*gameObject, klass))
            {
                LoadPreloadRange(entry.second);
                if (wrapperOut != nullptr)
                    *wrapperOut = component;
                // The caller gets the native object behind the component, not the game object that
                // the entry names.
                return static_cast<Object*>(ScriptingObjectGetCachedPtr(component));
            }
        }
    }
    return nullptr;
}

Object* AssetBundle::GetMainAsset()
{
    // A main asset already in memory skips its preload range, so repeated calls go straight to the
    // dereference.
    if (Object::FindLoadedObject(m_MainAsset.asset.GetInstanceID()) == nullptr && m_MainAsset.preloadSize > 0)
        LoadPreloadRange(m_MainAsset);
    return m_MainAsset.asset.Dereference();
}

// Checks scripts, then classes, then the runtime value, and stops after the first group that
// fails. Within the first two groups the loop runs to its end, so the log names each mismatch
// while the error text holds one summary.
bool AssetBundle::CheckCompatibility(const std::string& url, std::string& error)
{
    error.clear();
    bool scriptsDiffer = false;
    for (const ScriptInfo& script : m_ScriptCompatibility)
    {
        ScriptAsset* loaded = FindScriptByFullName(script.className, script.nameSpace, script.assemblyName);
        // A script that the running build does not have is no mismatch; just a script found with
        // another hash counts.
        if (loaded == nullptr || loaded->GetPropertiesHash() == script.hash)
            continue;
        // For example, nameSpace Game.UI and className Menu give Game.UI.Menu; an empty nameSpace
        // adds no leading dot.
        const std::string fullName =
            script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
        WarningString(
            FormatString("AssetBundle loading failed because the %s script serialization hash does not "
                         "match. Supported: %08x, loading: %08x\n",
                         fullName.c_str(), loaded->GetPropertiesHash(), script.hash)
                .c_str());
        scriptsDiffer = true;
    }
    if (scriptsDiffer)
    {
        error = FormatString(
            "The asset bundle '%s' could not be loaded because it references scripts that are not "
            "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
            url.c_str());
        return false;
    }
    bool classesDiffer = false;
    const BuildSettings* settings = GetBuildSettingsPointer();
    for (const std::pair<int32_t, uint32_t>& entry : m_ClassCompatibility)
    {
        // Zero means that there is nothing to compare with. Without build settings each class
        // yields zero, so this group then passes.
        const uint32_t hash = settings != nullptr ? settings->GetRuntimeClassHash(entry.first) : 0;
        if (hash == 0 || hash == entry.second)
            continue;
        WarningString(
            FormatString("AssetBundle loading failed because the %s class serialization hash does not "
                         "match. Supported: %08x, loading: %08x\n",
                         Object::ClassIDToString(entry.first).c_str(), hash, entry.second)
                .c_str());
        classesDiffer = true;
    }
    if (classesDiffer)
    {
        error =
            FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                         "incompatible version. Rebuild the AssetBundle to fix this error.",
                         url.c_str());
        return false;
    }
    // Zero also marks the stand-alone bundle that LoadAssetBundle produces when the archive has no
    // AssetBundle object.
    if (m_RuntimeCompatibility == 0)
    {
        error = FormatString(
            "The asset bundle '%s' could not be loaded because it is not compatible with this newer "
            "version of the Velmo runtime. Rebuild the AssetBundle to fix this error.",
            url.c_str());
        return false;
    }
    return true;
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_PreloadTable);
    // The container is a vector in memory but is transferred under the type name map, so the
    // stored type does not show the vector.
    transfer.TransferWithTypeString(m_Container, "m_Container", "map");
    TRANSFER(m_MainAsset);
    TRANSFER(m_ScriptCompatibility);
    TRANSFER(m_ClassCompatibility);
    TRANSFER(m_RuntimeCompatibility);
    if constexpr (TransferFunction::IsReading())
    {
        // Compiled just for transfers that have a cached reader; with other readers m_ReadFailed
        // keeps its earlier value.
        if constexpr (requires { transfer.GetCachedReader().HasFailed(); })
            m_ReadFailed = transfer.GetCachedReader().HasFailed();
        // Equal names keep their stored order, as a multimap's insertions do.
        std::stable_sort(m_Container.begin(), m_Container.end(),
                         [](const ContainerEntry& lhs, const ContainerEntry& rhs)
                         { return lhs.first < rhs.first; });
    }
}
VELMO_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

VELMO_CLASS_PREREGISTRATION(AssetBundle, AssetBundle::PreRegister())

AssetBundle* LoadAssetBundle(const std::string& url, const std::string& firstFileName,
                             WebStreamLoader* loader, bool checkCompatibility)
{
    PersistentManager& persistent = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    // The AssetBundle object is looked for under local ID 1, then 2. The class is asked for first,
    // so an object of another class at that ID is not loaded just to be rejected.
    for (int32_t local : {1, 2})
    {
        if (persistent.GetClassIDFromPathAndLocalID(firstFileName, local) == AssetBundle::kClassID)
        {
            bundle = ObjectCast<AssetBundle>(
                InstanceIDToObject(persistent.InstanceIDFromPathAndLocalID(firstFileName, local)));
            break;
        }
    }
    // No index object was found, so an empty bundle takes its place. Its zero runtime value makes
    // CheckCompatibility refuse it; when the check is off, it is returned with an empty container.
    if (bundle == nullptr)
    {
        bundle = Object::Produce<AssetBundle>(kMemBaseObjectId);
        bundle->Reset();
        bundle->AwakeAfterLoad(4);
        bundle->m_RuntimeCompatibility = 0;
    }
    // The loader is set before the checks below because UnloadAssetBundle takes the list of files
    // to close from it.
    bundle->SetLoader(loader);
    if (bundle->m_ReadFailed)
    {
        // Its compatibility values and index may be defaults: refused even
        // where compatibility is not checked.
        ErrorString(FormatString("The asset bundle '%s' could not be loaded because its AssetBundle object "
                                 "is damaged. Rebuild the AssetBundle to fix this error.",
                                 url.c_str())
                        .c_str());
        UnloadAssetBundle(*bundle, true);
        return nullptr;
    }
    if (checkCompatibility)
    {
        std::string error;
        if (!bundle->CheckCompatibility(url, error))
        {
            ErrorString(error.c_str());
            // Passing true also deletes what was loaded from the files while the bundle was being
            // read, so a refused bundle leaves none of it behind.
            UnloadAssetBundle(*bundle, true);
            return nullptr;
        }
    }
    return bundle;
}

AssetBundle* OpenAssetBundleFromStream(WebStreamLoader* loader, const std::string& url,
                                       bool checkCompatibility)
{
    if (loader == nullptr || loader->GetReader() == nullptr)
        return nullptr;
    // A failed archive (a CRC mismatch, a damaged body) is never opened; its
    // error is the download's.
    if (loader->HasFailed())
    {
        ErrorString(
            FormatString("The asset bundle '%s' can't be loaded: %s", url.c_str(), loader->GetError().c_str())
                .c_str());
        return nullptr;
    }
    const std::vector<WebStreamDirectoryEntry> files = ArchiveFiles(loader);
    if (!files.empty())
    {
        // The archive has been opened before and its bundle is still alive, so that one is
        // returned and the files are not registered again. A zero or outdated ID falls through to
        // a fresh open.
        if (AssetBundle* opened = ObjectCast<AssetBundle>(InstanceIDToObject(loader->m_AssetBundle)))
            return opened;
    }
    // An archive is taken for a bundle by its file names: the first must carry one of the three
    // prefixes, or the second must start with BuildPlayer-. An empty list fails here too, which is
    // what makes files[0] valid further down.
    const bool named = !files.empty() &&
                       (StartsWith(files[0].name, "BuildPlayer-") ||
                        (files.size() >= 2 && StartsWith(files[1].name, "BuildPlayer-")) ||
                        StartsWith(files[0].name, "CustomAssetBundle") || StartsWith(files[0].name, "CAB"));
    if (!named)
    {
        ErrorString("The velmo3d file is not a valid asset bundle.");
        return nullptr;
    }
    PersistentManager& persistent = GetPersistentManager();
    // The lock spans the name check and the registration, so no other thread can register one of
    // these names in between. Each return path below has to unlock.
    persistent.Lock();
    // All names are checked before the first file is opened, so a clash needs no rollback.
    for (const WebStreamDirectoryEntry& file : files)
    {
        if (persistent.IsFileOpen(file.name))
        {
            persistent.Unlock();
            ErrorString(
                FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the "
                             "same files are already loaded",
                             url.c_str())
                    .c_str());
            return nullptr;
        }
    }
    for (size_t i = 0; i < files.size(); i++)
    {
        const WebStreamDirectoryEntry& file = files[i];
        // The reader spans the blocks from the body's start: the file lies
        // at its offset and the reader ends with it.
        if (!persistent.OpenFileFromStream(file.name, const_cast<uint8_t**>(file.blocks),
                                           (uint32_t)file.begin, (size_t)file.end))
        {
            // The files opened so far are closed again: nothing is left
            // half registered.
            for (size_t j = 0; j < i; j++)
            {
                persistent.CloseFile(files[j].name);
                persistent.RemoveFileMappings(files[j].name);
            }
            persistent.Unlock();
            ErrorString(
                FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                             "version or build target.",
                             url.c_str())
                    .c_str());
            return nullptr;
        }
    }
    // Registration is complete, so the lock is released before LoadAssetBundle starts to load
    // objects.
    persistent.Unlock();
    return LoadAssetBundle(url, files[0].name, loader, checkCompatibility);
}

AssetBundle* GetAssetBundleFromWWW(WWW& download)
{
    if (!download.HasDownloaded())
        return nullptr;
    // The web stream has to be finished before the type is looked at or the stream is handed on.
    download.WaitForWebStream();
    // A cached download supplies its own bundle, so the stream is not opened a second time here.
    if (download.GetType() == WWW::kCachedDownload)
        return static_cast<WWWCached&>(download).GetAssetBundle();
    return OpenAssetBundleFromStream(download.GetWebStream(), download.GetUrl(), true);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    WebStreamLoader* loader = bundle.GetLoader();
    if (loader == nullptr || loader->GetReader() == nullptr)
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    PreloadManager& preload = GetPreloadManager();
    // Preloading stays locked until the bundle is gone, so that it does not load from files that
    // are being closed.
    preload.LockPreloading();
    // The ID and the file list are copied now, since the steps below work on them while objects
    // and files disappear.
    const InstanceID bundleID = bundle.GetInstanceID();
    const std::vector<WebStreamDirectoryEntry> files = ArchiveFiles(loader);
    PersistentManager& persistent = GetPersistentManager();
    for (const WebStreamDirectoryEntry& file : files)
    {
        if (!persistent.IsFileOpen(file.name))
            continue;
        if (unloadAllLoadedObjects)
        {
            std::set<InstanceID> loaded;
            // The IDs are gathered into a set before anything is deleted, so the deletions do not
            // disturb the walk.
            persistent.GetLoadedInstanceIDsAtPath(file.name, loaded);
            for (InstanceID id : loaded)
            {
                // The bundle lives in one of these files itself. It is kept for last because its
                // destructor drops the loader reference.
                if (id == bundleID)
                    continue;
                // Looked up again by ID, as deleting an earlier object may have taken this one
                // with it.
                if (Object* object = Object::FindLoadedObject(id))
                    Object::Delete(object);
            }
        }
    }
    // The files go before the bundle: deleting the bundle may free the
    // archive's blocks the files read from.
    for (const WebStreamDirectoryEntry& file : files)
    {
        if (!persistent.IsFileOpen(file.name))
            continue;
        persistent.RemoveFileMappings(file.name);
        persistent.CloseFile(file.name);
    }
    // Runs the destructor, which clears the loader's back link and releases the loader. The bundle
    // reference must not be used after this.
    Object::DeleteByInstanceID(bundleID);
    preload.UnlockPreloading();
}
