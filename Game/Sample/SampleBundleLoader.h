#pragma once
// Sample.SampleBundleLoader: brings an object in from an asset bundle beside
// the player's data. When it starts it downloads bundleFile (a web-stream
// archive in the data folder, by its file URL) as a script downloads from
// the web, takes assetName from the bundle, places a copy where this object
// stands and unloads the bundle, keeping what it loaded. With a
// cacheVersion above 0 it asks the download cache instead
// (WWW.LoadFromCacheOrDownload): the first start fetches the archive and
// keeps it in the cache under that version, later starts read it back from
// there without a request. It logs the frame the download began, the frame
// it came in and what the bundle gave; a failed download or a bundle
// without the asset logs why and places nothing. With unloadEverything it
// places nothing: it takes the asset, unloads the bundle with every object
// loaded from it, says whether the asset and which textures went with it,
// then unloads the assets nothing uses (Resources.UnloadUnusedAssets) and
// says so when that is done.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sample
{
struct SampleBundleLoader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleBundleLoader);

    nabrix::Ref<System::String> bundleFile;
    nabrix::Ref<System::String> assetName;
    int32_t cacheVersion = 0;
    bool unloadEverything = false;

    nabrix::Enumerator Start();
};
} // namespace Sample
