#pragma once
// The small text and object helpers the level editor's files share.
#include <string>

#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Object.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

namespace MapFileText
{
using ZNHelpers::S;

inline std::string U(System::String* s)
{
    return s == nullptr ? std::string() : ZN::Utf8(s);
}

using ZNHelpers::Log;

// The engine-object truth test: false for null and for a destroyed object.
inline bool Alive(VelmoEngine::Object* object)
{
    return VelmoEngine::Object::op_Implicit(object);
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A table row's cell as UTF-8 text.
inline std::string Cell(System::Collections::Hashtable* row, const char* column)
{
    return U(ZN::TextOf(row->get_Item(ZN::Str(column))));
}
} // namespace MapFileText
