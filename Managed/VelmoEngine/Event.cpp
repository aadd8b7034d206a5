#include "Managed/VelmoEngine/Event.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Runtime/Scripting/InternalCallList.h"

#include <string>

using VelmoEngine::Event;
using VelmoEngine::EventModifiers;
using VelmoEngine::EventType;
using VelmoEngine::KeyCode;
using VelmoEngine::Vector2;

NABRIX_DEFINE_ENUM(VelmoEngine::EventType, "VelmoEngine", "VelmoEngine", "EventType")
{
    const char* names[] = {"MouseDown",   "MouseUp",     "MouseMove", "MouseDrag",       "KeyDown",
                           "KeyUp",       "ScrollWheel", "Repaint",   "Layout",          "DragUpdated",
                           "DragPerform", "Ignore",      "Used",      "ValidateCommand", "ExecuteCommand",
                           "DragExited",  "ContextClick"};
    for (int i = 0; i < 17; ++i)
        b.Value(names[i], i);
    const char* aliases[] = {"mouseDown",   "mouseUp",     "mouseMove", "mouseDrag", "keyDown",
                             "keyUp",       "scrollWheel", "repaint",   "layout",    "dragUpdated",
                             "dragPerform", "ignore",      "used"};
    for (int i = 0; i < 13; ++i)
        b.Value(aliases[i], i);
}

NABRIX_DEFINE_ENUM(VelmoEngine::EventModifiers, "VelmoEngine", "VelmoEngine", "EventModifiers")
{
    b.Value("None", 0);
    b.Value("Shift", 1);
    b.Value("Control", 2);
    b.Value("Alt", 4);
    b.Value("Command", 8);
    b.Value("Numeric", 16);
    b.Value("CapsLock", 32);
    b.Value("FunctionKey", 64);
}

Event* Event::s_Current;
Event* Event::s_MasterEvent;

