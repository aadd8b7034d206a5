// libFuzzer target: the input is the serialized file inside an asset bundle.
// It travels in a stored web-stream archive through a loader, is opened as a
// bundle as WWW.assetBundle opens one (compatibility checked), every indexed
// asset and the main asset are loaded and the bundle is unloaded with
// everything loaded from it. Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz AssetBundle.
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(value >> shift));
}

void PutString(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// A stored archive holding the input as its one file "CAB-fuzz", 16-aligned.
std::vector<uint8_t> Archive(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> body;
    PutU32(body, 1);
    PutString(body, "CAB-fuzz");
    PutU32(body, 32);
    PutU32(body, (uint32_t)size);
    body.resize(32, 0);
    body.insert(body.end(), data, data + size);
    std::vector<uint8_t> header;
    PutString(header, "VelmoRaw");
    PutU32(header, 3);
    PutString(header, "3.x.x");
    PutString(header, "fuzz");
    PutU32(header, 0);
    const size_t headerSizeAt = header.size();
    PutU32(header, 0);
    PutU32(header, 1);
    PutU32(header, 1);
    PutU32(header, (uint32_t)body.size());
    PutU32(header, (uint32_t)body.size());
    const size_t completeAt = header.size();
    PutU32(header, 0);
    PutU32(header, 0);
    const uint32_t headerSize = (uint32_t)header.size();
    const uint32_t complete = headerSize + (uint32_t)body.size();
    for (int i = 0; i < 4; i++)
    {
        header[headerSizeAt + (size_t)i] = (uint8_t)(headerSize >> (24 - 8 * i));
        header[completeAt + (size_t)i] = (uint8_t)(complete >> (24 - 8 * i));
    }
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

struct BundleFuzzer
{
    ScriptRuntimeManager* scripting = nullptr;

    BundleFuzzer()
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        InitializeScriptingRuntime();
        StartEngineClasses(
            []
            {
                NamedObject::PreRegister();
                TextAsset::PreRegister();
                TagManager::PreRegister();
                ScriptAsset::PreRegister();
                ScriptBehaviour::PreRegisterWithCallbacks();
                ScriptRuntimeManager::RegisterClassCallback();
                BuildSettings::PreRegister();
                PreloadData::PreRegister();
                AssetBundle::PreRegister();
            },
            /*resolveManagerSlots=*/true);
        TagManager::InitializeTagTables();
        scripting = LoadScriptingManager("VelmoEngine.dll", "FuzzGame.dll");
        std::string pattern = TestTemporaryPath("velmo-bundlefuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        SetBaseFolder(pattern);
        CreatePathNamePersistentManager();
    }

    void Run(const uint8_t* data, size_t size)
    {
        const std::vector<uint8_t> archive = Archive(data, size);
        WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, 0);
        loader->AddRef();
        loader->QueueData(archive.data(), archive.size(), true);
        loader->WaitForDecode();
        // As WWW.assetBundle opens it: compatibility checked.
        if (AssetBundle* bundle = OpenAssetBundleFromStream(loader, "fuzz", true))
        {
            ScriptingClassPtr objectClass = ScriptingGetEngineClass("Object", true);
            const std::vector<AssetBundle::ContainerEntry> entries = bundle->GetContainer();
            for (const AssetBundle::ContainerEntry& entry : entries)
                bundle->LoadAsset(entry.first, objectClass);
            bundle->GetMainAsset();
            UnloadAssetBundle(*bundle, true);
        }
        loader->Release();
        // Whatever the input made at run time goes too.
        std::vector<InstanceID> rest;
        Object::FindInstanceIDsOfType(kClassIDObject, &rest);
        for (InstanceID id : rest)
        {
            Object* object = Object::FindLoadedObject(id);
            if (object != nullptr && object != scripting && !object->IsDerivedFrom(kClassIDGameManager))
                Object::Delete(object);
        }
        // As the player's frame does: the managed side of what went goes too.
        nabrix::Collect();
        ScriptingRunPendingFinalizers();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BundleFuzzer* fuzzer = new BundleFuzzer();
    fuzzer->Run(data, size);
    return 0;
}
