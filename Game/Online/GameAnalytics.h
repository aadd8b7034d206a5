#pragma once
// The analytics kit's design events, as the stage sends them. There is no
// analytics service here: an event is logged and kept in `events` ("name
// value", oldest first, at most kMaxKeptEvents), which is what a run
// without network delivery would leave behind. Scripts know the class as
// GA.Design; in C++ it has a name of its own, apart from the analytics
// SDK's stand-in `GA` (Platform/GameAnalytics/GA.h) the screens call.
#include "Platform/Nabrix/Corlib/List.h"

namespace StageAnalytics
{
struct Design : System::Object
{
    NABRIX_CLASS_BODY(Design);
    static constexpr int32_t kMaxKeptEvents = 256;
    static nabrix::Ref<System::Collections::Generic::List<System::String*>> events;

    static void NewEvent(System::String* eventName, float eventValue);
};
} // namespace StageAnalytics
