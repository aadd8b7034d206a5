// The services' callback types: combined targets run in order with the same
// arguments, a throwing target stops the rest and reaches the raiser; the
// Facebook user record starts with empty texts.
#include "Game/Online/ZNServiceCallbacks.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CallbackTests
{
// One list shared by all targets, so it shows the order across them and not just the calls of
// each. Every test that invokes a delegate clears it first.
std::vector<std::string> g_Calls;

struct Target : System::Object
{
    NABRIX_CLASS_BODY(Target);
    nabrix::Ref<System::String> label;
    bool throws;

    void OnSuccess(bool success)
    {
        // The call is recorded before the throw, so a failing target still leaves its own entry.
        // This is how the test can tell "ran and threw" from "did not run".
        g_Calls.push_back(ZN::Utf8(label) + (success ? ":true" : ":false"));
        if (throws)
            nabrix::RaiseNamed("System", "InvalidOperationException", "target failed");
    }
    // Writes every argument into one entry, so a changed or lost argument shows as a different
    // text. Target E with true, the text {"data":[]} and one user gives E:true:{"data":[]}:1.
    void OnList(bool isSuccess, Facebook::FBResult* result, ZN::ZNFacebookUserList* list)
    {
        g_Calls.push_back(ZN::Utf8(label) + ":" + (isSuccess ? "true" : "false") + ":" +
                          ZN::Utf8(result->get_Text()) + ":" + std::to_string(list->get_Count()));
    }
    void OnSaved() { g_Calls.push_back(ZN::Utf8(label) + ":saved"); }
};
} // namespace CallbackTests

NABRIX_DEFINE_CLASS(CallbackTests::Target, System::Object, "GameTests", "", "CallbackTarget")
{
    b.Field<&CallbackTests::Target::label>("label");
    b.Field<&CallbackTests::Target::throws>("throws");
    b.Method<&CallbackTests::Target::OnSuccess>("OnSuccess");
    b.Method<&CallbackTests::Target::OnList>("OnList");
    b.Method<&CallbackTests::Target::OnSaved>("OnSaved");
}

namespace
{
using CallbackTests::g_Calls;
using CallbackTests::Target;

Target* MakeTarget(const char* label, bool throws = false)
{
    auto* target = nabrix::New<Target>();
    target->label = ZN::Str(label);
    target->throws = throws;
    return target;
}

// D picks the callback type and F the method, both at compile time. The same OnSuccess can thus be
// bound to several callback types that share its signature.
template <class D, auto F> D* Bound(Target* target)
{
    return ZN::MakeDelegate<D, Target, F>(target);
}

// Combine returns the base Delegate type. The unchecked cast back holds because a and b are both
// D. The targets of a run before those of b.
template <class D> D* Combined(D* a, D* b)
{
    return static_cast<D*>(System::Delegate::Combine(a, b));
}

TEST(ServiceCallbackTest, CombinedTargetsRunInOrderWithTheSameArguments)
{
    g_Calls.clear();
    using ZN::ZNGameCenterCallback;
    using ZN::ZNGooglePlaySuccessCallback;
    auto* gameCenter = Combined(Bound<ZNGameCenterCallback, &Target::OnSuccess>(MakeTarget("A")),
                                Bound<ZNGameCenterCallback, &Target::OnSuccess>(MakeTarget("B")));
    // This pair gets false and the next one true, so a callback that passed a fixed value would be
    // noticed.
    gameCenter->Invoke(false);
    auto* googlePlay = Combined(Bound<ZNGooglePlaySuccessCallback, &Target::OnSuccess>(MakeTarget("C")),
                                Bound<ZNGooglePlaySuccessCallback, &Target::OnSuccess>(MakeTarget("D")));
    googlePlay->Invoke(true);

    auto* result = nabrix::New<Facebook::FBResult>();
    result->text = ZN::Str("{\"data\":[]}");
    auto* list = nabrix::New<ZN::ZNFacebookUserList>();
    // One record in the list makes the count in the entries of E and F 1, which an empty list
    // could not be mistaken for.
    list->Add(nabrix::New<ZN::ZNFacebookUserInfo>());
    auto* friends =
        Combined(Bound<ZN::ZNFacebookReturnCallbackWithUserList, &Target::OnList>(MakeTarget("E")),
                 Bound<ZN::ZNFacebookReturnCallbackWithUserList, &Target::OnList>(MakeTarget("F")));
    friends->Invoke(true, result, list);
    Bound<SaveCompleteCallback, &Target::OnSaved>(MakeTarget("G"))->Invoke();

    EXPECT_EQ(g_Calls,
              (std::vector<std::string>{"A:false", "B:false", "C:true", "D:true", "E:true:{\"data\":[]}:1",
                                        "F:true:{\"data\":[]}:1", "G:saved"}));
}

TEST(ServiceCallbackTest, AThrowingTargetStopsTheRestAndReachesTheRaiser)
{
    g_Calls.clear();
    auto* both = Combined(Bound<ZN::ZNFacebookSuccessCallback, &Target::OnSuccess>(MakeTarget("A", true)),
                          Bound<ZN::ZNFacebookSuccessCallback, &Target::OnSuccess>(MakeTarget("B")));
    // The exception raised inside A leaves Invoke as a ManagedException. B comes later in the
    // combined list, so the only entry left is "A:true".
    EXPECT_THROW(both->Invoke(true), nabrix::ManagedException);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"A:true"}));
}

TEST(ServiceCallbackTest, AFacebookUserRecordStartsEmptyNotNull)
{
    auto* user = nabrix::New<ZN::ZNFacebookUserInfo>();
    for (System::String* text : {user->id.Get(), user->name.Get(), user->firstName.Get(),
                                 user->lastName.Get(), user->pictureURL.Get(), user->linkURL.Get()})
    {
        // Stops the test on a null text, because the next line calls a method on it.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->get_Length(), 0);
    }
    EXPECT_FALSE(user->isInstalled);
}
} // namespace