NABRIX_DEFINE_CLASS(Event, System::Object, "VelmoEngine", "VelmoEngine", "Event")
{
    using E = Event;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&E::m_Ptr>("m_Ptr", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.StaticField("s_Current", &E::s_Current, nabrix::kFieldAttrPrivate);
    b.StaticField("s_MasterEvent", &E::s_MasterEvent, nabrix::kFieldAttrPrivate);
    b.Constructor<&E::Ctor>();
    b.Finalizer<&E::Finalize>();
    b.Override<&E::GetHashCode>("GetHashCode");
    b.Override<&E::Equals>("Equals");
    b.Override<&E::ToString>("ToString");
    b.Method<&E::Init>("Init", nabrix::kMethodAttrPrivate).Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::Cleanup>("Cleanup", nabrix::kMethodAttrPrivate).Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_current>("get_current");
    b.Method<&E::get_type>("get_type").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_rawType>("get_rawType").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::GetTypeForControl>("GetTypeForControl").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_mousePosition>("get_mousePosition");
    b.Method<&E::get_delta>("get_delta");
    b.Method<&E::Internal_GetMousePosition>("Internal_GetMousePosition", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::Internal_GetMouseDelta>("Internal_GetMouseDelta", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_modifiers>("get_modifiers").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_character>("get_character").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_commandName>("get_commandName").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_keyCode>("get_keyCode").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::get_isKey>("get_isKey");
    b.Method<&E::get_isMouse>("get_isMouse");
    b.Method<&E::Use>("Use").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::PopEvent>("PopEvent").Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::Internal_SetNativeEvent>("Internal_SetNativeEvent", nabrix::kMethodAttrPrivate)
        .Attribute<VelmoEngine::WrapperlessIcall>();
    b.Method<&E::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent",
                                                  nabrix::kMethodAttrPrivate);
}

#define VELMO_EVENT_ICALL(name, signature)                                                                   \
    static nabrix::InternalCall<signature> icall(kInternalCallLookup_Event_##name)

void Event::Ctor()
{
    Init();
}

void Event::Init()
{
    VELMO_EVENT_ICALL(Init, void(Event*));
    icall(this);
}

void Event::Cleanup()
{
    VELMO_EVENT_ICALL(Cleanup, void(Event*));
    icall(this);
}

void Event::Finalize()
{
    // The base finalizer does nothing, so a failing Cleanup leaves nothing
    // else undone.
    Cleanup();
}

EventType Event::get_type()
{
    VELMO_EVENT_ICALL(get_type, EventType(Event*));
    return icall(this);
}

EventType Event::get_rawType()
{
    VELMO_EVENT_ICALL(get_rawType, EventType(Event*));
    return icall(this);
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    VELMO_EVENT_ICALL(GetTypeForControl, EventType(Event*, int32_t));
    return icall(this, controlID);
}

Vector2 Event::get_mousePosition()
{
    Vector2 value{};
    Internal_GetMousePosition(value);
    return value;
}

Vector2 Event::get_delta()
{
    Vector2 value{};
    Internal_GetMouseDelta(value);
    return value;
}

void Event::Internal_GetMousePosition(Vector2& value)
{
    VELMO_EVENT_ICALL(Internal_GetMousePosition, void(Event*, Vector2&));
    icall(this, value);
}

void Event::Internal_GetMouseDelta(Vector2& value)
{
    VELMO_EVENT_ICALL(Internal_GetMouseDelta, void(Event*, Vector2&));
    icall(this, value);
}

EventModifiers Event::get_modifiers()
{
    VELMO_EVENT_ICALL(get_modifiers, EventModifiers(Event*));
    return icall(this);
}

char16_t Event::get_character()
{
    VELMO_EVENT_ICALL(get_character, char16_t(Event*));
    return icall(this);
}

nabrix::Ref<System::String> Event::get_commandName()
{
    VELMO_EVENT_ICALL(get_commandName, System::String * (Event*));
    return icall(this);
}

KeyCode Event::get_keyCode()
{
    VELMO_EVENT_ICALL(get_keyCode, KeyCode(Event*));
    return icall(this);
}

bool Event::get_isKey()
{
    const EventType type = get_type();
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool Event::get_isMouse()
{
    const EventType type = get_type();
    return type == EventType::MouseMove || type == EventType::MouseDown || type == EventType::MouseUp ||
           type == EventType::MouseDrag;
}

void Event::Use()
{
    VELMO_EVENT_ICALL(Use, void(Event*));
    icall(this);
}

bool Event::PopEvent(Event* outEvent)
{
    VELMO_EVENT_ICALL(PopEvent, bool(Event*));
    return icall(outEvent);
}

void Event::Internal_SetNativeEvent(void* ptr)
{
    VELMO_EVENT_ICALL(Internal_SetNativeEvent, void(void*));
    icall(ptr);
}

void Event::Internal_MakeMasterEventCurrent()
{
    // A master event whose record went with an earlier engine run (the
    // player started again in one process) is made anew.
    if (s_MasterEvent == nullptr || s_MasterEvent->m_Ptr == nullptr)
        s_MasterEvent = nabrix::New<Event>();
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}

// ---------------------------------------------------------------- hashing, equality, text

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKey())
        hash = int32_t(uint16_t(get_keyCode()));
    if (get_isMouse())
        hash = get_mousePosition().GetHashCode();
    return int32_t(uint32_t(hash) * 37u) | int32_t(get_modifiers());
}

bool Event::Equals(System::Object* obj)
{
    if (obj == nullptr)
        return false;
    if (obj == this)
        return true;
    if (obj->klass != klass)
        return false;
    Event* other = static_cast<Event*>(obj);
    if (get_type() != other->get_type() || get_modifiers() != other->get_modifiers())
        return false;
    if (get_isKey())
        return get_keyCode() == other->get_keyCode() && get_modifiers() == other->get_modifiers();
    if (get_isMouse())
        return Vector2::op_Equality(get_mousePosition(), other->get_mousePosition());
    return false;
}

namespace
{
System::String* Text(const std::string& utf8)
{
    return nabrix::StringNewUtf8(utf8.c_str());
}

std::string Utf8(System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    // The conversion ends the bytes with a terminating zero.
    return std::string(out.data());
}

// An enumeration value prints as its name.
template <class E> std::string EnumName(E value)
{
    std::u16string text;
    nabrix::AppendFormattedObject(nabrix::Box(nabrix::ClassOf<E>::Get(), &value), u"", text);
    return Utf8(nabrix::StringNewUtf16(text.data(), int32_t(text.size())));
}

std::string NameOf(EventType type)
{
    return EnumName(type);
}

// A flag set prints the names of its set flags joined by ", ", "None" when
// empty.
std::string NameOf(EventModifiers modifiers)
{
    static const char* names[] = {"Shift", "Control", "Alt", "Command", "Numeric", "CapsLock", "FunctionKey"};
    std::string text;
    for (int bit = 0; bit < 7; ++bit)
    {
        if ((int32_t(modifiers) & (1 << bit)) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += names[bit];
    }
    const int32_t unnamed = int32_t(modifiers) & ~0x7f;
    if (unnamed != 0)
        return std::to_string(int32_t(modifiers));
    return text.empty() ? "None" : text;
}

std::string NameOf(KeyCode key)
{
    return EnumName(key);
}

std::string F1(float value)
{
    return Utf8(nabrix::SingleToString(value, nabrix::StringNewUtf8("F1")));
}
} // namespace

System::String* Event::ToString()
{
    const EventType type = get_type();
    if (get_isKey())
    {
        const char16_t c = get_character();
        const std::string character = c == 0 ? std::string("\\0") : std::to_string(int(c));
        return Text("Event:" + NameOf(type) + "   Character:" + character +
                    "   Modifiers:" + NameOf(get_modifiers()) + "   KeyCode:" + NameOf(get_keyCode()));
    }
    if (get_isMouse())
    {
        const Vector2 p = get_mousePosition();
        return Text("Event: " + NameOf(type) + "   Position: (" + F1(p.x) + ", " + F1(p.y) +
                    ") Modifiers: " + NameOf(get_modifiers()));
    }
    if (type == EventType::ExecuteCommand || type == EventType::ValidateCommand)
        return Text("Event: " + NameOf(type) + "  \"" + Utf8(get_commandName()) + "\"");
    return Text(NameOf(type));
}
