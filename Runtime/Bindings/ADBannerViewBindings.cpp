// The internal calls of VelmoEngine.ADBannerView: each forwards to the
// shell's banner operations. A banner made without a main view has no
// handle; the operations on a null handle answer false and do nothing, and
// without the shell (engine tests) no banner exists.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include <cstdint>

namespace
{
void* ADBannerView_CUSTOM_Native_CreateBanner(int32_t type, int32_t layout)
{
    return VelmoCreateAdBanner ? VelmoCreateAdBanner(type, layout) : nullptr;
}

void ADBannerView_CUSTOM_Native_ShowBanner(void* banner, bool show)
{
    if (banner != nullptr && VelmoShowAdBanner)
        VelmoShowAdBanner(banner, show);
}

void ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner(void* banner, const Vector2f* position)
{
    if (banner != nullptr && position != nullptr && VelmoMoveAdBanner)
        VelmoMoveAdBanner(banner, position->x, position->y);
}

bool ADBannerView_CUSTOM_Native_BannerTypeAvailable(int32_t type)
{
    return VelmoAdBannerTypeAvailable ? VelmoAdBannerTypeAvailable(type) : false;
}

bool ADBannerView_CUSTOM_Native_BannerAdLoaded(void* banner)
{
    return banner != nullptr && VelmoAdBannerLoaded && VelmoAdBannerLoaded(banner);
}

void ADBannerView_CUSTOM_Native_DestroyBanner(void* banner)
{
    if (banner != nullptr && VelmoDestroyAdBanner)
        VelmoDestroyAdBanner(banner);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(ADBannerView_Native_CreateBanner, ADBannerView_CUSTOM_Native_CreateBanner)
VELMO_INTERNAL_CALL_REGISTRATION(ADBannerView_Native_ShowBanner, ADBannerView_CUSTOM_Native_ShowBanner)
VELMO_INTERNAL_CALL_REGISTRATION(ADBannerView_INTERNAL_CALL_Native_MoveBanner,
                                 ADBannerView_CUSTOM_INTERNAL_CALL_Native_MoveBanner)
VELMO_INTERNAL_CALL_REGISTRATION(ADBannerView_Native_BannerTypeAvailable,
                                 ADBannerView_CUSTOM_Native_BannerTypeAvailable)
VELMO_INTERNAL_CALL_REGISTRATION(ADBannerView_Native_BannerAdLoaded,
                                 ADBannerView_CUSTOM_Native_BannerAdLoaded)
VELMO_INTERNAL_CALL_REGISTRATION(ADBannerView_Native_DestroyBanner, ADBannerView_CUSTOM_Native_DestroyBanner)
