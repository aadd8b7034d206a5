#pragma once
// Sample.SampleBundleLoader: brings an object in from an asset bundle beside
// the player's data. When it starts it downloads bundleFile (a web-stream
// archive in the data folder, by its file URL) as a script downloads from
// the web, takes assetName from the bundle, places a copy where this object
// stands and unloads the bundle, keeping what it loaded. It logs the frame
// the download began, the frame it came in and what the bundle gave; a
// failed download or a bundle without the asset logs why and places
// nothing.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sample
{
struct SampleBundleLoader : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleBundleLoader);

    nabrix::Ref<System::String> bundleFile;
    nabrix::Ref<System::String> assetName;

    nabrix::Enumerator Start();
};
} // namespace Sample
