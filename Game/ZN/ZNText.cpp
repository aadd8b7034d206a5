/*
 * Turns managed strings into UTF-8 and builds managed strings from other values or several parts,
 * collecting UTF-16 text first and making one string at the end.
 */
#include "Game/ZN/ZNText.h"

#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Platform/Nabrix/StringUtf8.h"

#include <vector>

namespace ZN
{
std::string Utf8(System::String* s)
{
    std::string out;
    nabrix::StringToUtf8(s, out);
    return out;
}

System::String* TextOf(System::Object* value)
{
    if (value == nullptr)
        return nullptr;
    // A string comes back as the same object, not a copy.
    if (value->klass == System::String::StaticClass())
        return static_cast<System::String*>(value);
    std::u16string text;
    nabrix::AppendFormattedObject(value, u"", text);
    return Str(std::u16string_view(text));
}

System::String* Concat(std::initializer_list<System::String*> parts)
{
    std::u16string text;
    for (System::String* part : parts)
        text += View(part);
    return Str(std::u16string_view(text));
}
} // namespace ZN
