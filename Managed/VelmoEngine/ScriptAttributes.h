#pragma once
// Attributes of the engine API that only reflection reads: NotRenamedAttribute
// marks members whose names native code relies on; DefaultValueAttribute
// records a parameter's documented default as text.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct NotRenamedAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(NotRenamedAttribute);
    void Ctor() {}
};

namespace Internal
{
struct DefaultValueAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(DefaultValueAttribute);
    System::Object* DefaultValue;

    void Ctor(System::String* value) { DefaultValue = value; }
    System::Object* get_Value() { return DefaultValue; }
    bool Equals(System::Object* obj);
    int32_t GetHashCode();
};
} // namespace Internal
} // namespace VelmoEngine
