/*
 * Declares a thin object around one native handle, together with the enums and delegate types that
 * scripts use with it. Instance methods act on _bannerView, while the events and the Native_
 * functions are static and take whatever they need as arguments.
 */
#pragma once
// VelmoEngine.ADBannerView: a system ad banner over the game view, shown,
// hidden and moved from scripts, with two static events: an ad loaded, and
// the user finished with a tapped ad (both fire from the player loop).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
// A forward declaration is enough for the signatures below; code that defines or calls them with a
// Vector2 needs the full type.
struct Vector2;

// ADBannerView.Type and ADBannerView.Layout.
enum class ADBannerViewType : int32_t
{
    Banner = 0,
    MediumRect = 1,
};

// The corner and centre values add up from parts: 0, 1 or 2 for top, bottom or centre, plus 4 for
// right or 8 for horizontally centred. BottomCenter is 1 + 8 = 9 and CenterRight is 2 + 4 = 6.
// Manual, at -1, stands outside this scheme.
enum class ADBannerViewLayout : int32_t
{
    Top = 0,
    Bottom = 1,
    TopLeft = 0,
    TopRight = 4,
    TopCenter = 8,
    BottomLeft = 1,
    BottomRight = 5,
    BottomCenter = 9,
    CenterLeft = 2,
    CenterRight = 6,
    Center = 10,
    Manual = -1,
};

struct ADBannerView : System::Object
{
    NABRIX_CLASS_BODY(ADBannerView);
    using Type = ADBannerViewType;
    using Layout = ADBannerViewLayout;

    struct BannerWasClickedDelegate : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(BannerWasClickedDelegate);
        void Invoke();
    };
    struct BannerWasLoadedDelegate : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(BannerWasLoadedDelegate);
        void Invoke();
    };

    // Opaque engine handle, set by Ctor and released by Finalize; it is never dereferenced on this
    // side.
    void* _bannerView;
    static nabrix::Ref<BannerWasClickedDelegate> onBannerWasClicked;
    static nabrix::Ref<BannerWasLoadedDelegate> onBannerWasLoaded;

    void Ctor(Type type, Layout layout);
    void Finalize();
    static bool IsAvailable(Type type);
    bool get_loaded();
    void set_visible(bool value);
    void set_position(Vector2 value);

    static void add_onBannerWasClicked(BannerWasClickedDelegate* handler);
    static void remove_onBannerWasClicked(BannerWasClickedDelegate* handler);
    static void add_onBannerWasLoaded(BannerWasLoadedDelegate* handler);
    static void remove_onBannerWasLoaded(BannerWasLoadedDelegate* handler);
    static void FireBannerWasClicked();
    static void FireBannerWasLoaded();

    static void* Native_CreateBanner(int32_t type, int32_t layout);
    static void Native_ShowBanner(void* view, bool show);
    static void Native_MoveBanner(void* view, Vector2 pos);
    static void INTERNAL_CALL_Native_MoveBanner(void* view, Vector2& pos);
    static bool Native_BannerTypeAvailable(int32_t type);
    static bool Native_BannerAdLoaded(void* view);
    static void Native_DestroyBanner(void* view);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::ADBannerViewType);
NABRIX_DECLARE_ENUM(VelmoEngine::ADBannerViewLayout);
