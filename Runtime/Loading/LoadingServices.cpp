// Puts level loading into the player's start-up, frame and shutdown.
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/LoadedTextureHooks.h"
#include "Runtime/Loading/LoadingRegistration.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ProceduralLoadHooks.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
void IntegrateLoadedObjects()
{
    GetPreloadManager().IntegrateOnMainThread();
}

// The services themselves are filled by RegisterLoading in the player's
// start-up, so that leaving loading out is named there.
struct RegisterLoadingServices
{
    RegisterLoadingServices() { RegisterInitAndCleanup(nullptr, &DestroyPreloadManager, 0); }
} g_RegisterLoadingServices;
} // namespace

void RegisterLoading(PlayerServices& services)
{
    FillSlot(services.loadFirstLevel, &LoadFirstLevel);
    FillSlot(services.updateWebStreamProgress, &UpdateAllWebStreamLoaders);
    FillSlot(services.integrateLoadedObjects, &IntegrateLoadedObjects);
    FillSlot(services.stopLoadingThreadWork, &StopPreloadManager);
    FillSlot(services.destroyPreloadManager, &DestroyPreloadManager);
    InstallCoroutineDownloadWaits();
}

ProceduralLoadHooks& GetProceduralLoadHooks()
{
    static ProceduralLoadHooks hooks;
    return hooks;
}

LoadedTextureHooks& GetLoadedTextureHooks()
{
    static LoadedTextureHooks hooks;
    return hooks;
}

void IntegrateQueuedTextureUploads()
{
    if (GetLoadedTextureHooks().integrateQueuedUploads != nullptr)
        GetLoadedTextureHooks().integrateQueuedUploads();
}

void ReleaseTexturesReadOnLoadingThread()
{
    if (GetLoadedTextureHooks().releaseLoadingThreadReads != nullptr)
        GetLoadedTextureHooks().releaseLoadingThreadReads();
}
