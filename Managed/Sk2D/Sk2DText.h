#pragma once
// Text helpers the sprite kit's classes share: names compared as the kit
// compares them (ordinal) and warnings naming what was not found.
#include <string>

namespace System
{
struct String;
}

namespace Sk2D
{
// UTF-8 of a managed string, "null" for none (for messages).
std::string Utf8OrNull(System::String* s);
void Warn(const std::string& text);
// Ordinal equality; two nulls are equal, a null and a string are not.
bool SameText(System::String* a, System::String* b);
} // namespace Sk2D
