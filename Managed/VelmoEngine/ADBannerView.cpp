/*
 * Bridges a scripting class to the engine's native ad banner. The constructor obtains an opaque
 * handle, the instance methods hand it back to the engine through the static Native_ functions,
 * and the finalizer destroys it. Click and load notifications take a separate path: handlers are
 * combined into two static delegates, which the Fire methods invoke. Those delegates belong to the
 * class, so a notification does not say which banner it concerns. The NABRIX_DEFINE blocks
 * register the types and members with the runtime under their script names.
 */
#include "Managed/VelmoEngine/ADBannerView.h"

#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::ADBannerView;
using VelmoEngine::Vector2;
using VelmoEngine::WrapperlessIcall;
using BannerWasClickedDelegate = ADBannerView::BannerWasClickedDelegate;
using BannerWasLoadedDelegate = ADBannerView::BannerWasLoadedDelegate;

NABRIX_DEFINE_ENUM(VelmoEngine::ADBannerViewType, "VelmoEngine", "VelmoEngine", "ADBannerView/Type")
{
    b.Value("Banner", 0);
    b.Value("MediumRect", 1);
}

// Names and numbers must match ADBannerViewLayout, since the constructor passes the raw integer to
// the engine. Several names share a value, such as Top and TopLeft at 0, so a number alone cannot
// tell which name was used.
NABRIX_DEFINE_ENUM(VelmoEngine::ADBannerViewLayout, "VelmoEngine", "VelmoEngine", "ADBannerView/Layout")
{
    const struct
    {
        const char* name;
        int32_t value;
    } values[] = {{"Top", 0},        {"Bottom", 1},      {"TopLeft", 0},     {"TopRight", 4},
                  {"TopCenter", 8},  {"BottomLeft", 1},  {"BottomRight", 5}, {"BottomCenter", 9},
                  {"CenterLeft", 2}, {"CenterRight", 6}, {"Center", 10},     {"Manual", -1}};
    for (const auto& v : values)
        b.Value(v.name, v.value);
}

// The two delegate types have the same shape but are registered separately, so a click handler
// cannot be passed where a load handler is expected.
NABRIX_DEFINE_CLASS(BannerWasClickedDelegate, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "ADBannerView/BannerWasClickedDelegate")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&BannerWasClickedDelegate::Invoke>("Invoke");
}

NABRIX_DEFINE_CLASS(BannerWasLoadedDelegate, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "ADBannerView/BannerWasLoadedDelegate")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&BannerWasLoadedDelegate::Invoke>("Invoke");
}

void BannerWasClickedDelegate::Invoke()
{
    nabrix::DelegateInvoke<void>(this);
}

void BannerWasLoadedDelegate::Invoke()
{
    nabrix::DelegateInvoke<void>(this);
}

// Null until a first handler is added, and shared by all banners. Handlers stay subscribed until
// they are removed, even after a particular banner has been finalized.
nabrix::Ref<BannerWasClickedDelegate> ADBannerView::onBannerWasClicked;
nabrix::Ref<BannerWasLoadedDelegate> ADBannerView::onBannerWasLoaded;

