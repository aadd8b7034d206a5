#pragma once
// Small text helpers the game's managed classes share: UTF-16 views of
// managed strings and managed strings from UTF-8 or UTF-16 text.
#include "Platform/Nabrix/Runtime.h"

#include <string>
#include <string_view>

namespace ZN
{
inline std::u16string_view View(System::String* s)
{
    return s == nullptr ? std::u16string_view() : std::u16string_view(s->Chars(), (size_t)s->get_Length());
}

inline System::String* Str(const char* utf8)
{
    return nabrix::StringNewUtf8(utf8);
}

inline System::String* Str(const std::string& utf8)
{
    return nabrix::StringNewUtf8(utf8.data(), utf8.size());
}

inline System::String* Str(std::u16string_view units)
{
    return nabrix::StringNewUtf16(units.data(), (int32_t)units.size());
}

std::string Utf8(System::String* s);

// The text form of a value as the game writes it: texts as they are, 32-bit
// integers in decimal, booleans as "True"/"False", anything else through its
// ToString; null gives null.
System::String* TextOf(System::Object* value);

// One text made of the parts; null parts count as empty.
System::String* Concat(std::initializer_list<System::String*> parts);
} // namespace ZN
