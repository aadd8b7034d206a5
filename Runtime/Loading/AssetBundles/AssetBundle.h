#pragma once
// An asset bundle: a web-stream archive whose files are serialized files.
// Opening one registers every file with the persistent manager as a file
// read from the archive's memory, so the objects inside load on demand, and
// finds the AssetBundle object (class 142) that indexes them by name. The
// bundle holds a reference on the loader the archive came from. Main thread.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Scripting/AsyncOperation.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class WebStreamLoader;
class WWW;

class AssetBundle : public NamedObject
{
    VELMO_DECLARE_OBJECT(AssetBundle, 142, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    struct AssetInfo
    {
        int32_t preloadIndex = 0;
        int32_t preloadSize = 0;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };
    struct ScriptInfo
    {
        std::string className;
        std::string nameSpace;
        std::string assemblyName;
        uint32_t hash = 0;

        static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };
    typedef std::pair<std::string, AssetInfo> ContainerEntry;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    ~AssetBundle() override;

    // Entries are kept ordered by name (equal names in stored order).
    void AddAsset(const std::string& name, const AssetInfo& info);
    const std::vector<ContainerEntry>& GetContainer() const { return m_Container; }

    // The first entry of the name (ASCII case ignored) whose asset is of the
    // managed class or, as a game object, has a component of it; its preload
    // range is loaded first. Null when none.
    Object* LoadAsset(const std::string& name, ScriptingClassPtr klass,
                      ScriptingObjectPtr* wrapper = nullptr);
    Object* GetMainAsset();
    // True when scripts, classes and the runtime match the running build;
    // otherwise the error text says why.
    bool CheckCompatibility(const std::string& url, std::string& error);

    // The loader is shared: the bundle holds one reference until deleted.
    void SetLoader(WebStreamLoader* loader);
    WebStreamLoader* GetLoader() const { return m_Loader; }

    uint32_t m_RuntimeCompatibility = 1;
    // The last read ran past the object's bytes: what follows the damage
    // kept its defaults, so nothing in the object can be trusted.
    bool m_ReadFailed = false;
    std::vector<ScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;

private:
    void LoadPreloadRange(const AssetInfo& info);

    std::vector<ContainerEntry> m_Container;
    WebStreamLoader* m_Loader = nullptr;
};

// The native side of a managed AssetBundleCreateRequest: the resulting
// bundle and whether it is to be checked against the running build.
class AssetBundleCreateOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return m_Done; }
    float GetProgress() const override { return m_Done ? 1.0f : 0.0f; }

    InstanceID m_AssetBundle = 0;
    bool m_CheckCompatibility = true;
    bool m_Done = false;
};

// The bundle of a finished download, opened on first request (null when the
// download did not finish, is no archive, or the archive is no bundle).
AssetBundle* GetAssetBundleFromWWW(WWW& download);
AssetBundle* OpenAssetBundleFromStream(WebStreamLoader* loader, const std::string& url,
                                       bool checkCompatibility);
AssetBundle* LoadAssetBundle(const std::string& url, const std::string& firstFileName,
                             WebStreamLoader* loader, bool checkCompatibility);
// Deletes the bundle and closes its files; with unloadAllLoadedObjects the
// objects loaded from them go too, else they stay as objects of no file.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