NABRIX_DEFINE_CLASS(ADBannerView, System::Object, "VelmoEngine", "VelmoEngine", "ADBannerView")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&ADBannerView::_bannerView>("_bannerView", nabrix::kFieldAttrPrivate);
    b.StaticField("onBannerWasClicked", &ADBannerView::onBannerWasClicked, nabrix::kFieldAttrPrivate);
    b.StaticField("onBannerWasLoaded", &ADBannerView::onBannerWasLoaded, nabrix::kFieldAttrPrivate);
    b.Constructor<&ADBannerView::Ctor>();
    b.Finalizer<&ADBannerView::Finalize>();
    b.Method<&ADBannerView::IsAvailable>("IsAvailable");
    b.Method<&ADBannerView::get_loaded>("get_loaded");
    b.Method<&ADBannerView::set_visible>("set_visible");
    b.Method<&ADBannerView::set_position>("set_position");
    b.Method<&ADBannerView::add_onBannerWasClicked>("add_onBannerWasClicked");
    b.Method<&ADBannerView::remove_onBannerWasClicked>("remove_onBannerWasClicked");
    b.Method<&ADBannerView::add_onBannerWasLoaded>("add_onBannerWasLoaded");
    b.Method<&ADBannerView::remove_onBannerWasLoaded>("remove_onBannerWasLoaded");
    b.Method<&ADBannerView::FireBannerWasClicked>("FireBannerWasClicked", nabrix::kMethodAttrPrivate);
    b.Method<&ADBannerView::FireBannerWasLoaded>("FireBannerWasLoaded", nabrix::kMethodAttrPrivate);
    // The attribute marks the methods that call straight into the engine. Native_MoveBanner goes
    // without it because it only forwards to INTERNAL_CALL_Native_MoveBanner.
    b.Method<&ADBannerView::Native_CreateBanner>("Native_CreateBanner", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&ADBannerView::Native_ShowBanner>("Native_ShowBanner", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&ADBannerView::Native_MoveBanner>("Native_MoveBanner", nabrix::kMethodAttrPrivate);
    b.Method<&ADBannerView::INTERNAL_CALL_Native_MoveBanner>("INTERNAL_CALL_Native_MoveBanner",
                                                             nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&ADBannerView::Native_BannerTypeAvailable>("Native_BannerTypeAvailable",
                                                        nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&ADBannerView::Native_BannerAdLoaded>("Native_BannerAdLoaded", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&ADBannerView::Native_DestroyBanner>("Native_DestroyBanner", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

void ADBannerView::Ctor(Type type, Layout layout)
{
    // The handle is stored as returned, with no check here, and the later calls on this object
    // pass it on unchanged.
    _bannerView = Native_CreateBanner(static_cast<int32_t>(type), static_cast<int32_t>(layout));
}

void ADBannerView::Finalize()
{
    // The base finalizer does nothing.
    Native_DestroyBanner(_bannerView);
    // Clearing the field keeps the object from holding a handle to a banner that has been
    // destroyed.
    _bannerView = nullptr;
}

// Needs no handle, so a script can ask about a type before it creates a banner.
bool ADBannerView::IsAvailable(Type type)
{
    return Native_BannerTypeAvailable(static_cast<int32_t>(type));
}

bool ADBannerView::get_loaded()
{
    return Native_BannerAdLoaded(_bannerView);
}

void ADBannerView::set_visible(bool value)
{
    Native_ShowBanner(_bannerView, value);
}

// Takes a position in screen pixels and sends the engine fractions of the current screen size. On
// a 1024 by 768 screen, (512, 192) becomes (0.5, 0.25). The size is read at each call, so a
// fraction computed earlier is not updated when the screen changes. Neither axis is flipped and
// values outside 0 to 1 are not clamped.
void ADBannerView::set_position(Vector2 value)
{
    Vector2 normalized{};
    normalized.x = value.x / static_cast<float>(Screen::get_width());
    normalized.y = value.y / static_cast<float>(Screen::get_height());
    Native_MoveBanner(_bannerView, normalized);
}

void ADBannerView::add_onBannerWasClicked(BannerWasClickedDelegate* handler)
{
    // Combine returns a delegate instead of altering its arguments, so the result has to be stored
    // back. Adding the same handler twice makes it run twice per event. The cast is needed because
    // Combine is typed on the base delegate class.
    onBannerWasClicked =
        static_cast<BannerWasClickedDelegate*>(System::Delegate::Combine(onBannerWasClicked, handler));
}

void ADBannerView::remove_onBannerWasClicked(BannerWasClickedDelegate* handler)
{
    // Remove takes out one matching entry, so a handler added twice needs two removals. Once the
    // last one is gone the result is null, which FireBannerWasClicked tests for.
    onBannerWasClicked =
        static_cast<BannerWasClickedDelegate*>(System::Delegate::Remove(onBannerWasClicked, handler));
}

void ADBannerView::add_onBannerWasLoaded(BannerWasLoadedDelegate* handler)
{
    onBannerWasLoaded =
        static_cast<BannerWasLoadedDelegate*>(System::Delegate::Combine(onBannerWasLoaded, handler));
}

void ADBannerView::remove_onBannerWasLoaded(BannerWasLoadedDelegate* handler)
{
    onBannerWasLoaded =
        static_cast<BannerWasLoadedDelegate*>(System::Delegate::Remove(onBannerWasLoaded, handler));
}

void ADBannerView::FireBannerWasClicked()
{
    // The static is read once into a local, so the null test and the call use the same delegate
    // even if a handler changes the subscription while it runs.
    if (BannerWasClickedDelegate* handler = onBannerWasClicked)
        handler->Invoke();
}

void ADBannerView::FireBannerWasLoaded()
{
    if (BannerWasLoadedDelegate* handler = onBannerWasLoaded)
        handler->Invoke();
}

void* ADBannerView::Native_CreateBanner(int32_t type, int32_t layout)
{
    // The function-local static is built on the first call and reused afterwards, so the lookup
    // object is constructed once per method. The other engine calls below follow the same pattern.
    static nabrix::InternalCall<void*(int32_t, int32_t)> icall(
        kInternalCallLookup_ADBannerView_Native_CreateBanner);
    return icall(type, layout);
}

void ADBannerView::Native_ShowBanner(void* view, bool show)
{
    static nabrix::InternalCall<void(void*, bool)> icall(kInternalCallLookup_ADBannerView_Native_ShowBanner);
    icall(view, show);
}

void ADBannerView::Native_MoveBanner(void* view, Vector2 pos)
{
    // The inner call takes a reference, and pos is this function's own copy, so the reference is
    // valid only for the duration of the call and the caller's vector is out of reach.
    INTERNAL_CALL_Native_MoveBanner(view, pos);
}

void ADBannerView::INTERNAL_CALL_Native_MoveBanner(void* view, Vector2& pos)
{
    static nabrix::InternalCall<void(void*, Vector2&)> icall(
        kInternalCallLookup_ADBannerView_INTERNAL_CALL_Native_MoveBanner);
    icall(view, pos);
}

bool ADBannerView::Native_BannerTypeAvailable(int32_t type)
{
    static nabrix::InternalCall<bool(int32_t)> icall(
        kInternalCallLookup_ADBannerView_Native_BannerTypeAvailable);
    return icall(type);
}

bool ADBannerView::Native_BannerAdLoaded(void* view)
{
    static nabrix::InternalCall<bool(void*)> icall(kInternalCallLookup_ADBannerView_Native_BannerAdLoaded);
    return icall(view);
}

void ADBannerView::Native_DestroyBanner(void* view)
{
    static nabrix::InternalCall<void(void*)> icall(kInternalCallLookup_ADBannerView_Native_DestroyBanner);
    icall(view);
}
