/*
 * A coroutine fetches an asset bundle, takes one game object from it and either places a copy or
 * reports what a full unload destroys. The address comes from the command line or else from the
 * data folder, and the cache setting picks how it is requested. Control leaves Start at its
 * yields, so the download and the final cleanup run across frames. Each early exit first releases
 * whatever it holds, the download or the bundle.
 */
#include "Game/Sample/SampleBundleLoader.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/AssetBundle.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Nabrix/Runtime.h"
#include "Platform/Nabrix/StringUtf8.h"

#include <cstring>
#include <set>
#include <string>

using Sample::SampleBundleLoader;

NABRIX_DEFINE_CLASS(SampleBundleLoader, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleBundleLoader")
{
    b.Field<&SampleBundleLoader::bundleFile>("bundleFile");
    b.Field<&SampleBundleLoader::assetName>("assetName");
    b.Field<&SampleBundleLoader::cacheVersion>("cacheVersion");
    b.Field<&SampleBundleLoader::unloadEverything>("unloadEverything");
    b.Method<&SampleBundleLoader::Start>("Start");
}

namespace
{
// A null string becomes an empty one, which lets Start test the download's error with empty()
// alone.
std::string Utf8(System::String* text)
{
    std::string out;
    if (text != nullptr)
        nabrix::StringToUtf8(text, out);
    return out;
}

// The names of every texture in memory, assets too.
std::set<std::string> TextureNames()
{
    // A set merges equal names, so two textures called "Wood" count as one, and "Wood" is reported
    // gone only when no texture of that name is left.
    std::set<std::string> names;
    nabrix::ArrayOf<VelmoEngine::Object*>* textures =
        VelmoEngine::Resources::FindObjectsOfTypeAll(VelmoEngine::TypeOf<VelmoEngine::Texture2D>()).Get();
    for (int32_t i = 0; textures != nullptr && i < textures->Length(); ++i)
        names.insert(Sample::ObjectName(textures->Items()[i]));
    return names;
}

// The web server the bundles come from, as a game hosts them: the player's
// "-bundle-server URL" (checked by the player's options), ending in '/';
// empty without it.
std::string BundleServer()
{
    const int count = nabrix::GetCommandLineCount();
    const char* const* argv = nabrix::GetCommandLine();
    // Stopping at i + 1 < count means a switch given as the last argument, with no value after it,
    // is ignored. The first match wins.
    for (int i = 0; argv != nullptr && i + 1 < count; ++i)
        if (argv[i] != nullptr && std::strcmp(argv[i], "-bundle-server") == 0 && argv[i + 1] != nullptr)
        {
            std::string address = argv[i + 1];
            if (!address.empty() && address.back() != '/')
                address += '/';
            return address;
        }
    return std::string();
}
} // namespace

nabrix::Enumerator SampleBundleLoader::Start()
{
    const std::string file = Utf8(bundleFile.Get()), asset = Utf8(assetName.Get());
    // An empty address selects the local file; otherwise the file name is appended directly,
    // relying on the closing slash BundleServer adds.
    std::string url = BundleServer();
    if (!url.empty())
        url += file;
    else
    {
        // A data path "/My Game" with file "a.bundle" ends in "/My%20Game/a.bundle". Only spaces
        // are escaped; other characters pass through as they are.
        url = "file://";
        // A file URL names the path with its spaces escaped.
        for (char c : Utf8(VelmoEngine::Application::get_dataPath().Get()) + "/" + file)
            url += c == ' ' ? std::string("%20") : std::string(1, c);
    }
    nabrix::Ref<VelmoEngine::WWW> download;
    // A version of 0 or below means a plain download that bypasses the cache.
    if (cacheVersion > 0)
    {
        LogAtFrame("SampleBundleLoader: downloading " + file + " through the cache, version " +
                   std::to_string(cacheVersion));
        download =
            VelmoEngine::WWW::LoadFromCacheOrDownload(nabrix::StringNewUtf8(url.c_str()), cacheVersion);
    }
    else
    {
        LogAtFrame("SampleBundleLoader: downloading " + file);
        download = nabrix::New<VelmoEngine::WWW>(nabrix::StringNewUtf8(url.c_str()));
    }
    // Decoded on a thread below the game's: the frames go on smoothly while
    // the bundle comes.
    download->set_threadPriority(VelmoEngine::ThreadPriority::Low);
    // Suspends Start until the download has finished; the error and the bundle are read only after
    // this.
    co_yield download.Get();
    const std::string error = Utf8(download->get_error().Get());
    if (!error.empty())
    {
        LogAtFrame("SampleBundleLoader: " + file + " did not come: " + error);
        download->Dispose();
        co_return;
    }
    // The bundle must be taken before Dispose, since the download is not used again afterwards.
    nabrix::Ref<VelmoEngine::AssetBundle> bundle = download->get_assetBundle();
    // The download's memory goes back at once rather than when the
    // collector finds it: the bundle keeps what it reads from.
    download->Dispose();
    if (!VelmoEngine::Object::op_Implicit(bundle.Get()))
    {
        LogAtFrame("SampleBundleLoader: " + file + " is not an asset bundle");
        co_return;
    }
    LogAtFrame("SampleBundleLoader: " + file + " came in, its main asset " +
               ObjectName(bundle->get_mainAsset().Get()));
    // Asking for the GameObject type means an asset of that name but another type counts as not
    // found.
    nabrix::Ref<VelmoEngine::Object> original = bundle->Load(
        assetName.Get(),
        static_cast<System::Type*>(nabrix::GetSystemType(VelmoEngine::GameObject::StaticClass())));
    if (!VelmoEngine::Object::op_Implicit(original.Get()))
    {
        LogAtFrame("SampleBundleLoader: " + file + " holds no game object " + asset);
        // Nothing from the bundle is in use here, so anything loaded goes with it.
        bundle->Unload(true);
        co_return;
    }
    if (unloadEverything)
    {
        LogAtFrame("SampleBundleLoader: took " + ObjectName(original.Get()) + " from " + file +
                   ", unloading the bundle with it");
        // The names are taken on both sides of the unload and compared, so this must stay directly
        // before it. Names are kept rather than references, because a destroyed texture could no
        // longer be asked for its name.
        const std::set<std::string> before = TextureNames();
        bundle->Unload(true);
        const std::set<std::string> after = TextureNames();
        std::string gone;
        for (const std::string& name : before)
            if (after.count(name) == 0)
                gone += (gone.empty() ? "" : ", ") + name;
        // After Unload(true) the reference itself is still set, but op_Implicit reports false for
        // a destroyed object. The log therefore uses the requested name instead of asking the
        // object.
        LogAtFrame("SampleBundleLoader: " + file + " is gone, " + asset +
                   (VelmoEngine::Object::op_Implicit(original.Get()) ? " stayed" : " went with it") +
                   ", and the textures " + (gone.empty() ? std::string("none") : gone));
        // What nothing uses any more goes too; the loader waits for it.
        nabrix::Ref<VelmoEngine::AsyncOperation> unloading = VelmoEngine::Resources::UnloadUnusedAssets();
        // Yielding the operation resumes Start once the cleanup is complete, so the line below is
        // logged at that frame.
        co_yield unloading.Get();
        LogAtFrame("SampleBundleLoader: unloaded the assets nothing uses after " + file);
        co_return;
    }
    // The pose is read after the download, so the copy appears where this object stands now, not
    // where it stood when loading began.
    VelmoEngine::Transform* here = get_transform().Get();
    nabrix::Ref<VelmoEngine::Object> copy =
        VelmoEngine::Object::Instantiate(original.Get(), here->get_position(), here->get_rotation());
    // What was loaded stays; the archive's memory goes.
    bundle->Unload(false);
    LogAtFrame("SampleBundleLoader: placed " + ObjectName(copy.Get()) + " from " + file);
}
