/*
 * Joins each event's name and value into one line, logs it under a prefix, then appends it to a
 * shared list created on first use.
 */
#include "Game/Online/GameAnalytics.h"

#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNText.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

using System::String;

nabrix::Ref<System::Collections::Generic::List<String*>> StageAnalytics::Design::events;

NABRIX_DEFINE_CLASS(StageAnalytics::Design, System::Object, "Game", "GA", "Design")
{
    b.StaticField("events", &StageAnalytics::Design::events, nabrix::kFieldAttrPrivate);
    b.Method<&StageAnalytics::Design::NewEvent>("NewEvent");
}

void StageAnalytics::Design::NewEvent(String* eventName, float eventValue)
{
    String* line = ZN::Concat({eventName, ZN::Str(" "), nabrix::SingleToString(eventValue, nullptr)});
    ZN::ZNDebug::Log(ZN::Concat({ZN::Str("GA.Design.NewEvent : "), line}));
    if (events.Get() == nullptr)
        events = nabrix::New<System::Collections::Generic::List<String*>>();
    // Removing before adding holds the cap: at 256 entries, RemoveAt(0) leaves 255 and Add
    // restores 256.
    if (events->get_Count() >= kMaxKeptEvents)
        events->RemoveAt(0);
    events->Add(line);
}
