/*
 * Sends its own game object a run of messages by name on one frame, then puts questions about
 * types, delegates and exceptions to the runtime, logging as it goes. Update leads to Send, which
 * passes boxed values through SendMessage to the handlers registered below, then calls Wiring and
 * Faults directly, in that order. The handlers keep no state; they only log their argument. Glide
 * is a coroutine, so it can still be logging after Send has returned.
 */
#include "Game/Sample/SampleSwitchboard.h"
#include "Game/Sample/SampleLog.h"
#include "Game/Sample/SampleTrinkets.h"

#include "Managed/VelmoEngine/Display.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <string>
#include <vector>

using Sample::SampleSwitchboard;
using VelmoEngine::SendMessageOptions;

NABRIX_DEFINE_CLASS(SampleSwitchboard, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleSwitchboard")
{
    using S = SampleSwitchboard;
    b.Field<&S::reportFrame>("reportFrame");
    b.Field<&S::framesSeen>("framesSeen", nabrix::kFieldAttrPrivate);
    // These strings are the names that Send passes to SendMessage, so a renamed handler needs its
    // entry here and its sends changed together. Send and Faults have no entry, as they are called
    // straight from C++.
    b.Method<&S::Update>("Update");
    b.Method<&S::Tilt>("Tilt");
    b.Method<&S::Weigh>("Weigh");
    b.Method<&S::Shade>("Shade");
    b.Method<&S::Hue>("Hue");
    b.Method<&S::Count>("Count");
    b.Method<&S::Tally>("Tally");
    b.Method<&S::Stamp>("Stamp");
    b.Method<&S::Serial>("Serial");
    b.Method<&S::Place>("Place");
    b.Method<&S::Name>("Name");
    b.Method<&S::Light>("Light");
    b.Method<&S::Any>("Any");
    b.Method<&S::Glide>("Glide");
    b.Method<&S::Wiring>("Wiring");
}

namespace
{
std::string Shown(double value)
{
    // Uses the managed formatter because std::to_string writes a double with six decimals, 1.5 as
    // 1.500000. StringFormat takes its values as an object array, hence the box and the array of
    // one.
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = nabrix::BoxResult(value);
    return Sample::LogText(nabrix::StringFormat(nabrix::StringNewUtf8("{0}"), args));
}
} // namespace

void SampleSwitchboard::Update()
{
    if (Sample::DueOnce(framesSeen, reportFrame))
        Send();
}

void SampleSwitchboard::Tilt(float degrees)
{
    LogAtFrame("switchboard tilt " + Shown(degrees));
}

void SampleSwitchboard::Weigh(double kilograms)
{
    LogAtFrame("switchboard weigh " + Shown(kilograms));
}

void SampleSwitchboard::Shade(int16_t level)
{
    LogAtFrame("switchboard shade " + std::to_string(level));
}

void SampleSwitchboard::Hue(uint16_t code)
{
    // The code is a plain number here, so a sent 'A' is logged as 65 and not as a letter.
    LogAtFrame("switchboard hue " + std::to_string(code));
}

void SampleSwitchboard::Count(int32_t n)
{
    LogAtFrame("switchboard count " + std::to_string(n));
}

void SampleSwitchboard::Tally(uint32_t n)
{
    LogAtFrame("switchboard tally " + std::to_string(n));
}

void SampleSwitchboard::Stamp(int64_t ticks)
{
    LogAtFrame("switchboard stamp " + std::to_string(ticks));
}

void SampleSwitchboard::Serial(uint64_t number)
{
    LogAtFrame("switchboard serial " + std::to_string(number));
}

void SampleSwitchboard::Place(VelmoEngine::Vector3 at)
{
    LogAtFrame("switchboard place " + Sample::LogText(at.ToString()));
}

void SampleSwitchboard::Name(System::String* name)
{
    // Only a real name gets quotes, so a name that reads (none) can be told from null.
    LogAtFrame("switchboard name " +
               (name == nullptr ? std::string("(none)") : "'" + Sample::LogText(name) + "'"));
}

void SampleSwitchboard::Light(bool on)
{
    LogAtFrame(std::string("switchboard light ") + (on ? "on" : "off"));
}

void SampleSwitchboard::Any(System::Object* value)
{
    // Null is tested first because a virtual call needs an object to find its class. Otherwise the
    // value's own ToString decides the text.
    LogAtFrame("switchboard any " +
               (value == nullptr ? std::string("null")
                                 : Sample::LogText(nabrix::CallVirtual<&System::Object::ToString>(value))));
}

nabrix::Enumerator SampleSwitchboard::Glide(int32_t steps)
{
    // Steps count from one and each ends in a yield, so 2 logs "1 of 2" and "2 of 2" with a pause
    // between, and zero or less logs nothing. The count is taken by value, which keeps a copy in
    // the coroutine's frame; a reference could outlive what it points to.
    for (int32_t step = 1; step <= steps; step++)
    {
        LogAtFrame("switchboard glide " + std::to_string(step) + " of " + std::to_string(steps));
        co_yield nullptr;
    }
}

void SampleSwitchboard::Send()
{
    VelmoEngine::GameObject* self = get_gameObject().Get();
    // Requires a receiver unless the call says otherwise.
    const auto send = [self](const char* name, System::Object* value,
                             SendMessageOptions options = SendMessageOptions::RequireReceiver)
    { self->SendMessage(nabrix::StringNewUtf8(name), value, options); };
    LogAtFrame("switchboard sends");
    // The argument's C++ type picks the kind of box, so the casts and suffixes are part of each
    // case: without int8_t, -8 would go out as an int.
    send("Tilt", nabrix::BoxResult(int32_t(3)));
    send("Tilt", nabrix::BoxResult(int64_t(5)));
    send("Tilt", nabrix::BoxResult(uint64_t(6)));
    send("Weigh", nabrix::BoxResult(1.5f));
    send("Weigh", nabrix::BoxResult(uint32_t(7)));
    send("Weigh", nabrix::BoxResult(int8_t(-8)));
    send("Shade", nabrix::BoxResult(int8_t(-2)));
    send("Shade", nabrix::BoxResult(uint8_t(200)));
    send("Hue", nabrix::BoxResult(char16_t(u'A')));
    send("Hue", nabrix::BoxResult(uint8_t(9)));
    send("Count", nabrix::BoxResult(int16_t(-300)));
    // 60000 fits an unsigned short but not a signed one, where the same bits read -5536; Count
    // must be given 60000.
    send("Count", nabrix::BoxResult(uint16_t(60000)));
    send("Count", nabrix::BoxResult(char16_t(u'z')));
    // The odd one out among the numbers: a double does not widen to an int, so this send needs a
    // narrowing conversion.
    send("Count", nabrix::BoxResult(2.75));
    send("Tally", nabrix::BoxResult(uint16_t(7)));
    send("Tally", nabrix::BoxResult(uint8_t(255)));
    send("Stamp", nabrix::BoxResult(int32_t(-40)));
    // Above the int limit of 2147483647, so it must be widened as unsigned; read as a signed int
    // it would be -294967296.
    send("Stamp", nabrix::BoxResult(uint32_t(4000000000u)));
    send("Serial", nabrix::BoxResult(uint32_t(12)));
    send("Serial", nabrix::BoxResult(uint16_t(13)));
    send("Place", nabrix::BoxResult(VelmoEngine::Vector3{1.0f, 2.0f, 3.0f}));
    send("Name", nabrix::StringNewUtf8("board"));
    send("Light", nabrix::BoxResult(true));
    send("Any", nabrix::BoxResult(VelmoEngine::Color{1.0f, 0.5f, 0.0f, 1.0f}));
    send("Any", nabrix::StringNewUtf8("text"));
    send("Glide", nabrix::BoxResult(int32_t(2)));
    // Nobody listens, and that is fine.
    send("Nobody", nullptr, SendMessageOptions::DontRequireReceiver);
    // Same missing name as above, but with a value and with the default RequireReceiver.
    send("Nobody", nabrix::BoxResult(int32_t(1)));
    LogAtFrame("switchboard sent");
    // A script writer's slip, which the engine names: a receiver that
    // needs a value sent none.
    send("Count", nullptr);
    LogAtFrame("switchboard done");
    Wiring();
    Faults();
}

// The board's fault report, as a script keeps one: the fault it caught,
// wrapped with what the board was doing when it came; a fault made without
// words says its kind.
void SampleSwitchboard::Faults()
{
    nabrix::Ref<System::Exception> caught;
    try
    {
        // "board" has indexes 0 to 4, so reading 9 throws and gives the report a real cause.
        nabrix::StringNewUtf8("board")->get_Chars(9);
    }
    catch (const nabrix::ManagedException& e)
    {
        // Kept in a variable outside the try because e ends with this handler, while the cause is
        // still needed below.
        caught = static_cast<System::Exception*>(e.Get());
    }
    // Allocation and construction are separate steps here, so Ctor must run before the message or
    // the inner exception is read.
    auto* wrapped = static_cast<System::InvalidOperationException*>(
        nabrix::ObjectNew(System::InvalidOperationException::StaticClass()));
    wrapped->Ctor(nabrix::StringNewUtf8("the board could not read its plug"), caught.Get());
    auto* bare = static_cast<System::Exception*>(nabrix::ObjectNew(System::Exception::StaticClass()));
    bare->Ctor();
    // The report a crash log would keep: the fault's kind and words, its
    // cause's after an arrow, then where the cause came from.
    const auto kind = [](System::Object* object)
    {
        return Sample::LogText(nabrix::CallVirtual<&System::Object::ToString>(
            static_cast<System::Type*>(nabrix::GetSystemType(object->klass))));
    };
    // Only the first line is compared. With no line break, find returns npos and substr keeps the
    // whole report.
    const std::string report = Sample::LogText(wrapped->ToString());
    const std::string first = report.substr(0, report.find('\n'));
    const bool reads = first == kind(wrapped) + ": " + Sample::LogText(wrapped->get_Message()) + " ---> " +
                                    kind(caught.Get()) + ": " + Sample::LogText(caught->get_Message());
    // The match starts at a line break and stops after the class name, so it asks for a stack line
    // from this class but accepts any of its methods.
    const bool placed = report.find("\n  at Sample.SampleSwitchboard.") != std::string::npos;
    // For System.Exception the words should be "Exception of type 'System.Exception' was thrown.",
    // and ToString should put the kind and a colon before them.
    const std::string bareWords = Sample::LogText(bare->get_Message());
    const bool bareNamed = bareWords == "Exception of type '" + kind(bare) + "' was thrown." &&
                           Sample::LogText(bare->ToString()) == kind(bare) + ": " + bareWords;
    const auto yes = [](bool value) { return value ? "yes" : "no"; };
    LogAtFrame("switchboard fault: '" + Sample::LogText(wrapped->get_Message()) + "', caused by '" +
               Sample::LogText(wrapped->get_InnerException()->get_Message()) +
               "'; its report gives its kind and words, the cause's after an arrow " + yes(reads) +
               ", then where the cause came from " + yes(placed) + "; a bare fault's words name its kind " +
               yes(bareNamed));
}

// The board's wiring, as its inspector shows it: the kinds of what it
// passes, its handlers compared, and a handler of another kind refused.
void SampleSwitchboard::Wiring()
{
    const auto type = [](nabrix::Class* klass)
    { return static_cast<System::Type*>(nabrix::GetSystemType(klass)); };
    System::Type* point = type(nabrix::ClassOfType<VelmoEngine::Vector3>());
    System::Type* option = type(nabrix::ClassOfType<SendMessageOptions>());
    System::Type* sequence = type(System::Collections::IEnumerator::StaticClass());
    System::Type* base = type(SampleTrinketBase::StaticClass());
    System::Type* component = type(VelmoEngine::Component::StaticClass());
    System::Type* board = type(SampleSwitchboard::StaticClass());
    const auto yes = [](bool value) { return value ? "yes" : "no"; };
    // A type's ToString gives its full name, here Sample.SampleSwitchboard, 24 characters long.
    System::String* name = nabrix::CallVirtual<&System::Object::ToString>(board);
    std::string letter;
    try
    {
        // Index 7 is the S just after the dot. Index 99 is past the end and throws, but what
        // letter already holds stays, so the catch completes the same phrase.
        letter.push_back(char(name->get_Chars(7)));
        letter += ", its hundredth ";
        letter.push_back(char(name->get_Chars(99)));
    }
    catch (const nabrix::ManagedException& e)
    {
        letter += "none (" + Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message()) + ")";
    }
    // In IsAssignableFrom the type called on is the slot and the argument is what goes into it, so
    // the two calls ask opposite questions.
    LogAtFrame(
        "switchboard wiring: " + Sample::LogText(nabrix::CallVirtual<&System::Object::ToString>(point)) +
        " a value " + yes(point->get_IsValueType()) + ", an enum " + yes(point->get_IsEnum()) + "; " +
        Sample::LogText(option->get_Name()) + " an enum " + yes(option->get_IsEnum()) + "; " +
        Sample::LogText(sequence->get_Name()) + " an interface " + yes(sequence->get_IsInterface()) + "; " +
        Sample::LogText(base->get_Name()) + " abstract " + yes(base->get_IsAbstract()) + ", " +
        Sample::LogText(board->get_Name()) + " abstract " + yes(board->get_IsAbstract()) + "; a " +
        Sample::LogText(component->get_Name()) + " slot takes the board " +
        yes(component->IsAssignableFrom(board)) + ", the board's slot a component " +
        yes(board->IsAssignableFrom(component)) + "; " + Sample::LogText(name) + "'s eighth letter " +
        letter);

    using Handler = VelmoEngine::Events::VelmoAction;
    // Two separate objects with the same target and method, so equality has to look past the
    // pointers. The handlers are only compared here, never invoked.
    nabrix::Ref<Handler> first = nabrix::MakeDelegate<Handler, &SampleSwitchboard::Update>(this);
    nabrix::Ref<Handler> again = nabrix::MakeDelegate<Handler, &SampleSwitchboard::Update>(this);
    nabrix::Ref<Handler> other = nabrix::MakeDelegate<Handler, &SampleSwitchboard::Wiring>(this);
    // Combine returns a new list and leaves its operands alone, so first is still a single handler
    // when it is compared with this list below.
    nabrix::Ref<System::Delegate> both = System::Delegate::Combine(first.Get(), other.Get());
    nabrix::Ref<System::Delegate> bothAgain = System::Delegate::Combine(again.Get(), other.Get());
    nabrix::Ref<System::Delegate> reversed = System::Delegate::Combine(other.Get(), first.Get());
    std::string mixed;
    try
    {
        System::Delegate::Combine(
            first.Get(),
            nabrix::MakeDelegate<VelmoEngine::Display::DisplaysUpdatedDelegate, &SampleSwitchboard::Update>(
                this));
        // Reached only if Combine accepts the pair. Both delegates wrap Update on this object, so
        // their type is the only difference.
        mixed = "taken";
    }
    catch (const nabrix::ManagedException& e)
    {
        mixed = "refused (" + Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message()) + ")";
    }
    // Equal delegates must also hash alike, or a hashed collection would miss them. Lists compare
    // entry by entry: Update then Wiring equals another such list, but not Wiring then Update.
    LogAtFrame(std::string("switchboard handlers: the same twice alike ") + yes(first->Equals(again.Get())) +
               " (hash alike " + yes(first->GetHashCode() == again->GetHashCode()) + "), another alike " +
               yes(first->Equals(other.Get())) + "; two lists in one order alike " +
               yes(both->Equals(bothAgain.Get())) + ", in the other order " +
               yes(both->Equals(reversed.Get())) + ", a list and one handler " +
               yes(both->Equals(first.Get())) + "; a handler of another kind " + mixed);
}
