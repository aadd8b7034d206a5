// Puts the textures into the player's frame and the devices' reloads: the temporary render-texture
// pool's collection each frame and after a level load, the uploads of
// textures the loading thread finished (by the loading steps, before they
// integrate objects), and the quality level's texture settings.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/Loading/LoadedTextureHooks.h"
#include "Runtime/Objects/Settings/SettingsServices.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureRegistration.h"

namespace
{
void ReleaseTemporaryRenderTextures(int framesUnused)
{
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->GarbageCollect(framesUnused);
}

// A loaded scene's objects are awake: free temporaries are dropped.
void ReleaseAllFreeTemporaries()
{
    ReleaseTemporaryRenderTextures(0);
}

// The quality level in use pushes its texture settings.
void SetAnisoFilteringMode(int mode)
{
    SetAnisoLimit(mode, false);
}

void SetTextureQuality(int mipLimit)
{
    SetMasterTextureLimit(mipLimit, true);
}

void FillTextureServices()
{
    SettingsServices& settings = GetSettingsServices();
    settings.setGlobalAnisoFilteringMode = &SetAnisoFilteringMode;
    settings.setGlobalTextureQuality = &SetTextureQuality;
    GetLoadedTextureHooks().integrateQueuedUploads = &Texture2D::IntegrateQueuedUploads;
    GetLoadedTextureHooks().releaseLoadingThreadReads = &Texture2D::ReleaseLoadingThreadReads;
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&ReleaseAllFreeTemporaries);
    GetGlobalCallbacks().afterLevelLoaded.Register(&ReleaseAllFreeTemporaries);
}

void ClearTextureServices()
{
    SettingsServices& settings = GetSettingsServices();
    settings.setGlobalAnisoFilteringMode = nullptr;
    settings.setGlobalTextureQuality = nullptr;
    GetLoadedTextureHooks().integrateQueuedUploads = nullptr;
    GetLoadedTextureHooks().releaseLoadingThreadReads = nullptr;
    GetGlobalCallbacks().afterLevelLoaded.Unregister(&ReleaseAllFreeTemporaries);
}

// The settings' texture answers and the free temporaries' release after a
// level loads; the player's slots come from RegisterTextures.
struct RegisterTextureServices
{
    RegisterTextureServices() { RegisterInitAndCleanup(&FillTextureServices, &ClearTextureServices, 1); }
} g_RegisterTextureServices;
} // namespace

bool HasTextureLevelLoadedCallback()
{
    return GetGlobalCallbacks().afterLevelLoaded.Contains(&ReleaseAllFreeTemporaries);
}

void RegisterTextures(PlayerServices& services)
{
    // After a context loss the devices upload every texture again and
    // release every render texture (made anew when next used).
    GetGfxDeviceEngineHooks().reloadTextures = &ReloadAllTextures;
    GetGfxDeviceEngineHooks().releaseRenderTextures = &ReleaseAllRenderTextures;
    FillSlot(services.releaseTemporaryRenderTextures, &ReleaseTemporaryRenderTextures);
}
